// No control is silent: in each of many states of play, a press made as a hand makes it is answered
// where it was made by exactly one of an order, a window (opened or closed), a scene switch or words
// standing next to what was pressed, or else by a change of the game the player sees; never by nothing
// and never by two of them. The sweeps press over every control that shows the cursor, and over the
// whole screen as the player sees it: each scene, each shop open, as a level's or an award's window fades
// in, with the farmer at the warehouse or the well, while the task letter flies in, and under lessons'
// bubbles. A place that only shows something (the money, the scene's ground) is on a short named list
// with its reason. The checks are shown to fail on a control planted silent (a plain button with no
// look or tip among them, and one under a bubble) and on one planted to answer twice. Then the presses
// that were silent, one by one: each now says why where it was made, or is kept until it can be done.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwards.h"
#include "game/controls/cComplexButton.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cShelfButton.h"
#include "game/effects/RefusalWords.h"
#include "game/effects/cFlyText.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cPerson.h"
#include "game/economy/cWareButton.h"
#include "game/levels/cAim.h"
#include "engine/ui/cMovableBack.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/play/cWindowOpenings.h"
#include "game/screens/cGameMenu.h"
#include "game/simulation/GameRules.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialPlayerTest.h"
#include "tests/support/HitPoint.h"
#include "tests/support/FarmIds.h"
#include "tests/support/FirstLevelGame.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/RisingWords.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/ShippedGameTest.h"
#include "tests/support/ShowOnlyPlaces.h"
#include "tests/support/StepSweep.h"

// Named apart: the other played tests keep helpers of the same names.
namespace no_silent_press
{
namespace
{

using test::hitPoint;
using test::kRest;
using test::kWheat;
using test::ProgramRoad;

// The grid's step over the controls, and over the farm while something is held.
constexpr float kControlStep = 20.0f;
constexpr float kFarmStep = 40.0f;
// Below the HUD's bar: the farm's ground.
constexpr float kFarmTop = 60.0f;
// Customers of the test's own.
constexpr std::int32_t kWalker = 90;
constexpr std::int32_t kBuyer = 91;
constexpr std::int32_t kContractor = 92;
// The waypoints of the square: counter 0's queue point, a contract customer's place and an inner point.
constexpr std::int32_t kCounter0Queue = 9;
constexpr std::int32_t kContractPlace = 23;
constexpr std::int32_t kInner = 3;

sGameState& state()
{
    return *sGameState::instance();
}

cGameView& hud()
{
    return *cGameView::getInstance();
}

template <class Window> bool shown()
{
    const Window* window = Window::getInstance();
    return window && window->isVisible();
}

// The first owned plot's view.
cFarmField& ownedPlot(int index = 0)
{
    int seen = 0;
    for (cFarmField* field : cFarm::getInstance()->getFieldViews())
        if (field->isOwned() && seen++ == index)
            return *field;
    throw "no such owned plot";
}

class NoSilentPress : public test::ShippedGameTest<>
{
protected:
    // A game in its first level; the market and production open unless the test keeps them locked.
    void startGame(bool scenes_open = true, std::int32_t money = 300)
    {
        test::startFirstLevelGame(road,
                                  [&](sGameState& s)
                                  {
                                      s.m_money = money;
                                      s.m_seed_stock[kWheat - 1] = 50;
                                      const std::int32_t flag = scenes_open ? 0 : 1;
                                      s.m_market_flag = flag;
                                      s.m_manufacture_flag = flag;
                                      s.m_building_shop_flag = flag;
                                      // No customer comes but the test's own.
                                      s.m_customer_timer = 1.0e6f;
                                      s.m_customer_interval = 1.0e6f;
                                  });
    }

    // The windows a press opened closed as the player closes them, and the scene back; false when
    // something stays.
    static bool closeWindows(int scene)
    {
        for (const Engine::cView* shown_window : test::readAnswerMarks().windows)
        {
            auto* window = const_cast<Engine::cView*>(shown_window);
            if (window == cGameMenu::getInstance())
                cGameMenu::onContinue(nullptr);
            else if (auto* stall = dynamic_cast<cExchange*>(window))
                stall->close();
            else if (auto* seeds = dynamic_cast<cSeedMarket*>(window))
                seeds->close();
            else if (auto* tools = dynamic_cast<cInstrumentMarket*>(window))
                tools->close();
            else if (auto* buildings = dynamic_cast<cBuildingMarket*>(window))
                buildings->close();
            else if (auto* faded = dynamic_cast<Engine::cAlphaBack*>(window);
                     faded && faded->getFadeState() != Engine::cAlphaBack::FadingOut)
                faded->fadeOut();
        }
        const bool closed = ProgramRoad::runUntil(
            []
            {
                const test::sAnswerMarks marks = test::readAnswerMarks();
                return marks.windows.empty() && marks.closing.empty() && !cGame::getInstance()->isPaused();
            },
            5.0f);
        goTo(scene);
        return closed;
    }

    static void goTo(int scene)
    {
        if (test::readAnswerMarks().scene == scene)
            return;
        if (scene == cGameView::FarmScene)
            hud().showFarm();
        else if (scene == cGameView::MarketScene)
            hud().showMarket();
        else
            hud().showManufacture();
        ProgramRoad::runSeconds(1.0f);
    }

    // Back to the state the sweep tests after a press: no award on screen, no window, the scene.
    void settle(unsigned last, int scene)
    {
        // A purchase may earn an award: it is taken as the screens ask.
        ProgramRoad::runUntil(
            [&]
            {
                road.answerAwardOnScreen();
                return !cAwardManager::getInstance()->getFlyingAward() && !cAwards::getInstance();
            },
            30.0f);
        if (last & (test::kWindow | test::kScene | test::kChange))
            closeWindows(scene);
    }

    test::sSweep sweep(const std::vector<Vector2>& points, const std::function<void(unsigned)>& arrange,
                       test::eSweepWhere where = test::eSweepWhere::OverControls)
    {
        return test::sweepPresses(road, points, arrange, where);
    }

    // The whole screen pressed; the places that only show something passed over.
    test::sSweep sweepScreen(const std::function<void(unsigned)>& arrange, float step = 40.0f);

    // ---- the market's customers ----

    static sCustomerState customerAt(std::int32_t id, std::int32_t waypoint, std::int32_t state_now)
    {
        cMarket& market = *cMarket::getInstance();
        sCustomerState customer;
        customer.id = id;
        customer.type = id % sCustomerState::kTypeCount;
        customer.product = kWheat;
        customer.waypoint = customer.goal = customer.start_waypoint = waypoint;
        customer.position = customer.goal_point = customer.start_point = customer.waypoint_point =
            market.getWayPoint(waypoint).pos;
        customer.state = state_now;
        return customer;
    }

    static cCustomer& addCustomer(const sCustomerState& customer)
    {
        state().m_customers.push_back(customer);
        cMarket& market = *cMarket::getInstance();
        EXPECT_TRUE(market.restoreCustomerView(state().m_customers.back()));
        ProgramRoad::frame();
        cCustomer* view = market.findCustomerView(customer.id);
        if (!view)
            throw std::runtime_error("the customer left the square at once");
        return *view;
    }

    // A customer walking across the square to counter 0.
    static cCustomer& addWalker()
    {
        sCustomerState walker = customerAt(kWalker, kInner, sCustomerState::kWalking);
        walker.to_counter = 1;
        walker.goal = kCounter0Queue;
        walker.goal_point = cMarket::getInstance()->getWayPoint(kCounter0Queue).pos;
        return addCustomer(walker);
    }

    // A customer standing at counter 0, in front of its stall, a long while yet.
    static cCustomer& addBuyer()
    {
        sCustomerState buyer = customerAt(kBuyer, kCounter0Queue, sCustomerState::kAtCounter);
        buyer.to_counter = 1;
        buyer.pose = 4;
        buyer.leg_timer = 1000.0f;
        return addCustomer(buyer);
    }

    // A contract customer waiting at her place with an offer.
    static cCustomer& addContractor()
    {
        sCustomerState contract = customerAt(kContractor, kContractPlace, sCustomerState::kAtContractPlace);
        contract.to_counter = 1;
        contract.is_task = 1;
        contract.task_count = 3;
        contract.task_price = 20;
        contract.offer_time = contract.offer_timer = 600.0f;
        contract.total_time = contract.time_left = 1200.0f;
        return addCustomer(contract);
    }

    // ---- the farm ----

    // The farmer sent to the well and two plots: he is on his way with orders queued.
    static void keepFarmerBusy()
    {
        sGameState& s = state();
        if (s.m_tasks.size() >= 2)
            return;
        s.clearTasks(true);
        cWaterSource::getInstance()->queueTask();
        ownedPlot(0).queueTask();
        ownedPlot(1).queueTask();
    }

    // A package of wheat on the cursor, and none lying: bought and not yet paid, or taken from the stock.
    static void holdPackage(bool paid)
    {
        cFarm& farm = *cFarm::getInstance();
        std::vector<std::int32_t> lying;
        for (const sPlacedObject& object : state().m_objects)
            if (object.kind == sPlacedObject::kSeedPackage && object.drag_state != sPlacedObject::kNewlyBought)
                lying.push_back(object.uid);
        for (std::int32_t uid : lying)
            farm.removeObject(uid);
        state().clearTasks(true);
        if (!isInstrumentDragged())
            paid ? farm.createSeedPackageFromStock(kWheat) : farm.createSeedPackage(kWheat);
    }

    // The points of the farm under the HUD's bar, where a held package takes every press.
    static std::vector<Vector2> farmGround()
    {
        return test::gridPoints(kFarmStep, 0.0f, kFarmTop, 800.0f, 600.0f);
    }
};

// ---- the sweep -------------------------------------------------------------------------------------------

// A new player's farm: the market and production still locked, nothing held, the farmer idle.
TEST_F(NoSilentPress, OnTheFarmWithNothingHeld)
{
    startGame(false);
    const std::vector<Vector2> points = test::pointsOverReactingControls(kControlStep);
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweep(points,
                                                   [&](unsigned last)
                                                   {
                                                       settle(last, cGameView::FarmScene);
                                                       state().clearTasks(true);
                                                   })));
}

