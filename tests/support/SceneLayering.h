#pragma once

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/ui/cControl.h"
#include "engine/ui/cViewRegistry.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFieldTip.h"

namespace test
{

// Where a window stands among the scene's views in the draw order, the order in which the draw pass
// hands the views to the device.
inline bool isWithin(const Engine::cView* view, const Engine::cView* ancestor)
{
    for (const Engine::cView* at = view; at; at = at->getParent())
        if (at == ancestor)
            return true;
    return false;
}

// The scene a view belongs to: one of the three scenes or the farm's plot tip.
inline bool isSceneView(const Engine::cView* view)
{
    for (const Engine::cView* at = view; at; at = at->getParent())
        if (dynamic_cast<const cFarm*>(at) || dynamic_cast<const cMarket*>(at) ||
            dynamic_cast<const cManufacture*>(at) || dynamic_cast<const cFieldTip*>(at))
            return true;
    return false;
}

inline bool isDrawn(const Engine::cView* view)
{
    return view->isVisible() && dynamic_cast<const Engine::cControl*>(view) != nullptr;
}

inline std::string describe(const Engine::cView* view)
{
    std::ostringstream text;
    const auto* control = static_cast<const Engine::cControl*>(view);
    text << typeid(*view).name();
    for (const Engine::cView* at = view->getParent(); at; at = at->getParent())
        if (!at->getParent())
            text << " of " << typeid(*at).name();
    text << " at depth " << control->getDeep() << " (" << control->getPosition().x << "," << control->getPosition().y
         << ")";
    return text.str();
}

struct sLayering
{
    int scene_views_below = 0;
    std::vector<std::string> scene_views_above;
    std::string backdrop;
};

// Walks the draw order: the window's backdrop, the scene's views drawn before it and those drawn after.
inline sLayering layering(const Engine::cView& window)
{
    const std::vector<Engine::cView*> order = Engine::cViewRegistry::get().drawOrder();
    std::size_t backdrop = order.size();
    float largest = 0.0f;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        if (!isDrawn(order[i]) || !isWithin(order[i], &window))
            continue;
        const Vector2 size = static_cast<const Engine::cControl*>(order[i])->getSize();
        if (size.x * size.y > largest)
        {
            largest = size.x * size.y;
            backdrop = i;
        }
    }
    sLayering result;
    if (backdrop == order.size())
        return result;
    result.backdrop = describe(order[backdrop]);
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        if (!isDrawn(order[i]) || isWithin(order[i], &window) || !isSceneView(order[i]))
            continue;
        if (i < backdrop)
            ++result.scene_views_below;
        else
            result.scene_views_above.push_back(describe(order[i]));
    }
    return result;
}

} // namespace test
