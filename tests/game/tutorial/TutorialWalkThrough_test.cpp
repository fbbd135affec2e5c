// The tutorial as a new player meets it, on the shipped data with the tutorial on: a new profile starts a
// game, and the player does, with the scripted mouse on the fake clock, what each bubble asks. Every step
// shows its own text from the shipped steps file; the views refuse what does not belong to the step on
// screen; the game is closed and loaded again between the two first lessons and goes on where it was.
//
// The lessons come as the scenario lays them out: watering (steps 0-6), mowing (7-11), seeds (20-26), the
// market and the own stall (12-19), the contract (27-31). Each lesson is one helper, so later lessons
// chain after these in the same game. Steps no view ever raises are skipped: 46, 49, 51, 52 and 55.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/kernel/cXML.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/simulation/GameRandom.h"
#include "game/state/SaveGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cExchange.h"
#include "game/economy/cMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cPerson.h"
#include "game/farm/cSeedPackage.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/levels/cAim.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialSwitch.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/RunningGame.h"

namespace
{

using test::ProgramRoad;

// Away from the farm's objects, where the cursor rests between clicks.
using test::kRest;

using test::state;

using test::tutorial;

class TutorialWalkThrough : public test::PlayedGameTest<>
{
protected:
    void SetUp() override
    {
        test::PlayedGameTest<>::SetUp();
        // The same farm every run, whichever tests ran before in this program: the plots ripen in the
        // order the walk expects.
        seedGameRandom(1);
        test::switchTutorialOnIn(road.dataFolder());
        lessons = std::make_unique<test::TutorialLessons>(road);
    }

    // The lessons' shared waits and clicks: every step's text is the steps file's own; scenario bubbles,
    // awards and hints met on the way are read on.
    ::testing::AssertionResult waitForStep(int step, float seconds = 120.0f)
    {
        return lessons->waitForStep(step, seconds);
    }
    static ::testing::AssertionResult waitUntilDone(int step, float seconds = 60.0f)
    {
        return test::TutorialLessons::waitUntilDone(step, seconds);
    }
    void clickTarget() { lessons->clickTarget(); }
    void takeCompletion() { lessons->takeLessonCompletion(); }

