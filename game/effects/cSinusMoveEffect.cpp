#include "game/effects/cSinusMoveEffect.h"

#include "engine/kernel/iTime.h"
#include "game/core/ViewDeletion.h"

cSinusMoveEffect::cSinusMoveEffect(Engine::cView* parent, const Engine::cPicture& prototype, const Vector2& from,
                                   const Vector2& to, float speed, float /*amplitude*/, float /*phase*/,
                                   float /*wavelength*/, FinishCallback /*on_finish*/, void* /*finish_data*/,
                                   float /*delay*/, bool /*animate*/)
    : Engine::cPicture(prototype), m_to(to), m_speed(speed)
{
    setPosition(from);
    setParent(parent);
    enable();
}

cSinusMoveEffect::~cSinusMoveEffect() = default;

void cSinusMoveEffect::update()
{
    if (m_finished)
        return;
    const Engine::iTime* clock = Engine::iTime::getInstance();
    const float step = m_speed * (clock ? clock->getDelta() : 0.0f);
    const Vector2 left = m_to - getPosition();
    const float distance = left.length();
    // A speed of 0 or less would never arrive.
    if (distance <= step || m_speed <= 0.0f)
    {
        setPosition(m_to);
        m_finished = true;
        deleteViewLater(this);
        return;
    }
    setPosition(getPosition() + left * (step / distance));
}
