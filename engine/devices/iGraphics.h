#pragma once

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"

namespace Engine
{

// The renderer. Only what the engine's kernel calls is declared so far; the device adds the rest.
class iGraphics : public cSingleton<iGraphics>
{
public:
    virtual ~iGraphics() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Asks the next beginFrame to re-apply the display mode from the settings.
    virtual void requestModeReset(bool requested) = 0;
    // The window's area in desktop pixels.
    virtual RectF getClientRect() const = 0;
    // A window-client pixel position to virtual-screen units.
    virtual Vector2 screenToVirtual(const Vector2& point) const = 0;
};

} // namespace Engine