    // The announced lesson: its letter clicked, its window's OK.
    void acceptLesson(int letter_step_shown)
    {
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&]
            {
                lessons->readOnPastInterruptions(-1);
                return state().m_level_announced != 0 && cTaskLetter::getInstance()->getState() == cTaskLetter::Shown;
            },
            120.0f));
        if (letter_step_shown >= 0)
        {
            ASSERT_TRUE(waitForStep(letter_step_shown));
        }
        road.click(cTaskLetter::getInstance());
        cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return lesson->isFullyShown(); }, 5.0f));
        road.click(lesson->getOkButton());
        ASSERT_EQ(state().m_level_accepted, 1);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !lesson->isShown(); }, 5.0f));
        road.moveMouse(kRest);
    }



    // The lesson's window says which lesson comes; it is accepted as acceptLesson does.
    void acceptLessonOfType(std::int32_t tutorial_type, std::int32_t level_number)
    {
        ASSERT_NO_FATAL_FAILURE(acceptLesson(-1));
        ASSERT_EQ(state().m_level.level_number, level_number);
        ASSERT_EQ(state().m_level.tutorial_type, tutorial_type);
    }

    // The lesson's completion window is taken and its closing step stays done.
    void completeLesson(std::int32_t tutorial_type)
    {
        ASSERT_NO_FATAL_FAILURE(takeCompletion());
        EXPECT_TRUE(cTutorialManager::isStepDone(sLevelAvailableEvent::lessonStep(tutorial_type)));
    }

    // The step shows pointing at the HUD or shop control of that element name, which is clicked.
    void clickNamedTarget(int step, const std::string& layout, const std::string& element)
    {
        ASSERT_TRUE(waitForStep(step));
        Engine::cControl* control = road.findElement(layout, element);
        ASSERT_NE(control, nullptr) << element;
        EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), control) << "step " << step;
        road.click(control);
        road.moveMouse(kRest);
        ASSERT_TRUE(waitUntilDone(step));
    }

    // The step shows, its target is clicked, and the step closes.
    void followArrow(int step)
    {
        ASSERT_TRUE(waitForStep(step));
        ASSERT_NO_FATAL_FAILURE(clickTarget());
        ASSERT_TRUE(waitUntilDone(step));
    }

    // An information bubble read and closed by its Continue button.
    void readOn(int step)
    {
        ASSERT_TRUE(waitForStep(step));
        EXPECT_EQ(tutorial().getCommonTooltip().getTooltipType(), cCommonTooltip::kInformation);
        road.click(tutorial().getCommonTooltip().getContinueButton());
        road.moveMouse(kRest);
        ASSERT_TRUE(waitUntilDone(step));
    }

    // The contract customer's sign, where a click opens its dialogs.
    void clickContractCustomer()
    {
        const cCustomer* customer = cMarket::getInstance()->findTaskCustomer();
        ASSERT_NE(customer, nullptr);
        road.click(customer->getTaskSign());
        road.moveMouse(kRest);
    }

    // The contract dialog fades in and the step points at its yes button, which is clicked.
    void answerYes(int step, cKontraktDialog& dialog)
    {
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return dialog.isFullyShown(); }, 5.0f));
        ASSERT_TRUE(waitForStep(step));
        EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), dialog.getYesButton());
        ASSERT_NO_FATAL_FAILURE(clickTarget());
        ASSERT_TRUE(waitUntilDone(step));
    }

    // Lesson 3: the seed shop, a free package set down where the arrow points, the starter spade, a plot
    // dug and sown; then the dry plot's hint asks for water.
    void playSeedLesson()
    {
        ASSERT_NO_FATAL_FAILURE(acceptLessonOfType(3, 2));
        ASSERT_NO_FATAL_FAILURE(clickNamedTarget(20, "GameUI/farm.xml", "SeedBuyButton"));
        cSeedMarket* shop = cSeedMarket::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop->isShown() && !shop->isMoving(); }, 5.0f));
        ASSERT_TRUE(waitForStep(21));
        // The shop stays open until the seeds are bought.
        road.click(shop->getCancelButton());
        ProgramRoad::runSeconds(1.0f);
        EXPECT_TRUE(shop->isShown());
        const std::int32_t money = state().getMoney();
        ASSERT_NO_FATAL_FAILURE(clickTarget());
        ASSERT_TRUE(waitUntilDone(21));
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop->isShown(); }, 5.0f));

        ASSERT_TRUE(waitForStep(22));
        // The player clicks at the arrow's tip: the package lies there, and nothing else on the farm
        // takes that click.
        ASSERT_NE(dynamic_cast<cSeedPackage*>(getDraggedInstrument()), nullptr);
        ASSERT_NO_FATAL_FAILURE(lessons->clickArrowTip());
        ASSERT_TRUE(waitUntilDone(22));
        const sPlacedObject* package = state().findFirstSeedPackage();
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(package->drag_state, sPlacedObject::kLying);
        EXPECT_EQ(state().getMoney(), money) << "the lesson's first package is free";

        ASSERT_NO_FATAL_FAILURE(followArrow(23));
        EXPECT_EQ(state().getJobKind(), sGameState::kHoldsFirstSpade);
        ASSERT_TRUE(waitForStep(24));
        // The well does not serve while the spade lesson runs.
        road.click(cWaterSource::getInstance());
        road.moveMouse(kRest);
        ProgramRoad::runSeconds(5.0f);
        EXPECT_EQ(state().getJobKind(), sGameState::kHoldsFirstSpade);
        ASSERT_NO_FATAL_FAILURE(clickTarget());
        ASSERT_TRUE(waitUntilDone(24));
        ASSERT_NO_FATAL_FAILURE(followArrow(25));
        EXPECT_EQ(state().getJobKind(), sGameState::kHoldsSeedPackage);
        ASSERT_NO_FATAL_FAILURE(followArrow(26));
        ASSERT_NO_FATAL_FAILURE(completeLesson(3));
    }

    // Lesson 2: to the market, the own counter's stall window: goods onto a shelf and back, a price raised,
    // the window closed; back to the farm.
    void playMarketLesson()
    {
        ASSERT_NO_FATAL_FAILURE(acceptLessonOfType(2, 3));
        ASSERT_NO_FATAL_FAILURE(clickNamedTarget(12, test::TutorialLessons::kHudLayout, "MarketButton"));
        cMarket* market = cMarket::getInstance();
        ASSERT_TRUE(market->isVisible());
        cCounter* counter = market->getCounter(market->getPlayerCounter());
        ASSERT_NE(counter, nullptr);
        cExchange* stall = cExchange::getInstance();

        ASSERT_TRUE(waitForStep(13));
        // The greeting points at nothing: no arrow is left over from the market button just pressed.
        ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().getCommonTooltip().isFading(); }, 5.0f));
        EXPECT_FALSE(tutorial().getCommonTooltip().getArrow()->isVisible());
        // The counter opens no stall while the market's bubble speaks.
        road.click(counter);
        road.moveMouse(kRest);
        ProgramRoad::runSeconds(1.0f);
        EXPECT_FALSE(stall->isShown());
        ASSERT_NO_FATAL_FAILURE(readOn(13));

        ASSERT_TRUE(waitForStep(14));
        EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), counter);
        // The stall answers a click at the arrow's tip.
        ASSERT_NO_FATAL_FAILURE(lessons->clickArrowTip());
        ASSERT_TRUE(waitUntilDone(14));
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return stall->isFullyShown(); }, 5.0f));

        ASSERT_TRUE(waitForStep(15));
        // The stall window stays open until its own step asks for OK.
        ASSERT_TRUE(road.clickElement("GameUI/Exchange.xml", "OkButton"));
        road.moveMouse(kRest);
        ProgramRoad::runSeconds(1.0f);
        EXPECT_TRUE(stall->isShown());
        const std::int32_t stock = state().getStock(0);
        ASSERT_NO_FATAL_FAILURE(clickTarget());
        ASSERT_TRUE(waitUntilDone(15));
        EXPECT_EQ(state().getStock(0), stock - 1);
        const sShelf& shelf = state().m_counters[std::size_t(market->getPlayerCounter())].shelf[0];
        EXPECT_EQ(shelf.count, 1);

        ASSERT_NO_FATAL_FAILURE(followArrow(16));
        EXPECT_EQ(state().getStock(0), stock);
        EXPECT_EQ(shelf.count, 0);
        // The stall is empty: before it speaks of prices and of an open stall the lesson asks again for a
        // ware on the shelf, and OK does not close the stall meanwhile.
        ASSERT_TRUE(waitForStep(15));
        EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), stall->getWareSlot(0).product);
        stall->close();
        ProgramRoad::runSeconds(0.5f);
        EXPECT_TRUE(stall->isShown());
        ASSERT_NO_FATAL_FAILURE(clickTarget());
        ASSERT_TRUE(waitUntilDone(15));
        EXPECT_EQ(shelf.count, 1);

        ASSERT_TRUE(waitForStep(17));
        EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), stall->getShelfSlot(0).price_right);
        const std::int32_t price = state().m_products[0].price;
        ASSERT_NO_FATAL_FAILURE(clickTarget());
        EXPECT_GT(state().m_products[0].price, price);
        ASSERT_TRUE(waitUntilDone(17));

        ASSERT_NO_FATAL_FAILURE(clickNamedTarget(18, "GameUI/Exchange.xml", "OkButton"));
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !stall->isShown(); }, 5.0f));
        ASSERT_NO_FATAL_FAILURE(clickNamedTarget(19, test::TutorialLessons::kHudLayout, "FarmButton"));
        EXPECT_TRUE(cFarm::getInstance()->isShown());
        ASSERT_NO_FATAL_FAILURE(completeLesson(2));
    }

    // Lesson 4: the contract customer comes to the market; his offer accepted, the goods the lesson puts
    // into the warehouse delivered.
    void playContractLesson()
    {
        // The contract lesson waits for the market lesson.
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&]
            {
                lessons->readOnPastInterruptions(-1);
                return state().m_level_announced != 0;
            },
            120.0f));
        EXPECT_TRUE(cTutorialManager::isStepDone(19));
        ASSERT_NO_FATAL_FAILURE(acceptLessonOfType(4, 4));
        EXPECT_EQ(state().m_level.index, 7) << "the HUD leads to the contract of the eighth event";
        ASSERT_NO_FATAL_FAILURE(clickNamedTarget(27, test::TutorialLessons::kHudLayout, "MarketButton"));
        ASSERT_TRUE(waitForStep(28));
        // The way back to the farm is shut while the customer waits.
        ASSERT_TRUE(road.clickElement(test::TutorialLessons::kHudLayout, "FarmButton"));
        road.moveMouse(kRest);
        EXPECT_TRUE(cMarket::getInstance()->isVisible());
        // A player who takes his time still finds the customer waiting.
        ProgramRoad::runSeconds(150.0f);
        EXPECT_EQ(tutorial().getCurrentStep(), 28);
        ASSERT_NO_FATAL_FAILURE(clickContractCustomer());
        ASSERT_TRUE(waitUntilDone(28));

        ASSERT_NO_FATAL_FAILURE(answerYes(29, *cAddLevelInfo::getInstance()));

        ASSERT_TRUE(waitForStep(30));
        const cCustomer* customer = cMarket::getInstance()->findTaskCustomer();
        ASSERT_NE(customer, nullptr);
        const sCustomerState* contract = state().findCustomerOrNull(customer->getId());
        ASSERT_NE(contract, nullptr);
        EXPECT_GE(state().getStock(contract->product), contract->task_count) << "the lesson fills the warehouse";
        ASSERT_NO_FATAL_FAILURE(clickContractCustomer());
        ASSERT_TRUE(waitUntilDone(30));

        const std::int32_t money = state().getMoney();
        ASSERT_NO_FATAL_FAILURE(answerYes(31, *cAddLevelConfirm::getInstance()));
        EXPECT_GT(state().getMoney(), money);
        ASSERT_NO_FATAL_FAILURE(completeLesson(4));
    }

    std::unique_ptr<test::TutorialLessons> lessons;
};

