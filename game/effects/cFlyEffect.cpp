/*
 * Shows a held tool flying back to where it belongs when something else is taken. flyTo() reads
 * the game state to pick the destination and the look, launch() solves the flight time and starts
 * the motion, and absoluteUpdate() moves and spins the picture until the time is spent. One object
 * serves flight after flight: it hides between them, and a remaining time of exactly 0 marks it
 * idle.
 */
#include "game/effects/cFlyEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/sGameState.h"
#include "game/state/sPlacedObject.h"
#include "game/effects/EffectSupport.h"
#include "game/controls/SceneSound.h"
#include "game/farm/cWaterSource.h"

cFlyEffect::cFlyEffect(Engine::cView* parent) : Engine::cPicture(parent)
{
    loadEffectFile(kFile, [this](const Engine::iXML& root) { load(root); });
    // Idle until the first flight.
    hide();
}

cFlyEffect::~cFlyEffect()
{
    releaseSceneSound(m_moveSound);
}

void cFlyEffect::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    parseFloat(m_yawSpeed, node.getAttribute(L"YawSpeed"));
    parseFloat(m_pitchSpeed, node.getAttribute(L"PitchSpeed"));
    parseFloat(m_accelerate, node.getAttribute(L"Accelerate"));
    parseFloat(m_speed, node.getAttribute(L"Speed"));
    // Releases the sound already held, so that loading again does not leave it behind.
    releaseSceneSound(m_moveSound);
    m_moveSound = loadSceneSound(node.getAttribute(L"MoveSound"), kFile);
    Engine::iXML* states = nullptr;
    if (!node.getChild("States", states) || !states)
        return;
    const std::size_t count = std::min<std::size_t>(states->getChildCount(), kLookCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        Engine::iXML* look = nullptr;
        if (states->getChildAt(i, look) && look)
            m_looks[i].load(*look);
    }
}

void cFlyEffect::flyTo(std::int32_t taken_id)
{
    sGameState& state = *sGameState::instance();
    const std::int32_t job = state.getJobKind();
    // Nothing flies when the thing taken is the one already carried, or when the hands are empty
    // or hold the hose.
    if (taken_id == state.m_carried_object || job == sGameState::kHoldsNothing || job == sGameState::kHoldsHose)
        return;
    const Vector2 start = state.getPersonPosition();
    if (job == sGameState::kHoldsPot)
    {
        const cWaterSource* source = cWaterSource::getInstance();
        // The pot's home is the water source, so taking the source itself starts no flight.
        if (!source || taken_id == source->getId())
            return;
        launch(start, source->getPosition(), kPotLook);
        return;
    }
    // A carried object whose record has gone has no home to fly to.
    const sPlacedObject* carried = state.findObjectOrNull(state.m_carried_object);
    if (!carried)
        return;
    int look = -1;
    switch (carried->kind)
    {
    case sPlacedObject::kSpade: look = kFirstSpadeLook + carried->model; break;
    case sPlacedObject::kScythe: look = kFirstScytheLook + carried->model; break;
    case sPlacedObject::kSeedPackage: look = kSeedPackageLook; break;
    default: return;
    }
    // The model number comes from the object's record and is added to a first index, so the sum is
    // checked before it picks from m_looks.
    if (look < 0 || look >= kLookCount)
        return;
    launch(start, carried->position, look);
}

void cFlyEffect::launch(const Vector2& start, const Vector2& destination, int look_index)
{
    m_lookIndex = look_index;
    // Equal points would leave no direction to normalize.
    if (start == destination)
        return;
    setAngle(0.0f);
    Vector2 direction = destination - start;
    const float distance = direction.length();
    direction.normalize();
    float time = 0.0f;
    if (m_accelerate > 0.0f)
    {
        // Solves distance = speed * t + accelerate * t * t / 2 for t: speed 100, acceleration 50
        // and distance 300 give (200 - 100) / 50 = 2 s.
        time = (std::sqrt(m_speed * m_speed + 2.0f * m_accelerate * distance) - m_speed) / m_accelerate;
        m_acceleration = direction * m_accelerate;
    }
    else
    {
        // Without a usable acceleration the tool flies uniformly at Speed.
        time = m_speed > 0.0f ? distance / m_speed : 0.0f;
        m_acceleration = Vector2();
    }
    // Written this way round, the test also turns away a time that is not a number.
    if (!(time > 0.0f) || !std::isfinite(time))
        return;
    m_velocity = direction * m_speed;
    m_remainingTime = time;
    const Engine::cState& look = m_looks[static_cast<std::size_t>(look_index)];
    if (isDifferent(look))
    {
        assign(look);
        invalidate(false);
    }
    setPosition(start);
    playSceneSound(m_moveSound);
    show();
}

void cFlyEffect::absoluteUpdate()
{
    Engine::cPicture::absoluteUpdate();
    // The exact comparison holds because launch() stores only times above 0 and the end of a
    // flight stores 0 itself.
    if (m_remainingTime == 0.0f)
        return;
    const float dt = frameTime();
    m_remainingTime -= dt;
    // The file's speeds are in degrees a second: 90 over a frame of 0.5 s adds 45 degrees,
    // converted to radians.
    setYaw(getYaw() + m_yawSpeed * dt * kDegreesToRadians);
    setPitch(getPitch() + m_pitchSpeed * dt * kDegreesToRadians);
    if (m_remainingTime <= 0.0f)
    {
        m_remainingTime = 0.0f;
        hide();
        return;
    }
    // The step uses the velocity from before this frame's acceleration is added.
    const Vector2 position = getPosition() + m_velocity * dt;
    m_velocity += m_acceleration * dt;
    setPosition(position);
}
