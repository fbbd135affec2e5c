/*
 * Flies a copied picture by a clock instead of adding up steps. The constructor works out length,
 * direction, normal and duration once; each update advances the clock and runs the task, whose
 * step computes the position afresh from the elapsed share of the duration. Once the step answers
 * true, onFinish calls the callback and schedules the deletion.
 */
#include "game/effects/cSinusMoveEffect.h"

#include <cmath>

#include "game/controls/ViewDeletion.h"
#include "game/effects/EffectSupport.h"

cSinusMoveEffect::cSinusMoveEffect(Engine::cView* parent, const Engine::cPicture& prototype, const Vector2& from,
                                   const Vector2& to, float speed, float amplitude, float phase, float wavelength,
                                   FinishCallback on_finish, void* finish_data, float delay, bool animate)
    : Engine::cPicture(prototype), m_end(to), m_start(from), m_speed(speed), m_finish_callback(on_finish),
      m_finish_data(finish_data), m_amplitude(finiteOrZero(amplitude)), m_phase(finiteOrZero(phase)),
      m_wavelength(wavelength), m_elapsed(-finiteOrZero(delay)), m_animate(animate)
{
    const Vector2 way = m_end - m_start;
    m_length = finiteOrZero(way.length());
    if (m_length > 0.0f)
    {
        m_direction = way * (1.0f / m_length);
        m_normal = Vector2(-m_direction.y, m_direction.x);
    }
    // At a speed of 0 or below it would never arrive: it has no way to go.
    if (m_length > 0.0f && speed > 0.0f)
        m_duration = finiteOrZero(m_length / speed);
    setPosition(from);
    setParent(parent);
    // A flight that takes no updates would never end.
    enable();
    setTask(new Engine::cPersonage::cTask(&cSinusMoveEffect::step, this, nullptr, &cSinusMoveEffect::onFinish, 0));
}

cSinusMoveEffect::~cSinusMoveEffect() = default;

void cSinusMoveEffect::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
}

void cSinusMoveEffect::update()
{
    const float dt = frameTime();
    // The clock starts at minus the delay: a delay of 0.5 starts it at -0.5, and the flight begins
    // when it reaches 0.
    m_elapsed += dt;
    if (m_animate)
        advanceAnimation(dt);
    updateTask();
}

bool cSinusMoveEffect::step(void* self)
{
    return static_cast<cSinusMoveEffect*>(self)->moveAlong();
}

bool cSinusMoveEffect::moveAlong()
{
    if (m_elapsed < 0.0f)
        return false; // still waiting at the start point
    // Negated so that a clock that is not a number ends the flight too, instead of leaving it
    // running forever.
    if (!(m_elapsed < m_duration))
        return true;
    const float fraction = m_elapsed / m_duration;
    // With an amplitude of 20, the swing is 10 at a quarter of the way, 20 half way and 10 again
    // at three quarters.
    const float envelope = (1.0f - std::fabs(2.0f * fraction - 1.0f)) * m_amplitude;
    const float along = m_length * fraction;
    // A wavelength of 0 or below has no wave to follow: straight on.
    const float across = m_wavelength > 0.0f ? std::sin(along / m_wavelength + m_phase) * envelope : 0.0f;
    const Vector2 position = m_start + m_direction * along + m_normal * across;
    // A position that is not finite is skipped: the picture keeps its last place while the clock
    // runs on.
    if (isFiniteVector(position))
        setPosition(position);
    return false;
}

void cSinusMoveEffect::onFinish(void* self)
{
    auto* effect = static_cast<cSinusMoveEffect*>(self);
    // The data must stay valid until this call, at the end of the flight.
    if (effect->m_finish_callback)
        effect->m_finish_callback(effect->m_finish_data);
    deleteViewLater(effect);
}
