#pragma once

#include <array>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

namespace Engine
{
class cButtonPrototype;
class cTextAnimButton;
class cYesNo;
} // namespace Engine

// The menu that pauses a running game ("UI/GameMenu.xml"). The HUD makes it once per game, hidden, and
// its menu button raises the game's pause and fades it in. From here the player continues (the button,
// or Escape or Enter released), opens the awards, options or help, or goes back to the main menu after
// a question; the sub-screens keep the game paused and bring the menu back.
//
// The buttons stand at the places of "OfflinePoses"; the rating button is always hidden.
class cGameMenu : public Engine::cSingleton<cGameMenu>, public Engine::cBack
{
public:
    static constexpr const char* kLayout = "UI/GameMenu.xml";

    // Button order of the positions.
    enum : int
    {
        Continue = 0,
        Rating = 1,
        Options = 2,
        Awards = 3,
        MainMenu = 4,
        Help = 5,
        ButtonCount = 6,
    };

    // Throws "Object already exist." while another in-game menu lives.
    explicit cGameMenu(Engine::cView* parent = nullptr);
    ~cGameMenu() override;

    // The view's keys and decorations, the buttons, "ExitString" (the question before the main menu) and
    // the six places of "OfflinePoses"; then the rating button is hidden and every button moved to its
    // place ((0, 0) without the element).
    void load(const Engine::iXML& node) override;
    // Listens to Escape and Enter, released, as Continue.
    void onEnable() override;
    void onDisable() override;

    Engine::cTextAnimButton* getButton(int index) const;
    const Vector2& getPlace(int index) const { return m_places[std::size_t(index)]; }
    const std::wstring& getExitText() const { return m_exit_text; }

    // What the HUD's menu button does: the game pauses and the menu (made when
    // there is none yet) fades in and takes input. Null, doing nothing, without a game.
    static cGameMenu* open();

    static void onContinue(Engine::cButtonPrototype* button);
    static void onRating(Engine::cButtonPrototype* button);
    static void onAwards(Engine::cButtonPrototype* button);
    static void onOptions(Engine::cButtonPrototype* button);
    static void onMainMenu(Engine::cButtonPrototype* button);
    static void onHelp(Engine::cButtonPrototype* button);

private:
    void listenToKeys(bool listen);
    static void onLeaveConfirmed(Engine::cYesNo* dialog);
    static void onLeaveCancelled(Engine::cYesNo* dialog);

    std::array<Engine::cTextAnimButton*, ButtonCount> m_buttons{};
    std::array<Vector2, ButtonCount> m_places{};
    std::wstring m_exit_text;
};

// The question before the main menu while it is up, else null.
Engine::cYesNo* getLeaveQuestion();
// Deletes the question before the main menu when it is up (the program ends).
void closeLeaveQuestion();
