#include "game/simulation/FarmerJobs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cView.h"
#include "game/economy/iManufacture.h"
#include "game/effects/cDigEffect.h"
#include "game/effects/cFlyEffect.h"
#include "game/effects/cFlyProductIcon.h"
#include "game/effects/RefusalWords.h"
#include "game/effects/cMowEffect.h"
#include "game/effects/cSowEffect.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/play/cGame.h"
#include "game/state/SaturatingAdd.h"
#include "game/state/sGameState.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Work sounds of the farm by kind.
constexpr int kShovelSound = 0;
constexpr int kTractorSound = 1;
constexpr int kPotSound = 2;
constexpr int kSeedSound = 4;
constexpr int kScytheSound = 5;
constexpr int kMowingMachineSound = 6;
// Worker states.
constexpr std::int32_t kModeFirstMowing = 3;
constexpr std::int32_t kModeLastMowing = 6;
constexpr std::int32_t kModeWateringPot = 8;
// Award statistics a harvest counts toward, and the one of eight crops standing at once.
constexpr std::size_t kHarvestAwardA = 0;
constexpr std::size_t kHarvestAwardB = 3;
constexpr std::size_t kEightCropsAward = 12;
constexpr std::uint32_t kEightCropsBits = 255;

cTutorialManager* tutorial()
{
    cTutorialManager* manager = cTutorialManager::getInstance();
    return manager && manager->isEnabled() ? manager : nullptr;
}

bool tutorialActive()
{
    return tutorial() != nullptr;
}

bool done(int step)
{
    return cTutorialManager::isStepDone(step);
}

// Marks a lesson done while the tutorial runs.
void markDone(int step)
{
    if (tutorialActive())
        cTutorialManager::setStepDone(step);
}

void startWorkSound(int kind)
{
    if (cFarm* farm = cFarm::getInstance())
        farm->startWorkSound(kind);
}

void stopWorkSound()
{
    if (cFarm* farm = cFarm::getInstance())
        farm->stopWorkSound();
}

std::int32_t loadOf(const sPlacedObject& scythe)
{
    std::int32_t load = 0;
    for (std::int32_t units : scythe.harvest)
        load = addSaturated(load, units);
    return load;
}

// The carried object's record; a uid naming no object leaves him holding nothing.
sPlacedObject* carriedRecord()
{
    sGameState& s = gameState();
    if (s.m_carried_object == -1)
        return nullptr;
    sPlacedObject* record = s.findObjectOrNull(s.m_carried_object);
    if (!record)
    {
        Engine::logErrorLine("not found uid: the farmer carried the missing object " +
                             std::to_string(s.m_carried_object) + "; he holds nothing.");
        s.m_carried_object = -1;
        s.m_job_kind = sGameState::kHoldsNothing;
        if (cPerson* person = cPerson::getInstance())
            person->showLoadSign(false, 0, 1);
    }
    return record;
}

void flyIconOf(std::int32_t area_id)
{
    if (cFlyEffect* fly = cFlyEffect::getInstance())
        fly->flyTo(area_id);
}

// He takes the tool up: its icon flies, he holds it, and the tool (and a pot he put down) show it.
void pickUp(const sPlacedObject& tool, std::int32_t job_kind)
{
    sGameState& s = gameState();
    const bool had_pot = s.m_job_kind == sGameState::kHoldsPot;
    const bool same = s.m_carried_object == tool.uid;
    flyIconOf(tool.uid);
    s.m_carried_object = tool.uid;
    s.m_job_kind = job_kind;
    refreshToolLook(tool.uid);
    if (had_pot)
        if (cWaterSource* source = cWaterSource::getInstance())
            source->refreshLook();
    s.countTaskStreak(same);
}

// The view of a tool lying on the farm comes back into sight (the best one he takes next).
void takeBest(const sPlacedObject& tool, std::int32_t job_kind)
{
    sGameState& s = gameState();
    if (cFarm* farm = cFarm::getInstance())
        if (cActionArea* area = farm->findArea(tool.uid))
        {
            area->show();
            area->enable();
        }
    s.m_carried_object = tool.uid;
    s.m_job_kind = job_kind;
}

