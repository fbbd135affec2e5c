/*
 * Advances the farm's plots by one frame as a small state machine kept in each field record. The
 * pass first mends a record it cannot use, then finds the factors of a covering hotbed, refills a
 * sprinkled plot and hands the record to the growth step, which uses up water and fertiliser
 * before it lets growing time count. The records hold the state; the views are told to redraw or
 * play sounds once the record has changed.
 */
#include "game/simulation/PlotGrowth.h"

#include <algorithm>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/effects/cDieEffect.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// While the tutorial runs and this step is not done, crops grow twenty times as fast.
constexpr int kGrowthLessonStep = 7;
constexpr float kGrowthLessonSpeedUp = 20.0f;
constexpr std::int32_t kGrass = 0;

// Factors of 1 leave the rates as they are, which is what an uncovered plot gets.
struct sGrowthFactors
{
    float fertiliser = 1.0f;
    float speed = 1.0f;
};

// The factors of the hotbed covering the plot. A hotbed that is gone, or a record naming something
// that is no hotbed, uncovers the plot.
sGrowthFactors hotbedFactors(const cGame& game, sGameState& state, sFieldState& field)
{
    sGrowthFactors factors;
    if (!field.under_hotbed)
        return factors;
    const sPlacedObject* hotbed = state.findObjectOrNull(field.hotbed);
    if (!hotbed || hotbed->kind != sPlacedObject::kHotbed || hotbed->model < 0 ||
        hotbed->model >= game.getHotbedModelCount())
    {
        // Dropping the link in the record lets later frames return before the search.
        field.under_hotbed = 0;
        field.hotbed = -1;
        return factors;
    }
    const sHotbedInfo& info = game.getHotbedInfo(hotbed->model);
    factors.fertiliser = info.fertil_coef;
    factors.speed = info.speed_coef;
    return factors;
}

// The crop must be set first, as the ranges are looked up by it; the rates then stay in the record
// from frame to frame.
void drawUseRates(const cGame& game, sFieldState& field)
{
    field.water_use = game.randomWaterAbsorb(field.crop);
    field.fertiliser_use = game.randomFertilAbsorb(field.crop);
}

void restartStage(sFieldState& field, std::int32_t state)
{
    field.state = state;
    field.stage_timer = 0.0f;
    field.growth_time = 0.0f;
}

// The clamp gives exactly 0 when the supply runs out, which the == 0.0f tests in growPlot rely on:
// 0.5 left at a rate of 2 for 0.5 seconds would be -0.5 and becomes 0.
void useUp(float& amount, float rate, float dt)
{
    amount = std::max(amount - dt * rate, 0.0f);
}

// A record outside what the game writes becomes a dry plot of grass, which a watering revives.
bool repairRecord(sFieldState& field, std::size_t index)
{
    const bool known_state = sFieldState::isKnownState(field.state);
    const bool known_crop =
        field.crop >= sFieldState::kNoCrop && field.crop < static_cast<std::int32_t>(kCropCount);
    if (known_state && known_crop)
        return false;
    Engine::logErrorLine("wots up: plot " + std::to_string(index) + " had state " +
                         std::to_string(field.state) + " and crop " + std::to_string(field.crop) +
                         "; it is now a dry plot of grass.");
    field.crop = kGrass;
    // With water left, the dry state would sprout again on the next frame instead of waiting for a
    // watering.
    field.water = 0.0f;
    restartStage(field, sFieldState::kDry);
    return true;
}

// The wither animation over a ripe crop that dried out, while the farm is on screen.
void showWitherEffect(const cFarmField& plot)
{
    cFarm* farm = cFarm::getInstance();
    if (!farm || !farm->isVisible())
        return;
    auto* effect = new cDieEffect(farm);
    effect->setPosition(effect->getPosition() + plot.getPosition());
    effect->setDeep(effect->getDeep() + plot.getDeep());
}

void witherOnDryWater(sFieldState& field, cFarmField& plot)
{
    restartStage(field, sFieldState::kDry);
    plot.refreshLook();
    plot.playDeathSound();
}

// The tutorial's growth lesson replaces every other speed factor.
bool isGrowthLesson()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isEnabled() && !cTutorialManager::isStepDone(kGrowthLessonStep);
}

