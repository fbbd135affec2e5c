// Clicks the game refuses, played on the shipped data with the tutorial off: each says why in words over
// the place clicked, what the player still holds looks held, and the order he gives next is carried out,
// so that a refusal never looks like a game that has stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>

#include "app/Program.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cProfile.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cViewRegistry.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwards.h"
#include "game/economy/ProductionTables.h"
#include "game/economy/ShopSlots.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cExchange.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cSeedMarket.h"
#include "game/effects/cFlyText.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cFieldTip.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cMainMenu.h"
#include "game/simulation/GameRules.h"
#include "game/simulation/cGameTables.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "tests/support/HitPoint.h"
#include "tests/support/FarmIds.h"
#include "tests/support/FirstLevelGame.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ShippedGameTest.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/RisingWords.h"
#include "tests/support/SceneLayering.h"

// Named apart: the unity build puts other played tests' helpers in the same file.
namespace click_refusals
{
namespace
{

using test::kOpenGround;
using test::hitPoint;
using test::kRest;
using test::kWheat;
using test::ProgramRoad;

constexpr std::int32_t kCarrot = 4;
// The waypoint of the square where a contract customer stands.
constexpr std::int32_t kContractPlace = 23;
constexpr std::int32_t kRefusedCustomer = 77;

sGameState& state()
{
    return *sGameState::instance();
}

Engine::cView* farmScene()
{
    return cFarm::getInstance();
}

Engine::cView* marketScene()
{
    return cMarket::getInstance();
}

Engine::cView* productionScene()
{
    return cManufacture::getInstance();
}

// The refusal words rising on the scene now; empty when none do.
std::wstring wordsOn(Engine::cView& scene)
{
    return test::risingWordsOn(scene);
}

// Frames until the words rise on the scene (a refusal on the farmer's arrival comes after his walk);
// fails naming what was said instead.
::testing::AssertionResult wordsRise(Engine::cView& scene, const std::wstring& expected)
{
    std::wstring said;
    ProgramRoad::runUntil(
        [&]
        {
            said = wordsOn(scene);
            return said == expected;
        },
        20.0f);
    if (said == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the words \"" << wideToNarrow(expected) << "\" did not rise; said: \""
                                         << wideToNarrow(said) << "\"";
}

bool wordsGone(Engine::cView& scene)
{
    return ProgramRoad::runUntil([&] { return wordsOn(scene).empty(); }, 10.0f);
}

class ClickRefusals;

struct sRefusal
{
    const char* name;
    // The game brought to the moment of the click.
    void (*arrange)(ClickRefusals&);
    // The refused click, made as a player makes it.
    void (*click)(ClickRefusals&);
    Engine::cView* (*scene)();
    const wchar_t* words;
    // The order the player gives next, and what shows it carried out.
    void (*next)(ClickRefusals&);
    bool (*done)();
    // How many times the click is refused in a row, each time saying why.
    int repeats = 1;
};

void PrintTo(const sRefusal& row, std::ostream* out)
{
    *out << row.name;
}

class ClickRefusals : public test::ShippedGameTest<>
{
public:
    // The rows drive the game through the fixture.
    using test::ShippedGameTest<>::road;

    // A game in its first level with money, the seed shop, the market and production open; clicks at a
    // person's pace.
    void startGame()
    {
        test::startFirstLevelGame(road,
                                  [](sGameState& s)
                                  {
                                      s.m_seeds_flag = 0;
                                      s.m_money = 5000;
                                      s.m_market_flag = 0;
                                      s.m_manufacture_flag = 0;
                                  });
        road.setClickPace(0.4f);
    }

    void clickAndRest(const Vector2& at)
    {
        road.clickAt(at);
        road.moveMouse(kRest);
    }

    // Frames, answering the awards that come up as the screens ask, until the game runs again.
    void playOnPastAwards()
    {
        EXPECT_TRUE(ProgramRoad::runUntil(
            [this]
            {
                road.answerAwardOnScreen();
                const cAwardManager* awards = cAwardManager::getInstance();
                return cGame::getInstance()->isEnabled() && !(awards && awards->getFlyingAward()) &&
                       !(cAwards::getInstance() && cAwards::getInstance()->isVisible());
            },
            30.0f));
        road.moveMouse(kRest);
    }

    // The clicks of the rows: a frame between the move and the press, or by hand, in one go.
    void pressByHand(bool by_hand) { road.setClicksByHand(by_hand); }

    static cFarmField& plot(int index)
    {
        int seen = 0;
        for (cFarmField* field : cFarm::getInstance()->getFieldViews())
            if (field->isOwned() && seen++ == index)
                return *field;
        throw "no such owned plot";
    }

    static cInstrument& tool(std::int32_t uid)
    {
        return *dynamic_cast<cInstrument*>(cFarm::getInstance()->findArea(uid));
    }

    // Wheat bought as a player buys it: the seed shop opened by its button on the farm, the wheat's card
    // clicked. The package hangs on the cursor, unpaid, while the shop slides away; its uid.
    std::int32_t buyPackage()
    {
        road.click(cFarm::getInstance()->getSeedBuyButton());
        cSeedMarket& shop = *cSeedMarket::getInstance();
        EXPECT_TRUE(ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 10.0f))
            << "the seed shop opens";
        const Engine::cButtonPrototype* card = nullptr;
        for (std::size_t slot = 0; slot < cSeedMarket::kListedCount && !card; ++slot)
        {
            const Engine::cButtonPrototype* substrate = shop.getSlot(slot).substrate;
            if (substrate && substrate->isVisible() && getItemId(*substrate) == kWheat - 1)
                card = substrate;
        }
        if (!card)
        {
            ADD_FAILURE() << "the shop offers no wheat";
            return -1;
        }
        road.click(card);
        const sPlacedObject* bought = state().m_objects.empty() ? nullptr : &state().m_objects.back();
        if (!bought || bought->kind != sPlacedObject::kSeedPackage || bought->drag_state != sPlacedObject::kNewlyBought)
        {
            ADD_FAILURE() << "no package hangs on the cursor after the purchase";
            return -1;
        }
        return bought->uid;
    }

    // The same once the shop has gone and the game goes on.
    std::int32_t buyPackageAndWait()
    {
        const std::int32_t uid = buyPackage();
        EXPECT_TRUE(ProgramRoad::runUntil([] { return !cSeedMarket::getInstance()->isVisible() && !isGamePaused(); },
                                          10.0f))
            << "the shop slides away";
        return uid;
    }

    // A package bought and set down on the grass at the point: it lies there, paid.
    std::int32_t packageLyingAt(const Vector2& at)
    {
        const std::int32_t uid = buyPackageAndWait();
        clickAndRest(at);
        const sPlacedObject* record = state().findObjectOrNull(uid);
        EXPECT_TRUE(record && record->drag_state == sPlacedObject::kLying && record->paid) << "set down and paid";
        // The first seed paid for may earn an award, which stops the game until it is answered.
        playOnPastAwards();
        return uid;
    }

    // A paid package in the hand, as a player comes to hold one: bought and set down on the grass, then
    // pulled by a hand onto the well and let go there. The release is refused in words and the package
    // stays in the hand.
    std::int32_t holdPaidPackage()
    {
        const std::int32_t uid = packageLyingAt(kOpenGround);
        const Vector2 from = hitPoint(tool(uid));
        const Vector2 to = hitPoint(*cWaterSource::getInstance());
        road.handPressAt(from);
        constexpr int kSteps = 8;
        for (int step = 1; step <= kSteps; ++step)
            road.moveMouse(from + (to - from) * (float(step) / float(kSteps)));
        road.releaseMouse();
        EXPECT_TRUE(wordsRise(*cFarm::getInstance(), L"Not on the well: set it down on the grass"))
            << "a drag let go over the well says so";
        return uid;
    }

    // The farmer takes the tool lying on the farm.
    void takeTool(std::int32_t uid)
    {
        clickAndRest(hitPoint(tool(uid)));
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return state().m_carried_object == uid; }, 60.0f));
    }

    static cMarket& openMarket()
    {
        cGameView::onMarketClick(cGameView::getInstance()->getSceneButton(cGameView::MarketScene));
        cMarket& market = *cMarket::getInstance();
        ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f);
        return market;
    }

    static cManufacture& openProduction()
    {
        cGameView::onProducingClick(cGameView::getInstance()->getSceneButton(cGameView::ManufactureScene));
        cManufacture& area = *cManufacture::getInstance();
        ProgramRoad::runUntil([&] { return area.isVisible() && !area.isMoving(); }, 10.0f);
        return area;
    }

    std::int32_t held_package = -1;
    std::int32_t lying_package = -1;
    std::int32_t money_before = 0;
    int target_place = -1;
    int open_place = -1;
};

