#pragma once

// The lessons of the market as they stand in a saved game, for a game that is built again from it: the
// stall's goods and prices are the player's own, and the bubble that leads on comes at once.

// Whether the player has goods to sell: in the warehouse or on the shelves of his own stalls.
bool playerHasGoodsToSell();

// While the selling lesson runs, the player's stall sells nothing until its OK opens it: the goods
// wait on the shelf, at the price the player is setting, also through a leave and a resume.
bool stallWaitsForTheLesson();

// A game built from a save that was left in the middle of a market lesson goes on from what the save
// holds. The game comes back on the farm: a selling lesson whose stall was opened is over (its last
// step asks for the farm), one whose stall was not leads back to the market and the counter; a
// contract offer that was open points at its customer again.
void leadMarketLessonsOnAfterLoad();
