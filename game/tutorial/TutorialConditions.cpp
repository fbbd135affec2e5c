#include "game/tutorial/TutorialConditions.h"

#include <algorithm>
#include <vector>

#include "game/state/sGameState.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/ProductionLesson.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cWaterSource.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelStatus.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The farmer's worker states and the kinds of thing he carries.
constexpr int kModeDigging = 0;
constexpr int kModeSowing = 7;
constexpr int kModeWatering = 8;
constexpr int kJobWateringPot = 1;
constexpr int kJobStarterSpade = 2;
constexpr int kJobStarterScythe = 5;
constexpr int kJobSeedPackage = 9;
// A ploughed field.
constexpr int kPloughedState = 7;


std::vector<cFarmField*> ownedFields()
{
    std::vector<cFarmField*> fields;
    if (const cFarm* farm = cFarm::getInstance())
        farm->getOwnedFields(fields);
    return fields;
}

int wateredFieldCount()
{
    int count = 0;
    for (const cFarmField* field : ownedFields())
        count += field->getWater() != 0.0f ? 1 : 0;
    return count;
}

tStepCondition atLeastWatered(int fields)
{
    return [fields](Engine::cView*) { return wateredFieldCount() >= fields; };
}

tStepCondition cutsAtLeast(int cuts)
{
    return [cuts](Engine::cView*) { return cFarm::countCutsTakenOrUnderWay() >= cuts; };
}

tStepCondition carries(int job)
{
    return [job](Engine::cView*) { return gameState().getJobKind() == job; };
}

// The singleton view exists and is on screen.
template <class View> tStepCondition viewVisible()
{
    return [](Engine::cView*)
    {
        const View* view = View::getInstance();
        return view && view->isVisible();
    };
}

// The singleton view exists and is shown (its own flag, whatever its parents).
template <class View> bool isViewShown()
{
    const View* view = View::getInstance();
    return view && view->isShown();
}

template <class View> tStepCondition viewShown()
{
    return [](Engine::cView*) { return isViewShown<View>(); };
}

tStepCondition farmShown()
{
    return [](Engine::cView*)
    {
        const cFarm* farm = cFarm::getInstance();
        return farm && farm->isShown();
    };
}

} // namespace

namespace TutorialConditions
{

void store(cTutorialManager& tutorial)
{
    // The level lesson: the letter opened the level's window, then the goal panel's button its status.
    tutorial.setStepCondition(0, [](Engine::cView*)
                              { return isViewShown<cLevelInfo>() || isViewShown<cLevelInfoTutorialLesson>(); });
    tutorial.setStepCondition(1, [](Engine::cView*)
    {
        return isViewShown<cLevelStatus>() || isViewShown<cLevelInfoTutorialLesson>() || !isViewShown<cAim>();
    });
    tutorial.setStepCondition(2, [](Engine::cView*)
    {
        const cWaterSource* source = cWaterSource::getInstance();
        return source && source->getCurrentLevel() == 0 && gameState().getJobKind() == kJobWateringPot &&
               gameState().getPotWater() != 0.0f;
    });
    tutorial.setStepCondition(3, [](Engine::cView*)
                              { return gameState().getPersonMode() == kModeWatering || wateredFieldCount() >= 1; });
    tutorial.setStepCondition(4, atLeastWatered(2));
    tutorial.setStepCondition(5, atLeastWatered(3));
    tutorial.setStepCondition(6, atLeastWatered(4));
    tutorial.setStepCondition(7, carries(kJobStarterScythe));
    // Each cut counts once the farmer is sent to it: the player may send him on while he still mows.
    tutorial.setStepCondition(8, cutsAtLeast(1));
    tutorial.setStepCondition(9, cutsAtLeast(2));
    tutorial.setStepCondition(10, cutsAtLeast(3));
    tutorial.setStepCondition(11, [](Engine::cView*) { return gameState().getStock(0) != 0; });
    tutorial.setStepCondition(12, viewVisible<cMarket>());
    // The selling lesson: the stall window is open, a ware went onto a shelf, a ware came back.
    tutorial.setStepCondition(14, viewShown<cExchange>());
    tutorial.setStepCondition(15, [](Engine::cView*) { return exchangeMovedToShelf != 0; });
    tutorial.setStepCondition(16, [](Engine::cView*) { return exchangeMovedToWarehouse != 0; });
    tutorial.setStepCondition(19, farmShown());
    tutorial.setStepCondition(20, viewShown<cSeedMarket>());
    // The bought seeds hang on the cursor.
    tutorial.setStepCondition(21, [](Engine::cView*)
    {
        const cActionArea* held = getDraggedInstrument();
        return held && held->isAreaType(cActionArea::kSeedPackage);
    });
    tutorial.setStepCondition(22, [](Engine::cView*)
    {
        const sPlacedObject* package = gameState().findFirstSeedPackage();
        const cFarm* farm = cFarm::getInstance();
        return package && farm && farm->findSeedPackage() && package->drag_state == sPlacedObject::kLying;
    });
    tutorial.setStepCondition(23, carries(kJobStarterSpade));
    tutorial.setStepCondition(24, [](Engine::cView*)
    {
        if (gameState().getPersonMode() == kModeDigging)
            return true;
        for (const cFarmField* field : ownedFields())
            if (field->record().state == kPloughedState)
                return true;
        return false;
    });
    tutorial.setStepCondition(25, carries(kJobSeedPackage));
    tutorial.setStepCondition(26, [](Engine::cView*) { return gameState().getPersonMode() == kModeSowing; });
    // The contract lesson: the offer dialog, then the delivery dialog, is open.
    tutorial.setStepCondition(27, viewVisible<cMarket>());
    tutorial.setStepCondition(28, viewVisible<cAddLevelInfo>());
    tutorial.setStepCondition(30, viewVisible<cAddLevelConfirm>());
    tutorial.setStepCondition(32, viewShown<cInstrumentMarket>());
    tutorial.setStepCondition(34, viewVisible<cManufacture>());
    // The building lesson: the building shop is open, the building stands on a place of the player's
    // choosing (the arrow shows the first), it works.
    tutorial.setStepCondition(35, viewVisible<cBuildingMarket>());
    tutorial.setStepCondition(38, [](Engine::cView*) { return ProductionLesson::buildingPlace() >= 0; });
    tutorial.setStepCondition(39, [](Engine::cView*) { return ProductionLesson::anyJobStarted(); });
    tutorial.setStepCondition(40, [](Engine::cView*) { return gameState().getStock(51) != 0; });
    // Marks itself done as well: the field no longer needs water, or the farmer is sent to it with water
    // (the words have nothing more to ask of the player).
    tutorial.setStepCondition(54, [](Engine::cView* target)
    {
        const auto* field = dynamic_cast<const cFarmField*>(target);
        if (!field || !Engine::cView::exists(target))
            return false;
        const std::int32_t mode = gameState().getPersonMode();
        const bool brings_water = mode == kModeWatering || mode == sGameState::kModeWateringHose ||
                                  (gameState().getJobKind() == kJobWateringPot && gameState().getPotWater() > 0.0f);
        if (field->needsWater() && !(field->isFarmerSentHere() && brings_water))
            return false;
        cTutorialManager::setStepDone(54);
        return true;
    });
    // Steps whose only close is the player's action elsewhere: the rule never holds.
    for (int step : {18, 29, 31, 37, 50})
        tutorial.setStepCondition(step, [](Engine::cView*) { return false; });
    tutorial.setStepCondition(56, farmShown());
}

} // namespace TutorialConditions
