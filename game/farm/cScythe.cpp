#include "game/farm/cScythe.h"

#include <algorithm>

#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "game/controls/cProgressDiscrete.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cPerson.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The tutorial brings the scythe out in the second level, or once this step is done.
constexpr int kShownAfterStep = 6;
constexpr int kScytheLevel = 2;
// The harvest lesson: step 7 points at the scythe in the first level, 8 to 10 at the ripe plot.
constexpr int kHarvestLevel = 1;
constexpr int kPickScytheStep = 7;

bool scytheShownByTutorial()
{
    const sGameState& state = *sGameState::instance();
    return (state.m_level.level_number == kScytheLevel && state.m_level_accepted) ||
           cTutorialManager::isStepDone(kShownAfterStep);
}

} // namespace

cScythe::cScythe(int uid, Engine::cView* parent, int drag_state)
    : cHandTool(uid, parent, drag_state, kScythe, kModelCount)
{
    m_load_bar = new cProgressDiscrete(this);
    m_crop_icon = new Engine::cPicture(this);
    m_crop_plate = new Engine::cPicture(this);
    loadDescription(kLayoutFile);
    setColor(getNormalColor());
    setDragState(drag_state);
    refreshLook();
    applyTutorialVisibility(scytheShownByTutorial());
}

void cScythe::loadToolWidgets(const Engine::iXML& node)
{
    Engine::loadChild(node, "Collected", *m_load_bar);
    Engine::loadChild(node, "WhatCollected", *m_crop_icon);
    Engine::loadChild(node, "WhatSubst", *m_crop_plate);
    for (Engine::cControl* widget : {static_cast<Engine::cControl*>(m_load_bar),
                                     static_cast<Engine::cControl*>(m_crop_icon),
                                     static_cast<Engine::cControl*>(m_crop_plate)})
    {
        placeWidget(*widget, false);
        widget->hide();
    }
}

int cScythe::loadTotal(int& last_crop) const
{
    last_crop = -1;
    const sPlacedObject* record = getRecord();
    if (!record)
        return 0;
    int total = 0;
    for (std::size_t crop = 0; crop < record->harvest.size(); ++crop)
    {
        total += std::max(record->harvest[crop], 0);
        if (record->harvest[crop] > 0)
            last_crop = static_cast<int>(crop);
    }
    return total;
}

void cScythe::refreshLoad()
{
    const sPlacedObject* record = getRecord();
    int last_crop = -1;
    const int total = loadTotal(last_crop);
    // A capacity from a damaged save must not ask for billions of step pictures.
    const int capacity = record ? std::clamp(record->capacity, 0, kMaxLoadSteps) : 0;
    m_load_bar->setMaxValue(static_cast<unsigned>(capacity));
    m_load_bar->setValue(static_cast<unsigned>(std::min(total, capacity)));
    m_load_bar->layout();
    const cGame* game = cGame::getInstance();
    if (total != 0 && getModel() != kModelWithoutCropIcon && game && last_crop >= 0)
    {
        m_crop_icon->assign(game->getProductIcon(last_crop));
        m_crop_icon->rebuild();
    }
}

void cScythe::refreshLook()
{
    cHandTool::refreshLook();
    refreshLoad();
}

void cScythe::showCollected(bool on)
{
    if (!on)
    {
        m_load_bar->hide();
        m_crop_icon->hide();
        m_crop_plate->hide();
        return;
    }
    refreshLoad();
    m_load_bar->show();
    int last_crop = -1;
    if (loadTotal(last_crop) != 0 && getModel() != kModelWithoutCropIcon)
    {
        m_crop_icon->show();
        m_crop_plate->show();
    }
    else
    {
        m_crop_icon->hide();
        m_crop_plate->hide();
    }
}

void cScythe::update()
{
    const sLifeCheck self = lifeCheck();
    cHandTool::update();
    if (self.alive())
        runHarvestLesson();
}

void cScythe::runHarvestLesson()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    const cFarm* farm = cFarm::getInstance();
    if (!tutorial || !tutorial->isEnabled() || !farm || isGamePaused())
        return;
    const sGameState& state = *sGameState::instance();
    cFarmField* ripe = farm->findRipeOwnedField();
    if (state.m_level.level_number == kHarvestLevel && state.m_level_accepted && tutorial->isStepDue(kPickScytheStep))
    {
        if (state.isPersonBusy() || !ripe)
            tutorial->restartStepTimer(kPickScytheStep);
        else
            tutorial->showActionStep(kPickScytheStep, this, Vector2(), true);
    }
    // The cuts are asked for only with the scythe in hand: a lesson started again from the scythe may
    // keep the steps of the sheaves cut before.
    if (!cTutorialManager::isStepDone(kPickScytheStep))
        return;
    // Each cut points at a ripe plot the farmer is not yet sent to: the plot under his scythe would
    // take no new cut. A cut taken or under way already was made without asking.
    for (int step = kPickScytheStep + 1; step <= kLastHarvestStep; ++step)
    {
        if (!cTutorialManager::isStepDone(step - 1) || !tutorial->isStepDue(step))
            continue;
        if (cFarm::countCutsTakenOrUnderWay() >= step - kPickScytheStep)
            cTutorialManager::setStepDone(step);
        else if (cFarmField* left = farm->findRipeFieldLeftToMow())
        {
            // The arrow keeps off the farmer on his way and the plot he is sent to mow, which lie by the
            // plot it names: on them it would seem to name them instead.
            const sTask& mowing = *sGameState::instance()->getCurrentTask();
            if (mowing.isActive() && mowing.target_view)
            {
                tutorial->keepNextBubbleClearOfWay(cPerson::getInstance(), mowing.position);
                tutorial->keepNextBubbleClearOf(mowing.target_view);
            }
            else
                tutorial->keepNextBubbleClearOf(cPerson::getInstance());
            tutorial->showActionStep(step, left, Vector2(), false);
        }
    }
}
