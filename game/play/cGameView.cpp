/*
 * Builds the HUD over the market, farm and manufacture scenes and switches between them, keeping
 * at most one shown and enabled. A press reaches a static handler, which finds the HUD through its
 * singleton, checks pause, held tool and tutorial, then runs a goTo method: that plays the sound
 * and calls the matching show method, which swaps the scenes, the bar look and the button states.
 * The three scenes share one experience bar, moved under the button of the scene in use. Each
 * frame, update runs a press kept from earlier and the tutorial hints. Controls must exist before
 * load fills them, and a scene must be visible before its ladder is drawn.
 */
#include "game/play/cGameView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/devices/cSound.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cMegaTextMoney.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cPriceText.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cSkinnedButton.h"
#include "game/state/AnnouncementWords.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cLogLoad.h"
#include "game/state/sGameState.h"
#include "game/economy/cKontraktTip.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cProductTip.h"
#include "game/economy/cWareButton.h"
#include "engine/kernel/iLogic.h"
#include "game/effects/RefusalWords.h"
#include "game/effects/cFlyText.h"
#include "game/farm/DraggedInstrument.h"
#include "game/controls/SceneSound.h"
#include "game/farm/cFarm.h"
#include "game/farm/cWareHouse.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/levels/cAim.h"
#include "game/levels/cExperienceInfo.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/levels/cLevelTip.h"
#include "game/levels/cTaskLetter.h"
#include "game/simulation/LessonRules.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Tutorial steps the HUD's buttons answer or point at.
// Why a scene button refuses its scene during a lesson, in the words that rise under it (a bubble
// showing says its own).
const wchar_t* const kProductionLessonFirst = L"Finish the production lesson first";
const wchar_t* const kSellingLessonFirst = L"Finish setting up your stall first";
// The words rise from this far under the button, clear of the HUD's bar.
constexpr float kRefusalBelowButton = 100.0f;
// Once the market button step is done and until this step is done, onFarmClick keeps the player in
// the market, unless the warehouse is empty.
constexpr int kSellingLessonEnd = 16;
constexpr int kMarketLessonDone = 11;
constexpr int kMarketVisitedStep = 18;
// Pressing the market button while this step is current completes it; runTutorialHints also
// completes it when the market is already on screen during the contract lesson.
constexpr int kContractStep = 27;
constexpr int kContractCustomerStep = 28;
// Two rules hang on this step: until it is done the production scene cannot be left through the
// HUD's buttons, and it is the last step in the range that lessonsDone checks.
constexpr int kBuildingLessonEnd = 42;
// The closing words, once every lesson's step is behind the player.
constexpr int kClosingStep = 55;
// The lesson type of the level whose contract lesson the HUD points at (a loaded level keeps its type,
// not its place among the scenario's events).
constexpr std::int32_t kContractLessonType = 4;

// Loading bar steps while the HUD builds the game.
constexpr float kMenuBuilt = 46.0f;
// The values must rise in the order createScenes builds the scenes, since each is reported after
// the matching constructor has returned: 46, then 70, 87, 95 and 100.
constexpr float kFarmBuilt = 70.0f;
constexpr float kMarketBuilt = 87.0f;
constexpr float kManufactureBuilt = 95.0f;
constexpr float kAllBuilt = 100.0f;

// The order must match the sound indices handed to playSound, because load fills slot i from key
// i. A new sound needs its index and its key at the same position.
const char* const kHudSoundKeys[] = {"WrongActionSound", "NewAvailSound", "ChangeScreenSound", "GotNewMessageSound",
                                  "GotNewChatSound"};

// Pushes the loading screen's bar (it draws a frame) while a game is built from it.
void advanceLoadingBar(float value)
{
    // Without a loading screen the call does nothing, so the HUD can be built in either case.
    if (cLogLoad* loading = cLogLoad::getInstance())
        loading->setProgress(value);
}

// Tells whether one of count consecutive marks from first on is set. The range is cut at the end
// of the array, so a block reaching past it is read only as far as it exists, and a first beyond
// the end answers false.
bool anyMark(std::size_t first, std::size_t count)
{
    const auto& marks = sGameState::instance()->m_new_marks;
    const std::size_t end = std::min(first + count, marks.size());
    for (std::size_t i = first; i < end; ++i)
        if (marks[i] != 0)
            return true;
    return false;
}

// Any index outside the three scenes gives null. showNoScene relies on this: it passes -1 through
// showOnly, which then hides all three and shows none.
Engine::cMovableBack* sceneView(int scene)
{
    switch (scene)
    {
    case cGameView::MarketScene:
        return cMarket::getInstance();
    case cGameView::FarmScene:
        return cFarm::getInstance();
    case cGameView::ManufactureScene:
        return cManufacture::getInstance();
    default:
        return nullptr;
    }
}

// The button callbacks are static and carry no object, so they reach the HUD through this. They
// test the result for null before using it.
cGameView* hud()
{
    return cGameView::getInstance();
}

} // namespace

// ---- construction ---------------------------------------------------------------------------------

Engine::cView* cGameView::getWarehouseFigure() const
{
    return m_ware_button;
}

