#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"
#include "engine/ui/cState.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cScaleEffect.h"
#include "game/controls/cTips.h"
#include "game/play/cSceneButton.h"

namespace Engine
{
class cAnimButton;
class cButton;
class cButtonPrototype;
class cMegaTextMoney;
class cPicture;
class cPriceText;
class cProgressFloat;
class cSound;
class cTextAnimButton;
class cTextLine;
} // namespace Engine
class cSkinnedButton;
class cWareButton;
struct sExperienceLevel;

// The in-game head-up display and the owner of the game's three scenes (the farm, the market and the
// production area) and of the game's windows. It shows the money, the experience of the scene on
// screen and the warehouse button, switches the scenes with its three buttons (each locked, pulsing or
// marked new as the game state says), opens the in-game menu, flies money and star changes as texts,
// plays the sounds the other panels share and points the tutorial at its buttons.
//
// Layout: "gameUI/GameView.xml" (each widget from the element of its name; a missing one stays unloaded).
class cGameView : public Engine::cBack, public Engine::cSingleton<cGameView>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/GameView.xml";
    static constexpr const char* kExpenseText = "Effects/FlyTextExpence.xml";
    static constexpr const char* kIncomeText = "Effects/FlyTextIncome.xml";
    static constexpr const char* kStarExpenseText = "Effects/FlyTextStarExpence.xml";
    static constexpr const char* kStarIncomeText = "Effects/FlyTextStarIncome.xml";
    // Money and stars below this show no help text.
    static constexpr std::int32_t kHelpTextThreshold = 100000;

    // Scenes, also the order of the experience bar's looks.
    enum Scene : int
    {
        MarketScene = 0,
        FarmScene = 1,
        ManufactureScene = 2,
        SceneCount = 3,
    };

    using SceneButton = cSceneButton;
    using ExperienceButton = cScaleEffect<cTips<Engine::cAnimButton>>;

    // Builds the HUD, the in-game menu, the scenes and the windows while the loading bar advances;
    // throws "Object already exist." for a second HUD.
    explicit cGameView(Engine::cView* parent);
    ~cGameView() override;

    void update() override;
    void load(const Engine::iXML& node) override;

    // ---- scenes ----------------------------------------------------------------------------------
    // The first scene of a game: the farm with its experience.
    void startOnFarm();
    void goToMarket();
    void goToFarm();
    void goToManufacture();
    // Re-applies the layout of the scene on screen, so that the buttons follow the pause and the marks.
    void refreshScene();
    void showMarket();
    void showFarm();
    void showManufacture();
    void showNoScene();
    // Whether the player moves nothing (a tool held on the farm).
    static bool isDragging();

    // ---- displays --------------------------------------------------------------------------------
    void refreshMoney();
    // Stars are not shown on the HUD.
    void refreshStars();
    void updateExperience(bool farm, bool market, bool manufacture);
    void refreshWareButton();
    void showExpense(int amount);
    void showIncome(int amount);
    void showStarExpense(int amount);
    void showStarIncome(int amount);

    // ---- sounds and marks ------------------------------------------------------------------------
    void playWrongActionSound();
    void playNewAvailSound();
    void playChangeScreenSound();
    // Pulses the market button while the market is not on screen.
    void markMarketButtonNew(bool on);
    // Called every frame by the scenario timeline.
    void onScenarioTick() {}

    // ---- widgets ---------------------------------------------------------------------------------
    // The bar across the top that holds the money, the scene buttons and the menu button.
    Engine::cPicture* getTopBar() const { return m_panel_up; }
    Engine::cTextAnimButton* getMenuButton() const { return m_menu_button; }
    SceneButton* getSceneButton(int scene) const { return m_scene_buttons[std::size_t(scene)]; }
    ExperienceButton* getExperienceButton(int scene) const { return m_experience_buttons[std::size_t(scene)]; }
    Engine::cMegaTextMoney* getMoneyText() const { return m_money_text; }
    Engine::cMegaTextMoney* getStarText() const { return m_star_text; }
    cWareButton* getWareButton() const { return m_ware_button; }
    // The warehouse button as a plain view, for what points at the warehouse's figure.
    Engine::cView* getWarehouseFigure() const;
    Engine::cPriceText* getMoneyHelpText() const { return m_money_help_text; }
    Engine::cPriceText* getStarsHelpText() const { return m_stars_help_text; }
    Engine::cAnimButton* getMoneyHelpButton() const { return m_money_help_button; }
    Engine::cAnimButton* getStarsHelpButton() const { return m_stars_help_button; }
    Engine::cProgressFloat* getExperienceBar() const;
    Engine::cPicture* getExperienceBack() const;
    Engine::cTextLine* getExperienceValueText() const { return m_experience_value_text; }
    Engine::cTextLine* getExperienceLevelText() const { return m_experience_level_text; }
    Engine::cPicture* getExperiencePlate() const { return m_experience_plate; }
    const Engine::cState& getBarLook(int scene) const { return m_bar_looks[std::size_t(scene)]; }

    // An open shop closing on a press outside it: when the press lay on the menu button or a scene
    // button, that button does what it says once the shop is gone and the game runs again.
    void takeUpPressAfterPanel();

    // Button handlers.
    static void onMenuClick(Engine::cButtonPrototype* button);
    static void onMarketClick(Engine::cButtonPrototype* button);
    static void onFarmClick(Engine::cButtonPrototype* button);
    static void onProducingClick(Engine::cButtonPrototype* button);
    // A press on the button of a scene that has not opened yet: it says when it opens.
    static void onLockedSceneClick(Engine::cButtonPrototype* button);
    static void onMessageClick(Engine::cButtonPrototype* button);
    static void onChatClick(Engine::cButtonPrototype* button);
    static void onExperienceClick(Engine::cButtonPrototype* button);
    static void onExperienceHover(Engine::cButtonPrototype* button);
    static void onExperienceUnhover(Engine::cButtonPrototype* button);
    static void onMoneyHelpHover(Engine::cButtonPrototype* button);
    static void onMoneyHelpUnhover(Engine::cButtonPrototype* button);
    static void onStarsHelpHover(Engine::cButtonPrototype* button);
    static void onStarsHelpUnhover(Engine::cButtonPrototype* button);

    // The value text of an experience ladder: "points/threshold".
    static std::wstring experienceText(std::int32_t points, const sExperienceLevel& row);

