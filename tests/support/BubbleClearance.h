#pragma once

// What the player sees of a tutorial step that points somewhere, read from what the recording device
// drew in the latest frame: the bubble, its face, its arrow and the plot tip on screen stay
// clear of the step's target and of the controls its text names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/RectF.h"

namespace Engine
{
class cControl;
class cView;
}

namespace test
{

// A rectangle on the screen the player must see, named for the failure message.
struct sSeenArea
{
    std::string name;
    RectF area;
};

// The rectangle of the control's picture on screen (a ground-standing object drawn above its foot).
RectF screenRectOf(const Engine::cControl& control);

// The quads of the latest drawn frame that use the texture of the control's picture.
std::vector<RectF> drawnQuadsOf(const Engine::cControl& control);

// Frames until a frame has been drawn, then: no quad drawn with the picture of the showing bubble, its
// face, its arrow or the plot tip overlaps any of the areas. The bubble's own
// target is added to the areas when it points at one.
::testing::AssertionResult tutorialBubbleLeavesClear(std::vector<sSeenArea> areas);

} // namespace test
