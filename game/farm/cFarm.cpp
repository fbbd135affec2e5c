/*
 * Builds the farm scene and keeps its views in step with the shared game state, where the plots,
 * placed objects and tasks have their records. Areas enter one list as they are constructed, and
 * lookups by id or by point go through that list, so a saved task can find its target only once
 * the plots, buildings and objects all stand. Each frame the farm advances the farmer and the
 * tutorial pointers. Purchases, announcements and pauses change the state first and then refresh
 * the buttons from it. Views are linked from the records by plain pointers, which are cleared when
 * a view or the whole farm goes.
 */
#include "game/farm/cFarm.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/devices/iInput.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cPriceBaloon.h"
#include "game/effects/RefusalWords.h"
#include "game/state/AnnouncementWords.h"
#include "game/controls/FrameTime.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/effects/cFlyEffect.h"
#include "game/effects/cFlyProductIcon.h"
#include "game/effects/cGrowEffect.h"
#include "game/effects/cHoseEffect.h"
#include "game/effects/cNewControlEffect.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cInstrument.h"
#include "game/controls/SceneSound.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarmField.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/cFieldTip.h"
#include "game/farm/cHotbed.h"
#include "game/farm/cScythe.h"
#include "game/farm/cSeedPackage.h"
#include "game/farm/cSpade.h"
#include "game/farm/cSprinkle.h"
#include "game/farm/cOverlayPicture.h"
#include "game/farm/cPerson.h"
#include "game/farm/LoadedObjectRecords.h"
#include "game/effects/cGrowEffect.h"
#include "game/effects/cHoseEffect.h"
#include "game/effects/cNewControlEffect.h"
#include "game/farm/BuildingUpgrade.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/controls/FilledText.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/farm/iWareHouse.h"
#include "game/awards/AwardRules.h"
#include "game/simulation/FarmerJobs.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Announcement word of a newly available shop.
// Tutorial steps the farm brings up.
constexpr int kSeedShopStep = 20;
constexpr int kDigStep = 24;
constexpr int kSeedPackageStep = 25;
constexpr int kToolShopStep = 32;
constexpr int kFieldOfferStep = 43;
constexpr int kSeedShopLevel = 2;
// The levels a player completes before the seed shop and the tool shop have their buttons on the farm
// (with the tutorial on).
constexpr std::int32_t kSeedShopLessons = 1;
constexpr std::int32_t kToolShopLessons = 3;
// Open ground in the free row under the plots, clear of the well, the warehouse and the scythe's resting
// place all round, so the package lies wherever near the arrow a player clicks.
const Vector2 kSeedPlacePoint(330.0f, 470.0f);
// The lighter lies just under the crop, a little below the plot's centre.
const Vector2 kLighterOffset(0.0f, 10.0f);
constexpr float kLighterDepthStep = 0.2f;
// The hose's jet rests aimed at this point until the farmer takes it.
const Vector2 kHoseRestTarget(250.0f, 250.0f);
// Sparkles lie just in front of their control.
constexpr float kSparkleDepthStep = 0.01f;
// The right click acts only on the 800 x 600 screen.
constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;
// The balloon's text margin.
constexpr float kFarmBalloonMargin = 3.0f;

// The position in this table is the work kind: load fills m_work_sounds in this order and
// startWorkSound picks by the same index, so entries cannot be reordered without changing the
// kinds too.
const wchar_t* const kWorkSoundKeys[cFarm::kWorkSoundCount] = {
    L"WorkShovelSound", L"WorkTraktorSound", L"WorkWaterPotSound",    L"WorkHoseSound",
    L"WorkSeedSound",   L"WorkScythSound",   L"WorkScythMachineSound"};

// Without a cursor the answer is a point far off the screen. cancelWork rejects it through its
// test for negative coordinates, so a missing device never counts as a click on the farm.
Vector2 farmCursorPosition()
{
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    return cursor ? *cursor : Vector2(-1.0e9f, -1.0e9f);
}

template <class Button> void hideButtonWithCaption(Button* button, Engine::cView* caption)
{
    if (button)
        button->hideWithTip();
    if (caption)
        caption->hide();
}

template <class Button> void showButtonWithCaption(Button* button, Engine::cView* caption)
{
    if (button)
        button->show();
    if (caption)
        caption->show();
}

// Looks at the half-open range from first to first + count; the caller has to keep it inside the
// marks array, since nothing is checked here.
bool anyShopMark(std::size_t first, std::size_t count)
{
    const auto& marks = sGameState::instance()->m_new_marks;
    return std::any_of(marks.begin() + first, marks.begin() + first + count,
                       [](std::uint8_t mark) { return mark != 0; });
}

} // namespace

// ---- construction ---------------------------------------------------------------------------------

cFarm::cFarm(Engine::cView* parent) : Engine::cMovableBack(parent)
{
    // The controls are created before the layout is read, because load writes into each of them
    // without a null check.
    m_seed_buy_button = new ShopButton(getContentControl());
    m_instrument_buy_button = new ShopButton(getContentControl());
    m_seed_text = new Engine::cTextLine(getContentControl());
    m_instrument_text = new Engine::cTextLine(getContentControl());
    m_field_lighter = new Engine::cPicture(getBackPicture());
    m_field_offer = std::make_unique<cUpgradeWidgets>(
        getBackPicture(), true,
        cUpgradeWidgets::sElementNames{"FieldsBuyButton", "FieldsBuyCostText", "FieldsBuyLevelText", "FieldsBuyStarText"});
    m_fields_buy_button = m_field_offer->getButton();

    // load also builds the plots, which is why the buildings, the offer and the saved objects can
    // only follow after it.
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    // The buildings stand among the plots and join the area list after them.
    new cWareHouse(kWarehouseId, getBackPicture());
    new cWaterSource(kWaterSourceId, getBackPicture());
    m_field_lighter->hide();
    refreshFieldOffer();
    createLoadedObjects();
    // Comes after the plots, the buildings and the saved objects have registered: a task whose
    // target id findArea does not know by now is thrown away.
    linkTaskMarks();

    // The callbacks are static and receive only the button, so the click handlers find the farm
    // again through getInstance.
    m_seed_buy_button->setClickCallback(&cFarm::onSeedBuyClick);
    m_instrument_buy_button->setClickCallback(&cFarm::onInstrumentBuyClick);
    m_fields_buy_button->setClickCallback(&cFarm::onFieldBuyClick);
    m_seed_buy_button->setGreyedPressCallback(&cFarm::onLockedShopPress);
    m_instrument_buy_button->setGreyedPressCallback(&cFarm::onLockedShopPress);
    new cFieldTip(this);
    new cSeedMarket(this);
    new cInstrumentMarket(this);
    createEffects();

    // With one completed level the seed button stands on the farm while the tool button still
    // waits for the third. refreshAnnouncements repeats the showing half of this test, so the
    // buttons also appear during a running game.
    if (isTutorialOn())
    {
        const std::int32_t completed = sGameState::instance()->m_completed_levels;
        if (completed < kSeedShopLessons)
            hideButtonWithCaption(m_seed_buy_button, m_seed_text);
        else
            showButtonWithCaption(m_seed_buy_button, m_seed_text);
        if (completed < kToolShopLessons)
            hideButtonWithCaption(m_instrument_buy_button, m_instrument_text);
        else
            showButtonWithCaption(m_instrument_buy_button, m_instrument_text);
    }
    m_water_sign_countdown = kWaterSignLessonDelay;
}