// ---- the rows ----------------------------------------------------------------------------------------------

bool packageHeldAndLooksIt(std::int32_t uid)
{
    const sPlacedObject* record = state().findObjectOrNull(uid);
    if (!record || record->drag_state != sPlacedObject::kNewlyBought)
        return false;
    // Hung tilted in the hand, never drawn as lying on the ground.
    return ClickRefusals::tool(uid).getAngle() != 0.0f;
}

// The refused press gave the farmer no order: nothing under the press took it as well.
bool noOrderGiven()
{
    return state().isTaskQueueEmpty() && !state().getCurrentTask()->isActive();
}

// A paid package in the hand (see ClickRefusals::holdPaidPackage).
void holdPaidPackage(ClickRefusals& t)
{
    t.held_package = t.holdPaidPackage();
    ASSERT_GE(t.held_package, 0);
    EXPECT_TRUE(packageHeldAndLooksIt(t.held_package)) << "a package on the cursor looks held";
}

// A package just bought: the shop still slides away, and the game stands paused meanwhile.
void buyPackage(ClickRefusals& t)
{
    t.money_before = state().getMoney();
    t.held_package = t.buyPackage();
    ASSERT_GE(t.held_package, 0);
    // A quick hand: the next press comes while the shop slides away.
    t.road.setClickPace(0.1f);
}

