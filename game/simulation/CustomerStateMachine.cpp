#include "game/simulation/CustomerStateMachine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "game/state/Angles.h"
#include "game/simulation/CounterChoice.h"
#include "game/simulation/GameRandom.h"
#include "game/state/SaturatingAdd.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/economy/iMarket.h"
#include "game/simulation/LessonRules.h"

namespace
{

// A contract without an offer or contract time never runs out: its timers are held here.
constexpr float kEndlessContractTime = 60.0f;
// Contract warnings sound this many seconds before the end.
constexpr float kWarningTime = 15.0f;
// A customer at a counter buys once its patience is down to this.
constexpr float kBuyingPatience = 4.0f;
// Standing poses 4 to 7.
constexpr std::int32_t kFirstPose = 4;
constexpr std::int32_t kPoseCount = 4;
// Award statistics: contracts delivered in a row, customers served at the player's counter,
// customers in a row who bought from the player, the best single sale.
constexpr std::size_t kContractRunAward = 6;
constexpr std::size_t kServedAward = 2;
constexpr std::size_t kBuyerRunAward = 8;
constexpr std::size_t kBestSaleAward = 17;

float lengthOf(const Vector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// One customer's frame, with the market and the game state it works on.
class cCustomerStep
{
public:
    cCustomerStep(sCustomerState& customer, iMarket& market)
        : m_customer(customer), m_market(market), m_state(*sGameState::instance())
    {
    }

    bool run(float dt);

private:
    bool isWayPoint(std::int32_t index) const { return index >= 0 && index < m_market.getWayPointCount(); }
    // The counter (0 to 5) whose queue point the waypoint is, -1 for none or a bad waypoint.
    std::int32_t counterAt(std::int32_t waypoint) const;
    bool isContract() const { return m_customer.is_task != 0; }
    // The running contract timer has run out: the contract time once accepted, else the offer time.
    bool contractRanOut() const;
    // The walking and turning factor: hurried while leaving, or on its way to a counter.
    float hurry(bool hurried) const { return hurried ? m_market.getCustomerAccelerate() : 1.0f; }

    // Names what is wrong with the record, empty when the machine can run it.
    std::string findFault() const;
    // Logs the fault, lets go of the contract place and the counter queue the customer holds, and
    // answers false (the customer is removed).
    bool drop(const std::string& fault);

    void updateTimers(float dt);
    void updateContractTimers(float dt);
    bool walk(float dt);
    bool arrive();
    bool arriveAtGoal();
    bool turn(float dt);
    void finishTurn();
    void startLeg(std::int32_t walking_state);
    bool standAtCounter(float dt);
    bool standAtContractPlace();
    // Goes toward goal by path_flag (true for a contract customer's path), turning in turning_state.
    bool reroute(std::int32_t goal, bool path_flag, std::int32_t turning_state);
    // Leaves by a random spawn waypoint, releasing the contract place first.
    bool leaveContractPlace();

    // The purchase at the counter of the customer's waypoint; true when something was bought.
    bool purchase();
    // The customer's limit on a product's price: its base price times the type's coefficient.
    std::int32_t buyLimit(const sCounterState& counter, std::int32_t product) const;
    // Takes up to wanted units off the shelf at price; the money goes to the player at the player's
    // counter. Answers the money paid.
    std::int64_t takeFromShelf(sShelf& shelf, std::int32_t wanted, std::int32_t price, bool players_counter);

    sCustomerState& m_customer;
    iMarket& m_market;
    sGameState& m_state;
};

std::int32_t cCustomerStep::counterAt(std::int32_t waypoint) const
{
    if (!isWayPoint(waypoint))
        return -1;
    const std::int32_t counter = m_market.getWayPoint(waypoint).counter;
    return counter >= 0 && counter < static_cast<std::int32_t>(kCounterCount) ? counter : -1;
}

bool cCustomerStep::contractRanOut() const
{
    return m_customer.accepted ? m_customer.time_left <= 0.0f : m_customer.offer_timer <= 0.0f;
}

std::string cCustomerStep::findFault() const
{
    const sCustomerState& c = m_customer;
    if (c.state < sCustomerState::kWalking || c.state > sCustomerState::kLastState)
        return "its state " + std::to_string(c.state) + " is none of 1 to 8";
    if (!isWayPoint(c.waypoint))
        return "its waypoint " + std::to_string(c.waypoint) + " is not on the market";
    if (!isWayPoint(c.goal))
        return "its goal " + std::to_string(c.goal) + " is not on the market";
    if (c.state == sCustomerState::kAtCounter)
    {
        if (isContract())
            return "a contract customer stands at a counter";
        if (c.waypoint != c.goal)
            return "it stands at a counter away from its goal";
        if (counterAt(c.waypoint) == -1)
            return "it stands at waypoint " + std::to_string(c.waypoint) + ", which is no counter's";
    }
    return {};
}

bool cCustomerStep::drop(const std::string& fault)
{
    sCustomerState& c = m_customer;
    Engine::logErrorLine("The customer " + std::to_string(c.id) + " was taken off the market: " + fault + ".");
    const bool leaving = c.state == sCustomerState::kWalkingOut || c.state == sCustomerState::kTurningToWalkOut;
    if (isContract() && !leaving && isWayPoint(c.goal))
        m_market.releaseKontraktPlace(c.goal);
    if (c.state == sCustomerState::kAtCounter && counterAt(c.waypoint) != -1)
        m_market.removeWaitingCustomer(counterAt(c.waypoint), c.product, c.id);
    return false;
}

bool cCustomerStep::run(float dt)
{
    const std::string fault = findFault();
    if (!fault.empty())
        return drop(fault);

    updateTimers(dt);
    switch (m_customer.state)
    {
    case sCustomerState::kWalking:
    case sCustomerState::kWalkingOut:
        return walk(dt);
    case sCustomerState::kAtContractPlace:
        return standAtContractPlace();
    case sCustomerState::kAtCounter:
        return standAtCounter(dt);
    default:
        return turn(dt);
    }
}

// ---- timers ------------------------------------------------------------------------------------------

void cCustomerStep::updateTimers(float dt)
{
    if (isContract())
        updateContractTimers(dt);
    else
        m_customer.time_left -= dt; // may go below 0: the customer then buys at its next counter
}

void cCustomerStep::updateContractTimers(float dt)
{
    sCustomerState& c = m_customer;
    if (c.offer_time == 0.0f || c.total_time == 0.0f)
    {
        c.offer_timer = kEndlessContractTime;
        c.time_left = kEndlessContractTime;
        return;
    }
    if (!c.accepted)
    {
        c.offer_timer -= dt;
        if (c.offer_timer < 0.0f)
        {
            c.offer_timer = 0.0f;
            if (!c.gone_played)
            {
                c.gone_played = 1;
                m_market.playKontraktGoneSound();
            }
        }
        else if (c.offer_timer <= kWarningTime && !c.offer_warned)
        {
            c.offer_warned = 1;
            m_market.playKontraktAvailNearEndSound();
        }
        if (c.offer_timer == 0.0f)
            m_market.refreshCustomer(c.id);
    }
    else
    {
        // A delivered contract (its time set to 0 by the delivery) plays nothing.
        c.time_left -= dt;
        if (c.time_left < 0.0f)
        {
            c.time_left = 0.0f;
            if (!c.fail_played && !c.served)
            {
                c.fail_played = 1;
                m_market.playKontraktFailSound();
            }
        }
        else if (c.time_left <= kWarningTime && !c.time_warned && !c.served)
        {
            c.time_warned = 1;
            m_market.playKontraktNearEndSound();
        }
        if (c.time_left == 0.0f && !c.served)
        {
            m_market.refreshCustomer(c.id);
            m_state.m_award_stats[kContractRunAward].progress = 0;
        }
    }
    m_market.refreshCustomerWaitGauge(c.id);
    m_market.refreshCustomerTaskSign(c.id);
}

// ---- walking -----------------------------------------------------------------------------------------

bool cCustomerStep::walk(float dt)
{
    sCustomerState& c = m_customer;
    c.leg_timer = std::max(0.0f, c.leg_timer - dt);
    if (c.leg_timer > 0.0f)
    {
        c.position += c.velocity * dt;
        m_market.setCustomerPosition(c.id, c.position);
        return true;
    }
    c.position = c.waypoint_point;
    m_market.setCustomerPosition(c.id, c.position);
    return arrive();
}

bool cCustomerStep::arrive()
{
    sCustomerState& c = m_customer;
    if (c.waypoint == c.goal)
        return arriveAtGoal();

    const bool walking = c.state == sCustomerState::kWalking;
    if (walking && !isContract())
    {
        // A counter that now sells the product cheaper than the goal draws the customer there.
        const std::int32_t best = findBestCounterWayPoint(c);
        if (best != -1 && best != c.goal)
        {
            c.to_counter = 1;
            return reroute(best, false, sCustomerState::kTurningToWalk);
        }
    }
    c.waypoint = m_market.nextWayPointToward(c.waypoint, c.goal, isContract());
    if (!isWayPoint(c.waypoint))
        return drop("the market knows no way on to waypoint " + std::to_string(c.goal));
    c.waypoint_point = m_market.randomPointNear(c.waypoint);
    const Vector2 leg = c.waypoint_point - c.position;
    startCustomerTurn(c, walking ? sCustomerState::kTurningToWalk : sCustomerState::kTurningToWalkOut,
                      headingToward(leg.x, leg.y));
    return true;
}

bool cCustomerStep::arriveAtGoal()
{
    sCustomerState& c = m_customer;
    if (m_market.getWayPoint(c.goal).spawn)
        return false;

    if (isContract())
    {
        if (c.served || contractRanOut())
            return leaveContractPlace();
        startCustomerTurn(c, sCustomerState::kTurningAtPlace, headingToward(0.0f, 1.0f));
        return true;
    }
    if (c.to_counter)
    {
        const std::int32_t counter = counterAt(c.goal);
        if (counter == -1)
            return drop("its goal " + std::to_string(c.goal) + " is no counter's waypoint");
        const Vector2 toward = m_market.getCounterPosition(counter) - c.position;
        const float length = lengthOf(toward);
        c.direction = length > 0.0f ? toward / length : Vector2();
        startCustomerTurn(c, sCustomerState::kTurningToCounter, headingToward(c.direction.x, c.direction.y));
        return true;
    }
    // It was wandering to an inner point: leave once out of patience, else look for a counter again.
    if (c.time_left <= 0.0f)
        return reroute(m_market.randomSpawnPoint(), false, sCustomerState::kTurningToWalkOut);
    const std::int32_t best = findBestCounterWayPoint(c);
    if (best == -1)
        return reroute(m_market.randomInnerPoint(c.goal), false, sCustomerState::kTurningToWalk);
    c.to_counter = 1;
    return reroute(best, false, sCustomerState::kTurningToWalk);
}

bool cCustomerStep::reroute(std::int32_t goal, bool path_flag, std::int32_t turning_state)
{
    sCustomerState& c = m_customer;
    if (!isWayPoint(goal))
        return drop("the market sent it to waypoint " + std::to_string(goal));
    c.goal = goal;
    c.goal_point = m_market.randomPointNear(goal);
    const std::int32_t next = m_market.nextWayPointToward(c.waypoint, goal, path_flag);
    if (!isWayPoint(next))
        return drop("the market knows no way on to waypoint " + std::to_string(goal));
    c.waypoint = next;
    c.waypoint_point = m_market.randomPointNear(next);
    const Vector2 leg = c.waypoint_point - c.position;
    startCustomerTurn(c, turning_state, headingToward(leg.x, leg.y));
    return true;
}

bool cCustomerStep::leaveContractPlace()
{
    m_market.releaseKontraktPlace(m_customer.goal);
    return reroute(m_market.randomSpawnPoint(), true, sCustomerState::kTurningToWalkOut);
}

// ---- turning -----------------------------------------------------------------------------------------

bool cCustomerStep::turn(float dt)
{
    sCustomerState& c = m_customer;
    const bool hurried_turn = c.state == sCustomerState::kTurningToCounter ||
                              c.state == sCustomerState::kTurningToWalkOut ||
                              (c.state == sCustomerState::kTurningToWalk && c.to_counter);
    const float step = c.turn_speed * dt * hurry(hurried_turn);
    float yaw = m_market.getCustomerYaw(c.id);
    if (!(c.turn_speed > 0.0f) || !std::isfinite(step))
        c.turn_left = 0.0f; // without a turning speed the turn would never end
    else if (c.turn_left > 0.0f)
    {
        c.turn_left = std::max(0.0f, c.turn_left - step);
        yaw += step;
    }
    else
    {
        c.turn_left = std::min(0.0f, c.turn_left + step);
        yaw -= step;
    }
    m_market.setCustomerYaw(c.id, yaw);
    if (c.turn_left == 0.0f)
    {
        m_market.setCustomerYaw(c.id, c.heading);
        finishTurn();
    }

    // While it turns the customer drifts along the way it faces.
    const float facing = m_market.getCustomerYaw(c.id) - kPi;
    const bool hurried_walk = c.state == sCustomerState::kTurningToWalkOut ||
                              (c.state == sCustomerState::kTurningToWalk && c.to_counter && !isContract());
    const float speed = m_market.getCustomerWalkSpeed(c.type, c.look) * hurry(hurried_walk);
    if (std::isfinite(speed))
    {
        c.position += Vector2(std::cos(facing), std::sin(facing)) * (speed * dt);
        m_market.setCustomerPosition(c.id, c.position);
    }
    return true;
}

void cCustomerStep::finishTurn()
{
    sCustomerState& c = m_customer;
    switch (c.state)
    {
    case sCustomerState::kTurningToCounter:
        c.state = sCustomerState::kAtCounter;
        c.pose = kFirstPose + randomIntInRange(0, kPoseCount);
        c.leg_timer = m_market.getCustomerAnimLength(c.type, c.pose);
        m_market.restartCustomerAnimation(c.id);
        m_market.refreshCustomer(c.id);
        m_market.addWaitingCustomer(counterAt(c.waypoint), c.product, c.id);
        break;
    case sCustomerState::kTurningToWalk:
        startLeg(sCustomerState::kWalking);
        break;
    case sCustomerState::kTurningToWalkOut:
        startLeg(sCustomerState::kWalkingOut);
        break;
    default: // turning at its contract place
        c.state = sCustomerState::kAtContractPlace;
        c.pose = kFirstPose + randomIntInRange(0, kPoseCount);
        m_market.refreshCustomer(c.id);
        break;
    }
}

void cCustomerStep::startLeg(std::int32_t walking_state)
{
    sCustomerState& c = m_customer;
    const Vector2 leg = c.waypoint_point - c.position;
    c.heading = headingToward(leg.x, leg.y);
    m_market.setCustomerYaw(c.id, c.heading);
    const bool hurried = walking_state == sCustomerState::kWalkingOut || (c.to_counter && !isContract());
    const float speed = m_market.getCustomerWalkSpeed(c.type, c.look) * hurry(hurried);
    const float length = lengthOf(leg);
    c.state = walking_state;
    // A leg of no length or a customer without speed takes no time and moves nothing.
    if (length > 0.0f && speed > 0.0f && std::isfinite(length / speed))
    {
        c.direction = leg / length;
        c.velocity = c.direction * speed;
        c.leg_timer = length / speed;
    }
    else
    {
        c.velocity = Vector2();
        c.leg_timer = 0.0f;
    }
    m_market.refreshCustomer(c.id);
}

// ---- standing ----------------------------------------------------------------------------------------

bool cCustomerStep::standAtContractPlace()
{
    if (m_customer.served || contractRanOut())
        return leaveContractPlace();
    return true;
}

bool cCustomerStep::standAtCounter(float dt)
{
    sCustomerState& c = m_customer;
    c.leg_timer -= dt;
    if (!(c.leg_timer < 0.0f))
        return true;
    c.leg_timer = 0.0f;

    std::int32_t next_goal = -1;
    if (c.time_left > kBuyingPatience)
    {
        // It stays while its counter is still the best; the decision is taken again next frame.
        const std::int32_t best = findBestCounterWayPoint(c);
        if (best == c.goal)
            return true;
        c.to_counter = best == -1 ? 0 : 1;
        next_goal = best == -1 ? m_market.randomInnerPoint(c.goal) : best;
        c.state = sCustomerState::kWalking;
    }
    else
    {
        c.time_left = 0.0f;
        c.served = purchase() ? 1 : 0;
        c.state = sCustomerState::kWalkingOut;
        next_goal = m_market.nearestSpawnPoint(c.waypoint);
        if (next_goal == -1)
            next_goal = m_market.randomSpawnPoint(); // no spawn point can be reached from here
    }
    m_market.removeWaitingCustomer(counterAt(c.waypoint), c.product, c.id);
    return reroute(next_goal, false,
                   c.state == sCustomerState::kWalking ? sCustomerState::kTurningToWalk
                                                       : sCustomerState::kTurningToWalkOut);
}

// ---- buying ------------------------------------------------------------------------------------------

std::int32_t cCustomerStep::buyLimit(const sCounterState& counter, std::int32_t product) const
{
    return truncateSaturated(static_cast<double>(counter.getBasePrice(product)) *
                             m_market.getBuyLimitCoef(m_customer.type));
}

std::int64_t cCustomerStep::takeFromShelf(sShelf& shelf, std::int32_t wanted, std::int32_t price,
                                          bool players_counter)
{
    const std::int32_t units = std::clamp(wanted, 0, shelf.count);
    shelf.count -= units;
    if (shelf.count == 0)
        shelf.product = -1;
    const std::int64_t paid = std::int64_t{units} * std::max(price, 0);
    if (players_counter && paid > 0)
    {
        m_state.setMoney(addSaturated(m_state.getMoney(), paid), true);
        if (cGame* game = cGame::getInstance())
            game->recordSale(truncateSaturated(static_cast<double>(paid)));
    }
    m_market.refreshCounters();
    return paid;
}

bool cCustomerStep::purchase()
{
    sCustomerState& c = m_customer;
    sCounterState& counter = m_state.m_counters[counterAt(c.waypoint)];
    const bool players_counter = counter.owner == sCounterState::kPlayer;
    // The lesson's stall sells once its OK opens it: one who queued before finds nothing yet.
    const std::int32_t shelves_on_sale = players_counter && stallWaitsForTheLesson() ? 0 : kShelfCount;
    const auto priceOf = [&](std::int32_t product) {
        return players_counter ? m_state.getSellingPrice(product) : m_state.getCompetitorPrice(product);
    };
    cGame* game = cGame::getInstance();
    const sCustomerProbCoeff kind = game ? game->getCustomerTypeInfo(c.type) : sCustomerProbCoeff();
    const auto quantity = [&] { return randomIntInRange(kind.product_min_count, kind.product_max_count); };
    const std::int32_t shelves = std::clamp<std::int32_t>(counter.shelves, 0, shelves_on_sale);

    std::int64_t revenue = 0;
    bool bought = false;
    const std::int32_t wanted = quantity();
    for (std::int32_t s = 0; s < shelves && !bought; ++s)
    {
        sShelf& shelf = counter.shelf[s];
        if (shelf.product != c.product || shelf.count <= 0 || priceOf(c.product) > buyLimit(counter, c.product))
            continue;
        revenue += takeFromShelf(shelf, wanted, priceOf(c.product), players_counter);
        bought = true;
        if (players_counter)
        {
            sAwardStat& served = m_state.m_award_stats[kServedAward];
            served.progress = addSaturated(served.progress, 1);
            m_market.playPlayerSoldSound();
        }
    }

    // Having bought, it may take up to typeCount - 1 other kinds (every kind within its limit when
    // typeCount is 0 or less).
    std::int32_t other_kinds = kind.type_count - 1;
    for (std::int32_t s = 0; bought && other_kinds != 0 && s < shelves; ++s)
    {
        sShelf& shelf = counter.shelf[s];
        if (shelf.product == -1 || shelf.product == c.product || shelf.count <= 0)
            continue;
        const std::int32_t product = shelf.product;
        const std::int32_t wanted_here = quantity();
        if (priceOf(product) > buyLimit(counter, product))
            continue;
        revenue += takeFromShelf(shelf, wanted_here, priceOf(product), players_counter);
        --other_kinds;
    }

    if (!players_counter)
        return bought;
    sAwardStat& buyer_run = m_state.m_award_stats[kBuyerRunAward];
    if (!bought)
    {
        buyer_run.progress = 0;
        return false;
    }
    const std::int32_t total = truncateSaturated(static_cast<double>(revenue));
    buyer_run.progress = addSaturated(buyer_run.progress, 1);
    sAwardStat& best_sale = m_state.m_award_stats[kBestSaleAward];
    best_sale.progress = std::max(best_sale.progress, total);
    if (game)
    {
        game->countLevelMoney(total);
        game->addMarketExperience(truncateSaturated(static_cast<double>(revenue) * m_market.getExpForSale()), true);
    }
    return true;
}

} // namespace

float headingToward(float dx, float dy)
{
    return std::atan2(dy, dx) + kPi;
}

void startCustomerTurn(sCustomerState& customer, std::int32_t state, float heading)
{
    iMarket* market = iMarket::getInstance();
    customer.state = state;
    customer.heading = heading;
    if (!market)
        return;
    const float yaw = market->getCustomerYaw(customer.id);
    float turn = heading - yaw;
    if (yaw <= heading)
    {
        if (turn > kPi)
            turn -= kTwoPi;
    }
    else if (turn <= -kPi)
        turn += kTwoPi;
    customer.turn_left = turn;
    customer.turn_speed = market->getCustomerRotationSpeed(customer.type, customer.look);
    market->refreshCustomer(customer.id);
}

bool updateCustomerState(sCustomerState& customer, float dt)
{
    iMarket* market = iMarket::getInstance();
    if (!market)
        return true;
    return cCustomerStep(customer, *market).run(dt);
}
