/*
 * Tests the market scene on a real game state: how it is built from saved records and data files,
 * how customers, queues, contracts and counters appear on it, and what leaving it clears. Most
 * tests seed the state in the callback given to startMarket, because the scene takes its records
 * over while it is built, and then compare records with views. Where a test changes a record by
 * hand, it calls the matching refresh before it looks at the view. The contract tests go further
 * and run the program's frames, clicking with the mouse and waiting for dialogs to fade.
 */
#include "game/economy/cMarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/simulation/SimulationSteps.h"
#include "game/play/cGame.h"
#include "game/screens/cPreload.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cCustomerBaloon.h"
#include "game/economy/cCustomerTables.h"
#include "game/effects/cExpEffect.h"
#include "tests/game/economy/MarketFixture.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/ChildViews.h"
#include "tests/support/TutorialLessons.h"

namespace
{

using test::MarketTest;
using test::ProgramRoad;

// Waypoints of the shipped graph.
constexpr std::int32_t kCounter0Queue = 9;
// Contract places are handed out in this order: a reservation gives 23 while it is free and 24
// when 23 is taken.
constexpr std::int32_t kFirstContractPlace = 23;
constexpr std::int32_t kSecondContractPlace = 24;
constexpr std::int32_t kInner = 3;

// ---- building -------------------------------------------------------------------------------------------

class MarketBuild : public MarketTest
{
};

// Nothing is seeded here, so the numbers checked are those of the shipped data and the new game; a
// change to the market's data files has to be repeated here.
TEST_F(MarketBuild, ReadsSixCountersTheGraphTheTuningAndThirteenSounds)
{
    cMarket& scene = startMarket();
    ASSERT_EQ(scene.getCounterCount(), 6);
    for (int c = 0; c < 6; ++c)
    {
        EXPECT_EQ(counter(c).getIndex(), c);
        EXPECT_NE(scene.findCounterWayPoint(c), -1) << "counter " << c << " has a queue point";
    }
    EXPECT_EQ(scene.getWayPointCount(), 30);
    EXPECT_EQ(scene.getGraph().getSpawnList(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_GE(scene.getGraph().getInnerList().size(), 4u);
    for (std::size_t s = 0; s < cMarket::kSoundCount; ++s)
        EXPECT_NE(scene.getSound(static_cast<cMarket::Sound>(s)), nullptr) << "sound " << s;
    EXPECT_FLOAT_EQ(scene.getCompetitorTuning().undercut_chance, 0.35f);
    // A stall at the base price (the first counter wins a tie) keeps its buyers: no undercut goes below it.
    EXPECT_FLOAT_EQ(scene.getCompetitorTuning().undercut_floor, 1.0f);
    EXPECT_FLOAT_EQ(scene.getCompetitorTuning().plain_factor, 1.3f);
    EXPECT_FLOAT_EQ(scene.getCustomerWaitTimeout(), 45.0f);
    EXPECT_FLOAT_EQ(scene.getBuyLimitCoef(0), 1.0f);
    EXPECT_FLOAT_EQ(scene.getBuyLimitCoef(5), 1.7f);
    // The delay is drawn at random, so one draw proves little; twenty are held against the range
    // of 30 to 60, both ends allowed.
    for (int i = 0; i < 20; ++i)
    {
        const float delay = scene.randomRevisionDelay();
        EXPECT_GE(delay, 30.0f);
        EXPECT_LE(delay, 60.0f);
    }
    EXPECT_FALSE(scene.getExitButton()->isVisible()) << "the HUD's farm button leaves the market";
    // The stage's shelves and their capacity come with the counters.
    EXPECT_EQ(state().m_counters[0].shelves, 3);
    // The two counters stand at different stages, and the number of shelves follows the stage: 3
    // for the player's first stall, 7 for the competitor's.
    EXPECT_EQ(state().m_counters[4].shelves, 7);
    EXPECT_EQ(state().m_counters[0].shelf[0].capacity, cGame::getInstance()->getShelfCapacity(0));
}

TEST_F(MarketBuild, WalkingSpeedsAreAboveZeroAndInTheRangeTheMarketWants)
{
    const cMarket& scene = startMarket();
    // Six types with three looks each give 18 speeds. A speed of zero would leave a customer
    // standing where he came in.
    for (int type = 0; type < 6; ++type)
        for (int look = 0; look < 3; ++look)
        {
            const float speed = scene.getCustomerTables().getWalkSpeed(type, look);
            EXPECT_GE(speed, 60.0f);
            EXPECT_LE(speed, 100.0f);
        }
}

// Five records go in and four stay. The graph has 30 waypoints, so waypoint 99 has no place on it
// and that record is removed from the state as well, not only left without a view.
TEST_F(MarketBuild, RestoresSavedCustomersAndDropsTheOnesItCannotPlace)
{
    startMarket([](sGameState& s) {
        s.m_customers.push_back(walker(3, 2, kInner));
        s.m_customers.push_back(walker(7, 2, kInner));
        // A contract customer at his place, one queueing at counter 0, one off the graph.
        sCustomerState contract = walker(5, kFirstContractPlace, kFirstContractPlace);
        // State, goal and is_task together make him the holder of place 23, which the market must
        // mark as taken again while it restores him.
        contract.state = sCustomerState::kAtContractPlace;
        contract.task_count = 4;
        contract.is_task = 1;
        s.m_customers.push_back(contract);
        // Restoring him must also rebuild his place in the queue: slot 0 of counter 0 gets his
        // product 6, a waiting count of 1 and one gauge.
        sCustomerState queueing = walker(4, kCounter0Queue, kCounter0Queue, 6);
        queueing.state = sCustomerState::kAtCounter;
        queueing.pose = 9; // a damaged pose stands as pose 4
        s.m_customers.push_back(queueing);
        s.m_customers.push_back(walker(40, 99, kInner));
    });
    cMarket& scene = market();
    ASSERT_EQ(state().m_customers.size(), 4u) << "the customer off the graph was dropped";
    EXPECT_EQ(scene.getCustomerViews().size(), 4u);
    for (const sCustomerState& record : state().m_customers)
        EXPECT_NE(scene.findCustomerView(record.id), nullptr);
    // The highest saved id is 40, so the next is 41. Counting the dropped record too keeps its id
    // from being given out a second time.
    EXPECT_EQ(scene.getNextCustomerId(), 41) << "above every saved id, the dropped one included";
    EXPECT_EQ(scene.reserveKontraktPlace(), kSecondContractPlace) << "the contract customer took his place back";
    const sDesireSlot& slot = counter(0).getSlot(0);
    EXPECT_EQ(slot.product, 6);
    EXPECT_EQ(slot.waiting, 1);
    EXPECT_EQ(slot.gauges.size(), 1u);
    EXPECT_EQ(scene.findCustomerView(4)->getColumn(), 4);
    // Customer 5 is the only one with is_task set, so the search has one possible answer.
    EXPECT_EQ(scene.findTaskCustomer(), scene.findCustomerView(5));
}

TEST_F(MarketBuild, TheNextSpawnTakesTheIdAboveTheSavedOnes)
{
    startMarket([](sGameState& s) {
        s.m_customers.push_back(walker(3, 2, kInner));
        s.m_customers.push_back(walker(7, 2, kInner));
    });
    // The saved ids are 3 and 7, and the new customer gets 7 + 1 = 8 rather than the gap at 4.
    const std::int32_t id = market().spawnCustomer(1, 4, 0, Vector2(15, 330), -1, Vector2(), false, 0, 0, 45.0f, 0.0f, false);
    EXPECT_EQ(id, 8);
}

TEST_F(MarketBuild, BringsCounterRecordsIntoTheTables)
{
    // Level 9 lies beyond the shelf table and is brought down to its last index, the stage count
    // less one, so that later lookups by level stay inside the table.
    startMarket([](sGameState& s) { s.m_counters[1].shelf_level = 9; });
    EXPECT_EQ(state().m_counters[1].shelf_level, cGame::getInstance()->getShelfStageCount() - 1);
}

TEST_F(MarketBuild, AZeroWalkingSpeedIsRefusedNamingTheCustomerFile)
{
    const std::filesystem::path file = road.dataFolder() / "Customer/Customer.xml";
    std::string text = test::readFile(file);
    const std::string first = "Speed=\"";
    // Replaces the seven characters of the attribute's name and quote plus two digits, so a speed
    // written as 80 becomes 0. This relies on the first speed after the WalkSpeed tag having two
    // digits. The file must be written before startMarket reads it.
    text.replace(text.find(first, text.find("<WalkSpeed>")), first.size() + 2, "Speed=\"0");
    test::writeFile(file, text);
    const cMarket& scene = startMarket();
    // The refused entry is that of type 0, look 0; it falls back to the default speed and the
    // market still starts.
    EXPECT_FLOAT_EQ(scene.getCustomerTables().getWalkSpeed(0, 0), cCustomerTables::kDefaultWalkSpeed);
    EXPECT_NE(Engine::errorText().find("Customer/Customer.xml"), std::string::npos) << Engine::errorText();
}

// ---- customers ------------------------------------------------------------------------------------------

class MarketCustomers : public MarketTest
{
};

TEST_F(MarketCustomers, SpawnsAndRemovalsKeepOneViewPerRecord)
{
    cMarket& scene = startMarket();
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(scene.spawnCustomer(i, 3, 0, Vector2(15, 330), -1, Vector2(), false, 0, 0, 45.0f, 0.0f, false));
    ASSERT_EQ(state().m_customers.size(), 5u);
    // The record and the view are removed by separate calls, and whoever removes a customer has to
    // make both. With only the first, a view would stay behind without a record.
    state().removeCustomer(ids[1]);
    scene.removeCustomerView(ids[1]);
    // An id without a view is ignored: the count below is still 4.
    scene.removeCustomerView(1000);
    EXPECT_EQ(scene.getCustomerViews().size(), 4u);
    for (const sCustomerState& record : state().m_customers)
        EXPECT_NE(scene.findCustomerView(record.id), nullptr);
    // A task customer without a free place costs an id and leaves no view.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(scene.spawnCustomer(0, 3, 0, Vector2(15, 330), -1, Vector2(), false, 5, 4, 60.0f, 60.0f, false), -1);
    // The three task customers above took all the contract places. The fourth is refused with -1,
    // yet the id counter has moved on by one, so ids may have gaps.
    const std::int32_t next = scene.getNextCustomerId();
    EXPECT_EQ(scene.spawnCustomer(0, 3, 0, Vector2(15, 330), -1, Vector2(), false, 5, 4, 60.0f, 60.0f, false), -1);
    EXPECT_EQ(scene.getNextCustomerId(), next + 1);
    EXPECT_EQ(scene.getCustomerViews().size(), state().m_customers.size());
}

TEST_F(MarketCustomers, ShowTheBuyPriceColouredAgainstThePlayersPrice)
{
    cMarket& scene = startMarket([](sGameState& s) {
        s.m_products[3].base_price = 10;
        s.m_products[3].price = 13;
    });
    // Type 2 pays up to 1.25 x 10 = 12.
    const std::int32_t id = scene.spawnCustomer(2, 3, 0, Vector2(15, 330), -1, Vector2(), false, 0, 0, 45.0f, 0.0f, false);
    cCustomer& view = *scene.findCustomerView(id);
    EXPECT_EQ(view.getBuyPriceText()->getText(), L"12");
    EXPECT_TRUE(view.getBuyPriceText()->isVisible());
    // The player's 13 is above the 12 this customer pays, which gives the bad colour. At 12 the
    // price is within his limit, and refreshPriceLimits has to recolour the text, as changing the
    // product's price alone does not touch the view.
    const DXColor bad = view.getBuyPriceText()->getColor();
    state().m_products[3].price = 12;
    scene.refreshPriceLimits();
    EXPECT_NE(view.getBuyPriceText()->getColor(), bad);
}

// What a customer thinks of stands inside his balloon however far he has walked: the product and the
// price while he shops, the product and whether he bought as he leaves.
TEST_F(MarketCustomers, TheBalloonHoldsItsPicturesWhileTheCustomerWalks)
{
    cMarket& scene = startMarket();
    const std::int32_t id = scene.spawnCustomer(2, 3, 0, Vector2(15, 330), -1, Vector2(), false, 0, 0, 45.0f, 0.0f, false);
    cCustomer& view = *scene.findCustomerView(id);
    const Vector2 start = view.getPosition();
    // Compares the centres of picture and balloon. Pictures that stayed where the customer came in
    // would drift further out of range with each step he takes.
    const auto expectInside = [&](const Engine::cControl& picture, const char* what)
    {
        const cCustomerBaloon& baloon = *view.getBaloon();
        // The balloon's own size covers its middle part only, so the width of a cap is added to
        // half of it. A middle of 40 with caps of 10 allows 20 + 10 = 30 to either side.
        const float half = baloon.getSize().x / 2 + baloon.getLeftCap()->getSize().x;
        EXPECT_NEAR(picture.getPosition().x, baloon.getPosition().x, half) << what;
        EXPECT_NEAR(picture.getPosition().y, baloon.getPosition().y, baloon.getSize().y / 2) << what;
    };
    // Four steps of 1.5 seconds cover 6 seconds of walking. Steps at which the balloon is hidden
    // are passed over.
    for (int step = 0; step < 4; ++step)
    {
        runGameSeconds(1.5f);
        // The reference taken above is good only while the customer is on the market, so this
        // comes before it is used again.
        ASSERT_NE(scene.findCustomerView(id), nullptr);
        if (!view.getBaloon()->isVisible())
            continue;
        expectInside(*view.getThinkIcon(), "the product");
        if (view.getBuyPriceText()->isVisible())
            expectInside(*view.getBuyPriceText(), "the price");
        if (view.getStatusIcon()->isVisible())
            expectInside(*view.getStatusIcon(), "whether he bought");
    }
    // Without this the test would also pass for a customer who never moved, whose pictures cannot
    // fall behind.
    EXPECT_NE(view.getPosition().x, start.x) << "the customer walked";
}

TEST_F(MarketCustomers, LeavingCustomersShowWhetherTheyBought)
{
    cMarket& scene = startMarket();
    const std::int32_t id = scene.spawnCustomer(2, 3, 0, Vector2(15, 330), -1, Vector2(), false, 0, 0, 45.0f, 0.0f, false);
    cCustomer& view = *scene.findCustomerView(id);
    sCustomerState& record = state().findCustomer(id);
    // Walking out is what swaps the price for the status picture; served then says whether he
    // bought. The record is changed directly, so nothing shows until refresh reads it.
    record.state = sCustomerState::kWalkingOut;
    record.served = 1;
    view.refresh();
    EXPECT_TRUE(view.getStatusIcon()->isVisible());
    EXPECT_FALSE(view.getBuyPriceText()->isVisible());
    record.state = sCustomerState::kAtCounter;
    view.refresh();
    EXPECT_FALSE(view.getBaloon()->isVisible()) << "a customer at the counter shows his wish there";
}

TEST_F(MarketCustomers, TaskCustomersShowTheirSignAndTimeGauge)
{
    // With no stock of product 3 the contract cannot be ready, so the sign first has to go through
    // its running look.
    cMarket& scene = startMarket([](sGameState& s) { s.m_products[3].stock = 0; });
    const std::int32_t id = scene.spawnCustomer(0, 3, 0, Vector2(15, 330), -1, Vector2(), false, 5, 4, 60.0f, 60.0f, false);
    cCustomer& view = *scene.findCustomerView(id);
    sCustomerState& record = state().findCustomer(id);
    // 30 of the 60 seconds given at the spawn are left, so the gauge stands at 30 / 60 = 50
    // percent.
    record.offer_timer = 30.0f;
    view.refresh();
    EXPECT_EQ(view.getSignLook(), cCustomer::kSignOfferWaiting);
    EXPECT_FLOAT_EQ(view.getTimeGauge()->getValue(), 50.0f);
    EXPECT_FALSE(view.getBuyPriceText()->isVisible());
    // Once accepted, the sign depends on the warehouse: 0 of the 4 units wanted shows a running
    // contract, and 4 of 4 a ready one.
    record.accepted = 1;
    record.time_left = 60.0f;
    view.refreshTaskSign();
    EXPECT_EQ(view.getSignLook(), cCustomer::kSignContractRunning);
    state().m_products[3].stock = 4;
    view.refreshTaskSign();
    EXPECT_EQ(view.getSignLook(), cCustomer::kSignContractReady);
}

// ---- contracts --------------------------------------------------------------------------------------------

class MarketContracts : public MarketTest
{
protected:
    static constexpr std::int32_t kCustomer = 5;
    static constexpr std::int32_t kProduct = 3;

    // A contract customer standing at the first contract place, his offer open for a minute, on the
    // market the HUD shows.
    cCustomer& startWithOffer()
    {
        startEngine();
        // The splash the program starts with would take the test's clicks for its "any key".
        delete currentSplash();
        // The pointer is not kept, because the game is reached through getInstance from here on.
        new cGame;
        // The market the HUD built for the new game goes: the test's is built from its own state.
        delete cMarket::getInstance();
        seedGameRandom(1);
        {
            // The record has to be in the state before the market is built below, since the market
            // makes its customer views from the records it finds.
            sGameState& s = state();
            s.m_products[kProduct].stock = 0;
            sCustomerState contract = walker(kCustomer, kFirstContractPlace, kFirstContractPlace, kProduct);
            contract.state = sCustomerState::kAtContractPlace;
            contract.to_counter = 1;
            contract.is_task = 1;
            contract.task_count = 4;
            // 4 units at 5 each make the contract worth 20, the sum the offer shows and the
            // delivery pays.
            contract.task_price = 5;
            contract.offer_time = 60.0f;
            // The remaining time starts equal to the whole, so the offer is fresh; the contract's
            // own time below is set up the same way.
            contract.offer_timer = 60.0f;
            contract.total_time = 300.0f;
            contract.time_left = 300.0f;
            s.m_customers.push_back(contract);
        }
        new cMarket(cGameView::getInstance());
        cGameView::getInstance()->showMarket();
        const Vector2 place = market().getWayPoint(kFirstContractPlace).pos;
        // The waypoint's position can be asked for only once the market is built. Record and view
        // both get it, so that they agree before the first frame moves or draws him.
        state().findCustomer(kCustomer).position = place;
        market().setCustomerPosition(kCustomer, place);
        cCustomer& view = *market().findCustomerView(kCustomer);
        view.refresh();
        // One frame is run so that the view is laid out and drawn before a test clicks on it.
        ProgramRoad::frame();
        return view;
    }
    void clickOn(const cCustomer& view)
    {
        road.clickAt(view.getTaskSign()->getPosition());
        // Parks the pointer in a far corner, so that it does not rest on the customer or on a
        // dialog opening over him.
        road.moveMouse(Vector2(790.0f, 590.0f));
    }
    // Looks the record up on each call instead of keeping a reference, which could dangle once
    // frames have run and customers were added or removed. The customer must still exist; where he
    // may be gone, findCustomerOrNull is used.
    static sCustomerState& record() { return state().findCustomer(kCustomer); }
};

TEST_F(MarketContracts, TheMarketMakesTheContractDialogsAndTakesThemAlong)
{
    startMarket();
    ASSERT_NE(cAddLevelInfo::getInstance(), nullptr);
    ASSERT_NE(cAddLevelConfirm::getInstance(), nullptr);
    EXPECT_EQ(market().getOfferDialog(), cAddLevelInfo::getInstance());
    EXPECT_EQ(market().getDeliveryDialog(), cAddLevelConfirm::getInstance());
    EXPECT_EQ(cAddLevelInfo::getInstance()->getParent(), nullptr) << "above every scene";
    EXPECT_FALSE(cAddLevelInfo::getInstance()->isVisible());
    EXPECT_FALSE(cAddLevelConfirm::getInstance()->isVisible());
    // The dialogs have no parent view that would delete them with the tree, so the market has to
    // do it itself. Left alive, they would still be found through getInstance after their market
    // is gone.
    delete &market();
    EXPECT_EQ(cAddLevelInfo::getInstance(), nullptr);
    EXPECT_EQ(cAddLevelConfirm::getInstance(), nullptr);
}

TEST_F(MarketContracts, ClickingATaskCustomerOpensHisOfferAndAcceptingStartsTheContract)
{
    cCustomer& view = startWithOffer();
    ASSERT_EQ(view.getSignLook(), cCustomer::kSignOfferWaiting);
    cAddLevelInfo& offer = *cAddLevelInfo::getInstance();
    clickOn(view);
    ASSERT_TRUE(offer.isVisible()) << "his offer opens";
    EXPECT_EQ(offer.getCustomerId(), kCustomer);
    EXPECT_EQ(offer.getAvailMoney()->getText(), L"20");
    EXPECT_FALSE(cAddLevelConfirm::getInstance()->isVisible());

    // A click while the dialog fades in is not taken.
    cAddLevelInfo::onAccept(offer.getYesButton());
    // The handler was called directly, past the mouse and the button, so it is the handler itself
    // that has to turn down a press before the dialog is fully shown.
    EXPECT_EQ(record().accepted, 0);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return offer.isFullyShown(); }, 5.0f));
    EXPECT_TRUE(cGame::getInstance()->isPaused());
    // Time left here shows that the zero after the click comes from accepting and not from an
    // offer that ran out.
    const float offer_left = record().offer_timer;
    EXPECT_GT(offer_left, 0.0f);
    road.click(offer.getYesButton());
    EXPECT_EQ(record().accepted, 1);
    EXPECT_FLOAT_EQ(record().offer_timer, 0.0f);
    EXPECT_EQ(view.getSignLook(), cCustomer::kSignContractRunning) << "his view shows the running contract";
    // The game stays paused until the dialog has faded out, so the contract's time can be measured
    // only after this wait.
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !offer.isVisible(); }, 5.0f));
    EXPECT_FALSE(cGame::getInstance()->isPaused());

    // The contract's time runs.
    const float time_left = record().time_left;
    ProgramRoad::runSeconds(1.0f);
    EXPECT_LT(record().time_left, time_left);
    EXPECT_EQ(record().state, sCustomerState::kAtContractPlace) << "he waits for his goods";

    // Clicked again, he asks for his delivery, which the empty warehouse cannot make.
    clickOn(view);
    // The same click leads to a different dialog now: accepted chooses the delivery instead of the
    // offer. With 0 of 4 units in stock its yes button is locked.
    cAddLevelConfirm& delivery = *cAddLevelConfirm::getInstance();
    ASSERT_TRUE(delivery.isVisible());
    EXPECT_FALSE(offer.isVisible());
    EXPECT_EQ(delivery.getCustomerId(), kCustomer);
    EXPECT_FALSE(delivery.getYesButton()->isClickable());
}

