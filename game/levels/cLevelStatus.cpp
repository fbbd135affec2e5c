/*
 * Fills a level window with the progress of the current level and lets OK merely fade it out, so
 * that reading the status changes nothing in the game state.
 */
#include "game/levels/cLevelStatus.h"

#include <string>

#include "game/state/sGameState.h"

cLevelStatus::cLevelStatus(Engine::cView* parent) : cLevelInfoBase(parent)
{
    build(kFile, true, true, &cLevelStatus::onOk);
}

cLevelStatus::~cLevelStatus() = default;

void cLevelStatus::fillFromLevel()
{
    const sGameState& state = *sGameState::instance();
    fillTextAndPicture(state.m_level, true);
    hideTaskRows(true);
    const std::array<sLevelGoal, kTaskRowCount>& announced = state.m_level_goals;
    const std::size_t shown = leadingTasks(announced);
    for (std::size_t i = 0; i < shown; ++i)
    {
        // The level's own tasks hold what is still missing: 10 announced and 4 left give "6/10".
        const std::int32_t done = announced[i].count - state.m_level.tasks[i].count;
        showTaskRow(i, std::to_wstring(done) + L"/" + std::to_wstring(announced[i].count), announced[i].product, true);
    }
    layoutBonusesWithTime();
}

void cLevelStatus::onOk(Engine::cButtonPrototype* /*button*/)
{
    if (cLevelStatus* window = getInstance())
        window->fadeOut();
}
