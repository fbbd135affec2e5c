#pragma once

// What the player sees of a tutorial step that points somewhere, read from what the recording device
// drew in the latest frame: the bubble, its face, its arrow and the plot tip on screen stay
// clear of the step's target and of the controls its text names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{
class cControl;
class cTexture;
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

// The screen rectangle of the recorded quad whose four corners begin at `first`; false when every corner
// is wholly transparent, so the player sees nothing of it.
template <typename Vertices>
bool visibleQuadBounds(const Vertices& vertices, std::size_t first, RectF& bounds)
{
    bounds = RectF(vertices[first].x, vertices[first].y, vertices[first].x, vertices[first].y);
    bool seen = false;
    for (std::size_t v = first; v < first + 4; ++v)
    {
        bounds.left = std::min(bounds.left, vertices[v].x);
        bounds.right = std::max(bounds.right, vertices[v].x);
        bounds.top = std::min(bounds.top, vertices[v].y);
        bounds.bottom = std::max(bounds.bottom, vertices[v].y);
        seen = seen || (vertices[v].color >> 24) != 0;
    }
    return seen;
}

// The quads of the latest drawn frame that use the texture of the control's picture.
std::vector<RectF> drawnQuadsOf(const Engine::cControl& control);
// The quads of the latest drawn frame that use the picture (a look's picture; none for null).
std::vector<RectF> drawnQuadsOfPicture(const Engine::cTexture* picture);

// Frames until a frame has been drawn, then: no quad drawn with the picture of the showing bubble, its
// face, its arrow or the plot tip overlaps any of the areas. The bubble's own target is added to the
// areas when it points at one; the arrow's head alone may lie on it, as its tip does.
::testing::AssertionResult tutorialBubbleLeavesClear(std::vector<sSeenArea> areas);

// The showing bubble's arrow as the latest drawn frame shows it: the tip of its picture, which lies
// cCommonTooltip::kArrowTipInset in from the corner of its quad it points to. False when no single
// arrow was drawn.
bool drawnArrowTip(Vector2& tip);

// The showing bubble's arrow's tip as its drawn pixels show it: of the texels of the arrow's quad in the
// latest drawn frame that are at least half opaque, the one farthest toward the corner it points to.
// False when no single arrow was drawn.
bool drawnArrowTipPixel(Vector2& tip);

// Whether the latest drawn frame shows the control's own picture at the point: a quad drawn with the
// control's texture on the control's place covers it with a texel at least half opaque.
bool drawnPictureCovers(const Engine::cControl& control, const Vector2& point);

// Frame by frame over one whole bob of the showing bubble's arrow, while its step shows: the tip of the
// arrow as drawn (drawnArrowTipPixel) lies on the drawn picture of the control the bubble points at
// (drawnPictureCovers). Fails naming the step, the frame's tip and the target's place when it does not,
// or when no arrow is drawn or the bubble points at no control.
::testing::AssertionResult arrowTipOnItsTargetAllAlongTheBob();

} // namespace test
