#include "game/farm/cWaterSource.h"

#include "engine/devices/iGraphics.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "game/effects/RefusalWords.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/CachedLayout.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/controls/SceneSound.h"
#include "game/awards/AwardRules.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

sUpgradeLimit& wellLevelSlot()
{
    return sGameState::instance()->m_upgrade_limits[sGameState::kWaterSourceLimit];
}

bool holdsHose()
{
    return sGameState::instance()->getJobKind() == sGameState::kHoldsHose;
}

// The farmer's worker state while he pours from the pot.
constexpr std::int32_t kPotPouringMode = sGameState::kModeWateringHose - 1;

bool isWatering()
{
    const std::int32_t mode = sGameState::instance()->getPersonMode();
    return mode == kPotPouringMode || mode == sGameState::kModeWateringHose;
}

// The watering lesson of the first level: fill the pot here (step 2), then water one plot after the
// other until four hold water (steps 3 to 6, step k while k - 3 plots hold water).
constexpr int kFirstWaterStep = 3;
constexpr int kLastWaterStep = 6;
constexpr int kWellUpgradeHintStep = 45;

} // namespace

cWaterSource::cWaterSource(int id, Engine::cView* parent) : cFarmBuilding(id, parent, kWaterSource), m_upgrade(this)
{
    m_pot = new Engine::cPicture(this);
    loadCachedLayout(*this, kLayoutFile);
    // A saved level outside the rows is mended once, here, with its report; it shows the nearest row.
    if (!m_levels.empty())
        wellLevelSlot().second = getCurrentLevel();
    m_upgrade.getButton()->setClickCallback(&cWaterSource::onUpgradeClick);
    refreshUpgradeUi();
}

cWaterSource::~cWaterSource()
{
    releaseSceneSound(m_upgrade_sound);
    releaseSceneSound(m_load_pot_sound);
}

void cWaterSource::applyState(int state)
{
    cFarmBuilding::applyState(state);
    // The pot's opaque pixels take the hover highlight as the building's do, and mark the mask only
    // while the building is lit: a frame that marks it is drawn with a stencil, which costs more.
    const bool lit = (getRenderType() & Engine::RenderFlag::kMaskWriter) != 0;
    const unsigned flags = m_pot->getRenderType();
    m_pot->setRenderType(lit ? flags | Engine::RenderFlag::kMaskWriter : flags & ~Engine::RenderFlag::kMaskWriter);
}

void cWaterSource::load(const Engine::iXML& node)
{
    cFarmBuilding::load(node);
    m_upgrade.load(node);
    Engine::loadChild(node, "Pot", *m_pot);
    Engine::iXML* info = nullptr;
    if (!node.getChild("Info", info) || !info)
        return;
    parseFloat(m_sprinkle_watering_speed, info->getAttribute(L"SprinkleWateringSpeed"));
    m_levels = readWaterSourceLevels(*info, kLayoutFile);
    m_looks.clear();
    m_level_tips.clear();
    Engine::iXML* upgrades = nullptr;
    info->getChild("Upgrades", upgrades);
    for (std::size_t i = 0; i < m_levels.size(); ++i)
    {
        auto looks = std::make_unique<sLooks>();
        if (const Engine::iXML* row = upgrades ? levelRowNode(*upgrades, i) : nullptr)
        {
            looks->normal.load(*row);
            Engine::iXML* work = nullptr;
            if (row->getChild("Work", work) && work)
                looks->work.load(*work);
            m_level_tips.emplace_back(row->getAttribute(L"TipTitle"), row->getAttribute(L"TipText"));
        }
        else
            m_level_tips.emplace_back();
        m_looks.push_back(std::move(looks));
    }
    m_upgrade_sound = loadSceneSound(info->getAttribute(L"UpgradeSound"), kLayoutFile);
    m_load_pot_sound = loadSceneSound(info->getAttribute(L"LoadPotSound"), kLayoutFile);
}

std::int32_t cWaterSource::getCurrentLevel() const
{
    return clampLevel(wellLevelSlot().second, m_levels.size(), "The water source");
}

void cWaterSource::setLevel(std::int32_t level)
{
    const std::int32_t clamped = clampLevel(level, m_levels.size(), "The water source");
    if (clamped >= 0 && clamped != wellLevelSlot().second)
    {
        wellLevelSlot().second = clamped;
        playUpgradeSound();
    }
    refreshUpgradeUi();
}

bool cWaterSource::isMaxLevel() const
{
    return getCurrentLevel() >= getLevelCount() - 1;
}

std::int32_t cWaterSource::getLevelCost(std::int32_t row) const
{
    return row >= 0 && row < getLevelCount() ? m_levels[static_cast<std::size_t>(row)].cost : 0;
}

const sWaterSourceLevel* cWaterSource::currentRow() const
{
    const std::int32_t level = getCurrentLevel();
    return level >= 0 ? &m_levels[static_cast<std::size_t>(level)] : nullptr;
}

float cWaterSource::getSpeed() const
{
    const sWaterSourceLevel* row = currentRow();
    return row ? row->speed : 0.0f;
}

float cWaterSource::getPotCapacity() const
{
    return m_levels.empty() ? 0.0f : m_levels.front().water_capacity;
}

float cWaterSource::getPotSpeed() const
{
    return m_levels.empty() ? 0.0f : m_levels.front().speed;
}

void cWaterSource::takeLook(const Engine::cState& look)
{
    if (look.isDifferent(*this))
    {
        assign(look);
        rebuild();
    }
}

