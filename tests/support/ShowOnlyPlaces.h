#pragma once

#include <vector>

#include "tests/support/PressAnswers.h"
#include "tests/support/SceneLayering.h"

namespace test
{

// Below the HUD's bar: the scene's ground.
inline constexpr float kBelowTheHud = 60.0f;

// The topmost control a press at the point lands on; null on bare ground.
const Engine::cButtonPrototype* topControlAt(const Vector2& point);

// The places of the screen that only show something: a press there has nothing to answer.
std::vector<sShowOnly> placesThatOnlyShow();

} // namespace test