TEST_F(NoSilentPress, OnTheFarmWhileTheFarmerIsBusy)
{
    startGame();
    keepFarmerBusy();
    ProgramRoad::frame();
    const std::vector<Vector2> points = test::pointsOverReactingControls(kControlStep);
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweep(points,
                                                   [&](unsigned last)
                                                   {
                                                       settle(last, cGameView::FarmScene);
                                                       keepFarmerBusy();
                                                   })));
}

TEST_F(NoSilentPress, InTheMarket)
{
    startGame();
    goTo(cGameView::MarketScene);
    addWalker();
    addBuyer();
    addContractor();
    cWareHouse::getInstance()->putProducts(kWheat, 5);
    const std::vector<Vector2> points = test::pointsOverReactingControls(kControlStep);
    EXPECT_TRUE(test::everyPressAnsweredOnce(
        sweep(points, [&](unsigned last) { settle(last, cGameView::MarketScene); })));
}

TEST_F(NoSilentPress, InProduction)
{
    startGame();
    goTo(cGameView::ManufactureScene);
    const std::vector<Vector2> points = test::pointsOverReactingControls(kControlStep);
    EXPECT_TRUE(test::everyPressAnsweredOnce(
        sweep(points, [&](unsigned last) { settle(last, cGameView::ManufactureScene); })));
}

void finishTheLessons();
template <class Shop> Shop& openShop();

// ---- the whole screen -----------------------------------------------------------------------------------

// The grid over the whole screen: every place a player may press, whether or not it shows the cursor.
// The farm is pressed finer, where plots of 40 px lie side by side; elsewhere the coarser grid finds
// every control as well.
constexpr float kScreenStep = 40.0f;
constexpr float kFarmScreenStep = 20.0f;

std::vector<Vector2> wholeScreen(float step = kScreenStep)
{
    return test::gridPoints(step, 0.0f, 0.0f, 800.0f, 600.0f);
}

using test::isWithin;
using test::placesThatOnlyShow;
using test::topControlAt;

// ---- known faults: each is taken out as it is mended -------------------------------------------------
//
// Presses the sweep finds wrong that are mended in other branches: MENDED ELSEWHERE, REMOVE AT MERGE.
// And presses found wrong and not yet mended: each stays listed until it is.
struct sKnownFault
{
    const char* state;
    const char* fault;
    bool (*matches)(const test::sUnanswered& press);
};

const std::vector<sKnownFault> kKnownFaults = {};

// The sweep less the known faults of the state (named in kKnownFaults).
test::sSweep withoutKnownFaults(test::sSweep sweep, const std::string& state_name)
{
    std::erase_if(sweep.unanswered,
                  [&](const test::sUnanswered& press)
                  {
                      return std::any_of(std::begin(kKnownFaults), std::end(kKnownFaults),
                                         [&](const sKnownFault& known)
                                         { return state_name == known.state && known.matches(press); });
                  });
    return sweep;
}

test::sSweep NoSilentPress::sweepScreen(const std::function<void(unsigned)>& arrange, float step)
{
    return test::sweepPresses(road, wholeScreen(step), arrange, test::eSweepWhere::Everywhere, placesThatOnlyShow());
}

// The sweep fails, and only on the control planted silent: every press it found unanswered lies on it
// and got nothing.
void expectSilentOnlyOn(const test::sSweep& presses, const Engine::cButtonPrototype& control)
{
    EXPECT_FALSE(test::everyPressAnsweredOnce(presses));
    ASSERT_FALSE(presses.unanswered.empty());
    for (const test::sUnanswered& press : presses.unanswered)
    {
        EXPECT_TRUE(control.hitTest(press.point)) << test::describe(press);
        EXPECT_EQ(press.outcome.answers, test::kNoAnswer);
    }
}

TEST_F(NoSilentPress, OnTheWholeFarmScreen)
{
    startGame(false);
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(
        [&](unsigned last)
        {
            settle(last, cGameView::FarmScene);
            state().clearTasks(true);
        },
        kFarmScreenStep)));
}

// The farmer standing at the warehouse, then at the well: an order he carries out where he stands is
// answered as it is done.
class NoSilentPressWhereTheFarmerStands : public NoSilentPress, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NoSilentPressWhereTheFarmerStands, OnTheWholeFarmScreen)
{
    startGame();
    cActionArea& area = GetParam() ? static_cast<cActionArea&>(*cWareHouse::getInstance())
                                   : static_cast<cActionArea&>(*cWaterSource::getInstance());
    const auto stand_there = [&]
    {
        state().clearTasks(true);
        area.queueTask();
        // He stands there with what he took (the can at the well).
        ASSERT_TRUE(ProgramRoad::runUntil([] { return !state().isPersonBusy(); }, 60.0f));
    };
    stand_there();
    const Vector2 stands = cPerson::getInstance()->getPosition();
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(
        [&](unsigned last)
        {
            settle(last, cGameView::FarmScene);
            state().clearTasks(true);
            if ((cPerson::getInstance()->getPosition() - stands).length() > 1.0f)
                stand_there();
        })));
}

INSTANTIATE_TEST_SUITE_P(AtTheWarehouseAndTheWell, NoSilentPressWhereTheFarmerStands, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "AtTheWarehouse" : "AtTheWell"; });

TEST_F(NoSilentPress, OnTheWholeMarketScreen)
{
    startGame();
    goTo(cGameView::MarketScene);
    addWalker();
    addBuyer();
    addContractor();
    cWareHouse::getInstance()->putProducts(kWheat, 5);
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen([&](unsigned last) { settle(last, cGameView::MarketScene); })));
}

TEST_F(NoSilentPress, OnTheWholeProductionScreen)
{
    startGame();
    goTo(cGameView::ManufactureScene);
    EXPECT_TRUE(
        test::everyPressAnsweredOnce(sweepScreen([&](unsigned last) { settle(last, cGameView::ManufactureScene); })));
}

// Each shop open over its scene, for a player past the lessons with some money: a press on the shop is
// its own, a press beside it closes it.
struct sOpenShop
{
    const char* name;
    int scene;
    void (*open)();
    // The money the player has at each press: enough for some cards, not for others.
    std::int32_t (*money)();
};

void PrintTo(const sOpenShop& row, std::ostream* out)
{
    *out << row.name;
}

class NoSilentPressWithAShopOpen : public NoSilentPress, public ::testing::WithParamInterface<sOpenShop>
{
};

TEST_P(NoSilentPressWithAShopOpen, OnTheWholeScreen)
{
    const sOpenShop& row = GetParam();
    startGame(true, 0);
    finishTheLessons();
    state().m_farm_experience = cGame::getInstance()->getFarmLevels()[3].threshold;
    const auto arrange = [&](unsigned last)
    {
        settle(last, row.scene);
        // What a press bought goes back: the next press finds the shop as the first did.
        std::vector<std::int32_t> bought;
        for (const sPlacedObject& object : state().m_objects)
            if (object.drag_state == sPlacedObject::kNewlyBought)
                bought.push_back(object.uid);
        for (std::int32_t uid : bought)
            cFarm::getInstance()->removeObject(uid);
        state().setMoney(row.money(), false);
        if (test::readAnswerMarks().windows.empty())
            row.open();
    };
    goTo(row.scene);
    EXPECT_TRUE(test::everyPressAnsweredOnce(withoutKnownFaults(sweepScreen(arrange), row.name)));
}

// Each opened as its button's click opens it, and slid in.
template <class Shop> void whenSlidIn()
{
    ProgramRoad::runUntil([] { return Shop::getInstance()->isVisible() && !Shop::getInstance()->isMoving(); }, 5.0f);
}

// The first seeds, not the later ones.
std::int32_t theSecondSeedsPrice()
{
    return cGame::getInstance()->getSeedInfo(1).cost;
}

// The hotbed, bought anew at each press (it follows the cursor unpaid, and goes back), and the first
// scythe, not the spade.
std::int32_t theHotbedsPrice()
{
    return cGame::getInstance()->getHotbedInfo(0).cost;
}

const sOpenShop kOpenShops[] = {
    {"SeedShop", cGameView::FarmScene,
     []
     {
         cFarm::onSeedBuyClick(nullptr);
         whenSlidIn<cSeedMarket>();
     },
     &theSecondSeedsPrice},
    {"ToolShop", cGameView::FarmScene,
     []
     {
         cFarm::onInstrumentBuyClick(nullptr);
         whenSlidIn<cInstrumentMarket>();
     },
     &theHotbedsPrice},
    {"BuildingShop", cGameView::ManufactureScene,
     []
     {
         cManufacture::onBuyBuildingClick(nullptr);
         whenSlidIn<cBuildingMarket>();
     },
     &theSecondSeedsPrice},
};

INSTANTIATE_TEST_SUITE_P(EachShop, NoSilentPressWithAShopOpen, ::testing::ValuesIn(kOpenShops),
                         [](const ::testing::TestParamInfo<sOpenShop>& info) { return info.param.name; });

// The HUD's buttons pressed while a shop is open: the shop closes and the button does what it says.
struct sHudPressOverShop
{
    const char* name;
    std::size_t shop;
    // The scene button pressed, or -1 for the menu button.
    int button;
};

void PrintTo(const sHudPressOverShop& row, std::ostream* out)
{
    *out << row.name;
}

class HudButtonsWithAShopOpen : public NoSilentPress, public ::testing::WithParamInterface<sHudPressOverShop>
{
};

