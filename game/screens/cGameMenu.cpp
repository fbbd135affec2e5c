/*
 * Runs the menu over a paused game and the ways out of it. open() raises the pause, and only
 * onContinue() lowers it again; the awards, options and help just fade the menu out and bring it
 * back later. Leaving for the main menu goes through a yes/no question held in g_leave_question,
 * whose answer either ends the game and starts a loading screen or shows the menu again. The
 * button callbacks are static and look the menu up each time, so a call without a menu is
 * harmless.
 */
#include "game/screens/cGameMenu.h"

#include "engine/devices/iInput.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cYesNo.h"
#include "game/controls/LayoutFile.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/screens/cHelp.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cOptions.h"
#include "game/controls/sHeldView.h"
#include "game/awards/cAwards.h"

namespace
{

// Released keys (set-1 scan codes).
constexpr int kEnterReleased = Engine::InputCode::kKeyReleased + 28;

// Entries of the resource list loaded per update on the way back to the main menu.
constexpr unsigned kGameMenuChunk = 3;

// This table and the next are indexed by the button enum, so all three must keep one order: index
// 2 is Options, "OptionsButton" and "options_pos".
const char* const kButtonElements[cGameMenu::ButtonCount] = {
    "ContinueButton", "RatingButton", "OptionsButton", "AwardsButton", "MainMenuButton", "HelpButton"};
const wchar_t* const kPlaceKeys[cGameMenu::ButtonCount] = {L"continue_pos", L"rating_pos",    L"options_pos",
                                                           L"awards_pos",   L"main_menu_pos", L"help_pos"};

void continueKey(void*)
{
    cGameMenu::onContinue(nullptr);
}

// The question before the main menu while it is up.
sHeldView g_leave_question;

cGameMenu* gameMenuScreen()
{
    return cGameMenu::getInstance();
}

// Only the menu comes back here; the game has stayed paused under the awards.
void onGameMenuAwardsClosed()
{
    if (cGameMenu* shown = gameMenuScreen())
        shown->fadeIn();
}

} // namespace

// The cast holds because onMainMenu() alone fills the handle, and with a cYesNo.
Engine::cYesNo* getLeaveQuestion()
{
    return static_cast<Engine::cYesNo*>(g_leave_question.get());
}

// Asks whether a screen is shown, not whether it exists, because the menu lives on hidden while
// the game runs.
bool isScreenOverGame()
{
    const auto up = [](const Engine::cView* screen) { return screen && screen->isShown(); };
    return up(gameMenuScreen()) || up(cOptions::getInstance()) || up(cHelp::getInstance()) ||
           up(cAwards::getInstance()) || up(getLeaveQuestion());
}

void closeLeaveQuestion()
{
    delete g_leave_question.get();
    g_leave_question = sHeldView();
}

// The buttons are made before the layout is loaded, since load() writes into each of them.
cGameMenu::cGameMenu(Engine::cView* parent) : Engine::cBack(parent)
{
    for (Engine::cTextAnimButton*& button : m_buttons)
        button = new Engine::cTextAnimButton(this);
    loadLayoutFile(kLayout, [this](const Engine::iXML& node) { load(node); });
    m_buttons[Continue]->setClickCallback(&onContinue);
    m_buttons[Rating]->setClickCallback(&onRating);
    m_buttons[Awards]->setClickCallback(&onAwards);
    m_buttons[Options]->setClickCallback(&onOptions);
    m_buttons[MainMenu]->setClickCallback(&onMainMenu);
    m_buttons[Help]->setClickCallback(&onHelp);
}

// A handler left behind would still call onContinue() on Escape or Enter and lift the pause of a
// game that has no menu.
cGameMenu::~cGameMenu()
{
    listenToKeys(false);
}

void cGameMenu::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    for (int i = 0; i < ButtonCount; ++i)
        Engine::loadChild(node, kButtonElements[i], *m_buttons[std::size_t(i)]);
    m_exit_text = node.getAttribute(L"ExitString");
    Engine::iXML* places = nullptr;
    // Without the element the places keep their defaults, and the loop below still moves the
    // buttons there, whatever position their own elements gave.
    if (node.getChild("OfflinePoses", places) && places)
        for (int i = 0; i < ButtonCount; ++i)
            parseVector2(m_places[std::size_t(i)], places->getAttribute(kPlaceKeys[i]));
    m_buttons[Rating]->hide();
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[std::size_t(i)]->setPosition(m_places[std::size_t(i)]);
}