// A package bought beside one that lies on the grass already; the shop has gone.
void buyPackageBesideALyingOne(ClickRefusals& t)
{
    t.lying_package = t.packageLyingAt(kOpenGround);
    t.money_before = state().getMoney();
    t.held_package = t.buyPackageAndWait();
    ASSERT_GE(t.held_package, 0);
}

// The press comes while the shop still slides away.
void expectTheShopSlidingAway()
{
    const cSeedMarket* shop = cSeedMarket::getInstance();
    EXPECT_TRUE(shop && shop->isSlidingOut() && isGamePaused()) << "the press comes during the shop's slide";
}

// Over a plot's right edge, where the package would cover the plot's corner.
Vector2 plotEdge()
{
    return ClickRefusals::plot(0).getPosition() + Vector2(24.0f, 0.0f);
}

void packageOnAPlot(ClickRefusals& t)
{
    t.road.clickAt(plotEdge());
    EXPECT_TRUE(packageHeldAndLooksIt(t.held_package)) << "the refused package is still held and looks it";
    EXPECT_TRUE(noOrderGiven()) << "the plot took the press too";
}

// A package bought and not yet paid, refused: it goes back unbought, and nothing is charged.
void expectGoneUnpaid(ClickRefusals& t)
{
    // The hand goes back to a person's pace.
    t.road.setClickPace(0.4f);
    EXPECT_EQ(state().findObjectOrNull(t.held_package), nullptr) << "the package went back to the shop";
    EXPECT_EQ(state().getMoney(), t.money_before) << "nothing was charged";
    EXPECT_TRUE(noOrderGiven()) << "the place under the press took it as an order too";
}

void boughtPackageOnAPlot(ClickRefusals& t)
{
    expectTheShopSlidingAway();
    t.road.clickAt(plotEdge());
    expectGoneUnpaid(t);
}

void boughtPackageOnTheWell(ClickRefusals& t)
{
    expectTheShopSlidingAway();
    t.road.clickAt(hitPoint(*cWaterSource::getInstance()));
    expectGoneUnpaid(t);
}

void boughtPackageOnTheWarehouse(ClickRefusals& t)
{
    t.road.clickAt(hitPoint(*cWareHouse::getInstance()));
    expectGoneUnpaid(t);
    const sPlacedObject* lying = state().findObjectOrNull(t.lying_package);
    EXPECT_TRUE(lying && lying->drag_state == sPlacedObject::kLying) << "the package on the grass lies on";
}

void takeTheSpade(ClickRefusals& t)
{
    t.clickAndRest(hitPoint(ClickRefusals::tool(sGameState::kStartSpadeUid)));
}

bool holdsTheSpade()
{
    return state().m_carried_object == sGameState::kStartSpadeUid;
}

void packageOnTheWarehouse(ClickRefusals& t)
{
    t.road.clickAt(cWareHouse::getInstance()->getPosition());
    EXPECT_TRUE(packageHeldAndLooksIt(t.held_package)) << "the refused package is still held and looks it";
    EXPECT_TRUE(noOrderGiven()) << "the warehouse took the press too";
}

void packageOnTheSeedShopButton(ClickRefusals& t)
{
    t.road.click(cFarm::getInstance()->getSeedBuyButton());
    EXPECT_TRUE(packageHeldAndLooksIt(t.held_package)) << "the refused package is still held and looks it";
    const cSeedMarket* shop = cSeedMarket::getInstance();
    EXPECT_FALSE(shop && shop->isVisible()) << "no shop opens under a held package";
}