// The player clicks the customer he sees: her head, her body, her feet and her balloon each open her
// offer (the points taken from the picture the device drew for her), not only the small sign.
TEST_F(MarketContracts, HerFigureAndHerBalloonOpenHerOffer)
{
    cCustomer& view = startWithOffer();
    cAddLevelInfo& offer = *cAddLevelInfo::getInstance();
    // The quads are read from what was drawn, so some frames have to run first.
    ProgramRoad::runSeconds(0.2f);
    // Her picture: the quad of her look where she stands (her outline shares the sheet).
    const Vector2 centre = test::screenRectOf(view).center();
    // Starts empty with an area of zero, so the first quad around the centre is taken and then
    // replaced by any larger one. If none fits, the width stays 0 and the assertion below stops
    // the test.
    RectF body;
    for (const RectF& quad : test::drawnQuadsOf(view))
        if (quad.contains(centre) && quad.width() * quad.height() > body.width() * body.height())
            body = quad;
    ASSERT_GT(body.width(), 0.0f) << "her picture is drawn";
    const std::vector<RectF> balloon = test::drawnQuadsOf(*view.getBaloon());
    ASSERT_FALSE(balloon.empty()) << "her balloon is drawn";
    // Points are fractions of the drawn height measured from the top: for a figure 100 high, the
    // head is clicked at 15, the body at 50 and the feet at 90.
    const struct
    {
        const char* part;
        Vector2 point;
    } points[] = {
        {"head", Vector2(body.center().x, body.top + body.height() * 0.15f)},
        {"body", body.center()},
        {"feet", Vector2(body.center().x, body.top + body.height() * 0.9f)},
        {"balloon", balloon.front().center()},
    };
    for (const auto& at : points)
    {
        SCOPED_TRACE(at.part);
        road.clickAt(at.point);
        road.moveMouse(Vector2(790.0f, 590.0f));
        ASSERT_TRUE(offer.isVisible()) << "a click at " << at.point.x << "," << at.point.y << " opens her offer";
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return offer.isFullyShown(); }, 5.0f));
        // Declining leaves the offer open, so the next point can open it again. The wait for the
        // dialog to vanish matters too, as it would otherwise take the next click.
        road.click(offer.getNoButton());
        road.moveMouse(Vector2(790.0f, 590.0f));
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !offer.isVisible(); }, 5.0f));
        EXPECT_EQ(record().accepted, 0);
    }
    // Beside her, nothing opens.
    road.clickAt(Vector2(body.right + 30.0f, body.center().y));
    road.moveMouse(Vector2(790.0f, 590.0f));
    EXPECT_FALSE(offer.isVisible());
}

