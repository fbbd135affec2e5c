// The warehouse and the water source in the farm scene built from the shipped content: their levels,
// the upgrade offer above them and a real click on it, the unloading animation and the pot, and the
// offers kept clear of the starting tools.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cPriceBaloon.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/game/farm/FarmFixture.h"

namespace
{

class FarmBuildings : public test::FarmTest
{
protected:
    // The farm data has to be in place before a test calls startFarm, which builds the scene from
    // it.
    void SetUp() override
    {
        FarmTest::SetUp();
        road.copyData("farm");
    }

    // Enough experience for every level the shipped files sell.
    static void farmAtTopLevel(sGameState& state) { state.m_farm_experience = 100000000; }

    // Both helpers follow the instance pointer without a check, so they may be called only after
    // startFarm. The first test checks the pointers for null before it uses them.
    static cWareHouse& warehouse() { return *cWareHouse::getInstance(); }
    static cWaterSource& waterSource() { return *cWaterSource::getInstance(); }
};

TEST_F(FarmBuildings, TheFarmBuildsBothBuildingsAmongItsAreas)
{
    cFarm& scene = startFarm();
    ASSERT_NE(cWareHouse::getInstance(), nullptr);
    ASSERT_NE(cWaterSource::getInstance(), nullptr);
    EXPECT_EQ(scene.findArea(cFarm::kWarehouseId), &warehouse());
    EXPECT_EQ(scene.findArea(cFarm::kWaterSourceId), &waterSource());
    // The interface and the class must hand out the same object, or code that knows only
    // iWareHouse would work with another warehouse.
    EXPECT_EQ(iWareHouse::getInstance(), &warehouse());
    EXPECT_EQ(warehouse().getLevelCount(), 5);
    EXPECT_EQ(warehouse().getCurrentLevel(), 0);
    EXPECT_EQ(warehouse().getCapacity(), 60);
    EXPECT_TRUE(warehouse().hasMask()) << "clicks pass through the clear pixels";
    EXPECT_EQ(waterSource().getLevelCount(), 3);
}

TEST_F(FarmBuildings, WarehouseStoresUpToItsLevelsCapacity)
{
    // The function passed to startFarm prepares the state the scene is built from. The second
    // number of the limit is the level, and level 1 has room for 150.
    startFarm([](sGameState& state) { state.m_upgrade_limits[sGameState::kWarehouseLimit].second = 1; });
    EXPECT_EQ(warehouse().getCapacity(), 150);
    // Emptied so that the whole 150 is free. Of the 200 goods offered, putProducts takes what fits
    // and returns that amount.
    for (sProductState& product : state().m_products)
        product.stock = 0;
    EXPECT_EQ(warehouse().putProducts(3, 200), 150);
    EXPECT_EQ(warehouse().getFreeSpace(), 0);
    EXPECT_EQ(state().getFreeWarehouseSpace(), 0) << "the game state asks the same warehouse";
}

TEST_F(FarmBuildings, UpgradeOfferFollowsFarmLevelMoneyAndPause)
{
    // What the offer shows follows the game by itself: nothing here refreshes it by hand.
    startFarm([](sGameState& s) { s.m_money = 0; });
    cUpgradeWidgets& upgrade = warehouse().getUpgradeWidgets();
    ASSERT_EQ(state().m_farm_experience, 0);
    EXPECT_FALSE(upgrade.getButton()->isVisible()) << "farm level too low";

    // A single large gain lifts the farm past the level the next row needs. The money is still 0,
    // so the offer appears but cannot be clicked.
    game().addFarmExperience(100000000, false);
    EXPECT_TRUE(upgrade.getButton()->isVisible()) << "the level-up shows the offer";
    EXPECT_FALSE(upgrade.getButton()->isClickable()) << "money short";
    EXPECT_TRUE(upgrade.getButton()->isGreyed()) << "greyed, its tip saying why";
    EXPECT_TRUE(upgrade.getCostText()->isVisible());

    state().setMoney(100000, false);
    EXPECT_TRUE(upgrade.getButton()->isClickable()) << "the money came";
    game().setPause(true);
    EXPECT_FALSE(upgrade.getButton()->isEnabled()) << "paused";
    game().setPause(false);
    EXPECT_TRUE(upgrade.getButton()->isClickable()) << "the pause is over";
    state().setMoney(0, false);
    EXPECT_FALSE(upgrade.getButton()->isClickable()) << "the money went";
    state().setMoney(100000, false);

    // Level 4 is the last of five, so the button, the cost and the balloon all disappear, although
    // there is money enough.
    warehouse().setLevel(4, false);
    EXPECT_FALSE(upgrade.getButton()->isVisible()) << "last level";
    EXPECT_FALSE(upgrade.getCostText()->isVisible());
    EXPECT_FALSE(upgrade.getBaloon()->isVisible());
}

// The sign above the warehouse spends money in one click: resting the cursor on it first says what the
// money buys, the next level's room against the room there is now.
TEST_F(FarmBuildings, TheUpgradeSignsTipSaysWhatTheNextLevelHolds)
{
    startFarm(&farmAtTopLevel);
    state().setMoney(100000, false);
    cUpgradeWidgets::Button& sign = *warehouse().getUpgradeWidgets().getButton();
    ASSERT_TRUE(sign.isVisible());
    // Moves the cursor away from the sign first, so that the tip seen later is caused by the move
    // onto it.
    road.moveMouse(Vector2(400.0f, 590.0f));
    ASSERT_LE(sign.getTipAlpha(), 0.0f);

    // The second level shows that the text is made anew from the current level and not kept from
    // the first time.
    for (const std::int32_t level : {0, 2})
    {
        SCOPED_TRACE("level " + std::to_string(level));
        warehouse().setLevel(level, false);
        road.moveMouse(sign.getPosition());
        // The tip appears after its waiting time; the extra half second lets it fade in past the
        // 0.9 asked for below.
        test::ProgramRoad::runSeconds(sign.getWaitTime() + 0.5f);
        std::vector<std::wstring> shown;
        // The tip's parts may include other controls and lines not in use, so only visible, nearly
        // opaque text lines are collected, in their order.
        for (const Engine::cControl* part : sign.getTipParts())
            if (const auto* line = dynamic_cast<const Engine::cTextLine*>(part);
                line && line->isVisible() && line->getAlpha() > 0.9f)
                shown.push_back(line->getText());
        const std::wstring room = L"Room for " + std::to_wstring(warehouse().getLevel(level + 1).capacity) +
                                  L" goods instead of " +
                                  std::to_wstring(warehouse().getLevel(level).capacity);
        // Lists all text lines, hidden ones too, for the failure message alone.
        std::string parts;
        for (const Engine::cControl* part : sign.getTipParts())
            if (const auto* line = dynamic_cast<const Engine::cTextLine*>(part))
                parts += "[" + wideToUtf8(line->getText()) + "] ";
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"A bigger warehouse", room})) << parts;
        EXPECT_TRUE(sign.getTipBack()->isVisible());
        road.moveMouse(Vector2(400.0f, 590.0f));
        test::ProgramRoad::runSeconds(0.5f);
        EXPECT_LE(sign.getTipAlpha(), 0.0f) << "leaving the sign takes the tip away";
    }
}

