/*
 * Builds the menu from its layout and turns each button click into another screen. The button
 * handlers are static and take the live menu from the singleton, so a click that finds no menu
 * does nothing. Start hides the menu and hands over to the loading screen, while the dialogs fade
 * it out and leave it alive. The exit question, the player choice and the awards return through
 * callbacks that end in bringMenuBack, and the options get the menu as their return view. The
 * fixed background and the exit question have no parent and are kept in two held views at file
 * level.
 */
#include "game/screens/cMainMenu.h"

#include "engine/devices/iInput.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cSelectProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/state/SaveGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/controls/ViewDeletion.h"
#include "game/screens/cCredits.h"
#include "game/screens/cGameSelectProfile.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cOptions.h"
#include "game/screens/cYesNoExit.h"
#include "game/state/sGameState.h"
#include "game/controls/sHeldView.h"
#include "game/awards/cAwards.h"

namespace
{

// Entries of the game's list loaded in one step: a list of 95 takes four steps, 30 + 30 + 30 + 5.
constexpr unsigned kGameChunk = 30;
// Room on the bar for startGame's own work, as a share of the list's length: a list of 100 entries
// leaves room for 50 more.
constexpr unsigned kGameReservePercent = 50;

sHeldView g_fixed_back;
// The exit question while it is up: it has no singleton, and the program may end while it is shown.
sHeldView g_exit_question;

void ignoreClick(Engine::cButtonPrototype*) {}

// The owner pointer is not needed: onExit finds the menu through the singleton, so Escape and the
// Exit button take the same path.
void escapeHandler(void*)
{
    cMainMenu::onExit(nullptr);
}

cMainMenu* mainMenuScreen()
{
    return cMainMenu::getInstance();
}

// The menu back from a dialog: made again when it is gone, faded in and taking input.
cMainMenu* bringMenuBack()
{
    cMainMenu* shown = mainMenuScreen();
    // The singleton keeps the new menu. Its constructor throws while another menu lives, so the
    // lookup must come first.
    if (!shown)
        shown = new cMainMenu();
    shown->fadeIn();
    shown->enable();
    return shown;
}

// Empty while no player exists; update() takes an empty name line as the sign to try again.
std::wstring currentPlayerName()
{
    const Engine::cProfile* profile = Engine::cProfile::getInstance();
    return profile ? profile->getName() : std::wstring();
}

void onExitConfirmed(cYesNoExit*)
{
    // The question stays up here; closeExitQuestion deletes it as the program ends.
    if (Engine::iLogic* logic = Engine::iLogic::getInstance())
        logic->quit();
}

void onExitCancelled(cYesNoExit* dialog)
{
    if (Engine::cView::exists(dialog))
        dialog->fadeOutAndDestroy();
    bringMenuBack();
}

void onPlayerChosen()
{
    // Refreshes without comparing names, so the save tail is read again even when the same player
    // was chosen.
    bringMenuBack()->refresh();
}

void onPlayerChoiceLeft()
{
    // A row click makes that player current at once, so the dialog can end on another player than it
    // began with: the menu then shows the new player's name and save.
    cMainMenu* shown = bringMenuBack();
    // Compares with the whole name kept by the menu, not with the text of the line, which may be
    // shortened.
    if (shown->getShownPlayer() != currentPlayerName())
        shown->refresh();
}

void onAwardsClosed()
{
    bringMenuBack();
}

// A dialog closed a moment ago still fades out on its way to deletion while the menu fades in.
bool isLeaving(const Engine::cView* dialog)
{
    return dialog && dialog->getFadeState() == Engine::cView::FadeOutDestroy;
}

// The menu opens the dialog again while it still leaves: it is taken back, fading in and taking input
// (a second one cannot be made while it exists).
void takeBack(Engine::cView& dialog)
{
    dialog.fadeIn();
    dialog.enable();
}

} // namespace

void showFixedBack()
{
    // A background that is already up is kept, so loading a menu over one made by the new-player
    // dialog does not make a second.
    if (g_fixed_back.get())
        return;
    auto* back = new Engine::cBack(nullptr);
    loadLayoutFile("Ui/FixedBack.xml", [back](const Engine::iXML& node) { back->load(node); });
    back->show();
    g_fixed_back = sHeldView(back);
}