TEST_P(HudButtonsWithAShopOpen, DoWhatTheySay)
{
    const sHudPressOverShop& row = GetParam();
    const sOpenShop& shop = kOpenShops[row.shop];
    startGame(true, 300);
    finishTheLessons();
    goTo(shop.scene);
    shop.open();
    ASSERT_FALSE(test::readAnswerMarks().windows.empty()) << "the shop is open";
    const Engine::cControl& button =
        row.button < 0 ? static_cast<const Engine::cControl&>(*hud().getMenuButton()) : *hud().getSceneButton(row.button);
    road.handClickAt(button.getPosition());
    road.moveMouse(kRest);
    if (row.button < 0)
    {
        EXPECT_TRUE(ProgramRoad::runUntil([] { return shown<cGameMenu>(); }, 5.0f)) << "the menu opens";
        return;
    }
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return test::readAnswerMarks().scene == row.button; }, 5.0f))
        << "the scene pressed comes";
    const test::sAnswerMarks marks = test::readAnswerMarks();
    EXPECT_TRUE(marks.windows.empty() && marks.closing.empty()) << "the shop is gone";
}

const sHudPressOverShop kHudPressesOverShops[] = {
    {"MarketOverTheSeedShop", 0, cGameView::MarketScene},
    {"ProductionOverTheSeedShop", 0, cGameView::ManufactureScene},
    {"MenuOverTheSeedShop", 0, -1},
    {"MarketOverTheToolShop", 1, cGameView::MarketScene},
    {"MenuOverTheToolShop", 1, -1},
    {"FarmOverTheBuildingShop", 2, cGameView::FarmScene},
    {"MarketOverTheBuildingShop", 2, cGameView::MarketScene},
    {"MenuOverTheBuildingShop", 2, -1},
};

INSTANTIATE_TEST_SUITE_P(EachButton, HudButtonsWithAShopOpen, ::testing::ValuesIn(kHudPressesOverShops),
                         [](const ::testing::TestParamInfo<sHudPressOverShop>& info) { return info.param.name; });

// The task letter on its way in: wherever a press lands during its flight it is answered once.
TEST_F(NoSilentPress, WhileTheTaskLetterFliesIn)
{
    test::startFirstLevelGame(road, [](sGameState& s) { s.m_level_accepted = 0; });
    cTaskLetter& letter = *cTaskLetter::getInstance();
    const auto arrange = [&](unsigned last)
    {
        settle(last, cGameView::FarmScene);
        state().clearTasks(true);
        if (letter.getState() == cTaskLetter::FlyingIn)
            return;
        letter.hideLetter();
        ProgramRoad::runUntil([&] { return letter.getState() == cTaskLetter::FlyingIn; }, 5.0f);
    };
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(arrange)));
}

// Every press over the whole screen lands as a level's window fades in: too late for the game, too early
// for the window.
TEST_F(NoSilentPress, WhileAWindowFadesIn)
{
    startGame();
    cLevelComplete& window = *cLevelComplete::getInstance();
    const auto fading_in = [&] { return window.isVisible() && window.getFadeState() == Engine::cAlphaBack::FadingIn; };
    const test::sSweep presses = sweepScreen(
        [&](unsigned)
        {
            if (fading_in() && window.getViewAlpha() < 0.5f)
                return;
            if (window.isVisible())
                window.fadeOut();
            ProgramRoad::runUntil([&] { return !window.isVisible() && !cGame::getInstance()->isPaused(); });
            settle(test::kWindow, cGameView::FarmScene);
            cWindowOpenings::openOverPlay(window);
        });
    EXPECT_TRUE(test::everyPressAnsweredOnce(presses));
}

// The contract windows' buttons pressed as the window fades in (too early for its buttons): each press is
// told to come again beside the button, and nothing is carried out.
TEST_F(NoSilentPress, TheContractWindowsButtonsPressedAsTheyFadeIn)
{
    startGame();
    goTo(cGameView::MarketScene);
    cMarket& market = *cMarket::getInstance();
    cCustomer& her = addContractor();
    const struct
    {
        const char* name;
        cKontraktDialog* window;
        Engine::cControl* button;
    } rows[] = {
        {"the offer's Accept", market.getOfferDialog(), market.getOfferDialog()->getYesButton()},
        {"the offer's Later", market.getOfferDialog(), market.getOfferDialog()->getNoButton()},
        {"the delivery's Deliver", market.getDeliveryDialog(), market.getDeliveryDialog()->getYesButton()},
        {"the delivery's Not yet", market.getDeliveryDialog(), market.getDeliveryDialog()->getNoButton()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(closeWindows(cGameView::MarketScene));
        sCustomerState& record = state().findCustomer(kContractor);
        const bool delivery = row.window == market.getDeliveryDialog();
        record.accepted = delivery ? 1 : 0;
        record.offer_timer = delivery ? 0.0f : 600.0f;
        market.openContractDialog(her);
        ASSERT_EQ(row.window->getFadeState(), Engine::cAlphaBack::FadingIn);
        const Vector2 at = row.button->getPosition();
        const RectF pressed = test::pressedArea(at);
        const test::sPressOutcome outcome = test::pressAndWatch(road, at);
        EXPECT_TRUE(outcome.answeredOnce()) << outcome.describe();
        EXPECT_EQ(outcome.words, cWindowOpenings::kWindowCameFirst) << outcome.describe();
        EXPECT_TRUE(test::wordsNextToPress(outcome, at, pressed));
        EXPECT_EQ(state().findCustomer(kContractor).accepted, delivery ? 1 : 0) << "nothing carried out";
        EXPECT_TRUE(row.window->isVisible()) << "the window stays";
    }
}

// Every press over the whole screen lands as an award's screen fades in over the game.
TEST_F(NoSilentPress, WhileAnAwardsWindowFadesIn)
{
    startGame();
    constexpr std::size_t kAward = 15;
    const auto fading_in = []
    {
        const cAwards* screen = cAwards::getInstance();
        return screen && screen->isVisible() && screen->getFadeState() == Engine::cView::FadeIn &&
               screen->getViewAlpha() < 0.5f;
    };
    const test::sSweep presses = sweepScreen(
        [&](unsigned)
        {
            if (fading_in())
                return;
            settle(test::kWindow, cGameView::FarmScene);
            state().clearTasks(true);
            // The award presented again, as an award the game earned.
            state().m_award_stats[kAward].earned = 1;
            state().m_award_stats[kAward].shown = 0;
            ProgramRoad::runUntil([&] { return fading_in(); }, 20.0f);
        });
    EXPECT_TRUE(test::everyPressAnsweredOnce(presses));
}

// While a package hangs on the cursor every press on the farm is its own: set down or refused in words,
// never also an order or a second answer. (The held package takes the press in the poll that brings
// the cursor there only with the held-instrument routing of the farm.)
class NoSilentPressWithAPackage : public NoSilentPress, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NoSilentPressWithAPackage, EverywhereOnTheFarm)
{
    const bool paid = GetParam();
    startGame();
    EXPECT_TRUE(test::everyPressAnsweredOnce(withoutKnownFaults(sweep(
                                                                    farmGround(),
                                                                    [&](unsigned last)
                                                                    {
                                                                        settle(last, cGameView::FarmScene);
                                                                        holdPackage(paid);
                                                                    },
                                                                    test::eSweepWhere::Everywhere),
                                                                "Package")));
}

INSTANTIATE_TEST_SUITE_P(PaidAndUnpaid, NoSilentPressWithAPackage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "TakenFromTheStock" : "BoughtNotYetPaid"; });

// ---- the check fails on planted faults ------------------------------------------------------------------

// The points over the HUD's menu button.
std::vector<Vector2> pointsOverTheMenuButton()
{
    const Engine::cControl& button = *hud().getMenuButton();
    const Vector2 half = button.getSize() / 2.0f;
    const Vector2 at = button.getPosition();
    std::vector<Vector2> points;
    for (const Vector2& point : test::gridPoints(kControlStep, at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y))
        if (!test::controlsReactingAt(point).empty())
            points.push_back(point);
    return points;
}

TEST_F(NoSilentPress, TheCheckFailsOnAControlPlantedSilent)
{
    startGame();
    // The menu button lights up under the cursor, and its press is thrown away.
    hud().getMenuButton()->setClickCallback([](Engine::cButtonPrototype*) {});
    const std::vector<Vector2> points = pointsOverTheMenuButton();
    ASSERT_FALSE(points.empty());
    const test::sSweep presses = sweep(points, [&](unsigned last) { settle(last, cGameView::FarmScene); });
    EXPECT_FALSE(test::everyPressAnsweredOnce(presses));
    ASSERT_EQ(presses.unanswered.size(), points.size()) << "every press on it was silent";
    EXPECT_EQ(presses.unanswered.front().outcome.answers, test::kNoAnswer);
}

TEST_F(NoSilentPress, TheCheckFailsOnAControlPlantedToAnswerTwice)
{
    startGame();
    // The menu button says no in words and sends the farmer to the well, both on one press.
    hud().getMenuButton()->setClickCallback(
        [](Engine::cButtonPrototype* button)
        {
            showRefusalWords(&hud(), L"Planted", button->getPosition());
            cWaterSource::getInstance()->queueTask();
        });
    const std::vector<Vector2> points = pointsOverTheMenuButton();
    ASSERT_FALSE(points.empty());
    const test::sSweep presses = sweep(points,
                                       [&](unsigned last)
                                       {
                                           settle(last, cGameView::FarmScene);
                                           state().clearTasks(true);
                                       });
    EXPECT_FALSE(test::everyPressAnsweredOnce(presses));
    ASSERT_EQ(presses.unanswered.size(), points.size()) << "every press on it answered twice";
    EXPECT_EQ(presses.unanswered.front().outcome.answers, unsigned(test::kOrder | test::kWords));
}