// The order matters: the controls first, then the layout that fills them, then the callbacks, the
// menu and the scenes. The HUD is disabled and hidden meanwhile and comes up only when the scenes
// and the first displays are ready.
cGameView::cGameView(Engine::cView* parent) : Engine::cBack(parent)
{
    m_panel_up = new Engine::cPicture(this);
    m_menu_button = new cTips<Engine::cTextAnimButton>(this);
    m_scene_buttons[MarketScene] = new SceneButton(this);
    m_scene_buttons[FarmScene] = new SceneButton(this);
    m_scene_buttons[ManufactureScene] = new SceneButton(this);
    m_money_text = new Engine::cMegaTextMoney(this);
    m_star_text = new Engine::cMegaTextMoney(this);
    m_game_time_text = new Engine::cTextLine(this);
    m_ware_button = new cWareButton(this);
    m_message_button = new cTips<cSkinnedButton>(this);
    m_chat_button = new cTips<cSkinnedButton>(this);
    m_money_help_text = new Engine::cPriceText(this);
    m_stars_help_text = new Engine::cPriceText(this);
    m_money_help_button = new Engine::cAnimButton(this);
    m_stars_help_button = new Engine::cAnimButton(this);
    // The plate has to exist before the texts and the level button below, which take it as their
    // parent.
    m_experience_plate = new Engine::cPicture(this);
    m_experience_value_text = new Engine::cTextLine(m_experience_plate);
    for (ExperienceButton*& button : m_experience_buttons)
        button = new ExperienceButton(this);
    // The back and the bar start under the farm's button, where startOnFarm wants them;
    // chooseExperienceButton moves them later. The loop above must have filled the button array by
    // now.
    m_experience_back = new cScaleEffect<Engine::cPicture>(m_experience_buttons[FarmScene]);
    m_experience_bar = new cScaleEffect<Engine::cProgressFloat>(m_experience_buttons[FarmScene]);
    m_experience_level_text = new Engine::cTextLine(m_experience_plate);
    m_experience_level_button = new cTips<Engine::cButton>(m_experience_plate);
    m_connect_status = new Engine::cProgressFloat(this);

    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    // Hidden after the layout is loaded, so that this has the last word over whatever the layout
    // sets.
    m_game_time_text->hide();
    disable();
    hide();
    setCallbacks();

    if (!cGameMenu::getInstance())
    {
        auto* menu = new cGameMenu(nullptr);
        menu->hide();
        menu->disable();
    }
    advanceLoadingBar(kMenuBuilt);
    createScenes();

    refreshMoney();
    refreshStars();
    onScenarioTick();
    enable();
    show();
}

// The pointers are not kept here: sceneView and the handlers find these objects again through
// getInstance. The bar moves on after each scene, so a slow one shows as a pause at the step
// before it.
void cGameView::createScenes()
{
    new cFarm(this);
    advanceLoadingBar(kFarmBuilt);
    new cMarket(this);
    advanceLoadingBar(kMarketBuilt);
    new cManufacture(this);
    advanceLoadingBar(kManufactureBuilt);
    advanceLoadingBar(kAllBuilt);
    // The scenes start hidden and disabled; startOnFarm or one of the show methods brings one up.
    // The views are used unchecked here because all three have just been built.
    for (int scene = 0; scene < SceneCount; ++scene)
    {
        Engine::cMovableBack* view = sceneView(scene);
        view->hide();
        view->disable();
    }

    // The goal panel, the task letter and the level windows, then the experience window with its
    // ladders, then the tips.
    new cAim(this);
    new cTaskLetter(this);
    new cLevelTip(this);
    new cLevelInfo(this);
    new cLevelInfoTutorialLesson(this);
    new cLevelComplete(this);
    new cLevelInfoTutorialLessonComplete(this);
    new cLevelStatus(this);
    auto* experience = new cExperienceInfo(this);
    experience->initLadders();
    new cProductTip(this);
    new cKontraktTip(this);
}

cGameView::~cGameView()
{
    for (Engine::cSound*& sound : m_sounds)
        releaseSceneSound(sound);
    // The in-game menu has no parent: it goes with the game it pauses.
    delete cGameMenu::getInstance();
}

