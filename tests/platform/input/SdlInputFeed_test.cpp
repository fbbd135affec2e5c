/*
 * Covers the way from SDL events to InputDevices. Plain functions translate SDL scancodes, mouse
 * buttons and hat positions into the devices' own numbering, and are tested with tables of pairs.
 * SdlInputFeed is then given made-up SDL events, and the tests look at what arrives in the devices
 * behind it. It also has to filter: auto-repeats, keys without a code, other windows' focus
 * changes and other joysticks' events must not get through.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/input/InputDevices.h"
#include "platform/input/ScanCodes.h"
#include "platform/input/SdlInputFeed.h"
#include "tests/support/SdlEvents.h"

using namespace platform::input;
namespace sdl = testing_sdl;

namespace
{

TEST(ScanCodes, SdlScancodesBecomeSetOneCodes)
{
    // Extended keys have the code of their plain partner plus 0x80. Right Ctrl is 0x1D + 0x80 =
    // 0x9D, keypad Enter is Return's 0x1C + 0x80 = 0x9C, and the Up arrow is keypad 8's 0x48 +
    // 0x80 = 0xC8. The result 0 means that the key has no code.
    const struct
    {
        SDL_Scancode sdl;
        int code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_F15, 0x66},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        // modifiers: the right-hand Ctrl and Alt are extended keys
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_RGUI, 0xDC},
        {SDL_SCANCODE_APPLICATION, 0xDD},
        // keypad: Enter and / are extended, * and the digits are not
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        // the block above the arrows and the arrows
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_PAUSE, 0xC5},
        // media keys
        {SDL_SCANCODE_AUDIOMUTE, 0xA0},
        {SDL_SCANCODE_VOLUMEUP, 0xB0},
        {SDL_SCANCODE_AUDIONEXT, 0x99},
        // keys without a code
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F24, 0},
        {SDL_SCANCODE_LANG1, 0},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(test.sdl));
        EXPECT_EQ(keyCodeFromSdlScancode(test.sdl), test.code);
    }
    // One step outside either end of SDL's scancode range must give 0 too.
    EXPECT_EQ(keyCodeFromSdlScancode(-1), 0);
    EXPECT_EQ(keyCodeFromSdlScancode(SDL_NUM_SCANCODES), 0);
}

TEST(ScanCodes, NoTwoKeysShareACodeExceptTheKnownTwins)
{
    // Two SDL names for one key: the keyboard's and the media mute; Print Screen with and without Alt.
    const std::map<int, int> twins = {{SDL_SCANCODE_AUDIOMUTE, SDL_SCANCODE_MUTE},
                                      {SDL_SCANCODE_SYSREQ, SDL_SCANCODE_PRINTSCREEN}};
    // Remembers the lowest scancode seen for each code. As the loop counts upwards, a clash is
    // found at the higher scancode, which is why the twins map has the higher one as key and the
    // lower one as value. A new pair entered the other way round would still fail.
    std::map<int, int> first_by_code;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    {
        const int code = keyCodeFromSdlScancode(scancode);
        // Many scancodes have no code, so 0 must not count as shared.
        if (!code)
            continue;
        EXPECT_LT(code, 256);
        // On a clash, emplace leaves the stored entry alone and returns it, so a later scancode is
        // compared with the first one that had the code.
        auto [it, fresh] = first_by_code.emplace(code, scancode);
        if (fresh)
            continue;
        auto twin = twins.find(scancode);
        EXPECT_TRUE(twin != twins.end() && twin->second == it->second)
            << SDL_GetScancodeName(SDL_Scancode(scancode)) << " and "
            << SDL_GetScancodeName(SDL_Scancode(it->second)) << " share code " << code;
    }
}

class SdlInputFeedTest : public ::testing::Test
{
protected:
    // The devices drop input while not acquired, so without this the feed's events would vanish.
    // The joystick is left out because it must be attached first; its test does both.
    void SetUp() override
    {
        devices.acquire(Device::Keyboard);
        devices.acquire(Device::Mouse);
    }

    // Takes out the buffered events, so a second call returns just what came after the first. An
    // unacquired or lost device fails the check here.
    std::vector<DeviceEvent> events(Device device)
    {
        std::vector<DeviceEvent> out(kBufferSize);
        std::uint32_t count = 0;
        EXPECT_TRUE(succeeded(devices.readEvents(device, out.data(), kBufferSize, count)));
        out.resize(count);
        return out;
    }

    // Has to stay above feed: members are built in the order they are declared, and feed is built
    // from devices.
    InputDevices devices{true};
    SdlInputFeed feed{devices};
};

TEST_F(SdlInputFeedTest, KeysArriveByCodeWithoutRepeats)
{
    // Four events go in and two come out. The repeat would otherwise look like a second press, and
    // F24 translates to 0, which is no key. The 77 is the event's time and must reach the device
    // event unchanged.
    feed.feed(sdl::key(SDL_SCANCODE_RCTRL, true, false, 77));
    feed.feed(sdl::key(SDL_SCANCODE_RCTRL, true, true)); // held: auto-repeat
    feed.feed(sdl::keyDown(SDL_SCANCODE_F24));           // no code
    feed.feed(sdl::keyUp(SDL_SCANCODE_RCTRL));

    const auto keys = events(Device::Keyboard);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].offset, 0x9Du);
    EXPECT_EQ(keys[0].data & kPressedBit, kPressedBit);
    EXPECT_EQ(keys[0].time, 77u);
    EXPECT_EQ(keys[1].offset, 0x9Du);
    EXPECT_EQ(keys[1].data & kPressedBit, 0u);
}

TEST_F(SdlInputFeedTest, MouseButtonsTakeTheDevicesNumbering)
{
    // SDL counts from 1 in the order left, middle, right, while the devices count from 0 in the
    // order left, right, middle. So SDL's 3 becomes 1 and its 2 stays 2. From X1 on the number is
    // just one less, up to button 7; -1 means no such button.
    const struct
    {
        int sdl;
        int button;
    } cases[] = {{SDL_BUTTON_LEFT, 0},
                 {SDL_BUTTON_RIGHT, 1},
                 {SDL_BUTTON_MIDDLE, 2},
                 {SDL_BUTTON_X1, 3},
                 {SDL_BUTTON_X2, 4},
                 {8, 7},
                 {9, -1},
                 {0, -1}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.sdl);
        EXPECT_EQ(mouseButtonFromSdl(test.sdl), test.button);
    }

    feed.feed(sdl::mouseButton(SDL_BUTTON_RIGHT, true, 120, 45));
    // Has no device button, so it must leave no event between the press and the release.
    feed.feed(sdl::mouseButton(9, true));
    feed.feed(sdl::mouseButton(SDL_BUTTON_RIGHT, false, 300, 7));
    const auto mouse = events(Device::Mouse);
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].offset, MouseOffset::Button0 + 1);
    EXPECT_EQ(mouse[0].data & kPressedBit, kPressedBit);
    EXPECT_EQ(mouse[1].data & kPressedBit, 0u);
    // Each button keeps the point where it went, so that clicks read in one frame stay apart.
    EXPECT_TRUE(mouse[0].has_point);
    EXPECT_EQ(std::pair(mouse[0].point_x, mouse[0].point_y), std::pair(120, 45));
    EXPECT_EQ(std::pair(mouse[1].point_x, mouse[1].point_y), std::pair(300, 7));
}

TEST_F(SdlInputFeedTest, MotionAndWheelAddUp)
{
    // The sums are 5 - 1 = 4 across and -3 down. The wheel goes 2 notches one way and 1 back,
    // leaving one, which the devices count in units of kWheelNotch.
    feed.feed(sdl::mouseMotion(5, -3));
    feed.feed(sdl::mouseMotion(-1, 0));
    feed.feed(sdl::mouseWheel(2));
    feed.feed(sdl::mouseWheel(1, true)); // a flipped wheel turns the other way
    MouseState state;
    ASSERT_EQ(devices.readMouse(state), Result::Ok);
    EXPECT_EQ(state.x, 4);
    EXPECT_EQ(state.y, -3);
    EXPECT_EQ(state.wheel, kWheelNotch);
}

TEST(SdlHats, DirectionsBecomeHundredthsOfADegree)
{
    // Angles run clockwise from up, 4500 for each eighth of a turn, so left is 6 x 4500 = 27000.
    // Up is itself 0, hence the separate value for centred. Up and down together are no direction
    // and read as centred.
    const struct
    {
        int hat;
        std::uint32_t pov;
    } cases[] = {{SDL_HAT_CENTERED, kPovCentred}, {SDL_HAT_UP, 0},
                 {SDL_HAT_RIGHTUP, 4500},         {SDL_HAT_RIGHT, 9000},
                 {SDL_HAT_RIGHTDOWN, 13500},      {SDL_HAT_DOWN, 18000},
                 {SDL_HAT_LEFTDOWN, 22500},       {SDL_HAT_LEFT, 27000},
                 {SDL_HAT_LEFTUP, 31500},         {SDL_HAT_UP | SDL_HAT_DOWN, kPovCentred}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.hat);
        EXPECT_EQ(povFromSdlHat(test.hat), test.pov);
    }
}

TEST_F(SdlInputFeedTest, OnlyTheOpenJoysticksEventsCount)
{
    devices.attachJoystick();
    devices.acquire(Device::Joystick);
    // The joystick is already attached and acquired, so it is the feed that must drop this event.
    // The number is the same one chosen on the next line, which shows that earlier events are not
    // kept for later.
    feed.feed(sdl::joystickButton(4, 1, true)); // no joystick chosen yet
    feed.setJoystickId(4);
    feed.feed(sdl::joystickButton(5, 2, true)); // another joystick
    feed.feed(sdl::joystickButton(4, 3, true));
    feed.feed(sdl::joystickAxis(4, 2, -200));
    feed.feed(sdl::joystickHat(4, 1, SDL_HAT_LEFT));

    const auto joystick = events(Device::Joystick);
    ASSERT_EQ(joystick.size(), 3u);
    EXPECT_EQ(joystick[0].offset, JoystickOffset::Button0 + 3);
    // Reading the buffered events does not clear the state, so both can be checked. Buttons 1 and
    // 2 belong to the two dropped events and must still be up.
    JoystickState state;
    ASSERT_EQ(devices.readJoystick(state), Result::Ok);
    EXPECT_EQ(state.buttons[1], 0);
    EXPECT_EQ(state.buttons[2], 0);
    EXPECT_EQ(state.buttons[3], kPressedBit);
    EXPECT_EQ(state.axes[2], -200);
    EXPECT_EQ(state.pov[1], 27000u);
}

TEST_F(SdlInputFeedTest, FocusChangesOfTheWindowTakeTheDevicesAway)
{
    // Focus events are compared with this id, so the one for window 8 must change nothing.
    feed.setWindowId(7);
    feed.feed(sdl::focus(false, 8)); // another window
    EXPECT_TRUE(devices.isAcquired(Device::Keyboard));
    feed.feed(sdl::focus(false, 7));
    EXPECT_FALSE(devices.hasFocus());
    EXPECT_FALSE(devices.isAcquired(Device::Keyboard));
    feed.feed(sdl::focus(true, 7));
    EXPECT_TRUE(devices.hasFocus());
    // The feed passes on the return of the focus but the keyboard still has to be acquired by the
    // caller, which must now succeed.
    EXPECT_EQ(devices.acquire(Device::Keyboard), Result::Ok);
}

} // namespace