// The head-up display's menu stays shut while a package is held: the press is the package's.
void packageOnTheMenuButton(ClickRefusals& t)
{
    t.road.click(cGameView::getInstance()->getMenuButton());
    EXPECT_TRUE(packageHeldAndLooksIt(t.held_package)) << "the refused package is still held and looks it";
    const cGameMenu* menu = cGameMenu::getInstance();
    EXPECT_FALSE(menu && menu->isVisible()) << "no menu opens under a held package";
}

// Set down on open ground, then the spade taken: the farmer goes on.
void setDownThenTakeTheSpade(ClickRefusals& t)
{
    t.clickAndRest(kOpenGround);
    t.clickAndRest(hitPoint(ClickRefusals::tool(sGameState::kStartSpadeUid)));
}

bool holdsTheSpadeAndThePackageLies()
{
    const sPlacedObject* package = nullptr;
    for (const sPlacedObject& object : state().m_objects)
        if (object.kind == sPlacedObject::kSeedPackage)
            package = &object;
    return package && package->drag_state == sPlacedObject::kLying &&
           ClickRefusals::tool(package->uid).getAngle() == 0.0f &&
           state().m_carried_object == sGameState::kStartSpadeUid;
}

// The farmer is sent to dig with the spade; a package bought lies on open ground.
void busyDigging(ClickRefusals& t)
{
    t.held_package = t.packageLyingAt(kOpenGround);
    ASSERT_NO_FATAL_FAILURE(t.takeTool(sGameState::kStartSpadeUid));
    t.clickAndRest(ClickRefusals::plot(0).getPosition());
    ASSERT_TRUE(state().isPersonBusy());
}

// The first click on the package is queued behind the digging; the second finds it ordered already.
void packageClickedTwiceWhileBusy(ClickRefusals& t)
{
    const Vector2 at = hitPoint(ClickRefusals::tool(t.held_package));
    t.clickAndRest(at);
    EXPECT_EQ(state().countTasksFor(&ClickRefusals::tool(t.held_package)), 1) << "queued behind the digging";
    EXPECT_TRUE(state().isPersonBusy());
    t.clickAndRest(at);
}

void noFurtherOrder(ClickRefusals&) {}

bool carriesThePackage()
{
    for (const sPlacedObject& object : state().m_objects)
        if (object.kind == sPlacedObject::kSeedPackage && state().m_carried_object == object.uid)
            return state().m_fields[static_cast<std::size_t>(ClickRefusals::plot(0).getId())].state ==
                   sFieldState::kDug;
    return false;
}

// The scythe holds carrots; the plot is ripe with wheat.
void scytheWithCarrots(ClickRefusals& t)
{
    state().findObject(sGameState::kStartScytheUid).harvest[kCarrot] = 2;
    ASSERT_NO_FATAL_FAILURE(t.takeTool(sGameState::kStartScytheUid));
    sFieldState& field = state().m_fields[static_cast<std::size_t>(ClickRefusals::plot(0).getId())];
    field.crop = kWheat;
    field.state = sFieldState::kRipe;
    field.water = 100.0f;
    field.fertiliser = 50.0f;
}

void clickTheRipePlot(ClickRefusals& t)
{
    t.clickAndRest(ClickRefusals::plot(0).getPosition());
}

void unloadThenMow(ClickRefusals& t)
{
    t.clickAndRest(hitPoint(*cWareHouse::getInstance()));
    ProgramRoad::runUntil([] { return state().findObject(sGameState::kStartScytheUid).harvest[kCarrot] == 0; },
                          60.0f);
    t.clickAndRest(ClickRefusals::plot(0).getPosition());
}

bool mowsTheWheat()
{
    return state().findObject(sGameState::kStartScytheUid).harvest[kWheat] > 0;
}

// A contract customer whose offer runs out at once walks on across the square.
void customerWalkingOn(ClickRefusals& t)
{
    cMarket& market = t.openMarket();
    sCustomerState customer;
    customer.id = kRefusedCustomer;
    customer.type = 2;
    customer.product = kWheat;
    customer.waypoint = customer.goal = kContractPlace;
    customer.is_task = 1;
    customer.task_count = 3;
    customer.task_price = 20;
    customer.state = sCustomerState::kAtContractPlace;
    customer.offer_time = 60.0f;
    customer.offer_timer = 0.1f;
    customer.total_time = 120.0f;
    customer.time_left = 120.0f;
    customer.position = market.getWayPoint(kContractPlace).pos;
    state().m_customers.push_back(customer);
    ASSERT_TRUE(market.restoreCustomerView(state().m_customers.back()));
    ASSERT_TRUE(ProgramRoad::runUntil(
        []
        {
            const sCustomerState* record = state().findCustomerOrNull(kRefusedCustomer);
            return record && (record->state == sCustomerState::kWalkingOut ||
                              record->state == sCustomerState::kTurningToWalkOut);
        },
        30.0f));
    // The goods her stall would sell, for the next order.
    cWareHouse::getInstance()->putProducts(kWheat, 5);
}

