/*
 * Tracks the keyboard, mouse and joystick and hands them to a reader as current state or as
 * buffered events. The event methods update the state and queue a record through post, while the
 * read methods first pass through readable, which decides whether the device may be read. A device
 * has to be acquired before reading, and that needs the focus; losing the focus takes every
 * acquired device away until it is acquired again. The event numbers come from one counter shared
 * by all devices.
 */
#include "platform/input/InputDevices.h"

#include <algorithm>

namespace platform::input
{

InputDevices::InputDevices(bool focused) : m_focused(focused) {}

bool InputDevices::exists(Device device) const
{
    // The keyboard and mouse count as present at all times; only the joystick can be missing.
    return device != Device::Joystick || m_joystick_attached;
}

Result InputDevices::acquire(Device device)
{
    if (!exists(device) || !m_focused)
        return Result::Unavailable;
    DeviceData& state = data(device);
    // Acquiring twice changes nothing, so unread events and gathered mouse movement survive.
    if (state.acquired)
        return Result::Ok;
    state.acquired = true;
    // Forgets a loss not yet reported: a caller that acquires again before reading gets no
    // InputLost.
    state.lost = false;
    state.overflow = false;
    state.buffer.clear();
    // Movement is relative and starts from zero here. Buttons and keys keep their values, since
    // they are tracked even while the device is not acquired.
    if (device == Device::Mouse)
        m_mouse.x = m_mouse.y = m_mouse.wheel = 0;
    return Result::Ok;
}

// Giving up a device that is not acquired also succeeds. Unread events and a pending loss are
// dropped, so the next read gives NotAcquired.
Result InputDevices::unacquire(Device device)
{
    if (!exists(device))
        return Result::Unavailable;
    DeviceData& state = data(device);
    state.acquired = false;
    state.lost = false;
    state.overflow = false;
    state.buffer.clear();
    return Result::Ok;
}

bool InputDevices::isAcquired(Device device) const
{
    return data(device).acquired;
}

Result InputDevices::readable(Device device)
{
    DeviceData& state = data(device);
    // A loss is reported ahead of the other results and only once, by whichever read comes first;
    // the read after it gives NotAcquired unless the device was acquired again.
    if (state.lost)
    {
        state.lost = false;
        return Result::InputLost;
    }
    if (!exists(device))
        return Result::Unavailable;
    if (!state.acquired)
        return Result::NotAcquired;
    return Result::Ok;
}

// Takes the oldest events first and leaves the rest: with 25 queued and a capacity of 10, 15
// remain. The caller must give room for capacity events; count is 0 on failure.
Result InputDevices::readEvents(Device device, DeviceEvent* out, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    if (const Result result = readable(device); result != Result::Ok)
        return result;
    DeviceData& state = data(device);
    const std::uint32_t taken = std::min<std::uint32_t>(capacity, std::uint32_t(state.buffer.size()));
    std::copy_n(state.buffer.begin(), taken, out);
    state.buffer.erase(state.buffer.begin(), state.buffer.begin() + taken);
    count = taken;
    const bool overflowed = state.overflow;
    state.overflow = false;
    // Overflow still delivers the count events in out; it says that later ones were dropped, and
    // is reported once.
    return overflowed ? Result::Overflow : Result::Ok;
}

Result InputDevices::readKeyboard(KeyboardState& state)
{
    if (const Result result = readable(Device::Keyboard); result != Result::Ok)
        return result;
    state = m_keys;
    return Result::Ok;
}

Result InputDevices::readMouse(MouseState& state)
{
    if (const Result result = readable(Device::Mouse); result != Result::Ok)
        return result;
    state = m_mouse;
    // Movement and wheel are sums since the last read, so reading uses them up: motions of 3 and 4
    // read as 7, then as 0. The buffered events are not touched.
    m_mouse.x = m_mouse.y = m_mouse.wheel = 0;
    return Result::Ok;
}

Result InputDevices::readJoystick(JoystickState& state)
{
    if (const Result result = readable(Device::Joystick); result != Result::Ok)
        return result;
    state = m_joystick;
    return Result::Ok;
}

void InputDevices::setFocus(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    // Gaining the focus acquires nothing; the reader has to call acquire itself.
    if (focused)
        return;
    takeAway(Device::Keyboard);
    takeAway(Device::Mouse);
    takeAway(Device::Joystick);
    // Keys and buttons released while another window has the focus would never be seen.
    m_keys.fill(0);
    m_mouse.buttons.fill(0);
    // Axes and hats keep their last values. No release events are queued for what is cleared here,
    // as the devices are no longer acquired.
    m_joystick.buttons.fill(0);
}

// The focus and the tracked keys and buttons stay as they are, so the device can be acquired again
// at once if the window has the focus.
void InputDevices::loseDevice(Device device)
{
    takeAway(device);
}

void InputDevices::takeAway(Device device)
{
    DeviceData& state = data(device);
    // Only an acquired device is marked lost; one already given up keeps answering NotAcquired.
    if (!state.acquired)
        return;
    state.acquired = false;
    state.lost = true;
    state.overflow = false;
    state.buffer.clear();
}

void InputDevices::attachJoystick()
{
    // A repeated attach must not wipe the state of a joystick in use.
    if (m_joystick_attached)
        return;
    m_joystick_attached = true;
    m_joystick = JoystickState{};
    data(Device::Joystick) = DeviceData{};
}

void InputDevices::detachJoystick()
{
    m_joystick_attached = false;
    m_joystick = JoystickState{};
    // Clears the lost flag too, so reads after a detach give Unavailable and not InputLost.
    data(Device::Joystick) = DeviceData{};
}

// The result points into the device's buffer and should be used at once, before the buffer
// changes. It is null when the device is not acquired or its buffer is full.
DeviceEvent* InputDevices::post(Device device, std::uint32_t offset, std::uint32_t value, std::uint32_t time)
{
    DeviceData& state = data(device);
    if (!state.acquired)
        return nullptr;
    // A full buffer keeps its old events and drops the new one; readEvents passes the flag on.
    if (state.buffer.size() >= kBufferSize)
    {
        state.overflow = true;
        return nullptr;
    }
    // The shared number lets a reader merge the events of several devices in order. Dropped events
    // take no number, so they leave no gap.
    state.buffer.push_back(DeviceEvent{offset, value, time, ++m_sequence});
    return &state.buffer.back();
}

void InputDevices::keyEvent(int code, bool pressed, std::uint32_t time)
{
    if (code <= 0 || code > 255)
        return;
    const std::uint8_t value = pressed ? kPressedBit : 0;
    // Stored even when the device is not acquired, so a key already held down shows as pressed
    // after acquire. The code doubles as the event's offset.
    m_keys[std::size_t(code)] = value;
    post(Device::Keyboard, std::uint32_t(code), value, time);
}

void InputDevices::mouseButton(int button, bool pressed, std::uint32_t time)
{
    if (button < 0 || button >= kMouseButtons)
        return;
    const std::uint8_t value = pressed ? kPressedBit : 0;
    m_mouse.buttons[std::size_t(button)] = value;
    post(Device::Mouse, MouseOffset::Button0 + std::uint32_t(button), value, time);
}

void InputDevices::mouseButton(int button, bool pressed, std::uint32_t time, int x, int y)
{
    if (button < 0 || button >= kMouseButtons)
        return;
    const std::uint8_t value = pressed ? kPressedBit : 0;
    m_mouse.buttons[std::size_t(button)] = value;
    // The point is added to the record already in the buffer; if no event was stored, only the
    // button state changes.
    if (DeviceEvent* event = post(Device::Mouse, MouseOffset::Button0 + std::uint32_t(button), value, time))
    {
        event->has_point = true;
        event->point_x = x;
        event->point_y = y;
    }
}

void InputDevices::mouseMotion(int dx, int dy, std::uint32_t time)
{
    // Unlike buttons, movement is ignored while the mouse is not acquired.
    if (!data(Device::Mouse).acquired)
        return;
    m_mouse.x += dx;
    m_mouse.y += dy;
    // Each direction that moved gets its own event with the same time. Negative amounts wrap, -3
    // becoming 0xFFFFFFFD, and the reader converts back to signed. The sums above stay right even
    // if the buffer is full.
    if (dx)
        post(Device::Mouse, MouseOffset::X, std::uint32_t(dx), time);
    if (dy)
        post(Device::Mouse, MouseOffset::Y, std::uint32_t(dy), time);
}

void InputDevices::mouseWheel(int amount, std::uint32_t time)
{
    if (!data(Device::Mouse).acquired || !amount)
        return;
    m_mouse.wheel += amount;
    post(Device::Mouse, MouseOffset::Wheel, std::uint32_t(amount), time);
}

void InputDevices::joystickButton(int button, bool pressed, std::uint32_t time)
{
    if (!m_joystick_attached || button < 0 || button >= kJoystickButtons)
        return;
    const std::uint8_t value = pressed ? kPressedBit : 0;
    m_joystick.buttons[std::size_t(button)] = value;
    post(Device::Joystick, JoystickOffset::Button0 + std::uint32_t(button), value, time);
}

void InputDevices::joystickAxis(int axis, int value, std::uint32_t time)
{
    if (!m_joystick_attached || axis < 0 || axis >= kJoystickAxes)
        return;
    m_joystick.axes[std::size_t(axis)] = value;
    // Axis offsets are four apart, so axis 2 is at X + 8; hats follow the same pattern from Pov0.
    post(Device::Joystick, JoystickOffset::X + 4 * std::uint32_t(axis), std::uint32_t(value), time);
}

void InputDevices::joystickHat(int hat, std::uint32_t pov, std::uint32_t time)
{
    if (!m_joystick_attached || hat < 0 || hat >= kJoystickHats)
        return;
    m_joystick.pov[std::size_t(hat)] = pov;
    post(Device::Joystick, JoystickOffset::Pov0 + 4 * std::uint32_t(hat), pov, time);
}

} // namespace platform::input
