#pragma once

class cGame;

// Plot growth, the first step of a simulation frame of dt seconds: every owned plot with a view uses
// water and fertiliser, passes its growth stages, ripens, dries out when the water runs out and
// revives when watered (and, for a seeded crop, fertilised); a dug plot grows grass by itself; hotbeds
// speed growth and sprinklers keep plots full. The views are told when to refresh and what to play.
// A record that the game could never write (an unknown state, a crop outside 0 to 12) is repaired to a
// dry plot and reported.
void runPlotGrowth(cGame& game, float dt);