cYesNoExit* getExitQuestion()
{
    // The cast holds because onExit, which stores a cYesNoExit, is the one place that puts a view
    // here.
    return static_cast<cYesNoExit*>(g_exit_question.get());
}

void closeExitQuestion()
{
    // Deleting null does nothing, so this may be called when no question is up.
    delete g_exit_question.get();
    g_exit_question = sHeldView();
}

Engine::cBack* getFixedBack()
{
    return static_cast<Engine::cBack*>(g_fixed_back.get());
}

// Every widget is made here as a child of the menu, before the body runs, because load()
// dereferences them all.
cMainMenu::cMainMenu()
    : Engine::cBack(nullptr), m_online_sensor(new Engine::cButton(this)),
      m_online_button(new Engine::cTextAnimButton(this)), m_start_button(new Engine::cTextAnimButton(this)),
      m_exit_button(new Engine::cTextAnimButton(this)),
      m_change_user_button(new Engine::cTextAnimButton(this)),
      m_options_button(new Engine::cTextAnimButton(this)), m_awards_button(new Engine::cTextAnimButton(this)),
      m_credits_button(new Engine::cTextAnimButton(this)), m_user_name(new Engine::cTextLine(this)),
      m_user_text(new Engine::cTextLine(this))
{
    loadLayoutFile(kLayout, [this](const Engine::iXML& node) { load(node); });
    m_start_button->setClickCallback(&onStart);
    m_exit_button->setClickCallback(&onExit);
    m_change_user_button->setClickCallback(&onChangeUser);
    m_options_button->setClickCallback(&onOptions);
    m_awards_button->setClickCallback(&onAwards);
    m_credits_button->setClickCallback(&onCredits);
    m_online_button->setClickCallback(&ignoreClick);
    // Comes after the load, so that the layout's own keys for this button cannot leave it shown or
    // enabled.
    m_online_button->disable();
    m_online_button->hide();
}

cMainMenu::~cMainMenu()
{
    // The input service holds this menu's address as the handler's owner, so the handler must go
    // before the menu does.
    listenToEscape(false);
    delete getFixedBack();
    g_fixed_back = sHeldView();
}

void cMainMenu::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    showFixedBack();
    Engine::loadChild(node, "OnlineSensor", *m_online_sensor);
    Engine::loadChild(node, "OnlineButton", *m_online_button);
    Engine::loadChild(node, "StartButton", *m_start_button);
    Engine::loadChild(node, "ExitButton", *m_exit_button);
    Engine::loadChild(node, "ChangeUserButton", *m_change_user_button);
    Engine::loadChild(node, "Options", *m_options_button);
    Engine::loadChild(node, "AwardsButton", *m_awards_button);
    Engine::loadChild(node, "CreditsButton", *m_credits_button);
    Engine::iXML* name = nullptr;
    if (node.getChild("UserName", name) && name)
    {
        m_user_name->load(*name);
        // The width has to be known before showPlayerName, which decides by it whether to shorten
        // the name.
        parseFloat(m_user_name_width, name->getAttribute(L"MaxWidth"));
        // Player names are shown as they are, never translated.
        m_user_name->setLocalized(false);
        if (Engine::cProfile::getInstance())
            showPlayerName();
    }
    Engine::loadChild(node, "UserText", *m_user_text);
}

void cMainMenu::update()
{
    // Without a player the view's own update is skipped too, so the whole menu stands still until
    // there is one.
    if (!Engine::cProfile::getInstance())
        return;
    Engine::cBack::update();
    // Covers a menu that was loaded before a player existed: load() left the line alone then.
    if (m_user_name->getText().empty())
        showPlayerName();
}

void cMainMenu::onEnable()
{
    Engine::cBack::onEnable();
    listenToEscape(true);
}

void cMainMenu::onDisable()
{
    Engine::cBack::onDisable();
    listenToEscape(false);
}

void cMainMenu::listenToEscape(bool listen)
{
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input)
        return;
    // Handlers are added and removed by the same owner pointer. The menu has several bases, so the
    // address is always taken as the cView one to make both calls match.
    void* self = static_cast<Engine::cView*>(this);
    if (listen)
        input->addKeyHandler(Engine::InputCode::kEscapeReleased, &escapeHandler, self);
    else
        input->removeKeyHandler(Engine::InputCode::kEscapeReleased, &escapeHandler, self);
}