// The menu button planted to say no 160 px under itself: words so far away are no answer to it.
TEST_F(NoSilentPress, TheCheckFailsOnWordsPlantedAwayFromTheControl)
{
    startGame();
    hud().getMenuButton()->setClickCallback(
        [](Engine::cButtonPrototype* button)
        { showRefusalWords(&hud(), L"Planted", button->getPosition() + Vector2(0.0f, 160.0f)); });
    const std::vector<Vector2> points = pointsOverTheMenuButton();
    ASSERT_FALSE(points.empty());
    const test::sSweep presses = sweep(points, [&](unsigned last) { settle(last, cGameView::FarmScene); });
    EXPECT_FALSE(test::everyPressAnsweredOnce(presses));
    ASSERT_EQ(presses.unanswered.size(), points.size()) << "every press was answered far away";
    EXPECT_EQ(presses.unanswered.front().outcome.answers, test::kWords);
    EXPECT_FALSE(presses.unanswered.front().words_far.empty());

    // Planted on the button, the same words answer it.
    hud().getMenuButton()->setClickCallback([](Engine::cButtonPrototype* button)
                                            { showRefusalWords(&hud(), L"Planted", button->getPosition()); });
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweep(points, [&](unsigned last) { settle(last, cGameView::FarmScene); })));
}

// A plain button on the farm with no hover look and no tip, its press thrown away: the sweep over the
// whole screen presses it all the same, and fails.
TEST_F(NoSilentPress, TheWholeScreenSweepFailsOnAPlainButtonPlantedSilent)
{
    startGame(false);
    auto* plain = new Engine::cAnimButton(cFarm::getInstance());
    plain->setSize(Vector2(80.0f, 80.0f));
    plain->setPosition(Vector2(740.0f, 500.0f));
    plain->setDeep(5000.0f);
    plain->show();
    plain->enable();
    ProgramRoad::frame();
    ASSERT_TRUE(test::controlsReactingAt(Vector2(740.0f, 500.0f)).empty()) << "it shows nothing under the cursor";
    const test::sSweep presses = sweepScreen(
        [&](unsigned last)
        {
            settle(last, cGameView::FarmScene);
            state().clearTasks(true);
        });
    expectSilentOnlyOn(presses, *plain);
}

// The detector itself: what it makes of what a press brings.
TEST(PressAnswers, OneAnswerOfTheFourOrAChangeAloneIsAnsweredOnce)
{
    const struct
    {
        unsigned answers;
        bool once;
    } cases[] = {
        {test::kNoAnswer, false},
        {test::kOrder, true},
        {test::kWindow, true},
        {test::kScene, true},
        {test::kWords, true},
        {test::kChange, true},
        {test::kWords | test::kChange, true},
        {test::kOrder | test::kWords, false},
        {test::kWindow | test::kScene, false},
        {test::kOrder | test::kWindow | test::kChange, false},
    };
    for (const auto& c : cases)
    {
        test::sPressOutcome outcome;
        outcome.answers = c.answers;
        EXPECT_EQ(outcome.answeredOnce(), c.once) << test::describeAnswers(c.answers);
    }
}

// ---- the presses that were silent ---------------------------------------------------------------------

// The refusal words rising on the view, and where their middle stands; empty when none.
std::wstring wordsOn(Engine::cView& view, Vector2* middle = nullptr)
{
    std::wstring words;
    view.forEachChild(
        [&](Engine::cView* child)
        {
            auto* text = dynamic_cast<cFlyText*>(child);
            if (!text || !text->isVisible() || text->isFinished() || text->getEffectFile() != "Effects/FlyTextRefusal.xml")
                return;
            words = text->getText();
            if (middle)
                *middle = text->getPosition() + Vector2(text->getTextWidth() / 2.0f, 0.0f);
        });
    return words;
}

class SilentPresses;

struct sSilentPress
{
    const char* name;
    // The market and production open.
    bool scenes_open;
    std::int32_t money;
    // Brings the game to the press and answers where it is made.
    Vector2 (*arrange)(SilentPresses&);
    // Where the words rise.
    Engine::cView* (*view)();
    const wchar_t* words;
    // The press sends the farmer; the words come where he finds nothing to do.
    bool on_arrival = false;
};

void PrintTo(const sSilentPress& row, std::ostream* out)
{
    *out << row.name;
}

class SilentPresses : public NoSilentPress, public ::testing::WithParamInterface<sSilentPress>
{
public:
    using NoSilentPress::road;
    using NoSilentPress::addBuyer;
    using NoSilentPress::addContractor;
    using NoSilentPress::addCustomer;
    using NoSilentPress::addWalker;
    using NoSilentPress::customerAt;
    using NoSilentPress::goTo;

    // The farmer walks to the area and takes what it gives.
    void takeFrom(cActionArea& area, std::int32_t holds)
    {
        road.handClickAt(hitPoint(area));
        road.moveMouse(kRest);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return state().m_job_kind == holds && !state().isPersonBusy(); }, 60.0f));
    }
};

Engine::cView* farmView() { return cFarm::getInstance(); }
Engine::cView* marketView() { return cMarket::getInstance(); }
Engine::cView* hudView() { return cGameView::getInstance(); }
Engine::cView* stallView() { return cExchange::getInstance(); }
Engine::cView* openingsView() { return cWindowOpenings::getInstance(); }

Vector2 aCustomerWalking(SilentPresses& t)
{
    t.goTo(cGameView::MarketScene);
    return hitPoint(t.addWalker());
}

// A point where both controls take a press; the first one's middle when there is none.
Vector2 commonPoint(const Engine::cButtonPrototype& first, const Engine::cButtonPrototype& second)
{
    // A figure is drawn above its foot: the search reaches a whole size from its place each way.
    const Vector2 centre = first.getPosition();
    const Vector2 reach = first.getSize();
    for (float y = -reach.y; y <= reach.y; y += 2.0f)
        for (float x = -reach.x; x <= reach.x; x += 2.0f)
            if (first.hitTest(centre + Vector2(x, y)) && second.hitTest(centre + Vector2(x, y)))
                return centre + Vector2(x, y);
    ADD_FAILURE() << "the two do not overlap";
    return centre;
}

// She stands in front of the stall: the press lands on both, and she answers it.
Vector2 aCustomerBuyingInFrontOfAStall(SilentPresses& t)
{
    t.goTo(cGameView::MarketScene);
    return commonPoint(t.addBuyer(), *cMarket::getInstance()->getCounter(0));
}

// A contract customer with a customer walking in front of her: the one drawn in front answers.
Vector2 aContractCustomerBehindAnother(SilentPresses& t)
{
    t.goTo(cGameView::MarketScene);
    const cCustomer& behind = t.addContractor();
    sCustomerState front = t.customerAt(kWalker, kContractPlace, sCustomerState::kWalking);
    // Her walk starts a little lower on the square: she is drawn in front.
    front.position = front.start_point = front.waypoint_point = front.position + Vector2(6.0f, 20.0f);
    front.to_counter = 1;
    front.goal = kCounter0Queue;
    front.goal_point = cMarket::getInstance()->getWayPoint(kCounter0Queue).pos;
    const cCustomer& in_front = t.addCustomer(front);
    EXPECT_GT(in_front.getDeep(), behind.getDeep()) << "she is drawn in front";
    return commonPoint(in_front, behind);
}

// A customer walking behind the lower stall's roof: the stall, drawn in front of her there, answers.
Vector2 aCustomerBehindAStallsRoof(SilentPresses& t)
{
    t.goTo(cGameView::MarketScene);
    const cCounter& stall = *cMarket::getInstance()->getCounter(3);
    sCustomerState walker = t.customerAt(kWalker, kInner, sCustomerState::kWalking);
    walker.position = walker.start_point = walker.waypoint_point = stall.getPosition() - Vector2(0.0f, 30.0f);
    walker.to_counter = 1;
    walker.goal = kCounter0Queue;
    walker.goal_point = cMarket::getInstance()->getWayPoint(kCounter0Queue).pos;
    const cCustomer& behind = t.addCustomer(walker);
    EXPECT_GT(stall.getDeep(), behind.getDeep()) << "she walks behind the stall";
    return commonPoint(behind, stall);
}

// The first press opens her offer; the second lands while it fades in.
Vector2 aContractCustomerWhileHerOfferOpens(SilentPresses& t)
{
    t.goTo(cGameView::MarketScene);
    const Vector2 at = hitPoint(t.addContractor());
    t.road.handClickAt(at);
    EXPECT_TRUE(shown<cAddLevelInfo>()) << "her offer opens";
    return at;
}

// The stall's window open with one ware listed: the second place of the list is empty.
Vector2 anEmptyPlaceOfTheStallsList(SilentPresses& t)
{
    t.goTo(cGameView::MarketScene);
    cWareHouse::getInstance()->putProducts(kWheat, 5);
    cExchange& stall = *cExchange::getInstance();
    stall.setCounter(cMarket::getInstance()->getPlayerCounter());
    stall.fadeIn();
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return stall.isFullyShown(); }, 5.0f));
    EXPECT_TRUE(stall.getWareSlot(0).sensor->isVisible());
    EXPECT_FALSE(stall.getWareSlot(1).sensor->isVisible());
    return stall.getEmptyPlace(1)->getPosition();
}

Vector2 theLockedMarketButton(SilentPresses&)
{
    return hud().getSceneButton(cGameView::MarketScene)->getPosition();
}

Vector2 theLockedProductionButton(SilentPresses&)
{
    return hud().getSceneButton(cGameView::ManufactureScene)->getPosition();
}

Vector2 theWarehouseWithTheCan(SilentPresses& t)
{
    t.takeFrom(*cWaterSource::getInstance(), sGameState::kHoldsPot);
    return hitPoint(*cWareHouse::getInstance());
}

Vector2 theWarehouseWithTheSpade(SilentPresses& t)
{
    t.takeFrom(*cFarm::getInstance()->findArea(sGameState::kStartSpadeUid), sGameState::kHoldsFirstSpade);
    return hitPoint(*cWareHouse::getInstance());
}