void cWaterSource::refreshLook()
{
    const std::int32_t level = getCurrentLevel();
    const bool pot_carried = sGameState::instance()->getJobKind() == sGameState::kHoldsPot;
    if (level != 0 || pot_carried)
        m_pot->hide();
    else
        m_pot->show();
    if (level < 0)
        return;
    const sLooks& looks = *m_looks[static_cast<std::size_t>(level)];
    assign(holdsHose() ? looks.work : looks.normal);
    setHitMask(m_levels[static_cast<std::size_t>(level)].texture_mask);
    rebuild();
}

void cWaterSource::setIdle(bool idle)
{
    const std::int32_t level = getCurrentLevel();
    if (level <= 0)
        return;
    const sLooks& looks = *m_looks[static_cast<std::size_t>(level)];
    takeLook(idle ? looks.normal : looks.work);
    if (!idle)
        setAnimPosition(0.0f);
}

void cWaterSource::refreshUpgradeUi()
{
    refreshLook();
    const std::int32_t level = getCurrentLevel();
    const sGameState& state = *sGameState::instance();
    const bool paused = isGamePaused();
    m_upgrade.show(BuildingUpgrade::offer(level, m_levels, state.getFarmLevel(), state.getMoney(), paused), paused);
    if (const std::size_t next = static_cast<std::size_t>(level + 1); level >= 0 && next < m_level_tips.size())
        m_upgrade.setTip(m_level_tips[next].first, m_level_tips[next].second);
    // The hose in hand: no upgrade until it is put back.
    if (holdsHose())
        m_upgrade.getButton()->hideWithTip();
}

void cWaterSource::onUpgradeClick(Engine::cButtonPrototype* /*button*/)
{
    cWaterSource* source = getInstance();
    if (!source || isGamePaused() || refuseWhileBubbleShows(cFarm::getInstance(), *source->m_upgrade.getButton()))
        return;
    // The can cannot turn into a hose in his hands while it pours.
    if (isWatering())
    {
        const Engine::cButtonPrototype& button = *source->m_upgrade.getButton();
        refuseOnFarm(L"Not while he waters: click again when he is done",
                     wordsPointOver(button));
        return;
    }
    const std::int32_t level = source->getCurrentLevel();
    sGameState& state = *sGameState::instance();
    if (!BuildingUpgrade::buy(state, level, source->m_levels, false))
        return;
    // The pot leaves the farmer's hands: from now on he takes the hose.
    if (state.getJobKind() == sGameState::kHoldsPot)
    {
        state.m_job_kind = 0;
        state.m_pot_water = 0.0f;
        if (cPerson* person = cPerson::getInstance())
        {
            // The can's water goes with it: its bar would stand over him until his next job.
            person->showProgress(false, 0.0f);
            if (state.isFarmerUnderway())
                person->playMoveAnimation();
            else
                person->playIdleAnimation();
        }
    }
    source->setLevel(level + 1);
    checkFarmFullyEquipped();
}

void cWaterSource::update()
{
    cFarmBuilding::update();
    if (sGameState::instance()->getPersonMode() == sGameState::kModeWateringHose)
    {
        const float dt = Engine::iTime::getInstance() ? Engine::iTime::getInstance()->getFrameTime() : 0.0f;
        setAnimPosition(getAnimPosition() + dt);
    }
    if (m_upgrade.getButton()->isVisible())
        sGameState::instance()->m_new_marks[sGameState::kMarkWaterSourceUpgrade] = 0;
    if (isGamePaused())
        return;
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial)
        return;
    runWateringLesson(*tutorial);
    m_upgrade.raiseTutorialHint(*tutorial, kWellUpgradeHintStep);
}

void cWaterSource::runWateringLesson(cTutorialManager& tutorial)
{
    const sGameState& state = *sGameState::instance();
    const cFarm* farm = cFarm::getInstance();
    if (!farm || state.m_level.level_number != 0 || !state.m_level_accepted)
        return;
    const int watered = farm->countWateredOwnedFields();
    const bool pouring = state.getPersonMode() == kPotPouringMode;
    // The farmer takes no water before the goal panel's step is done: the well's step waits for it.
    if (cTutorialManager::isStepDone(kFillPotStep - 1) && tutorial.isStepDue(kFillPotStep))
    {
        if (watered < kLastWaterStep - kFirstWaterStep + 1)
            tutorial.showActionStep(kFillPotStep, this, Vector2(), false);
        else
            cTutorialManager::setStepDone(kFillPotStep);
    }
    for (int step = kFirstWaterStep; step <= kLastWaterStep; ++step)
    {
        if (!cTutorialManager::isStepDone(step - 1) || !tutorial.isStepDue(step))
            continue;
        // Fewer plots than the step expects: while the farmer pours on one the step waits for it (the
        // dry plot to point at would be that one); a plot that dried up is asked for again. Marking the
        // step done then would end the lesson before the plots are watered.
        const int expected = step - kFirstWaterStep;
        if (watered < expected && pouring)
            return;
        if (watered <= expected)
        {
            // The arrow keeps off the farmer, who stands by the well or the plot he watered.
            tutorial.keepNextBubbleClearOf(cPerson::getInstance());
            tutorial.showActionStep(step, farm->findDryOwnedField(), Vector2(), false);
            return;
        }
        // The player watered ahead of the lesson: this step and those his plots already answer are done.
        cTutorialManager::setStepDone(step);
        for (int later = step + 1; later <= kLastWaterStep; ++later)
            if (watered > later - kFirstWaterStep)
                cTutorialManager::setStepDone(later);
    }
}

void cWaterSource::playUpgradeSound()
{
    playSceneSound(m_upgrade_sound);
}

void cWaterSource::playLoadPotSound()
{
    playSceneSound(m_load_pot_sound);
}
