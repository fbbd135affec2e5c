/*
 * Exercises InputDevices directly, without SDL: the tests push key, mouse and joystick events in
 * and read them back either as buffered events or as a state snapshot. A device has to be acquired
 * before its input counts, and losing it, through focus or otherwise, is reported by one InputLost
 * and then NotAcquired until it is acquired again. The two ways of reading are checked separately
 * because buffered events are used up by a read, while held buttons stay in the state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/InputDevices.h"

using namespace platform::input;

namespace
{

class InputDevicesTest : public ::testing::Test
{
protected:
    // Starts count at an odd value so that a readEvents call that fails to set it cannot pass for
    // an empty read: the vector would come back with 12345 entries. The result is handed out
    // unchecked, which lets tests expect failures.
    std::vector<DeviceEvent> read(Device device, Result& result, std::uint32_t capacity = kBufferSize)
    {
        std::vector<DeviceEvent> events(capacity);
        std::uint32_t count = 12345;
        result = devices.readEvents(device, events.data(), capacity, count);
        events.resize(count);
        return events;
    }

    std::vector<DeviceEvent> readOk(Device device)
    {
        Result result{};
        auto events = read(device, result);
        EXPECT_EQ(result, Result::Ok);
        return events;
    }

    // gtest builds a new fixture for each test, so no held key, buffered event or acquisition
    // carries over.
    InputDevices devices{true};
};

TEST_F(InputDevicesTest, BuffersEventsOnlyWhileAcquired)
{
    devices.keyEvent(0x1E, true, 1);
    Result result{};
    EXPECT_TRUE(read(Device::Keyboard, result).empty());
    EXPECT_EQ(result, Result::NotAcquired);

    ASSERT_EQ(devices.acquire(Device::Keyboard), Result::Ok);
    // The press before the acquisition is gone; the release after it is there.
    devices.keyEvent(0x1E, false, 2);
    const auto events = readOk(Device::Keyboard);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].offset, 0x1Eu);
    EXPECT_EQ(events[0].data & kPressedBit, 0u);
    EXPECT_EQ(events[0].time, 2u);

    ASSERT_EQ(devices.unacquire(Device::Keyboard), Result::Ok);
    // Sent while the keyboard is not acquired, so it must not turn up after the next acquisition.
    devices.keyEvent(0x1E, true, 3);
    ASSERT_EQ(devices.acquire(Device::Keyboard), Result::Ok);
    EXPECT_TRUE(readOk(Device::Keyboard).empty());
}

TEST_F(InputDevicesTest, EventsComeOutInOrderWithRisingSequenceAcrossDevices)
{
    devices.acquire(Device::Keyboard);
    devices.acquire(Device::Mouse);
    devices.keyEvent(0x01, true, 10);
    devices.mouseButton(1, true, 11);
    devices.keyEvent(0x01, false, 12);
    devices.keyEvent(0, true, 13);    // no such key
    devices.mouseButton(8, true, 14); // no such button

    // The sequence is shared by the devices, which lets a caller merge two separately read lists:
    // key press, mouse button, key release. The counts of 2 and 1 also show that the out-of-range
    // key and button left no event.
    const auto keys = readOk(Device::Keyboard);
    const auto mouse = readOk(Device::Mouse);
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_EQ(mouse.size(), 1u);
    EXPECT_EQ(keys[0].data & kPressedBit, kPressedBit);
    EXPECT_EQ(keys[1].data & kPressedBit, 0u);
    EXPECT_EQ(mouse[0].offset, MouseOffset::Button0 + 1);
    EXPECT_LT(keys[0].sequence, mouse[0].sequence);
    EXPECT_LT(mouse[0].sequence, keys[1].sequence);
}

TEST_F(InputDevicesTest, AFullBufferDropsTheNewestEventsAndReportsTheOverflowOnce)
{
    devices.acquire(Device::Keyboard);
    // Runs one time more than the buffer holds. Times go from 0 to kBufferSize, so the last event
    // kept has time kBufferSize - 1. The remainder keeps key codes between 1 and 200.
    for (std::uint32_t i = 0; i <= kBufferSize; ++i)
        devices.keyEvent(int(1 + i % 200), true, i);

    Result result{};
    const auto events = read(Device::Keyboard, result);
    EXPECT_EQ(result, Result::Overflow);
    // Overflow counts as success because the events that did fit are still delivered; callers must
    // not treat it as a failed read.
    EXPECT_TRUE(succeeded(result));
    ASSERT_EQ(events.size(), kBufferSize);
    EXPECT_EQ(events.back().time, kBufferSize - 1);

    EXPECT_TRUE(readOk(Device::Keyboard).empty());
}

TEST_F(InputDevicesTest, ASmallReadLeavesTheRestForTheNext)
{
    devices.acquire(Device::Keyboard);
    for (int key = 1; key <= 3; ++key)
        devices.keyEvent(key, true, 0);
    Result result{};
    const auto first = read(Device::Keyboard, result, 2);
    ASSERT_EQ(first.size(), 2u);
    const auto rest = readOk(Device::Keyboard);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].offset, 3u);
}

TEST_F(InputDevicesTest, LosingTheFocusTakesTheDevicesAwayUntilItComesBack)
{
    devices.acquire(Device::Keyboard);
    devices.acquire(Device::Mouse);
    devices.keyEvent(0x1E, true, 0);
    devices.mouseButton(0, true, 0);

    devices.setFocus(false);
    KeyboardState keys{};
    // Each device reports its own loss. The two keyboard reads use up the keyboard's InputLost,
    // yet the mouse still gives InputLost on its first read, and the button press buffered before
    // the loss is gone.
    EXPECT_EQ(devices.readKeyboard(keys), Result::InputLost);
    EXPECT_EQ(devices.readKeyboard(keys), Result::NotAcquired);
    Result result{};
    EXPECT_TRUE(read(Device::Mouse, result).empty());
    EXPECT_EQ(result, Result::InputLost);
    EXPECT_EQ(devices.acquire(Device::Keyboard), Result::Unavailable);

    // Getting the focus back does not acquire anything by itself, so the keyboard has to be
    // acquired again before it can be read.
    devices.setFocus(true);
    ASSERT_EQ(devices.acquire(Device::Keyboard), Result::Ok);
    ASSERT_EQ(devices.readKeyboard(keys), Result::Ok);
    // The key held when the focus went reads as up.
    EXPECT_EQ(keys[0x1E], 0);
}

TEST_F(InputDevicesTest, ALostDeviceReportsItOnceAndCanBeAcquiredAgain)
{
    for (Device device : {Device::Keyboard, Device::Mouse, Device::Joystick})
    {
        SCOPED_TRACE(int(device));
        // The joystick cannot be acquired until it is attached. The call is repeated on each pass,
        // so attaching an attached joystick has to be harmless.
        devices.attachJoystick();
        ASSERT_EQ(devices.acquire(device), Result::Ok);
        devices.loseDevice(device);
        EXPECT_FALSE(devices.isAcquired(device));
        Result result{};
        read(device, result);
        EXPECT_EQ(result, Result::InputLost);
        read(device, result);
        EXPECT_EQ(result, Result::NotAcquired);
        EXPECT_EQ(devices.acquire(device), Result::Ok);
        read(device, result);
        EXPECT_EQ(result, Result::Ok);
    }
}

TEST_F(InputDevicesTest, KeyboardStateFollowsTheKeys)
{
    devices.acquire(Device::Keyboard);
    devices.keyEvent(0xC8, true, 0);
    devices.keyEvent(0x1E, true, 0);
    devices.keyEvent(0x1E, false, 0);
    KeyboardState keys{};
    ASSERT_EQ(devices.readKeyboard(keys), Result::Ok);
    EXPECT_EQ(keys[0xC8], kPressedBit);
    EXPECT_EQ(keys[0x1E], 0);
}

TEST_F(InputDevicesTest, MouseStateGivesTheMovementSinceTheLastRead)
{
    devices.mouseMotion(50, 50, 0); // not acquired: not counted
    devices.acquire(Device::Mouse);
    devices.mouseMotion(3, -2, 0);
    devices.mouseMotion(4, 0, 0);
    devices.mouseWheel(-120, 0);
    devices.mouseButton(2, true, 0);

    // Movement adds up between reads, 3 + 4 = 7 across, and reading sets it back to zero. Buttons
    // are levels instead of sums, so button 2 still reads as pressed the second time.
    MouseState state;
    ASSERT_EQ(devices.readMouse(state), Result::Ok);
    EXPECT_EQ(state.x, 7);
    EXPECT_EQ(state.y, -2);
    EXPECT_EQ(state.wheel, -120);
    EXPECT_EQ(state.buttons[2], kPressedBit);

    ASSERT_EQ(devices.readMouse(state), Result::Ok);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);
    EXPECT_EQ(state.wheel, 0);
    EXPECT_EQ(state.buttons[2], kPressedBit);
}

TEST_F(InputDevicesTest, MouseMovementIsBufferedBesideTheButtons)
{
    // Three calls give three events because the motion has no vertical part and so adds no Y
    // event. The release is buffered although that button was never pressed. Data is unsigned, and
    // the casts below turn it back into a signed movement.
    devices.acquire(Device::Mouse);
    devices.mouseMotion(3, 0, 0);
    devices.mouseWheel(240, 0);
    devices.mouseButton(0, false, 0);
    const auto events = readOk(Device::Mouse);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].offset, MouseOffset::X);
    EXPECT_EQ(std::int32_t(events[0].data), 3);
    EXPECT_EQ(events[1].offset, MouseOffset::Wheel);
    EXPECT_EQ(std::int32_t(events[1].data), 240);
    EXPECT_EQ(events[2].offset, MouseOffset::Button0);
}

TEST_F(InputDevicesTest, JoystickExistsOnlyWhileAttached)
{
    EXPECT_FALSE(devices.exists(Device::Joystick));
    EXPECT_EQ(devices.acquire(Device::Joystick), Result::Unavailable);
    devices.joystickButton(0, true, 0);

    devices.attachJoystick();
    ASSERT_EQ(devices.acquire(Device::Joystick), Result::Ok);
    // Uses the edges of the ranges: the lowest 16-bit axis value and the last button, 31. The hat
    // angle is in hundredths of a degree, so 9000 is 90 degrees. The second hat is never moved and
    // must read as centred.
    devices.joystickAxis(1, -32768, 0);
    devices.joystickHat(0, 9000, 0);
    devices.joystickButton(31, true, 0);
    devices.joystickButton(32, true, 0); // no such button

    JoystickState state;
    ASSERT_EQ(devices.readJoystick(state), Result::Ok);
    EXPECT_EQ(state.axes[1], -32768);
    EXPECT_EQ(state.pov[0], 9000u);
    EXPECT_EQ(state.pov[1], kPovCentred);
    EXPECT_EQ(state.buttons[31], kPressedBit);
    const auto events = readOk(Device::Joystick);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].offset, JoystickOffset::Y);
    EXPECT_EQ(events[1].offset, JoystickOffset::Pov0);
    EXPECT_EQ(events[2].offset, JoystickOffset::Button0 + 31);

    devices.detachJoystick();
    EXPECT_FALSE(devices.exists(Device::Joystick));
    // Detaching gives Unavailable at once, unlike a lost device, which first reports InputLost.
    EXPECT_EQ(devices.readJoystick(state), Result::Unavailable);
}

} // namespace
