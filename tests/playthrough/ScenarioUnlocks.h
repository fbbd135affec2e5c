#pragma once

// What the scenario has opened to the player so far, read back from the game state: every unlock event
// the timeline has fired, and those nested in the levels finished or running, is checked against what the
// player now finds (a shop open, a building type offered, a limit raised, a place or counter for sale or
// owned).

#include <string>
#include <vector>

class cGameplay;
struct sBaseEvent;
struct sGameState;

namespace test
{

// The events the scenario has fired so far: the timeline's up to its next, the events of the levels
// finished, and those the running level has fired.
std::vector<const sBaseEvent*> firedEvents(const cGameplay& scenario, const sGameState& state);
// One line per event that unlocks something the state does not show, naming the event; empty when all
// are reached. Events that unlock nothing are passed over.
std::vector<std::string> unlocksNotReached(const std::vector<const sBaseEvent*>& fired, const sGameState& state);

} // namespace test