void cGameView::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    // Parents before their children: a control's place moves the controls under it.
    Engine::loadChild(node, "MainMenuButton", *m_menu_button);
    Engine::loadChild(node, "MarketButton", *m_scene_buttons[MarketScene]);
    Engine::loadChild(node, "FarmButton", *m_scene_buttons[FarmScene]);
    Engine::loadChild(node, "ProducingButton", *m_scene_buttons[ManufactureScene]);
    // The first tip text of each scene button is kept as the reason it is locked. It must be taken
    // here, since lockRefresh later replaces the tips with either these words or an empty text.
    for (int scene = 0; scene < SceneCount; ++scene)
    {
        const std::vector<std::wstring> words = m_scene_buttons[std::size_t(scene)]->getTipTexts();
        m_opening_words[std::size_t(scene)] = words.empty() ? std::wstring() : words.front();
    }
    Engine::loadChild(node, "WareButton", *m_ware_button);
    Engine::loadChild(node, "MoneyText", *m_money_text);
    Engine::loadChild(node, "GameTimeText", *m_game_time_text);
    Engine::loadChild(node, "StarText", *m_star_text);
    Engine::loadChild(node, "ExperienceSubst", *m_experience_plate);
    Engine::loadChild(node, "ExperienceValueText", *m_experience_value_text);
    Engine::loadChild(node, "ExperienceFarmButton", *m_experience_buttons[FarmScene]);
    Engine::loadChild(node, "ExperienceMarketButton", *m_experience_buttons[MarketScene]);
    Engine::loadChild(node, "ExperienceManufactureButton", *m_experience_buttons[ManufactureScene]);
    Engine::loadChild(node, "ExperienceBack", *m_experience_back);
    Engine::loadChild(node, "Experience", *m_experience_bar);
    Engine::loadChild(node, "ExperienceLevel", *m_experience_level_text);
    Engine::loadChild(node, "ExperienceLevelButton", *m_experience_level_button);
    Engine::loadChild(node, "MoneyHelpText", *m_money_help_text);
    Engine::loadChild(node, "StarsHelpText", *m_stars_help_text);
    Engine::loadChild(node, "MoneyHelpButton", *m_money_help_button);
    Engine::loadChild(node, "StarsHelpButton", *m_stars_help_button);
    Engine::loadChild(node, "MessageButton", *m_message_button);
    Engine::loadChild(node, "ChatButton", *m_chat_button);
    Engine::loadChild(node, "ConnectStatus", *m_connect_status);

    parseVector2(m_connection_size_min, node.getAttribute(L"ConnectionSizeMin"));
    parseVector2(m_connection_size_max, node.getAttribute(L"ConnectionSizeMax"));
    parseFloat(m_message_update_time, node.getAttribute(L"MessageUpdateTime"));
    for (int i = 0; i < SoundCount; ++i)
    {
        // The old sound is let go before its slot is overwritten, so that loading a second time
        // does not lose it.
        releaseSceneSound(m_sounds[std::size_t(i)]);
        // Widens the key character by character, which is right because the keys are plain ASCII:
        // "NewAvailSound" gives 13 wide characters, the end mark left out.
        const std::wstring key(kHudSoundKeys[i], kHudSoundKeys[i] + std::char_traits<char>::length(kHudSoundKeys[i]));
        m_sounds[std::size_t(i)] = loadSceneSound(node.getAttribute(key.c_str()), kLayoutFile);
    }

    Engine::loadChild(node, "PanelUp", *m_panel_up);
    Engine::iXML* looks = nullptr;
    if (node.getChild("ExpFloatStates", looks) && looks)
    {
        // Look i belongs to scene i, so the entries must stand in the order of the scene indices.
        // Entries beyond the scene count are ignored; with fewer entries the remaining looks stay
        // as they were.
        const std::size_t count = std::min<std::size_t>(looks->getChildCount(), SceneCount);
        for (std::size_t i = 0; i < count; ++i)
        {
            Engine::iXML* look = nullptr;
            if (looks->getChildAt(i, look) && look)
                m_bar_looks[i].load(*look);
        }
    }
}

// Scene buttons get two answers: the click for an open scene and the greyed press for a locked
// one. runPressAfterPanel reads the same two callbacks back, so a press kept for later acts like a
// direct one.
void cGameView::setCallbacks()
{
    m_menu_button->setClickCallback(&cGameView::onMenuClick);
    m_scene_buttons[MarketScene]->setClickCallback(&cGameView::onMarketClick);
    m_scene_buttons[FarmScene]->setClickCallback(&cGameView::onFarmClick);
    m_scene_buttons[ManufactureScene]->setClickCallback(&cGameView::onProducingClick);
    for (SceneButton* button : m_scene_buttons)
        button->setGreyedPressCallback(&cGameView::onLockedSceneClick);
    m_message_button->setClickCallback(&cGameView::onMessageClick);
    m_chat_button->setClickCallback(&cGameView::onChatClick);
    for (ExperienceButton* button : m_experience_buttons)
    {
        button->setClickCallback(&cGameView::onExperienceClick);
        button->setHoverCallback(&cGameView::onExperienceHover);
        button->setUnhoverCallback(&cGameView::onExperienceUnhover);
    }
    m_money_help_button->setHoverCallback(&cGameView::onMoneyHelpHover);
    m_money_help_button->setUnhoverCallback(&cGameView::onMoneyHelpUnhover);
    m_stars_help_button->setHoverCallback(&cGameView::onStarsHelpHover);
    m_stars_help_button->setUnhoverCallback(&cGameView::onStarsHelpUnhover);
}

Engine::cProgressFloat* cGameView::getExperienceBar() const
{
    return m_experience_bar;
}

Engine::cPicture* cGameView::getExperienceBack() const
{
    return m_experience_back;
}

// ---- scenes ---------------------------------------------------------------------------------------

bool cGameView::isSceneVisible(int scene)
{
    // A scene that has not been built, or an index such as -1, counts as not visible.
    const Engine::cMovableBack* view = sceneView(scene);
    return view && view->isVisible();
}

bool cGameView::isDragging()
{
    return isSceneVisible(FarmScene) && isInstrumentDragged();
}

// The farm must be visible before updateExperience, which draws a ladder only for the scene on
// screen. showFarm then repeats the switch, which changes nothing, and adds the bar look, the
// button states and the announcements.
void cGameView::startOnFarm()
{
    showOnly(FarmScene);
    updateExperience(true, false, false);
    showFarm();
}

// The goTo methods are the show methods with the screen change sound in front. refreshScene calls
// the show methods directly and so stays silent.
void cGameView::goToMarket()
{
    playChangeScreenSound();
    showMarket();
}

