#pragma once

class cGame;

// The farmer's jobs: what happens when he reaches the area of his current task (taking up a tool, a
// seed package, the pot or the hose, unloading a scythe into the warehouse, or starting work on a
// plot), and the plot jobs that then run over several frames (digging, sowing, mowing, watering with
// the pot or the hose). They change the plots, the stocks, the tools' uses, experience and award
// statistics through the game state and the game object.

// The job of the current task's area and the tool he holds, on arrival.
void startFarmerJob(cGame& game);

// One frame of dt seconds of the plot job under way (worker state 0 to 9). A worker state that is no
// job (10 or beyond) is written to the "error" log and he stands idle.
void runFarmerJob(cGame& game, float dt);

// Whether the water source gives no water now: before the first level is accepted, and while a tutorial
// lesson keeps the farmer to another tool.
bool isWaterRefused();

// Whether the farmer holds a scythe with no room left for another sheaf.
bool holdsFullScythe();

// The mowing lesson asks for three sheaves of ripe grass: when no grass is ripe or growing before they
// are cut, the lesson starts again from taking the scythe, with a hint (run each frame).
void restartStalledMowingLesson();

// The placed tool (its uid) shows its look again: the carried look while he holds it, else its own.
void refreshToolLook(int uid);
