/*
 * Passes test-built events through the feed into the devices and keeps desktop requests in plain
 * fields, so a test can read them back without a desktop.
 */
#include "platform/input/ScriptedInputSource.h"

namespace platform::input
{

ScriptedInputSource::ScriptedInputSource(bool focused) : InputSource(focused), m_feed(devices()) {}

void ScriptedInputSource::push(const SDL_Event& event)
{
    m_feed.feed(event);
}

void ScriptedInputSource::attachJoystick(std::int32_t id)
{
    devices().attachJoystick();
    m_feed.setJoystickId(id);
}

void ScriptedInputSource::detachJoystick()
{
    devices().detachJoystick();
    m_feed.setJoystickId(-1);
}

void ScriptedInputSource::setExclusive(Device device, bool exclusive)
{
    // Nothing here clears the flag, so one wrong call still shows at the end.
    if (devices().isAcquired(device))
        m_changed_while_acquired = true;
    m_exclusive[static_cast<int>(device)] = exclusive;
}

void ScriptedInputSource::setSystemCursor(CursorHandle cursor)
{
    m_cursor = cursor;
    ++m_cursor_changes;
}

} // namespace platform::input
