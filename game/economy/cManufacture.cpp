#include "game/economy/cManufacture.h"

cManufacture::cManufacture(Engine::cView* parent) : Engine::cMovableBack(parent) {}