TEST_F(MarketContracts, DeliveringSendsTheCustomerAwayPaid)
{
    cCustomer& view = startWithOffer();
    // Puts the record where accepting would have left it, with no offer time remaining, so the
    // click goes straight to the delivery.
    record().accepted = 1;
    record().offer_timer = 0.0f;
    state().m_products[kProduct].stock = 6;
    view.refresh();
    const std::int32_t money = state().getMoney();
    clickOn(view);
    cAddLevelConfirm& delivery = *cAddLevelConfirm::getInstance();
    ASSERT_TRUE(delivery.isVisible());
    ASSERT_TRUE(delivery.getYesButton()->isClickable());
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return delivery.isFullyShown(); }, 5.0f));
    road.click(delivery.getYesButton());
    // The delivery pays 4 x 5 = 20 and takes 4 of the 6 units, which leaves 2.
    EXPECT_EQ(state().getMoney(), money + 20);
    EXPECT_EQ(state().getStock(kProduct), 2);
    EXPECT_EQ(record().served, 1);
    EXPECT_FALSE(view.getTimeGauge()->isShown()) << "his view no longer counts the contract's time";
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !delivery.isVisible(); }, 5.0f));
    EXPECT_FALSE(cGame::getInstance()->isPaused());
    EXPECT_TRUE(ProgramRoad::runUntil(
        []
        {
            // He may be turning, walking or already removed by the time a frame is looked at, so
            // each of the three counts as leaving.
            const sCustomerState* leaving = state().findCustomerOrNull(kCustomer);
            return !leaving || leaving->state == sCustomerState::kWalkingOut ||
                   leaving->state == sCustomerState::kTurningToWalkOut;
        },
        5.0f))
        << "served, he goes";
}

