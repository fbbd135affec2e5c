#pragma once

// Shared parts of the small programs that play the program's road on the real window (tests/programs):
// the input devices the player uses and a fake clock, moved by the frame clock's paced sleeps, that
// clicks back into the window whenever another window on the test display took the focus.

#include <cstdint>
#include <cstdio>

#include <string>

#include "app/Program.h"
#include "engine/devices/cInput.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cNewProfile.h"
#include "game/screens/cPreload.h"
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

// The first run's road to the main menu as a player takes it, a step a frame.
class FirstPlayerRoad
{
public:
    static constexpr int kSpace = 57;
    static constexpr int kEnter = 28;

    // While the splash is up: a key for each logo once it is up. False once the splash is gone.
    bool playSplash()
    {
        cPreload* splash = currentSplash();
        if (!splash)
            return false;
        if (!splash->isFading() && splash->getStage() > m_splash_keys && splash->getTime() > 0.2f &&
            playerDevices().isAcquired(platform::input::Device::Keyboard))
        {
            ++m_splash_keys;
            playerPressKey(kSpace);
        }
        return true;
    }

    // While the new-player dialog is up: the name typed, then Enter. False when there is no dialog.
    bool playNameDialog(const std::u16string& name, const char* report = nullptr)
    {
        Engine::cNewProfile* dialog = Engine::cNewProfile::getInstance();
        if (!dialog)
            return false;
        if (!m_typed && !dialog->isFading())
        {
            m_typed = true;
            if (report)
                std::printf("%s\n", report);
            for (const char16_t unit : name)
                Engine::iInput::getInstance()->pushChar(unit);
        }
        else if (m_typed && dialog->isEnabled() && !dialog->getName().empty())
            playerPressKey(kEnter);
        return true;
    }

private:
    int m_splash_keys = 0;
    bool m_typed = false;
};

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