TEST_F(FarmBuildings, AClickOnTheUpgradeButtonBuysTheNextLevel)
{
    startFarm(&farmAtTopLevel);
    state().setMoney(100000, false);
    // One below the top, so that a single click both counts as an upgrade and reaches the last
    // level.
    warehouse().setLevel(3, false);
    ASSERT_TRUE(warehouse().getUpgradeWidgets().getButton()->isClickable());
    // Read before the click, which changes the current level and the money.
    const std::int32_t cost = warehouse().getLevelCost(4);

    road.click(warehouse().getUpgradeWidgets().getButton());
    EXPECT_EQ(warehouse().getCurrentLevel(), 4);
    EXPECT_EQ(state().getMoney(), 100000 - cost);
    EXPECT_EQ(state().m_award_stats[15].progress, 1);
    EXPECT_EQ(state().m_award_stats[16].progress, 1) << "the top level";
    EXPECT_EQ(warehouse().getCapacity(), 1000);
}

TEST_F(FarmBuildings, ASavedLevelOutsideTheRowsIsClampedWithAReport)
{
    uitest::ErrorLogCapture errors;
    // The capture above must already exist, because the levels are checked while the farm is
    // built.
    startFarm([](sGameState& state) {
        state.m_upgrade_limits[sGameState::kWarehouseLimit].second = 9;
        state.m_upgrade_limits[sGameState::kWaterSourceLimit].second = -1;
    });
    EXPECT_EQ(warehouse().getCurrentLevel(), 4);
    EXPECT_EQ(warehouse().getCapacity(), 1000);
    EXPECT_EQ(waterSource().getCurrentLevel(), 0);
    EXPECT_TRUE(errors.mentions("The warehouse level 9 does not exist")) << errors.text();
    // The corrected level is written back to the state. Otherwise the bad value would remain there
    // and be found again.
    EXPECT_EQ(state().m_upgrade_limits[sGameState::kWarehouseLimit].second, 4) << "mended once, not every frame";
    EXPECT_EQ(state().m_upgrade_limits[sGameState::kWaterSourceLimit].second, 0);
}

