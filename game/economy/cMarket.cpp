#include "game/economy/cMarket.h"

cMarket::cMarket(Engine::cView* parent) : Engine::cMovableBack(parent) {}
