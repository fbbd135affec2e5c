#pragma once

// Two game-state records compared member by member, as a game saved and built again must match the one
// that was left: every member the save holds, by name, with the index of the first differing element
// of a list. Runtime links to views are not compared (a rebuilt game has views of its own), nor the
// plots' water and fertiliser use (every game start draws them afresh), nor what a save never holds:
// the profile texts, the stars, the suggestions shown and the spare runtime members.

#include <gtest/gtest.h>

struct sGameState;

namespace test
{

// Success when the saved members match; else a failure naming each member that differs.
::testing::AssertionResult sameSavedGameState(const sGameState& expected, const sGameState& actual);

} // namespace test
