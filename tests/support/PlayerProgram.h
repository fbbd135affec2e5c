#pragma once

// Shared parts of the small programs that play the program's road on the real window (tests/programs):
// the input devices the player uses and a fake clock, moved by the frame clock's paced sleeps, that
// clicks back into the window whenever another window on the test display took the focus.

#include <cstdint>
#include <cstdio>

#include "app/Program.h"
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

// The program's road as the program runs it, with the player's frame hook, on the real window over the
// build's data folder (the program sits in a folder beside it); prints "exit <code>" and answers it.
template <Engine::iLogic::FrameHook Hook> int playRoad()
{
    PlayerClock clock;
    sEngineStartParams params;
    params.data_folder = "../Data";
    params.single_instance = 0;
    params.no_sound = 1;
    params.clock = &clock;
    params.start_callback = &startPlayer<Hook>;
    const int code = runProgram(params);
    std::printf("exit %d\n", code);
    std::fflush(stdout);
    return code;
}

} // namespace test