void clickTheCustomerWalkingOn(ClickRefusals& t)
{
    cCustomer* view = cMarket::getInstance()->findCustomerView(kRefusedCustomer);
    ASSERT_NE(view, nullptr);
    t.clickAndRest(hitPoint(*view));
}

cCounter* counterOf(std::int32_t owner, bool empty_place)
{
    cMarket& market = *cMarket::getInstance();
    for (std::size_t i = 0; i < state().m_counters.size(); ++i)
    {
        const sCounterState& counter = state().m_counters[i];
        if (counter.owner == owner && (counter.stage == sCounterState::kEmptyPlace) == empty_place)
            return market.getCounter(static_cast<int>(i));
    }
    return nullptr;
}

void openTheStall(ClickRefusals& t)
{
    cCounter* own = counterOf(sCounterState::kPlayer, false);
    ASSERT_NE(own, nullptr);
    t.clickAndRest(hitPoint(*own));
}

bool stallWindowOpen()
{
    const cExchange* stall = cExchange::getInstance();
    return stall && stall->isVisible();
}

void marketWithGoods(ClickRefusals& t)
{
    t.openMarket();
    cWareHouse::getInstance()->putProducts(kWheat, 5);
}

// A point of the counter off its sign.
Vector2 counterBody(const cCounter& counter)
{
    const Vector2 centre = counter.getPosition();
    const Vector2 half = counter.getSize() / 2.0f;
    const Engine::cControl* sign = counter.getUpgradeButton();
    for (float y = half.y; y >= -half.y; y -= 2.0f)
        for (float x = -half.x / 2.0f; x <= half.x / 2.0f; x += 2.0f)
        {
            const Vector2 at = centre + Vector2(x, y);
            const bool on_sign = sign && sign->isVisible() && sign->containsPoint(at);
            if (counter.hitTest(at) && !on_sign)
                return at;
        }
    return centre;
}

void clickACompetitorsCounter(ClickRefusals& t)
{
    cCounter* other = counterOf(sCounterState::kCompetitor, false);
    ASSERT_NE(other, nullptr);
    t.clickAndRest(counterBody(*other));
}

// Production shows a place that opens at a higher level, and an empty place of the player's own.
void productionWithAClosedPlace(ClickRefusals& t)
{
    t.openProduction();
    const std::int32_t level = state().getManufactureLevel();
    for (int place = 0; place < static_cast<int>(kPlaceCount); ++place)
    {
        if (state().m_places[static_cast<std::size_t>(place)].state == sProductionPlace::kPlayersPlace)
            continue;
        const std::int32_t opens = productionTables().getManufacturePlaceBuyInfo(place).level;
        if (opens > level && t.target_place < 0)
            t.target_place = place;
    }
    for (int place = 0; place < static_cast<int>(kPlaceCount); ++place)
    {
        const sProductionPlace& record = state().m_places[static_cast<std::size_t>(place)];
        if (record.state == sProductionPlace::kPlayersPlace && record.type == sProductionPlace::kEmpty &&
            t.open_place < 0)
            t.open_place = place;
    }
    ASSERT_GE(t.target_place, 0) << "a place not open yet";
    ASSERT_GE(t.open_place, 0) << "an empty place of the player's";
}

void clickTheClosedPlace(ClickRefusals& t)
{
    t.clickAndRest(hitPoint(*cManufacture::getInstance()->getHouse(t.target_place)));
}

void clickTheOpenPlace(ClickRefusals& t)
{
    t.clickAndRest(hitPoint(*cManufacture::getInstance()->getHouse(t.open_place)));
}

bool buildingShopOpen()
{
    const cBuildingMarket* shop = cManufacture::getInstance()->getBuildingMarket();
    return shop && shop->isVisible();
}

