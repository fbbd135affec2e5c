#include "game/farm/cFarm.h"

#include <algorithm>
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
#include "game/core/LayoutFile.h"
#include "game/core/cGame.h"
#include "game/core/sGameState.h"
#include "game/effects/cFlyEffect.h"
#include "game/effects/cGrowEffect.h"
#include "game/effects/cHoseEffect.h"
#include "game/effects/cNewControlEffect.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/SceneSound.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cFieldTip.h"
#include "game/farm/cOverlayPicture.h"
#include "game/farm/cPerson.h"
#include "game/farm/LoadedObjectRecords.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/farm/iWareHouse.h"
#include "game/progression/AwardRules.h"
#include "game/progression/cTutorialManager.h"

namespace
{

// Award statistics: a plot stage bought, all stages bought.
constexpr std::size_t kFieldStageAward = 15;
constexpr std::size_t kAllFieldsAward = 16;
// Announcement word of a newly available shop.
constexpr std::int32_t kNewlyAvailable = 2;
constexpr std::int32_t kLocked = 1;
// Tutorial steps the farm brings up.
constexpr int kSeedShopStep = 20;
constexpr int kSeedPlaceStep = 22;
constexpr int kSpadeStep = 23;
constexpr int kDigStep = 24;
constexpr int kSeedPackageStep = 25;
constexpr int kSowStep = 26;
constexpr int kToolShopStep = 32;
constexpr int kFieldOfferStep = 43;
constexpr int kSeedShopLevel = 2;
const Vector2 kSeedPlacePoint(100.0f, 300.0f);
// The lighter lies just under the crop, a little below the plot's centre.
const Vector2 kLighterOffset(0.0f, 10.0f);
constexpr float kLighterDepthStep = 0.2f;
// The right click acts only on the 800 x 600 screen.
constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;
// Where the idle hose's jet would aim.
const Vector2 kIdleHoseTarget(250.0f, 250.0f);
// The balloon's text margin.
constexpr float kBaloonMargin = 3.0f;

const wchar_t* const kWorkSoundKeys[cFarm::kWorkSoundCount] = {
    L"WorkShovelSound", L"WorkTraktorSound", L"WorkWaterPotSound",    L"WorkHoseSound",
    L"WorkSeedSound",   L"WorkScythSound",   L"WorkScythMachineSound"};

Vector2 cursorPosition()
{
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    return cursor ? *cursor : Vector2(-1.0e9f, -1.0e9f);
}

float frameTime()
{
    const Engine::iTime* clock = Engine::iTime::getInstance();
    return clock ? clock->getDelta() : 0.0f;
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

bool isTutorialOn()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isEnabled();
}

bool anyMark(std::size_t first, std::size_t count)
{
    const auto& marks = sGameState::instance()->m_new_marks;
    return std::any_of(marks.begin() + first, marks.begin() + first + count,
                       [](std::uint8_t mark) { return mark != 0; });
}

} // namespace

// ---- construction ---------------------------------------------------------------------------------

cFarm::cFarm(Engine::cView* parent) : Engine::cMovableBack(parent)
{
    m_seed_buy_button = new ShopButton(getContentControl());
    m_instrument_buy_button = new ShopButton(getContentControl());
    m_seed_text = new Engine::cTextLine(getContentControl());
    m_instrument_text = new Engine::cTextLine(getContentControl());
    m_field_lighter = new Engine::cPicture(getBackPicture());
    m_fields_buy_button = new OfferButton(getBackPicture());
    m_fields_buy_cost_text = new Engine::cTextMoney(m_fields_buy_button);
    m_fields_buy_level_text = new Engine::cTextMoney(m_fields_buy_button);
    m_fields_buy_star_text = new Engine::cTextMoney(m_fields_buy_button);
    m_baloon = new cPriceBaloon(m_fields_buy_button);

    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    // The buildings stand among the plots and join the area list after them.
    new cWareHouse(kWarehouseId, getBackPicture());
    new cWaterSource(kWaterSourceId, getBackPicture());
    m_field_lighter->hide();
    refreshFieldOffer();
    createLoadedObjects();
    linkTaskMarks();

    m_seed_buy_button->setClickCallback(&cFarm::onSeedBuyClick);
    m_instrument_buy_button->setClickCallback(&cFarm::onInstrumentBuyClick);
    m_fields_buy_button->setClickCallback(&cFarm::onFieldBuyClick);
    new cFieldTip(this);
    createEffects();

    if (isTutorialOn())
    {
        const std::int32_t completed = sGameState::instance()->m_completed_levels;
        if (completed < 1)
            hideButtonWithCaption(m_seed_buy_button, m_seed_text);
        else
            showButtonWithCaption(m_seed_buy_button, m_seed_text);
        if (completed < 3)
            hideButtonWithCaption(m_instrument_buy_button, m_instrument_text);
        else
            showButtonWithCaption(m_instrument_buy_button, m_instrument_text);
    }
    m_water_sign_countdown = kWaterSignLessonDelay;
}

