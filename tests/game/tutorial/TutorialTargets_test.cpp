// What the tutorial's pointing steps aim at, each in the state the player's road brings it: the step's
// target is the thing its words name (for a kind of thing, one that the step's action accepts), the arrow
// lies on none of the things beside it that it would seem to name instead, a click on the target through
// the game's input does what the step asks, and the arrow goes as soon as the step is done.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/cPicture.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cProductButton.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGameView.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/TutorialRoadTest.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/RunningGame.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::ProgramRoad;
using test::TutorialLessons;
using test::state;
using test::tutorial;

const char* const kFarmLayout = "GameUI/farm.xml";
const char* const kProductionLayout = "GameUI/Manufacture.xml";

class TutorialTargets;

// One pointing step: how the road brings it, what its words name and what lies beside that.
struct sTargetRow
{
    const char* name;
    int step;
    // Plays on from a new profile until the step shows.
    void (*bring)(TutorialTargets& road);
    // Whether the target is what the step's words name; for a kind of thing, one the action accepts.
    bool (*names)(const Engine::cView* target);
    // The things beside the target that an arrow on them would seem to name.
    std::vector<const Engine::cControl*> (*beside)();
    // The step's action was done.
    bool (*done)();
    // A hint that waits for its Continue: the game takes the action it points at once it is read.
    bool waits_for_continue = false;
};

void PrintTo(const sTargetRow& row, std::ostream* out)
{
    *out << row.name;
}

class TutorialTargets : public test::TutorialRoadTest<::testing::TestWithParam<sTargetRow>>
{
public:
    // The first letter opened and its lesson's window taken.
    void openFirstLetter()
    {
        ASSERT_TRUE(lessons->waitForStep(0));
        click(cTaskLetter::getInstance());
        takeLessonWindow();
    }

    void takeLessonWindow()
    {
        cLevelInfoTutorialLesson* window = cLevelInfoTutorialLesson::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return window->isFullyShown(); }, 5.0f));
        click(window->getOkButton());
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !window->isShown(); }, 5.0f));
    }

    // The watering lesson up to the well's water in the can.
    void fillTheCan()
    {
        ASSERT_NO_FATAL_FAILURE(openFirstLetter());
        ASSERT_TRUE(lessons->waitForStep(1));
        click(cAim::getInstance()->getTaskButton());
        ASSERT_NO_FATAL_FAILURE(takeLessonWindow());
        ASSERT_TRUE(lessons->waitForStep(2));
        click(cWaterSource::getInstance());
        ASSERT_TRUE(TutorialLessons::waitUntilDone(2));
    }

    // The seed lesson up to the package set down where its arrow points.
    void setDownTheSeeds()
    {
        ASSERT_TRUE(lessons->waitForStep(20));
        ASSERT_TRUE(road.clickElement(kFarmLayout, "SeedBuyButton"));
        road.moveMouse(TutorialLessons::kRest);
        cSeedMarket* shop = cSeedMarket::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop->isShown() && !shop->isMoving(); }, 5.0f));
        ASSERT_TRUE(lessons->waitForStep(21));
        ASSERT_NO_FATAL_FAILURE(lessons->clickTarget());
        ASSERT_TRUE(TutorialLessons::waitUntilDone(21));
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop->isShown(); }, 5.0f));
        ASSERT_TRUE(lessons->waitForStep(22));
        ASSERT_NO_FATAL_FAILURE(lessons->clickArrowTip());
        ASSERT_TRUE(TutorialLessons::waitUntilDone(22));
    }

    // The production lesson up to the first building placed.
    void placeTheFirstBuilding()
    {
        ASSERT_NO_FATAL_FAILURE(lessons->acceptLevel());
        ASSERT_TRUE(lessons->waitForStep(34));
        ASSERT_TRUE(road.clickElement(test::TutorialLessons::kHudLayout, "ProducingButton"));
        road.moveMouse(TutorialLessons::kRest);
        ASSERT_TRUE(lessons->waitForStep(35));
        ASSERT_TRUE(road.clickElement(kProductionLayout, "BuyBuildingButton"));
        road.moveMouse(TutorialLessons::kRest);
        ASSERT_TRUE(lessons->waitForStep(36));
        ASSERT_NO_FATAL_FAILURE(lessons->readOn());
        ASSERT_TRUE(lessons->waitForStep(37));
        ASSERT_NO_FATAL_FAILURE(lessons->clickTarget());
        ASSERT_TRUE(lessons->waitForStep(38));
        ASSERT_TRUE(ProgramRoad::runUntil([] { return !cManufacture::getInstance()->getBuildingMarket()->isVisible(); },
                                          5.0f));
        ASSERT_NO_FATAL_FAILURE(lessons->clickTarget());
        ASSERT_TRUE(TutorialLessons::waitUntilDone(38));
    }

};