// The well's upgrade to a hose offered (farm level and money enough) while the farmer pours the can on
// a plot.
void pouringUnderTheWellsUpgrade(ClickRefusals& t)
{
    cGame& game = *cGame::getInstance();
    for (int tries = 0; state().getFarmLevel() < 3 && tries < 50; ++tries)
        game.addFarmExperience(500, false);
    ASSERT_GE(state().getFarmLevel(), 3);
    sFieldState& field = state().m_fields[static_cast<std::size_t>(ClickRefusals::plot(0).getId())];
    field.crop = kWheat;
    field.state = sFieldState::kSprout;
    field.water = 0.0f;
    field.fertiliser = 50.0f;
    cWaterSource& well = *cWaterSource::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return well.getUpgradeWidgets().getButton()->isVisible(); }, 5.0f))
        << "the hose is offered";
    t.clickAndRest(hitPoint(well));
    t.clickAndRest(ClickRefusals::plot(0).getPosition());
    ASSERT_TRUE(ProgramRoad::runUntil([] { return state().getPersonMode() == sGameState::kModeWateringHose - 1; },
                                      60.0f))
        << "he pours the can";
}

void clickTheWellsUpgrade(ClickRefusals& t)
{
    t.clickAndRest(hitPoint(*cWaterSource::getInstance()->getUpgradeWidgets().getButton()));
}

// Once he has poured: the upgrade bought again, he stands without the can and without its water's bar.
void upgradeOncePoured(ClickRefusals& t)
{
    ProgramRoad::runUntil([] { return state().getPersonMode() != sGameState::kModeWateringHose - 1; }, 60.0f);
    clickTheWellsUpgrade(t);
}

bool wellUpgradedAndCanGone()
{
    const cPerson* farmer = cPerson::getInstance();
    return cWaterSource::getInstance()->getCurrentLevel() == 1 && state().getJobKind() != sGameState::kHoldsPot &&
           farmer && !farmer->getUseBar()->isVisible();
}

const sRefusal kRefusals[] = {
    {"PackageOnAPlot", &holdPaidPackage, &packageOnAPlot, &farmScene,
     L"Seeds can't lie on a plot: set it down on the grass", &setDownThenTakeTheSpade,
     &holdsTheSpadeAndThePackageLies},
    {"BoughtPackageOnAPlot", &buyPackage, &boughtPackageOnAPlot, &farmScene,
     L"Seeds can't lie on a plot: not bought", &takeTheSpade, &holdsTheSpade},
    {"BoughtPackageOnTheWell", &buyPackage, &boughtPackageOnTheWell, &farmScene, L"Not on the well: not bought",
     &takeTheSpade, &holdsTheSpade},
    {"BoughtPackageOnTheWarehouseBesideALyingOne", &buyPackageBesideALyingOne, &boughtPackageOnTheWarehouse,
     &farmScene, L"Not on the warehouse: not bought", &takeTheSpade, &holdsTheSpade},
    {"PackageOnTheWarehouse", &holdPaidPackage, &packageOnTheWarehouse, &farmScene,
     L"Not on the warehouse: set it down on the grass", &setDownThenTakeTheSpade, &holdsTheSpadeAndThePackageLies},
    {"SeedShopUnderAHeldPackage", &holdPaidPackage, &packageOnTheSeedShopButton, &farmScene,
     L"Only on the farm's ground: set it down on the grass", &setDownThenTakeTheSpade, &holdsTheSpadeAndThePackageLies},
    {"MenuUnderAHeldPackage", &holdPaidPackage, &packageOnTheMenuButton, &farmScene,
     L"Only on the farm's ground: set it down on the grass", &setDownThenTakeTheSpade, &holdsTheSpadeAndThePackageLies},
    {"PackageWhileTheFarmerIsBusy", &busyDigging, &packageClickedTwiceWhileBusy, &farmScene,
     L"Already ordered: he will come here", &noFurtherOrder, &carriesThePackage},
    {"ScytheWithAnotherCrop", &scytheWithCarrots, &clickTheRipePlot, &farmScene,
     L"The scythe holds another crop: unload it first", &unloadThenMow, &mowsTheWheat, 3},
    {"CustomerWalkedOn", &customerWalkingOn, &clickTheCustomerWalkingOn, &marketScene,
     L"Her offer ran out: she is leaving", &openTheStall, &stallWindowOpen},
    {"CompetitorsCounter", &marketWithGoods, &clickACompetitorsCounter, &marketScene,
     L"That counter belongs to someone else", &openTheStall, &stallWindowOpen},
    {"WellsUpgradeWhileHePours", &pouringUnderTheWellsUpgrade, &clickTheWellsUpgrade, &farmScene,
     L"Not while he waters: click again when he is done", &upgradeOncePoured, &wellUpgradedAndCanGone},
    {"BuildingPlaceNotOpenYet", &productionWithAClosedPlace, &clickTheClosedPlace, &productionScene, nullptr,
     &clickTheOpenPlace, &buildingShopOpen},
};