cFarm::~cFarm()
{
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
    // The field tip is a child view and goes with the farm; the plots leave m_areas as they go.
}

void cFarm::load(const Engine::iXML& node)
{
    Engine::cMovableBack::load(node);
    Engine::loadChild(node, "SeedBuyButton", *m_seed_buy_button);
    Engine::loadChild(node, "InstrumentBuyButton", *m_instrument_buy_button);
    Engine::loadChild(node, "SeedText", *m_seed_text);
    Engine::loadChild(node, "InstrumentText", *m_instrument_text);
    Engine::loadChild(node, "FieldLighter", *m_field_lighter);

    Engine::iXML* list = nullptr;
    if (node.getChild("FieldArray", list) && list)
    {
        sGameState& state = *sGameState::instance();
        const std::size_t count = std::min(list->getChildCount(), kFieldCount);
        if (list->getChildCount() > kFieldCount)
            Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": FieldArray lists " +
                                 std::to_string(list->getChildCount()) + " plots; the first " +
                                 std::to_string(kFieldCount) + " are used.");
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
            m_next_area_id = std::max(m_next_area_id, static_cast<int>(i) + 1);
        }
    }

    Engine::loadChild(node, "FieldsBuyButton", *m_fields_buy_button);
    Engine::loadChild(node, "FieldsBuyCostText", *m_fields_buy_cost_text);
    Engine::loadChild(node, "FieldsBuyLevelText", *m_fields_buy_level_text);
    Engine::loadChild(node, "FieldsBuyStarText", *m_fields_buy_star_text);
    Engine::loadChild(node, "Baloon", *m_baloon);
    parseInt(m_left_baloon_offset, node.getAttribute(L"LeftBaloonOffset"));
    parseInt(m_right_baloon_offset, node.getAttribute(L"RightBaloonOffset"));
    if (node.getChild("FieldsBuyPlaces", list) && list)
    {
        m_fields_buy_places.assign(list->getChildCount(), Vector2());
        for (std::size_t i = 0; i < m_fields_buy_places.size(); ++i)
        {
            Engine::iXML* entry = nullptr;
            if (list->getChildAt(i, entry) && entry)
                parseVector2(m_fields_buy_places[i], entry->getAttribute(L"Pos"));
        }
    }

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