// A worn tool or an empty package leaves the farm (its view, when it has one) and the game state.
void removeTool(std::int32_t uid)
{
    cFarm* farm = cFarm::getInstance();
    if (farm && farm->findArea(uid))
        farm->removeObject(uid);
    else
        gameState().removeObject(uid);
    if (farm)
        farm->playInstrumentBrokenSound();
}

// ---- arriving at a tool or building ------------------------------------------------------------------

// He came for a tool that a lesson keeps for later: the tool says why he left it, the bubble's words
// while one shows.
void refuseTake(const sPlacedObject& tool, const wchar_t* why)
{
    cFarm* farm = cFarm::getInstance();
    if (!farm || !farm->isVisible())
        return;
    const cTutorialManager* lessons = tutorial();
    showRefusalWords(farm, lessons && lessons->isStepShowing() ? lessons->refusalWords() : why, tool.position);
}

void takeSpade(cPerson& person, const sPlacedObject& spade)
{
    if (tutorialActive() && !done(22) && gameState().findFirstSeedPackage())
    {
        refuseTake(spade, L"Set the seeds down first");
        return;
    }
    pickUp(spade, spade.model + sGameState::kHoldsFirstSpade);
    person.showLoadSign(false, 0, 1);
    person.showProgress(false, 0.0f);
    markDone(23);
}

void takeScythe(cPerson& person, const sPlacedObject& scythe)
{
    if (tutorialActive() && (!done(6) || (done(23) && !done(26))))
    {
        refuseTake(scythe, done(23) ? L"Dig and sow a plot first" : L"Not yet: the harvest comes later");
        return;
    }
    pickUp(scythe, scythe.model + sGameState::kHoldsFirstScythe);
    const std::int32_t load = loadOf(scythe);
    person.showLoadSign(load != 0, load, scythe.capacity);
    person.showProgress(false, 0.0f);
    markDone(7);
}

void takeSeedPackage(cPerson& person, const sPlacedObject& package)
{
    if (tutorialActive() && !done(24))
    {
        refuseTake(package, L"Dig a plot with the spade first");
        return;
    }
    pickUp(package, sGameState::kHoldsSeedPackage);
    person.showLoadSign(true, package.uses_left, package.max_uses);
    person.showProgress(false, 0.0f);
    markDone(25);
}

// He came to the warehouse with nothing to store: the warehouse says what to do, the bubble's words
// while one shows.
void refuseStore(const cWareHouse& warehouse, const wchar_t* why)
{
    const cTutorialManager* lessons = tutorial();
    refuseOnFarm(lessons && lessons->isStepShowing() ? lessons->refusalWords() : why, warehouse.getPosition());
}

void unloadScythe(cGame& game, cPerson& person)
{
    sGameState& s = gameState();
    cWareHouse* warehouse = cWareHouse::getInstance();
    if (!warehouse)
        return;
    if (s.m_job_kind < sGameState::kHoldsFirstScythe || s.m_job_kind > sGameState::kHoldsFirstScythe + 3)
    {
        refuseStore(*warehouse, L"No harvest in hand: mow with the scythe first");
        return;
    }
    if (tutorialActive() && !done(10))
    {
        refuseStore(*warehouse, L"Mow three sheaves first");
        return;
    }
    sPlacedObject* scythe = carriedRecord();
    if (!scythe)
        return;
    if (loadOf(*scythe) == 0)
        refuseStore(*warehouse, L"The scythe is empty: mow a ripe plot first");

    std::int32_t room = s.getFreeWarehouseSpace();
    int first_stored = -1;
    for (std::size_t crop = 0; crop < scythe->harvest.size(); ++crop)
    {
        const std::int32_t units = std::clamp(scythe->harvest[crop], 0, room);
        if (units == 0)
            continue;
        scythe->harvest[crop] -= units;
        room -= units;
        warehouse->putProducts(static_cast<std::int32_t>(crop), units);
        if (first_stored == -1)
            first_stored = static_cast<int>(crop);
    }
    const std::int32_t rest = loadOf(*scythe);
    if (rest > 0)
        warehouse->playFullSound();
    const bool stored = first_stored != -1;
    if (stored)
    {
        if (cFarm* farm = cFarm::getInstance())
            new cFlyProductIcon(farm->getBackPicture(), game.getProductIcon(first_stored), s.m_person_position);
        person.showLoadSign(rest != 0, rest, scythe->capacity);
        markDone(11);
    }
    if (rest == 0 && scythe->model != 0 && scythe->uses_left == 0)
    {
        // A worn scythe goes once it is empty; he takes the best one left.
        const std::int32_t uid = scythe->uid;
        person.showLoadSign(false, 0, 1);
        removeTool(uid);
        s.m_carried_object = -1;
        s.m_job_kind = sGameState::kHoldsNothing;
        if (const sPlacedObject* best = s.findBestScythe())
            takeBest(*best, best->model + sGameState::kHoldsFirstScythe);
    }
    s.countTaskStreak(!stored);
}