// The words a row expects; the closed place names the level it opens at.
std::wstring expectedWords(const sRefusal& row, const ClickRefusals& t)
{
    if (row.words)
        return row.words;
    const std::int32_t opens = productionTables().getManufacturePlaceBuyInfo(t.target_place).level;
    return L"Opens at production level " + std::to_wstring(opens);
}

using PlayedRefusals = ClickRefusals;

// Each row clicked as the old road clicks (a frame between the move and the press, so that what follows the
// cursor stands under it at the press) and as a hand clicks (the move and the press read together).
enum class PressWay
{
    FrameBetween,
    ByHand,
};

class RefusedClicks : public PlayedRefusals, public ::testing::WithParamInterface<std::tuple<sRefusal, PressWay>>
{
};

TEST_P(RefusedClicks, SayWhyWhereTheClickWasMadeAndTheNextOrderIsDone)
{
    const sRefusal& row = std::get<0>(GetParam());
    ASSERT_NO_FATAL_FAILURE(startGame());
    pressByHand(std::get<1>(GetParam()) == PressWay::ByHand);
    ASSERT_NO_FATAL_FAILURE(row.arrange(*this));
    Engine::cView& scene = *row.scene();
    for (int time = 0; time < row.repeats; ++time)
    {
        SCOPED_TRACE("refusal " + std::to_string(time + 1));
        ASSERT_TRUE(wordsGone(scene));
        ASSERT_NO_FATAL_FAILURE(row.click(*this));
        EXPECT_TRUE(wordsRise(scene, expectedWords(row, *this)));
    }
    row.next(*this);
    EXPECT_TRUE(ProgramRoad::runUntil(row.done, 90.0f)) << "the next order is carried out";
}

std::string pressWayName(PressWay way)
{
    return way == PressWay::ByHand ? "ByHand" : "FrameBetween";
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedClicks,
                         ::testing::Combine(::testing::ValuesIn(kRefusals),
                                            ::testing::Values(PressWay::FrameBetween, PressWay::ByHand)),
                         [](const ::testing::TestParamInfo<std::tuple<sRefusal, PressWay>>& info)
                         { return std::string(std::get<0>(info.param).name) + pressWayName(std::get<1>(info.param)); });

// The table's check of the words fires on a refusal made silent (its words taken away as they rise) and
// on other words than the row's; it passes the same refusal said aloud.
using SilentRefusal = PlayedRefusals;

TEST_F(SilentRefusal, FailsTheWordsCheck)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    click_refusals::holdPaidPackage(*this);
    Engine::cView& farm = *cFarm::getInstance();
    const std::wstring words = L"Not on the warehouse: set it down on the grass";
    packageOnTheWarehouse(*this);
    EXPECT_TRUE(wordsRise(farm, words));
    ASSERT_TRUE(wordsGone(farm));

    packageOnTheWarehouse(*this);
    farm.forEachChild(
        [](Engine::cView* child)
        {
            if (auto* rising = dynamic_cast<cFlyText*>(child))
                rising->hide();
        });
    EXPECT_FALSE(wordsRise(farm, words)) << "a silent refusal";
    ASSERT_TRUE(wordsGone(farm));

    packageOnTheWarehouse(*this);
    EXPECT_FALSE(wordsRise(farm, L"Seeds can't lie on a plot: set it down on the grass")) << "other words";
}

// ---- where a package may lie ---------------------------------------------------------------------------

// A place pressed with a package just bought in the hand: a refused place names what lies there (the
// package goes back unbought), open grass takes it and charges its price.
struct sPackagePlace
{
    const char* name;
    Vector2 (*where)();
    // Null: the package lies there.
    const wchar_t* words;
};

void PrintTo(const sPackagePlace& row, std::ostream* out)
{
    *out << row.name;
}

// The top row's first plot (not the player's yet, its ground all the same), and a point from which a
// package would cover the plot's top edge by four units and nothing else.
const cFarmField& topLeftPlot()
{
    return *cFarm::getInstance()->getFieldViews().front();
}

// What of the farm the draw pass hands the device after the lying package over its middle, covering it
// there; the package's own parts aside.
std::vector<std::string> drawnOverTheMiddleOf(const cInstrument& package)
{
    const std::vector<Engine::cView*> order = Engine::cViewRegistry::get().drawOrder();
    const auto drawn = std::find(order.begin(), order.end(), &package);
    if (drawn == order.end())
        return {"the package is not drawn"};
    std::vector<std::string> over;
    const Vector2 middle = package.getPosition();
    for (auto it = drawn + 1; it != order.end(); ++it)
        if (test::isDrawn(*it) && test::isWithin(*it, cFarm::getInstance()) && !test::isWithin(*it, &package) &&
            controlContainsPoint(*static_cast<const Engine::cControl*>(*it), middle.x, middle.y))
            over.push_back(test::describe(*it));
    return over;
}

