#pragma once

// The customers the market targets put on the square before they load a layout: one walking, two at
// counters (a plain buyer and a task customer), so that every counter and path branch is reached.

#include <cstdint>

#include "game/state/sGameState.h"

namespace fuzz
{

inline sCustomerState customerAt(std::int32_t id, std::int32_t type, std::int32_t waypoint, std::int32_t state)
{
    sCustomerState customer;
    customer.id = id;
    customer.type = type;
    customer.product = 3;
    customer.waypoint = customer.goal = waypoint;
    customer.state = state;
    customer.position = Vector2(300.0f, 330.0f);
    customer.total_time = customer.time_left = 45.0f;
    return customer;
}

// A walker on the way in and two customers waiting at the counters.
inline void addSampleCustomers(sGameState& state)
{
    state.m_customers.push_back(customerAt(1, 0, 5, sCustomerState{}.state));
    state.m_customers.push_back(customerAt(2, 1, 9, sCustomerState::kAtCounter));
    state.m_customers.push_back(customerAt(3, 5, 9, sCustomerState::kAtCounter));
}

} // namespace fuzz
