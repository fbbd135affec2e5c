#include "game/effects/cAwardEffect.h"

void cAwardEffect::launch(const Vector2&) {}
