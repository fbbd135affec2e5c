/*
 * Connects the SDL window's event hook to the buffered devices and owns the one open joystick.
 * Each hooked event goes through handle(), which deals with joysticks coming and going and gives
 * the rest to the feed. The open joystick, the feed's joystick id and the devices' attached state
 * change together in openJoystick() and closeJoystick().
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include "platform/SdlWindow.h"

namespace platform::input
{

// The focus is read from the window because it may have been gained before the hook existed, and
// no event would tell of it.
SdlInputSource::SdlInputSource(SdlWindow& window)
    : InputSource((SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_INPUT_FOCUS) != 0), m_window(window),
      m_feed(devices())
{
    m_feed.setWindowId(SDL_GetWindowID(window.handle()));
    // Without a joystick subsystem the game simply has no joystick.
    m_joystick_subsystem = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (m_joystick_subsystem)
    {
        SDL_JoystickEventState(SDL_ENABLE);
        openFirstJoystick();
    }
    // Hooked last, so that no event reaches a source that is still being set up.
    m_window.setEventHook(&SdlInputSource::onEvent, this);
}

SdlInputSource::~SdlInputSource()
{
    // Unhooked first, so that no event arrives during the teardown. The joystick is closed before
    // its subsystem quits.
    m_window.setEventHook(nullptr, nullptr);
    if (m_relative_mouse)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    closeJoystick();
    if (m_joystick_subsystem)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void SdlInputSource::onEvent(const SDL_Event& event, void* self)
{
    static_cast<SdlInputSource*>(self)->handle(event);
}

void SdlInputSource::handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_JOYDEVICEADDED:
        // Here which is a device index, as SDL_JoystickOpen wants; in the removal event below it
        // is an instance id.
        if (!m_joystick)
            openJoystick(event.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        if (m_joystick && event.jdevice.which == SDL_JoystickInstanceID(m_joystick))
        {
            closeJoystick();
            openFirstJoystick();
        }
        break;
    default:
        m_feed.feed(event);
        break;
    }
}

void SdlInputSource::openFirstJoystick()
{
    if (!m_joystick_subsystem)
        return;
    const int count = SDL_NumJoysticks();
    // A joystick that fails to open is passed over and the next index is tried.
    for (int index = 0; index < count && !m_joystick; ++index)
        openJoystick(index);
}

bool SdlInputSource::openJoystick(int device_index)
{
    if (!m_joystick_subsystem)
        return false;
    // Both callers make sure that none is open, since this overwrites the handle.
    m_joystick = SDL_JoystickOpen(device_index);
    if (!m_joystick)
        return false;
    m_feed.setJoystickId(SDL_JoystickInstanceID(m_joystick));
    InputDevices& input = devices();
    // Attached before the position is sent, because the devices ignore axes and hats while there
    // is no joystick.
    input.attachJoystick();
    // The position it has now; the events tell only of changes.
    const Uint32 now = SDL_GetTicks();
    const int axes = SDL_JoystickNumAxes(m_joystick);
    for (int axis = 0; axis < axes && axis < kJoystickAxes; ++axis)
        input.joystickAxis(axis, SDL_JoystickGetAxis(m_joystick, axis), now);
    const int hats = SDL_JoystickNumHats(m_joystick);
    for (int hat = 0; hat < hats && hat < kJoystickHats; ++hat)
        input.joystickHat(hat, povFromSdlHat(SDL_JoystickGetHat(m_joystick, hat)), now);
    return true;
}

void SdlInputSource::closeJoystick()
{
    if (!m_joystick)
        return;
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    m_feed.setJoystickId(-1);
    devices().detachJoystick();
}

void SdlInputSource::setExclusive(Device device, bool exclusive)
{
    if (device != Device::Mouse || exclusive == m_relative_mouse)
        return;
    // The flag follows only a successful switch, so a failed request can be repeated and the
    // destructor undoes only what took effect.
    if (SDL_SetRelativeMouseMode(exclusive ? SDL_TRUE : SDL_FALSE) == 0)
        m_relative_mouse = exclusive;
}

CursorHandle SdlInputSource::systemCursor() const
{
    return SDL_GetCursor();
}

void SdlInputSource::setSystemCursor(CursorHandle cursor)
{
    SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

} // namespace platform::input