void cFarm::createLoadedObjects()
{
    std::vector<sPlacedObject>& objects = sGameState::instance()->m_objects;
    // A damaged save: a record that cannot be mended is dropped rather than ending the game.
    cLoadedObjectRecords records;
    for (std::size_t i = 0; i < objects.size();)
    {
        if (records.mend(objects[i]))
        {
            createObject(objects[i], true);
            ++i;
            continue;
        }
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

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
        state.m_walk_target = state.m_person_position;
    }
    for (std::size_t i = 0; i < state.m_tasks.size();)
    {
        if (link(state.m_tasks[i]))
        {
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
    if (m_fields_buy_button->isShown())
        sGameState::instance()->m_new_marks[sGameState::kMarkFieldOffer] = 0;
    if (isTutorialOn())
        runTutorialSteps();
}

void cFarm::runTutorialSteps()
{
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    sGameState& state = *sGameState::instance();
    const bool paused = isGamePaused();
    const cGame* game = cGame::getInstance();
    if (state.m_level.level_number == kSeedShopLevel && state.m_level_accepted && !paused && game &&
        state.getFarmLevel() >= game->getSeedInfo(0).level - 1 && tutorial.isStepDue(kSeedShopStep))
        tutorial.showActionStep(kSeedShopStep, m_seed_buy_button, Vector2(), false);
    if (cTutorialManager::isStepDone(kSeedShopStep + 1) && tutorial.isStepDue(kSeedPlaceStep))
        tutorial.showActionStep(kSeedPlaceStep, m_seed_buy_button, kSeedPlacePoint, false);
    if (paused)
        return;
    if (cTutorialManager::isStepDone(kSeedPlaceStep) && tutorial.isStepDue(kSpadeStep))
    {
        if (state.isPersonBusy())
            tutorial.restartStepTimer(kSpadeStep);
        else if (m_starter_spade)
            tutorial.showActionStep(kSpadeStep, m_starter_spade, Vector2(), true);
    }
    std::vector<cFarmField*> owned;
    getOwnedFields(owned);
    if (cTutorialManager::isStepDone(kSpadeStep) && tutorial.isStepDue(kDigStep) && !owned.empty())
        tutorial.showActionStep(kDigStep, owned.front(), Vector2(), false);
    if (cTutorialManager::isStepDone(kDigStep) && tutorial.isStepDue(kSeedPackageStep))
    {
        const sPlacedObject* package = state.findFirstSeedPackage();
        cActionArea* area = findSeedPackage();
        if (state.isPersonBusy() || !area || !package || package->drag_state != sPlacedObject::kLying)
            tutorial.restartStepTimer(kSeedPackageStep);
        else
            tutorial.showActionStep(kSeedPackageStep, area, Vector2(), true);
    }
    if (cTutorialManager::isStepDone(kSeedPackageStep) && tutorial.isStepDue(kSowStep))
    {
        auto dug = std::find_if(owned.begin(), owned.end(),
                                [](const cFarmField* plot) { return plot->isPloughed(); });
        if (dug != owned.end())
            tutorial.showActionStep(kSowStep, *dug, Vector2(), false);
    }
    if (state.m_tools_flag == kNewlyAvailable && tutorial.isStepDue(kToolShopStep))
        tutorial.showActionStep(kToolShopStep, m_instrument_buy_button, Vector2(), false);
    if (m_fields_buy_button->isVisible() && m_fields_buy_button->isEnabled() &&
        tutorial.isStepDue(kFieldOfferStep))
        tutorial.showInfoStep(kFieldOfferStep, m_fields_buy_button, Vector2(), false);
}

void cFarm::registerInputHandlers()
{
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input || m_handlers_registered)
        return;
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
    // The HUD's farm experience display refreshes here once the HUD exists.
}

void cFarm::onHide()
{
    unregisterInputHandlers();
    Engine::cMovableBack::onHide();
}

void cFarm::onDisable()
{
    Engine::cMovableBack::onDisable();
    if (m_hose_effect)
        m_hose_effect->clearParticles();
    m_field_lighter->hide();
    m_input_flag = false;
    if (cFieldTip* tip = cFieldTip::getInstance())
        tip->hide();
}

// ---- effects ----------------------------------------------------------------------------------------

void cFarm::createEffects()
{
    // A missing or damaged effect file leaves its effect inert (reported), never the farm unbuilt.
    m_grow_effect = new cGrowEffect(getBackPicture(), cGrowEffect::kFile);
    m_grow_effect->stopEmitting();
    m_grow_effect->disable();
    m_hose_effect = new cHoseEffect(getBackPicture(), cHoseEffect::kFile);
    m_hose_effect->start(0.0f);
    m_hose_effect->setPosition(Vector2());
    m_hose_effect->setTargetPoint(kIdleHoseTarget);
    m_hose_effect->stopEmitting();
    if (!cFlyEffect::getInstance())
        new cFlyEffect(this);
}

void cFarm::startHoseEffect(const Vector2& nozzle_base, const Vector2& nozzle_tip, const Vector2& target,
                            float /*value*/)
{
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
    m_areas.push_back(area);
    if (id == -1)
        area->setId(m_next_area_id++);
    else
        area->setId(id);
    const sPlacedObject* record = sGameState::instance()->findObjectOrNull(area->getId());
    if (!record || record->model != 0)
        return;
    if (area->getType() == cActionArea::kScythe)
        m_starter_scythe = area;
    else if (area->getType() == cActionArea::kSpade)
        m_starter_spade = area;
}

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
    auto found = std::find_if(m_areas.begin(), m_areas.end(),
                              [id](const cActionArea* area) { return area->getId() == id; });
    return found == m_areas.end() ? nullptr : *found;
}

