#pragma once

#include <cstdint>

#include "platform/input/InputDevices.h"

union SDL_Event;

namespace platform::input
{

// Turns SDL's input events into events of the buffered devices: keys by their key codes (repeats
// dropped), mouse buttons with the point where each came, motion and wheel, the joystick's buttons,
// axes and hats, and the window's focus. The real event source and the tests use the same translation.
class SdlInputFeed
{
public:
    explicit SdlInputFeed(InputDevices& devices) : m_devices(devices) {}

    // Only focus changes of this window (an SDL window id) count; 0 takes those of any window.
    void setWindowId(std::uint32_t id) { m_window_id = id; }
    // Joystick events of this joystick (an SDL instance id) reach the devices; -1: none does.
    void setJoystickId(std::int32_t id) { m_joystick_id = id; }
    std::int32_t joystickId() const { return m_joystick_id; }

    // Events that are not input are passed over.
    void feed(const SDL_Event& event);

private:
    InputDevices& m_devices;
    std::uint32_t m_window_id = 0;
    std::int32_t m_joystick_id = -1;
};

// The device's button index of an SDL mouse button (1 left, 2 middle, 3 right, 4 and 5 the side
// buttons, up to 8): 0 left, 1 right, 2 middle, then 3 to 7 in SDL's order; -1 for others.
int mouseButtonFromSdl(int sdl_button);
// The direction of an SDL hat (a mask of up, right, down, left) in hundredths of a degree clockwise
// from up, or kPovCentred.
std::uint32_t povFromSdlHat(int sdl_hat);
// One wheel notch moves the wheel this far.
inline constexpr int kWheelNotch = 120;

} // namespace platform::input
