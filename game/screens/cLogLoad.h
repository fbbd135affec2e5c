#pragma once

#include <cstddef>
#include <string>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

namespace Engine
{
class cChannel;
class cProgressFloat;
class cSound;
class iXML;
} // namespace Engine

// The loading screen between the menus and the game. It preloads the resources of a resource log a
// few entries a frame while its bar grows and a line of advice rotates, switches the music, and when
// the list is done runs the continuation it was given (which opens the next screen or builds the game)
// and closes itself. One at a time; callers create it and keep no pointer to it.
//
// The screen's own look comes from "Ui/Load.xml": the root's view keys (it must be shown and enabled:
// its update does the loading), "Progress" the bar, "MainMenuMusic" and "GameMusic" (attribute Sound)
// the two music loops.
class cLogLoad : public Engine::cBack, public Engine::cSingleton<cLogLoad>
{
public:
    using Continuation = void (*)();

    // Music choices of the constructor.
    enum : int
    {
        MusicKeep = 0,
        MusicMenu = 1,
        MusicGame = 2,
    };

    static constexpr const char* kLayout = "Ui/Load.xml";
    static constexpr const char* kMainMenuLog = "reslog_mainmenu.xml";
    static constexpr const char* kGameLog = "GameResLog.xml";
    static constexpr const char* kBackToMenuLog = "menureslog.xml";

    // Shows the advice, starts the chosen music (MusicKeep leaves it alone, MusicMenu starts the menu
    // loop from its start, anything else the game loop) and opens the list. A list file that does not
    // exist runs the continuation at once and the screen closes in this frame. reserve_percent keeps
    // that share of the list's length free on the bar for the continuation's own work
    // (see setProgress).
    cLogLoad(const std::string& list_name, Continuation continuation, unsigned chunk, int music,
             unsigned reserve_percent);
    // Hides and disables the advice, which stays for the next loading screen.
    ~cLogLoad() override;

    // The view's keys and decorations, then Progress, MainMenuMusic and GameMusic.
    void load(const Engine::iXML& node) override;
    // One chunk of the list a frame; the first frame drops the resources nothing holds any more.
    void update() override;

    // Pushes the bar to value and draws a frame at once, for long work inside the continuation; a value
    // below the bar's does nothing.
    void setProgress(float value);

    Engine::cProgressFloat* getBar() const { return m_bar; }
    std::size_t getPosition() const { return m_position; }
    std::size_t getCount() const { return m_count; }
    std::size_t getReserve() const { return m_reserve; }
    const std::string& getMenuMusic() const { return m_menu_music; }
    const std::string& getGameMusic() const { return m_game_music; }

    // The music the loading screens started, playing through the following screens; null when none.
    static Engine::cChannel* getMusicChannel();
    static Engine::cSound* getMusicSound();
    // Stops the music and gives its sound back; the program calls it before the engine goes.
    static void stopMusic();

private:
    void startMusic(int music);
    // Loads the entries first .. last-1; an entry that fails is logged and passed over.
    void loadEntries(std::size_t first, std::size_t last);
    void finish();

    std::string m_list_name;
    Engine::iXML* m_list = nullptr;
    Continuation m_continuation = nullptr;
    std::size_t m_position = 0;
    std::size_t m_count = 0;
    std::size_t m_chunk = 0;
    std::string m_menu_music;
    std::string m_game_music;
    Engine::cProgressFloat* m_bar = nullptr;
    bool m_first_frame = true;
    std::size_t m_reserve = 0;
};
