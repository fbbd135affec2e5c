#pragma once

#include <functional>

#include "engine/kernel/Vector2.h"

namespace Engine
{
class cButtonPrototype;
class cView;
} // namespace Engine

// Whether a button the player sees lies under the point among the view's descendants (the parts of
// hidden views are not seen), of those `counts` accepts (all of them when empty).
bool hasButtonAt(const Engine::cView& view, const Vector2& point,
                 const std::function<bool(const Engine::cButtonPrototype&)>& counts = {});
