#pragma once

// Checks shared by the fuzz targets of the game's effects: a broken promise ends the run, so that the
// fuzzer reports it.

#include <cmath>
#include <cstdlib>

#include "engine/ui/cControl.h"
#include "engine/ui/cView.h"

namespace fuzzcheck
{

inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Every drawn control under the view has a finite place and size.
inline void requireFiniteDrawn(Engine::cView& view)
{
    view.forEachChild(
        [](Engine::cView* child)
        {
            if (auto* control = dynamic_cast<Engine::cControl*>(child); control && control->isVisible())
            {
                require(std::isfinite(control->getPosition().x) && std::isfinite(control->getPosition().y));
                require(std::isfinite(control->getSize().x) && std::isfinite(control->getSize().y));
            }
            requireFiniteDrawn(*child);
        });
}

} // namespace fuzzcheck
