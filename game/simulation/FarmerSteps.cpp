#include "game/simulation/FarmerSteps.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/ErrorReport.h"
#include "game/state/Angles.h"
#include "game/simulation/FarmerJobs.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// With the hose in hand he drifts along at a fifth of his walking speed while he turns.
constexpr float kHoseDriftDivisor = 5.0f;
// Closer than this to where he stops, he works without walking.
constexpr float kArriveDistance = 1.0f;
// The step after which the warehouse opens for him.
constexpr int kFarmerUnloadStep = 10;

// Where he heads for: the direction (unit), the distance and the facing that looks there.
struct sHeading
{
    Vector2 direction;
    float distance = 0.0f;
    float yaw = 0.0f;
};

// The work point of the area (its work position moved by its type's collision offset) as seen from
// where he stands. False when he stands on it: there is no direction to face.
bool headFor(const cGame& game, const cPerson& person, const cActionArea& area, sHeading& heading)
{
    const Vector2 work_point = area.getWorkPosition() + game.getAreaColPosDelta(area.getType());
    const Vector2 offset = work_point - gameState().m_person_position;
    heading.distance = offset.length();
    if (!(heading.distance > 0.0f))
        return false;
    heading.direction = offset * (1.0f / heading.distance);
    heading.yaw = std::atan2((1.0f + std::sin(person.getPitch())) * heading.direction.y, heading.direction.x) + kPi;
    return true;
}

// The job starts where he stands.
bool workHere(cGame& game)
{
    gameState().m_walk_target = gameState().m_person_position;
    startFarmerJob(game);
    return false;
}

// The leg toward the area, ending where his collision ellipse meets the area's radius; the job at once
// when that is within reach.
bool startLeg(cGame& game, const cPerson& person, const cActionArea& area, const sHeading& heading)
{
    sGameState& s = gameState();
    Vector2 ellipse = game.getPersonColRadius(std::clamp(s.m_job_kind, 0, cGameTables::kJobKindCount - 1));
    if (area.isAreaType(cActionArea::kWaterSource))
        ellipse = Vector2(1.0f, 1.0f);
    const float cos_part = std::cos(heading.yaw) * ellipse.x;
    const float sin_part = std::sin(heading.yaw) * ellipse.y;
    float reach = std::sqrt(cos_part * cos_part + sin_part * sin_part);
    if (ellipse.x < 0.0f)
        reach = -reach;
    const float way = heading.distance - reach - game.getAreaColRadius(area.getType());
    if (way <= kArriveDistance)
        return workHere(game);
    const float speed = person.getSpeed();
    s.m_walk_time = 0.0f;
    // Without a speed he cannot walk the leg: it ends at once.
    s.m_walk_duration = speed > 0.0f ? way / speed : 0.0f;
    s.m_walk_start = s.m_person_position;
    s.m_walk_target = s.m_person_position + heading.direction * way;
    return true;
}

// The record of a placed tool the task aims at that is newly bought and still follows the cursor.
const sPlacedObject* newlyBoughtTarget(const cActionArea& area)
{
    if (!area.matchesTypeMask(cActionArea::kSeedPackage | cActionArea::kSpade | cActionArea::kScythe))
        return nullptr;
    const sPlacedObject* record = gameState().findObjectOrNull(area.getId());
    return record && record->drag_state == sPlacedObject::kNewlyBought ? record : nullptr;
}

// A newly bought tool on the cursor that cannot be set down where the cursor is: he waits for it.
bool waitsForDraggedTool(cActionArea& area)
{
    if (!newlyBoughtTarget(area))
        return false;
    auto* tool = dynamic_cast<cInstrument*>(&area);
    return tool && !tool->canPlaceAtCursor();
}

void turnStep(cGame& game, cPerson& person, float dt)
{
    sGameState& s = gameState();
    const float speed = person.getRotationSpeed();
    float step = 0.0f;
    // Without a turning speed, or with a damaged turn, he faces his aim at once.
    if (!(speed > 0.0f) || !std::isfinite(s.m_person_turn_left))
        s.m_person_turn_left = 0.0f;
    else if (s.m_person_turn_left > 0.0f)
    {
        step = -speed * dt;
        s.m_person_turn_left = std::max(s.m_person_turn_left + step, 0.0f);
    }
    else
    {
        step = speed * dt;
        s.m_person_turn_left = std::min(s.m_person_turn_left + step, 0.0f);
    }

    if (s.m_person_turn_left != 0.0f)
    {
        // He drifts the way he faces while he turns (a facing is his walking direction plus pi).
        float drift = person.getSpeed();
        if (s.m_job_kind == sGameState::kHoldsHose)
            drift /= kHoseDriftDivisor;
        const float yaw = person.getYaw();
        person.placeAt(s.m_person_position + Vector2(std::cos(yaw - kPi), std::sin(yaw - kPi)) * (dt * drift), true);
        // No leg is walked while he turns (the next starts where the turn ends): its ends stay with him,
        // so that a game saved in the turn resumes where he stands.
        s.m_walk_start = s.m_walk_target = s.m_person_position;
        person.turnTo(yaw - step, false);
        s.m_person_turning = 1;
        return;
    }

    const cActionArea* area = s.m_current_task.target_view;
    if (!area)
    {
        person.turnTo(s.m_person_target_angle, false);
        s.m_person_turning = 0;
        s.m_walk_target = s.m_person_position;
        return;
    }
    sHeading heading;
    if (!headFor(game, person, *area, heading))
    {
        s.m_person_turning = 0;
        workHere(game);
        return;
    }
    person.turnTo(heading.yaw, false);
    s.m_person_turning = 0;
    startLeg(game, person, *area, heading);
}

