/*
 * Sorts each SDL event by type, converts its numbers to the devices' own and hands it on with
 * SDL's timestamp. Codes with no counterpart become 0, -1 or kPovCentred rather than errors. Only
 * focus events are checked against the window id, and only joystick events against the joystick
 * id.
 */
#include "platform/input/SdlInputFeed.h"

#include <SDL.h>

#include "platform/input/ScanCodes.h"

namespace platform::input
{

int mouseButtonFromSdl(int sdl_button)
{
    switch (sdl_button)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        break;
    }
    // SDL numbers the side buttons from 4, so 4 to 8 pass and become 3 to 7: button 8 gives 3 + (8
    // - 4) = 7, while 9 falls through to -1.
    if (sdl_button >= SDL_BUTTON_X1 && sdl_button < SDL_BUTTON_X1 + kMouseButtons - 3)
        return 3 + (sdl_button - SDL_BUTTON_X1);
    return -1;
}

std::uint32_t povFromSdlHat(int sdl_hat)
{
    switch (sdl_hat)
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    // The centred hat lands here, and so does any mask that is not one of the eight directions,
    // such as up with down.
    default:
        return kPovCentred;
    }
}

void SdlInputFeed::feed(const SDL_Event& event)
{
    // All SDL events begin with the same common header, so the timestamp can be read before the
    // type is known.
    const std::uint32_t time = event.common.timestamp;
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        if (m_window_id && event.window.windowID != m_window_id)
            break;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            m_devices.setFocus(true);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            m_devices.setFocus(false);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The devices report a key once when it goes down, not again while it is held.
        if (event.key.repeat)
            break;
        m_devices.keyEvent(keyCodeFromSdlScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN,
                           time);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        m_devices.mouseButton(mouseButtonFromSdl(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                              time, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        m_devices.mouseMotion(event.motion.xrel, event.motion.yrel, time);
        break;
    case SDL_MOUSEWHEEL:
    {
        // A flipped wheel reports its amounts with the opposite sign. Turning them back keeps
        // positive as away from the user: a flipped -2 becomes 2 and moves the wheel 240.
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        m_devices.mouseWheel(notches * kWheelNotch, time);
        break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (event.jbutton.which == m_joystick_id)
            m_devices.joystickButton(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN, time);
        break;
    case SDL_JOYAXISMOTION:
        if (event.jaxis.which == m_joystick_id)
            m_devices.joystickAxis(event.jaxis.axis, event.jaxis.value, time);
        break;
    case SDL_JOYHATMOTION:
        if (event.jhat.which == m_joystick_id)
            m_devices.joystickHat(event.jhat.hat, povFromSdlHat(event.jhat.value), time);
        break;
    default:
        break;
    }
}

} // namespace platform::input