TEST(ShippedTutorial, ANewPlayerGetsTheTutorial)
{
    const std::string file = std::string(FARM_DATA_DIR) + "/sys/constants.xml";
    const auto root = Engine::cXML::fromBytes(test::readFile(file), file);
    Engine::iXML* section = nullptr;
    ASSERT_TRUE(root->getChild("Tutorial", section) && section);
    EXPECT_EQ(section->getAttribute(L"enable"), L"1");
}

TEST_F(TutorialWalkThrough, ANewPlayerIsLedFromTheFirstLetterThroughTheContractLesson)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    ASSERT_TRUE(tutorial().isEnabled()) << "a new player gets the tutorial";
    road.moveMouse(kRest);

    // Lesson 0: the letter, the goal panel's task button, the well and four plots watered.
    acceptLesson(0);
    EXPECT_TRUE(cTutorialManager::isStepDone(0));
    ASSERT_TRUE(waitForStep(1));
    // The well does not serve before the goal panel's step is done: the farmer walks there for nothing.
    road.click(cWaterSource::getInstance());
    road.moveMouse(kRest);
    ProgramRoad::runSeconds(10.0f);
    EXPECT_NE(state().getJobKind(), sGameState::kHoldsPot);
    EXPECT_EQ(tutorial().getCurrentStep(), 1);
    road.click(cAim::getInstance()->getTaskButton());
    ASSERT_TRUE(waitUntilDone(1));
    cLevelInfoTutorialLesson* status = cLevelInfoTutorialLesson::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return status->isFullyShown(); }, 5.0f));
    road.click(status->getOkButton());
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !status->isShown(); }, 5.0f));
    road.moveMouse(kRest);

    ASSERT_TRUE(waitForStep(2));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cWaterSource::getInstance());
    clickTarget();
    ASSERT_TRUE(waitUntilDone(2));
    EXPECT_EQ(state().getJobKind(), sGameState::kHoldsPot);
    for (int step = 3; step <= 6; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(waitForStep(step));
        clickTarget();
        ASSERT_TRUE(waitUntilDone(step));
    }
    takeCompletion();

    // The game closed and loaded again: the lessons done stay done and the next one comes.
    closeGameLater();
    ProgramRoad::frame();
    ASSERT_EQ(cGame::getInstance(), nullptr);
    state().reset(true);
    loadGame();
    for (int step = 0; step <= 6; ++step)
        EXPECT_TRUE(cTutorialManager::isStepDone(step)) << step;
    EXPECT_FALSE(cTutorialManager::isStepDone(7));
    new cGame;
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && cPerson::getInstance(); }));
    road.moveMouse(kRest);

    // Lesson 1: the scythe, three cuts of the ripe grass, the harvest into the warehouse.
    acceptLesson(-1);
    ASSERT_TRUE(waitForStep(7));
    clickTarget();
    ASSERT_TRUE(waitUntilDone(7));
    for (int step = 8; step <= 10; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(waitForStep(step, 240.0f));
        clickTarget();
        ASSERT_TRUE(waitUntilDone(step));
    }
    ASSERT_TRUE(waitForStep(11));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cWareHouse::getInstance());
    clickTarget();
    ASSERT_TRUE(waitUntilDone(11));
    EXPECT_GT(state().getStock(0), 0);
    takeCompletion();

    ASSERT_NO_FATAL_FAILURE(playSeedLesson());
    ASSERT_NO_FATAL_FAILURE(playMarketLesson());
    ASSERT_NO_FATAL_FAILURE(playContractLesson());
    for (int step = 12; step <= 31; ++step)
        EXPECT_TRUE(cTutorialManager::isStepDone(step)) << step;

    // Every step that pointed somewhere on the way was looked at where its arrow points: all of the
    // lessons' but the market's greeting, which points nowhere, and every hint read meanwhile.
    std::set<int> pointing;
    for (int step = 0; step <= 31; ++step)
        if (step != 13)
            pointing.insert(step);
    pointing.insert(lessons->hintsRead().begin(), lessons->hintsRead().end());
    EXPECT_EQ(lessons->pointingStepsChecked(), pointing);
}

} // namespace
