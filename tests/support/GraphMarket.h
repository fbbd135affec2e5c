/*
 * Answers the market interface from fixed tables and plain public fields, so a test can work out
 * by hand where a customer walks and what it is told. The constructor lays out the waypoints;
 * route queries then read only the next-hop and nearest-spawn tables, not the positions. Spawning
 * hands the customer to the sGameState singleton, while the yaw and position of its view live in
 * maps here. Tests steer the answers by changing the fields and check the outcome through the
 * recorded calls, the refresh counts and the maps.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/simulation/GameRandom.h"
#include "game/state/sGameState.h"
#include "game/economy/iMarket.h"
#include "tests/support/CallRecorder.h"

namespace test
{

// A market over a hand-made graph of eight waypoints, for the customer machine's tests:
//
//        0 (spawn)            1 (spawn)
//          \                  /
//           2 ---- 3 ---- 4        2, 3, 4 inner points
//           |      |      |
//           5      7      6        5 counter 0, 6 counter 4, 7 the contract place
//
// Paths come from a fixed next-hop table; every waypoint has radius 0, so customers walk to exact
// positions. Random draws go through the game's seeded generator as the market scene's do. Every call
// that changes something is recorded (see CallRecorder); the customer views keep their yaw and position
// here. Being the iMarket singleton, create at most one at a time.
class GraphMarket : public iMarket, public CallRecorder
{
public:
    // These indexes are shared by points, the constructor's positions and both tables below, so
    // moving or adding a waypoint means changing all of them together.
    static constexpr std::int32_t kSpawnA = 0;
    static constexpr std::int32_t kSpawnB = 1;
    static constexpr std::int32_t kInnerA = 2;
    static constexpr std::int32_t kInnerB = 3;
    static constexpr std::int32_t kInnerC = 4;
    static constexpr std::int32_t kCounter0Point = 5;
    static constexpr std::int32_t kCounter4Point = 6;
    static constexpr std::int32_t kContractPlace = 7;

    explicit GraphMarket(std::vector<std::string>* shared_log = nullptr) : CallRecorder(shared_log)
    {
        const std::array<Vector2, 8> positions = {Vector2(0, 0),     Vector2(400, 0),   Vector2(100, 100),
                                                  Vector2(200, 100), Vector2(300, 100), Vector2(100, 200),
                                                  Vector2(300, 200), Vector2(200, 300)};
        for (std::size_t i = 0; i < positions.size(); ++i)
            points[i].pos = positions[i];
        points[kSpawnA].spawn = points[kSpawnB].spawn = true;
        points[kCounter0Point].counter = 0;
        points[kCounter4Point].counter = 4;
    }

    // ---- the graph ---------------------------------------------------------------------------------
    std::int32_t getWayPointCount() override { return static_cast<std::int32_t>(points.size()); }
    // at() throws std::out_of_range for a bad index, and -1 turns into a huge unsigned one, so a
    // failed lookup passed on as an index shows up as an exception.
    const sWayPoint& getWayPoint(std::int32_t index) override { return points.at(index); }
    std::int32_t findCounterWayPoint(std::int32_t counter) override
    {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].counter == counter)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    // Excluding -1 removes nothing, so both spawns stay in the draw.
    std::int32_t randomSpawnPoint() override { return drawFrom({kSpawnA, kSpawnB}, -1); }
    std::int32_t nearestSpawnPoint(std::int32_t from) override
    {
        record("nearestSpawnPoint " + std::to_string(from));
        // The switch lets a test play the case where no spawn can be reached; the query is
        // recorded either way.
        return no_spawn_reachable ? -1 : kNearestSpawn.at(from);
    }
    std::int32_t randomInnerPoint(std::int32_t excluded) override
    {
        return drawFrom({kInnerA, kInnerB, kInnerC}, excluded);
    }
    Vector2 randomPointNear(std::int32_t waypoint) override
    {
        // Radius 0: the distance and the angle are drawn, and the point is the waypoint's own.
        randomFloatInRange(0.0f, 0.0f);
        // Both results are dropped; the calls are made for their effect on the shared generator,
        // so removing one could shift the later draws of a seeded test.
        randomFloatInRange(0.0f, 6.2831855f);
        return points.at(waypoint).pos;
    }
    std::int32_t nextWayPointToward(std::int32_t from, std::int32_t to, bool through_contract_places) override
    {
        // The flag is recorded but does not change the route. Repeated calls walk the table: going
        // from 0 to 6, the answers are 2, 3, 4 and then 6.
        record("nextWayPointToward " + std::to_string(from) + " " + std::to_string(to) + " " +
               (through_contract_places ? "true" : "false"));
        return kNextHop.at(from).at(to);
    }
    std::int32_t reserveKontraktPlace() override
    {
        // There is a single place, so a second reservation answers -1 until releaseKontraktPlace
        // is called with its index, 7.
        if (contract_place_taken)
            return -1;
        contract_place_taken = true;
        return kContractPlace;
    }
    void releaseKontraktPlace(std::int32_t index) override
    {
        record("releaseKontraktPlace " + std::to_string(index));
        if (index == kContractPlace)
            contract_place_taken = false;
    }

    // ---- counters ----------------------------------------------------------------------------------
    Vector2 getCounterPosition(std::int32_t counter) override
    {
        const std::int32_t point = findCounterWayPoint(counter);
        // Lies 50 units further along y than the counter's waypoint: counter 0 is found at point
        // 5, (100, 200), which gives (100, 250).
        return point == -1 ? Vector2() : points[point].pos + Vector2(0, 50);
    }
    void addWaitingCustomer(std::int32_t counter, std::int32_t product, std::int32_t id) override
    {
        record("addWaitingCustomer " + std::to_string(counter) + " " + std::to_string(product) + " " +
               std::to_string(id));
    }
    void removeWaitingCustomer(std::int32_t counter, std::int32_t product, std::int32_t id) override
    {
        record("removeWaitingCustomer " + std::to_string(counter) + " " + std::to_string(product) + " " +
               std::to_string(id));
    }
    // Counted instead of recorded, so these refreshes do not show up in the call log a test
    // compares.
    void refreshCounters() override { ++counter_refreshes; }
    void updateWaitGauges() override { record("updateWaitGauges"); }
    void revisePrices() override { record("revisePrices"); }
    float randomRevisionDelay() override { return revision_delay; }

    // ---- values and sounds -------------------------------------------------------------------------
    float getCustomerWaitTimeout() override { return wait_timeout; }
    float getExpForSale() override { return exp_for_sale; }
    float getBuyLimitCoef(std::int32_t) override { return buy_limit_coef; }
    void playPlayerSoldSound() override { record("PlayerSoldSound"); }
    void playKontraktAvailNearEndSound() override { record("KontraktAvailNearEndSound"); }
    void playKontraktNearEndSound() override { record("KontraktNearEndSound"); }
    void playKontraktFailSound() override { record("KontraktFailSound"); }
    void playKontraktGoneSound() override { record("KontraktGoneSound"); }
    void playNewKontraktAvailSound() override { record("NewKontraktAvailSound"); }

    // ---- customers ---------------------------------------------------------------------------------
    std::int32_t spawnCustomer(std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                               const Vector2& start_point, std::int32_t goal_waypoint, const Vector2& goal_point,
                               bool served, std::int32_t task_price, std::int32_t task_count, float total_time,
                               float offer_time, bool accepted) override
    {
        // The id is used up and the call recorded even when the game state refuses the customer:
        // if the first spawn is refused it answers -1, and the next one gets id 2. The yaw entry
        // is made only on success.
        const std::int32_t id = next_id++;
        record("spawnCustomer " + std::to_string(type) + " " + std::to_string(product) + " " +
               std::to_string(start_waypoint));
        if (!sGameState::instance()->addCustomer(id, type, product, start_waypoint, start_point, goal_waypoint,
                                                 goal_point, served, task_price, task_count, total_time, offer_time,
                                                 accepted))
            return -1;
        yaws[id] = 0.0f;
        return id;
    }
    void removeCustomerView(std::int32_t id) override
    {
        record("removeCustomerView " + std::to_string(id));
        // Only the yaw goes; the last position stays in view_positions and can still be read.
        yaws.erase(id);
    }
    float getCustomerWalkSpeed(std::int32_t, std::int32_t) override { return walk_speed; }
    float getCustomerAccelerate() override { return accelerate; }
    float getCustomerRotationSpeed(std::int32_t, std::int32_t) override { return rotation_speed; }
    float getCustomerAnimLength(std::int32_t, std::int32_t) override { return anim_length; }
    // operator[] adds a missing entry, so an unknown or removed id answers 0 and appears in yaws
    // from then on.
    float getCustomerYaw(std::int32_t id) override { return yaws[id]; }
    void setCustomerYaw(std::int32_t id, float yaw) override { yaws[id] = yaw; }
    void setCustomerPosition(std::int32_t id, const Vector2& position) override { view_positions[id] = position; }
    void refreshCustomer(std::int32_t) override { ++customer_refreshes; }
    void refreshCustomerWaitGauge(std::int32_t) override {}
    void refreshCustomerTaskSign(std::int32_t) override {}
    void restartCustomerAnimation(std::int32_t id) override { record("restartCustomerAnimation " + std::to_string(id)); }

    std::array<sWayPoint, 8> points{};
    bool contract_place_taken = false;
    bool no_spawn_reachable = false;
    // The getters above return these values whatever customer, type or counter they are asked
    // about, so one change affects all customers at once.
    float walk_speed = 100.0f;
    float accelerate = 2.0f;
    float rotation_speed = 3.14159265f;
    float anim_length = 1.0f;
    float wait_timeout = 30.0f;
    float exp_for_sale = 0.5f;
    float buy_limit_coef = 1.5f;
    float revision_delay = 20.0f;
    std::int32_t next_id = 1;
    std::map<std::int32_t, float> yaws;
    std::map<std::int32_t, Vector2> view_positions;
    int counter_refreshes = 0;
    int customer_refreshes = 0;

private:
    // next hop from (row) toward (column)
    static constexpr std::array<std::array<std::int32_t, 8>, 8> kNextHop = {{
        {0, 2, 2, 2, 2, 2, 2, 2},
        {4, 1, 4, 4, 4, 4, 4, 4},
        {0, 3, 2, 3, 3, 5, 3, 3},
        {2, 4, 2, 3, 4, 2, 4, 7},
        {3, 1, 3, 3, 4, 3, 6, 3},
        {2, 2, 2, 2, 2, 5, 2, 2},
        {4, 4, 4, 4, 4, 4, 6, 4},
        {3, 3, 3, 3, 3, 3, 3, 7},
    }};
    // Indexed by waypoint. Points 3 and 7 are equally far from both spawns and are given spawn 0.
    static constexpr std::array<std::int32_t, 8> kNearestSpawn = {0, 1, 0, 0, 1, 0, 1, 0};

    // An entry drawn as the market draws: position randomIntInRange(0, n - 1) of the list without the
    // excluded entry.
    static std::int32_t drawFrom(std::vector<std::int32_t> list, std::int32_t excluded)
    {
        // Removing the entry first means one draw is enough, with no retry: excluding 3 from {2,
        // 3, 4} leaves {2, 4} and an index of 0 or 1. The list is this call's own copy. It must
        // not end up empty, since at() would then throw.
        std::erase(list, excluded);
        return list.at(randomIntInRange(0, static_cast<std::int32_t>(list.size()) - 1));
    }
};

} // namespace test