TEST_F(FarmBuildings, TheUnloadingAnimationRunsForTheLevelsLookLength)
{
    startFarm();
    // The animation is 0.8 s long, so it still runs after 0.5 s and is over after 1 s, with its
    // position back at 0 for the next unloading.
    warehouse().playGetAnimation();
    EXPECT_TRUE(warehouse().isPlayingGetAnimation());
    road.runSeconds(0.5f);
    EXPECT_TRUE(warehouse().isPlayingGetAnimation()) << "Up0's animation lasts 0.8 s";
    road.runSeconds(0.5f);
    EXPECT_FALSE(warehouse().isPlayingGetAnimation());
    EXPECT_FLOAT_EQ(warehouse().getAnimPosition(), 0.0f);
}

TEST_F(FarmBuildings, WaterSourcePotAndHoseFollowTheLevel)
{
    startFarm();
    cWaterSource& source = waterSource();
    EXPECT_TRUE(source.getPot()->isVisible()) << "the pot stands beside the well";
    // Taken at the first level, to compare with the values after the upgrade.
    const float capacity = source.getPotCapacity();
    const float pot_speed = source.getPotSpeed();
    state().m_job_kind = sGameState::kHoldsPot;
    // Writing the job kind straight into the state tells the building nothing, so the look is
    // refreshed by hand.
    source.refreshLook();
    EXPECT_FALSE(source.getPot()->isVisible()) << "the farmer carries it";
    state().m_job_kind = 0;

    source.setLevel(2);
    EXPECT_FALSE(source.getPot()->isVisible());
    EXPECT_FLOAT_EQ(source.getPotCapacity(), capacity) << "the pot is the first level's at every level";
    EXPECT_FLOAT_EQ(source.getPotSpeed(), pot_speed);
    EXPECT_GT(source.getSpeed(), pot_speed) << "the hose pours at the current level's speed";
}

// The pot beside the well takes the well's hover highlight, and marks the highlight's mask only while
// the cursor is on the well: at rest nothing on the farm needs a stencil.
TEST_F(FarmBuildings, ThePotMarksTheHighlightOnlyWhileTheWellIsLit)
{
    startFarm();
    // Tests the one flag by its bit, because the render type can hold several at once.
    cWaterSource& source = waterSource();
    const auto marks = [](const Engine::cControl& control)
    { return (control.getRenderType() & Engine::RenderFlag::kMaskWriter) != 0; };
    road.frame();
    EXPECT_FALSE(marks(source)) << "the well at rest";
    EXPECT_FALSE(marks(*source.getPot())) << "the pot at rest";

    road.moveMouse(source.getPosition());
    // The flags are read after a frame, so that the cursor's new place has taken effect.
    road.frame();
    ASSERT_TRUE(marks(source)) << "the well under the cursor is lit";
    EXPECT_TRUE(marks(*source.getPot())) << "the pot is lit with it";

    road.moveMouse(Vector2(400.0f, 590.0f));
    road.frame();
    EXPECT_FALSE(marks(source));
    EXPECT_FALSE(marks(*source.getPot())) << "the pot marks nothing once the cursor left";
}

TEST_F(FarmBuildings, SetIdleChangesNothingAtTheFirstLevel)
{
    startFarm();
    cWaterSource& source = waterSource();
    // 0.25 is merely a position other than the start, so that a reset to 0 can be seen. The first
    // level ignores setIdle, while level 1 starts its work look from 0.
    source.setAnimPosition(0.25f);
    source.setIdle(false);
    EXPECT_FLOAT_EQ(source.getAnimPosition(), 0.25f);
    source.setLevel(1);
    source.setAnimPosition(0.25f);
    source.setIdle(false);
    EXPECT_FLOAT_EQ(source.getAnimPosition(), 0.0f) << "the work look starts from its beginning";
}