// ---- the things named and beside them ------------------------------------------------------------------

const Engine::cControl* farmer()
{
    return cPerson::getInstance();
}

cFarmField* plotOf(const Engine::cView* target)
{
    return dynamic_cast<cFarmField*>(const_cast<Engine::cView*>(target));
}

bool overlaps(const RectF& a, const RectF& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A plot of the player's that the farmer does not stand on.
bool ownedPlotInSight(const cFarmField* plot)
{
    return plot && plot->isOwned() && !overlaps(test::screenRectOf(*plot), test::screenRectOf(*farmer()));
}

cPHouse& firstBuilding()
{
    return *cManufacture::getInstance()->getHouse(0);
}

const Engine::cControl* starterSpade()
{
    return cFarm::getInstance()->getStarterSpade();
}

// The spade, wholly in sight: no other thing of the farm lies over its picture.
bool theSpadeInSight(const Engine::cView* target)
{
    if (target != starterSpade())
        return false;
    const RectF spade = test::screenRectOf(*starterSpade());
    if (overlaps(spade, test::screenRectOf(*cWaterSource::getInstance())))
        return false;
    for (const cActionArea* area : cFarm::getInstance()->getInstruments())
        if (area != starterSpade() && area->isVisible() && overlaps(spade, test::screenRectOf(*area)))
            return false;
    return true;
}

// What an arrow by the spade would seem to name instead: the well, the scythe and the warehouse.
std::vector<const Engine::cControl*> besideTheSpade()
{
    return {cWaterSource::getInstance(), cFarm::getInstance()->getStarterScythe(), cWareHouse::getInstance()};
}

// ---- the roads to each step --------------------------------------------------------------------------

void toTheLetter(TutorialTargets& road)
{
    ASSERT_NO_FATAL_FAILURE(road.startNewGame());
    ASSERT_TRUE(road.lessons->waitForStep(0));
}

void toTheFirstWatering(TutorialTargets& road)
{
    ASSERT_NO_FATAL_FAILURE(road.startNewGame());
    ASSERT_NO_FATAL_FAILURE(road.fillTheCan());
    ASSERT_TRUE(road.lessons->waitForStep(3));
}

// The mowing lesson up to its second cut, the farmer sent to mow the first.
void toTheSecondCut(TutorialTargets& road)
{
    ASSERT_NO_FATAL_FAILURE(road.startNewGame());
    ASSERT_NO_FATAL_FAILURE(road.fillTheCan());
    for (int step = 3; step <= 6; ++step)
    {
        ASSERT_TRUE(road.lessons->waitForStep(step));
        ASSERT_NO_FATAL_FAILURE(road.lessons->clickTarget());
        ASSERT_TRUE(TutorialLessons::waitUntilDone(step));
    }
    ASSERT_NO_FATAL_FAILURE(road.lessons->takeLessonCompletion());
    ASSERT_NO_FATAL_FAILURE(road.lessons->acceptLevel());
    for (int step = 7; step <= 8; ++step)
    {
        ASSERT_TRUE(road.lessons->waitForStep(step, 240.0f));
        ASSERT_NO_FATAL_FAILURE(road.lessons->clickTarget());
        ASSERT_TRUE(TutorialLessons::waitUntilDone(step));
    }
    ASSERT_TRUE(road.lessons->waitForStep(9));
}

// The plot the farmer is sent to mow, while he is.
const Engine::cControl* plotBeingMown()
{
    const sTask& task = *state().getCurrentTask();
    return task.isActive() ? task.target_view : nullptr;
}

void intoTheSeedLesson()
{
    TutorialLessons::playScenarioIntoLevel(2);
    TutorialLessons::markStepsDone(0, 11);
}

void toTheSpade(TutorialTargets& road)
{
    ASSERT_NO_FATAL_FAILURE(road.startPreparedGame(intoTheSeedLesson));
    ASSERT_NO_FATAL_FAILURE(road.setDownTheSeeds());
    ASSERT_TRUE(road.lessons->waitForStep(23));
}

void toTheDigging(TutorialTargets& road)
{
    ASSERT_NO_FATAL_FAILURE(toTheSpade(road));
    road.click(starterSpade());
    ASSERT_TRUE(TutorialLessons::waitUntilDone(23));
    ASSERT_TRUE(road.lessons->waitForStep(24));
}

void beforeProduction()
{
    TutorialLessons::playScenarioUntil(35.0f);
    TutorialLessons::markStepsDone(0, 31);
    // The level before production opened the tool shop, and its lesson (steps 32 and 33) is behind him too.
    TutorialLessons::markStepsDone(32, 33);
    state().m_tools_flag = 0;
    state().setMoney(state().getMoney() + 400, false);
    state().m_products[0].stock = 10;
}

// The tool shop's lesson behind the player, with the money and the farm's level for its offers: the
// hints about them come.
void afterTheToolShopLesson()
{
    TutorialLessons::playScenarioUntil(81.0f);
    TutorialLessons::markStepsDone(0, 42);
    TutorialLessons::markStepsDone(56, 56);
    state().m_manufacture_flag = 0;
    state().m_building_shop_flag = 0;
    state().m_places[0].type = 0;
    state().setMoney(state().getMoney() + 1900, false);
    state().m_farm_experience += 200;
    state().m_market_experience += 100;
}

void toTheWarehouseSign(TutorialTargets& road)
{
    ASSERT_NO_FATAL_FAILURE(road.startPreparedGame(afterTheToolShopLesson));
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            road.lessons->readOnPastInterruptions(44);
            return tutorial().getCurrentStep() == 44;
        },
        300.0f));
}

