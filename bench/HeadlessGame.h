#pragma once

// A game for the benchmarks of game screens: an engine without a sound device (its sounds are still
// read), and without a display unless asked for one, over the build's data folder, its user folder in a
// fresh temporary folder, and the game object built on it without a player profile (nothing is loaded
// or saved). Ended, and the folder removed, in reverse.

#include <filesystem>
#include <string>

#include "bench/HeadlessEngine.h"
#include "engine/devices/cSound.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/ui/cView.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"

namespace bench
{

class HeadlessGame
{
public:
    // name: the start of the temporary folder's name. on_window: the engine makes its own window and the
    // OpenGL device on it, as the program does (the benchmark then needs an X server).
    explicit HeadlessGame(const std::string& name, bool on_window = false) : m_user(makeTemporaryUserFolder(name))
    {
        if (m_user.empty())
            return;
        m_params = headlessEngineParams(m_clock);
        if (on_window)
        {
            delete m_params.window;
            m_params.window = nullptr;
        }
        m_engine = Engine::createEngine(&m_params);
        if (!m_engine)
            return;
        // Without a sound device the scenes still read their sounds, as the game does with one.
        if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
            Engine::cSound::registerLoader(*resources);
        sGameState::instance()->reset(true);
        m_game = new cGame;
    }
    ~HeadlessGame()
    {
        delete m_game;
        Engine::cView::deleteQueued();
        delete m_engine;
        if (!m_user.empty())
            std::filesystem::remove_all(m_user);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Whether the game was built.
    bool ok() const { return m_game != nullptr; }
    cGame& game() { return *m_game; }
    // The engine's clock, which moves only when told.
    platform::FakeClock& clock() { return m_clock; }

private:
    std::string m_user;
    platform::FakeClock m_clock;
    sEngineStartParams m_params;
    Engine::iEngine* m_engine = nullptr;
    cGame* m_game = nullptr;
};

} // namespace bench
