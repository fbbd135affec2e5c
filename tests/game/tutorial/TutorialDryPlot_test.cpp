// "This plot is dry. Water it!" speaks of a plot the player has yet to see to: never of one the farmer is
// sent to, nor of the one he is watering (the task's mark goes as his job starts, while the plot still
// shows its drop), and it comes for a thirsty plot nobody sees to. What it asks stays within reach while
// it shows: the farmer works through the orders he had, then fetches the water; and it goes while the
// well gives none.

#include <gtest/gtest.h>

#include <vector>

#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cWaterSource.h"
#include "game/simulation/FarmerJobs.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/tutorial/TutorialSteps.h"
#include "tests/support/FirstLevelGame.h"
#include "tests/support/ShippedGameTest.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::ProgramRoad;

// The worker state of watering with the can.
constexpr std::int32_t kPouring = 8;

class TutorialDryPlot : public test::ShippedGameTest<>
{
protected:
    // A game in its first level with every lesson and hint behind the player but the dry plot's; the
    // farm's first two minutes over, every owned plot grass with water for long, the can filled.
    void startWithHappyPlots()
    {
        test::switchTutorialOnIn(road.dataFolder());
        test::startFirstLevelGame(road,
                                  [](sGameState&)
                                  {
                                      for (int step = 0; step < cTutorialManager::kStepCount; ++step)
                                          if (step != kDryPlotStep)
                                              cTutorialManager::setStepDone(step);
                                  });
        sGameState& s = *sGameState::instance();
        cFarm::getInstance()->getOwnedFields(plots);
        ASSERT_GE(plots.size(), 2u);
        for (cFarmField* plot : plots)
        {
            sFieldState& field = plot->record();
            field.crop = test::kGrass;
            field.state = 1;
            field.water = 100.0f;
            field.water_use = 0.01f;
            plot->refreshLook();
        }
        ASSERT_TRUE(ProgramRoad::runUntil([] { return cFarm::getInstance()->getWaterSignCountdown() < 0.0f; }, 200.0f));
        road.click(cWaterSource::getInstance());
        road.moveMouse(test::kRest);
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&] { return s.m_job_kind == sGameState::kHoldsPot && s.getPotWater() > 0.0f && !s.isPersonBusy(); }));
        ASSERT_FALSE(cTutorialManager::getInstance()->isStepShowing());
    }

    // The plot young grass again (the grass ripened meanwhile), with half the water at which its drop
    // shows.
    static void runShortOfWater(cFarmField& plot)
    {
        sFieldState& field = plot.record();
        field.state = 1;
        field.stage_timer = 0.0f;
        field.growth_time = 0.0f;
        field.water_use = 0.1f;
        field.water = plot.getWaterSignThreshold() * 0.5f;
        plot.refreshLook();
    }

    // The plot the dry plot's bubble speaks of, or null while it does not show.
    static const cFarmField* plotNamed()
    {
        const cTutorialManager& tutorial = *cTutorialManager::getInstance();
        if (tutorial.getCurrentStep() != kDryPlotStep)
            return nullptr;
        return dynamic_cast<const cFarmField*>(tutorial.getCommonTooltip().getTarget());
    }

    // A click on the plot, the cursor then resting away from the farm.
    void press(const Engine::cControl* control)
    {
        road.click(control);
        road.moveMouse(test::kRest);
    }

    std::vector<cFarmField*> plots;
};