namespace
{
bool isUnder(const cActionArea& area, const Vector2& point, int type_mask)
{
    return area.isShown() && area.matchesTypeMask(type_mask) && area.hitTest(point);
}
} // namespace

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
    if (!sPlacedObject::isKnownKind(record.kind))
    {
        Engine::logErrorLine("Unsup: a placed object of the unknown kind " + std::to_string(record.kind) +
                             " was not put on the farm.");
        return record.uid;
    }
    if (!loaded)
    {
        record.uid = m_next_area_id++;
        state.m_objects.push_back(record);
    }
    else
        m_next_area_id = std::max(m_next_area_id, record.uid + 1);
    // The tools' views join the farm with the tools.
    return record.uid;
}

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
    m_areas.erase(std::remove(m_areas.begin(), m_areas.end(), area), m_areas.end());
    state.removeObject(uid);
    area->disable();
    area->hideWithTip();
    Engine::cView::destroyLater(area);
}

// ---- plots ------------------------------------------------------------------------------------------

void cFarm::getOwnedFields(std::vector<cFarmField*>& out) const
{
    for (cFarmField* plot : m_field_views)
        if (plot->isOwned())
            out.push_back(plot);
}

cFarmField* cFarm::findDryOwnedField() const
{
    cFarmField* first = nullptr;
    for (cFarmField* plot : m_field_views)
    {
        if (!plot->isOwned())
            continue;
        if (plot->getWater() == 0.0f)
            return plot;
        if (!first)
            first = plot;
    }
    return first;
}

int cFarm::countWateredOwnedFields() const
{
    return static_cast<int>(std::count_if(m_field_views.begin(), m_field_views.end(),
                                          [](const cFarmField* plot)
                                          { return plot->isOwned() && plot->getWater() > 0.0f; }));
}

cFarmField* cFarm::findRipeOwnedField() const
{
    auto found = std::find_if(m_field_views.begin(), m_field_views.end(),
                              [](const cFarmField* plot) { return plot->isOwned() && plot->isRipe(); });
    return found == m_field_views.end() ? nullptr : *found;
}