const Engine::cControl* warehouseSign()
{
    return cWareHouse::getInstance()->getUpgradeWidgets().getButton();
}

void toTheFirstJob(TutorialTargets& road)
{
    ASSERT_NO_FATAL_FAILURE(road.startPreparedGame(beforeProduction));
    ASSERT_NO_FATAL_FAILURE(road.placeTheFirstBuilding());
    ASSERT_TRUE(road.lessons->waitForStep(39));
}

const sTargetRow kRows[] = {
    {"TheFirstLetter", 0, toTheLetter,
     [](const Engine::cView* target) { return target == cTaskLetter::getInstance(); },
     [] { return std::vector<const Engine::cControl*>{cGameView::getInstance()->getMoneyHelpButton()}; },
     [] { return cLevelInfoTutorialLesson::getInstance()->isShown(); }},
    {"APlotToWater", 3, toTheFirstWatering,
     [](const Engine::cView* target) { return ownedPlotInSight(plotOf(target)) && plotOf(target)->needsWater(); },
     [] { return std::vector<const Engine::cControl*>{farmer()}; },
     [] { return state().getPersonMode() == 8 || cFarm::getInstance()->countWateredOwnedFields() > 0; }},
    {"ARipePlotToMow", 9, toTheSecondCut,
     [](const Engine::cView* target)
     { return ownedPlotInSight(plotOf(target)) && plotOf(target)->isRipe() && target != plotBeingMown(); },
     [] { return std::vector<const Engine::cControl*>{farmer(), plotBeingMown()}; },
     [] { return cTutorialManager::isStepDone(9); }},
    {"AFreePlotToDig", 24, toTheDigging,
     [](const Engine::cView* target)
     {
         const cFarmField* plot = plotOf(target);
         return ownedPlotInSight(plot) && plot->record().state != sFieldState::kDug &&
                plot->record().state != sFieldState::kRipe;
     },
     [] { return std::vector<const Engine::cControl*>{farmer()}; },
     [] { return cTutorialManager::isStepDone(24); }},
    {"TheSpade", 23, toTheSpade, theSpadeInSight, besideTheSpade,
     [] { return state().getJobKind() == sGameState::kHoldsFirstSpade; }},
    {"TheWarehouseSign", 44, toTheWarehouseSign, [](const Engine::cView* target) { return target == warehouseSign(); },
     []
     {
         std::vector<const Engine::cControl*> beside = besideTheSpade();
         beside.push_back(starterSpade());
         return beside;
     },
     [] { return cWareHouse::getInstance()->getCurrentLevel() > 0; }, true},
    {"TheJobButton", 39, toTheFirstJob,
     [](const Engine::cView* target) { return target == firstBuilding().getAddDepotButton(); },
     [] { return std::vector<const Engine::cControl*>{&firstBuilding()}; },
     [] { return state().m_places[0].loaded != 0; }},
};

