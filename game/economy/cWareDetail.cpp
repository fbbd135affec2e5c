#include "game/economy/cWareDetail.h"

cWareDetail::cWareDetail(Engine::cView* parent) : Engine::cMovableBack(parent) {}