Vector2 theWarehouseWithAnEmptyScythe(SilentPresses& t)
{
    t.takeFrom(*cFarm::getInstance()->findArea(sGameState::kStartScytheUid), sGameState::kHoldsFirstScythe);
    return hitPoint(*cWareHouse::getInstance());
}

// A farm three tasks on, both shops still closed: their buttons stand on the farm, greyed.
const Engine::cButtonPrototype& aClosedShopsButton(cFarm::ShopButton* (cFarm::*button)() const)
{
    state().m_completed_levels = 3;
    state().m_seeds_flag = 1;
    state().m_tools_flag = 1;
    cFarm::getInstance()->refreshAnnouncements();
    ProgramRoad::frame();
    const Engine::cButtonPrototype& shop_button = *(cFarm::getInstance()->*button)();
    EXPECT_TRUE(shop_button.isVisible());
    EXPECT_TRUE(shop_button.isGreyed());
    return shop_button;
}

Vector2 theSeedShopsButtonBeforeItOpens(SilentPresses&)
{
    return hitPoint(aClosedShopsButton(&cFarm::getSeedBuyButton));
}

Vector2 theToolShopsButtonBeforeItOpens(SilentPresses&)
{
    return hitPoint(aClosedShopsButton(&cFarm::getInstrumentBuyButton));
}

// The farmer ordered to the well as often as it takes him.
Vector2 theWellOrderedAlready(SilentPresses& t)
{
    cWaterSource& well = *cWaterSource::getInstance();
    for (std::size_t order = 0; order < well.getClickOffsetCount(); ++order)
        t.road.handClickAt(hitPoint(well));
    EXPECT_EQ(std::size_t(state().countTasksFor(&well)), well.getClickOffsetCount());
    return hitPoint(well);
}

// The farmer on his way to a plot with as many orders behind him as his queue holds, none at the well.
Vector2 theWellWithTheFarmersQueueFull(SilentPresses&)
{
    cFarmField& plot = ownedPlot(1);
    plot.queueTask();
    EXPECT_TRUE(ProgramRoad::runUntil([] { return state().m_current_task.isActive(); }, 5.0f));
    while (state().m_tasks.size() < sGameState::kMaxTasks)
        state().queueTask(&plot, plot.getPosition());
    EXPECT_EQ(state().countTasksFor(cWaterSource::getInstance()), 0);
    return hitPoint(*cWaterSource::getInstance());
}

Vector2 aGreyedOfferOfLand(SilentPresses&)
{
    const Engine::cButtonPrototype& sign = *cFarm::getInstance()->getFieldsBuyButton();
    EXPECT_TRUE(sign.isGreyed());
    return hitPoint(sign);
}

// A plot of land the stage after the bought ones plus the given number, away from the price sign.
Vector2 landOfStage(int stages_on)
{
    const int stage = state().m_owned_field_count + 1 + stages_on;
    const Engine::cButtonPrototype& sign = *cFarm::getInstance()->getFieldsBuyButton();
    for (cFarmField* plot : cFarm::getInstance()->getFieldViews())
        if (plot->getNumber() == stage && !(sign.isVisible() && sign.hitTest(hitPoint(*plot))))
            return hitPoint(*plot);
    ADD_FAILURE() << "no plot of stage " << stage << " clear of the sign";
    return {};
}

Vector2 landForSale(SilentPresses&)
{
    return landOfStage(0);
}

Vector2 landOfALaterStage(SilentPresses&)
{
    return landOfStage(1);
}

// The next land needs a farm level the player has not reached.
Vector2 landForSaleAtAHigherLevel(SilentPresses&)
{
    state().m_owned_field_count = 2;
    cFarm::getInstance()->refreshAllFields();
    cFarm::getInstance()->refreshFieldOffer();
    EXPECT_LT(state().getFarmLevel(), cGame::getInstance()->getFieldUpgradeInfo(3).level);
    return landOfStage(0);
}

const sSilentPress kSilentPresses[] = {
    {"land for sale", true, 300, &landForSale, &farmView, L"This land costs 100 coins: buy it at the price sign"},
    {"land of a later stage", true, 300, &landOfALaterStage, &farmView,
     L"Not for sale yet: the land with the price sign comes first"},
    {"land for sale at a higher farm level", true, 300, &landForSaleAtAHigherLevel, &farmView,
     L"This land is for sale from farm level 3"},
    {"a customer walking", true, 300, &aCustomerWalking, &marketView, L"On the way to a stall"},
    {"a customer buying in front of a stall", true, 300, &aCustomerBuyingInFrontOfAStall, &marketView,
     L"Buying at a stall"},
    {"a contract customer behind another", true, 300, &aContractCustomerBehindAnother, &marketView,
     L"On the way to a stall"},
    {"a customer behind a stall's roof", true, 300, &aCustomerBehindAStallsRoof, &marketView,
     L"That counter belongs to someone else"},
    {"a contract customer while her offer opens", true, 300, &aContractCustomerWhileHerOfferOpens, &openingsView,
     cWindowOpenings::kWindowCameFirst},
    {"an empty place of the stall's list", true, 300, &anEmptyPlaceOfTheStallsList, &stallView,
     L"An empty place: the wares close up as one runs out"},
    {"the locked market button", false, 300, &theLockedMarketButton, &hudView,
     L"The market opens with the fourth lesson"},
    {"the locked production button", false, 300, &theLockedProductionButton, &hudView,
     L"Production opens with the fifth task after the lessons"},
    {"the warehouse with the can in hand", true, 300, &theWarehouseWithTheCan, &farmView,
     L"No harvest in hand: mow with the scythe first", true},
    {"the warehouse with the spade in hand", true, 300, &theWarehouseWithTheSpade, &farmView,
     L"No harvest in hand: mow with the scythe first", true},
    {"the warehouse with an empty scythe", true, 300, &theWarehouseWithAnEmptyScythe, &farmView,
     L"The scythe is empty: mow a ripe plot first", true},
    {"a greyed offer of land", true, 0, &aGreyedOfferOfLand, &farmView, nullptr},
    {"the seed shop's button before it opens", true, 300, &theSeedShopsButtonBeforeItOpens, &farmView,
     L"The seed shop opens with the third lesson"},
    {"the tool shop's button before it opens", true, 300, &theToolShopsButtonBeforeItOpens, &farmView,
     L"Tools come with the fourth task after the lessons or farm level 4"},
    {"the well ordered as often as it takes", true, 300, &theWellOrderedAlready, &farmView,
     L"Already ordered: he will come here"},
    {"the well with the farmer's queue full", true, 300, &theWellWithTheFarmersQueueFull, &farmView,
     L"He has enough orders: wait until he is done with one"},
};

// Each press is answered once: with its words rising over the place it was made, or with the farmer's
// order, whose words come where he finds nothing to do.
TEST_P(SilentPresses, AreAnsweredWhereTheyAreMade)
{
    const sSilentPress& row = GetParam();
    startGame(row.scenes_open, row.money);
    const Vector2 at = row.arrange(*this);
    ASSERT_FALSE(HasFatalFailure());
    const RectF pressed = test::pressedArea(at);
    const test::sPressOutcome outcome = test::pressAndWatch(road, at);
    EXPECT_TRUE(outcome.answeredOnce()) << outcome.describe();
    Engine::cView& view = *row.view();
    if (row.on_arrival)
    {
        EXPECT_EQ(outcome.answers, unsigned(test::kOrder)) << outcome.describe();
        road.moveMouse(kRest);
        EXPECT_TRUE(ProgramRoad::runUntil([&] { return wordsOn(view) == row.words; }, 30.0f))
            << "said: " << wideToNarrow(wordsOn(view));
        return;
    }
    EXPECT_EQ(outcome.answers & ~unsigned(test::kChange), unsigned(test::kWords)) << outcome.describe();
    Vector2 middle;
    const std::wstring words = wordsOn(view, &middle);
    if (row.words)
        EXPECT_EQ(words, row.words);
    else
        EXPECT_FALSE(words.empty());
    EXPECT_TRUE(test::wordsNextToPress(outcome, at, pressed));
}

INSTANTIATE_TEST_SUITE_P(EachPress, SilentPresses, ::testing::ValuesIn(kSilentPresses),
                         [](const ::testing::TestParamInfo<sSilentPress>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// ---- the shops' greyed cards ----------------------------------------------------------------------------

// A player past the lessons: the shops sell at their prices, with no lesson's gift or arrow.
void finishTheLessons()
{
    for (int step = 0; step < cTutorialManager::kStepCount; ++step)
        cTutorialManager::setStepDone(step);
}

// A shop slid in, the game paused under it.
template <class Shop> Shop& openShop()
{
    Shop& shop = *Shop::getInstance();
    shop.open();
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 5.0f));
    return shop;
}

std::wstring youNeed(std::int32_t price)
{
    return L"You need " + std::to_wstring(price) + L" coins";
}

struct sGreyedCard;

class GreyedShopCards : public NoSilentPress, public ::testing::WithParamInterface<sGreyedCard>
{
public:
    using NoSilentPress::goTo;
};

struct sShopCard
{
    Engine::cView* shop = nullptr;
    const Engine::cButtonPrototype* card = nullptr;
    std::wstring tip_ends;
};

// Wheat, the first card of the seed shop.
sShopCard theSeedShopsFirstCard(GreyedShopCards&)
{
    cSeedMarket& shop = openShop<cSeedMarket>();
    return {&shop, shop.getSlot(0).substrate, youNeed(cGame::getInstance()->getSeedInfo(0).cost)};
}

// The first scythe of the tool shop, on sale from farm level 2.
sShopCard theToolShopsFirstScythe(GreyedShopCards&)
{
    state().m_farm_experience = cGame::getInstance()->getFarmLevels()[0].threshold;
    cInstrumentMarket& shop = openShop<cInstrumentMarket>();
    return {&shop, shop.getPage(cInstrumentMarket::ScythePage).slots.at(0).substrate,
            youNeed(cGame::getInstance()->getScytheInfo(1).cost)};
}

