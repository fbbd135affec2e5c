#pragma once

#include <array>
#include <cstdint>

#include "platform/input/InputSource.h"
#include "platform/input/SdlInputFeed.h"

union SDL_Event;

namespace platform::input
{

// An input source for tests: SDL events built by the test go through the same translation as the
// real window's, or events go straight to the devices(). Desktop requests are recorded.
class ScriptedInputSource : public InputSource
{
public:
    // The window has the focus unless told otherwise.
    explicit ScriptedInputSource(bool focused = true);

    // As if SDL had delivered the event to the window.
    void push(const SDL_Event& event);
    // A joystick with this SDL instance id is plugged in; its events count from now on.
    void attachJoystick(std::int32_t id = 0);
    void detachJoystick();
    void setButtonsSwapped(bool swapped) { m_swapped = swapped; }

    void setExclusive(Device device, bool exclusive) override;
    bool buttonsSwapped() override { return m_swapped; }
    CursorHandle systemCursor() const override { return m_cursor; }
    void setSystemCursor(CursorHandle cursor) override;

    bool isExclusive(Device device) const { return m_exclusive[static_cast<int>(device)]; }
    // Whether a device was acquired at the moment its cooperative level changed (it must not be).
    bool changedWhileAcquired() const { return m_changed_while_acquired; }
    int cursorChanges() const { return m_cursor_changes; }

private:
    SdlInputFeed m_feed;
    bool m_swapped = false;
    std::array<bool, 3> m_exclusive{};
    bool m_changed_while_acquired = false;
    CursorHandle m_cursor = nullptr;
    int m_cursor_changes = 0;
};

} // namespace platform::input
