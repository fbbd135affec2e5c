#pragma once

#include <array>
#include <cstdint>

#include "engine/kernel/Vector2.h"

// One customer walking on the market. The customer's view only displays this record; position,
// heading, state, timers and purchases live here and are saved with the game.
struct sCustomerState
{
    // Customer types 0 to 5 and walking looks 0 to 2.
    static constexpr std::int32_t kTypeCount = 6;
    static constexpr std::int32_t kLookCount = 3;
    // States 1 to 8, as saved.
    static constexpr std::int32_t kWalking = 1;
    static constexpr std::int32_t kWalkingOut = 2;
    static constexpr std::int32_t kAtContractPlace = 3;
    static constexpr std::int32_t kAtCounter = 4;
    static constexpr std::int32_t kTurningToCounter = 5;
    static constexpr std::int32_t kTurningToWalk = 6;
    static constexpr std::int32_t kTurningToWalkOut = 7;
    static constexpr std::int32_t kTurningAtPlace = 8;
    static constexpr std::int32_t kLastState = kTurningAtPlace;

    std::int32_t lookup_key = 0;
    std::array<std::uint8_t, 72> spare_bytes{};
    std::array<std::uint8_t, 3> spare_flags{};
    std::int32_t id = 0;
    std::int32_t type = 0;
    std::int32_t look = 0;
    // Standing animation 4 to 7, -1 before the first stop.
    std::int32_t pose = -1;
    Vector2 position;
    Vector2 velocity;
    // Unit direction of the current leg.
    Vector2 direction;
    // Signed turn still to make, within (-pi, pi].
    float turn_left = 0.0f;
    float turn_speed = 0.0f;
    // Yaw to reach at the end of the turn.
    float heading = 0.0f;
    std::int32_t state = kWalking;
    // The waypoint walked to and the point near it actually walked to.
    std::int32_t waypoint = 0;
    Vector2 waypoint_point;
    std::int32_t start_waypoint = 0;
    Vector2 start_point;
    std::int32_t goal = 0;
    Vector2 goal_point;
    // Seconds left on the current leg (at a counter: of the standing animation).
    float leg_timer = 0.0f;
    // The goal is a counter (a contract customer's: its reserved place).
    std::uint8_t to_counter = 0;
    // Product wanted, 0 to 68.
    std::int32_t product = 0;
    // Regular customer: bought at the counter; contract customer: delivered.
    std::uint8_t served = 0;
    // Units asked by a contract; 0 for a regular customer.
    std::int32_t task_count = 0;
    std::int32_t task_price = 0;
    std::int32_t spare = 0;
    float offer_timer = 0.0f;
    float time_left = 0.0f;
    std::uint8_t accepted = 0;
    std::uint8_t is_task = 0;
    std::int32_t lookup_key2 = 0;
    std::int32_t spare2 = 0;
    float offer_time = 0.0f;
    float total_time = 0.0f;
    std::uint8_t spare_byte = 0;
    // Each warning or sound of a contract plays once.
    std::uint8_t offer_warned = 0;
    std::uint8_t time_warned = 0;
    std::uint8_t fail_played = 0;
    std::uint8_t gone_played = 0;

    bool isContract() const { return task_count != 0; }
    // A contract whose offer or delivery has no time: its clocks stand (the customer's step keeps them at
    // a minute), so no dialog shows them as a time.
    bool hasNoTimeLimit() const { return offer_time == 0.0f || total_time == 0.0f; }
    bool operator==(const sCustomerState& other) const = default;
};
