#pragma once

#include <filesystem>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/sEngineStartParams.h"
#include "platform/FakeClock.h"
#include "tests/support/TempDir.h"

namespace Engine
{
class cControl;
}

class cGameMenu;
class cMainMenu;

namespace platform
{
class ScriptedWindow;
}

namespace test
{

// The start of the program's road for tests: a data folder of the test's own (copied piece by piece
// from the build's, or the whole shipped data folder), a temporary user folder, a scripted window
// (drawn on the recording device) and a fake clock that moves by the frame clock's paced sleeps only.
// The single-instance check is off, so tests run side by side.
//
// Once the engine runs, the road plays like a player: it clicks controls (found by their element
// names in a layout file, or handed over), types, presses keys and runs frames.
class ProgramRoad
{
public:
    ProgramRoad();
    ~ProgramRoad();

    // Copies a file or folder of the build's data folder into the test's (same relative name).
    void copyData(const std::string& name);
    // The files the engine needs to start: sys/constants.xml (with the tutorial switched off),
    // sys/settings.xml, sys/strings.xml.
    void copyEngineData();
    // The whole data folder the build assembled, as the game ships it, with the tutorial switched off.
    void copyShippedData();
    std::filesystem::path dataFolder() const { return m_dir.path() / "Data"; }
    // The path on disk of a file of the running engine's user folder (a name as the file manager takes it).
    static std::filesystem::path userFile(const std::string& name);
    // The temporary XDG data folder: the engine's user folder lies beneath it.
    std::filesystem::path userFolder() const { return m_xdg.path(); }

    // Start parameters over the test's data folder, a scripted window (owned by the engine once it is
    // started; a new one unless given) and the fake clock.
    sEngineStartParams& params(platform::ScriptedWindow* window = nullptr);
    platform::ScriptedWindow& window() { return *m_window; }
    platform::FakeClock& clock() { return m_clock; }

    // One logic frame, as the pump runs it when the window's queue is empty.
    static void frame();
    // Logic frames until the frame clock has moved the given seconds on (at most a million frames).
    static void runSeconds(float seconds);
    // A key pressed and released, read by the next frame's input poll (code: set-1 scan code).
    static void pressKey(int code);
    static void holdKey(int code);

    // The cursor goes to the point (virtual units: the window is 800 x 600) and the mouse reports a
    // move; then one frame.
    void moveMouse(const Vector2& point);
    // The primary button goes down (up) at the cursor; then one frame.
    void pressMouse();
    void releaseMouse();
    // The least game time between two presses of the primary button from now on (0, the default: none);
    // a press that comes sooner waits, running frames, as a person's hand does.
    void setClickPace(float seconds) { m_click_pace = seconds; }
    // Presses of the primary button so far.
    long pressCount() const { return m_presses; }
    // From now on clickAt and click press as a hand does (handClickAt) instead of a frame after the move,
    // taking the same frames as before: one frame with the hand on its way first.
    void setClicksByHand(bool by_hand) { m_clicks_by_hand = by_hand; }
    // Move, press and release over the point, a frame each (by hand: see setClicksByHand).
    void clickAt(const Vector2& point);
    // A click as a hand makes it: the move and the press reach the game in one input poll, with no frame
    // between them (what stands under the cursor has not yet followed it), then the release a frame later.
    void handClickAt(const Vector2& point);
    // Only the hand's move and press, read by one frame; the button stays down.
    void handPressAt(const Vector2& point);
    // The secondary button pressed and released over the point, a frame each (no click pace).
    void rightClickAt(const Vector2& point);
    // A quick click: the move, then the press and the release read by one frame, as a real mouse often
    // gives them.
    void clickQuicklyAt(const Vector2& point);
    // clickAt the control's centre.
    void click(const Engine::cControl* control);
    // The shown control made from the element of that name in the layout file (of the data folder):
    // the one standing at the element's position with the element's picture. Null when none is shown.
    Engine::cControl* findElement(const std::string& layout, const std::string& element) const;
    // Clicks the control findElement answers; false, clicking nothing, when there is none.
    bool clickElement(const std::string& layout, const std::string& element);
    // Types the text (one UTF-16 unit after the other), read by one frame.
    static void type(const std::wstring& text);
    // Frames with a key for each logo of the splash (as an impatient player), until the splash is gone.
    static void skipSplash();
    // Frames until the screen (a singleton view) is there and has finished fading in; the screen, or
    // null when it did not come within 20 seconds.
    template <class Screen> static Screen* waitForScreen();
    // The first run of the program started with params(): past the splash to the new-player dialog, the
    // name typed and Enter, then the main menu; the menu, or null when it did not come.
    static cMainMenu* createFirstPlayer(const std::wstring& name);
    // From the main menu: Start clicked, frames until the game is built; whether it was.
    bool startGame();
    // What the HUD's menu button does (cGameMenu::open): the game pauses and the in-game menu fades in
    // and takes input; the menu once it is up.
    static cGameMenu* openGameMenu();
    // An award earned on the way stops the game while it is presented; this answers it as the screens
    // ask: OK on its congratulation panel, then Back once the picture rests in its button. Nothing while
    // no award shows.
    void answerAwardOnScreen();
    // Frames until the condition holds or the frame clock has moved the given seconds on; answers
    // the condition.
    template <class Condition> static bool runUntil(Condition condition, float seconds = 30.0f);

    // The frame clock's time in seconds (0 without an engine).
    static float now();
    // Forgets the draws the recording device has logged: the next frame drawn is the first the log holds.
    // (A road's device keeps only the latest frame anyway.)
    static void forgetDrawnFrames();

private:
    // Counts a press of the primary button, first waiting for the click pace.
    void keepClickPace();

    ScopedXdgHome m_xdg;
    TempDir m_dir;
    std::string m_data_folder;
    sEngineStartParams m_params;
    platform::ScriptedWindow* m_window = nullptr;
    platform::FakeClock m_clock;
    float m_click_pace = 0.0f;
    bool m_clicks_by_hand = false;
    float m_last_press = 0.0f;
    long m_presses = 0;
};

template <class Screen> Screen* ProgramRoad::waitForScreen()
{
    runUntil(
        []
        {
            Screen* screen = Screen::getInstance();
            return screen && screen->isVisible() && !screen->isFading();
        },
        20.0f);
    return Screen::getInstance();
}

template <class Condition> bool ProgramRoad::runUntil(Condition condition, float seconds)
{
    const float end = now() + seconds;
    for (int frames = 0; frames < 1000000 && !condition(); ++frames)
    {
        if (now() > end)
            break;
        frame();
    }
    return condition();
}

} // namespace test