// The first building of the building shop, in production.
sShopCard theBuildingShopsFirstCard(GreyedShopCards& t)
{
    t.goTo(cGameView::ManufactureScene);
    cBuildingMarket& shop = openShop<cBuildingMarket>();
    return {&shop, shop.getSlot(0).preview, youNeed(cGame::getInstance()->getDepotInfo(0, 0).upgrade_cost)};
}

struct sGreyedCard
{
    const char* name;
    sShopCard (*open)(GreyedShopCards&);
};

void PrintTo(const sGreyedCard& row, std::ostream* out)
{
    *out << row.name;
}

const sGreyedCard kGreyedCards[] = {
    {"SeedShop", &theSeedShopsFirstCard},
    {"ToolShop", &theToolShopsFirstScythe},
    {"BuildingShop", &theBuildingShopsFirstCard},
};

// With no money every card is greyed: a press on one says what it waits for, over it, and nothing else
// happens: nothing bought, the shop stays open.
TEST_P(GreyedShopCards, SayWhatTheyWaitForWherePressed)
{
    startGame(true, 0);
    finishTheLessons();
    const sShopCard shown_card = GetParam().open(*this);
    ASSERT_FALSE(HasFatalFailure());
    const Engine::cButtonPrototype& card = *shown_card.card;
    ASSERT_TRUE(card.isVisible());
    ASSERT_TRUE(card.isGreyed());
    const Vector2 at = hitPoint(card);
    const RectF pressed = test::pressedArea(at);
    const test::sPressOutcome outcome = test::pressAndWatch(road, at);
    EXPECT_EQ(outcome.answers, unsigned(test::kWords)) << outcome.describe();
    Vector2 middle;
    EXPECT_EQ(wordsOn(*shown_card.shop, &middle), shown_card.tip_ends);
    EXPECT_TRUE(test::wordsNextToPress(outcome, at, pressed)) << "over the card pressed";
    EXPECT_TRUE(shown_card.shop->isVisible()) << "the shop stays open";
    EXPECT_EQ(state().getMoney(), 0);
    EXPECT_FALSE(isInstrumentDragged()) << "nothing bought";
}

INSTANTIATE_TEST_SUITE_P(EachShop, GreyedShopCards, ::testing::ValuesIn(kGreyedCards),
                         [](const ::testing::TestParamInfo<sGreyedCard>& info) { return info.param.name; });

// A building's card pressed beside the building's picture answers as the picture does: greyed, it says
// what it waits for; with the money, the building is bought once and carried.
TEST_F(NoSilentPress, ABuildingCardPressedBesideItsPictureAnswersAsThePicture)
{
    for (const bool rich : {false, true})
    {
        SCOPED_TRACE(rich ? "with the money" : "without the money");
        startGame(true, 0);
        finishTheLessons();
        const std::int32_t price = cGame::getInstance()->getDepotInfo(0, 0).upgrade_cost;
        state().setMoney(rich ? price : 0, false);
        goTo(cGameView::ManufactureScene);
        cManufacture::onBuyBuildingClick(nullptr);
        ASSERT_TRUE(ProgramRoad::runUntil([] { return shown<cBuildingMarket>() && !cBuildingMarket::getInstance()->isMoving(); }, 5.0f));
        const Engine::cAnimButton& picture = *cBuildingMarket::getInstance()->getSlot(0).preview;
        const Engine::cButtonPrototype& card = *cBuildingMarket::getInstance()->getSlot(0).mask_area;
        // A point of the card that the building's picture leaves clear.
        Vector2 beside = card.getPosition();
        for (const Vector2& point : test::gridPoints(4.0f, card.getPosition().x - card.getSize().x / 2.0f,
                                                     card.getPosition().y - card.getSize().y / 2.0f,
                                                     card.getPosition().x + card.getSize().x / 2.0f,
                                                     card.getPosition().y + card.getSize().y / 2.0f))
            if (card.hitTest(point) && !picture.hitTest(point))
            {
                beside = point;
                break;
            }
        ASSERT_FALSE(picture.hitTest(beside));
        const RectF pressed = test::pressedArea(beside);
        const test::sPressOutcome outcome = test::pressAndWatch(road, beside);
        if (rich)
        {
            EXPECT_EQ(outcome.answers & ~unsigned(test::kChange), unsigned(test::kWindow)) << outcome.describe();
            EXPECT_EQ(cManufacture::getInstance()->getCarriedBuilding(), 0) << "the building is carried";
            EXPECT_EQ(state().getMoney(), rich ? price : 0) << "paid as it is placed";
        }
        else
        {
            EXPECT_EQ(outcome.answers, unsigned(test::kWords)) << outcome.describe();
            EXPECT_EQ(outcome.words, youNeed(price));
            EXPECT_TRUE(test::wordsNextToPress(outcome, beside, pressed));
        }
        shutdown();
        sGameState::instance()->reset(true);
    }
}

// The points of the shop's shown cards, greyed or not: a card shows the cursor through the shop's own
// tip, which the sweep's search of tips on controls does not see.
std::vector<Vector2> pointsOverCards(const std::vector<const Engine::cButtonPrototype*>& cards)
{
    std::vector<Vector2> points;
    for (const Engine::cButtonPrototype* card : cards)
        if (card->isVisible())
            points.push_back(hitPoint(*card));
    return points;
}

std::vector<const Engine::cButtonPrototype*> seedCards()
{
    std::vector<const Engine::cButtonPrototype*> cards;
    for (std::size_t i = 0; i < cSeedMarket::kListedCount; ++i)
        cards.push_back(cSeedMarket::getInstance()->getSlot(i).substrate);
    return cards;
}

// Every card of the seed shop and the tool shop, opened with money for some and not for others, and the
// farm's shop buttons before their shops open: each press is answered once.
TEST_F(NoSilentPress, InTheShopsOverEveryCard)
{
    startGame(true, 0);
    finishTheLessons();
    // Enough for the first seeds, not for the later seeds nor for any tool.
    state().m_farm_experience = cGame::getInstance()->getFarmLevels()[3].threshold;
    state().setMoney(cGame::getInstance()->getSeedInfo(1).cost, false);
    // A seed bought goes back: the next press finds the shop as the first did.
    const auto reopen = [&](auto open)
    {
        return [&, open](unsigned last)
        {
            settle(last, cGameView::FarmScene);
            std::vector<std::int32_t> packages;
            for (const sPlacedObject& object : state().m_objects)
                if (object.kind == sPlacedObject::kSeedPackage)
                    packages.push_back(object.uid);
            for (std::int32_t uid : packages)
                cFarm::getInstance()->removeObject(uid);
            state().setMoney(cGame::getInstance()->getSeedInfo(1).cost, false);
            if (!test::readAnswerMarks().windows.empty())
                return;
            open();
        };
    };
    openShop<cSeedMarket>();
    EXPECT_TRUE(test::everyPressAnsweredOnce(
        sweep(pointsOverCards(seedCards()), reopen([] { openShop<cSeedMarket>(); }), test::eSweepWhere::Everywhere)));
    closeWindows(cGameView::FarmScene);

    cInstrumentMarket& tools = openShop<cInstrumentMarket>();
    std::vector<const Engine::cButtonPrototype*> tool_cards;
    for (int page = 0; page < cInstrumentMarket::kPageCount; ++page)
        for (const auto& slot : tools.getPage(page).slots)
            tool_cards.push_back(slot.substrate);
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweep(pointsOverCards(tool_cards),
                                                   reopen([] { openShop<cInstrumentMarket>(); }),
                                                   test::eSweepWhere::Everywhere)));
    closeWindows(cGameView::FarmScene);

    const Engine::cButtonPrototype& seeds_button = aClosedShopsButton(&cFarm::getSeedBuyButton);
    const Engine::cButtonPrototype& tools_button = *cFarm::getInstance()->getInstrumentBuyButton();
    std::vector<Vector2> over_buttons;
    for (const Vector2& point : test::pointsOverReactingControls(kControlStep / 2.0f))
        if (seeds_button.hitTest(point) || tools_button.hitTest(point))
            over_buttons.push_back(point);
    EXPECT_TRUE(test::everyPressAnsweredOnce(
        sweep(over_buttons, [&](unsigned last) { settle(last, cGameView::FarmScene); })));
}

// A card planted silent, its greyed press thrown away, fails the shop's sweep.
TEST_F(NoSilentPress, TheShopSweepFailsOnAGreyedCardPlantedSilent)
{
    startGame(true, 0);
    finishTheLessons();
    openShop<cSeedMarket>();
    for (const Engine::cButtonPrototype* card : seedCards())
        const_cast<Engine::cButtonPrototype*>(card)->setGreyedPressCallback([](Engine::cButtonPrototype*) {});
    const std::vector<Vector2> points = pointsOverCards(seedCards());
    ASSERT_FALSE(points.empty());
    const test::sSweep presses = sweep(points, [&](unsigned last) { settle(last, cGameView::FarmScene); },
                                       test::eSweepWhere::Everywhere);
    EXPECT_FALSE(test::everyPressAnsweredOnce(presses));
    ASSERT_EQ(presses.unanswered.size(), points.size()) << "every card is greyed and silent";
    EXPECT_EQ(presses.unanswered.front().outcome.answers, test::kNoAnswer);
}

// A greyed offer of land says what it waits for, the words of its tip.
TEST_F(NoSilentPress, AGreyedOfferSaysWhatItWaitsForInTheWordsOfItsTip)
{
    startGame(true, 0);
    auto& sign = *static_cast<cUpgradeWidgets::Button*>(cFarm::getInstance()->getFieldsBuyButton());
    ASSERT_TRUE(sign.isGreyed());
    const std::vector<std::wstring> tip = sign.getTipTexts();
    ASSERT_FALSE(tip.empty());
    EXPECT_EQ(tip.back().rfind(L"You need ", 0), 0u);
    road.handClickAt(hitPoint(sign));
    EXPECT_EQ(wordsOn(*cFarm::getInstance()), tip.back());
    EXPECT_EQ(state().getMoney(), 0) << "nothing bought";
}

