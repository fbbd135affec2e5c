#pragma once

class cGame;

// The farmer's share of a simulation frame (game/simulation/FarmerJobs holds his jobs). He takes the oldest
// task when idle, turns toward the spot where its job is done, walks there and starts the job; all of
// it lives in the game state, so a loaded game goes on where it was saved. Nothing happens while the
// farm or its farmer does not exist.

// One frame of dt seconds: turning, walking (and arriving), the job under way, or taking the next task.
void runFarmerStep(cGame& game, float dt);

// Plans the way to the current task's area: a smooth turn toward its work point, else a leg that stops
// where his collision ellipse meets the area's radius. True when a turn or a leg starts; false when
// he is close enough and the job starts at once (or there is no task to go to).
bool planFarmerWalk(cGame& game);