// ---- queues -----------------------------------------------------------------------------------------------

class MarketQueues : public MarketTest
{
protected:
    // Spawns a customer without queueing him anywhere; the tests put him into a slot themselves.
    // The default type 2 pays up to 1.25 times the base price, which the colour test relies on.
    cCustomer& customer(std::int32_t product, std::int32_t type = 2)
    {
        const std::int32_t id =
            market().spawnCustomer(type, product, 0, Vector2(15, 330), -1, Vector2(), false, 0, 0, 45.0f, 0.0f, false);
        return *market().findCustomerView(id);
    }
    static std::size_t gaugeCount(const sDesireSlot& slot) { return slot.gauges.size(); }
};

TEST_F(MarketQueues, GroupCustomersByProductAndPackWhenAProductLeaves)
{
    startMarket();
    cCounter& c = counter(0);
    cCustomer& a1 = customer(1);
    cCustomer& b = customer(2);
    cCustomer& a2 = customer(1);
    // The result is the slot index: the first product opens slot 0, the second slot 1, and another
    // customer for product 1 joins slot 0 again.
    EXPECT_EQ(c.addWaitingCustomer(1, &a1), 0);
    EXPECT_EQ(c.addWaitingCustomer(2, &b), 1);
    EXPECT_EQ(c.addWaitingCustomer(1, &a2), 0);
    EXPECT_EQ(c.getSlot(0).waiting, 2);
    ASSERT_EQ(gaugeCount(c.getSlot(0)), 2u);
    const float width = c.getSlot(0).gauges[0]->getSize().x;
    // Gauges of one slot stand side by side, each one gauge width after the one before.
    EXPECT_FLOAT_EQ(c.getSlot(0).gauges[1]->getPosition().x - c.getSlot(0).gauges[0]->getPosition().x, width);
    const Vector2 first_gauge = c.getSlot(0).gauges[0]->getPosition();

    c.removeWaitingCustomer(1, &a1);
    EXPECT_EQ(c.getSlot(0).gauges[0]->getPosition(), first_gauge) << "the later gauge moved into the first place";
    // The last customer for product 1 leaves slot 0 empty, so the products behind it move up. Used
    // slots thus stay together at the front, and slot 1 is cleared to product -1 and hidden.
    c.removeWaitingCustomer(1, &a2);
    EXPECT_EQ(c.getSlot(0).product, 2) << "B moved up into slot 0";
    EXPECT_EQ(c.getSlot(0).waiting, 1);
    ASSERT_EQ(gaugeCount(c.getSlot(0)), 1u);
    EXPECT_EQ(c.getSlot(0).gauges[0]->getPosition(), first_gauge);
    EXPECT_EQ(c.getSlot(1).product, -1);
    EXPECT_FALSE(c.getSlot(1).back->isVisible());
}