// The stall's words stand over its window, not under its slots.
TEST_F(NoSilentPress, TheWordsOverAnEmptyPlaceStandAboveTheStallsWindow)
{
    startGame();
    goTo(cGameView::MarketScene);
    cExchange& stall = *cExchange::getInstance();
    stall.setCounter(cMarket::getInstance()->getPlayerCounter());
    stall.fadeIn();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return stall.isFullyShown(); }, 5.0f));
    const Engine::cAnimButton& place = *stall.getEmptyPlace(0);
    ASSERT_TRUE(place.isVisible()) << "the warehouse is empty: so is the list";
    road.handClickAt(place.getPosition());
    float highest = 0.0f;
    stall.forEachChild(
        [&](Engine::cView* child)
        {
            if (auto* control = dynamic_cast<Engine::cControl*>(child); control && !dynamic_cast<cFlyText*>(child))
                highest = std::max(highest, control->getDeep());
        });
    bool found = false;
    stall.forEachChild(
        [&](Engine::cView* child)
        {
            if (auto* text = dynamic_cast<cFlyText*>(child); text && text->isVisible())
            {
                found = true;
                EXPECT_GT(text->getDeep(), highest);
                const Engine::cPicture* plate = text->getIcon();
                ASSERT_NE(plate, nullptr);
                EXPECT_GT(plate->getDeep(), highest);
            }
        });
    EXPECT_TRUE(found) << "the words rose";
}

// A locked scene's button is greyed, and its tip says when the scene opens; once open, its button
// takes the press and shows no tip.
TEST_F(NoSilentPress, ALockedScenesTipSaysWhenItOpens)
{
    startGame(false);
    auto& market = *hud().getSceneButton(cGameView::MarketScene);
    road.moveMouse(market.getPosition());
    ProgramRoad::runSeconds(1.0f);
    EXPECT_TRUE(market.isGreyedHovered());
    ASSERT_FALSE(market.getTipTexts().empty());
    EXPECT_EQ(market.getTipTexts().front(), L"The market opens with the fourth lesson");
    EXPECT_GT(market.getTipAlpha(), 0.0f) << "the tip shows";
    EXPECT_TRUE(market.getTipBack()->isVisible());

    // Pressed, it says the same in words, and the tip makes room for them.
    road.handClickAt(market.getPosition());
    ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(wordsOn(hud()), L"The market opens with the fourth lesson");
    EXPECT_LT(market.getTipAlpha(), 0.01f) << "the tip went for the words";

    road.moveMouse(kRest);
    ProgramRoad::runSeconds(1.0f);
    // As the level that opens it does.
    state().m_market_flag = 2;
    hud().refreshScene();
    EXPECT_FALSE(market.isGreyed());
    road.moveMouse(market.getPosition());
    ProgramRoad::runSeconds(1.0f);
    EXPECT_LT(market.getTipAlpha(), 0.01f) << "an open scene's button shows no tip";
    EXPECT_FALSE(market.getTipBack()->isVisible());
    road.handClickAt(market.getPosition());
    EXPECT_TRUE(cMarket::getInstance()->isVisible());
}

// The letter pressed where it is seen in flight, early, halfway and late on its way, opens at once;
// the spot it flies to is not yet the letter's.
TEST_F(NoSilentPress, TheFlyingLetterOpensWherePressedInFlight)
{
    for (const float part_of_flight : {0.2f, 0.5f, 0.8f})
    {
        SCOPED_TRACE("pressed at " + std::to_string(part_of_flight) + " of the flight");
        test::startFirstLevelGame(road, [](sGameState& s) { s.m_level_accepted = 0; });
        cTaskLetter& letter = *cTaskLetter::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getState() == cTaskLetter::FlyingIn; }, 5.0f));
        ProgramRoad::runSeconds(letter.getMoveTime() * part_of_flight);
        ASSERT_EQ(letter.getState(), cTaskLetter::FlyingIn);
        EXPECT_FALSE(letter.hitTest(letter.getPosition())) << "nothing lies on the spot yet";
        const Vector2 seen = letter.getMovePicture()->getPosition();
        ASSERT_TRUE(letter.hitTest(seen));
        const test::sPressOutcome outcome = test::pressAndWatch(road, seen);
        EXPECT_EQ(outcome.answers, unsigned(test::kWindow)) << outcome.describe();
        EXPECT_TRUE(shown<cLevelInfo>());
        EXPECT_EQ(letter.getState(), cTaskLetter::Hidden);
        shutdown();
        sGameState::instance()->reset(true);
    }
}

TEST_F(NoSilentPress, TheLetterLandsAndWaitsWithoutAPress)
{
    test::startFirstLevelGame(road, [](sGameState& s) { s.m_level_accepted = 0; });
    cTaskLetter& letter = *cTaskLetter::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getState() == cTaskLetter::Shown; }, 5.0f));
    ProgramRoad::runSeconds(1.0f);
    EXPECT_FALSE(shown<cLevelInfo>());
    EXPECT_EQ(letter.getState(), cTaskLetter::Shown);
}

// A view whose frame step does the job once: what the game does in a frame, at the frame chosen.
class cOnceInAFrame : public Engine::cView
{
public:
    explicit cOnceInAFrame(std::function<void()> job) : Engine::cView(nullptr), m_job(std::move(job))
    {
        show();
        enable();
    }
    void update() override
    {
        if (!m_job)
            return;
        const std::function<void()> job = std::move(m_job);
        m_job = nullptr;
        job();
    }

private:
    std::function<void()> m_job;
};

// A scene button pressed as "Level complete!" comes up: in the poll of the frame that ends the level the
// click is carried out first and the window comes after it; in any later frame of its fade-in the press
// is told the window came first. Either way one answer.
TEST_F(NoSilentPress, ASceneButtonPressedAsLevelCompleteComesIsAnswered)
{
    for (int frames_after = -1; frames_after <= 12; ++frames_after)
    {
        SCOPED_TRACE("pressed " + std::to_string(frames_after) + " frames after the level ended");
        startGame();
        state().m_level.tasks[0] = {1, -1};
        const Vector2 at = hud().getSceneButton(cGameView::MarketScene)->getPosition();
        const auto end_level = [] { cGame::getInstance()->countLevelMoney(1); };
        if (frames_after < 0)
            new cOnceInAFrame(end_level);
        else
        {
            end_level();
            for (int frame = 0; frame < frames_after; ++frame)
                ProgramRoad::frame();
        }
        const test::sPressOutcome outcome = test::pressAndWatch(road, at);
        EXPECT_TRUE(outcome.answeredOnce()) << outcome.describe();
        if (frames_after < 0)
        {
            EXPECT_EQ(outcome.answers & ~unsigned(test::kChange), unsigned(test::kScene)) << outcome.describe();
        }
        else
        {
            EXPECT_EQ(outcome.words, cWindowOpenings::kWindowCameFirst) << outcome.describe();
        }
        EXPECT_TRUE(ProgramRoad::runUntil([] { return shown<cLevelComplete>(); }, 5.0f));
        shutdown();
        sGameState::instance()->reset(true);
    }
}

// ---- with a lesson's bubble up ---------------------------------------------------------------------------

// A new player's game with the lessons on, played to a step: the whole screen pressed while its bubble
// shows. A press that did the step's bidding (the letter read, the well pressed) is undone and the step
// shown again before the next press.
class NoSilentPressUnderABubble : public test::TutorialPlayerTest<>
{
protected:
    void SetUp() override
    {
        test::TutorialPlayerTest<>::SetUp();
        lessons = std::make_unique<test::TutorialLessons>(road);
    }

    // A new player's game, or one prepared for a later lesson and saved as his.
    void startGame(void (*prepare)() = nullptr)
    {
        if (prepare)
        {
            prepare();
            ASSERT_TRUE(saveGame());
            state().reset(true);
        }
        ASSERT_TRUE(road.startGame());
        road.moveMouse(test::TutorialLessons::kRest);
    }

    // The sweep of the step, less the known faults under a bubble (kKnownFaults).
    test::sSweep sweepStep(int step)
    {
        return withoutKnownFaults(steps.sweep(step, wholeScreen()), "UnderABubble");
    }

    std::unique_ptr<test::TutorialLessons> lessons;
    // Brings the step back after each press; its undo undoes what a press that did the step's bidding
    // changed beyond the step.
    test::StepSweep steps{road};
};

// The first bubble: the letter's arrow ("Click the letter").
TEST_F(NoSilentPressUnderABubble, TheLettersArrow)
{
    startGame();
    ASSERT_TRUE(lessons->waitForStep(0));
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepStep(0)));
}

// The goal's bubble after the first lesson's letter was read, and the well's ("Click the well").
TEST_F(NoSilentPressUnderABubble, TheGoalAndTheWell)
{
    startGame();
    ASSERT_TRUE(lessons->waitForStep(0));
    road.click(cTaskLetter::getInstance());
    cLevelInfoTutorialLesson& lesson = *cLevelInfoTutorialLesson::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return lesson.isFullyShown(); }, 5.0f));
    road.click(lesson.getOkButton());
    road.moveMouse(test::TutorialLessons::kRest);
    ASSERT_TRUE(lessons->waitForStep(1));
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepStep(1)));
    lessons->readOn();
    ASSERT_TRUE(lessons->waitForStep(2));
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepStep(2)));
}

