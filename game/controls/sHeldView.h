#pragma once

#include <cstdint>

namespace Engine
{
class cView;
}

// A view held by a screen that does not own it: the pointer with the view's serial, so that a view
// deleted meanwhile (or a new one made at the same address) is never touched.
struct sHeldView
{
    sHeldView() = default;
    explicit sHeldView(Engine::cView* view);

    // The view while it is still the one held, else null.
    Engine::cView* get() const;

    Engine::cView* view = nullptr;
    std::uint64_t serial = 0;
};
