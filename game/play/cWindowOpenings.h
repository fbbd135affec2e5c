#pragma once

#include <string>

#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"

namespace Engine
{
class cAlphaBack;
}

// The windows that come up by themselves over the game while the player plays: the end of a level or of
// a lesson, and an award's presentation. They must not take the click the player is making:
//
// - a click whose press is down when such a window is due is carried out where it was aimed: the window
//   opens once the button is up (or once the press has been held longer than a click lasts);
// - a press that lands while such a window opens, too late for the game beneath and too early for the
//   window, which takes no click before it is fully shown, is answered with words where it was made;
// - a press beside the controls of a window that stands over the waiting game (a level's or a lesson's
//   window, the in-game menu and the screens it opens) is answered with words where it was made: what
//   moves the game on.
//
// A view without parent, made and deleted with the game: its frame step runs also while the game stands
// still under an award.
class cWindowOpenings : public Engine::cView, public Engine::cSingleton<cWindowOpenings>
{
public:
    // The words over a press that came as a window opened, and as an award came up.
    static constexpr const wchar_t* kWindowCameFirst = L"A window came first: click again";
    static constexpr const wchar_t* kAwardCameFirst = L"An award came first: click again";
    // The words over a press beside a level's or a lesson's window (its button named: "Click Take to go
    // on" where it reads Take), and beside the in-game menu.
    static constexpr const wchar_t* kClickOkToGoOn = L"Click OK to go on";
    static constexpr const wchar_t* kPausedClickContinue = L"The game is paused: click Continue";
    // The words over a press beside the options or the help over the game, and beside the question
    // before the main menu.
    static constexpr const wchar_t* kClickOkToGoBack = L"Click OK to go back";
    static constexpr const wchar_t* kAnswerYesOrNo = L"Answer Yes or No first";
    // The longest a press is held down and still counts as a click the windows wait for, in seconds.
    static constexpr float kLongestClick = 1.5f;

    // Throws "Object already exist." while another one lives.
    cWindowOpenings();
    ~cWindowOpenings() override;

    // Fades the window in now, or once the press under way is over. The window pauses the game when it
    // opens, as it always does.
    void open(Engine::cAlphaBack& window);
    // open() through the game's openings; at once when no game runs.
    static void openOverPlay(Engine::cAlphaBack& window);
    // Whether the window waits for a press to end.
    bool isWaiting(const Engine::cAlphaBack& window) const;
    // A press on the screen while the window fades in (opened by the player's own click, so at once) is
    // answered with words where it was made, as over the windows opened here.
    void answerPressesWhileOpening(Engine::cAlphaBack& window);
    // Whether a window due now has to wait: the primary button is down and has not been held too long.
    bool isClickUnderWay() const;

    // Opens the windows that waited, once the press is over.
    void update() override;

    // Whether an award is coming up: its picture is shown and its congratulation panel not yet open.
    static bool isAwardComingUp();

private:
    static void onPress(void* owner);
    static void onRelease(void* owner);
    // The window that is fading in after this opened it, or null.
    Engine::cAlphaBack* openingWindow() const;
    void sayRefused(const wchar_t* why, const Vector2& at);
    // The words for a press at the point beside the controls of a window that waits over the game, or
    // none when no window waits or the press is its controls'.
    static std::wstring wordsBesideWaitingWindow(const Vector2& at);

    std::vector<Engine::cAlphaBack*> m_waiting;
    std::vector<Engine::cAlphaBack*> m_opened;
    bool m_press_down = false;
    float m_press_held = 0.0f;
};
