// The game played from a new profile by a player at a person's pace (HumanPacedPlayer): he reads every
// window before he answers, clicks once a second at most, waters one plot at a time and now and then
// leaves the farm for two minutes at the market. With the tutorial on he finishes every lesson of the
// first eight levels; on and off alike he reaches production and buys his first building. Nowhere may
// the game stand still for five minutes while he plays. The scripted player's times on the same roads
// are disabled roads of their own, for a longer run by hand.
//
// The times of the road (game time to levels 1, 3 and 8, to the end of the tutorial's lessons, to
// production's opening and to the first building) are printed and recorded as test properties. Goals for
// a person: the first level within five minutes, the lessons within 15, production open within 30, the
// first building within 35, and none of the first eight levels longer than eight minutes.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "app/Program.h"
#include "game/simulation/GameRandom.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "tests/playthrough/HumanPacedPlayer.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::HumanPacedPlayer;
using test::ProgramRoad;

constexpr float kFirstLevelBy = 5.0f * 60.0f;
constexpr float kLessonsDoneBy = 15.0f * 60.0f;
constexpr float kProductionOpenBy = 30.0f * 60.0f;
constexpr float kFirstBuildingBy = 35.0f * 60.0f;
// From its letter accepted to its end: longer is a chore.
constexpr float kLongestEarlyLevel = 8.0f * 60.0f;
// The run gives up on a road this long (game time): by then the goals above have failed long ago.
constexpr float kLongestRoad = 75.0f * 60.0f;
// The lessons the first eight levels bring: tutorial types 0 to 4.
constexpr std::int32_t kFirstLessonTypes = 5;
constexpr std::int32_t kLevelsWithLessons = 8;

sGameState& state() { return *sGameState::instance(); }

// A person or the sensible scripted player (for comparison), tutorial on or off, and the seed of the
// farm's random numbers and of the player's reading times.
struct Road
{
    bool paced;
    bool tutorial;
    unsigned seed;
};

class HumanPaced : public test::PlayedGameTest<::testing::TestWithParam<Road>>
{
protected:
    bool paced() const { return GetParam().paced; }
    bool tutorialOn() const { return GetParam().tutorial; }
    unsigned seed() const { return GetParam().seed; }
    std::string who() const
    {
        return std::string(paced() ? "a person" : "the scripted player") + ", tutorial " +
               (tutorialOn() ? "on" : "off") + ", seed " + std::to_string(seed());
    }

    // The level's goals tell the player what to grow and whether to sell, as they tell a person.
    static void planFor(test::ScriptedPlayer& hands)
    {
        std::int32_t crop = 0;
        std::int32_t count = INT32_MAX;
        for (const sLevelGoal& goal : state().m_level_goals)
            if (goal.count != 0 && goal.product > 0 && goal.product <= 12)
            {
                crop = goal.product;
                count = goal.count;
            }
        hands.setWantedCrop(crop);
        hands.setWantedCount(count);
        hands.setSelling(state().m_market_flag != 1);
        hands.setProducing(true);
    }

    // Notes the game time at which the player has completed that many levels, once; and the other
    // milestones and how long each of the first eight levels ran.
    void noteMilestones(float start)
    {
        const float now = ProgramRoad::now() - start;
        const auto once = [&](float& at, const char* name)
        {
            if (at >= 0.0f)
                return;
            at = now;
            std::cout << who() << ": " << name << " at " << at << " s" << std::endl;
            RecordProperty(std::string(name) + "_seconds", std::to_string(int(at)));
        };
        bool lessons_done = true;
        for (std::int32_t type = 0; type < kFirstLessonTypes; ++type)
            lessons_done =
                lessons_done && cTutorialManager::isStepDone(sLevelAvailableEvent::lessonStep(type));
        if (lessons_done)
            once(m_lessons_done, "lessons");
        if (state().m_manufacture_flag != 1)
            once(m_production_open, "production");
        const sGameState& s = state();
        if (s.m_level_accepted && s.m_level.level_number != m_running_level)
        {
            m_running_level = s.m_level.level_number;
            m_level_started = now;
        }
        if (s.m_completed_levels > m_levels_timed && s.m_completed_levels <= kLevelsWithLessons)
        {
            m_levels_timed = s.m_completed_levels;
            const float took = m_level_started >= 0.0f ? now - m_level_started : now;
            m_longest_level = std::max(m_longest_level, took);
            if (took > kLongestEarlyLevel)
                m_chores +=
                    "level " + std::to_string(m_running_level) + " ran " + std::to_string(int(took)) + " s; ";
        }
        for (auto& [levels, at] : m_level_times)
            if (at < 0.0f && state().m_completed_levels >= levels)
            {
                at = ProgramRoad::now() - start;
                std::cout << who() << ": level " << levels << " done at " << at << " s" << std::endl;
                RecordProperty("level" + std::to_string(levels) + "_seconds", std::to_string(int(at)));
            }
    }

