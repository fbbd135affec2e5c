#pragma once

// What the market and production lessons read of the game's record while the game runs: the customers'
// choices, the frame's steps and the scenes ask these, below the tutorial's own views.

// Whether the player has goods to sell: in the warehouse or on the shelves of his own stalls.
bool playerHasGoodsToSell();

// While the selling lesson runs, the player's stall sells nothing until its OK opens it: the goods
// wait on the shelf, at the price the player is setting, also through a leave and a resume.
bool stallWaitsForTheLesson();

// Goods of a standing production building lie in the warehouse.
bool productionGoodsInStore();
