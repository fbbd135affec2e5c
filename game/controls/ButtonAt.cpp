/*
 * Searches a view's descendants depth first for a visible button under a point; the starting view
 * itself is tested neither for visibility nor as a button.
 */
#include "game/controls/ButtonAt.h"

#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cView.h"

bool hasButtonAt(const Engine::cView& view, const Vector2& point,
                 const std::function<bool(const Engine::cButtonPrototype&)>& counts)
{
    bool found = false;
    const_cast<Engine::cView&>(view).forEachChild(
        [&](Engine::cView* child)
        {
            if (found || !child->isVisible())
                return;
            const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(child);
            // A button that is refused or missed still has its own children searched.
            found = (button && (!counts || counts(*button)) && button->hitTest(point)) ||
                    hasButtonAt(*child, point, counts);
        });
    return found;
}