// Lesson steps that keep the farmer away from the well.
constexpr int kGoalPanelStep = 1;
constexpr int kLastWateringStep = 6;
constexpr int kTakeScytheStep = 7;
constexpr int kThreeSheavesStep = 10;
constexpr int kTakeSpadeStep = 23;

// Why the water source gives no water now (the name of the hint that says so), or empty when it gives.
std::string waterRefusal()
{
    const sGameState& s = gameState();
    // Before the first level is accepted there is no water to take.
    if (s.m_level.level_number == 0 && !s.m_level_accepted)
        return "WaterBeforeFirstTask";
    if (!tutorialActive())
        return {};
    if (!done(kGoalPanelStep))
        return "WaterBeforeFirstTask";
    // The watering lesson keeps to one pot while it holds water; an empty pot is filled again, else a
    // player who spilt it on a plot twice could never finish the lesson.
    if (done(kFillPotStep) && !done(kLastWateringStep) && s.m_pot_water > 0.0f)
        return "WaterWhileCanHolds";
    if (done(kTakeScytheStep) && !done(kStoreHarvestStep))
        return "WaterWhileMowing";
    if (done(kTakeSpadeStep) && !done(kSowStep))
        return "WaterWhileSowing";
    return {};
}

bool waterSourceRefuses()
{
    return !waterRefusal().empty();
}

void takeWater(cPerson& person)
{
    if (const std::string refusal = waterRefusal(); !refusal.empty())
    {
        // The player is told why, once he has walked there for nothing: by the hint, or, while another
        // bubble shows, in words over the well.
        cTutorialManager* manager = cTutorialManager::getInstance();
        if (manager && manager->showHint(refusal))
            return;
        const cWaterSource* source = cWaterSource::getInstance();
        refuseOnFarm(manager && manager->isStepShowing() ? manager->refusalWords() : L"The well gives no water yet",
                     source ? source->getPosition() : gameState().m_person_position);
        return;
    }
    sGameState& s = gameState();
    cWaterSource* source = cWaterSource::getInstance();
    flyIconOf(cFarm::kWaterSourceId);
    s.m_carried_object = -1;
    if (!source || source->getCurrentLevel() < 1)
    {
        markDone(2);
        const float capacity = source ? source->getPotCapacity() : 0.0f;
        if (source && s.m_pot_water != capacity)
            source->playLoadPotSound();
        s.m_job_kind = sGameState::kHoldsPot;
        s.m_pot_water = capacity;
        if (source)
            source->refreshLook();
        person.showProgress(capacity > 0.0f, 100.0f);
    }
    else
    {
        s.m_job_kind = sGameState::kHoldsHose;
        s.m_pot_water = 0.0f;
        person.showProgress(false, 0.0f);
        source->setIdle(false);
        if (auto* button = source->getUpgradeButton())
            button->hideWithTip();
    }
    person.showLoadSign(false, 0, 1);
    person.playIdleAnimation();
    s.countTaskStreak(true);
}

// ---- arriving at a plot ------------------------------------------------------------------------------

