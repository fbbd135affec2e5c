// The game played from a new profile by a player at a person's pace (HumanPacedPlayer): he reads every
// window before he answers, thinks before each thing he does, clicks once a second at most, restocks his
// stall every few minutes and now and then leaves the farm for the market. With the tutorial on he
// finishes every lesson of the first eight levels; on and off alike he reaches production, buys his first
// building and sells the first product it makes. Nowhere may the game stand still for five minutes while
// he plays. The scripted player's times on the same roads are disabled roads of their own, for a longer
// run by hand.
//
// The times of the road (game time to levels 1, 3 and 8, to the end of the tutorial's lessons, to
// production's opening, to the first building, to its first product sold, to the end of the level that
// opened production and to the first tool bought) and his clicks a minute after the lessons, with the share
// of chores among them (mowing, stocking, watering, tools and packages, carrying, jobs, digging and sowing,
// each counted), are printed and recorded as test properties. Goals for a new player: the first level
// within five minutes, the lessons within 12, production open within 30, the first building within 32,
// its first product sold within 36, each with two minutes to spare, none of the first eight levels longer
// than eight minutes, the level that opens production over within 12 minutes of its start, and a better
// tool bought within ten minutes of production's opening.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
constexpr float kLessonsDoneBy = 12.0f * 60.0f;
constexpr float kProductionOpenBy = 30.0f * 60.0f;
constexpr float kFirstBuildingBy = 32.0f * 60.0f;
constexpr float kFirstProductSoldBy = 36.0f * 60.0f;
// A farm that meets a goal only just would miss it for a slower player: each leaves this much.
constexpr float kSpare = 2.0f * 60.0f;
// The lessons leave less: the mowing lesson asks for each of its three cuts in turn, where its second and
// third closed at once on the first cut while the farmer still mowed it.
constexpr float kLessonsSpare = 1.5f * 60.0f;
// From its letter accepted to its end: longer is a chore.
constexpr float kLongestEarlyLevel = 8.0f * 60.0f;
// The level that opens production: its first building bought, loaded and its goods made.
constexpr float kLongestProductionLevel = 12.0f * 60.0f;
// From production's opening to a better tool bought: the mowing should not pile up on the starting scythe.
constexpr float kFirstToolAfterProduction = 10.0f * 60.0f;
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
        if (state().m_manufacture_flag != 1 && m_production_open < 0.0f)
        {
            once(m_production_open, "production");
            m_production_level = state().m_level.level_number;
        }
        if (state().m_places[0].type != sProductionPlace::kEmpty)
            once(m_first_building, "first building");
        // A made good (hay and up) leaves his stall only with a buyer: he never takes one back.
        const std::int32_t goods = goodsOnStall();
        if (goods < m_goods_on_stall)
            once(m_first_sold, "first product sold");
        m_goods_on_stall = goods;
        if (m_hands_tools() > 0)
            once(m_first_tool, "first tool");
        if (lessons_done && m_presses_after_lessons < 0)
        {
            m_presses_after_lessons = road.pressCount();
            m_chores_after_lessons = m_hands_chores();
        }
        const sGameState& s = state();
        // The level that opened production runs until the count of completed levels passes its number.
        if (m_production_level >= 0 && m_production_level_took < 0.0f && s.m_completed_levels > m_production_level)
        {
            m_production_level_took = m_running_level == m_production_level && m_level_started >= 0.0f
                                          ? now - m_level_started
                                          : now - m_production_open;
            std::cout << who() << ": the level that opened production (level " << m_production_level << ") ran "
                      << m_production_level_took << " s" << std::endl;
            RecordProperty("production_level_seconds", std::to_string(int(m_production_level_took)));
        }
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

    static std::int32_t goodsOnStall()
    {
        std::int32_t goods = 0;
        for (const sCounterState& counter : state().m_counters)
            if (counter.owner == sCounterState::kPlayer)
                for (const sShelf& shelf : counter.shelf)
                    goods += shelf.product >= kFirstGood ? shelf.count : 0;
        return goods;
    }

    // His clicks a minute from the end of the lessons (the whole road without the tutorial) to now, and
    // the chores against the choices among them, every click counted as one or the other, printed by chore
    // and recorded.
    void noteClicks(HumanPacedPlayer& player, float start)
    {
        using Chore = test::ScriptedPlayer::Chore;
        const long presses_from = m_presses_after_lessons < 0 ? 0 : m_presses_after_lessons;
        const float from = m_lessons_done < 0.0f ? 0.0f : m_lessons_done;
        const float minutes = (ProgramRoad::now() - start - from) / 60.0f;
        const long presses = road.pressCount() - presses_from;
        std::string by_chore;
        long chores = 0;
        for (std::size_t kind = 0; kind < test::ScriptedPlayer::kChoreKinds; ++kind)
        {
            const long clicks = player.hands().choreClicksByKind()[kind] - m_chores_after_lessons[kind];
            chores += clicks;
            by_chore += std::string(by_chore.empty() ? "" : ", ") + test::ScriptedPlayer::choreName(Chore(kind)) + " " +
                        std::to_string(clicks);
        }
        m_clicks_a_minute = minutes > 0.0f ? float(presses) / minutes : 0.0f;
        m_chore_share = presses > 0 ? float(chores) / float(presses) : 0.0f;
        std::cout << who() << ": after the lessons " << presses << " clicks in " << minutes << " min ("
                  << m_clicks_a_minute << " a minute): " << chores << " chores against " << presses - chores
                  << " choices (" << int(m_chore_share * 100.0f + 0.5f) << " % chores: " << by_chore << "); "
                  << player.hands().stallClicks() << " stocking the stall in the whole road; " << player.marketTrips()
                  << " market trips" << std::endl;
        RecordProperty("clicks_a_minute", std::to_string(m_clicks_a_minute));
        RecordProperty("chore_percent", std::to_string(int(m_chore_share * 100.0f + 0.5f)));
    }

    static constexpr std::int32_t kFirstGood = 51;
    std::function<test::ScriptedPlayer::ChoreCounts()> m_hands_chores = [] { return test::ScriptedPlayer::ChoreCounts{}; };
    std::function<int()> m_hands_tools = [] { return 0; };
    float m_first_building = -1.0f;
    float m_first_sold = -1.0f;
    std::int32_t m_goods_on_stall = 0;
    long m_presses_after_lessons = -1;
    test::ScriptedPlayer::ChoreCounts m_chores_after_lessons{};
    float m_clicks_a_minute = 0.0f;
    float m_chore_share = 0.0f;
    std::vector<std::pair<std::int32_t, float>> m_level_times = {{1, -1.0f}, {3, -1.0f}, {8, -1.0f}};
    float m_lessons_done = -1.0f;
    float m_production_open = -1.0f;
    std::int32_t m_production_level = -1;
    float m_production_level_took = -1.0f;
    float m_first_tool = -1.0f;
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
    m_hands_chores = [&player] { return player.hands().choreClicksByKind(); };
    m_hands_tools = [&player] { return player.hands().toolsBought(); };

    // The road goes on past the level that opened production, and until a tool is bought or its time is
    // over.
    const bool sold = player.playUntil(
        [&]
        {
            player.planForTheLevel();
            noteMilestones(start);
            const bool tool_seen_to = m_first_tool >= 0.0f ||
                                      (m_production_open >= 0.0f &&
                                       ProgramRoad::now() - start > m_production_open + kFirstToolAfterProduction);
            return m_first_sold >= 0.0f && state().m_completed_levels >= kLevelsWithLessons &&
                   m_production_level_took >= 0.0f && tool_seen_to;
        },
        kLongestRoad, "the first product sold, eight levels, the level that opened production and a tool");
    noteClicks(player, start);
    ASSERT_TRUE(sold) << player.report();
    std::cout << who() << ": longest of the first eight levels " << m_longest_level << " s" << std::endl;
    RecordProperty("longest_early_level_seconds", std::to_string(int(m_longest_level)));
    EXPECT_LE(m_level_times[0].second, kFirstLevelBy) << "the first level takes too long";
    EXPECT_GE(m_production_open, 0.0f);
    EXPECT_LE(m_production_open, kProductionOpenBy - kSpare) << "production opens too late";
    EXPECT_LE(m_first_building, kFirstBuildingBy - kSpare) << "the first building takes too long";
    EXPECT_LE(m_first_sold, kFirstProductSoldBy - kSpare) << "its first product sells too late";
    EXPECT_TRUE(m_chores.empty()) << "early levels that are a chore: " << m_chores;
    EXPECT_GE(m_production_level_took, 0.0f);
    EXPECT_LE(m_production_level_took, kLongestProductionLevel)
        << "the level that opens production (level " << m_production_level << ") takes too long";
    EXPECT_GE(m_first_tool, 0.0f) << "no tool bought";
    EXPECT_LE(m_first_tool, m_production_open + kFirstToolAfterProduction)
        << "the first tool is bought too long after production opens";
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
        EXPECT_LE(m_lessons_done, kLessonsDoneBy - kLessonsSpare) << "the tutorial's lessons take too long";
    }
}

std::string roadName(const ::testing::TestParamInfo<Road>& info)
{
    return std::string(info.param.paced ? "Person" : "Scripted") + (info.param.tutorial ? "TutorialOn" : "TutorialOff") +
           "Seed" + std::to_string(info.param.seed);
}

// A person's roads on twelve farms with the tutorial on, and on two of them with it off.
INSTANTIATE_TEST_SUITE_P(Roads, HumanPaced,
                         ::testing::Values(Road{true, true, 1}, Road{true, true, 2}, Road{true, true, 3},
                                           Road{true, true, 4}, Road{true, true, 5}, Road{true, true, 6},
                                           Road{true, true, 7}, Road{true, true, 8}, Road{true, true, 9},
                                           Road{true, true, 10}, Road{true, true, 11}, Road{true, true, 12},
                                           Road{true, false, 3}, Road{true, false, 11}),
                         roadName);

// The scripted player on the same roads, for comparison of the times: run with
// --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_MoreRoads, HumanPaced,
                         ::testing::Values(Road{false, true, 3}, Road{false, false, 3}, Road{false, true, 11},
                                           Road{false, false, 11}),
                         roadName);

} // namespace