void cGameView::goToFarm()
{
    playChangeScreenSound();
    showFarm();
}

void cGameView::goToManufacture()
{
    playChangeScreenSound();
    showManufacture();
}

// Applies the state of the scene on screen again, without changing scenes. It is what brings the
// buttons in line after the pause or a lock flag has changed, since applyButtons reads both at the
// moment it is called.
void cGameView::refreshScene()
{
    if (isSceneVisible(MarketScene))
        showMarket();
    else if (isSceneVisible(ManufactureScene))
        showManufacture();
    else if (isSceneVisible(FarmScene))
        showFarm();
    else
        showNoScene();
}

void cGameView::showOnly(int scene)
{
    // Hide first, so that the scene shown last is the one that takes the input.
    for (int other = 0; other < SceneCount; ++other)
    {
        if (other == scene)
            continue;
        if (Engine::cMovableBack* view = sceneView(other))
        {
            view->hide();
            view->disable();
        }
    }
    if (Engine::cMovableBack* view = sceneView(scene))
    {
        view->show();
        view->enable();
    }
}

// Takes a real scene index: unlike showOnly, it has no meaning for -1 and would read outside the
// array.
void cGameView::applyBarLook(int scene)
{
    m_experience_bar->assign(m_bar_looks[std::size_t(scene)]);
}

// Shows the experience button of one scene and hangs the shared back and bar under it. showMarket
// and showManufacture do not call this, so their click handlers do it before switching; showFarm
// does it itself. The index must be a real scene.
void cGameView::chooseExperienceButton(int scene)
{
    for (int other = 0; other < SceneCount; ++other)
        m_experience_buttons[std::size_t(other)]->setVisible(other == scene);
    ExperienceButton* button = m_experience_buttons[std::size_t(scene)];
    m_experience_back->setParent(button);
    m_experience_bar->setParent(button);
}

// Turns a scene's flag into the look of its button. Locked: greyed, picture frame 1, the opening
// words as tip. Newly available: frame 0 and pulsing. Any other value, such as the 0 that
// onMarketClick stores: frame 0 and still. A locked button stays enabled, because its press must
// reach onLockedSceneClick to explain the refusal.
void cGameView::lockRefresh(int scene, std::int32_t flag)
{
    SceneButton* button = m_scene_buttons[std::size_t(scene)];
    const bool locked = flag == kLocked;
    // Greyed before it is enabled, so that a cursor resting on it enters it as a greyed one.
    button->setGreyed(locked);
    if (!button->isOwnEnabled())
        button->enable();
    button->setTipTexts({locked ? m_opening_words[std::size_t(scene)] : std::wstring()});
    button->setPicFrame(locked ? 1 : 0);
    if (!locked)
        button->setPicPulse(flag == kNewlyAvailable);
}

// Shows the "new" sign on a scene's button when at least one mark belonging to that scene is set.
// The second number is the length of the block: kMarkSeeds with 12 covers twelve entries in a row.
// A new kind of mark raises no sign until its block is listed here.
void cGameView::newSignRefresh(int scene)
{
    bool marked = false;
    switch (scene)
    {
    case MarketScene:
        marked = anyMark(sGameState::kMarkCounterUpgrade, 1) || anyMark(sGameState::kMarkCounters, 6);
        break;
    case FarmScene:
        marked = anyMark(sGameState::kMarkFieldOffer, 1) || anyMark(sGameState::kMarkWarehouseUpgrade, 1) ||
                 anyMark(sGameState::kMarkWaterSourceUpgrade, 1) || anyMark(sGameState::kMarkHotbed, 1) ||
                 anyMark(sGameState::kMarkSprinkle, 1) || anyMark(sGameState::kMarkScythes, 4) ||
                 anyMark(sGameState::kMarkSpades, 3) || anyMark(sGameState::kMarkSeeds, 12);
        break;
    case ManufactureScene:
        marked = anyMark(sGameState::kMarkBuildings, 18) || anyMark(sGameState::kMarkPlaces, 10);
        break;
    default:
        break;
    }
    m_scene_buttons[std::size_t(scene)]->showNewSign(marked);
}

// Sets the buttons for the scene on screen, first its own button, then the pause, then the other
// scenes. With -1 no scene is current, so when not paused all three are treated as places to go.
void cGameView::applyButtons(int scene)
{
    const sGameState& state = *sGameState::instance();
    if (scene >= 0)
    {
        // The button of the scene on screen leads nowhere, but it is no locked scene: it stays pressed
        // in with its picture in colour, where a locked one is grey.
        SceneButton* current = m_scene_buttons[std::size_t(scene)];
        current->disable();
        current->showNewSign(false);
        current->setPicFrame(0);
        current->setFrame(current->getFramePressed());
    }
    // The pause wins over locks and marks, which keep their last look meanwhile. They are brought
    // up to date by the first call after the pause has ended.
    if (isGamePaused())
    {
        for (SceneButton* button : m_scene_buttons)
            button->disable();
        m_menu_button->disable();
        return;
    }
    if (scene != MarketScene)
    {
        lockRefresh(MarketScene, state.m_market_flag);
        newSignRefresh(MarketScene);
    }
    // The farm has no lock flag: its button works whenever another scene is shown and the game is
    // not paused.
    if (scene != FarmScene)
    {
        m_scene_buttons[FarmScene]->enable();
        newSignRefresh(FarmScene);
    }
    if (scene != ManufactureScene)
    {
        lockRefresh(ManufactureScene, state.m_building_shop_flag);
        newSignRefresh(ManufactureScene);
    }
    m_menu_button->enable();
}

