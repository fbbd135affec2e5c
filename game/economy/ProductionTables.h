#pragma once

class cGameTables;

// The balance tables the production area reads: the running game's, or empty tables (no building
// levels, no prices) while no game runs, so that the area can be built and shown on its own.
cGameTables& productionTables();