// The rectangles the arrow's picture is drawn on over a whole bob of it.
std::vector<RectF> arrowPictures()
{
    std::vector<RectF> drawn;
    const Engine::cPicture& arrow = *tutorial().getCommonTooltip().getArrow();
    for (int frame = 0; frame < 40; ++frame)
    {
        ProgramRoad::runSeconds(1.0f / 40.0f);
        const std::vector<RectF> quads = test::drawnQuadsOf(arrow);
        drawn.insert(drawn.end(), quads.begin(), quads.end());
    }
    return drawn;
}

TEST_P(TutorialTargets, TheArrowAimsAtWhatTheWordsNameAndAClickThereDoesIt)
{
    const sTargetRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(row.bring(*this));
    ASSERT_EQ(tutorial().getCurrentStep(), row.step);
    const cCommonTooltip& bubble = tutorial().getCommonTooltip();
    ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f);
    auto* target = dynamic_cast<Engine::cControl*>(bubble.getTarget());
    ASSERT_NE(target, nullptr) << "the step points at nothing";
    EXPECT_TRUE(row.names(target)) << "the step points at something else than its words name";

    const std::vector<RectF> arrow = arrowPictures();
    ASSERT_FALSE(arrow.empty()) << "no arrow is drawn";
    // What the player sees of the arrow lies on nothing of what he sees of the things beside.
    const Engine::cPicture& arrow_picture = *bubble.getArrow();
    for (const Engine::cControl* other : row.beside())
    {
        if (!other || !other->isVisible())
            continue;
        const RectF picture = test::screenRectOf(*other);
        for (const RectF& drawn : arrow)
            EXPECT_TRUE(BubblePlacement::onlyArrowHeadOn(*other, drawn, arrow_picture.getInverceX(),
                                                         arrow_picture.getInverceY(), bubble.getArrowCells(), 0.0f))
                << "the arrow lies on a thing beside its target, at " << picture.left << "," << picture.top;
    }

    if (row.waits_for_continue)
    {
        click(bubble.getContinueButton());
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return cTutorialManager::isStepDone(row.step); }, 5.0f));
    }
    click(target);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return row.done(); }, 30.0f)) << "the click did not do what the step asks";
    // A step whose action was done takes its arrow along, while its bubble fades (unless the next step
    // shows at once, with its own arrow).
    if (ProgramRoad::runUntil([&] { return tutorial().getCurrentStep() != row.step; }, 5.0f) &&
        !tutorial().isStepShowing())
    {
        ProgramRoad::runSeconds(1.0f / 40.0f);
        EXPECT_TRUE(test::drawnQuadsOf(*bubble.getArrow()).empty()) << "the arrow stays after its step is done";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, TutorialTargets, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<sTargetRow>& info) { return std::string(info.param.name); });

} // namespace
