#pragma once

// The lessons of the market as they stand in a saved game, for a game that is built again from it: the
// stall's goods and prices are the player's own, and the bubble that leads on comes at once.

// A game built from a save that was left in the middle of a market lesson goes on from what the save
// holds. The game comes back on the farm: a selling lesson whose stall was opened is over (its last
// step asks for the farm), one whose stall was not leads back to the market and the counter; a
// contract offer that was open points at its customer again.
void leadMarketLessonsOnAfterLoad();