void standIdle(cPerson& person, bool breaks_run)
{
    person.playIdleAnimation();
    if (breaks_run)
        gameState().countTaskStreak(false);
}

// He walked to the plot and cannot do what the click asked: he stands idle, and the plot says why in
// words, so that a click that does nothing is never silent.
void refuse(cPerson& person, const cFarmField& plot, const wchar_t* why)
{
    standIdle(person, true);
    cFarm* farm = cFarm::getInstance();
    if (!farm || !farm->isVisible())
        return;
    showRefusalWords(farm, why, plot.getPosition());
}

void startPlotJob(cPerson& person, std::int32_t mode, float time, int plot)
{
    sGameState& s = gameState();
    s.m_job_clock = s.m_job_clock_start;
    s.m_person_mode = mode;
    s.m_job_timer = time;
    s.m_target_field = plot;
    person.playJobAnimation();
}

bool scytheAccepts(const cGame& game, const sPlacedObject& scythe, std::int32_t crop)
{
    if (scythe.model >= 0 && scythe.model < cGameTables::kScytheModelCount && game.getScytheInfo(scythe.model).universal)
        return true;
    for (std::size_t slot = 0; slot < scythe.harvest.size(); ++slot)
        if (scythe.harvest[slot] != 0 && static_cast<std::int32_t>(slot) != crop)
            return false;
    return true;
}

void startMowing(cGame& game, cPerson& person, cFarmField& plot, const sFieldState& field)
{
    sGameState& s = gameState();
    cTutorialManager* lessons = tutorial();
    if (field.state != sFieldState::kRipe)
    {
        refuse(person, plot,
               field.state == sFieldState::kDug   ? L"Nothing grows here yet"
               : field.state == sFieldState::kDry ? L"Dried out: water it first"
                                                  : L"Not ripe yet");
        return;
    }
    const sPlacedObject* scythe = carriedRecord();
    if (!scythe)
    {
        standIdle(person, true);
        return;
    }
    const std::int32_t load = loadOf(*scythe);
    const int model = s.m_job_kind - sGameState::kHoldsFirstScythe;
    if (scythe->uses_left != 0 && load < scythe->capacity && scytheAccepts(game, *scythe, field.crop))
    {
        startPlotJob(person, s.m_job_kind - 2, game.getScytheInfo(model).time, plot.getId());
        if (cFarm* farm = cFarm::getInstance())
            game.replaceMowEffect(new cMowEffect(farm->getBackPicture(), plot.getPosition(), plot.getDeep()));
        startWorkSound(model == 0 ? kScytheSound : kMowingMachineSound);
        s.countTaskStreak(true);
        if (tutorialActive() && !done(10))
        {
            const std::int32_t wheat = scythe->model == 0 ? scythe->harvest[0] : 0;
            if (wheat == 1)
                markDone(9);
            else if (wheat == 2)
                markDone(10);
            markDone(8);
        }
        return;
    }
    if (load >= scythe->capacity)
        refuse(person, plot, L"The scythe is full: unload it at the warehouse");
    else if (scythe->uses_left == 0)
        refuse(person, plot, L"The scythe is worn out");
    else
        refuse(person, plot, L"The scythe holds another crop: unload it first");
    // A full scythe: during the tutorial an arrow sends the player to the warehouse.
    cFarm* farm = cFarm::getInstance();
    if (load == scythe->capacity && lessons && farm && farm->isVisible() && !lessons->isStepShowing() &&
        s.isTaskQueueEmpty())
        lessons->showActionStep(kFullScytheStep, cWareHouse::getInstance(), Vector2(), false);
}

