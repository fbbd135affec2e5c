/*
 * Answers yes-or-no questions about the game for the lessons by scanning the game state and the
 * tutorial's step flags, changing neither.
 */
#include "game/simulation/LessonRules.h"

#include "game/simulation/ProductionRecipes.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

bool playerHasGoodsToSell()
{
    const sGameState& state = *sGameState::instance();
    // The warehouse total is asked first, so the shelves are walked just when the store is empty.
    if (state.getTotalStock() > 0)
        return true;
    for (const sCounterState& counter : state.m_counters)
        if (counter.owner == sCounterState::kPlayer)
            for (const sShelf& shelf : counter.shelf)
                if (shelf.count > 0 && shelf.product >= 0)
                    return true;
    return false;
}

bool stallWaitsForTheLesson()
{
    return isTutorialOn() && cTutorialManager::isStepDone(kMarketButtonStep) &&
           !cTutorialManager::isStepDone(kStallOpenedStep);
}

bool productionGoodsInStore()
{
    const sGameState& state = *sGameState::instance();
    for (const sProductionPlace& record : state.m_places)
    {
        if (record.type < 0 || record.type >= cGameTables::kBuildingTypeCount)
            continue;
        const std::int32_t output = getRecipeOutput(record.type);
        // The recipe's output indexes m_products, and setRecipe stores it unchecked, so both ends
        // are tested before the stock is read.
        if (output >= 0 && output < static_cast<std::int32_t>(state.m_products.size()) &&
            state.m_products[static_cast<std::size_t>(output)].stock > 0)
            return true;
    }
    return false;
}