TEST_F(FarmBuildings, WaterSourceUpgradeHiddenWithTheHoseRefusedWhileWateringAndTakesThePot)
{
    startFarm(&farmAtTopLevel);
    cWaterSource& source = waterSource();
    state().setMoney(100000, false);
    EXPECT_TRUE(source.getUpgradeButton()->isClickable()) << "the money shows at once";
    // The farmer's jobs refresh the offer when he takes or leaves the hose or the pot.
    state().m_job_kind = sGameState::kHoldsHose;
    source.refreshUpgradeUi();
    EXPECT_FALSE(source.getUpgradeButton()->isVisible()) << "the hose in hand";

    state().m_job_kind = sGameState::kHoldsPot;
    // The mode numbered just below watering with the hose also counts as watering. The offer stays
    // visible in it, so the refusal has to come from the purchase itself, with no money taken.
    state().m_person_mode = sGameState::kModeWateringHose - 1;
    source.refreshUpgradeUi();
    ASSERT_TRUE(source.getUpgradeButton()->isVisible());
    road.click(source.getUpgradeButton());
    EXPECT_EQ(source.getCurrentLevel(), 0) << "refused while watering";
    EXPECT_EQ(state().getMoney(), 100000);

    // The same click succeeds once the farmer is idle, so it was the mode that refused it before.
    // The upgrade also empties his hands, leaving job kind 0.
    state().m_person_mode = sGameState::kModeIdle;
    road.click(source.getUpgradeButton());
    EXPECT_EQ(source.getCurrentLevel(), 1);
    EXPECT_EQ(state().getJobKind(), 0) << "the pot is taken from the farmer";
    EXPECT_EQ(state().getMoney(), 100000 - source.getLevelCost(1));
}

TEST_F(FarmBuildings, AClickOnAFreeBuildingQueuesAFarmerTask)
{
    startFarm();
    // On the well's wall: the clear middle between its posts lets a click through.
    road.clickAt(waterSource().getPosition() + Vector2(0.0f, 20.0f));
    road.clickAt(warehouse().getPosition() + Vector2(0.0f, 30.0f));
    // Two clicks make two tasks in the order of the clicks, neither replacing the other. Nothing
    // runs the farmer in between that would take one off the list.
    ASSERT_EQ(state().m_tasks.size(), 2u);
    EXPECT_EQ(state().m_tasks[0].target, cFarm::kWaterSourceId);
    EXPECT_EQ(state().m_tasks[1].target, cFarm::kWarehouseId);
    EXPECT_EQ(state().m_tasks[1].target_view, &warehouse());
}

// A click on a starting tool where it lies takes the tool, even while both buildings offer their next
// level and the money is there: no offer covers a tool, so a player reaching for it buys nothing.
class StartingToolBesideTheOffers : public FarmBuildings, public ::testing::WithParamInterface<std::int32_t>
{
};

TEST_P(StartingToolBesideTheOffers, ClickedWhereItLiesIsTakenAndBuysNothing)
{
    startFarm(&farmAtTopLevel);
    state().setMoney(100000, false);
    // Both offers must really be for sale, or a click that buys nothing would prove nothing.
    ASSERT_TRUE(warehouse().getUpgradeWidgets().getButton()->isClickable());
    ASSERT_TRUE(waterSource().getUpgradeButton()->isClickable());
    const sPlacedObject& tool = state().findObject(GetParam());
    ASSERT_NE(tool.view, nullptr);
    ASSERT_TRUE(tool.view->isShown());

    road.clickAt(tool.view->getPosition());
    EXPECT_EQ(state().getMoney(), 100000);
    EXPECT_EQ(warehouse().getCurrentLevel(), 0);
    EXPECT_EQ(waterSource().getCurrentLevel(), 0);
    // The farmer may already have begun the task, which moves it from the list to the current one,
    // so an empty list means looking there.
    const sTask& task = state().m_tasks.empty() ? state().m_current_task : state().m_tasks.front();
    EXPECT_EQ(task.target, GetParam()) << "the farmer goes for the tool";
}

// Runs the test once for the spade and once for the scythe, each at the place where it lies when
// the game starts.
INSTANTIATE_TEST_SUITE_P(FarmBuildings, StartingToolBesideTheOffers,
                         ::testing::Values(sGameState::kStartSpadeUid, sGameState::kStartScytheUid));

} // namespace