void cFarm::refreshAllFields()
{
    for (sFieldState& field : sGameState::instance()->m_fields)
    {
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
    m_field_lighter->setDeep(plot->getProductPicture()->getDeep() - kLighterDepthStep);
}

void cFarm::unlightField(cFarmField* plot)
{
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
    m_work_kind = kind;
}

void cFarm::stopWorkSound()
{
    m_work_channel.reset();
    m_work_kind = kNoWorkSound;
}

void cFarm::pauseWorkSound()
{
    m_work_channel.reset();
}

void cFarm::resumeWorkSound()
{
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
    const int next = state.m_owned_field_count + 1;
    // Everything bought, a stage outside the table or one without a place: nothing to offer.
    if (next >= rows || next < 0 || next >= static_cast<int>(m_fields_buy_places.size()))
    {
        m_fields_buy_button->hideWithTip();
        return;
    }
    const sUpgradeCost& row = game->getFieldUpgradeInfo(next);
    m_fields_buy_button->show();
    m_fields_buy_button->setPosition(m_fields_buy_places[static_cast<std::size_t>(next)]);
    if (state.getFarmLevel() < row.level)
    {
        m_fields_buy_button->disable();
        m_fields_buy_button->hideWithTip();
        m_fields_buy_cost_text->hide();
        m_fields_buy_level_text->hide();
        m_fields_buy_star_text->hide();
        return;
    }
    m_fields_buy_level_text->hide();
    m_fields_buy_star_text->hide();
    m_fields_buy_cost_text->setText(std::to_wstring(row.cost));
    m_fields_buy_cost_text->invalidate(true);
    m_fields_buy_cost_text->show();
    if (state.m_money >= row.cost && !isGamePaused())
        m_fields_buy_button->enable();
    else
        m_fields_buy_button->disable();

    const float width = m_fields_buy_cost_text->getCoinOffset() + kBaloonMargin -
                        static_cast<float>(m_left_baloon_offset + m_right_baloon_offset);
    m_baloon->setWidth(width);
    const Vector2 text = m_fields_buy_cost_text->getPosition();
    m_baloon->setPosition(Vector2(text.x + width * 0.5f - m_fields_buy_cost_text->getCoin()->getSize().x +
                                      static_cast<float>(m_left_baloon_offset) * 0.5f,
                                  text.y));
}

void cFarm::onFieldBuyClick(Engine::cButtonPrototype* /*button*/)
{
    cFarm* farm = cFarm::getInstance();
    cGame* game = cGame::getInstance();
    if (!farm || !game || game->isPaused() || isTutorialStepShowing())
        return;
    sGameState& state = *sGameState::instance();
    const int rows = game->getFieldUpgradeCount();
    const int next = state.m_owned_field_count + 1;
    if (next < 0 || next >= rows)
        return;
    const sUpgradeCost row = game->getFieldUpgradeInfo(next);
    if (state.getFarmLevel() < row.level || state.m_money < row.cost)
        return;
    state.setMoney(state.m_money - row.cost, true);
    state.m_owned_field_count = next;
    farm->playUpgradeFieldsSound();
    farm->refreshAllFields();
    state.m_award_stats[kFieldStageAward].progress = 1;
    if (next == rows - 1)
        state.m_award_stats[kAllFieldsAward].progress = 1;
    farm->refreshFieldOffer();
}

namespace
{
// A shop button acts unless the game is paused, a tool hangs on the cursor or the tutorial shows
// another step than the shop's own; its step is then done.
bool shopButtonActs(int tutorial_step)
{
    if (isGamePaused() || isInstrumentDragged())
        return false;
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isEnabled())
        return true;
    if (tutorial->getCurrentStep() != tutorial_step && tutorial->isStepShowing())
        return false;
    cTutorialManager::setStepDone(tutorial_step);
    return true;
}
} // namespace

void cFarm::onSeedBuyClick(Engine::cButtonPrototype* /*button*/)
{
    if (!shopButtonActs(kSeedShopStep))
        return;
    // The seed shop opens here once it exists.
    sGameState::instance()->m_seeds_flag = 0;
}

void cFarm::onInstrumentBuyClick(Engine::cButtonPrototype* /*button*/)
{
    // The tool shop opens here once it exists.
    shopButtonActs(kToolShopStep);
}