void workPlot(cGame& game, cPerson& person, cFarmField& plot)
{
    sGameState& s = gameState();
    sFieldState& field = plot.record();
    cFarm* farm = cFarm::getInstance();
    const std::int32_t kind = s.m_job_kind;
    if (kind == sGameState::kHoldsPot)
    {
        if (s.m_pot_water == 0.0f)
            refuse(person, plot, L"The can is empty: fill it at the well");
        else if (!plot.needsWater())
            refuse(person, plot, field.crop < 0 ? L"Nothing to water: sow it first" : L"Not thirsty yet");
        else
        {
            s.m_person_mode = kModeWateringPot;
            s.m_target_field = plot.getId();
            person.playJobAnimation();
            startWorkSound(kPotSound);
            s.countTaskStreak(true);
        }
    }
    else if (kind >= sGameState::kHoldsFirstSpade && kind < sGameState::kHoldsFirstScythe)
    {
        if (field.state == sFieldState::kDug)
            refuse(person, plot, L"Already dug: sow it");
        else
        {
            const int model = kind - sGameState::kHoldsFirstSpade;
            startPlotJob(person, model, game.getSpadeDigTime(model), plot.getId());
            if (farm)
                game.replaceDigEffect(new cDigEffect(farm->getBackPicture(), plot.getPosition(), plot.getDeep()));
            startWorkSound(model == 0 ? kShovelSound : kTractorSound);
            markDone(24);
            s.countTaskStreak(true);
        }
    }
    else if (kind >= sGameState::kHoldsFirstScythe && kind < sGameState::kHoldsSeedPackage)
    {
        // He mows under any bubble, as he digs, sows and waters under one: a bubble that comes up by
        // itself while he works through his orders (after a level's window or an award, or the dry
        // plot's) must neither cost the player the plots he sent him to nor hold him at one of them,
        // where every later order, the well's included, would queue behind it.
        startMowing(game, person, plot, field);
    }
    else if (kind == sGameState::kHoldsSeedPackage)
    {
        if (field.state == sFieldState::kDug)
        {
            startPlotJob(person, sGameState::kModeSowing, game.getSowTime(), plot.getId());
            if (farm)
                new cSowEffect(farm->getBackPicture(), plot.getPosition());
            startWorkSound(kSeedSound);
            s.countTaskStreak(true);
        }
        else
            refuse(person, plot, L"Dig the plot first");
    }
    else if (kind == sGameState::kHoldsNothing)
        refuse(person, plot, L"Take a tool first");
    else
        standIdle(person, true);
    // The task's mark goes as the job starts; the job runs on by the worker state.
    s.finishCurrentTask();
}

// ---- jobs under way ---------------------------------------------------------------------------------

// A job ends: he stands idle without a plot or task, and the work sound stops.
void endJob(cPerson& person)
{
    sGameState& s = gameState();
    s.m_job_timer = 0.0f;
    s.m_person_mode = sGameState::kModeIdle;
    s.m_target_field = -1;
    person.playIdleAnimation();
    stopWorkSound();
    s.finishCurrentTask();
}

// Award 14's run: every planted plot (dug ones included) is owned and watered above its sign.
void checkAllWatered()
{
    sGameState& s = gameState();
    s.m_all_watered = 1;
    for (const sFieldState& field : s.m_fields)
    {
        if (field.crop == 0)
            continue;
        const float threshold = field.view ? field.view->getWaterSignThreshold() : 0.0f;
        if (!field.view || !field.view->isOwned() || field.water <= threshold)
        {
            s.m_all_watered = 0;
            return;
        }
    }
}

void refreshPlot(sFieldState& field)
{
    if (!field.view)
        return;
    field.view->refreshLook();
    field.view->setFrame(0);
}

void waterWithPot(cGame& game, cPerson& person, sFieldState& field, float dt)
{
    sGameState& s = gameState();
    const cWaterSource* source = cWaterSource::getInstance();
    const float capacity = source ? source->getPotCapacity() : 0.0f;
    const float speed = source ? source->getPotSpeed() : 0.0f;
    const float room = std::max(game.getFieldWaterCapacity() - field.water, 0.0f);
    // Water above the plot's capacity must not flow back into the pot.
    const float amount = std::max(std::min({speed * dt, s.m_pot_water, room}), 0.0f);
    field.water += amount;
    s.m_pot_water -= amount;
    if (tutorialActive() && !done(6))
    {
        int watered = 0;
        if (cFarm* farm = cFarm::getInstance())
            watered = farm->countWateredOwnedFields();
        if (watered == 1)
            markDone(3);
        else if (watered == 2)
            markDone(4);
        else if (watered == 3)
            markDone(5);
        else if (watered > 3)
            markDone(6);
    }
    person.showProgress(capacity > 0.0f, capacity > 0.0f ? s.m_pot_water * 100.0f / capacity : 0.0f);
    if (field.water >= game.getFieldWaterCapacity() || s.m_pot_water <= 0.0f)
    {
        person.setPotWatering(false);
        endJob(person);
        checkAllWatered();
    }
}

