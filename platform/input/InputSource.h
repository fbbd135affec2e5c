#pragma once

#include <memory>

#include "platform/input/InputDevices.h"

namespace platform
{
class Window;
}

namespace platform::input
{

// A cursor the desktop shows over the window; opaque to the engine (empty: none).
using CursorHandle = void*;

// Where the buffered devices get their events, and the few desktop services that go with them.
class InputSource
{
public:
    virtual ~InputSource() = default;

    InputDevices& devices() { return m_devices; }
    const InputDevices& devices() const { return m_devices; }

    // Exclusive use: the mouse hides the desktop's pointer and keeps it inside the window; the
    // joystick has nothing to share on this platform. The device must not be acquired meanwhile.
    virtual void setExclusive(Device device, bool exclusive) = 0;
    // Whether the user asked for the primary and secondary mouse buttons to trade places.
    virtual bool buttonsSwapped() = 0;
    // The cursor the desktop shows now, and a new one for it to show.
    virtual CursorHandle systemCursor() const = 0;
    virtual void setSystemCursor(CursorHandle cursor) = 0;

protected:
    explicit InputSource(bool focused) : m_devices(focused) {}

private:
    InputDevices m_devices;
};

// The source that fits the window: SDL's events for the SDL window, a scripted source for the
// scripted window. Throws std::runtime_error for any other kind of window.
std::unique_ptr<InputSource> createInputSource(Window& window);

} // namespace platform::input