void cGameView::showMarket()
{
    showOnly(MarketScene);
    applyBarLook(MarketScene);
    applyButtons(MarketScene);
    if (cMarket* market = cMarket::getInstance())
        market->refreshUpgradeOffers();
}

void cGameView::showFarm()
{
    showOnly(FarmScene);
    applyBarLook(FarmScene);
    applyButtons(FarmScene);
    // While paused, the experience button and the place of the bar stay as they were.
    if (!isGamePaused())
        chooseExperienceButton(FarmScene);
    if (cFarm* farm = cFarm::getInstance())
        farm->refreshAnnouncements();
}

void cGameView::showManufacture()
{
    showOnly(ManufactureScene);
    applyBarLook(ManufactureScene);
    applyButtons(ManufactureScene);
    if (cManufacture* manufacture = cManufacture::getInstance())
        manufacture->onEnterScene();
}

void cGameView::showNoScene()
{
    showOnly(-1);
    applyButtons(-1);
}

// ---- displays ---------------------------------------------------------------------------------------

void cGameView::refreshMoney()
{
    m_money_text->setValue(sGameState::instance()->getMoney());
}

void cGameView::refreshStars()
{
    // Keeps the star text off the screen instead of writing a new amount into it. The amount can
    // still appear in the help text of onStarsHelpHover.
    m_star_text->hide();
}

// Both numbers are totals, not progress within the level: 250 points on the way to a threshold of
// 400 read "250/400", although the bar measures from the previous threshold.
std::wstring cGameView::experienceText(std::int32_t points, const sExperienceLevel& row)
{
    return std::to_wstring(points) + L"/" + std::to_wstring(row.threshold);
}

namespace
{

// The experience points of a scene's ladder and the ladder's row for them (null past the last level).
struct sLadderPlace
{
    std::int32_t points = 0;
    const sExperienceLevel* row = nullptr;
    std::int32_t level = 0;
};

// Gathers what the bar and the hover text need for one scene. The row belongs to the game's tables
// and is meant for immediate use; without a game it is null, like past the last level. Any index
// that is neither farm nor market is answered as manufacture, so callers pass real scenes.
sLadderPlace ladderPlace(int scene)
{
    const sGameState& state = *sGameState::instance();
    const cGame* game = cGame::getInstance();
    sLadderPlace place;
    switch (scene)
    {
    case cGameView::FarmScene:
        place.points = state.m_farm_experience;
        place.row = game ? game->findFarmLevel(place.points) : nullptr;
        place.level = state.getFarmLevel();
        break;
    case cGameView::MarketScene:
        place.points = state.m_market_experience;
        place.row = game ? game->findMarketLevel(place.points) : nullptr;
        place.level = state.getMarketLevel();
        break;
    default:
        place.points = state.m_manufacture_experience;
        place.row = game ? game->findManufactureLevel(place.points) : nullptr;
        place.level = state.getManufactureLevel();
        break;
    }
    return place;
}

} // namespace

// The bar shows the progress within the current level. With a previous threshold of 100, a
// threshold of 400 and 250 points, the range is 300 and the value 150, so the bar is half full.
void cGameView::showLadder(int scene)
{
    const sLadderPlace place = ladderPlace(scene);
    const std::int32_t span = place.row ? place.row->threshold - place.row->previous_threshold : 0;
    if (place.row && span > 0)
    {
        // The value goes to 0 before the range changes, so that the value of the scene shown
        // before is not measured against the new range.
        m_experience_bar->setValue(0.0f);
        m_experience_bar->setMaxValue(static_cast<float>(span));
        m_experience_bar->setValue(static_cast<float>(place.points - place.row->previous_threshold));
        m_experience_value_text->setText(experienceText(place.points, *place.row));
    }
    else
    {
        // Past the last level, or a ladder whose step has no width: a full bar.
        m_experience_bar->setMaxValue(100.0f);
        m_experience_bar->setValue(100.0f);
    }
    m_experience_level_text->setText(std::to_wstring(place.level));
    m_experience_plate->show();
}

// The flags are tried in order and the first one set decides: with farm and market both true, only
// the farm is looked at, even if it is hidden. A scene not on screen changes nothing, so points
// earned elsewhere cannot overwrite the shared bar. With no flag set the plate is hidden.
void cGameView::updateExperience(bool farm, bool market, bool manufacture)
{
    if (farm)
    {
        if (isSceneVisible(FarmScene))
            showLadder(FarmScene);
        return;
    }
    if (market)
    {
        if (isSceneVisible(MarketScene))
            showLadder(MarketScene);
        return;
    }
    if (!manufacture)
    {
        m_experience_plate->hide();
        return;
    }
    if (isSceneVisible(ManufactureScene))
        showLadder(ManufactureScene);
}

void cGameView::refreshWareButton()
{
    m_ware_button->refresh();
}