void walkStep(cGame& game, float dt)
{
    sGameState& s = gameState();
    cActionArea* area = s.m_current_task.target_view;
    if (area && waitsForDraggedTool(*area))
        return;
    cPerson& person = *cPerson::getInstance();

    s.m_walk_time = std::min(s.m_walk_time + dt, s.m_walk_duration);
    // The leg's end is reached exactly: arithmetic must not leave him a hair short of it for ever, and a
    // leg without duration ends at once.
    if (!(s.m_walk_duration > 0.0f) || s.m_walk_time >= s.m_walk_duration)
        person.placeAt(s.m_walk_target, true);
    else
        person.placeAt(s.m_walk_start + (s.m_walk_target - s.m_walk_start) *
                                            (1.0f - (s.m_walk_duration - s.m_walk_time) / s.m_walk_duration),
                       true);

    cWareHouse* warehouse = cWareHouse::getInstance();
    if (area && area->isAreaType(cActionArea::kWarehouse) && warehouse && s.isScytheJob() &&
        (!isTutorialOn() || cTutorialManager::isStepDone(kFarmerUnloadStep)) && s.findObjectOrNull(s.m_carried_object) &&
        s.getCarriedHarvest() != 0 && s.getFreeWarehouseSpace() > 0 && !warehouse->isPlayingGetAnimation() &&
        s.m_walk_time + warehouse->getPlayGetAnimationTime() > s.m_walk_duration)
        warehouse->playGetAnimation();

    if (s.m_person_position == s.m_walk_target)
    {
        if (area)
            startFarmerJob(game);
        else
            person.refreshAnimation(false);
    }
    else if (area && newlyBoughtTarget(*area))
        planFarmerWalk(game);
}

// With the hose he waters plots from where he stands; anything else makes him put the hose down.
void takeTaskWithHose(cGame& game, cPerson& person, cActionArea& area)
{
    sGameState& s = gameState();
    if (area.isAreaType(cActionArea::kPlot))
    {
        const auto* plot = dynamic_cast<const cFarmField*>(&area);
        if (plot && plot->needsWater())
        {
            s.m_job_clock = s.m_job_clock_start;
            s.m_person_mode = sGameState::kModeWateringHose;
            s.m_target_field = area.getId();
            person.playJobAnimation();
        }
        else
            s.finishCurrentTask();
        return;
    }
    s.m_job_kind = sGameState::kHoldsNothing;
    cWaterSource* source = cWaterSource::getInstance();
    if (source)
        source->setIdle(true);
    person.playMoveAnimation();
    planFarmerWalk(game);
    if (source)
    {
        if (auto* button = source->getUpgradeButton())
            button->show();
        source->refreshUpgradeUi();
    }
}

void idleStep(cGame& game, cPerson& person)
{
    sGameState& s = gameState();
    // A task in progress without a leg (a game saved while he turned toward it): he sets out again.
    if (s.m_current_task.target_view)
    {
        if (planFarmerWalk(game))
            person.playMoveAnimation();
        return;
    }
    if (s.isTaskQueueEmpty())
        return;
    s.takeNextTask();
    cActionArea* area = s.m_current_task.target_view;
    // The full scythe's pointer to the warehouse is done with once he sets out for the warehouse; another
    // order leaves it up while he holds the full scythe, so that the order is the press's one answer.
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (tutorial && tutorial->isEnabled() && tutorial->getCurrentStep() == kFullScytheStep && area &&
        area->isAreaType(cActionArea::kWarehouse))
        tutorial->closeTooltip();
    if (!area)
    {
        // Its area is gone: nothing to do there.
        s.finishCurrentTask();
        return;
    }
    if (s.m_job_kind == sGameState::kHoldsHose)
    {
        takeTaskWithHose(game, person, *area);
        return;
    }
    if (planFarmerWalk(game))
        person.playMoveAnimation();
}

} // namespace

bool planFarmerWalk(cGame& game)
{
    cPerson* person = cPerson::getInstance();
    const cActionArea* area = gameState().m_current_task.target_view;
    if (!person || !area)
        return false;
    sHeading heading;
    if (!headFor(game, *person, *area, heading))
        return workHere(game);
    if (person->turnTo(heading.yaw, true))
        return true;
    return startLeg(game, *person, *area, heading);
}

void runFarmerStep(cGame& game, float dt)
{
    cPerson* person = cPerson::getInstance();
    if (!person || !cFarm::getInstance())
        return;
    restartStalledMowingLesson();
    sGameState& s = gameState();
    if (s.m_person_turning)
        turnStep(game, *person, dt);
    else if (s.m_person_position != s.m_walk_target)
        walkStep(game, dt);
    else if (s.m_person_mode != sGameState::kModeIdle)
        runFarmerJob(game, dt);
    else
        idleStep(game, *person);
}
