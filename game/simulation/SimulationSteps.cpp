#include "game/simulation/SimulationSteps.h"

#include <algorithm>
#include <cmath>

#include "game/simulation/CustomerStateMachine.h"
#include "game/simulation/FarmerSteps.h"
#include "game/simulation/PlotGrowth.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/state/SaturatingAdd.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/simulation/LessonRules.h"
#include "game/economy/iManufacture.h"
#include "game/economy/iMarket.h"
#include "game/farm/iFarm.h"
#include "game/farm/iWareHouse.h"
#include "game/scenario/cGameplay.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Award statistics: the all-watered and all-producing runs, units produced (two awards count them).
constexpr std::size_t kAllWateredAward = 14;
constexpr std::size_t kAllProducingAward = 22;
constexpr std::size_t kProducedAwardA = 1;
constexpr std::size_t kProducedAwardB = 4;
// While the tutorial runs and this step is not done, production is ten times as fast and makes room in
// a full warehouse by taking one of the first field products.
constexpr int kProductionLessonStep = 40;
constexpr int kProductionLessonIntroStep = 39;
constexpr float kProductionLessonSpeedUp = 10.0f;
constexpr std::int32_t kRoomMadeFromProducts = 5;
constexpr float kComplete = 100.0f;

void runAwardTimer(std::uint8_t condition, float& time, sAwardStat& award, float dt)
{
    time = condition ? time + dt : 0.0f;
    award.progress = truncateSaturated(time);
}

bool isWayPoint(iMarket& market, std::int32_t index)
{
    return index >= 0 && index < market.getWayPointCount();
}

// A regular customer of a drawn type comes for a product drawn by demand, entering at a random spawn
// point with the market's patience; nobody comes while no product is in demand.
void spawnNextCustomer(cGame& game, iMarket& market, sGameState& state)
{
    // A full market takes nobody in (the save keeps no more customers than this).
    if (state.m_customers.size() >= sGameState::kMaxCustomers)
        return;
    const int type = game.randomCustomerType();
    const int product = cGame::randomDemandProduct();
    if (product == -1)
        return;
    const std::int32_t spawn = market.randomSpawnPoint();
    if (!isWayPoint(market, spawn))
        return;
    market.spawnCustomer(type, product, spawn, market.randomPointNear(spawn), -1, Vector2(), false, 0, 0,
                         market.getCustomerWaitTimeout(), 0.0f, false);
}

// ---- production ------------------------------------------------------------------------------------

bool tutorialEnabled(const cTutorialManager* tutorial)
{
    return tutorial && tutorial->isEnabled();
}

bool isLessonProduction()
{
    return tutorialEnabled(cTutorialManager::getInstance()) && !cTutorialManager::isStepDone(kProductionLessonStep);
}

// The building makes units: something is loaded and, for a two-input building, both inputs are.
bool isLoaded(const sProductionPlace& place)
{
    if (place.loaded <= 0)
        return false;
    return getRecipeInput(place.type, true) == -1 || place.loaded2 > 0;
}

bool hasBuilding(const cGame& game, const sProductionPlace& place)
{
    return place.type >= 0 && place.type < static_cast<std::int32_t>(kBuildingTypeCount) && place.level >= 0 &&
           place.level <= game.getDepotMaxLevel(place.type);
}

// Makes room for one unit in the lesson: one unit of the first field product in store goes.
void takeOneFieldProduct(sGameState& state)
{
    for (std::int32_t product = 0; product < kRoomMadeFromProducts; ++product)
    {
        if (state.m_products[product].stock <= 0)
            continue;
        if (iWareHouse* warehouse = iWareHouse::getInstance())
            warehouse->takeProducts(product, 1);
        else
            state.m_products[product].stock -= 1;
        return;
    }
}

