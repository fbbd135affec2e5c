/*
 * Shoots water drops whose launch velocity follows the hose while their acceleration bends them
 * towards the aim. createParticle works from the three points last set and the loaded ranges, and
 * answers null when no flight can be computed. update runs the emission and clean-up steps twice a
 * frame.
 */
#include "game/effects/cHoseEffect.h"

#include "game/simulation/GameRandom.h"

cHoseEffect::cHoseEffect(Engine::cView* parent, const std::string& file_name) : cParticleEffect(parent)
{
    loadFromFile(file_name);
}

cHoseEffect::cHoseEffect(const cHoseEffect& other)
    : cParticleEffect(other), m_speedRange(other.m_speedRange), m_distortionRadius(other.m_distortionRadius),
      m_rearPoint(other.m_rearPoint), m_nozzlePoint(other.m_nozzlePoint), m_targetPoint(other.m_targetPoint)
{
}

void cHoseEffect::loadEffectKeys(const Engine::iXML& node)
{
    parseVector2(m_speedRange, node.getAttribute(L"Speed"));
    parseFloat(m_distortionRadius, node.getAttribute(L"DistortionRadius"));
}

cHoseWaterParticle* cHoseEffect::createParticle()
{
    if (m_nozzlePoint == m_targetPoint || m_nozzlePoint == m_rearPoint)
        return nullptr;
    const Vector2 aim = m_targetPoint + rotated(Vector2(0.0f, m_distortionRadius), randomFloatInRange(0.0f, 360.0f));
    const float speed = randomFloatInRange(m_speedRange.x, m_speedRange.y);
    const Vector2 to_aim = aim - m_nozzlePoint;
    const float distance = to_aim.length();
    // Written as negations so that NaN is refused too. The random aim can fall on the nozzle even
    // when the target does not.
    if (!(speed > 0.0f) || !(distance > 0.0f))
        return nullptr;
    Vector2 direction = m_nozzlePoint - m_rearPoint;
    direction.normalize();
    const Vector2 launch = direction * speed;
    // Distance 150 at speed 300 takes 0.5 s, so the factor below is 8: to_aim (150, 0) with launch
    // (0, 300) gives acceleration (1200, -1200).
    const float flight = distance / speed;
    // nozzle + launch x T + acceleration x T² / 2 = aim
    const Vector2 acceleration = (to_aim - launch * flight) * (2.0f / (flight * flight));
    // A tiny flight time can overflow the division. Testing before the prototype is copied means a
    // refused drop leaves nothing to free.
    if (!isFiniteVector(acceleration) || !isFiniteVector(launch))
        return nullptr;

    cHoseWaterParticle* drop = copyPrototype();
    drop->setLifeTime(flight);
    drop->setSpeed(launch);
    drop->setAccelerationY(acceleration.y);
    drop->setAccelerationX(acceleration.x);
    drop->setPosition(m_nozzlePoint);
    drop->absoluteEnable();
    return release(drop);
}

void cHoseEffect::update()
{
    // The effect's emission and reaping, then the template's: two emissions a frame.
    const float dt = frameTime();
    // Both passes get the whole dt, not half of it each, which is what doubles the drop rate.
    emissionStep(dt);
    checkDestroyVerification();
    reapFinished(false);
    emissionStep(dt);
    checkDestroyVerification();
    reapFinished(true);
}
