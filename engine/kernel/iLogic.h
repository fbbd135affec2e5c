#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"

namespace Engine
{

// The per-frame driver behind the message pump.
class iLogic : public cSingleton<iLogic>
{
public:
    using FrameHook = void (*)();

    virtual ~iLogic() = default;
    virtual void setPause(bool paused) = 0;
    virtual bool isPaused() const = 0;
    // One logic frame: cursor, clock, input, view passes, fades, timers, draw, deferred deletion.
    virtual void frame() = 0;
    // One draw pass between the device's begin and end of frame.
    virtual void draw() = 0;
    // Cursor in virtual-screen coordinates, updated once per frame; valid for the logic's life.
    virtual const Vector2* getCursorPosition() const = 0;
    // Puts the cursor elsewhere until the next frame reads it again: the input service stands it where
    // each mouse button went down or up while that button's handlers run.
    virtual void setCursorPosition(const Vector2& point) = 0;
    // Asks the window to close; the message pump then ends.
    virtual void quit() = 0;
    virtual void setFrameHook(FrameHook hook) = 0;
    virtual void setStopped(bool stopped) = 0;
    virtual bool isStopped() const = 0;
    virtual bool getPause() const = 0;
    // Measured logic rate (frames a second), for the debug overlay.
    virtual float getLogicFps() const = 0;
};

} // namespace Engine
