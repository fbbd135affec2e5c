#pragma once

#include <cstdint>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "game/economy/sWayPoint.h"

// What the game asks of the market scene: the waypoint graph, the contract places, the counters'
// queues, the customers' views with their speeds and animations, the market's values and sounds.
// The market scene implements it; while no market exists (iMarket::getInstance() is null) customers
// are not added and the market step does not run.
class iMarket : public Engine::cSingleton<iMarket>
{
public:
    virtual ~iMarket() = default;

    // The first free contract waypoint, now marked taken; -1 when all are taken.
    virtual std::int32_t reserveKontraktPlace() = 0;
    // A random point within the waypoint's radius.
    virtual Vector2 randomPointNear(std::int32_t waypoint) = 0;
    // A random inner waypoint other than the excluded one (-1 for none).
    virtual std::int32_t randomInnerPoint(std::int32_t excluded) = 0;
    // The next waypoint after `from` on a shortest path to `to`; with through_contract_places false,
    // edges touching a contract place weigh a hundred times.
    virtual std::int32_t nextWayPointToward(std::int32_t from, std::int32_t to, bool through_contract_places) = 0;
    // The first waypoint at that counter, -1 when none.
    virtual std::int32_t findCounterWayPoint(std::int32_t counter) = 0;
    // Hides the customer's view, queues it for deletion and forgets it.
    virtual void removeCustomerView(std::int32_t id) = 0;
    // Walking speed of a customer type (0 to 5) and look (0 to 2), units per second.
    virtual float getCustomerWalkSpeed(std::int32_t type, std::int32_t look) = 0;
    // Factor of hurried walking and turning.
    virtual float getCustomerAccelerate() = 0;

    // ---- the waypoint graph ----------------------------------------------------------------------
    // Waypoints are numbered 0 to getWayPointCount() - 1.
    virtual std::int32_t getWayPointCount() = 0;
    virtual const sWayPoint& getWayPoint(std::int32_t index) = 0;
    // A random spawn waypoint.
    virtual std::int32_t randomSpawnPoint() = 0;
    // The spawn waypoint with the shortest path from `from`; -1 when none can be reached.
    virtual std::int32_t nearestSpawnPoint(std::int32_t from) = 0;
    // Clears the taken mark of a contract waypoint.
    virtual void releaseKontraktPlace(std::int32_t index) = 0;

    // ---- counters ----------------------------------------------------------------------------------
    // Where the counter (0 to 5) stands on the square.
    virtual Vector2 getCounterPosition(std::int32_t counter) = 0;
    // The customer joins (leaves) the counter's queue slot of the product.
    virtual void addWaitingCustomer(std::int32_t counter, std::int32_t product, std::int32_t id) = 0;
    virtual void removeWaitingCustomer(std::int32_t counter, std::int32_t product, std::int32_t id) = 0;
    // Every counter view shows its shelves again.
    virtual void refreshCounters() = 0;
    // Refreshes the queues' patience gauges; first in every market step.
    virtual void updateWaitGauges() = 0;
    // The competitors revise their prices, and the delay until they do so again (seconds).
    virtual void revisePrices() = 0;
    virtual float randomRevisionDelay() = 0;

    // ---- the market's values and sounds -------------------------------------------------------------
    // A regular customer's patience, seconds.
    virtual float getCustomerWaitTimeout() = 0;
    // Market experience per unit of money earned at the player's counter.
    virtual float getExpForSale() = 0;
    // The factor of a customer type's (0 to 5) buy limit on a product's base price.
    virtual float getBuyLimitCoef(std::int32_t type) = 0;
    virtual void playPlayerSoldSound() = 0;
    virtual void playKontraktAvailNearEndSound() = 0;
    virtual void playKontraktNearEndSound() = 0;
    virtual void playKontraktFailSound() = 0;
    virtual void playKontraktGoneSound() = 0;
    // A task customer has arrived on the square.
    virtual void playNewKontraktAvailSound() = 0;

    // ---- customers -----------------------------------------------------------------------------------
    // Creates a customer's view and its record (sGameState::addCustomer with the same values); the
    // new customer's id, or -1 when it could not be added.
    virtual std::int32_t spawnCustomer(std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                                       const Vector2& start_point, std::int32_t goal_waypoint,
                                       const Vector2& goal_point, bool served, std::int32_t task_price,
                                       std::int32_t task_count, float total_time, float offer_time,
                                       bool accepted) = 0;
    // Turning speed (radians per second) of a type and look, and the length of a pose's animation.
    virtual float getCustomerRotationSpeed(std::int32_t type, std::int32_t look) = 0;
    virtual float getCustomerAnimLength(std::int32_t type, std::int32_t pose) = 0;
    // The yaw of the customer's view: the view keeps the yaw the customer machine turns.
    virtual float getCustomerYaw(std::int32_t id) = 0;
    virtual void setCustomerYaw(std::int32_t id, float yaw) = 0;
    virtual void setCustomerPosition(std::int32_t id, const Vector2& position) = 0;
    // The view rebuilds its look from the record; the contract customer's gauge and sign.
    virtual void refreshCustomer(std::int32_t id) = 0;
    virtual void refreshCustomerWaitGauge(std::int32_t id) = 0;
    virtual void refreshCustomerTaskSign(std::int32_t id) = 0;
    virtual void restartCustomerAnimation(std::int32_t id) = 0;

protected:
    iMarket() = default;
};