// The leading :: in this and the next three methods is needed: inside the class the plain name
// finds the member, which takes no view to draw on.
void cGameView::showExpense(int amount)
{
    ::showExpense(this, amount);
}

void cGameView::showIncome(int amount)
{
    ::showIncome(this, amount);
}

void cGameView::showStarExpense(int amount)
{
    ::showStarExpense(this, amount);
}

void cGameView::showStarIncome(int amount)
{
    ::showStarIncome(this, amount);
}

// ---- sounds and marks ---------------------------------------------------------------------------------

void cGameView::playSound(int index)
{
    playSceneSound(m_sounds[std::size_t(index)]);
}

void cGameView::playWrongActionSound()
{
    playSound(WrongActionSound);
}

void cGameView::playNewAvailSound()
{
    playSound(NewAvailSound);
}

void cGameView::playChangeScreenSound()
{
    playSound(ChangeScreenSound);
}

// The market's own button does not pulse while the market is shown. A pulse set here lasts until
// the next applyButtons from another scene, where lockRefresh sets it again from the market flag
// if the market is open.
void cGameView::markMarketButtonNew(bool on)
{
    if (isSceneVisible(MarketScene))
        return;
    m_scene_buttons[MarketScene]->setPicPulse(on);
}

// ---- button handlers ---------------------------------------------------------------------------------

void cGameView::onMenuClick(Engine::cButtonPrototype*)
{
    cGame* game = cGame::getInstance();
    cGameView* self = hud();
    // The menu opens only from rest: no scene sliding, no tool at the cursor and a pause counter
    // of 0, so a second press cannot open it over a panel that already pauses the game.
    if (!game || !self || !game->isSceneIdle() || game->isPaused())
        return;
    cGameMenu::open();
    // Comes after the opening, so that the buttons are set from the pause state the menu has left.
    self->refreshScene();
}

void cGameView::onMarketClick(Engine::cButtonPrototype*)
{
    cGameView* self = hud();
    if (!self || isDragging() || isGamePaused())
        return;
    if (cTutorialManager* tutorial = enabledTutorial())
    {
        // Between the production button's step and the end of the building lesson, the player in
        // the production scene is held there. onFarmClick has the same rule, so both ways out are
        // closed.
        if (isSceneVisible(ManufactureScene) && cTutorialManager::isStepDone(kProductionButtonStep) &&
            !cTutorialManager::isStepDone(kBuildingLessonEnd))
            return self->refuseSceneChange(MarketScene, kProductionLessonFirst);
        // A current step of -1 means none stands in the way. The two steps that ask for this
        // button are completed by the press; any other refuses it with its own words.
        const int step = tutorial->getCurrentStep();
        if (step == kMarketButtonStep || step == kContractStep)
            cTutorialManager::setStepDone(step);
        else if (step != -1)
            return self->refuseSceneChange(MarketScene, tutorial->refusalWords());
        // Marked also when another step or none led here: once the player has gone to the market
        // by this button, it needs no more explaining.
        cTutorialManager::setStepDone(kMarketButtonStep);
    }
    self->chooseExperienceButton(MarketScene);
    // The first visit ends the newly available state. Without clearing the flag, lockRefresh would
    // start the pulse again as soon as the player left the market.
    self->m_scene_buttons[MarketScene]->setPicPulse(false);
    sGameState::instance()->m_market_flag = 0;
    self->goToMarket();
}

// Does not ask for a held tool as the other two handlers do: isDragging is true only on the farm,
// and there applyButtons has disabled this button.
void cGameView::onFarmClick(Engine::cButtonPrototype*)
{
    cGameView* self = hud();
    if (!self || isGamePaused())
        return;
    if (cTutorialManager* tutorial = enabledTutorial())
    {
        if (isSceneVisible(ManufactureScene) && cTutorialManager::isStepDone(kProductionButtonStep) &&
            !cTutorialManager::isStepDone(kBuildingLessonEnd))
            return self->refuseSceneChange(FarmScene, kProductionLessonFirst);
        if (isSceneVisible(MarketScene) && tutorial->getCurrentStep() == kContractCustomerStep)
            return self->refuseSceneChange(FarmScene, tutorial->refusalWords());
        const cWareHouse* warehouse = cWareHouse::getInstance();
        // An empty warehouse has nothing more to sell: the way back is always open.
        bool went = false;
        // A missing warehouse counts as an empty one. The switch happens before the lesson checks
        // below, so they can no longer hold the player in the market.
        if (isSceneVisible(MarketScene) && (!warehouse || warehouse->getTotalStock() == 0))
        {
            self->goToFarm();
            went = true;
        }
        // After the early return to the farm there is nothing left to refuse, so the handler ends
        // without words; the same holds for the other refusal below.
        if (cTutorialManager::isStepDone(kMarketButtonStep) && !cTutorialManager::isStepDone(kSellingLessonEnd))
            return went ? void() : self->refuseSceneChange(FarmScene, kSellingLessonFirst);
        const int step = tutorial->getCurrentStep();
        if (step == kBackFromMarketStep || step == kBackFromProductionStep)
            cTutorialManager::setStepDone(step);
        else if (step != -1)
            return went ? void() : self->refuseSceneChange(FarmScene, tutorial->refusalWords());
        // Going back by this button completes the step even if its hint was not showing. These
        // tests look at the scene being left, so they stand before the final goToFarm, which hides
        // it.
        if (isSceneVisible(MarketScene))
            cTutorialManager::setStepDone(kBackFromMarketStep);
        if (isSceneVisible(ManufactureScene))
            cTutorialManager::setStepDone(kBackFromProductionStep);
    }
    self->chooseExperienceButton(FarmScene);
    self->goToFarm();
}