// A control on the farm while the bubble shows, planted to throw its press away (no refusal, no
// answer): the sweep under the bubble fails on it.
TEST_F(NoSilentPressUnderABubble, TheSweepFailsOnAControlPlantedSilentUnderTheBubble)
{
    startGame();
    ASSERT_TRUE(lessons->waitForStep(0));
    auto* planted = new Engine::cAnimButton(cFarm::getInstance());
    planted->setSize(Vector2(80.0f, 80.0f));
    planted->setPosition(Vector2(740.0f, 500.0f));
    planted->setDeep(5000.0f);
    planted->show();
    planted->enable();
    ProgramRoad::frame();
    const test::sSweep presses = sweepStep(0);
    expectSilentOnlyOn(presses, *planted);
}

// The seed lesson: the bubble at the seed shop's button ("Open the seed shop."), then the shop open
// under its bubble ("Pick a seed package and buy it").
TEST_F(NoSilentPressUnderABubble, TheSeedShopsButtonAndTheShopOpenUnderItsBubble)
{
    startGame(
        []
        {
            test::TutorialLessons::playScenarioIntoLevel(2);
            test::TutorialLessons::markStepsDone(0, 11);
            state().m_products[0].stock = 3;
        });
    constexpr int kOpenTheSeedShop = 20;
    constexpr int kBuyASeed = 21;
    ASSERT_TRUE(lessons->waitForStep(kOpenTheSeedShop));
    cSeedMarket& shop = *cSeedMarket::getInstance();
    const auto close_the_shop = [&]
    {
        if (shop.isVisible() && !shop.isSlidingOut())
            shop.close();
        ProgramRoad::runUntil([&] { return !shop.isVisible() && !isGamePaused(); }, 5.0f);
    };
    steps.undo = close_the_shop;
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepStep(kOpenTheSeedShop)));

    lessons->clickTarget();
    ASSERT_TRUE(lessons->waitForStep(kBuyASeed));
    ProgramRoad::runUntil([&] { return !shop.isMoving(); }, 5.0f);
    steps.undo = [&]
    {
        // The package bought goes back, the lesson's next bubble with it, and the shop opens again as
        // its button opens it.
        std::vector<std::int32_t> bought;
        for (const sPlacedObject& object : state().m_objects)
            if (object.kind == sPlacedObject::kSeedPackage)
                bought.push_back(object.uid);
        for (std::int32_t uid : bought)
            cFarm::getInstance()->removeObject(uid);
        cTutorialManager& tutorial = *cTutorialManager::getInstance();
        if (tutorial.isStepShowing() && tutorial.getCurrentStep() != kBuyASeed)
        {
            const int next = tutorial.getCurrentStep();
            tutorial.resetStep(kBuyASeed);
            tutorial.withdrawStep();
            tutorial.resetStep(next);
            ProgramRoad::runUntil([&] { return !tutorial.isStepShowing(); }, 5.0f);
        }
        ProgramRoad::runUntil([&] { return !shop.isMoving(); }, 5.0f);
        if (!shop.isVisible())
            cFarm::onSeedBuyClick(nullptr);
        ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 5.0f);

    };
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepStep(kBuyASeed)));
}

// ---- the windows over a scene, fully shown -------------------------------------------------------------
//
// Each window that stands over a scene and holds it still, opened and fully shown, for a player past the
// lessons: a press on it is its own; a press beside it, on the square or the HUD, closes it as its close
// button does (the stall, a contract's offer or delivery) or says which of its buttons comes first (a
// level's window).
struct sWindowOverTheScene
{
    const char* name;
    // Opens the window over the market, as the game opens it; it is fully shown when this returns.
    void (*open)(NoSilentPress& test);
    Engine::cAlphaBack* (*window)();
    // A part of the window pressed finer, where its controls lie close together (none when empty).
    RectF finer;
};

void PrintTo(const sWindowOverTheScene& row, std::ostream* out)
{
    *out << row.name;
}

class WindowsOverTheScene : public NoSilentPress
{
public:
    // The player's stall opened with wheat in the warehouse and on the first shelf: an empty shelf beside it.
    static void openTheStall(NoSilentPress&)
    {
        cWareHouse::getInstance()->putProducts(kWheat, 5);
        cExchange& stall = *cExchange::getInstance();
        stall.setCounter(cMarket::getInstance()->getPlayerCounter());
        if (stall.getShelfSlot(0).button->isGreyed())
            stall.moveToShelf(kWheat);
        stall.fadeIn();
    }

    // The contract customer of the test, her offer standing or her contract accepted.
    static void openHerContract(bool accepted)
    {
        cMarket& market = *cMarket::getInstance();
        if (!market.findCustomerView(kContractor))
            addContractor();
        sCustomerState& record = state().findCustomer(kContractor);
        record.accepted = accepted ? 1 : 0;
        record.offer_timer = accepted ? 0.0f : 600.0f;
        market.openContractDialog(*market.findCustomerView(kContractor));
    }

    void startPastTheLessons()
    {
        startGame();
        finishTheLessons();
        goTo(cGameView::MarketScene);
    }

    void open(const sWindowOverTheScene& row)
    {
        row.open(*this);
        Engine::cAlphaBack& window = *row.window();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return window.isFullyShown(); }, 5.0f)) << row.name << " opens";
    }
};

class NoSilentPressWithAWindowOpen : public WindowsOverTheScene,
                                     public ::testing::WithParamInterface<sWindowOverTheScene>
{
protected:
    static constexpr float kFinerStep = 6.0f;
};

const sWindowOverTheScene kWindowsOverTheScene[] = {
    // The wares list, its places 4 px apart.
    {"TheStall", &WindowsOverTheScene::openTheStall, []() -> Engine::cAlphaBack* { return cExchange::getInstance(); },
     RectF(460.0f, 110.0f, 690.0f, 495.0f)},
    {"AContractsOffer", [](NoSilentPress&) { WindowsOverTheScene::openHerContract(false); },
     []() -> Engine::cAlphaBack* { return cAddLevelInfo::getInstance(); }, RectF()},
    {"AContractsDelivery", [](NoSilentPress&) { WindowsOverTheScene::openHerContract(true); },
     []() -> Engine::cAlphaBack* { return cAddLevelConfirm::getInstance(); }, RectF()},
    {"TheLessonCompleteWindow",
     [](NoSilentPress&)
     {
         // The lesson's reward, which its Take pays.
         state().m_bonus_money = 50;
         cWindowOpenings::openOverPlay(*cLevelInfoTutorialLessonComplete::getInstance());
     },
     []() -> Engine::cAlphaBack* { return cLevelInfoTutorialLessonComplete::getInstance(); }, RectF()},
};

TEST_P(NoSilentPressWithAWindowOpen, OnTheWholeScreen)
{
    const sWindowOverTheScene& row = GetParam();
    startPastTheLessons();
    const auto arrange = [&](unsigned last)
    {
        settle(last, cGameView::MarketScene);
        Engine::cAlphaBack& window = *row.window();
        if (!window.isVisible() || window.getFadeState() == Engine::cAlphaBack::FadingOut)
        {
            ProgramRoad::runUntil([&] { return !window.isVisible() && !cGame::getInstance()->isPaused(); }, 5.0f);
            goTo(cGameView::MarketScene);
            open(row);
        }
        road.moveMouse(kRest);
    };
    std::vector<Vector2> points = wholeScreen();
    if (row.finer.width() > 0.0f)
        for (const Vector2& point : test::gridPoints(kFinerStep, row.finer.left, row.finer.top, row.finer.right,
                                                     row.finer.bottom))
            points.push_back(point);
    EXPECT_TRUE(test::everyPressAnsweredOnce(
        test::sweepPresses(road, points, arrange, test::eSweepWhere::Everywhere, placesThatOnlyShow())));
}

INSTANTIATE_TEST_SUITE_P(EachWindow, NoSilentPressWithAWindowOpen, ::testing::ValuesIn(kWindowsOverTheScene),
                         [](const ::testing::TestParamInfo<sWindowOverTheScene>& info) { return info.param.name; });

// The HUD's buttons pressed beside a window over the market: the window closes as its close button does,
// and the button does what it says once it has gone.
struct sHudPressBesideWindow
{
    const char* name;
    std::size_t window;
    // The scene button pressed, or -1 for the menu button.
    int button;
};

void PrintTo(const sHudPressBesideWindow& row, std::ostream* out)
{
    *out << row.name;
}

class HudButtonsWithAWindowOpen : public WindowsOverTheScene,
                                  public ::testing::WithParamInterface<sHudPressBesideWindow>
{
};

TEST_P(HudButtonsWithAWindowOpen, CloseItAndDoWhatTheySay)
{
    const sHudPressBesideWindow& row = GetParam();
    const sWindowOverTheScene& over = kWindowsOverTheScene[row.window];
    startPastTheLessons();
    ASSERT_NO_FATAL_FAILURE(open(over));
    const Engine::cControl& button =
        row.button < 0 ? static_cast<const Engine::cControl&>(*hud().getMenuButton()) : *hud().getSceneButton(row.button);
    road.handClickAt(button.getPosition());
    road.moveMouse(kRest);
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return !over.window()->isVisible(); }, 5.0f)) << "the window closes";
    if (row.button < 0)
    {
        EXPECT_TRUE(ProgramRoad::runUntil([] { return shown<cGameMenu>(); }, 5.0f)) << "the menu opens";
        return;
    }
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return test::readAnswerMarks().scene == row.button; }, 5.0f))
        << "the scene pressed comes";
}

const sHudPressBesideWindow kHudPressesBesideWindows[] = {
    {"FarmBesideTheStall", 0, cGameView::FarmScene},
    {"MenuBesideTheStall", 0, -1},
    {"ProductionBesideAContractsOffer", 1, cGameView::ManufactureScene},
    {"MenuBesideAContractsOffer", 1, -1},
    {"FarmBesideAContractsDelivery", 2, cGameView::FarmScene},
};

INSTANTIATE_TEST_SUITE_P(EachButton, HudButtonsWithAWindowOpen, ::testing::ValuesIn(kHudPressesBesideWindows),
                         [](const ::testing::TestParamInfo<sHudPressBesideWindow>& info) { return info.param.name; });

} // namespace
} // namespace no_silent_press