    std::vector<std::pair<std::int32_t, float>> m_level_times = {{1, -1.0f}, {3, -1.0f}, {8, -1.0f}};
    float m_lessons_done = -1.0f;
    float m_production_open = -1.0f;
    std::int32_t m_running_level = -1;
    float m_level_started = -1.0f;
    std::int32_t m_levels_timed = 0;
    float m_longest_level = 0.0f;
    std::string m_chores;
};

TEST_P(HumanPaced, ANewPlayerReachesHisFirstBuilding)
{
    if (tutorialOn())
        test::switchTutorialOnIn(road.dataFolder());
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    ASSERT_EQ(cTutorialManager::getInstance()->isEnabled(), tutorialOn());
    seedGameRandom(seed());
    const float start = ProgramRoad::now();
    HumanPacedPlayer player(road, seed(), paced());
    const sProductionPlace& place = state().m_places[0];

    const bool built = player.playUntil(
        [&]
        {
            planFor(player.hands());
            noteMilestones(start);
            return place.type != sProductionPlace::kEmpty && state().m_completed_levels >= kLevelsWithLessons;
        },
        kLongestRoad, "the first building and eight levels");
    ASSERT_TRUE(built) << player.report();
    const float road_time = ProgramRoad::now() - start;
    std::cout << who() << ": " << player.marketTrips() << " market trips; first building and eight levels by "
              << road_time << " s" << std::endl;
    RecordProperty("first_building_seconds", std::to_string(int(road_time)));

    std::cout << who() << ": longest of the first eight levels " << m_longest_level << " s" << std::endl;
    RecordProperty("longest_early_level_seconds", std::to_string(int(m_longest_level)));
    EXPECT_LE(m_level_times[0].second, kFirstLevelBy) << "the first level takes too long";
    EXPECT_GE(m_production_open, 0.0f);
    EXPECT_LE(m_production_open, kProductionOpenBy) << "production opens too late";
    EXPECT_LE(road_time, kFirstBuildingBy) << "the first building takes too long";
    EXPECT_TRUE(m_chores.empty()) << "early levels that are a chore: " << m_chores;
    if (paced())
    {
        EXPECT_GT(player.marketTrips(), 0) << "the road never left the farm for the market";
    }
    EXPECT_GT(state().getMoney(), 0);
    if (tutorialOn())
    {
        for (std::int32_t type = 0; type < kFirstLessonTypes; ++type)
            EXPECT_TRUE(cTutorialManager::isStepDone(sLevelAvailableEvent::lessonStep(type))) << "lesson " << type;
        EXPECT_GE(m_lessons_done, 0.0f);
        EXPECT_LE(m_lessons_done, kLessonsDoneBy) << "the tutorial's lessons take too long";
    }
}

std::string roadName(const ::testing::TestParamInfo<Road>& info)
{
    return std::string(info.param.paced ? "Person" : "Scripted") + (info.param.tutorial ? "TutorialOn" : "TutorialOff") +
           "Seed" + std::to_string(info.param.seed);
}

// A person's roads on two farms, tutorial on and off: both get through on both.
INSTANTIATE_TEST_SUITE_P(Roads, HumanPaced,
                         ::testing::Values(Road{true, true, 3}, Road{true, false, 3}, Road{true, true, 11},
                                           Road{true, false, 11}),
                         roadName);

// The scripted player on the same roads, for comparison of the times: run with
// --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_MoreRoads, HumanPaced,
                         ::testing::Values(Road{false, true, 3}, Road{false, false, 3}, Road{false, true, 11},
                                           Road{false, false, 11}),
                         roadName);

// A person with the tutorial on ten more farms, for the spread of the times: run with
// --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_MoreSeeds, HumanPaced,
                         ::testing::Values(Road{true, true, 1}, Road{true, true, 2}, Road{true, true, 4},
                                           Road{true, true, 5}, Road{true, true, 6}, Road{true, true, 7},
                                           Road{true, true, 8}, Road{true, true, 9}, Road{true, true, 10},
                                           Road{true, true, 12}),
                         roadName);

} // namespace