TEST_F(MarketQueues, RefuseAFourthProduct)
{
    startMarket();
    cCounter& c = counter(0);
    for (std::int32_t product = 1; product <= 3; ++product)
        EXPECT_EQ(c.addWaitingCustomer(product, &customer(product)), product - 1);
    // Products 1 to 3 fill slots 0 to 2. A fourth product finds no slot and gets -1, which a
    // caller has to check before using it as an index.
    EXPECT_EQ(c.addWaitingCustomer(4, &customer(4)), -1);
}

TEST_F(MarketQueues, ColourGaugesByTheBuyLimitAndKeepCountAndGaugesEqual)
{
    startMarket([](sGameState& s) {
        s.m_products[3].base_price = 10;
        s.m_products[3].price = 13;
    });
    cCounter& c = counter(0);
    cCustomer& first = customer(3);
    cCustomer& second = customer(3);
    c.addWaitingCustomer(3, &first);
    c.addWaitingCustomer(3, &second);
    // The base price of 10 gives these customers a limit of 12. The price of 13 is over it and 12
    // is not, so the same gauge turns from bad to good.
    EXPECT_EQ(c.getSlot(0).gauges[0]->getColor(), market().getBadPriceColor());
    state().m_products[3].price = 12;
    market().refreshWaitingColours();
    EXPECT_EQ(c.getSlot(0).gauges[0]->getColor(), market().getGoodPriceColor());

    // A customer whose record went: his gauge and his place in the count go together.
    state().m_customers.erase(std::find_if(state().m_customers.begin(), state().m_customers.end(),
                                           [&](const sCustomerState& r) { return r.id == first.getId(); }));
    // Colouring needs the customer's record for his limit. Where the record is missing, the
    // refresh drops the gauge and lowers the count from 2 to 1, so the two stay equal.
    market().refreshWaitingColours();
    EXPECT_EQ(c.getSlot(0).waiting, 1);
    EXPECT_EQ(gaugeCount(c.getSlot(0)), 1u);
}

