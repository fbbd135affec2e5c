/*
 * Each builder sets the event's type and then the union member that belongs to that type, since a
 * reader picks the member by the type. The records are returned by value and nothing is put on
 * SDL's queue, so the caller decides when and where they arrive.
 */
#pragma once

// SDL event records as SDL delivers them, built by tests and fed to the input sources.

#include <SDL.h>

#include <cstdint>

namespace testing_sdl
{

// An SDL repeat is a further key-down event with the repeat mark set, so repeat goes together with
// down = true.
inline SDL_Event key(SDL_Scancode scancode, bool down, bool repeat = false, std::uint32_t time = 0)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = time;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    // Looked up in SDL's current key map, so the keysym depends on the layout while the scancode
    // does not.
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return event;
}

inline SDL_Event keyDown(SDL_Scancode scancode)
{
    return key(scancode, true);
}
inline SDL_Event keyUp(SDL_Scancode scancode)
{
    return key(scancode, false);
}

// (x, y): where the pointer stands in the window, as SDL tells it with every button.
inline SDL_Event mouseButton(int button, bool down, int x = 0, int y = 0)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = std::uint8_t(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// (x, y): where the move ends in the window; (dx, dy) the move.
inline SDL_Event mouseMotion(int dx, int dy, int x = 0, int y = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// flipped changes only the direction mark; the sign of y stays as given, and undoing the flip is
// left to the reader.
inline SDL_Event mouseWheel(int notches, bool flipped = false)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

inline SDL_Event joystickButton(SDL_JoystickID which, int button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = which;
    event.jbutton.button = std::uint8_t(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// The value is narrowed to 16 bits: -32768 to 32767 pass unchanged, larger ones do not.
inline SDL_Event joystickAxis(SDL_JoystickID which, int axis, int value)
{
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = which;
    event.jaxis.axis = std::uint8_t(axis);
    event.jaxis.value = std::int16_t(value);
    return event;
}

// value is a mask of SDL_HAT_ bits: up (1) with right (2) makes 3, and 0 is centred.
inline SDL_Event joystickHat(SDL_JoystickID which, int hat, std::uint8_t value)
{
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = which;
    event.jhat.hat = std::uint8_t(hat);
    event.jhat.value = value;
    return event;
}

// SDL numbers its windows from 1, so the default 0 matches no real window.
inline SDL_Event focus(bool gained, std::uint32_t window_id = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window_id;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return event;
}

} // namespace testing_sdl
