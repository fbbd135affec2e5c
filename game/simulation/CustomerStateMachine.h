#pragma once

#include <cstdint>

struct sCustomerState;

// The walking customers of the market. Each frame the market step moves every customer record one
// step on: a regular customer walks the waypoint graph to the counter that sells its product cheapest,
// stands there while that counter stays the best and its patience lasts, buys (or refuses, above its
// buy limit) and leaves; a contract customer walks to its reserved place, keeps its offer and contract
// timers with their warnings, and leaves once delivered or run out. The market scene only shows the
// records, reached through iMarket.

// One frame of dt seconds of one customer. False when the customer is to be removed: it reached the
// spawn waypoint it was leaving by, or its record names a state, waypoint or counter that the market
// does not have (logged; a contract place it held is released first).
bool updateCustomerState(sCustomerState& customer, float dt);

// Starts a turn toward the heading (radians) in the turning state: the turn still to make is the
// difference to the view's yaw brought into (-pi, pi], at the type's and look's turning speed.
void startCustomerTurn(sCustomerState& customer, std::int32_t state, float heading);

// The heading of a customer facing along (dx, dy).
float headingToward(float dx, float dy);