TEST_F(MarketQueues, GaugesAdvanceUpToTheirMaximum)
{
    startMarket();
    cCounter& c = counter(0);
    c.addWaitingCustomer(3, &customer(3));
    Engine::cProgressFloat& gauge = *c.getSlot(0).gauges[0];
    // Read from the gauge rather than assumed to be zero, so only the advance is tested.
    const float start = gauge.getValue();
    c.updateWaitGauges(2.0f);
    EXPECT_FLOAT_EQ(gauge.getValue(), start + 2.0f);
    // A step far past the end stops at the maximum instead of running over.
    c.updateWaitGauges(1000.0f);
    EXPECT_FLOAT_EQ(gauge.getValue(), gauge.getMaxValue());
}

// ---- counters -------------------------------------------------------------------------------------------------

class MarketCounters : public MarketTest
{
};

struct sColourCase
{
    std::int32_t owner, price, base;
    // Doubles as the index into the colour array of the test below, so the order there must match.
    int expected; // 0 good, 1 average, 2 bad
};

TEST_F(MarketCounters, ColourPriceTagsByOwnerAndBasePrice)
{
    const cMarket& scene = startMarket();
    const DXColor colours[3] = {scene.getGoodPriceColor(), scene.getAvgPriceColor(), scene.getBadPriceColor()};
    // bad_price_coef 1.5, avg_price_coef 1.2.
    const sColourCase cases[] = {{1, 10, 8, 1}, {1, 12, 8, 1}, {1, 13, 8, 2}, {1, 8, 8, 0}, {0, 9, 8, 0},
                                 {0, 10, 8, 1}, {0, 13, 8, 2}, {3, 8, 8, 0}, {3, 9, 8, 1}};
    // With a base of 8, the bad colour begins above 8 x 1.5 = 12: a price of 12 is still average,
    // 13 is bad. Owner 0 keeps the good colour up to 8 x 1.2 = 9.6, so 9 is good and 10 average,
    // while for owner 3 a 9 is already average.
    for (const sColourCase& c : cases)
    {
        state().m_products[3].base_price = c.base;
        EXPECT_EQ(counter(0).priceColour(c.owner, c.price, 3), colours[c.expected])
            << "owner " << c.owner << ", price " << c.price;
    }
}

TEST_F(MarketCounters, ShowTheirShelvesWithPriceTags)
{
    startMarket([](sGameState& s) {
        // The shelf holds product 3, and its tag takes the 7 from the product's price, not from
        // the shelf's record.
        s.m_counters[0].shelf[0] = {5, 3, 10, 0, 0};
        s.m_products[3].price = 7;
    });
    const cCounter::sStageLayout& stage = counter(0).getStageLayout(0);
    EXPECT_TRUE(stage.shelves[0].product->isVisible());
    EXPECT_TRUE(stage.shelves[0].price_tag->isVisible());
    EXPECT_EQ(stage.shelves[0].price_tag->getText(), L"7");
    EXPECT_FALSE(stage.shelves[1].price_tag->isVisible()) << "an empty shelf shows no tag";
    EXPECT_TRUE(stage.shelves[1].back->isVisible());
    EXPECT_FALSE(counter(0).getStageLayout(1).shelves[0].back->isVisible()) << "other stages are hidden";
    EXPECT_TRUE(counter(0).getNameLine()->isVisible());
    EXPECT_EQ(counter(0).getNameText(), L"Anna");
}

TEST_F(MarketCounters, AnEmptyPlaceShowsNoShelvesAndNoName)
{
    startMarket([](sGameState& s) { s.m_counters[2].stage = -1; });
    for (const std::size_t stage : {0u, 1u, 2u})
        for (const cCounter::sShelfView& shelf : counter(2).getStageLayout(stage).shelves)
        {
            // Stages have different numbers of shelves, so some entries of a layout have no
            // pictures at all and must be skipped before they are used.
            if (!shelf.back)
                continue;
            EXPECT_FALSE(shelf.back->isVisible());
            EXPECT_FALSE(shelf.price_tag->isVisible());
        }
    EXPECT_FALSE(counter(2).getNameLine()->isVisible());
    EXPECT_EQ(state().m_counters[2].shelves, 0);
}

