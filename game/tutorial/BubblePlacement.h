#pragma once

#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{
class cControl;
class cView;
}

// Where the tutorial's bubble, its face and its arrow may stand: clear of what the step points at, so
// the player sees the thing the step speaks of.
namespace BubblePlacement
{

// The screen the game draws (virtual units).
inline constexpr RectF kScreen{0.0f, 0.0f, 800.0f, 600.0f};

// The rectangle the control's picture covers on screen: its size around its centre; an object standing
// on the ground is drawn above its foot (its own picture rectangle).
RectF drawnRect(const Engine::cControl& control);

// True when the two rectangles share area (touching edges do not count).
bool overlaps(const RectF& a, const RectF& b);

// The area the two rectangles share.
float overlapArea(const RectF& a, const RectF& b);

// Whether the box overlaps none of the areas and lies on the screen.
bool isClear(const RectF& box, const std::vector<RectF>& areas);

// The bubble's places to try, best first: the step's own place, then places along the screen's upper
// and lower bands and its middle, nearest to the step's own place first.
std::vector<Vector2> candidatePlaces(const Vector2& own_place);

// A control on screen beside the one an arrow points at.
struct sNeighbour
{
    const Engine::cControl* control;
    RectF area;
    // It takes a click now (see takesClicks).
    bool clickable;
};

// Whether the control takes a click now: a visible, enabled button whose input is not blocked.
bool takesClicks(const Engine::cControl& control);

// Whether the view is the whole or one of its parts.
bool isPartOf(const Engine::cView* view, const Engine::cView* whole);

// The shown controls the arrow may come across besides its target: neither the target or its parts, nor
// the bubble's own parts, nor a background as large as a quarter of the screen, nor what lies wholly
// under a window's panel drawn over it (a counter under the stall window).
std::vector<sNeighbour> neighboursOf(const Engine::cView* target, const Engine::cView* bubble);

// Whether the point lies on the control: inside its picture, and on the button's own hit area when it
// is a button.
bool hits(const Engine::cControl& control, const Vector2& point);

// Where a picture is opaque, by column then row, over its whole size (the hit masks' form).
using OpaqueCells = std::vector<std::vector<int>>;

// The tutorial's arrow drawn in the quad, pointing to one of its corners (its picture points to its top
// right; mirrored, to the left or down): whether none of its opaque picture lies on the target (where a
// click reaches it and its picture is seen, see SeenPicture) farther than `reach` from that corner,
// across and down together. Without cells the whole quad counts as the arrow's picture.
bool onlyArrowHeadOn(const Engine::cControl& target, const RectF& quad, bool points_left, bool points_down,
                     const OpaqueCells& arrow_cells, float reach);

// The controls among the target and its neighbours that a click at the point reaches: every button
// taking clicks that answers a press there (cButtonPrototype::answersPressAt), except that of the buttons which settle among themselves (deep
// processing) only the one drawn on top; the target (if any) also when it is no button and the point
// lies on it.
std::vector<const Engine::cControl*> clickTakers(const Engine::cControl* target,
                                                 const std::vector<sNeighbour>& neighbours, const Vector2& point);

// Whether a click at the point reaches the target and nothing else.
bool clickReachesOnly(const Engine::cControl& target, const std::vector<sNeighbour>& neighbours,
                      const Vector2& point);

} // namespace BubblePlacement
