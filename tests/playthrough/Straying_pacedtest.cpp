// A new player who strays from the arrow (HumanPacedPlayer with a straying manner): at a person's pace, with
// the tutorial on, he makes the mistakes people make before he does what a lesson asks (the thing beside
// the arrow's, a string of orders, another scene or shop looked into, a press on a bubble or on a window
// fading in, the game left for the main menu or killed, and started again). Whatever he does, the game
// must never stand still: each road goes through the production lesson (production open, its first goods
// made), and a road in which the tutorial, the level and his farm stand still for four minutes while he
// keeps pressing stops and says where it stood.
//
// Roads on a few farms stray at random; the rows after them each stray on purpose at one step, into a
// mistake that once held a new player for good: another place for the lesson's building, the Mill chosen
// for it with no wheat to load (on a farm that has sold its wheat by then), the game left while the building
// is carried, a ripe plot pressed under the spade's bubble, and a string of mowing orders as the dry plot's
// hint comes up.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "game/economy/cManufacture.h"
#include "game/economy/WarehouseTransfer.h"
#include "game/state/sGameState.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/playthrough/HumanPacedPlayer.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::HumanPacedPlayer;
using test::ProgramRoad;
using Mistake = test::StrayingHand::Mistake;

// The straight road is through the production lesson in about 25 game minutes; a straying one is given
// far more, and a lock stops it within five minutes anyway.
constexpr float kLongestRoad = 60.0f * 60.0f;

// Steps the rows stray at.
constexpr int kBuildingCardStep = 37;
constexpr int kBuildingPlaceStep = 38;
// The building shop's card of the Mill, which turns wheat into flour.
constexpr int kMill = 2;

sGameState& stateNow()
{
    return *sGameState::instance();
}

// Just after a row's own mistake: the state that once held a new player, which the row must reach.
bool farmerHasOrders()
{
    return !stateNow().isTaskQueueEmpty() || stateNow().m_current_task.isActive();
}

bool buildingOnAnotherPlace()
{
    for (std::size_t place = 1; place < stateNow().m_places.size(); ++place)
        if (stateNow().m_places[place].type != sProductionPlace::kEmpty)
            return true;
    return false;
}

constexpr std::int32_t kWheat = 1;

// Before his mistake: he has sold all his wheat (at the market, as the player who met the lock had).
void wheatSold()
{
    takeFromWarehouse(kWheat, stateNow().getStock(kWheat));
}

bool millCarriedWithNoWheat()
{
    const cManufacture* area = cManufacture::getInstance();
    return area && area->getCarriedBuilding() == kMill && stateNow().getStock(kWheat) == 0;
}

struct StrayingRoad
{
    const char* name;
    unsigned seed;
    test::Straying manner;
    // What the row's mistake must have led to, checked on the frame after it; null for nothing more.
    bool (*strayed_into)() = nullptr;
    const char* strayed_into_name = "";
    // What he did before the row's step came, so that the mistake meets what it must; null for nothing.
    void (*beforehand)() = nullptr;
};

constexpr test::Straying kAtRandom{0.4f, 0.05f, 0.3f};

test::Straying onPurpose(int step, Mistake mistake, int building_card = -1)
{
    return test::Straying{0.0f, 0.0f, 0.0f, step, mistake, building_card};
}

// Rows are named by their name alone in a failure.
void PrintTo(const StrayingRoad& row, std::ostream* out)
{
    *out << row.name;
}

class StrayingPlayer : public test::PlayedGameTest<::testing::TestWithParam<StrayingRoad>>
{
};

TEST_P(StrayingPlayer, GoesThroughTheProductionLessonWithoutALock)
{
    const StrayingRoad& row = GetParam();
    test::switchTutorialOnIn(road.dataFolder());
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    seedGameRandom(row.seed);
    const float start = ProgramRoad::now();
    HumanPacedPlayer player(road, row.seed);
    player.setStraying(row.manner);

    bool strayed_in = false;
    bool checked = false;
    bool prepared = !row.beforehand;
    const bool through = player.playUntil(
        [&]
        {
            if (!prepared && cTutorialManager::isStepDone(row.manner.step - 1))
            {
                prepared = true;
                row.beforehand();
            }
            if (player.madeThePlannedMistake() && !checked)
            {
                checked = true;
                strayed_in = !row.strayed_into || row.strayed_into();
            }
            player.planForTheLevel();
            return sGameState::instance()->m_manufacture_flag != 1 &&
                   cTutorialManager::isStepDone(kUnloadLessonStep);
        },
        kLongestRoad, "the production lesson's first goods");
    const float took = ProgramRoad::now() - start;
    std::cout << row.name << ": " << (through ? "through the production lesson" : "stopped") << " at " << took
              << " s game time, " << player.strayingHand().made() << " mistakes made" << std::endl;
    RecordProperty("game_seconds", std::to_string(int(took)));
    RecordProperty("mistakes", std::to_string(player.strayingHand().made()));
    if (row.manner.step >= 0)
    {
        EXPECT_TRUE(player.madeThePlannedMistake())
            << "the road never made its mistake (" << test::StrayingHand::name(row.manner.mistake)
            << ") at step " << row.manner.step << "; it proves nothing";
        EXPECT_TRUE(strayed_in) << "the mistake did not lead to " << row.strayed_into_name
                                << "; the road proves nothing";
    }
    ASSERT_TRUE(through) << player.report();
    EXPECT_GT(player.strayingHand().made(), 0) << "a road that never strays";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, StrayingPlayer,
    ::testing::Values(
        StrayingRoad{"AtRandomSeed1", 1, kAtRandom}, StrayingRoad{"AtRandomSeed2", 2, kAtRandom},
        StrayingRoad{"AtRandomSeed5", 5, kAtRandom}, StrayingRoad{"AtRandomSeed7", 7, kAtRandom},
        StrayingRoad{"AtRandomSeed9", 9, kAtRandom}, StrayingRoad{"AtRandomSeed11", 11, kAtRandom},
        StrayingRoad{"AtRandomSeed12", 12, kAtRandom},
        StrayingRoad{"SecondPlaceForTheLessonsBuilding", 3, onPurpose(kBuildingPlaceStep, Mistake::Sibling),
                     buildingOnAnotherPlace, "the lesson's building on another place than the first"},
        StrayingRoad{"MillForTheLessonsBuildingWithNoWheat", 1,
                     onPurpose(kBuildingCardStep, Mistake::Sibling, kMill), millCarriedWithNoWheat,
                     "the Mill carried with no wheat in the warehouse", wheatSold},
        StrayingRoad{"LeftWhileTheBuildingIsCarried", 3,
                     onPurpose(kBuildingPlaceStep, Mistake::LeftAndResumed)},
        StrayingRoad{"KilledWhileTheBuildingIsCarried", 4,
                     onPurpose(kBuildingPlaceStep, Mistake::KilledAndResumed)},
        StrayingRoad{"RipePlotUnderTheSpadeBubble", 3, onPurpose(kSpadeStep, Mistake::QueueOfOrders),
                     farmerHasOrders, "the farmer sent off under the spade's bubble"},
        StrayingRoad{"MowingQueuedAsTheDryPlotHintComes", 3, onPurpose(kDryPlotStep, Mistake::QueueOfOrders),
                     farmerHasOrders, "the farmer given orders under the dry plot's bubble"}),
    [](const ::testing::TestParamInfo<StrayingRoad>& info) { return std::string(info.param.name); });

} // namespace