// A name plate that is shown never stands blank: the player's carries the profile's name, another
// trader's the name in its record, a competitor's the plate's own name from the layout.
TEST_F(MarketCounters, EveryShownNamePlateCarriesAName)
{
    startMarket([](sGameState& s) {
        sCounterState& trader = s.m_counters[3];
        trader.owner = sCounterState::kTrader;
        trader.stage = 1;
        const std::string name = "Berta";
        std::copy(name.begin(), name.end(), trader.name.begin());
    });
    EXPECT_EQ(counter(0).getNameText(), L"Anna");
    EXPECT_EQ(counter(3).getNameText(), L"Berta");
    // Counters 4 and 5 are included because their records carry no name of their own and the plate
    // has to fall back on its layout text.
    for (const int index : {0, 3, 4, 5})
    {
        EXPECT_TRUE(counter(index).getNameLine()->isVisible()) << "counter " << index;
        EXPECT_FALSE(counter(index).getNameText().empty()) << "counter " << index;
    }
    EXPECT_EQ(counter(4).getNameText(), counter(5).getNameText()) << "the competitors share the plate's name";
    EXPECT_FALSE(counter(1).getNameLine()->isVisible()) << "a free place has no plate";
}

TEST_F(MarketCounters, HighlightOnlyThePlayersStallWithGoods)
{
    startMarket();
    counter(0).setState(Engine::cButtonPrototype::StateHover);
    EXPECT_FALSE(counter(0).getOverlay()->isVisible()) << "an empty warehouse and empty shelves";
    state().m_products[2].stock = 3;
    // Going back to normal first makes the next hover a real change of state, at which the goods
    // are looked at again. New stock alone does not light the stall.
    counter(0).setState(Engine::cButtonPrototype::StateNormal);
    counter(0).setState(Engine::cButtonPrototype::StateHover);
    EXPECT_TRUE(counter(0).getOverlay()->isVisible());
    // The warehouse has goods by now, so only the ownership of counter 4 keeps it dark.
    counter(4).setState(Engine::cButtonPrototype::StateHover);
    EXPECT_FALSE(counter(4).getOverlay()->isVisible());
}

TEST_F(MarketCounters, BuyingAPlaceThenItsFirstStallThenTheNextStage)
{
    startMarket([](sGameState& s) {
        // Money and experience are plentiful, so neither of them can hold back the two purchases.
        s.m_money = 5000;
        s.m_market_experience = 100000;
        s.m_counters[1].price = 350;
    });
    cCounter& place = counter(1);
    ASSERT_TRUE(place.getOffer().shown);
    EXPECT_EQ(place.getOffer().price, 350) << "the scenario's place price is shown and charged";
    // The first press buys only the ground: 5000 - 350 = 4650, the owner becomes the player, and
    // stage -1 says that nothing stands there yet. The offer then moves on to stage 0.
    cCounter::onUpgradePressed(place.getUpgradeButton());
    EXPECT_EQ(state().m_money, 4650);
    EXPECT_EQ(state().m_counters[1].owner, sCounterState::kPlayer);
    EXPECT_EQ(state().m_counters[1].stage, -1);
    EXPECT_EQ(place.getOffer().next_stage, 0);

    // The cost comes from the game's table, so the test holds when the price of a stall changes.
    // The second press on the same button builds it, with the three shelves of stage 0.
    const std::int32_t stall = cGame::getInstance()->getCounterUpInfo(0).cost;
    cCounter::onUpgradePressed(place.getUpgradeButton());
    EXPECT_EQ(state().m_money, 4650 - stall);
    EXPECT_EQ(state().m_counters[1].stage, 0);
    EXPECT_EQ(state().m_counters[1].shelves, 3);
    // Of the two progress entries, the first stall moves only number 15.
    EXPECT_EQ(state().m_award_stats[15].progress, 1);
    EXPECT_EQ(state().m_award_stats[13].progress, 0);
}

TEST_F(MarketCounters, APressTheMoneyNoLongerCoversChargesNothing)
{
    startMarket([](sGameState& s) {
        s.m_money = 100;
        s.m_market_experience = 100000;
    });
    // Calls the handler directly, as a press would that arrives after the money was spent. The
    // experience is ample, so the refusal can come only from the money, and neither money nor
    // stage may change.
    cCounter::onUpgradePressed(counter(0).getUpgradeButton());
    EXPECT_EQ(state().m_money, 100);
    EXPECT_EQ(state().m_counters[0].stage, 0);
}

TEST_F(MarketCounters, NoOfferAtTheTopStageAndNoneWhilePaused)
{
    startMarket([](sGameState& s) {
        s.m_money = 99999;
        s.m_market_experience = 100000;
        // Stage 2 is the last one, so even with money and experience there is nothing left to
        // offer.
        s.m_counters[0].stage = 2;
    });
    EXPECT_FALSE(counter(0).getUpgradeButton()->isVisible());
    cGame::getInstance()->setPause(true);
    // The pause does not reach the buttons by itself here; the refresh reads it and disables them.
    market().refreshUpgradeOffers();
    EXPECT_FALSE(counter(1).getUpgradeButton()->isEnabled());
    cGame::getInstance()->setPause(false);
}

TEST_F(MarketCounters, LeavingKeepsThePlayersStallAndFreesTheRest)
{
    cMarket& scene = startMarket([](sGameState& s) {
        s.m_counters[0].shelf[0] = {5, 3, 10, 0, 0};
        s.m_customers.push_back(walker(3, 2, kInner));
    });
    // The result is not needed: the call only takes the first contract place, so that the last
    // check can show that leaving gave it back.
    scene.reserveKontraktPlace();
    // A copy, not a reference, as the state's own counter is what it is compared with after
    // leaving.
    const sCounterState players = state().m_counters[0];
    scene.exitMarket();
    EXPECT_EQ(state().m_counters[0], players);
    for (int c = 1; c < 6; ++c)
    {
        EXPECT_EQ(state().m_counters[c].stage, -1);
        EXPECT_EQ(state().m_counters[c].owner, sCounterState::kFree);
    }
    EXPECT_TRUE(state().m_customers.empty());
    EXPECT_TRUE(scene.getCustomerViews().empty());
    EXPECT_EQ(scene.reserveKontraktPlace(), kFirstContractPlace);
}