const sPackagePlace kPackagePlaces[] = {
    {"PlotsMiddle", [] { return ClickRefusals::plot(0).getPosition(); }, L"Seeds can't lie on a plot: not bought"},
    {"PlotsEdge", [] { return topLeftPlot().getPosition() + Vector2(0.0f, -40.0f); },
     L"Seeds can't lie on a plot: not bought"},
    {"Spade", [] { return ClickRefusals::tool(sGameState::kStartSpadeUid).getPosition(); },
     L"Not on the spade: not bought"},
    {"Scythe", [] { return ClickRefusals::tool(sGameState::kStartScytheUid).getPosition(); },
     L"Not on the scythe: not bought"},
    {"AnotherPackage", [] { return kOpenGround + Vector2(12.0f, 0.0f); }, L"Not on other seeds: not bought"},
    {"Well", [] { return hitPoint(*cWaterSource::getInstance()); }, L"Not on the well: not bought"},
    {"Warehouse", [] { return hitPoint(*cWareHouse::getInstance()); }, L"Not on the warehouse: not bought"},
    {"OpenGrass", [] { return kOpenGround + Vector2(-100.0f, 0.0f); }, nullptr},
    // Its right edge on the top-left plot's left edge, its foot beside the well's roof.
    {"GrassTouchingAPlot",
     [] { return topLeftPlot().getPosition() + Vector2(-(56.0f + 40.0f) / 2.0f, 12.0f); }, nullptr},
};

class PackagePlaces : public PlayedRefusals,
                      public ::testing::WithParamInterface<std::tuple<sPackagePlace, PressWay>>
{
};

TEST_P(PackagePlaces, APackageLiesOnlyOnOpenGround)
{
    const sPackagePlace& row = std::get<0>(GetParam());
    ASSERT_NO_FATAL_FAILURE(startGame());
    pressByHand(std::get<1>(GetParam()) == PressWay::ByHand);
    lying_package = packageLyingAt(kOpenGround);
    money_before = state().getMoney();
    held_package = buyPackageAndWait();
    ASSERT_GE(held_package, 0);
    const Vector2 at = row.where();
    road.clickAt(at);
    Engine::cView& farm = *cFarm::getInstance();
    EXPECT_TRUE(noOrderGiven()) << "the place under the press took it as an order too";
    if (row.words)
    {
        EXPECT_TRUE(wordsRise(farm, row.words));
        EXPECT_EQ(state().findObjectOrNull(held_package), nullptr) << "the package went back to the shop";
        EXPECT_EQ(state().getMoney(), money_before) << "nothing was charged";
        return;
    }
    const sPlacedObject* record = state().findObjectOrNull(held_package);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->drag_state, sPlacedObject::kLying);
    EXPECT_EQ(record->position, at) << "it lies where the press was made";
    EXPECT_EQ(state().getMoney(), money_before - cGame::getInstance()->getSeedInfo(kWheat - 1).cost);
    EXPECT_TRUE(wordsOn(farm).empty()) << "no words for a package set down";
    // Lying, it is drawn as an object on the ground: upright, and nothing of the farm over its middle.
    road.moveMouse(kRest);
    const cInstrument& package = tool(held_package);
    EXPECT_EQ(package.getAngle(), 0.0f);
    EXPECT_EQ(drawnOverTheMiddleOf(package), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, PackagePlaces,
                         ::testing::Combine(::testing::ValuesIn(kPackagePlaces),
                                            ::testing::Values(PressWay::FrameBetween, PressWay::ByHand)),
                         [](const ::testing::TestParamInfo<std::tuple<sPackagePlace, PressWay>>& info)
                         { return std::string(std::get<0>(info.param).name) + pressWayName(std::get<1>(info.param)); });

// The tip of the plot under the cursor goes when a window stops the game over it: the plot hears no leave
// under the window, and the tip stood drawn over the window's corner.
using TipUnderAWindow = PlayedRefusals;

TEST_F(TipUnderAWindow, GoesWhenTheWindowOpens)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    road.moveMouse(ClickRefusals::plot(0).getPosition());
    cFieldTip& tip = *cFieldTip::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return tip.isVisible() && tip.getChildAlpha() > 0.0f; }, 5.0f))
        << "the plot's tip came up";
    ASSERT_NE(ProgramRoad::openGameMenu(), nullptr);
    ProgramRoad::frame();
    EXPECT_FALSE(tip.isVisible()) << "the tip stands over the window";
}

} // namespace
} // namespace click_refusals