void sow(cGame& game, cPerson& person, sFieldState& field, float dt)
{
    sGameState& s = gameState();
    s.m_job_timer -= dt;
    if (s.m_job_timer > 0.0f)
        return;
    game.addFarmExperience(cFarm::getInstance() ? cFarm::getInstance()->getExpForSow() : 0, true);
    sAwardStat& eight_crops = s.m_award_stats[kEightCropsAward];
    if (eight_crops.progress != 1)
    {
        std::uint32_t bits = 0;
        for (const sFieldState& plot : s.m_fields)
            if (plot.view && plot.view->isOwned() && plot.state != sFieldState::kDry && plot.state != sFieldState::kDug &&
                plot.crop >= 0 && plot.crop < 32)
                bits |= 1u << plot.crop;
        if (bits == kEightCropsBits)
            eight_crops.progress = 1;
    }
    endJob(person);
    sPlacedObject* package = carriedRecord();
    const std::int32_t crop = package ? package->seed_kind : sFieldState::kNoCrop;
    if (crop >= 0 && crop < static_cast<std::int32_t>(kCropCount))
    {
        field.crop = crop;
        field.state = sFieldState::kSprout;
        field.stage_timer = 0.0f;
        field.growth_time = 0.0f;
        field.water_use = game.randomWaterAbsorb(crop);
        field.fertiliser_use = game.randomFertilAbsorb(crop);
        // The sowing lesson is done once a crop is in the ground, not when the farmer sets about it.
        markDone(kSowStep);
    }
    if (package)
    {
        package->uses_left -= 1;
        if (package->uses_left <= 0)
        {
            removeTool(package->uid);
            s.m_job_kind = sGameState::kHoldsNothing;
            s.m_carried_object = -1;
            person.showLoadSign(false, 0, 1);
        }
        else
        {
            person.showLoadSign(true, package->uses_left, package->max_uses);
            refreshToolLook(package->uid);
        }
    }
    refreshPlot(field);
}

void mow(cGame& game, cPerson& person, sFieldState& field, float dt)
{
    sGameState& s = gameState();
    s.m_job_timer -= dt;
    if (s.m_job_timer > 0.0f)
        return;
    game.replaceMowEffect(nullptr);
    sPlacedObject* scythe = carriedRecord();
    const std::int32_t crop = field.crop;
    if (scythe && crop >= 0 && crop < static_cast<std::int32_t>(kCropCount))
    {
        scythe->harvest[static_cast<std::size_t>(crop)] = addSaturated(scythe->harvest[static_cast<std::size_t>(crop)], 1);
        game.countLevelProduct(crop, 1);
        for (std::size_t award : {kHarvestAwardA, kHarvestAwardB})
            s.m_award_stats[award].progress = addSaturated(s.m_award_stats[award].progress, 1);
        if (scythe->uses_left != -1)
            scythe->uses_left -= 1;
        iManufacture* area = iManufacture::getInstance();
        const int per_unit = area ? area->getProductExperience(crop) : 0;
        const int expert = cFarm::getInstance() ? cFarm::getInstance()->getExpForScyth() : 0;
        game.addFarmExperience(expert * per_unit, true);
    }
    // The crop stays and grows again.
    field.state = sFieldState::kSprout;
    field.stage_timer = 0.0f;
    field.growth_time = 0.0f;
    refreshPlot(field);
    endJob(person);
    if (!scythe)
        return;
    const std::int32_t load = loadOf(*scythe);
    person.showLoadSign(true, load, scythe->capacity);
    refreshToolLook(scythe->uid);
    if (s.m_next_object == -1)
        return;
    // A better scythe bought meanwhile takes over the whole load.
    sPlacedObject* next = s.findObjectOrNull(s.m_next_object);
    s.m_next_object = -1;
    if (!next)
        return;
    next->harvest = scythe->harvest;
    scythe->harvest.fill(0);
    const std::int32_t old_uid = scythe->uid;
    s.m_carried_object = next->uid;
    s.m_job_kind = next->model + sGameState::kHoldsFirstScythe;
    refreshToolLook(old_uid);
    refreshToolLook(next->uid);
    person.showLoadSign(load != 0, load, next->capacity);
}

