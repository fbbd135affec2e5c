/*
 * Answers geometric questions about the screen around a tutorial step: which places a bubble may
 * try, which controls lie near the target, what a click at a point reaches and how much of the
 * target an arrow covers. The tests share one notion of where a control is, the rectangle from
 * drawnRect, and refine it with a button's own hit test or the picture's opaque pixels. The
 * neighbour list is built from the registry's draw order and then handed to the click functions,
 * so it has to describe the same moment as the click being judged.
 */
#include "game/tutorial/BubblePlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cBack.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cViewRegistry.h"
#include "game/farm/cFieldObject.h"
#include "game/tutorial/SeenPicture.h"

namespace BubblePlacement
{

RectF drawnRect(const Engine::cControl& control)
{
    if (const auto* standing = dynamic_cast<const cFieldObject<Engine::cAnimButton>*>(&control))
        return standing->pictureRect();
    const Vector2 centre = control.getPosition();
    const Vector2 half = control.getSize() * 0.5f;
    return RectF(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y);
}

bool overlaps(const RectF& a, const RectF& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

float overlapArea(const RectF& a, const RectF& b)
{
    // For rectangles that lie apart a difference is negative. Both are tested, because two
    // negative ones would multiply to a positive area.
    const float width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0.0f && height > 0.0f ? width * height : 0.0f;
}

bool isClear(const RectF& box, const std::vector<RectF>& areas)
{
    if (box.left < kScreen.left || box.top < kScreen.top || box.right > kScreen.right || box.bottom > kScreen.bottom)
        return false;
    return std::none_of(areas.begin(), areas.end(), [&](const RectF& area) { return overlaps(box, area); });
}

std::vector<Vector2> candidatePlaces(const Vector2& own_place)
{
    // The height varies slowest: all columns at the step's own height come before the next band.
    // The own place stands twice, once ahead and once as the grid's first pair, which makes 1 + 6
    // * 6 = 37 entries.
    std::vector<Vector2> places{own_place};
    const float bands[] = {own_place.y, 110.0f, 490.0f, 300.0f, 200.0f, 400.0f};
    const float columns[] = {own_place.x, 400.0f, 300.0f, 500.0f, 220.0f, 580.0f};
    for (float y : bands)
        for (float x : columns)
            places.emplace_back(x, y);
    return places;
}

bool takesClicks(const Engine::cControl& control)
{
    const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(&control);
    return button && button->isVisible() && button->isEnabled() && !button->isInputBlocked();
}

bool isPartOf(const Engine::cView* view, const Engine::cView* whole)
{
    // The climb starts at the view itself, so a view is part of itself. A null view or a null
    // whole gives false.
    for (const Engine::cView* up = view; up; up = up->getParent())
        if (up == whole)
            return true;
    return false;
}

namespace
{

// A window's panel on screen: the large picture of a back (a shop, the stall), which hides what is
// drawn before it under it.
struct sPanel
{
    // Index in the registry's draw order, compared with a control's index to tell which of the two
    // is drawn later.
    std::size_t drawn_at;
    RectF area;
    const Engine::cView* window;
};

bool isShownControl(const Engine::cControl* control)
{
    return control && control->isVisible() && control->getAlpha() > 0.0f;
}

bool isLarge(const RectF& area)
{
    // 800 * 600 / 4 = 120000 square units, so a picture of 400 by 300 already counts as large.
    constexpr float kBackgroundArea = kScreen.right * kScreen.bottom / 4.0f;
    return area.width() * area.height() >= kBackgroundArea;
}

} // namespace

std::vector<sNeighbour> neighboursOf(const Engine::cView* target, const Engine::cView* bubble)
{
    // The panels are gathered in a pass of their own, because a control may be hidden by a panel
    // that comes later in the order.
    const std::vector<Engine::cView*>& order = Engine::cViewRegistry::get().drawOrder();
    std::vector<sPanel> panels;
    for (std::size_t n = 0; n < order.size(); ++n)
    {
        const auto* control = dynamic_cast<const Engine::cControl*>(order[n]);
        const auto* window = control ? dynamic_cast<const Engine::cBack*>(control->getParent()) : nullptr;
        if (isShownControl(control) && window && isLarge(drawnRect(*control)))
            panels.push_back({n, drawnRect(*control), window});
    }
    // What lies wholly under a window's panel drawn after it is out of the player's sight.
    const auto underPanel = [&](std::size_t drawn_at, const Engine::cControl& control, const RectF& area)
    {
        return std::any_of(panels.begin(), panels.end(),
                           [&](const sPanel& panel)
                           {
                               // A window's own parts are exempt, even when its panel comes after
                               // them in the order. A control that sticks out of the panel on one
                               // side still counts as seen.
                               return panel.drawn_at > drawn_at && !isPartOf(&control, panel.window) &&
                                      panel.area.left <= area.left && panel.area.top <= area.top &&
                                      area.right <= panel.area.right && area.bottom <= panel.area.bottom;
                           });
    };
    std::vector<sNeighbour> neighbours;
    for (std::size_t n = 0; n < order.size(); ++n)
    {
        const auto* control = dynamic_cast<const Engine::cControl*>(order[n]);
        if (!isShownControl(control) || isPartOf(control, target) || isPartOf(control, bubble))
            continue;
        const RectF area = drawnRect(*control);
        // The panels gathered above are large themselves, so they never become neighbours.
        if (area.width() <= 0.0f || area.height() <= 0.0f || isLarge(area) || underPanel(n, *control, area))
            continue;
        // Area and clickability are a snapshot, and the control is a plain pointer that the list
        // does not own: build the list again after controls move, change or go away.
        neighbours.push_back({control, area, takesClicks(*control)});
    }
    return neighbours;
}

bool hits(const Engine::cControl& control, const Vector2& point)
{
    if (!drawnRect(control).contains(point))
        return false;
    const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(&control);
    return !button || button->hitTest(point);
}

// Samples the part shared by quad and target on a grid and answers false at the first point that
// is beyond the reach, opaque in the arrow, and both clickable (for a button) and seen on the
// target. When the two share no area the answer is true at once.
bool onlyArrowHeadOn(const Engine::cControl& target, const RectF& quad, bool points_left, bool points_down,
                     const OpaqueCells& arrow_cells, float reach)
{
    const float width = quad.width();
    const float height = quad.height();
    // Only where the arrow's square meets the target's picture can it lie on the target.
    const RectF area = drawnRect(target);
    const RectF shared(std::max(quad.left, area.left), std::max(quad.top, area.top), std::min(quad.right, area.right),
                       std::min(quad.bottom, area.bottom));
    if (width <= 0.0f || height <= 0.0f || shared.width() <= 0.0f || shared.height() <= 0.0f)
        return true;
    const bool all_opaque = arrow_cells.empty() || arrow_cells.front().empty();
    // Scales a place in the quad to a cell index, held to the last cell: with 25 cells over 50
    // units, 49 gives 24 and so does 50. The count must not be 0, which the all_opaque test
    // ensures.
    const auto cell = [](float value, float size, std::size_t count)
    { return std::min(count - 1, static_cast<std::size_t>(std::max(0.0f, value / size * float(count)))); };
    const auto opaque = [&](float local_x, float local_y)
    {
        if (all_opaque)
            return true;
        const std::vector<int>& column = arrow_cells[cell(local_x, width, arrow_cells.size())];
        const std::size_t row = cell(local_y, height, arrow_cells.front().size());
        // The row is scaled by the first column's height; in a shorter column the cells beyond its
        // end count as transparent.
        return row < column.size() && column[row] > 0;
    };
    const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(&target);
    // Over the transparent corners of the target's picture the arrow hides nothing of it.
    const SeenPicture seen(target);
    const Vector2 corner(points_left ? quad.left : quad.right, points_down ? quad.bottom : quad.top);
    // Every other unit from the square's corner: finer than the arrow's shaft, which is several units
    // wide. The first point of the grid within the shared part:
    constexpr float kStep = 2.0f;
    // The grid stays tied to the quad wherever the target lies: from start 100.5 and shared edge
    // 107, 6.5 / 2 rounds up to 4 steps, giving 108.5. An edge before start gives start itself.
    const auto firstFrom = [&](float start, float from)
    { return start + std::max(0.0f, std::ceil((from - start) / kStep)) * kStep; };
    for (float y = firstFrom(quad.top + 0.5f, shared.top); y < shared.bottom; y += kStep)
        for (float x = firstFrom(quad.left + 0.5f, shared.left); x < shared.right; x += kStep)
        {
            // Distance is across plus down, not a straight line: with a reach of 20, a point 12
            // across and 8 down still belongs to the head.
            if (std::fabs(x - corner.x) + std::fabs(y - corner.y) <= reach)
                continue;
            // The picture's own place of this point, undoing the mirroring.
            const float local_x = points_left ? quad.right - x : x - quad.left;
            const float local_y = points_down ? quad.bottom - y : y - quad.top;
            if (opaque(local_x, local_y) && (!button || button->hitTest(Vector2(x, y))) && seen.covers(Vector2(x, y)))
                return false;
        }
    return true;
}

std::vector<const Engine::cControl*> clickTakers(const Engine::cControl* target,
                                                 const std::vector<sNeighbour>& neighbours, const Vector2& point)
{
    std::vector<const Engine::cControl*> takers;
    // Deep-processing buttons compete for this one place, so the winner is known only after all
    // controls are considered. On equal depth the one considered first stays, and the target is
    // considered first.
    const Engine::cButtonPrototype* top = nullptr;
    const auto consider = [&](const Engine::cControl& control, bool clickable)
    {
        if (!drawnRect(control).contains(point))
            return;
        const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(&control);
        if (!button)
        {
            // A neighbour that is no button never takes the click; such a target counts by its
            // rectangle alone.
            if (&control == target)
                takers.push_back(&control);
            return;
        }
        // The button itself says whether a press there is its to answer.
        if (!clickable || !button->answersPressAt(point))
            return;
        if (!button->getIsDeepProcessing())
            takers.push_back(&control);
        else if (!top || button->getDeep() > top->getDeep())
            top = button;
    };
    if (target)
        consider(*target, takesClicks(*target));
    // A list from neighboursOf for the same target leaves the target out, so it is not counted
    // twice.
    for (const sNeighbour& neighbour : neighbours)
        consider(*neighbour.control, neighbour.clickable);
    if (top)
        takers.push_back(top);
    return takers;
}

bool clickReachesOnly(const Engine::cControl& target, const std::vector<sNeighbour>& neighbours,
                      const Vector2& point)
{
    const std::vector<const Engine::cControl*> takers = clickTakers(&target, neighbours, point);
    // The size test also guards front() against an empty list. If both are deep-processing buttons
    // answering the press, a target of depth 3 under a neighbour of depth 5 is not in the list,
    // and the answer is false.
    return takers.size() == 1 && takers.front() == &target;
}

} // namespace BubblePlacement