cFarm::~cFarm()
{
    // The input device was given a raw pointer to this farm, so the handlers go first; a click
    // arriving later would otherwise reach a destroyed object.
    unregisterInputHandlers();
    releaseSceneSound(m_upgrade_fields_sound);
    for (Engine::cSound*& sound : m_work_sounds)
        releaseSceneSound(sound);
    releaseSceneSound(m_instrument_broken_sound);
    m_upgrade_fields_channel.reset();
    m_work_channel.reset();
    if (getDraggedInstrument())
        setDraggedInstrument(nullptr);
    // The plot views go with the farm; the records must not keep pointing at them.
    for (sFieldState& field : sGameState::instance()->m_fields)
        field.view = nullptr;
    for (sPlacedObject& object : sGameState::instance()->m_objects)
        object.view = nullptr;
    // The field tip is a child view and goes with the farm; the plots leave m_areas as they go.
}

void cFarm::load(const Engine::iXML& node)
{
    Engine::cMovableBack::load(node);
    Engine::loadChild(node, "SeedBuyButton", *m_seed_buy_button);
    Engine::loadChild(node, "InstrumentBuyButton", *m_instrument_buy_button);
    Engine::loadChild(node, "SeedText", *m_seed_text);
    Engine::loadChild(node, "InstrumentText", *m_instrument_text);
    m_seed_caption = m_seed_text->getText();
    m_instrument_caption = m_instrument_text->getText();
    // Falls back to the open caption when the element is missing or has no LockedString.
    // refreshAnnouncements can therefore switch between the two captions without asking whether a
    // locked one was given.
    const auto lockedCaption = [&node](const char* element, const std::wstring& open_caption)
    {
        Engine::iXML* caption = nullptr;
        if (!node.getChild(element, caption) || !caption || caption->getAttribute(L"LockedString").empty())
            return open_caption;
        return caption->getAttribute(L"LockedString");
    };
    m_seed_locked_caption = lockedCaption("SeedText", m_seed_caption);
    m_instrument_locked_caption = lockedCaption("InstrumentText", m_instrument_caption);
    // The words are copied out now because showShopLock later replaces the button's tip texts,
    // with an empty string once the shop is open. After that the button could no longer supply
    // them.
    const auto openingWords = [](const ShopButton& button)
    {
        const std::vector<std::wstring> words = button.getTipTexts();
        return words.empty() ? std::wstring() : words.front();
    };
    m_seed_opening_words = openingWords(*m_seed_buy_button);
    m_instrument_opening_words = openingWords(*m_instrument_buy_button);
    Engine::loadChild(node, "FieldLighter", *m_field_lighter);

    Engine::iXML* list = nullptr;
    if (node.getChild("FieldArray", list) && list)
    {
        sGameState& state = *sGameState::instance();
        // The index goes straight into the state's m_fields, so the list is cut to kFieldCount
        // before the loop and never inside it.
        const std::size_t count = std::min(list->getChildCount(), kFieldCount);
        if (list->getChildCount() > kFieldCount)
            Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": FieldArray lists " +
                                 std::to_string(list->getChildCount()) + " plots; the first " +
                                 std::to_string(kFieldCount) + " are used.");
        // Starting at the number of plots already built lets a second load of the same complete
        // list add nothing.
        for (std::size_t i = m_field_views.size(); i < count; ++i)
        {
            Engine::iXML* entry = nullptr;
            if (!list->getChildAt(i, entry) || !entry)
                continue;
            Vector2 center;
            parseVector2(center, entry->getAttribute(L"Center"));
            int purchase_number = 0;
            parseInt(purchase_number, entry->getAttribute(L"UpgradeIndex"));
            // The record names its view before the view refreshes its look from it.
            auto* plot = new cFarmField(static_cast<int>(i), getBackPicture(), purchase_number);
            plot->setPosition(center);
            plot->show();
            plot->enable();
            m_field_views.push_back(plot);
            state.m_fields[i].view = plot;
            plot->refreshLook();
            // Plots use their index as id, so the counter is pushed past each of them: after plot
            // 11 the next free id is at least 12, and a tool placed later cannot share an id with
            // a plot.
            m_next_area_id = std::max(m_next_area_id, static_cast<int>(i) + 1);
        }
    }

    m_field_offer->load(node);
    m_field_offer_tip_title = node.getAttribute(L"FieldsBuyTipTitle");
    m_field_offer_tip_text = node.getAttribute(L"FieldsBuyTipText");
    if (node.getChild("FieldsBuyPlaces", list) && list)
    {
        // The position in the list is the purchase stage. The list is sized in advance and an
        // unreadable entry keeps its slot at the default point, so the places of later stages do
        // not move down by one.
        m_fields_buy_places.assign(list->getChildCount(), Vector2());
        for (std::size_t i = 0; i < m_fields_buy_places.size(); ++i)
        {
            Engine::iXML* entry = nullptr;
            if (list->getChildAt(i, entry) && entry)
                parseVector2(m_fields_buy_places[i], entry->getAttribute(L"Pos"));
        }
    }

    // The sound held so far is released before its pointer is overwritten, so that loading again
    // does not lose track of it. The work sounds below follow the same pattern.
    releaseSceneSound(m_upgrade_fields_sound);
    m_upgrade_fields_sound = loadSceneSound(node.getAttribute(L"UpgradeFieldsSound"), kLayoutFile);
    Engine::iXML* group = nullptr;
    if (node.getChild("Sounds", group) && group)
    {
        for (int kind = 0; kind < kWorkSoundCount; ++kind)
        {
            releaseSceneSound(m_work_sounds[kind]);
            m_work_sounds[kind] = loadSceneSound(group->getAttribute(kWorkSoundKeys[kind]), kLayoutFile);
        }
        releaseSceneSound(m_instrument_broken_sound);
        m_instrument_broken_sound =
            loadSceneSound(group->getAttribute(L"InstrumentBrokenSound"), kLayoutFile);
    }
    if (node.getChild("RPG", group) && group)
    {
        parseInt(m_exp_for_dig, group->getAttribute(L"ExpForDig"));
        parseInt(m_exp_for_scyth, group->getAttribute(L"ExpForScyth"));
        parseInt(m_exp_for_sow, group->getAttribute(L"ExpForSow"));
    }
}

// Works in two passes: the records are mended or dropped first and the best models found, then the
// views are built. The best models are therefore chosen only among records that survive.
void cFarm::createLoadedObjects()
{
    std::vector<sPlacedObject>& objects = sGameState::instance()->m_objects;
    // A damaged save: a record that cannot be mended is dropped rather than ending the game.
    cLoadedObjectRecords records;
    std::erase_if(objects, [&](sPlacedObject& record) { return !records.mend(record); });
    // Of the spades, and of the scythes, only the best models stand on the farm.
    std::int32_t best_spade = -1;
    std::int32_t best_scythe = -1;
    for (const sPlacedObject& record : objects)
        if (record.kind == sPlacedObject::kSpade)
            best_spade = std::max(best_spade, record.model);
        else if (record.kind == sPlacedObject::kScythe)
            best_scythe = std::max(best_scythe, record.model);
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        // With loaded set, createObject adds no record to the list being walked here; it builds
        // the view and raises the id counter past the saved uid.
        createObject(objects[i], true);
        const sPlacedObject& record = objects[i];
        // With spades of models 0 and 2 the best is 2, so model 0 is hidden and disabled. It still
        // has its view and its place in the area list, so findArea knows it, while the searches by
        // point pass over it because it is not shown.
        const bool outclassed = (record.kind == sPlacedObject::kSpade && record.model != best_spade) ||
                                (record.kind == sPlacedObject::kScythe && record.model != best_scythe);
        if (outclassed && record.view)
        {
            record.view->hideWithTip();
            record.view->disable();
        }
    }
}

