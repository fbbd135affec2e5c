#pragma once

#include <cstdint>

struct sCustomerState;

// The counter a customer walks to for its product: among the shelves in use of the six counters that
// hold the product (count not 0), the counter with the lowest price below 100000, the lower index on
// equal prices. Answers the first waypoint at that counter, or -1 when no shelf holds the product or
// the market is absent. The customer's buy limit plays no part.
std::int32_t findBestCounterWayPoint(const sCustomerState& customer);