// Follows onMarketClick, with one step that asks for this button and no lesson that closes the way
// by itself. The step is marked done here too when no hint was showing.
void cGameView::onProducingClick(Engine::cButtonPrototype*)
{
    cGameView* self = hud();
    if (!self || isDragging() || isGamePaused())
        return;
    if (cTutorialManager* tutorial = enabledTutorial())
    {
        const int step = tutorial->getCurrentStep();
        if (step == kProductionButtonStep)
            cTutorialManager::setStepDone(step);
        else if (step != -1)
            return self->refuseSceneChange(ManufactureScene, tutorial->refusalWords());
        cTutorialManager::setStepDone(kProductionButtonStep);
    }
    self->chooseExperienceButton(ManufactureScene);
    self->goToManufacture();
}

void cGameView::onLockedSceneClick(Engine::cButtonPrototype* button)
{
    cGameView* self = hud();
    // Under a held tool the press is the tool's.
    if (!self || isDragging() || isGamePaused())
        return;
    // The callback receives only the pressed button, so its scene is found by comparing pointers;
    // the words are those that lockRefresh also shows as the tip.
    for (int scene = 0; scene < SceneCount; ++scene)
        if (self->m_scene_buttons[std::size_t(scene)] == button)
            self->refuseSceneChange(scene, self->m_opening_words[std::size_t(scene)].c_str());
}

// The sound and the words are the whole answer; the scene stays as it is. For a button at (400,
// 20) the words start at (400, 120).
void cGameView::refuseSceneChange(int scene, const wchar_t* why)
{
    playWrongActionSound();
    const Engine::cControl& button = *m_scene_buttons[std::size_t(scene)];
    showRefusalWords(this, why, button.getPosition() + Vector2(0.0f, kRefusalBelowButton));
}

void cGameView::onMessageClick(Engine::cButtonPrototype*)
{
    // Messages are not part of the game: the button only answers like the others.
}

void cGameView::onChatClick(Engine::cButtonPrototype*) {}

void cGameView::onExperienceClick(Engine::cButtonPrototype* button)
{
    cGameView* self = hud();
    if (!self)
        return;
    // Done before the checks, so the hover text goes away on a press even when the window does not
    // open.
    self->m_experience_value_text->hide();
    if (isGamePaused())
        return;
    // The ladders' window would cover the lesson: the bubble's words say what comes first.
    if (button && refuseWhileBubbleShows(self, *button))
        return;
    // Catches a step that is showing although the bubble check above did not refuse the press: the
    // window stays closed without words.
    if (isTutorialStepShowing())
        return;
    if (cExperienceInfo* window = cExperienceInfo::getInstance())
    {
        // Refreshed before it fades in, so the ladders appear with the current points.
        window->refreshProgress();
        window->fadeIn();
    }
}

void cGameView::onExperienceHover(Engine::cButtonPrototype*)
{
    cGameView* self = hud();
    if (!self || isGamePaused())
        return;
    // The scene on screen decides, not the button under the cursor. With no scene visible the
    // empty place has no row and is treated like a ladder past its last level: there is no
    // threshold to show, so the text is hidden.
    int scene = -1;
    if (isSceneVisible(FarmScene))
        scene = FarmScene;
    else if (isSceneVisible(MarketScene))
        scene = MarketScene;
    else if (isSceneVisible(ManufactureScene))
        scene = ManufactureScene;
    const sLadderPlace place = scene >= 0 ? ladderPlace(scene) : sLadderPlace{};
    if (!place.row)
    {
        self->m_experience_value_text->hide();
        return;
    }
    self->m_experience_value_text->setText(experienceText(place.points, *place.row));
    self->m_experience_value_text->show();
}

void cGameView::onExperienceUnhover(Engine::cButtonPrototype*)
{
    if (cGameView* self = hud())
        self->m_experience_value_text->hide();
}

void cGameView::showHelp(Engine::cPriceText* text, std::int32_t value)
{
    // Below the threshold the HUD's own text shows the whole amount.
    if (value < kHelpTextThreshold)
        return;
    text->setText(std::to_wstring(value));
    text->show();
}

void cGameView::onMoneyHelpHover(Engine::cButtonPrototype*)
{
    if (cGameView* self = hud())
        showHelp(self->m_money_help_text, sGameState::instance()->getMoney());
}

void cGameView::onMoneyHelpUnhover(Engine::cButtonPrototype*)
{
    if (cGameView* self = hud())
        self->m_money_help_text->hide();
}

void cGameView::onStarsHelpHover(Engine::cButtonPrototype*)
{
    if (cGameView* self = hud())
        showHelp(self->m_stars_help_text, sGameState::instance()->getStars());
}

void cGameView::onStarsHelpUnhover(Engine::cButtonPrototype*)
{
    if (cGameView* self = hud())
        self->m_stars_help_text->hide();
}

// ---- every frame -------------------------------------------------------------------------------------

