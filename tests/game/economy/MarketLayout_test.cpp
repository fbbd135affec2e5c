// What the market square shows stands clear: every price fits its board, the name plates stay clear of
// the customers queueing in front of the stalls and of the offers, the customers' balloons are drawn
// above the stalls and clear of each other and of the plates, and the wares wanted at a stall are shown
// on the square. Each rule is a check over the views on the shipped layouts, and each check is shown to
// fire on the fault it looks for.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "engine/ui/cViewRegistry.h"
#include "game/economy/cCustomerBaloon.h"
#include "tests/game/economy/MarketFixture.h"
#include "tests/support/TextExtent.h"

namespace
{

using test::MarketTest;
using test::sScreenBox;

// The walkable square of the market's picture.
const sScreenBox kSquare{40.0f, 66.0f, 760.0f, 530.0f};
// Waypoints of the shipped graph: the corridor between the rows, a contract place.
constexpr std::int32_t kCorridor = 5;
constexpr std::int32_t kContractPlace = 23;

sScreenBox boxOf(const RectF& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// A price and its coin, where they are drawn.
sScreenBox priceBox(Engine::cTextMoney& price)
{
    sScreenBox box = test::textBox(price);
    if (const Engine::cPicture* coin = price.getCoin(); coin && coin->isVisible())
    {
        const sScreenBox c = test::controlBox(*coin);
        box = {std::min(box.left, c.left), std::min(box.top, c.top), std::max(box.right, c.right),
               std::max(box.bottom, c.bottom)};
    }
    return box;
}

// Every shown price of the counter that spills over its board.
std::string pricesOffTheirBoards(const cCounter& counter)
{
    std::ostringstream out;
    for (std::size_t stage = 0; stage < cCounter::kStageCount; ++stage)
        for (const cCounter::sShelfView& shelf : counter.getStageLayout(stage).shelves)
        {
            if (!shelf.price_tag || !shelf.price_tag->isVisible())
                continue;
            const sScreenBox price = priceBox(*shelf.price_tag);
            const sScreenBox board = test::controlBox(*shelf.setka);
            if (!board.holds(price, 0.5f))
                out << "  counter " << counter.getIndex() << " \"" << wideToNarrow(shelf.price_tag->getText())
                    << "\" at " << price << " on " << board << "\n";
        }
    return out.str();
}

// The boxes of the shown name plates.
std::vector<std::pair<int, sScreenBox>> plates(cMarket& market)
{
    std::vector<std::pair<int, sScreenBox>> out;
    for (int c = 0; c < 6; ++c)
        if (const Engine::cTextAnimButton* plate = market.getCounter(c)->getNameLine(); plate->isVisible())
            out.emplace_back(c, test::controlBox(*plate));
    return out;
}

// The shown balloons that run into each other or into a name plate, and those drawn before (under) a
// stall they lie on.
std::string crowdedBalloons(cMarket& market)
{
    std::vector<cCustomer*> shown;
    for (cCustomer* customer : market.getCustomerViews())
        if (customer->getBaloon()->isVisible())
            shown.push_back(customer);
    std::ostringstream out;
    for (std::size_t a = 0; a < shown.size(); ++a)
    {
        const sScreenBox box = boxOf(shown[a]->baloonBox());
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            if (box.overlaps(boxOf(shown[b]->baloonBox())))
                out << "  balloons of customers " << shown[a]->getId() << " and " << shown[b]->getId()
                    << "\n";
        for (const auto& [counter, plate] : plates(market))
            if (box.overlaps(plate))
                out << "  balloon of customer " << shown[a]->getId() << " on the plate of counter " << counter
                    << "\n";
        for (int c = 0; c < 6; ++c)
        {
            const cCounter& stall = *market.getCounter(c);
            const sScreenBox drawn{stall.getPosition().x - stall.getSize().x / 2,
                                   stall.getPosition().y - stall.getSize().y,
                                   stall.getPosition().x + stall.getSize().x / 2, stall.getPosition().y};
            if (stall.getState().stage >= 0 && box.overlaps(drawn) &&
                shown[a]->getBaloon()->getDeep() <= stall.getDeep())
                out << "  balloon of customer " << shown[a]->getId() << " under the roof of counter " << c
                    << "\n";
        }
    }
    return out.str();
}

class MarketLayout : public MarketTest
{
protected:
    // Every counter a stall of the stage, the player's first, the others competitors; the game starts
    // with the first market, later ones are built anew in it.
    cMarket& startWithStalls(std::int32_t stage)
    {
        const auto stalls = [stage](sGameState& s)
        {
            s.m_customers.clear();
            for (std::size_t c = 0; c < s.m_counters.size(); ++c)
            {
                s.m_counters[c].owner = c == 0 ? sCounterState::kPlayer : sCounterState::kCompetitor;
                s.m_counters[c].stage = stage;
            }
        };
        if (!cGame::getInstance())
            return startMarket(stalls);
        delete cMarket::getInstance();
        Engine::cView::deleteQueued();
        stalls(state());
        auto* market = new cMarket(cGameView::getInstance());
        market->show();
        market->enable();
        return *market;
    }
};

// Three figures on every shelf, the widest price there is: each price with its coin lies on its board.
TEST_F(MarketLayout, EveryPriceWithItsCoinFitsItsBoardAndACheckSeesOneThatDoesNot)
{
    for (std::int32_t stage = 0; stage < 3; ++stage)
    {
        SCOPED_TRACE("stage " + std::to_string(stage));
        cMarket& market = startWithStalls(stage);
        sGameState& s = state();
        for (sCounterState& counter : s.m_counters)
            for (std::int32_t shelf = 0; shelf < counter.shelves; ++shelf)
                counter.shelf[std::size_t(shelf)] = {5, shelf, 20, 0, 0};
        for (sProductState& product : s.m_products)
            product.price = 888;
        for (sProductState& product : s.m_competitor_products)
            product.price = 888;
        market.refreshCounters();
        ProgramRoad::frame();
        for (int c = 0; c < 6; ++c)
        {
            ASSERT_TRUE(
                market.getCounter(c)->getStageLayout(std::size_t(stage)).shelves[0].price_tag->isVisible());
            EXPECT_EQ(pricesOffTheirBoards(*market.getCounter(c)), "");
        }
        Engine::cPicture& board = *market.getCounter(1)->getStageLayout(std::size_t(stage)).shelves[0].setka;
        board.setSize(board.getSize() - Vector2(12.0f, 0.0f));
        EXPECT_NE(pricesOffTheirBoards(*market.getCounter(1)), "") << "a board too narrow is seen";
    }
}

// Customers queueing at every stall, a long name on the player's plate and an offer on every counter:
// no plate lies under a queueing figure or an offer's price.
TEST_F(MarketLayout, NamePlatesStandClearOfTheQueuesAndTheOffers)
{
    for (std::int32_t stage = 0; stage < 3; ++stage)
    {
        SCOPED_TRACE("stage " + std::to_string(stage));
        cMarket& market = startWithStalls(stage);
        sGameState& s = state();
        s.m_money = 1000000;
        s.m_market_experience = 1000000;
        for (int c = 0; c < 6; ++c)
        {
            sCustomerState customer =
                walker(10 + c, market.findCounterWayPoint(c), market.findCounterWayPoint(c));
            customer.state = sCustomerState::kAtCounter;
            customer.position = market.getWayPoint(market.findCounterWayPoint(c)).pos;
            s.m_customers.push_back(customer);
            market.restoreCustomerView(s.m_customers.back());
        }
        market.getCounter(0)->setNameText(std::wstring(32, L'W'));
        market.refreshCounters();
        ProgramRoad::frame();
        for (const auto& [c, plate] : plates(market))
        {
            SCOPED_TRACE("counter " + std::to_string(c));
            for (cCustomer* customer : market.getCustomerViews())
            {
                const Vector2 foot = customer->getPosition();
                const sScreenBox figure{foot.x - customer->getSize().x / 2, foot.y - customer->getSize().y,
                                        foot.x + customer->getSize().x / 2, foot.y};
                // The queue spreads over the waypoint's radius.
                const float spread = market.getWayPoint(market.findCounterWayPoint(c)).radius;
                const sScreenBox reach{figure.left - spread, figure.top - spread, figure.right + spread,
                                       figure.bottom + spread};
                EXPECT_FALSE(reach.overlaps(plate))
                    << "customer " << customer->getId() << " at " << figure << ", plate " << plate;
            }
            for (int other = 0; other < 6; ++other)
            {
                const cCounter& counter = *market.getCounter(other);
                if (!counter.getUpgradeButton()->isVisible())
                    continue;
                const sScreenBox offer = test::controlBox(*counter.getUpgradeButton());
                EXPECT_FALSE(offer.overlaps(plate)) << "the offer of counter " << other << " at " << offer;
                EXPECT_FALSE(priceBox(*counter.getCostText()).overlaps(plate))
                    << "the offer's price of counter " << other;
            }
        }
    }
}

// Customers crowding the corridor and the contract places: their balloons stand above the stalls,
// clear of each other and of the plates; pushed back onto each other, the check sees it.
TEST_F(MarketLayout, BalloonsStandAboveTheStallsAndClearOfEachOtherAndThePlates)
{
    cMarket& market = startWithStalls(2);
    sGameState& s = state();
    const Vector2 corridor = market.getWayPoint(kCorridor).pos;
    // Six walkers side by side in the corridor, two just above the lower stalls' roofs.
    const Vector2 places[] = {corridor,
                              corridor + Vector2(12.0f, 2.0f),
                              corridor + Vector2(-14.0f, 1.0f),
                              corridor + Vector2(30.0f, -3.0f),
                              Vector2(400.0f, 420.0f),
                              Vector2(170.0f, 420.0f)};
    std::int32_t id = 20;
    for (const Vector2& at : places)
    {
        sCustomerState customer = walker(id++, kCorridor, kCorridor);
        customer.position = at;
        s.m_customers.push_back(customer);
        market.restoreCustomerView(s.m_customers.back());
    }
    sCustomerState task = walker(id++, kContractPlace, kContractPlace);
    task.is_task = 1;
    task.task_count = 3;
    task.task_price = 20;
    task.state = sCustomerState::kAtContractPlace;
    task.offer_time = task.offer_timer = 60.0f;
    task.position = market.getWayPoint(kContractPlace).pos;
    s.m_customers.push_back(task);
    market.restoreCustomerView(s.m_customers.back());
    cGame::getInstance()->setPause(true);
    runGameSeconds(0.2f);
    EXPECT_EQ(crowdedBalloons(market), "");

    // The planted faults: balloons back where the layout puts them, and one drawn among the figures.
    for (cCustomer* customer : market.getCustomerViews())
        customer->setBaloonLift(0.0f);
    const std::string crowded = crowdedBalloons(market);
    EXPECT_NE(crowded.find("balloons of customers 20 and 21"), std::string::npos) << crowded;
    cCustomer& low = *market.getCustomerViews()[4];
    low.getBaloon()->setDeep(market.getCounter(4)->getDeep() - 1.0f);
    EXPECT_NE(crowdedBalloons(market).find("under the roof of counter 4"), std::string::npos)
        << crowdedBalloons(market);
    cGame::getInstance()->setPause(false);
}

// The product wanted at each stall, in each of its three queue slots, is shown on the square, not on the
// meadow around it.
TEST_F(MarketLayout, TheWaresWantedAtEveryStallAreShownOnTheSquare)
{
    cMarket& market = startWithStalls(2);
    for (int c = 0; c < 6; ++c)
    {
        cCounter& counter = *market.getCounter(c);
        for (std::size_t slot = 0; slot < cCounter::kUsedSlots; ++slot)
        {
            const sScreenBox back = test::controlBox(*counter.getSlot(slot).back);
            EXPECT_TRUE(kSquare.holds(back, 0.0f)) << "counter " << c << " slot " << slot << " at " << back;
        }
    }
    const sScreenBox outside{10.0f, 40.0f, 40.0f, 70.0f};
    EXPECT_FALSE(kSquare.holds(outside, 0.0f)) << "a slot on the meadow is seen";
}

} // namespace