void growPlot(const cGame& game, sFieldState& field, cFarmField& plot, const sGrowthFactors& factors,
              float dt, bool lesson)
{
    const bool grass = field.crop == kGrass;
    switch (field.state)
    {
    case sFieldState::kDug:
        field.stage_timer += dt;
        if (field.stage_timer >= game.getGrassSelfCreationTime())
        {
            field.crop = kGrass;
            restartStage(field, sFieldState::kSprout);
            drawUseRates(game, field);
            plot.refreshLook();
        }
        return;
    case sFieldState::kRipe:
        useUp(field.water, field.water_use, dt);
        if (!grass)
        {
            useUp(field.fertiliser, field.fertiliser_use * factors.fertiliser, dt);
            plot.refreshFertilSign();
        }
        if (field.water == 0.0f)
        {
            restartStage(field, sFieldState::kDry);
            plot.refreshReadySign();
            plot.refreshLook();
            plot.playDeathSound();
            showWitherEffect(plot);
        }
        return;
    case sFieldState::kDry:
        // Grass needs water alone to come back, a seeded crop fertiliser as well; both begin again
        // from the first stage, with the earlier growth lost.
        if (field.water != 0.0f && (grass || field.fertiliser != 0.0f))
        {
            restartStage(field, sFieldState::kSprout);
            drawUseRates(game, field);
            plot.refreshLook();
        }
        return;
    // The stage timer is left as it stands, so growing resumes on the next frame from the time the
    // record holds.
    case sFieldState::kBackToLastStage:
        field.state = sFieldState::kLastGrowingStage;
        return;
    default:
        break;
    }

    // Growing, stages 0 to 2. A seeded crop does not start without fertiliser.
    if (!grass && field.state == sFieldState::kSprout && field.fertiliser == 0.0f)
        return;
    if (!grass)
    {
        // Fertiliser running out in stages 1 and 2 does not stop growth; the test above holds back
        // the first stage alone.
        useUp(field.fertiliser, field.fertiliser_use * factors.fertiliser, dt);
        plot.refreshFertilSign();
    }
    useUp(field.water, field.water_use, dt);
    if (field.water == 0.0f)
    {
        witherOnDryWater(field, plot);
        return;
    }
    // A hotbed changes how fast time counts but not how fast water goes: with a speed of 2, a
    // frame of 0.05 seconds adds 0.1 to the timers; in the lesson it adds 1.
    const float speed = lesson ? kGrowthLessonSpeedUp : factors.speed;
    field.stage_timer += dt * speed;
    field.growth_time += dt * speed;
    if (field.stage_timer < game.getGrowTimeout(field.crop, field.state))
        return;
    // One stage per frame at most, however long the frame.
    if (field.state == sFieldState::kLastGrowingStage)
    {
        field.state = sFieldState::kRipe;
        field.stage_timer = 0.0f;
        plot.refreshReadySign();
        plot.playReadySound();
    }
    else
    {
        ++field.state;
        field.stage_timer = 0.0f;
    }
    if (plot.isVisible())
        plot.startGrowEffect();
    plot.refreshLook();
}

} // namespace

void runPlotGrowth(cGame& game, float dt)
{
    sGameState& state = *sGameState::instance();
    const bool lesson = isGrowthLesson();
    for (std::size_t index = 0; index < state.m_fields.size(); ++index)
    {
        sFieldState& field = state.m_fields[index];
        cFarmField* plot = field.view;
        // A plot without a view ends the whole pass, so the plots behind it are not looked at
        // either.
        if (!plot)
            break;
        if (plot->getNumber() > state.m_owned_field_count)
        {
            // One plot beyond the owned count is enough to clear the flag that the all-watered
            // award timer reads.
            state.m_all_watered = 0;
            continue;
        }
        if (repairRecord(field, index))
        {
            plot->refreshLook();
            continue;
        }
        if (field.water <= plot->getWaterSignThreshold())
            state.m_all_watered = 0;
        // Nothing grows on a plot without a crop that is not dug either (a damaged record).
        if (field.crop == sFieldState::kNoCrop && field.state != sFieldState::kDug)
            continue;
        const sGrowthFactors factors = hotbedFactors(game, state, field);
        // The refill comes before this frame's use, so a sprinkled plot can dry out only if one
        // frame uses the full capacity.
        if (field.sprinkled)
            field.water = game.getFieldWaterCapacity();
        growPlot(game, field, *plot, factors, dt, lesson);
    }
}