void cGameView::update()
{
    Engine::cBack::update();
    // Hidden again each frame after the base update, so the connection display does not stay up if
    // something else has shown it.
    m_connect_status->hide();
    runPressAfterPanel();
    runTutorialHints();
}

// Notes which scene or menu button lies under the cursor now, for runPressAfterPanel to act on
// once the game is not paused. A new call drops the press kept before; without a cursor or a hit
// nothing is kept. If buttons overlap the last one tested wins, which puts the menu button first
// in rank.
void cGameView::takeUpPressAfterPanel()
{
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    m_press_after_panel = nullptr;
    if (!cursor)
        return;
    std::vector<Engine::cButtonPrototype*> buttons(m_scene_buttons.begin(), m_scene_buttons.end());
    buttons.push_back(m_menu_button);
    for (Engine::cButtonPrototype* button : buttons)
        if (button->isVisible() && button->hitTest(*cursor))
            m_press_after_panel = button;
}

void cGameView::runPressAfterPanel()
{
    // A kept press waits through the pause instead of being dropped.
    if (!m_press_after_panel || isGamePaused())
        return;
    // Forgotten before it is answered, so one press runs at most once, even when the button turns
    // out to be hidden or disabled.
    Engine::cButtonPrototype* button = m_press_after_panel;
    m_press_after_panel = nullptr;
    // The button of the scene on screen leads nowhere.
    if (!button->isVisible() || !button->isEnabled())
        return;
    // Whether the scene is locked is read now and not when the press was noted, so a scene opened
    // in between is entered rather than refused.
    const Engine::cButtonPrototype::Callback answer =
        button->isGreyed() ? button->getGreyedPressCallback() : button->getClickCallback();
    if (answer)
        answer(button);
}

// Runs each frame and shows a hint when its earlier steps are done, its scene fits and the
// tutorial says it is due. Without an enabled tutorial it does nothing.
void cGameView::runTutorialHints()
{
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial)
        return;
    const sGameState& state = *sGameState::instance();
    const bool paused = isGamePaused();
    SceneButton* market_button = m_scene_buttons[MarketScene];
    const Vector2 at_step_place;

    if (cTutorialManager::isStepDone(kMarketLessonDone) && tutorial->isStepDue(kMarketButtonStep))
    {
        const cWareHouse* warehouse = cWareHouse::getInstance();
        // While the farmer is busy, there is nothing to sell or the button cannot be pressed, the
        // wait starts over. The hint therefore does not appear at the very moment the last
        // obstacle goes away.
        if (state.isPersonBusy() || !warehouse || !playerHasGoodsToSell() || !market_button->isClickable())
            tutorial->restartStepTimer(kMarketButtonStep);
        else
            tutorial->showActionStep(kMarketButtonStep, market_button, at_step_place, false);
    }
    if (cTutorialManager::isStepDone(kMarketVisitedStep) && isSceneVisible(MarketScene) && !paused &&
        tutorial->isStepDue(kBackFromMarketStep))
        tutorial->showActionStep(kBackFromMarketStep, m_scene_buttons[FarmScene], at_step_place, false);
    if (cTutorialManager::isStepDone(kBuildingLessonEnd) && isSceneVisible(ManufactureScene) && !paused &&
        tutorial->isStepDue(kBackFromProductionStep))
        tutorial->showActionStep(kBackFromProductionStep, m_scene_buttons[FarmScene], at_step_place, false);

    // The contract lesson's hint can come back. Being in the market completes the step; outside,
    // while the task customer is still there and the lesson has not ended, a completed step is
    // first reset, and a later frame shows it again when due. A player who leaves too early is so
    // pointed back to the market.
    if (state.m_level_accepted != 0 && state.m_level.tutorial_type == kContractLessonType && !paused)
    {
        if (isSceneVisible(MarketScene))
        {
            if (!cTutorialManager::isStepDone(kContractStep))
                cTutorialManager::setStepDone(kContractStep);
        }
        else
        {
            const cMarket* market = cMarket::getInstance();
            if (market && market->findTaskCustomer() && !cTutorialManager::isStepDone(kContractLessonEnd))
            {
                if (cTutorialManager::isStepDone(kContractStep))
                    tutorial->resetStep(kContractStep);
                else if (tutorial->isStepDue(kContractStep))
                    tutorial->showActionStep(kContractStep, market_button, at_step_place, false);
            }
        }
    }
    if (state.m_manufacture_flag == kNewlyAvailable && !paused && tutorial->isStepDue(kProductionButtonStep))
        tutorial->showActionStep(kProductionButtonStep, m_scene_buttons[ManufactureScene], at_step_place,
                                 false);
    // The closing words point at no control, hence the null, and wait until the player is on the
    // farm with the lessons behind them.
    if (!paused && isSceneVisible(FarmScene) && lessonsDone() && tutorial->isStepDue(kClosingStep))
        tutorial->showInfoStep(kClosingStep, nullptr, at_step_place, false);
}

// Requires the steps 0 to 42, both included, and the way back from production. The upgrade hint is
// left out, so a player who has not met it still gets the closing words.
bool cGameView::lessonsDone()
{
    for (int step = 0; step <= kBuildingLessonEnd; ++step)
        if (step != kUpgradeHintStep && !cTutorialManager::isStepDone(step))
            return false;
    return cTutorialManager::isStepDone(kBackFromProductionStep);
}
