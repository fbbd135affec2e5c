#pragma once

// Shared parts of the small programs that play the program's road on the real window (tests/programs):
// the input devices the player uses and a fake clock, moved by the frame clock's paced sleeps, that
// clicks back into the window whenever another window on the test display took the focus.

#include <cstdint>

#include "engine/devices/cInput.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/iLogic.h"
#include "platform/FakeClock.h"

namespace test
{

inline platform::input::InputDevices& playerDevices()
{
    return dynamic_cast<Engine::cInput&>(*Engine::iInput::getInstance()).source().devices();
}

// A key pressed and released, read by the next frame.
inline void playerPressKey(int code)
{
    playerDevices().keyEvent(code, true, 0);
    playerDevices().keyEvent(code, false, 0);
}

// The start callback of a player: the frame hook plays the player's part. The test display's desktop
// may never give the window the focus; the player has it.
template <Engine::iLogic::FrameHook Hook> bool startPlayer(void*)
{
    Engine::iLogic::getInstance()->setFrameHook(Hook);
    playerDevices().setFocus(true);
    return true;
}

class PlayerClock : public platform::FakeClock
{
public:
    void sleepMs(std::uint32_t ms) override
    {
        platform::FakeClock::sleepMs(ms);
        Engine::iLogic* logic = Engine::iLogic::getInstance();
        auto* engine = dynamic_cast<Engine::cEngine*>(Engine::iEngine::getInstance());
        if (logic && engine && logic->isPaused())
        {
            playerDevices().setFocus(true);
            engine->windowProc(platform::WindowMessage{platform::MessageKind::Activate});
        }
    }
};

} // namespace test