TEST_F(TutorialDryPlot, ComesForAThirstyPlotNobodySeesToNeverForThePlotTheFarmerWaters)
{
    ASSERT_NO_FATAL_FAILURE(startWithHappyPlots());
    const sGameState& s = *sGameState::instance();
    cFarmField& sent_to = *plots[0];

    // The farmer sent with the can to a plot that runs dry as he sets off: neither while he walks nor
    // while he pours does the step name it.
    road.click(&sent_to);
    road.moveMouse(test::kRest);
    ASSERT_TRUE(s.isPersonBusy());
    runShortOfWater(sent_to);
    bool dry_while_pouring = false;
    const bool watered = ProgramRoad::runUntil(
        [&]
        {
            EXPECT_NE(plotNamed(), &sent_to) << "the step names the plot the farmer is sent to, in his state "
                                             << s.getPersonMode();
            dry_while_pouring = dry_while_pouring || (s.getPersonMode() == kPouring && sent_to.needsWater());
            return dry_while_pouring && !s.isPersonBusy();
        },
        60.0f);
    EXPECT_TRUE(watered) << "he waters the plot";
    EXPECT_TRUE(dry_while_pouring) << "the plot still showed its drop while he poured";

    // A plot nobody sees to: the step comes for it.
    cFarmField& left_alone = *plots[1];
    runShortOfWater(left_alone);
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return plotNamed() == &left_alone; }, 30.0f))
        << "the dry plot's step never came";
}

// The farmer, holding the scythe, is sent to mow ripe plots; one more plot runs dry as he works and its
// bubble comes up. He goes on with his orders, and the player's own answer (the well, then the plot)
// follows them: the bubble closes once that plot has water, and every plot he was sent to is mown.
TEST_F(TutorialDryPlot, ComingUpWhileHeMowsHisOrdersLeavesTheWaterItAsksForWithinReach)
{
    ASSERT_NO_FATAL_FAILURE(startWithHappyPlots());
    ASSERT_GE(plots.size(), 4u);
    sGameState& s = *sGameState::instance();
    press(s.findObjectOrNull(sGameState::kStartScytheUid)->view);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid && !s.isPersonBusy(); }));
    const std::vector<cFarmField*> to_mow(plots.begin(), plots.begin() + 3);
    for (cFarmField* plot : to_mow)
    {
        plot->record().state = sFieldState::kRipe;
        plot->refreshLook();
    }
    for (cFarmField* plot : to_mow)
        press(plot);
    cFarmField& dry = *plots[3];
    runShortOfWater(dry);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return plotNamed() == &dry; }, 30.0f)) << "the dry plot's bubble came";
    ASSERT_TRUE(s.isPersonBusy()) << "it came while he still had orders";

    // The player does what it asks, with the presses a hand makes while it shows.
    press(cWaterSource::getInstance());
    press(&dry);
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return cTutorialManager::isStepDone(kDryPlotStep); }, 240.0f))
        << "the bubble still asks for water; the farmer is in state " << s.getPersonMode() << " with "
        << s.m_tasks.size() << " orders queued and holds " << s.getJobKind();
    for (const cFarmField* plot : to_mow)
        EXPECT_NE(plot->record().state, sFieldState::kRipe) << "a plot he was sent to is left unmown";
}

// A player between the watering and the mowing lessons takes the scythe while the bubble asks for water:
// the well gives none while the mowing lesson runs, so the bubble goes, not done, to come again when
// water is to be had.
TEST_F(TutorialDryPlot, GoesWhileTheWellGivesNoWater)
{
    constexpr int kTakeScytheStep = 7;
    constexpr int kStoreHarvestStep = 11;
    ASSERT_NO_FATAL_FAILURE(startWithHappyPlots());
    for (int step = kTakeScytheStep; step <= kStoreHarvestStep; ++step)
        cTutorialManager::getInstance()->resetStep(step);
    cFarmField& dry = *plots[0];
    runShortOfWater(dry);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return plotNamed() == &dry; }, 30.0f));
    ASSERT_FALSE(isWaterRefused());

    sGameState& s = *sGameState::instance();
    press(s.findObjectOrNull(sGameState::kStartScytheUid)->view);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid; }));
    ASSERT_TRUE(isWaterRefused()) << "the mowing lesson keeps him to the scythe";
    ProgramRoad::frame();
    EXPECT_NE(cTutorialManager::getInstance()->getCurrentStep(), kDryPlotStep) << "the bubble still asks for water";
    EXPECT_FALSE(cTutorialManager::isStepDone(kDryPlotStep));
}

} // namespace
