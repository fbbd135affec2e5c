#pragma once

class cGame;

// The steps of one simulation frame of dt seconds over the game state, in the order the game object
// runs them (cGame::update). A step whose scene does not exist yet skips the scene's part.

// Steps 4 on of a frame that is not paused: the award timers, plot growth, the farmer, the market, production, the lifetimes of
// hotbeds and sprinklers, then (unless a tutorial step is showing) the scenario timeline, or the
// current level once it is accepted; an announced level that waits for acceptance freezes both.
void runSimulationSteps(cGame& game, float dt);

// Awards 14 and 22: for how long all planted plots were watered, and all ten places produced, as the
// previous frame's steps found (so the timers lag one frame behind their conditions).
void runAwardTimers(float dt);

// The market: the queues' gauges, the competitors' price revision, every customer one step on (a
// customer who leaves is removed and its slot examined again), and a new customer each interval.
void runMarketStep(cGame& game, float dt);

// Production on the ten places: progress by the building's production time, a unit completed at 100
// percent when the warehouse has room. No place advances while a building holds after a load.
void runProductionStep(cGame& game, float dt);

// Hotbeds and sprinklers: expanding, then working; a paid object ages and breaks at the end of its
// life. At most one object breaks per frame.
void runObjectLifetimes(float dt);