void dig(cGame& game, cPerson& person, sFieldState& field, float dt)
{
    sGameState& s = gameState();
    s.m_job_timer -= dt;
    if (s.m_job_timer > 0.0f)
        return;
    game.replaceDigEffect(nullptr);
    game.addFarmExperience(cFarm::getInstance() ? cFarm::getInstance()->getExpForDig() : 0, true);
    const int model = std::clamp(s.m_person_mode, 0, cGameTables::kSpadeModelCount - 1);
    field.fertiliser = std::max(field.fertiliser, game.getSpadeInfo(model).fertil);
    field.crop = sFieldState::kNoCrop;
    field.state = sFieldState::kDug;
    field.stage_timer = 0.0f;
    if (field.view)
        field.view->refreshLook();
    endJob(person);

    if (sPlacedObject* spade = carriedRecord())
    {
        if (spade->model != 0)
            spade->uses_left -= 1;
        refreshToolLook(spade->uid);
        if (spade->model != 0 && spade->uses_left <= 0)
        {
            removeTool(spade->uid);
            s.m_carried_object = -1;
            s.m_job_kind = sGameState::kHoldsNothing;
        }
    }
    if (s.m_next_object != -1)
    {
        const std::int32_t old_uid = s.m_carried_object;
        if (const sPlacedObject* next = s.findObjectOrNull(s.m_next_object))
        {
            s.m_carried_object = next->uid;
            s.m_job_kind = next->model + sGameState::kHoldsFirstSpade;
            refreshToolLook(old_uid);
            refreshToolLook(next->uid);
        }
        s.m_next_object = -1;
    }
    if (s.m_job_kind == sGameState::kHoldsNothing)
        if (const sPlacedObject* best = s.findBestSpade())
            takeBest(*best, best->model + sGameState::kHoldsFirstSpade);
}

void waterWithHose(cGame& game, cPerson& person, sFieldState& field, float dt)
{
    sGameState& s = gameState();
    const cWaterSource* source = cWaterSource::getInstance();
    const float speed = source ? source->getSpeed() : 0.0f;
    const float room = std::max(game.getFieldWaterCapacity() - field.water, 0.0f);
    const float amount = person.isHoseAimed() ? std::max(std::min(speed * dt, room), 0.0f) : 0.0f;
    field.water += amount;
    person.updateHoseAim(dt);
    if (field.water < game.getFieldWaterCapacity())
        return;
    checkAllWatered();
    cFarm* farm = cFarm::getInstance();
    const sTask* next = s.peekTask(0);
    if (next && next->target_view && next->target_view->isAreaType(cActionArea::kPlot))
    {
        // The hose moves on to the next plot asked for, whether it needs water or not.
        s.takeNextTask();
        s.m_job_clock = s.m_job_clock_start;
        s.m_target_field = s.m_current_task.target;
        if (farm)
            farm->stopHoseEffect();
        person.playJobAnimation();
        return;
    }
    if (farm)
        farm->stopHoseEffect();
    endJob(person);
}

} // namespace

bool isWaterRefused() { return waterSourceRefuses(); }

bool holdsFullScythe()
{
    sGameState& s = gameState();
    if (s.m_job_kind < sGameState::kHoldsFirstScythe || s.m_job_kind > sGameState::kHoldsFirstScythe + 3 ||
        s.m_carried_object == -1)
        return false;
    const sPlacedObject* scythe = s.findObjectOrNull(s.m_carried_object);
    return scythe && loadOf(*scythe) >= scythe->capacity;
}

