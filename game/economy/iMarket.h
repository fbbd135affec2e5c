#pragma once

#include <cstdint>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"

// What the game state asks of the market scene when it adds or removes a customer: the waypoint
// graph, the contract places, the customers' views and their walking speeds. The market scene
// implements it; while no market exists (iMarket::getInstance() is null) customers are not added.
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

protected:
    iMarket() = default;
};
