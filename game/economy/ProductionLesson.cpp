/*
 * Finds the building the production lesson is taught with, stocks the warehouse for its first job
 * and brings the lesson's step marks into line with a loaded game. It keeps nothing between calls:
 * the answers come from the one sGameState record and the tutorial's done marks. resumeFromSave
 * compares the two, so both must already hold the loaded game when it runs.
 */
#include "game/economy/ProductionLesson.h"

#include "game/economy/ProductionTables.h"
#include "game/economy/WarehouseTransfer.h"
#include "game/simulation/LessonRules.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/state/sGameState.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// A place that holds a building of a type the tables know.
bool holdsBuilding(const sProductionPlace& record)
{
    return record.type >= 0 && record.type < cGameTables::kBuildingTypeCount;
}

// One unit out of a full warehouse to make room, of any product but the job's own inputs; false when
// there is none to take.
bool makeRoomKeeping(std::int32_t first, std::int32_t second)
{
    // The lowest-numbered product that can give a unit gives way first.
    for (std::int32_t product = 0; product < static_cast<std::int32_t>(kProductCount); ++product)
        if (product != first && product != second && takeFromWarehouse(product, 1) == 1)
            return true;
    return false;
}

// Units already in stock count: a stock of 1 with a target of 2 gains one. other_input is passed
// on so that making room for one input cannot throw out the other.
void stockAtLeast(std::int32_t product, std::int32_t units, std::int32_t other_input)
{
    if (product < 0)
        return;
    while (warehouseStock(product) < units)
    {
        if (sGameState::instance()->getFreeWarehouseSpace() <= 0 && !makeRoomKeeping(product, other_input))
            return;
        // A unit that is not accepted ends the loop, since the stock would otherwise never reach
        // the target.
        if (putIntoWarehouse(product, 1) != 1)
            return;
    }
}

} // namespace

namespace ProductionLesson
{

int buildingPlace()
{
    const sGameState& state = *sGameState::instance();
    for (std::size_t place = 0; place < kPlaceCount; ++place)
        if (holdsBuilding(state.m_places[place]))
            return static_cast<int>(place);
    return -1;
}

bool anyJobStarted()
{
    for (const sProductionPlace& record : sGameState::instance()->m_places)
        if (record.loaded != 0)
            return true;
    return false;
}

void stockFirstJob(int place)
{
    if (place < 0 || place >= static_cast<int>(kPlaceCount))
        return;
    const sProductionPlace& record = sGameState::instance()->m_places[static_cast<std::size_t>(place)];
    if (!holdsBuilding(record))
        return;
    const std::int32_t first = getRecipeInput(record.type, false);
    const std::int32_t second = getRecipeInput(record.type, true);
    // An input taken twice needs one call for two units; two calls for one unit would both be met
    // by the same unit.
    if (first == second)
    {
        stockAtLeast(first, 2, second);
        return;
    }
    stockAtLeast(first, 1, second);
    stockAtLeast(second, 1, first);
}

void resumeFromSave()
{
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial || !cTutorialManager::isStepDone(kBuyBuildingStep) || cTutorialManager::isStepDone(kFreeBuildingStep))
        return;
    const int place = buildingPlace();
    if (place < 0)
    {
        // Once the unload lesson is done, a missing building is no reason to teach the purchase
        // again.
        if (cTutorialManager::isStepDone(kUnloadLessonStep))
            return;
        for (int step : {kOpenBuildingShopStep, kBuyBuildingStep, kPlaceBuildingStep, kFirstJobStep})
            tutorial->resetStep(step);
        return;
    }
    cTutorialManager::setStepDone(kPlaceBuildingStep);
    // With neither loaded units nor goods in store there is nothing to unload, so the lesson would
    // wait on a job that is not there.
    if (cTutorialManager::isStepDone(kFirstJobStep) && !cTutorialManager::isStepDone(kUnloadLessonStep) &&
        !anyJobStarted() && !productionGoodsInStore())
        tutorial->resetStep(kFirstJobStep);
}

} // namespace ProductionLesson