void cMainMenu::showPlayerName()
{
    // The full name is stored before any shortening; onPlayerChoiceLeft compares against it.
    m_shown_player = currentPlayerName();
    if (m_user_name_width > 0.0f)
        Engine::setTextWithin(*m_user_name, m_shown_player, m_user_name_width);
    else
        m_user_name->setText(m_shown_player);
}

void cMainMenu::refresh()
{
    showPlayerName();
    sGameState::instance()->readSaveTail();
    // The online button stays hidden, so it takes no input.
    m_online_button->enable();
    m_online_sensor->disable();
}

void cMainMenu::onStart(Engine::cButtonPrototype*)
{
    cMainMenu* self = mainMenuScreen();
    if (!self)
        return;
    self->hide();
    // The click comes from one of the menu's own buttons, so deleting the menu here would destroy
    // that button while its callback still runs. It is hidden now and deleted later.
    deleteViewLater(self);
    // The loading screen closes itself, so no pointer is kept; startGame runs once the list is
    // done.
    new cLogLoad(cLogLoad::kGameLog, &startGame, kGameChunk, cLogLoad::MusicGame, kGameReservePercent);
}

void cMainMenu::onExit(Engine::cButtonPrototype*)
{
    cMainMenu* self = mainMenuScreen();
    if (!self)
        return;
    // Disabling also drops the Escape handler through onDisable, so that Escape does not reach the
    // menu behind the question.
    self->disable();
    self->fadeOut();
    auto* question = new cYesNoExit(nullptr);
    g_exit_question = sHeldView(question);
    question->setYesCallback(&onExitConfirmed);
    question->setNoCallback(&onExitCancelled);
    // Hidden first, so that the fade-in starts from an unseen dialog.
    question->hide();
    question->fadeIn();
    question->enable();
}

void cMainMenu::onChangeUser(Engine::cButtonPrototype*)
{
    cMainMenu* self = mainMenuScreen();
    Engine::cSelectProfile* leaving = Engine::cSelectProfile::getInstance();
    // Three cases: no dialog makes a new one, a dialog fading out to deletion is taken back, and
    // one that is still open makes the click do nothing.
    if (!self || (leaving && !isLeaving(leaving)))
        return;
    self->disable();
    self->fadeOut();
    if (leaving)
    {
        // The dialog keeps the callbacks it already has; only its fade and its input are turned
        // round.
        takeBack(*leaving);
        return;
    }
    auto* dialog = new cGameSelectProfile(false);
    dialog->setOkCallback(&onPlayerChosen);
    dialog->setExitCallback(&onPlayerChoiceLeft);
    dialog->hide();
    dialog->fadeIn();
    dialog->enable();
}

void cMainMenu::onOptions(Engine::cButtonPrototype*)
{
    cMainMenu* self = mainMenuScreen();
    cOptions* leaving = cOptions::getInstance();
    if (!self || (leaving && !isLeaving(leaving)))
        return;
    self->fadeOut();
    if (leaving)
    {
        takeBack(*leaving);
        return;
    }
    auto* options = new cOptions();
    options->hide();
    options->fadeIn();
    // OK fades this view in and enables it; without a return view the options would close and
    // bring nothing back.
    options->setReturnView(self);
}

void cMainMenu::onAwards(Engine::cButtonPrototype*)
{
    cMainMenu* self = mainMenuScreen();
    cAwards* leaving = cAwards::getInstance();
    if (!self || (leaving && !isLeaving(leaving)))
        return;
    self->fadeOut();
    if (leaving)
    {
        // Set again on the dialog taken back, so that closing it leads to this menu whatever
        // callback it had before.
        leaving->setReturnCallback(&onAwardsClosed);
        takeBack(*leaving);
        return;
    }
    // The awards show the stored progress of the current player.
    loadGame();
    auto* awards = new cAwards(nullptr);
    awards->setReturnCallback(&onAwardsClosed);
    awards->hide();
    awards->fadeIn();
}

// Decides between new, taken back and ignored as onChangeUser does, but hands the credits no
// callback or return view.
void cMainMenu::onCredits(Engine::cButtonPrototype*)
{
    cMainMenu* self = mainMenuScreen();
    cCredits* leaving = cCredits::getInstance();
    if (!self || (leaving && !isLeaving(leaving)))
        return;
    self->fadeOut();
    if (leaving)
    {
        takeBack(*leaving);
        return;
    }
    auto* credits = new cCredits();
    credits->fadeIn();
}
