#pragma once

struct sGameState;

// How the competitors price the market's products (from "GameUI/Market.xml").
struct sCompetitorTuning
{
    // The chance (0 to 1) that a product is priced just under the player's price.
    float undercut_chance = 0.0f;
    // An undercut price never goes below the base price times this.
    float undercut_floor = 0.0f;
    // The price, as a factor of the base price, when the competitors do not undercut.
    float plain_factor = 1.0f;
};

// One revision of the competitors: a new price for each of the 18 market products (one draw each, in
// the market's product order; never below 1), and the usable shelves of every competitor counter (in
// counter and shelf order) filled with an endless stock of the products most in demand, greatest
// demand first and products of equal demand in product order. Demand that is not a number counts
// last; shelves beyond the 18th are left empty.
void reviseCompetitorPrices(sGameState& state, const sCompetitorTuning& tuning);
