/*
 * Gives fixed, repeatable answers to market queries, so code that moves or spawns customers can be
 * tested without randomness. Answers are constants, are worked out from the arguments, or are read
 * from public fields that a test may change between calls. Some requests, such as spawning a
 * customer, removing a view or refreshing counters, are logged or counted in public members for
 * the test to read afterwards. Reserving a contract place uses up state: its list shrinks with
 * each successful call.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "game/economy/iMarket.h"

namespace test
{

// A market for tests: a line of waypoints 0, 1, 2, ... each at (100 × index, 0); waypoint 10 + c
// stands at counter c; contract places are handed out from a list; every "random" point is the
// waypoint itself. It records the customer views it was asked to remove. Being the iMarket
// singleton, create at most one at a time.
class FakeMarket : public iMarket
{
public:
    // Hands out places from the front of the list: by default 30, then 31, then -1 once it is
    // empty. releaseKontraktPlace() puts nothing back, so a test that needs more places must
    // refill the list itself.
    std::int32_t reserveKontraktPlace() override
    {
        if (free_contract_places.empty())
            return -1;
        const std::int32_t place = free_contract_places.front();
        free_contract_places.erase(free_contract_places.begin());
        return place;
    }
    Vector2 randomPointNear(std::int32_t waypoint) override { return Vector2(100.0f * waypoint, 0.0f); }
    // Never answers the excluded waypoint: with inner_point 5, excluding 5 gives 6 and excluding
    // anything else gives 5.
    std::int32_t randomInnerPoint(std::int32_t excluded) override { return excluded == inner_point ? inner_point + 1 : inner_point; }
    // Moves one index along the line per call: from 3 toward 7 gives 4, from 7 toward 3 gives 6,
    // and at the goal it stays there.
    std::int32_t nextWayPointToward(std::int32_t from, std::int32_t to, bool) override
    {
        return from == to ? to : from + (to > from ? 1 : -1);
    }
    std::int32_t findCounterWayPoint(std::int32_t counter) override { return 10 + counter; }
    void removeCustomerView(std::int32_t id) override { removed_views.push_back(id); }
    float getCustomerWalkSpeed(std::int32_t, std::int32_t) override { return walk_speed; }
    float getCustomerAccelerate() override { return accelerate; }

    // The rest of the market answers plainly and does nothing.
    std::int32_t getWayPointCount() override { return 64; }
    // Every index yields a reference to the same member, so changing plain_point also shows
    // through references handed out earlier.
    const sWayPoint& getWayPoint(std::int32_t) override { return plain_point; }
    std::int32_t randomSpawnPoint() override { return 0; }
    std::int32_t nearestSpawnPoint(std::int32_t) override { return 0; }
    void releaseKontraktPlace(std::int32_t) override {}
    Vector2 getCounterPosition(std::int32_t) override { return Vector2(); }
    void addWaitingCustomer(std::int32_t, std::int32_t, std::int32_t) override {}
    void removeWaitingCustomer(std::int32_t, std::int32_t, std::int32_t) override {}
    void refreshCounters() override { ++counter_refreshes; }
    void updateWaitGauges() override {}
    void revisePrices() override { ++price_revisions; }
    float randomRevisionDelay() override { return 60.0f; }
    float getCustomerWaitTimeout() override { return 60.0f; }
    float getExpForSale() override { return 0.0f; }
    float getBuyLimitCoef(std::int32_t) override { return 1.0f; }
    void playPlayerSoldSound() override {}
    void playKontraktAvailNearEndSound() override {}
    void playKontraktNearEndSound() override {}
    void playKontraktFailSound() override {}
    void playKontraktGoneSound() override {}
    void playNewKontraktAvailSound() override { ++kontrakt_avail_sounds; }
    std::int32_t spawnCustomer(std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                               const Vector2& start_point, std::int32_t goal_waypoint, const Vector2& goal_point,
                               bool served, std::int32_t task_price, std::int32_t task_count, float total_time,
                               float offer_time, bool accepted) override
    {
        // The fields are filled by position, so this list must keep the declaration order of
        // sSpawnCall; two swapped integers would still compile. The call is recorded even when the
        // answer is -1.
        spawned.push_back({type, product, start_waypoint, start_point, goal_waypoint, goal_point, served, task_price,
                           task_count, total_time, offer_time, accepted});
        return spawn_answer;
    }
    float getCustomerRotationSpeed(std::int32_t, std::int32_t) override { return 1.0f; }
    float getCustomerAnimLength(std::int32_t, std::int32_t) override { return 1.0f; }
    float getCustomerYaw(std::int32_t) override { return 0.0f; }
    void setCustomerYaw(std::int32_t, float) override {}
    void setCustomerPosition(std::int32_t, const Vector2&) override {}
    void refreshCustomer(std::int32_t) override {}
    void refreshCustomerWaitGauge(std::int32_t) override {}
    void refreshCustomerTaskSign(std::int32_t) override {}
    void restartCustomerAnimation(std::int32_t) override {}

    std::vector<std::int32_t> free_contract_places = {30, 31};
    std::int32_t inner_point = 5;
    float walk_speed = 50.0f;
    float accelerate = 2.0f;
    std::vector<std::int32_t> removed_views;
    // Every customer the market was asked for, and what it answers (-1: could not place it).
    struct sSpawnCall
    {
        std::int32_t type, product, start_waypoint;
        Vector2 start_point;
        std::int32_t goal_waypoint;
        Vector2 goal_point;
        bool served;
        std::int32_t task_price, task_count;
        float total_time, offer_time;
        bool accepted;
    };
    std::vector<sSpawnCall> spawned;
    // One answer serves all calls: every spawn reports failure until a test sets another value,
    // and successive spawns then get the same one.
    std::int32_t spawn_answer = -1;
    int counter_refreshes = 0;
    int price_revisions = 0;
    int kontrakt_avail_sounds = 0;
    sWayPoint plain_point;
};

} // namespace test
