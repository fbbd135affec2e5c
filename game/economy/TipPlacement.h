#pragma once

#include "engine/kernel/Vector2.h"

namespace Engine
{
class cAlphaBack;
class cPicture;
} // namespace Engine

// Puts a shop tip beside its item on the side away from the screen centre (400, 300), its pointer
// towards the item, mirroring both pictures on the left and upper sides; then fades the tip in.
// pointed is the back picture's distance from the item, arrow the pointer's from the back picture.
void placeTip(Engine::cAlphaBack& tip, Engine::cPicture& back, Engine::cPicture& pointer, const Vector2& item,
              const Vector2& pointed, const Vector2& arrow);