TEST_F(MarketCounters, RevisingPricesStocksTheCompetitors)
{
    cMarket& scene = startMarket();
    // Fills the competitors' shelves in the records and brings their price tags up, without a
    // separate refresh.
    scene.revisePrices();
    for (int c : {4, 5})
        for (int s = 0; s < state().m_counters[c].shelves; ++s)
            EXPECT_EQ(state().m_counters[c].shelf[s].count, 100000);
    EXPECT_TRUE(counter(4).getStageLayout(2).shelves[0].price_tag->isVisible());
}

// A neighbour's tag shows what its customers pay, and that price stands on the product's base price: a
// product the scenario gave no base price was tagged 1 at one revision and the player's price less one
// at the next.
TEST_F(MarketCounters, ANeighboursTagShowsARealPrice)
{
    cMarket& scene = startMarket();
    // The tutorial's own claim serves as the judge here. The test first sees it hold and then
    // breaks one thing at a time, which shows that the claim can fail.
    const test::TutorialLessons::sStepClaim* claim = test::TutorialLessons::claimOf(48);
    ASSERT_NE(claim, nullptr);
    for (const int product : cGameTables::getMarketProducts())
        state().m_products[std::size_t(product)].base_price = 20;
    // The order matters: revising sets the neighbours' prices, and refreshing the counters then
    // writes them on the tags.
    scene.revisePrices();
    scene.refreshCounters();
    EXPECT_TRUE(claim->holds());

    // Planted: the first neighbour's first good without a base price.
    const std::int32_t product = state().m_counters[4].shelf[0].product;
    ASSERT_GE(product, 0);
    state().m_products[std::size_t(product)].base_price = 0;
    scene.revisePrices();
    scene.refreshCounters();
    EXPECT_FALSE(claim->holds());
    // Planted: a tag that says another price than the one paid.
    state().m_products[std::size_t(product)].base_price = 20;
    scene.revisePrices();
    scene.refreshCounters();
    // The claim has to hold again first, or the failure below might be left over from the missing
    // base price.
    ASSERT_TRUE(claim->holds());
    // Written straight onto the tag with no refresh afterwards, since a refresh would put the real
    // price back.
    counter(4).getStageLayout(std::size_t(state().m_counters[4].stage)).shelves[0].price_tag->setText(L"1");
    EXPECT_FALSE(claim->holds());
}

TEST_F(MarketCounters, AnotherCounterIsDrawnAmongThoseWithAStage)
{
    cMarket& scene = startMarket([](sGameState& s) {
        // Clears all stages, then gives one to counter 3, so the draw has a single candidate and
        // the random choice cannot change the result.
        for (sCounterState& c : s.m_counters)
            c.stage = -1;
        s.m_counters[3].stage = 1;
    });
    EXPECT_EQ(scene.randomOtherCounter(-1), 3);
    EXPECT_EQ(scene.randomOtherCounter(3), -1);
    // Counter 1 has no stage itself and still gets -1 with counter 3 standing, so callers must be
    // ready for -1 even then. Only the call with -1 returned counter 3.
    EXPECT_EQ(scene.randomOtherCounter(1), -1) << "whichever counter is given";
}

} // namespace

namespace
{

class MarketLesson : public test::MarketTest
{
protected:
    // The shipped constants keep the tutorial off.
    void switchTutorialOn()
    {
        // Rewrites the constants in the test's data folder, so it has to be called before
        // startMarket. If the exact text is not found, the file is written back unchanged.
        const std::filesystem::path constants = road.dataFolder() / "sys/constants.xml";
        std::string text = test::readFile(constants);
        const std::string off = "<Tutorial enable=\"0\"/>";
        if (const std::size_t at = text.find(off); at != std::string::npos)
            text.replace(at, off.size(), "<Tutorial enable=\"1\"/>");
        test::writeFile(constants, text);
    }
};

TEST_F(MarketLesson, TheLessonsContractFindsItsGoodsInTheWarehouse)
{
    switchTutorialOn();
    cMarket& scene = startMarket([](sGameState& s) {
        s.m_tutorial_states[29] = 2;
        s.m_products[3].stock = 1;
    });
    // The customer wants 4 units and the warehouse has 1, so without help the contract could not
    // be ready.
    const std::int32_t id = scene.spawnCustomer(0, 3, 0, Vector2(15, 330), -1, Vector2(), false, 5, 4, 3540.0f, 60.0f, true);
    ASSERT_NE(id, -1);
    // A single update of his view raises the stock from 1 to the 4 he asks for, and his sign is
    // ready at once.
    scene.findCustomerView(id)->update();
    EXPECT_EQ(state().m_products[3].stock, 4);
    EXPECT_EQ(scene.findCustomerView(id)->getSignLook(), cCustomer::kSignContractReady);
}

TEST_F(MarketTest, MarketExperienceShownOnScreenRisesFromThePlayersCounter)
{
    startMarket();
    ASSERT_NE(market().getPlayerCounter(), -1) << "a new game owns a counter";
    struct Case
    {
        const char* what;
        bool on_screen;
        bool show;
        int points;
        bool flies;
    };
    const Case cases[] = {
        {"shown on screen", true, true, 7, true},
        {"market hidden", false, true, 7, false},
        {"not asked to show", true, false, 7, false},
        {"no points", true, true, 0, false},
    };
    // The cases share one market, so the points add up and flights started earlier may still be
    // there. Each case therefore takes its own counts beforehand and checks only the difference.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        market().setVisible(c.on_screen);
        const std::int32_t before = state().m_market_experience;
        const std::size_t flights_before = test::childrenOfType<cExpEffect>(market()).size();
        cGame::getInstance()->addMarketExperience(c.points, c.show);
        EXPECT_EQ(state().m_market_experience, before + c.points) << "the points count either way";
        const std::vector<cExpEffect*> flights = test::childrenOfType<cExpEffect>(market());
        // An effect starts only when the market is visible, showing is asked for and there are
        // points; the three other cases each drop one of these.
        ASSERT_EQ(flights.size(), flights_before + (c.flies ? 1u : 0u));
        if (c.flies)
        {
            // The newest effect is the last of the children, so this one belongs to the present
            // case.
            EXPECT_EQ(flights.back()->getKind(), cExpEffect::kMarket);
            EXPECT_EQ(flights.back()->getNumber()->getText(), L"+7");
        }
    }
}

} // namespace