private:
    enum SoundIndex : int
    {
        WrongActionSound = 0,
        NewAvailSound = 1,
        ChangeScreenSound = 2,
        GotNewMessageSound = 3,
        GotNewChatSound = 4,
        SoundCount = 5,
    };

    void createScenes();
    void setCallbacks();
    // Shows one scene (-1 none) and hides and disables the others.
    void showOnly(int scene);
    void applyBarLook(int scene);
    // The experience button of the scene is shown, the others hidden, and the bar hangs under it.
    void chooseExperienceButton(int scene);
    // A locked scene's button is greyed, its tip saying when the scene opens; an open one is enabled and
    // pulses while the scene is new.
    void lockRefresh(int scene, std::int32_t flag);
    // A click on the scene's button that the lesson refuses: the refusal sound, and words under the
    // button that say why.
    void refuseSceneChange(int scene, const wchar_t* why);
    void newSignRefresh(int scene);
    // The layout's button rules for the scene on screen (-1 none).
    void applyButtons(int scene);
    // Shows the experience of a ladder on the bar; false when the scene is not on screen.
    void showLadder(int scene);
    // Every step of the lessons is done: the tutorial has taught all it has.
    static bool lessonsDone();
    void runTutorialHints();
    // The HUD button taken up as a panel closed (takeUpPressAfterPanel), once the game runs.
    void runPressAfterPanel();
    static bool isSceneVisible(int scene);
    static void showHelp(Engine::cPriceText* text, std::int32_t value);
    void playSound(int index);

    Engine::cPicture* m_panel_up;
    Engine::cTextAnimButton* m_menu_button;
    std::array<SceneButton*, SceneCount> m_scene_buttons{};
    // When each scene opens, in the words of its button's tip in the layout; said while it is locked.
    std::array<std::wstring, SceneCount> m_opening_words;
    // The HUD button pressed as an open panel closed on the press; carried out once the game runs.
    Engine::cButtonPrototype* m_press_after_panel = nullptr;
    Engine::cMegaTextMoney* m_money_text;
    Engine::cMegaTextMoney* m_star_text;
    Engine::cTextLine* m_game_time_text;
    cWareButton* m_ware_button;
    cTips<cSkinnedButton>* m_message_button;
    cTips<cSkinnedButton>* m_chat_button;
    Engine::cPriceText* m_money_help_text;
    Engine::cPriceText* m_stars_help_text;
    Engine::cAnimButton* m_money_help_button;
    Engine::cAnimButton* m_stars_help_button;
    Engine::cPicture* m_experience_plate;
    Engine::cTextLine* m_experience_value_text;
    cScaleEffect<Engine::cPicture>* m_experience_back;
    cScaleEffect<Engine::cProgressFloat>* m_experience_bar;
    std::array<ExperienceButton*, SceneCount> m_experience_buttons{};
    Engine::cTextLine* m_experience_level_text;
    cTips<Engine::cButton>* m_experience_level_button;
    std::array<Engine::cState, SceneCount> m_bar_looks;
    float m_message_update_time = 10.0f;
    float m_message_timer = 0.0f;
    std::array<Engine::cSound*, SoundCount> m_sounds{};
    Vector2 m_connection_size_max;
    Vector2 m_connection_size_min;
    Engine::cProgressFloat* m_connect_status;
};
