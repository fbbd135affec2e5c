/*
 * Keeps the done marks of the tutorial steps in the shared game state, not in the manager, so the
 * static calls need no manager instance.
 */
#include "game/progression/cTutorialManager.h"

#include "engine/kernel/iConstants.h"
#include "game/core/sGameState.h"

namespace
{

// The saved state of a step once it is done.
constexpr int kStepDone = 2;

} // namespace

cTutorialManager::cTutorialManager()
{
    // Without constants m_enabled keeps its default, false.
    if (Engine::iConstants* constants = Engine::iConstants::getInstance())
        constants->getBool(L"Tutorial", L"enable", m_enabled);
}

bool cTutorialManager::isStepDone(int step)
{
    const auto& states = sGameState::instance()->m_tutorial_states;
    // The range is tested before indexing: with 5 states, steps -1 and 5 both count as not done.
    return step >= 0 && step < static_cast<int>(states.size()) && states[step] == kStepDone;
}

void cTutorialManager::setStepDone(int step)
{
    auto& states = sGameState::instance()->m_tutorial_states;
    if (step >= 0 && step < static_cast<int>(states.size()))
        states[step] = kStepDone;
}

void cTutorialManager::resetStep(int step)
{
    auto& states = sGameState::instance()->m_tutorial_states;
    if (step >= 0 && step < static_cast<int>(states.size()))
        states[step] = 0;
}

bool isTutorialStepShowing()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isStepShowing();
}
