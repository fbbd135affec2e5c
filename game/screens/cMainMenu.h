#pragma once

#include <string>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

namespace Engine
{
class cButton;
class cButtonPrototype;
class cTextAnimButton;
class cTextLine;
} // namespace Engine

// The screen between games ("UI/MainMenu.xml"): the current player's name and the buttons Start,
// Options, Awards, Credits, Change user and Exit. Behind it lies the fixed background. Each dialog it
// opens fades the menu out and brings it back when it closes; Start closes the menu and loads the game.
// Escape, released, asks to leave the program while the menu takes input.
//
// The online sensor and button belong to the screen but stay hidden: the game plays offline.
class cMainMenu : public Engine::cSingleton<cMainMenu>, public Engine::cBack
{
public:
    static constexpr const char* kLayout = "UI/MainMenu.xml";

    // No parent; loads the layout and wires the buttons. Throws "Object already exist." while another
    // menu lives.
    cMainMenu();
    // Stops listening to Escape and deletes the fixed background.
    ~cMainMenu() override;

    // The view's keys and decorations, the fixed background, then each widget from its element; the name
    // line gets the current player's name.
    void load(const Engine::iXML& node) override;
    // Fills the name line again when something emptied it; nothing while no player exists.
    void update() override;
    void onEnable() override;
    void onDisable() override;

    // The current player's name and the tail of the player's save (tutorial and award progress).
    void refresh();

    // The button handlers (the button is ignored).
    static void onStart(Engine::cButtonPrototype* button);
    static void onExit(Engine::cButtonPrototype* button);
    static void onChangeUser(Engine::cButtonPrototype* button);
    static void onOptions(Engine::cButtonPrototype* button);
    static void onAwards(Engine::cButtonPrototype* button);
    static void onCredits(Engine::cButtonPrototype* button);

    Engine::cTextAnimButton* getStartButton() const { return m_start_button; }
    Engine::cTextAnimButton* getExitButton() const { return m_exit_button; }
    Engine::cTextAnimButton* getChangeUserButton() const { return m_change_user_button; }
    Engine::cTextAnimButton* getOptionsButton() const { return m_options_button; }
    Engine::cTextAnimButton* getAwardsButton() const { return m_awards_button; }
    Engine::cTextAnimButton* getCreditsButton() const { return m_credits_button; }
    Engine::cTextAnimButton* getOnlineButton() const { return m_online_button; }
    Engine::cButton* getOnlineSensor() const { return m_online_sensor; }
    Engine::cTextLine* getUserName() const { return m_user_name; }
    // The whole name of the player the menu shows (the line may show it shortened).
    const std::wstring& getShownPlayer() const { return m_shown_player; }
    Engine::cTextLine* getUserText() const { return m_user_text; }

private:
    void listenToEscape(bool listen);
    // The player's name on the panel: shortened with an ellipsis past "MaxWidth" (0: never).
    void showPlayerName();

    Engine::cButton* m_online_sensor = nullptr;
    Engine::cTextAnimButton* m_online_button = nullptr;
    Engine::cTextAnimButton* m_start_button = nullptr;
    Engine::cTextAnimButton* m_exit_button = nullptr;
    Engine::cTextAnimButton* m_change_user_button = nullptr;
    Engine::cTextAnimButton* m_options_button = nullptr;
    Engine::cTextAnimButton* m_awards_button = nullptr;
    Engine::cTextAnimButton* m_credits_button = nullptr;
    Engine::cTextLine* m_user_name = nullptr;
    Engine::cTextLine* m_user_text = nullptr;
    std::wstring m_shown_player;
    float m_user_name_width = 0.0f;
};

// The picture behind the main menu and the first new-player dialog ("Ui/FixedBack.xml"): made and shown
// at once when it does not exist yet; the main menu's end deletes it.
void showFixedBack();
// The fixed background while it exists, else null.
Engine::cBack* getFixedBack();
class cYesNoExit;
// The exit question while it is up, else null.
cYesNoExit* getExitQuestion();
// Deletes the exit question when it is up (the program ends).
void closeExitQuestion();