void completeUnit(cGame& game, iManufacture* area, sProductionPlace& place, std::int32_t index)
{
    sGameState& state = *sGameState::instance();
    if (area)
        area->clearLoadedFlag(index);

    const std::int32_t output = getRecipeOutput(place.type);
    place.progress = 0.0f;
    place.loaded -= 1;
    if (getRecipeInput(place.type, true) != -1)
        place.loaded2 -= 1;
    sProductState& made = state.m_products[output];
    made.stock = addSaturated(made.stock, 1);
    // The unit goes into store without the warehouse's own transfer, so the HUD's figure is told here.
    if (cGameView* view = cGameView::getInstance())
        view->refreshWareButton();

    const std::int32_t experience = area ? area->getProductExperience(output) : 0;
    if (area)
    {
        area->refresh();
        area->showUnitMade(index, output, experience);
    }
    game.addProductExperience(output, 1);
    game.addManufactureExperience(experience, true);
    for (std::size_t award : {kProducedAwardA, kProducedAwardB})
        state.m_award_stats[award].progress = addSaturated(state.m_award_stats[award].progress, 1);
    game.countLevelProduct(output, 1);
    if (area)
    {
        if (place.loaded == 0)
            area->playHouseJobDoneSound(index);
        area->refreshHouse(index);
    }
}

// One place's frame; false when it did not produce (the all-producing run breaks). In the lesson,
// production is faster and makes room in a full warehouse.
bool producePlace(cGame& game, iManufacture* area, bool holding, bool lesson, std::int32_t index, float dt)
{
    sGameState& state = *sGameState::instance();
    sProductionPlace& place = state.m_places[index];
    if (!hasBuilding(game, place))
        return false;
    if (holding)
    {
        if (area && place.loaded > 0 && place.progress < kComplete)
            area->advanceHouseAnimation(index, dt);
        return true;
    }
    if (!isLoaded(place))
    {
        if (area)
            area->restartHouseAnimation(index);
        return false;
    }

    float unit_time = game.getDepotInfo(place.type, place.level).speed;
    if (lesson)
        unit_time /= kProductionLessonSpeedUp;
    // A building without a production time makes its unit at once.
    place.progress = unit_time > 0.0f ? place.progress + dt * kComplete / unit_time : kComplete;
    if (place.progress < kComplete)
    {
        if (area)
            area->advanceHouseAnimation(index, dt);
        return true;
    }
    if (state.getFreeWarehouseSpace() <= 0)
    {
        if (!lesson)
        {
            // It waits, full, for the first frame with room.
            place.progress = kComplete;
            return false;
        }
        takeOneFieldProduct(state);
    }
    completeUnit(game, area, place, index);
    return true;
}

// ---- hotbeds and sprinklers --------------------------------------------------------------------------

bool ages(const sPlacedObject& object)
{
    return object.kind == sPlacedObject::kHotbed || object.kind == sPlacedObject::kSprinkle;
}

void breakObject(sGameState& state, const sPlacedObject& object)
{
    const std::int32_t uid = object.uid;
    iFarm* farm = iFarm::getInstance();
    if (farm)
        farm->stopObjectWorking(uid);
    std::int32_t& count = object.kind == sPlacedObject::kHotbed ? state.m_hotbed_count : state.m_sprinkle_count;
    count = std::max(count - 1, 0);
    if (farm)
    {
        farm->playInstrumentBrokenSound();
        farm->removeObject(uid);
    }
    else
        state.removeObject(uid);
}

} // namespace

void runSimulationSteps(cGame& game, float dt)
{
    runAwardTimers(dt);
    runPlotGrowth(game, dt);
    runFarmerStep(game, dt);
    runMarketStep(game, dt);
    runProductionStep(game, dt);
    runObjectLifetimes(dt);

    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (tutorialEnabled(tutorial) && tutorial->isStepShowing())
        return;
    sGameState& state = *sGameState::instance();
    if (!state.m_level_announced)
    {
        if (cGameplay* timeline = cGameplay::getInstance())
            timeline->update(dt);
    }
    else if (state.m_level_accepted)
        state.m_level.update(dt);
}

