/*
 * Drives the SDL input source through a real window: tests push events into SDL's queue, poll the
 * window until it has no more messages, then look at both the messages returned and what the
 * source's devices report. The source is hooked to the window, so polling is what brings it its
 * news, and a device read before polling would miss it. Focus comes first in the device tests,
 * because acquisition depends on it. The last test needs no SDL window and checks which source is
 * chosen for a scripted one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ScriptedWindow.h"
#include "platform/SdlWindow.h"
#include "platform/VirtualKeys.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/input/SdlInputSource.h"
#include "tests/support/SdlEvents.h"

using namespace platform::input;
namespace sdl = testing_sdl;

namespace
{

// The real window on SDL's display-less driver, with the real input source hooked to it.
class SdlInputSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL picks its video driver when video starts, so this has to be set before the window is
        // made; the 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window = std::make_unique<platform::SdlWindow>("input", "farm-input-test", 320, 240);
        source = createInputSource(*window);
        ASSERT_NE(dynamic_cast<SdlInputSource*>(source.get()), nullptr);
        window_id = SDL_GetWindowID(window->handle());
    }

    // The source goes first because it is hooked to the window and must not outlive it.
    void TearDown() override
    {
        source.reset();
        window.reset();
    }

    // Queues the events with SDL and lets the window take them, as the pump does.
    std::vector<platform::WindowMessage> deliver(std::vector<SDL_Event> events)
    {
        // SDL copies each event into its queue, so the local vector may end with this call. With
        // an empty list the polling below still lets SDL report its own events, such as a joystick
        // plugged in.
        for (SDL_Event& event : events)
            SDL_PushEvent(&event);
        std::vector<platform::WindowMessage> messages;
        platform::WindowMessage message;
        while (window->pollMessage(message))
            messages.push_back(message);
        return messages;
    }

    std::vector<DeviceEvent> read(Device device)
    {
        // The buffer starts at full capacity because readEvents fills it through a pointer; the
        // resize then cuts it to the events really read.
        std::vector<DeviceEvent> out(kBufferSize);
        std::uint32_t count = 0;
        EXPECT_TRUE(succeeded(source->devices().readEvents(device, out.data(), kBufferSize, count)));
        out.resize(count);
        return out;
    }

    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<InputSource> source;
    std::uint32_t window_id = 0;
};

TEST_F(SdlInputSourceTest, KeysReachBothTheMessagesAndTheKeyboard)
{
    deliver({sdl::focus(true, window_id)});
    ASSERT_EQ(source->devices().acquire(Device::Keyboard), Result::Ok);

    // Both messages come from the press: KeyDown and then Char. The release gives no message, yet
    // the keyboard device reports it below.
    const auto messages = deliver({sdl::keyDown(SDL_SCANCODE_ESCAPE), sdl::keyUp(SDL_SCANCODE_ESCAPE)});

    // The window still says what it said before: the virtual key and the control character.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::KeyDown);
    EXPECT_EQ(messages[0].key, platform::vk::Escape);
    EXPECT_EQ(messages[1].kind, platform::MessageKind::Char);
    EXPECT_EQ(messages[1].unit, u'\x1b');
    const auto keys = read(Device::Keyboard);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].offset, 0x01u);
    // Press and release differ in kPressedBit, set in the first event and clear in the second.
    EXPECT_EQ(keys[0].data & kPressedBit, kPressedBit);
    EXPECT_EQ(keys[1].data & kPressedBit, 0u);
}

TEST_F(SdlInputSourceTest, FocusOfTheWindowDecidesAcquisition)
{
    deliver({sdl::focus(true, window_id)});
    ASSERT_EQ(source->devices().acquire(Device::Mouse), Result::Ok);
    deliver({sdl::focus(false, window_id)});
    MouseState state;
    // Losing focus ends the acquisition. Acquiring again is refused until the window has focus,
    // and works once it returns.
    EXPECT_EQ(source->devices().readMouse(state), Result::InputLost);
    EXPECT_EQ(source->devices().acquire(Device::Mouse), Result::Unavailable);
    deliver({sdl::focus(true, window_id)});
    EXPECT_EQ(source->devices().acquire(Device::Mouse), Result::Ok);
}

TEST_F(SdlInputSourceTest, TheWindowGoesOnWithoutTheSource)
{
    // With its source destroyed, the window must still turn SDL events into messages without
    // calling the dead hook.
    source.reset();
    const auto messages = deliver({sdl::keyDown(SDL_SCANCODE_A)});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].key, 'A');
}

// A joystick plugged in while the game runs is opened and read through SDL's joystick events.
TEST_F(SdlInputSourceTest, AVirtualJoystickIsOpenedAndRead)
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
        GTEST_SKIP() << "no joystick support";
    // The display-less driver gives no window the focus, and SDL keeps joystick news from
    // programs without it unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    deliver({sdl::focus(true, window_id)});
    // Two axes, four buttons and one hat; the result is a device index, negative on failure.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    deliver({});
    ASSERT_TRUE(source->devices().exists(Device::Joystick));
    ASSERT_EQ(source->devices().acquire(Device::Joystick), Result::Ok);

    // SDL counts opens of the same joystick, so this handle is the test's own and its close leaves
    // the source's alone.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(stick, 1, -1000);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_DOWN);
    // Virtual joystick values take effect at SDL's next joystick update, so the state is read only
    // after this poll.
    deliver({});

    JoystickState state;
    ASSERT_EQ(source->devices().readJoystick(state), Result::Ok);
    EXPECT_EQ(state.buttons[2], kPressedBit);
    EXPECT_EQ(state.axes[1], -1000);
    EXPECT_EQ(state.pov[0], 18000u);
    // Axis and hat changes may share the event list, so the loop searches for the press of button
    // 2 without relying on its position.
    bool button_event = false;
    for (const DeviceEvent& event : read(Device::Joystick))
        button_event |= event.offset == JoystickOffset::Button0 + 2 && (event.data & kPressedBit);
    EXPECT_TRUE(button_event);

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    deliver({});
    EXPECT_FALSE(source->devices().exists(Device::Joystick));
    // Hints hold for the whole process, so this one is put back for later tests.
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

TEST(InputSourceChoice, AScriptedWindowGetsTheScriptedSource)
{
    // The choice follows the window's type, and the scripted source has focus without any focus
    // event.
    platform::ScriptedWindow window;
    auto source = createInputSource(window);
    EXPECT_NE(dynamic_cast<ScriptedInputSource*>(source.get()), nullptr);
    EXPECT_TRUE(source->devices().hasFocus());
}

} // namespace