// An index outside 0 to 5 gives null: 5 is Help, while -1 and 6 have no button.
Engine::cTextAnimButton* cGameMenu::getButton(int index) const
{
    return index >= 0 && index < ButtonCount ? m_buttons[std::size_t(index)] : nullptr;
}

void cGameMenu::onEnable()
{
    Engine::cBack::onEnable();
    listenToKeys(true);
}

void cGameMenu::onDisable()
{
    Engine::cBack::onDisable();
    listenToKeys(false);
}

// Adding and removing name the same codes, function and null pointer, so that what onEnable()
// registers is what onDisable() and the destructor take away.
void cGameMenu::listenToKeys(bool listen)
{
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input)
        return;
    for (const int code : {Engine::InputCode::kEscapeReleased, kEnterReleased})
    {
        if (listen)
            input->addKeyHandler(code, &continueKey, nullptr);
        else
            input->removeKeyHandler(code, &continueKey, nullptr);
    }
}

cGameMenu* cGameMenu::open()
{
    cGame* game = cGame::getInstance();
    if (!game)
        return nullptr;
    cGameMenu* self = gameMenuScreen();
    if (!self)
        self = new cGameMenu(nullptr);
    game->setPause(true);
    self->fadeIn();
    self->enable();
    return self;
}

void cGameMenu::onContinue(Engine::cButtonPrototype*)
{
    if (cGame* game = cGame::getInstance())
        game->setPause(false);
    // After the pause is lifted, because the HUD's scene buttons follow its state.
    refreshGameScene();
    if (cGameMenu* self = gameMenuScreen())
        self->fadeOut();
}

void cGameMenu::onRating(Engine::cButtonPrototype*)
{
    if (cGameMenu* self = gameMenuScreen())
        self->fadeOut();
}

void cGameMenu::onAwards(Engine::cButtonPrototype*)
{
    cGameMenu* self = gameMenuScreen();
    // A second press while the awards still exist must not make another screen.
    if (!self || cAwards::getInstance())
        return;
    self->fadeOut();
    auto* awards = new cAwards(nullptr);
    awards->setReturnCallback(&onGameMenuAwardsClosed);
    awards->hide();
    awards->fadeIn();
}

void cGameMenu::onOptions(Engine::cButtonPrototype*)
{
    cGameMenu* self = gameMenuScreen();
    if (!self)
        return;
    cOptions* options = cOptions::getInstance();
    if (!options)
    {
        options = new cOptions();
        // Only a new options screen is hidden first; one that still exists is simply faded in
        // again.
        options->hide();
    }
    self->fadeOut();
    // Tells the options which view to return to when they close.
    options->setReturnView(self);
    options->fadeIn();
}

void cGameMenu::onMainMenu(Engine::cButtonPrototype*)
{
    cGameMenu* self = gameMenuScreen();
    if (!self)
        return;
    // Disabling drops the Escape and Enter handlers through onDisable(); otherwise those keys
    // would continue the game behind the question.
    self->disable();
    self->hide();
    auto* question = new Engine::cYesNo(nullptr);
    g_leave_question = sHeldView(question);
    question->setText(self->m_exit_text);
    question->setYesCallback(&onLeaveConfirmed);
    question->setNoCallback(&onLeaveCancelled);
    question->show();
    question->enable();
}

void cGameMenu::onHelp(Engine::cButtonPrototype*)
{
    cGameMenu* self = gameMenuScreen();
    if (!self || cHelp::getInstance())
        return;
    self->fadeOut();
    auto* help = new cHelp(nullptr);
    help->fadeIn();
    help->enable();
}

void cGameMenu::onLeaveConfirmed(Engine::cYesNo* dialog)
{
    // The dialog is still inside its own callback, so it cannot be deleted on the spot.
    Engine::cView::destroyLater(dialog);
    // The game goes at the end of this frame and saves on its way; the pause goes with it.
    closeGameLater();
    // The loading screen is made while the game still exists, as closeGameLater() only schedules
    // its end.
    new cLogLoad(cLogLoad::kBackToMenuLog, &openMainMenu, kGameMenuChunk, cLogLoad::MusicMenu, 0);
}

// The pause is not touched: the game was paused before the question and stays so under the menu.
void cGameMenu::onLeaveCancelled(Engine::cYesNo* dialog)
{
    Engine::cView::destroyLater(dialog);
    if (cGameMenu* self = gameMenuScreen())
    {
        self->fadeIn();
        self->enable();
    }
}
