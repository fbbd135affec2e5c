#include "game/levels/cLevelComplete.h"

#include <string>

#include "engine/kernel/ErrorReport.h"
#include "game/state/sGameState.h"

namespace
{

// The mark of a completed level in the game state's per-level marks.
constexpr std::int32_t kLevelCompleted = 2;

} // namespace

cLevelComplete::cLevelComplete(Engine::cView* parent) : cLevelInfoBase(parent)
{
    build(kFile, true, true, &cLevelComplete::onOk);
}

cLevelComplete::~cLevelComplete() = default;

void cLevelComplete::fillFromLevel()
{
    sGameState& state = *sGameState::instance();
    showCharacter(state.m_level.pic_index);
    const std::int32_t number = state.m_level.level_number;
    if (number >= 0 && static_cast<std::size_t>(number) < state.m_level_states.size())
        state.m_level_states[static_cast<std::size_t>(number)] = kLevelCompleted;
    else
        Engine::logErrorLine("The completed level has the number " + std::to_string(number) +
                             ", which has no completion mark: none is set.");
    // The sensors keep their own state: they hide and show with their icons.
    hideTaskRows(false);
    const std::array<sLevelGoal, kTaskRowCount>& announced = state.m_level_goals;
    const std::size_t shown = leadingTasks(announced);
    for (std::size_t i = 0; i < shown; ++i)
        showTaskRow(i, std::to_wstring(announced[i].count), announced[i].product, false);
    // The time line has no place here; the bonuses are laid out for every level, with a LevelTime too.
    layoutBonuses(false);
}

void cLevelComplete::onOk(Engine::cButtonPrototype* /*button*/)
{
    if (cLevelComplete* window = getInstance())
        window->payBonusesOnOk();
}