void restartStalledMowingLesson()
{
    cTutorialManager* manager = tutorial();
    if (!manager || !done(kTakeScytheStep) || done(kThreeSheavesStep))
        return;
    sGameState& s = gameState();
    const cFarm* farm = cFarm::getInstance();
    const bool mowing = s.m_person_mode >= kModeFirstMowing && s.m_person_mode <= kModeLastMowing;
    if (!farm || mowing)
        return;
    std::vector<cFarmField*> owned;
    farm->getOwnedFields(owned);
    for (const cFarmField* plot : owned)
    {
        const std::int32_t stage = plot->record().state;
        if (stage == sFieldState::kRipe || (stage >= sFieldState::kSprout && stage < sFieldState::kRipe))
            return;
    }
    // Nothing is ripe or growing before the scythe holds its three sheaves (the grass withered while the
    // player read): the lesson goes back to taking the scythe, where grass grows fast and the well gives
    // water, and says so. The sheaves already cut stay in the scythe and their steps stay done, so the
    // cuts still asked for fit in it.
    const int showing = manager->getCurrentStep();
    if (showing > kTakeScytheStep && showing <= kThreeSheavesStep)
        manager->withdrawStep();
    const sPlacedObject* scythe = s.findScythe(0);
    const std::int32_t cut = scythe ? loadOf(*scythe) : 0;
    manager->resetStep(kTakeScytheStep);
    for (int step = kTakeScytheStep + 1; step <= kThreeSheavesStep; ++step)
        if (step - kTakeScytheStep > cut)
            manager->resetStep(step);
    manager->showHint("NothingRipeToMow");
}

void refreshToolLook(int uid)
{
    // The tool's view shows its carried or lying look, its wear and its load.
    const sPlacedObject* tool = gameState().findObjectOrNull(uid);
    if (tool && tool->view)
        tool->view->refreshLook();
}

void startFarmerJob(cGame& game)
{
    sGameState& s = gameState();
    cPerson* person = cPerson::getInstance();
    cActionArea* area = s.m_current_task.target_view;
    if (!person || !area)
        return;
    if (auto* plot = dynamic_cast<cFarmField*>(area))
    {
        workPlot(game, *person, *plot);
        return;
    }
    const std::int32_t held_before = s.m_carried_object;
    const sPlacedObject* tool = s.findObjectOrNull(area->getId());
    switch (area->getType())
    {
    case cActionArea::kSpade:
        if (tool)
            takeSpade(*person, *tool);
        break;
    case cActionArea::kScythe:
        if (tool)
            takeScythe(*person, *tool);
        break;
    case cActionArea::kSeedPackage:
        if (tool)
            takeSeedPackage(*person, *tool);
        break;
    case cActionArea::kWarehouse: unloadScythe(game, *person); break;
    case cActionArea::kWaterSource: takeWater(*person); break;
    default: break;
    }
    if (held_before != -1)
        refreshToolLook(held_before);
    s.finishCurrentTask();
    person->playIdleAnimation();
}

void runFarmerJob(cGame& game, float dt)
{
    sGameState& s = gameState();
    cPerson* person = cPerson::getInstance();
    if (!person)
        return;
    sFieldState* field = s.getFieldState(s.m_target_field);
    const std::int32_t mode = s.m_person_mode;
    const bool known = (mode >= 0 && mode <= sGameState::kModeWateringHose);
    if (!known || !field)
    {
        Engine::logErrorLine("111: the farmer's worker state " + std::to_string(mode) + " at plot " +
                             std::to_string(s.m_target_field) + " is no job; he stands idle.");
        endJob(*person);
        return;
    }
    if (mode == kModeWateringPot)
        waterWithPot(game, *person, *field, dt);
    else if (mode == sGameState::kModeSowing)
        sow(game, *person, *field, dt);
    else if (mode >= kModeFirstMowing && mode <= kModeLastMowing)
        mow(game, *person, *field, dt);
    else if (mode == sGameState::kModeWateringHose)
        waterWithHose(game, *person, *field, dt);
    else
        dig(game, *person, *field, dt);
}