void cFarm::refreshAnnouncements()
{
    sGameState& state = *sGameState::instance();
    const bool paused = isGamePaused();
    const bool tutorial = isTutorialOn();

    if (state.m_seeds_flag == kLocked)
        m_seed_buy_button->disable();
    else
    {
        m_seed_buy_button->enable();
        const bool announce = state.m_seeds_flag == kNewlyAvailable && !paused;
        if (announce && tutorial && !cTutorialManager::isStepDone(kSeedShopStep))
        {
            showButtonWithCaption(m_seed_buy_button, m_seed_text);
            sparkleOverControl(this, *m_seed_buy_button);
        }
        m_seed_buy_button->setActive(announce);
    }
    m_seed_buy_button->setSkin(anyMark(sGameState::kMarkSeeds, kSeedKindCount) ? 1 : 0);

    if (state.m_tools_flag == kLocked)
        m_instrument_buy_button->disable();
    else
    {
        m_instrument_buy_button->enable();
        const bool announce = state.m_tools_flag == kNewlyAvailable && !paused;
        if (announce && tutorial && !cTutorialManager::isStepDone(kToolShopStep) &&
            !m_instrument_buy_button->isShown())
        {
            showButtonWithCaption(m_instrument_buy_button, m_instrument_text);
            sparkleOverControl(this, *m_instrument_buy_button);
        }
        m_instrument_buy_button->setActive(announce);
    }
    // The tool marks: the two single marks (hotbed and sprinkler), the scythe models, the spade models.
    const bool tool_mark = anyMark(sGameState::kMarkSprinkle, 2) || anyMark(sGameState::kMarkScythes, 4) ||
                           anyMark(sGameState::kMarkSpades, 3);
    m_instrument_buy_button->setSkin(tool_mark ? 1 : 0);

    // The upgrades newly offered sparkle once; the marks are seen now.
    auto sparkleOnMark = [this, &state](std::size_t mark, const Engine::cControl* control)
    {
        if (!state.m_new_marks[mark])
            return;
        state.m_new_marks[mark] = 0;
        if (control)
            sparkleOverControl(this, *control);
    };
    cWareHouse* warehouse = cWareHouse::getInstance();
    cWaterSource* source = cWaterSource::getInstance();
    sparkleOnMark(sGameState::kMarkWarehouseUpgrade, warehouse ? warehouse->getUpgradeWidgets().getButton() : nullptr);
    sparkleOnMark(sGameState::kMarkWaterSourceUpgrade, source ? source->getUpgradeButton() : nullptr);
    sparkleOnMark(sGameState::kMarkFieldOffer, m_fields_buy_button);
    refreshFieldOffer();
    applyPauseToShopButtons(paused);
}

void cFarm::applyPauseToShopButtons(bool paused)
{
    // A shop that is not yet available stays disabled when the pause ends.
    const sGameState& state = *sGameState::instance();
    const std::pair<ShopButton*, std::int32_t> buttons[] = {{m_seed_buy_button, state.m_seeds_flag},
                                                            {m_instrument_buy_button, state.m_tools_flag}};
    for (const auto& [button, flag] : buttons)
    {
        if (!button->isShown())
            continue;
        if (paused || flag == kLocked)
            button->disable();
        else
            button->enable();
    }
}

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
    static_cast<cFarm*>(farm)->cancelWork();
}

void cFarm::onLeftButtonUp(void* farm)
{
    static_cast<cFarm*>(farm)->setInputFlag(false);
}

void cFarm::cancelWork()
{
    const Vector2 cursor = cursorPosition();
    if (isGamePaused() || cursor.x < 0.0f || cursor.y < 0.0f || cursor.x >= kScreenWidth ||
        cursor.y >= kScreenHeight)
        return;
    sGameState& state = *sGameState::instance();
    state.m_task_streak = 0;
    state.m_award_stats[AwardRules::kTaskStreakAward].progress = 0;
    if (state.m_person_position == state.m_walk_target)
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
    if (scythe)
        for (std::int32_t units : scythe->harvest)
            carries_harvest = carries_harvest || units != 0;
    const iWareHouse* warehouse = iWareHouse::getInstance();
    if (target->isAreaType(cActionArea::kWarehouse) && carries_harvest && warehouse &&
        state.getFreeWarehouseSpace() > 0 &&
        state.m_walk_duration < state.m_walk_time + warehouse->getPlayGetAnimationTime())
    {
        state.clearTasks(false);
        return;
    }
    state.m_walk_target = state.m_person_position;
    state.m_walk_start = state.m_person_position;
    state.clearTasks(true);
    if (cPerson* person = cPerson::getInstance())
        person->playIdleAnimation();
}
