#pragma once

#include <array>
#include <cstdint>
#include <deque>

namespace platform::input
{

// The three devices the engine reads.
enum class Device : std::uint8_t
{
    Keyboard,
    Mouse,
    Joystick,
};

// What a device call answers, in the shape of the classic buffered-input results.
enum class Result : std::uint8_t
{
    Ok,
    // Success, but the buffer filled up since the last read: the newest events were lost.
    Overflow,
    // The device is not acquired: nothing was read; acquire it first.
    NotAcquired,
    // The device was taken away (the window lost the focus, the device was reset). Answered once;
    // afterwards the device reads as not acquired.
    InputLost,
    // No such device, or it cannot be acquired now (the window does not have the focus).
    Unavailable,
};

inline bool succeeded(Result result)
{
    return result == Result::Ok || result == Result::Overflow;
}

// Events each device buffers between two reads; more are dropped (the read then answers Overflow).
inline constexpr std::uint32_t kBufferSize = 1024;

// One buffered event: which object of the device changed and its new value.
//   keyboard: offset = key code (set-1 scan code, extended keys 0x80 + code), data bit 7 = pressed;
//   mouse:    offset = one of MouseOffset; buttons: data bit 7 = pressed, motion: the relative amount;
//   joystick: offset = one of JoystickOffset; buttons: data bit 7 = pressed, axes: the position,
//             hats: the direction (see JoystickState::pov).
struct DeviceEvent
{
    std::uint32_t offset = 0;
    std::uint32_t data = 0;
    // Milliseconds, as the event source gave them.
    std::uint32_t time = 0;
    // Rises by one for every event of any device, so events of different devices can be ordered.
    std::uint32_t sequence = 0;
    // Mouse buttons: where the pointer stood in the window as the button went down or up, when the
    // source told it. Several clicks read in one frame each keep their own place.
    bool has_point = false;
    std::int32_t point_x = 0;
    std::int32_t point_y = 0;
};

inline constexpr std::uint32_t kPressedBit = 0x80;

// Offsets of the mouse's objects (their places in MouseState's classic layout).
namespace MouseOffset
{
inline constexpr std::uint32_t X = 0, Y = 4, Wheel = 8;
// Button i (0 primary, 1 secondary, 2 middle, 3 and 4 the side buttons) is Button0 + i, i < 8.
inline constexpr std::uint32_t Button0 = 12;
} // namespace MouseOffset

// Offsets of the joystick's objects (their places in JoystickState's classic layout).
namespace JoystickOffset
{
inline constexpr std::uint32_t X = 0, Y = 4, Z = 8, RotationX = 12, RotationY = 16, RotationZ = 20;
inline constexpr std::uint32_t Slider0 = 24, Slider1 = 28;
// Hat i (i < 4) is Pov0 + 4 * i; button i (i < 32) is Button0 + i.
inline constexpr std::uint32_t Pov0 = 32, Button0 = 48;
} // namespace JoystickOffset

inline constexpr int kMouseButtons = 8;
inline constexpr int kJoystickButtons = 32;
inline constexpr int kJoystickHats = 4;
// Axes 0-5 are X, Y, Z and the three rotations; 6 and 7 the sliders.
inline constexpr int kJoystickAxes = 8;
// A hat that points nowhere.
inline constexpr std::uint32_t kPovCentred = 0xFFFFFFFFu;

// 256 bytes, one per key code; bit 7 set while the key is down.
using KeyboardState = std::array<std::uint8_t, 256>;

struct MouseState
{
    // Movement since the previous read (wheel: 120 per notch, positive away from the user).
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t wheel = 0;
    // Bit 7 set while the button is down.
    std::array<std::uint8_t, kMouseButtons> buttons{};
};

struct JoystickState
{
    // X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1: positions -32768 to 32767.
    std::array<std::int32_t, kJoystickAxes> axes{};
    // Hundredths of a degree clockwise from forward (0, 4500, ... 31500), or kPovCentred.
    std::array<std::uint32_t, kJoystickHats> pov{kPovCentred, kPovCentred, kPovCentred, kPovCentred};
    // Bit 7 set while the button is down.
    std::array<std::uint8_t, kJoystickButtons> buttons{};
};

// The buffered keyboard, mouse and joystick that an event source feeds.
//
// A device buffers events only while it is acquired, and can be acquired only while the window has
// the input focus (foreground use). Losing the focus takes every acquired device away: its next read
// answers InputLost once, then NotAcquired. The immediate states (key bytes, buttons, joystick
// position) follow the events whether or not the device is acquired; reading them needs acquisition.
class InputDevices
{
public:
    explicit InputDevices(bool focused = false);

    // ---- the engine's side -------------------------------------------------------------------
    // Keyboard and mouse are always there; the joystick while one is attached.
    bool exists(Device device) const;
    Result acquire(Device device);
    Result unacquire(Device device);
    bool isAcquired(Device device) const;
    // Moves up to capacity buffered events, oldest first, into out; count receives how many.
    Result readEvents(Device device, DeviceEvent* out, std::uint32_t capacity, std::uint32_t& count);
    Result readKeyboard(KeyboardState& state);
    // The mouse's movement since the previous successful read, and its buttons.
    Result readMouse(MouseState& state);
    Result readJoystick(JoystickState& state);

    // ---- the event source's side -------------------------------------------------------------
    // Focus lost: every acquired device is taken away and every key and button reads as up.
    void setFocus(bool focused);
    bool hasFocus() const { return m_focused; }
    // Takes an acquired device away as a lost focus would, without changing the focus.
    void loseDevice(Device device);
    void attachJoystick();
    // The joystick goes away with its state; its buffered events are dropped.
    void detachJoystick();

    // code: 1-255; code 0 is ignored.
    void keyEvent(int code, bool pressed, std::uint32_t time);
    // button: 0-7; others are ignored.
    void mouseButton(int button, bool pressed, std::uint32_t time);
    // The same, with the point of the window where the pointer stood.
    void mouseButton(int button, bool pressed, std::uint32_t time, int x, int y);
    void mouseMotion(int dx, int dy, std::uint32_t time);
    void mouseWheel(int amount, std::uint32_t time);
    // Ignored without a joystick or outside the ranges above.
    void joystickButton(int button, bool pressed, std::uint32_t time);
    void joystickAxis(int axis, int value, std::uint32_t time);
    void joystickHat(int hat, std::uint32_t pov, std::uint32_t time);

private:
    struct DeviceData
    {
        bool acquired = false;
        bool lost = false;
        bool overflow = false;
        std::deque<DeviceEvent> buffer;
    };

    DeviceData& data(Device device) { return m_devices[static_cast<int>(device)]; }
    const DeviceData& data(Device device) const { return m_devices[static_cast<int>(device)]; }
    // Why a read cannot go ahead, or Ok; a lost device answers InputLost once.
    Result readable(Device device);
    // The event buffered, or null when the device is not acquired or its buffer is full.
    DeviceEvent* post(Device device, std::uint32_t offset, std::uint32_t value, std::uint32_t time);
    void takeAway(Device device);

    bool m_focused = false;
    bool m_joystick_attached = false;
    std::uint32_t m_sequence = 0;
    std::array<DeviceData, 3> m_devices;
    KeyboardState m_keys{};
    MouseState m_mouse;
    JoystickState m_joystick;
};

} // namespace platform::input
