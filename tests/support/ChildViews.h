#pragma once

// The children of a view that are of one kind, oldest first: the effects a trigger left under its parent.

#include <vector>

#include "engine/ui/cView.h"

namespace test
{

template <class View> std::vector<View*> childrenOfType(Engine::cView& parent)
{
    std::vector<View*> found;
    parent.forEachChild([&](Engine::cView* child) {
        if (auto* view = dynamic_cast<View*>(child))
            found.push_back(view);
    });
    return found;
}

} // namespace test