void runAwardTimers(float dt)
{
    sGameState& state = *sGameState::instance();
    runAwardTimer(state.m_all_watered, state.m_all_watered_time, state.m_award_stats[kAllWateredAward], dt);
    runAwardTimer(state.m_all_producing, state.m_all_producing_time, state.m_award_stats[kAllProducingAward], dt);
}

void runMarketStep(cGame& game, float dt)
{
    iMarket* market = iMarket::getInstance();
    if (!market)
        return;
    sGameState& state = *sGameState::instance();
    market->updateWaitGauges();

    state.m_price_revision_timer -= dt;
    if (state.m_price_revision_timer <= 0.0f)
    {
        state.m_price_revision_timer = market->randomRevisionDelay();
        market->revisePrices();
    }

    // A removal moves the last record into this slot, which is examined again.
    for (std::size_t slot = 0; slot < state.m_customers.size();)
    {
        if (updateCustomerState(state.m_customers[slot], dt))
            ++slot;
        else
            state.removeCustomer(state.m_customers[slot].id);
    }

    state.m_customer_timer -= dt;
    if (state.m_customer_timer > 0.0f)
        return;
    // A damaged interval (none, negative or not a number) would bring a customer every frame.
    if (!(state.m_customer_interval > 0.0f) || !std::isfinite(state.m_customer_interval))
        state.m_customer_interval = sGameState::kNewGameCustomerInterval;
    state.m_customer_timer = state.m_customer_interval;
    spawnNextCustomer(game, *market, state);
}

// The lesson praises the first goods once they are in the warehouse, and points where they went: the
// HUD's warehouse figure. Asked every step, not only as a unit is made: a unit made while another bubble
// spoke would otherwise leave the lesson waiting for goods the player may never make again.
void praiseFirstGoods(sGameState& state)
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorialEnabled(tutorial) || !cTutorialManager::isStepDone(kProductionLessonIntroStep) ||
        cTutorialManager::isStepDone(kProductionLessonStep))
        return;
    // The building may stand on any place the player chose.
    if (!productionGoodsInStore())
        return;
    if (!tutorial->isStepDue(kProductionLessonStep))
        return;
    const cGameView* hud = cGameView::getInstance();
    tutorial->showInfoStep(kProductionLessonStep, hud ? hud->getWarehouseFigure() : nullptr, Vector2(), false);
}

void runProductionStep(cGame& game, float dt)
{
    sGameState& state = *sGameState::instance();
    iManufacture* area = iManufacture::getInstance();
    if (area)
        area->runLoadHolds(dt);
    bool holding = false;
    for (std::int32_t index = 0; area && !holding && index < static_cast<std::int32_t>(kPlaceCount); ++index)
        holding = state.m_places[index].type != sProductionPlace::kEmpty && area->isHouseHolding(index);

    const bool lesson = isLessonProduction();
    bool all_producing = true;
    for (std::int32_t index = 0; index < static_cast<std::int32_t>(kPlaceCount); ++index)
    {
        if (!producePlace(game, area, holding, lesson, index, dt))
            all_producing = false;
        if (area)
            area->refreshHouseProcessGauge(index);
    }
    state.m_all_producing = all_producing ? 1 : 0;
    praiseFirstGoods(state);
}

void runObjectLifetimes(float dt)
{
    sGameState& state = *sGameState::instance();
    for (sPlacedObject& object : state.m_objects)
    {
        if (!ages(object))
            continue;
        if (object.expand_timer != 0.0f)
        {
            object.expand_timer -= dt;
            if (object.expand_timer <= 0.0f)
            {
                object.expand_timer = 0.0f;
                if (iFarm* farm = iFarm::getInstance())
                    farm->startObjectWorking(object.uid);
            }
        }
        else if (object.paid)
        {
            object.life_timer -= dt;
            if (object.life_timer <= 0.0f)
            {
                object.life_timer = 0.0f;
                breakObject(state, object); // the record goes: the pass ends here
                return;
            }
        }
    }
}