// Gives each task read from the state its target view back, the current task before the queued
// ones. A task naming an area that does not exist is logged and dropped, so that the farmer is
// never sent to a place without a view.
void cFarm::linkTaskMarks()
{
    sGameState& state = *sGameState::instance();
    auto link = [&](sTask& task)
    {
        cActionArea* area = findArea(task.target);
        if (!area)
            return false;
        state.attachTaskMark(task, area, state.countTasksFor(area));
        return true;
    };
    if (state.m_current_task.isActive() && !link(state.m_current_task))
    {
        Engine::logErrorLine("Task area invalid: the farmer's current task aims at " +
                             std::to_string(state.m_current_task.target) +
                             ", which is not on the farm; he stands idle.");
        state.m_current_task = sTask();
        state.m_person_mode = sGameState::kModeIdle;
        // The walk target is set to where he stands along with the idle mode; clearing the task
        // alone would leave him with a destination that no longer belongs to anything.
        state.m_walk_target = state.m_person_position;
    }
    for (std::size_t i = 0; i < state.m_tasks.size();)
    {
        if (link(state.m_tasks[i]))
        {
            // The index moves only when the task is kept. After an erase the next task has slid
            // into position i: dropping entry 1 of three puts the old entry 2 at index 1, and
            // stepping on would skip it.
            ++i;
            continue;
        }
        Engine::logErrorLine("Task area invalid: a queued task aims at " +
                             std::to_string(state.m_tasks[i].target) +
                             ", which is not on the farm; it was dropped.");
        state.m_tasks.erase(state.m_tasks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---- view slots -------------------------------------------------------------------------------------

void cFarm::update()
{
    Engine::cMovableBack::update();
    if (cPerson* person = cPerson::getInstance())
        person->update();
    m_water_sign_countdown -= frameTime();
    // An offer whose button already stands on the farm counts as seen, so a later
    // refreshAnnouncements does not sparkle over it.
    if (m_fields_buy_button->isShown())
        sGameState::instance()->m_new_marks[sGameState::kMarkFieldOffer] = 0;
    if (isTutorialOn())
        runTutorialSteps();
}

// Returns null only when the player owns no plot; otherwise there is always some plot to point at,
// even if all of them are dug.
cFarmField* cFarm::freeOwnedField(const std::vector<cFarmField*>& owned)
{
    // Free: nothing grows there (a withered plot), else a plot whose crop is not ripe; never one that
    // is dug already or carries a ripe crop, which the player would lose.
    std::vector<cFarmField*> plots;
    // The outer loop runs over the states, so plots ends up sorted by preference and not by place
    // on the farm. A dry plot 5 stands before a sprouting plot 2, and plot 2 is taken only if the
    // farmer's picture covers every better one.
    for (const std::int32_t wanted : {sFieldState::kDry, sFieldState::kSprout, std::int32_t(1), sFieldState::kLastGrowingStage,
                                      sFieldState::kBackToLastStage})
        for (cFarmField* plot : owned)
            if (plot->record().state == wanted)
                plots.push_back(plot);
    // None free: a plot the spade still digs (a dug one it refuses).
    if (plots.empty())
        for (cFarmField* plot : owned)
            if (plot->record().state != sFieldState::kDug)
                plots.push_back(plot);
    return firstInSight(plots.empty() ? owned : plots);
}

// Picks the first plot the farmer's picture does not overlap and keeps the caller's order
// otherwise, so callers put the plots they prefer at the front.
cFarmField* cFarm::firstInSight(const std::vector<cFarmField*>& plots)
{
    if (plots.empty())
        return nullptr;
    const cPerson* farmer = cPerson::getInstance();
    if (!farmer || !farmer->isVisible())
        return plots.front();
    const RectF hidden = farmer->pictureRect();
    const auto clear = std::find_if(plots.begin(), plots.end(),
                                    [&](const cFarmField* plot)
                                    {
                                        const RectF picture = plot->pictureRect();
                                        // Two rectangles are apart when one ends before the other
                                        // begins on either axis. Touching edges count as apart: a
                                        // plot ending at x = 100 beside a farmer beginning at 100
                                        // is clear.
                                        return picture.right <= hidden.left || hidden.right <= picture.left ||
                                               picture.bottom <= hidden.top || hidden.bottom <= picture.top;
                                    });
    // When he covers all of them the first is still returned, so a list that is not empty never
    // gives null.
    return clear == plots.end() ? plots.front() : *clear;
}

// Runs each frame while the tutorial is on. The lessons form a chain: each asks whether the one
// before it is done and whether its own step is due, so a condition that does not hold now is
// simply tried again in the next frame.
void cFarm::runTutorialSteps()
{
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    sGameState& state = *sGameState::instance();
    const bool paused = isGamePaused();
    const cGame* game = cGame::getInstance();
    // The seed's level is compared less one, so a first seed of level 3 already qualifies at farm
    // level 2.
    if (state.m_level.level_number == kSeedShopLevel && state.m_level_accepted && !paused && game &&
        state.getFarmLevel() >= game->getSeedInfo(0).level - 1 && tutorial.isStepDue(kSeedShopStep))
        tutorial.showActionStep(kSeedShopStep, m_seed_buy_button, Vector2(), false);
    // Stands ahead of the pause test on purpose of order: this pointer and the one above are
    // decided before the early return, so this one can come up while the game is paused; the steps
    // further down cannot.
    if (cTutorialManager::isStepDone(kSeedShopStep + 1) && tutorial.isStepDue(kSeedPlaceStep))
        tutorial.showActionStep(kSeedPlaceStep, m_seed_buy_button, kSeedPlacePoint, false);
    if (paused)
        return;
    // The dry plot's bubble asks for water: once the well gives none (a lesson took the farmer to another
    // tool meanwhile) it could not close, so it goes, not done, and comes again when water is to be had.
    if (tutorial.getCurrentStep() == kDryPlotStep && isWaterRefused())
        tutorial.withdrawStep();
    // The full scythe's pointer to the warehouse stays up through the player's other orders while he holds
    // the full scythe; once it left his hands (he took the pot or another tool) it goes, not done, and
    // comes again when a full scythe is refused at a plot.
    if (tutorial.getCurrentStep() == kFullScytheStep && !holdsFullScythe())
        tutorial.withdrawStep();
    if (cTutorialManager::isStepDone(kSeedPlaceStep) && tutorial.isStepDue(kSpadeStep))
    {
        // Restarting the timer while he is busy holds the pointer back, so that it does not come
        // up in the middle of his work.
        if (state.isPersonBusy())
            tutorial.restartStepTimer(kSpadeStep);
        else if (m_starter_spade)
        {
            // The arrow keeps off the well and the scythe beside the spade: on them it would name them.
            tutorial.keepNextBubbleClearOf(cWaterSource::getInstance());
            tutorial.keepNextBubbleClearOf(m_starter_scythe);
            tutorial.keepNextBubbleClearOf(cWareHouse::getInstance());
            tutorial.showActionStep(kSpadeStep, m_starter_spade, Vector2(), true);
        }
    }
    std::vector<cFarmField*> owned;
    getOwnedFields(owned);
    // The test for an empty list matters because freeOwnedField has no plot to give then, and the
    // step needs a control to point at.
    if (cTutorialManager::isStepDone(kSpadeStep) && tutorial.isStepDue(kDigStep) && !owned.empty())
    {
        // The arrow keeps off the farmer: on him it would seem to ask for a click on him.
        tutorial.keepNextBubbleClearOf(cPerson::getInstance());
        tutorial.showActionStep(kDigStep, freeOwnedField(owned), Vector2(), false);
    }
    if (cTutorialManager::isStepDone(kDigStep) && tutorial.isStepDue(kSeedPackageStep))
    {
        const sPlacedObject* package = state.findFirstSeedPackage();
        cActionArea* area = findSeedPackage();
        // The record and the view are found separately, one in the state and one in the area list,
        // so both are checked. A package that is not lying on the ground restarts the timer just
        // as a busy farmer does.
        if (state.isPersonBusy() || !area || !package || package->drag_state != sPlacedObject::kLying)
            tutorial.restartStepTimer(kSeedPackageStep);
        else
            tutorial.showActionStep(kSeedPackageStep, area, Vector2(), true);
    }
    if (cTutorialManager::isStepDone(kSeedPackageStep) && tutorial.isStepDue(kSowStep))
    {
        auto dug = std::find_if(owned.begin(), owned.end(),
                                [](const cFarmField* plot) { return plot->isPloughed(); });
        // Without a dug plot nothing is shown and the step stays due, so the pointer appears in
        // the frame after one has been dug.
        if (dug != owned.end())
            tutorial.showActionStep(kSowStep, *dug, Vector2(), false);
    }
    if (state.m_tools_flag == kNewlyAvailable && tutorial.isStepDue(kToolShopStep))
        tutorial.showActionStep(kToolShopStep, m_instrument_buy_button, Vector2(), false);
    // More plots are worth buying once the player has sown seed: before that the hint would come ahead of
    // the welcome and the first lessons.
    if (cTutorialManager::isStepDone(kSowStep))
        m_field_offer->raiseTutorialHint(tutorial, kFieldOfferStep);
}

void cFarm::registerInputHandlers()
{
    Engine::iInput* input = Engine::iInput::getInstance();
    // The flag keeps the pair of handlers registered once even if the farm is shown twice in a
    // row; a second registration would make one click act twice.
    if (!input || m_handlers_registered)
        return;
    // The right button acts when pressed and the left one when released. unregisterInputHandlers
    // has to name the same codes, functions and farm pointer, so a change here belongs there too.
    input->addKeyHandler(Engine::InputCode::kMousePressed + 1, &cFarm::onRightButtonDown, this);
    input->addKeyHandler(Engine::InputCode::kMouseReleased, &cFarm::onLeftButtonUp, this);
    m_handlers_registered = true;
}

void cFarm::unregisterInputHandlers()
{
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input || !m_handlers_registered)
        return;
    input->removeKeyHandler(Engine::InputCode::kMousePressed + 1, &cFarm::onRightButtonDown, this);
    input->removeKeyHandler(Engine::InputCode::kMouseReleased, &cFarm::onLeftButtonUp, this);
    m_handlers_registered = false;
}

void cFarm::onShow()
{
    registerInputHandlers();
    Engine::cMovableBack::onShow();
    // The HUD shows the farm's own experience ladder.
    if (cGameView* view = cGameView::getInstance())
        view->updateExperience(true, false, false);
}

void cFarm::onHide()
{
    unregisterInputHandlers();
    Engine::cMovableBack::onHide();
}

void cFarm::onDisable()
{
    Engine::cMovableBack::onDisable();
    // The pointer is tested because the effect is created only near the end of the constructor.
    if (m_hose_effect)
        m_hose_effect->clearParticles();
    m_field_lighter->hide();
    m_input_flag = false;
    if (cFieldTip* tip = cFieldTip::getInstance())
        tip->hide();
}

// ---- effects ----------------------------------------------------------------------------------------

void cFarm::sparkleOver(const Engine::cControl& control)
{
    sparkleOverControl(this, control);
}

void cFarm::createEffects()
{
    // A missing or damaged effect file leaves its effect inert (reported), never the farm unbuilt.
    m_grow_effect = new cGrowEffect(getBackPicture(), kGrowEffectFile);
    m_grow_effect->stopEmitting();
    m_grow_effect->disable();
    m_hose_effect = new cHoseEffect(getBackPicture(), kHoseEffectFile);
    // The jet is started, aimed and silenced at once, so that it is ready but gives no water until
    // startHoseEffect resumes it.
    m_hose_effect->start(0.0f);
    m_hose_effect->setPosition(Vector2());
    m_hose_effect->setTargetPoint(kHoseRestTarget);
    m_hose_effect->stopEmitting();
    // Created only when there is none yet, so an existing fly effect is shared and not doubled.
    if (!cFlyEffect::getInstance())
        new cFlyEffect(this);
}

void cFarm::startHoseEffect(const Vector2& nozzle_base, const Vector2& nozzle_tip, const Vector2& target,
                            float /*value*/)
{
    // The jet's ends and its target are set before emitting resumes; the other way round, the
    // first drops could leave from where the hose was last used.
    m_hose_effect->start(0.0f);
    m_hose_effect->setPosition(nozzle_tip);
    m_hose_effect->setRearPoint(nozzle_base);
    m_hose_effect->setNozzlePoint(nozzle_tip);
    m_hose_effect->setTargetPoint(target);
    m_hose_effect->resumeEmitting();
}

void cFarm::updateHoseEffect(const Vector2& nozzle_base, const Vector2& nozzle_tip, float /*value*/)
{
    m_hose_effect->setPosition(nozzle_tip);
    m_hose_effect->setRearPoint(nozzle_base);
    m_hose_effect->setNozzlePoint(nozzle_tip);
}

void cFarm::stopHoseEffect()
{
    m_hose_effect->stopEmitting();
}

// Freezes the jet and the well together. The effect is switched off by two calls, disable and
// absoluteDisable, and the thaw must undo both.
void cFarm::setHoseFrozen(bool frozen)
{
    cWaterSource* source = cWaterSource::getInstance();
    if (frozen)
    {
        m_hose_effect->disable();
        m_hose_effect->absoluteDisable();
        if (source)
            source->disable();
    }
    else
    {
        m_hose_effect->enable();
        m_hose_effect->absoluteEnable();
        if (source)
            source->enable();
    }
}

// ---- areas ------------------------------------------------------------------------------------------

void cFarm::registerArea(cActionArea* area, int id)
{
    // Called from the area's constructor, so only the parts of the base class may be used on it
    // here.
    m_areas.push_back(area);
    if (id == -1)
        area->setId(m_next_area_id++);
    else
        area->setId(id);
    // Plots and buildings have no record under their id and leave at the next line. A placed
    // object needs its record stored before its view is built, because this lookup is what
    // recognises the model 0 spade and scythe as the starter tools.
    const sPlacedObject* record = sGameState::instance()->findObjectOrNull(area->getId());
    if (!record || record->model != 0)
        return;
    if (area->getType() == cActionArea::kScythe)
        m_starter_scythe = area;
    else if (area->getType() == cActionArea::kSpade)
        m_starter_spade = area;
}

// Called from the area's destructor, when its derived part is already gone, so the pointer is only
// compared and never used to call anything. Each place that may still hold it is cleared here; one
// left out would be read later as a live view.
void cFarm::unregisterArea(cActionArea* area)
{
    m_areas.erase(std::remove(m_areas.begin(), m_areas.end(), area), m_areas.end());
    m_field_views.erase(std::remove(m_field_views.begin(), m_field_views.end(), area), m_field_views.end());
    for (sFieldState& field : sGameState::instance()->m_fields)
        if (field.view == area)
            field.view = nullptr;
    if (m_lit_field == area)
        m_lit_field = nullptr;
    if (m_starter_scythe == area)
        m_starter_scythe = nullptr;
    if (m_starter_spade == area)
        m_starter_spade = nullptr;
    if (getDraggedInstrument() == area)
        setDraggedInstrument(nullptr);
}

cActionArea* cFarm::findArea(int id) const
{
    // A plain walk over the list; an unknown id gives null, which the callers use as the sign that
    // an object is gone.
    auto found = std::find_if(m_areas.begin(), m_areas.end(),
                              [id](const cActionArea* area) { return area->getId() == id; });
    return found == m_areas.end() ? nullptr : *found;
}

namespace
{
bool isUnder(const cActionArea& area, const Vector2& point, int type_mask)
{
    // The mask 993 lets through a plot (type 1) and a spade (128) but not the warehouse (2). The
    // hit test comes last, so it runs only for areas that are shown and of a wanted type.
    return area.isShown() && area.matchesTypeMask(type_mask) && area.hitTest(point);
}
} // namespace

// The greater depth lies in front. The comparison is strict, so of two areas at the same depth the
// one registered earlier wins; findAreaAt ignores depth and takes the first registered.
cActionArea* cFarm::findTopArea(const Vector2& point, int type_mask) const
{
    cActionArea* best = nullptr;
    float best_depth = -99999.0f;
    for (cActionArea* area : m_areas)
        if (isUnder(*area, point, type_mask) && area->getDeep() > best_depth)
        {
            best = area;
            best_depth = area->getDeep();
        }
    return best;
}

cActionArea* cFarm::findAreaAt(const Vector2& point, int type_mask) const
{
    auto found = std::find_if(m_areas.begin(), m_areas.end(),
                              [&](const cActionArea* area) { return isUnder(*area, point, type_mask); });
    return found == m_areas.end() ? nullptr : *found;
}

bool cFarm::collectAreasAt(const Vector2& point, int type_mask, std::vector<cActionArea*>& out) const
{
    // Tells whether this call added anything; out is not cleared, so its size alone would not show
    // that.
    bool found = false;
    for (cActionArea* area : m_areas)
        if (isUnder(*area, point, type_mask))
        {
            out.push_back(area);
            found = true;
        }
    return found;
}

cActionArea* cFarm::findSeedPackage() const
{
    auto found =
        std::find_if(m_areas.begin(), m_areas.end(),
                     [](const cActionArea* area) { return area->isAreaType(cActionArea::kSeedPackage); });
    return found == m_areas.end() ? nullptr : *found;
}

// ---- placed objects ---------------------------------------------------------------------------------

std::int32_t cFarm::createObject(sPlacedObject& record, bool loaded)
{
    sGameState& state = *sGameState::instance();
    // An unknown kind is reported and its uid returned unchanged, which is -1 for a record that
    // was never placed.
    if (!sPlacedObject::isKnownKind(record.kind))
    {
        Engine::logErrorLine("Unsup: a placed object of the unknown kind " + std::to_string(record.kind) +
                             " was not put on the farm.");
        return record.uid;
    }
    if (!loaded)
    {
        // The id is only borrowed until the record passes; the counter moves afterwards, so a
        // refused object uses up no number.
        record.uid = m_next_area_id;
        // A new record is checked as a saved one is: a model or seed kind outside the rows.
        if (!cLoadedObjectRecords().mend(record))
            return -1;
        ++m_next_area_id;
        // Stored before the view is built, since the view's constructor registers the area and
        // registerArea looks the record up by this uid.
        state.m_objects.push_back(record);
    }
    else
        m_next_area_id = std::max(m_next_area_id, record.uid + 1);
    const std::int32_t uid = record.uid;
    cInstrument* view = nullptr;
    switch (record.kind)
    {
    case sPlacedObject::kSeedPackage:
        view = new cSeedPackage(uid, this, record.seed_kind, record.drag_state, record.uses_left, record.max_uses);
        break;
    case sPlacedObject::kSprinkle: view = new cSprinkle(uid, this, record.drag_state); break;
    case sPlacedObject::kSpade: view = new cSpade(uid, this, record.drag_state); break;
    case sPlacedObject::kScythe: view = new cScythe(uid, this, record.drag_state); break;
    case sPlacedObject::kHotbed: view = new cHotbed(uid, this, record.drag_state); break;
    default: break;
    }
    record.view = view;
    // For a new object the list holds a copy of the caller's record, so the view is written to
    // both. The stored one is found by uid and not through the reference, which may be a local of
    // the caller.
    if (sPlacedObject* stored = state.findObjectOrNull(uid))
        stored->view = view;
    return uid;
}

std::int32_t cFarm::createSeedPackage(std::int32_t seed_kind)
{
    sPlacedObject record;
    record.kind = sPlacedObject::kSeedPackage;
    record.uid = -1;
    // The package appears at the cursor, in the state of something newly bought.
    record.position = farmCursorPosition();
    record.drag_state = sPlacedObject::kNewlyBought;
    record.seed_kind = seed_kind;
    record.paid = 0;
    record.uses_left = kSeedPackageUses;
    record.max_uses = kSeedPackageUses;
    return createObject(record, false);
}

std::int32_t cFarm::createSeedPackageFromStock(std::int32_t seed_kind)
{
    sGameState& state = *sGameState::instance();
    // The range is tested before the stock is read, because the kind counts from 1 and the stock
    // from 0: kind 1 uses entry 0, and kind 0 would index before the start.
    if (seed_kind < 1 || seed_kind > static_cast<std::int32_t>(kSeedKindCount) ||
        state.m_seed_stock[static_cast<std::size_t>(seed_kind - 1)] <= 0)
    {
        Engine::logErrorLine("No seed package of kind " + std::to_string(seed_kind) + " is in stock to take.");
        return -1;
    }
    const std::int32_t uid = createSeedPackage(seed_kind);
    if (uid < 0)
        return uid;
    // The stock goes down only once the package exists, so a failed creation costs the player
    // nothing.
    --state.m_seed_stock[static_cast<std::size_t>(seed_kind - 1)];
    // The change goes to the record in the state's list, because the one filled in
    // createSeedPackage was a local copy.
    state.findObject(uid).paid = 1;
    return uid;
}

// A cast of a null area gives null, so an unknown uid does nothing, and neither does an object
// that is no sprinkler or hotbed.
void cFarm::startObjectWorking(std::int32_t uid)
{
    cActionArea* area = findArea(uid);
    if (auto* sprinkle = dynamic_cast<cSprinkle*>(area))
        sprinkle->waterFields();
    else if (auto* hotbed = dynamic_cast<cHotbed*>(area))
        hotbed->coverFields();
}

void cFarm::stopObjectWorking(std::int32_t uid)
{
    cActionArea* area = findArea(uid);
    if (auto* hotbed = dynamic_cast<cHotbed*>(area))
        hotbed->uncoverFields();
    else if (area && area->isAreaType(cActionArea::kSprinkle))
        cSprinkle::recomputeSprinkled(area);
}

// Takes an object away in steps: it leaves the cursor and the farmer's hands, then the list and
// the state, and the view is destroyed last.
void cFarm::removeObject(std::int32_t uid)
{
    sGameState& state = *sGameState::instance();
    cActionArea* area = findArea(uid);
    if (!area)
        return;
    if (getDraggedInstrument() == area)
        setDraggedInstrument(nullptr);
    // The farmer must not go on working at an object that is gone.
    if (state.m_current_task.target_view == area)
        state.finishCurrentTask();
    // Removed at once although the view lives on for a while, so that no lookup returns it in
    // between. When its destructor later calls unregisterArea, there is simply nothing left to
    // erase.
    m_areas.erase(std::remove(m_areas.begin(), m_areas.end(), area), m_areas.end());
    state.removeObject(uid);
    area->disable();
    area->hideWithTip();
    // Destruction is put off, so code still running in the view can return before it disappears.
    Engine::cView::destroyLater(area);
}

// ---- plots ------------------------------------------------------------------------------------------

void cFarm::getOwnedFields(std::vector<cFarmField*>& out) const
{
    for (cFarmField* plot : m_field_views)
        if (plot->isOwned())
            out.push_back(plot);
}

// Prefers dry plots but falls back to all owned ones, so null means that the player owns none.
cFarmField* cFarm::findDryOwnedField() const
{
    std::vector<cFarmField*> owned;
    getOwnedFields(owned);
    std::vector<cFarmField*> dry;
    std::copy_if(owned.begin(), owned.end(), std::back_inserter(dry),
                 [](const cFarmField* plot) { return plot->getWater() == 0.0f; });
    return firstInSight(dry.empty() ? owned : dry);
}

int cFarm::countWateredOwnedFields() const
{
    return static_cast<int>(std::count_if(m_field_views.begin(), m_field_views.end(),
                                          [](const cFarmField* plot)
                                          { return plot->isOwned() && plot->getWater() > 0.0f; }));
}

bool cFarm::isFarmersWorkShown() const
{
    // The job that did the deed has ended; orders he was given since do not hold the lesson back.
    if (sGameState::instance()->getPersonMode() != sGameState::kModeIdle)
        return false;
    bool harvest_flying = false;
    // The walk over the children cannot be broken off, so the flag is only ever raised and one
    // icon in flight is enough to keep it set.
    getBackPicture()->forEachChild(
        [&](Engine::cView* child)
        {
            const auto* icon = dynamic_cast<const cFlyProductIcon*>(child);
            harvest_flying = harvest_flying || (icon && icon->getFlightTime() > 0.0f);
        });
    if (harvest_flying)
        return false;
    // A plot that took water turns from dry at its next growth step.
    return std::none_of(m_field_views.begin(), m_field_views.end(),
                        [](const cFarmField* plot)
                        {
                            return plot->isOwned() && plot->getWater() > 0.0f &&
                                   plot->record().state == sFieldState::kDry;
                        });
}

cFarmField* cFarm::findRipeOwnedField() const
{
    auto found = std::find_if(m_field_views.begin(), m_field_views.end(),
                              [](const cFarmField* plot) { return plot->isOwned() && plot->isRipe(); });
    return found == m_field_views.end() ? nullptr : *found;
}

namespace
{

// The ripe plot the task sends the farmer to, with the scythe in his hands; null for any other task.
const cFarmField* ripePlotOf(const sTask& task)
{
    const auto* plot = task.isActive() ? dynamic_cast<const cFarmField*>(task.target_view) : nullptr;
    // Whether he holds the scythe is asked of the state, not of the task, so a queued trip to a
    // ripe plot counts as mowing only as long as his present job is a scythe job.
    return plot && plot->isRipe() && sGameState::instance()->isScytheJob() ? plot : nullptr;
}

// Plots are compared by address, in the task under way and in the queue alike.
bool isSentToMow(const cFarmField& plot)
{
    sGameState& state = *sGameState::instance();
    if (ripePlotOf(*state.getCurrentTask()) == &plot)
        return true;
    return std::any_of(state.m_tasks.begin(), state.m_tasks.end(),
                       [&](const sTask& task) { return ripePlotOf(task) == &plot; });
}

} // namespace

// Adds the cuts still to come to those already on the scythe: with harvest[0] at 2 and one ripe
// plot ordered the answer is 3. The loop goes by plot and not by task, so a plot with two orders
// counts once. Without a farm only the scythe's number is given.
int cFarm::countCutsTakenOrUnderWay()
{
    const sPlacedObject* scythe = sGameState::instance()->findScythe(0);
    int cuts = scythe ? scythe->harvest[0] : 0;
    if (const cFarm* farm = getInstance())
        for (const cFarmField* plot : farm->m_field_views)
            if (plot->isOwned() && plot->isRipe() && isSentToMow(*plot))
                ++cuts;
    return cuts;
}

cFarmField* cFarm::findRipeFieldLeftToMow() const
{
    // The nearest to where the farmer stands once he has done what he is sent to do.
    sGameState& state = *sGameState::instance();
    Vector2 from = state.getPersonPosition();
    // The starting point is the last queued task, else the current task, else where he stands.
    // With plots A and B ordered in that order, distance is measured from B, although he may still
    // be on his way to A.
    if (!state.m_tasks.empty() && state.m_tasks.back().isActive())
        from = state.m_tasks.back().position;
    else if (state.getCurrentTask()->isActive())
        from = state.getCurrentTask()->position;
    cFarmField* nearest = nullptr;
    float least = 0.0f;
    for (cFarmField* plot : m_field_views)
    {
        // A plot he is already sent to mow is passed over, so repeated calls after each order lead
        // on to the next plot.
        if (!plot->isOwned() || !plot->isRipe() || isSentToMow(*plot))
            continue;
        const float distance = (plot->getPosition() - from).length();
        if (!nearest || distance < least)
        {
            nearest = plot;
            least = distance;
        }
    }
    return nearest;
}

void cFarm::refreshAllFields()
{
    for (sFieldState& field : sGameState::instance()->m_fields)
    {
        // load links the records from index 0 upwards, and the walk ends at the first one without
        // a view.
        if (!field.view)
            break;
        field.view->refreshLook();
    }
}

void cFarm::lightField(cFarmField* plot)
{
    m_lit_field = plot;
    m_field_lighter->setPosition(plot->getPosition() + kLighterOffset);
    m_field_lighter->show();
    // The depth is taken from the crop's picture, so the lighter stays behind the crop of
    // whichever plot is lit.
    m_field_lighter->setDeep(plot->getProductPicture()->getDeep() - kLighterDepthStep);
}

void cFarm::unlightField(cFarmField* plot)
{
    // Only the lit plot can put the light out. If the cursor enters a new plot before the old one
    // reports that it was left, the late call is ignored and the new plot stays lit.
    if (plot != m_lit_field)
        return;
    m_field_lighter->hide();
    m_lit_field = nullptr;
}

// ---- work sounds ------------------------------------------------------------------------------------

void cFarm::startWorkSound(int kind)
{
    stopWorkSound();
    Engine::iSoundManager* sounds = Engine::iSoundManager::getInstance();
    if (kind >= 0 && kind < kWorkSoundCount && m_work_sounds[kind] && sounds)
        m_work_channel = sounds->playSound(m_work_sounds[kind], true, true);
    // Remembered even when nothing could be played, and set after stopWorkSound, which has just
    // cleared it; resumeWorkSound relies on this value.
    m_work_kind = kind;
}

void cFarm::stopWorkSound()
{
    m_work_channel.reset();
    m_work_kind = kNoWorkSound;
}

void cFarm::pauseWorkSound()
{
    // Unlike stopWorkSound, this lets go of the channel but keeps the kind, which is how the sound
    // can be started again after a pause.
    m_work_channel.reset();
}

void cFarm::resumeWorkSound()
{
    // The kind must be passed by value: startWorkSound first calls stopWorkSound, which overwrites
    // m_work_kind, so a reference would see the cleared value. The sound is played anew, not
    // continued from where it was cut.
    startWorkSound(m_work_kind);
}

void cFarm::playInstrumentBrokenSound()
{
    playSceneSound(m_instrument_broken_sound);
}

void cFarm::playUpgradeFieldsSound()
{
    m_upgrade_fields_channel.reset();
    Engine::iSoundManager* sounds = Engine::iSoundManager::getInstance();
    if (m_upgrade_fields_sound && sounds)
        m_upgrade_fields_channel = sounds->playSound(m_upgrade_fields_sound, false, true);
}

// ---- offers -----------------------------------------------------------------------------------------

void cFarm::refreshFieldOffer()
{
    const sGameState& state = *sGameState::instance();
    cGame* game = cGame::getInstance();
    const int rows = game ? game->getFieldUpgradeCount() : 0;
    // The field holds the last purchase stage, not a number of plots, since one stage may cover
    // several. At stage 2 the next is 3, which is offered only if both the price table and the
    // list of places reach index 3.
    const int next = state.m_owned_field_count + 1;
    // Everything bought, a stage outside the table or one without a place: nothing to offer.
    if (next >= rows || next < 0 || next >= static_cast<int>(m_fields_buy_places.size()))
    {
        m_fields_buy_button->hideWithTip();
        return;
    }
    // The game is known to exist here: without one rows is 0, and any value of next has already
    // led to the return above.
    const sUpgradeCost& row = game->getFieldUpgradeInfo(next);
    m_fields_buy_button->show();
    m_fields_buy_button->setPosition(m_fields_buy_places[static_cast<std::size_t>(next)]);
    const bool paused = isGamePaused();
    m_field_offer->show(BuildingUpgrade::offer(state.m_owned_field_count, static_cast<std::size_t>(rows), row.cost,
                                               row.level, state.getFarmLevel(), state.m_money, paused),
                        paused);
    // The tip says how many plots the stage buys.
    const auto plots = std::count_if(m_field_views.begin(), m_field_views.end(),
                                     [next](const cFarmField* plot) { return plot->getNumber() == next; });
    // The tip is rebuilt at each refresh because its number belongs to the stage on offer.
    m_field_offer->setTip(m_field_offer_tip_title,
                          fillNumbers(m_field_offer_tip_text, {{L"{plots}", static_cast<std::int32_t>(plots)}}));
}

void cFarm::onFieldBuyClick(Engine::cButtonPrototype* /*button*/)
{
    cFarm* farm = cFarm::getInstance();
    cGame* game = cGame::getInstance();
    // The click is tested again here, so a press that arrives during a pause or beneath a tutorial
    // bubble buys nothing.
    if (!farm || !game || game->isPaused() || refuseWhileBubbleShows(farm, *farm->getFieldsBuyButton()))
        return;
    sGameState& state = *sGameState::instance();
    const int rows = game->getFieldUpgradeCount();
    const int next = state.m_owned_field_count + 1;
    if (next < 0 || next >= rows)
        return;
    const sUpgradeCost row = game->getFieldUpgradeInfo(next);
    // The same purchase as a building's next level: checked again, charged, award statistics 15 and 16.
    if (!BuildingUpgrade::buy(state, state.m_owned_field_count, static_cast<std::size_t>(rows), row.cost, row.level,
                              false))
        return;
    // Raised before the refreshes, because refreshFieldOffer works out the next stage from it and
    // would otherwise offer the stage just bought once more.
    state.m_owned_field_count = next;
    farm->playUpgradeFieldsSound();
    farm->refreshAllFields();
    farm->refreshFieldOffer();
}

namespace
{
// A shop button acts unless the game is paused, a tool hangs on the cursor (which hears the press too
// and says why it cannot be set down there) or the tutorial shows another step than the shop's own
// (which says so over the button); its step is then done.
bool shopButtonActs(int tutorial_step, const Engine::cControl* button)
{
    if (isGamePaused() || isInstrumentDragged())
        return false;
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    // Without a tutorial the button simply acts, and no step is recorded.
    if (!tutorial || !tutorial->isEnabled())
        return true;
    // Both halves are needed: a different step blocks the shop only while its bubble is on show,
    // and the shop's own bubble never blocks it.
    if (tutorial->getCurrentStep() != tutorial_step && tutorial->isStepShowing())
    {
        if (button)
            refuseWhileBubbleShows(cFarm::getInstance(), *button);
        return false;
    }
    // Recorded at the click even if the bubble was never up, so a player who finds the shop alone
    // is not pointed to it afterwards.
    cTutorialManager::setStepDone(tutorial_step);
    return true;
}
} // namespace

void cFarm::onSeedBuyClick(Engine::cButtonPrototype* /*button*/)
{
    const cFarm* farm = cFarm::getInstance();
    if (!shopButtonActs(kSeedShopStep, farm ? farm->getSeedBuyButton() : nullptr))
        return;
    if (cSeedMarket* shop = cSeedMarket::getInstance())
        shop->open();
    // The button stops announcing the shop.
    sGameState::instance()->m_seeds_flag = 0;
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
}

void cFarm::onInstrumentBuyClick(Engine::cButtonPrototype* /*button*/)
{
    const cFarm* farm = cFarm::getInstance();
    if (!shopButtonActs(kToolShopStep, farm ? farm->getInstrumentBuyButton() : nullptr))
        return;
    if (cInstrumentMarket* shop = cInstrumentMarket::getInstance())
        shop->open();
}

// Brings the buttons, captions and marks into line with the state and can be called again at any
// time. The order matters at the end: the shop buttons are enabled along the way, and the pause is
// laid over them last.
void cFarm::refreshAnnouncements()
{
    sGameState& state = *sGameState::instance();
    const bool paused = isGamePaused();
    const bool tutorial = isTutorialOn();

    // The buttons a game started now would show appear in the running game as well, without a restart.
    if (tutorial)
    {
        if (state.m_completed_levels >= kSeedShopLessons)
            showButtonWithCaption(m_seed_buy_button, m_seed_text);
        if (state.m_completed_levels >= kToolShopLessons)
            showButtonWithCaption(m_instrument_buy_button, m_instrument_text);
    }

    m_seed_text->setText(state.m_seeds_flag == kLocked ? m_seed_locked_caption : m_seed_caption);
    m_instrument_text->setText(state.m_tools_flag == kLocked ? m_instrument_locked_caption : m_instrument_caption);
    showShopLock(*m_seed_buy_button, state.m_seeds_flag == kLocked, m_seed_opening_words);
    if (state.m_seeds_flag != kLocked)
    {
        m_seed_buy_button->enable();
        // A paused game announces nothing, but the flag is left as it is, so the announcement
        // comes with the next refresh after the pause.
        const bool announce = state.m_seeds_flag == kNewlyAvailable && !paused;
        if (announce && tutorial && !cTutorialManager::isStepDone(kSeedShopStep))
        {
            showButtonWithCaption(m_seed_buy_button, m_seed_text);
            sparkleOver(*m_seed_buy_button);
        }
        m_seed_buy_button->setActive(announce);
    }
    m_seed_buy_button->setSkin(anyShopMark(sGameState::kMarkSeeds, kSeedKindCount) ? 1 : 0);

    showShopLock(*m_instrument_buy_button, state.m_tools_flag == kLocked, m_instrument_opening_words);
    if (state.m_tools_flag != kLocked)
    {
        m_instrument_buy_button->enable();
        const bool announce = state.m_tools_flag == kNewlyAvailable && !paused;
        // Sparkles only if the button was still hidden, so repeated refreshes while the shop is
        // new do not sparkle over and over.
        if (announce && tutorial && !cTutorialManager::isStepDone(kToolShopStep) &&
            !m_instrument_buy_button->isShown())
        {
            showButtonWithCaption(m_instrument_buy_button, m_instrument_text);
            sparkleOver(*m_instrument_buy_button);
        }
        m_instrument_buy_button->setActive(announce);
    }
    // The tool marks: the two single marks (hotbed and sprinkler), the scythe models, the spade models.
    const bool tool_mark = anyShopMark(sGameState::kMarkSprinkle, 2) || anyShopMark(sGameState::kMarkScythes, 4) ||
                           anyShopMark(sGameState::kMarkSpades, 3);
    m_instrument_buy_button->setSkin(tool_mark ? 1 : 0);

    // Newly offered upgrades sparkle once; their marks are seen now.
    const std::pair<std::size_t, Engine::cControl*> upgrades[] = {
        {sGameState::kMarkWarehouseUpgrade,
         cWareHouse::getInstance() ? cWareHouse::getInstance()->getUpgradeWidgets().getButton() : nullptr},
        {sGameState::kMarkWaterSourceUpgrade,
         cWaterSource::getInstance() ? cWaterSource::getInstance()->getUpgradeButton() : nullptr},
        {sGameState::kMarkFieldOffer, m_fields_buy_button}};
    for (const auto& [mark, control] : upgrades)
    {
        if (!state.m_new_marks[mark])
            continue;
        // Cleared before the control is looked at, so a mark is used up even when there is no
        // button to sparkle over.
        state.m_new_marks[mark] = 0;
        if (control)
            sparkleOver(*control);
    }
    if (cWareHouse* warehouse = cWareHouse::getInstance())
        warehouse->refreshUpgradeUi();
    if (cWaterSource* source = cWaterSource::getInstance())
        source->refreshUpgradeUi();
    refreshFieldOffer();
    // Has to follow the enable calls above; earlier, they would make the buttons live again in a
    // paused game.
    applyPauseToShopButtons(paused);
}

void cFarm::applyPauseToShopButtons(bool paused)
{
    // A shop that is not yet available is greyed (refreshAnnouncements): it still says when it opens.
    for (ShopButton* button : {m_seed_buy_button, m_instrument_buy_button})
    {
        // A hidden button is left alone, so a pause does not touch the ones the lessons still hold
        // back.
        if (!button->isShown())
            continue;
        if (paused)
            button->disable();
        else
            button->enable();
    }
}

void cFarm::showShopLock(ShopButton& button, bool locked, const std::wstring& opening_words)
{
    button.setGreyed(locked);
    // The tip text has two uses: it is shown on hover, and onLockedShopPress reads it back as the
    // refusal. An open shop gets an empty text.
    button.setTipTexts({locked ? opening_words : std::wstring()});
}

void cFarm::onLockedShopPress(Engine::cButtonPrototype* button)
{
    // A tool held on the cursor takes the press and says why it cannot lie there.
    if (isGamePaused() || isInstrumentDragged() || !button)
        return;
    // The cast holds because this callback is set only on the two shop buttons; on any other kind
    // of button it would be wrong.
    const std::vector<std::wstring> words = static_cast<ShopButton*>(button)->getTipTexts();
    refuseOnFarm(words.empty() ? std::wstring() : words.front(),
                 wordsPointOver(*button));
}

// Passes the game's pause on to the sound, the hose and the buttons.
void cFarm::applyPause(bool paused)
{
    if (paused)
        pauseWorkSound();
    else
        resumeWorkSound();
    setHoseFrozen(paused);
    applyPauseToShopButtons(paused);
    if (paused)
        m_fields_buy_button->disable();
    else
        refreshFieldOffer();
}

// ---- input ------------------------------------------------------------------------------------------

void cFarm::onRightButtonDown(void* farm)
{
    // The untyped pointer is the farm itself, as handed over in registerInputHandlers.
    static_cast<cFarm*>(farm)->cancelWork();
}

void cFarm::onLeftButtonUp(void* farm)
{
    static_cast<cFarm*>(farm)->setInputFlag(false);
}

// Calls off the farmer's orders and, if he is walking, stops him where he is. Two cases return
// early with only clearTasks(false): he is not under way, or he is about to deliver a harvest.
void cFarm::cancelWork()
{
    const Vector2 cursor = farmCursorPosition();
    // The right and bottom edges are outside, so x = 799 is accepted and x = 800 is not.
    if (isGamePaused() || cursor.x < 0.0f || cursor.y < 0.0f || cursor.x >= kScreenWidth ||
        cursor.y >= kScreenHeight)
        return;
    // The button is the device's, not the farm's: while an award is presented the game takes no input,
    // and a click meant for the award must not drop the farmer's orders beneath it.
    if (const cGame* game = cGame::getInstance(); game && !game->isEnabled())
        return;
    sGameState& state = *sGameState::instance();
    // The streak ends with the click itself, even when there turns out to be nothing to call off.
    state.m_task_streak = 0;
    state.m_award_stats[AwardRules::kTaskStreakAward].progress = 0;
    if (!state.isFarmerUnderway())
    {
        state.clearTasks(false);
        return;
    }
    const cActionArea* target = state.m_current_task.target_view;
    if (!target)
        return;
    // About to deliver a scythe's harvest: he goes on, so the warehouse's opening is not cut short.
    const sPlacedObject* scythe =
        state.isScytheJob() ? state.findObjectOrNull(state.m_carried_object) : nullptr;
    bool carries_harvest = false;
    // A single crop kind with units left is enough to count as a load.
    if (scythe)
        for (std::int32_t units : scythe->harvest)
            carries_harvest = carries_harvest || units != 0;
    const iWareHouse* warehouse = iWareHouse::getInstance();
    // The last condition asks whether the rest of the walk is shorter than the warehouse's
    // animation. With a walk of 3.0 and an animation of 0.5 he goes on once 2.6 has passed (3.0 <
    // 3.1), but at 2.4 he is stopped (3.0 < 2.9 is false).
    if (target->isAreaType(cActionArea::kWarehouse) && carries_harvest && warehouse &&
        state.getFreeWarehouseSpace() > 0 &&
        state.m_walk_duration < state.m_walk_time + warehouse->getPlayGetAnimationTime())
    {
        state.clearTasks(false);
        return;
    }
    // Start and target are both set to his present place, so no stretch of the old walk is left
    // for him to finish when the tasks are cleared.
    state.m_walk_target = state.m_person_position;
    state.m_walk_start = state.m_person_position;
    state.clearTasks(true);
    if (cPerson* person = cPerson::getInstance())
        person->playIdleAnimation();
}
