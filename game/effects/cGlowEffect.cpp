/*
 * Shows a glow that shrinks at a rate fixed in the constructor, while update counts its time down
 * and then queues its deletion. Without a parent it is entered in the loose effects, and the
 * destructor takes it out.
 */
#include "game/effects/cGlowEffect.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "game/controls/ViewDeletion.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/LooseEffects.h"

cGlowEffect::cGlowEffect(Engine::cView* parent, const Vector2& position, float show_time, const Vector2& size)
    : Engine::cPicture(parent), m_time_left(show_time)
{
    if (!parent)
        noteLooseEffect(this);
    const bool loaded = loadEffectFile(kFile, [this](const Engine::iXML& root) { Engine::cPicture::load(root); });
    setPosition(position + getPosition());
    setSize(size);
    // A width of 40 over 2 s gives 20 units a second. update takes the same amount off the height.
    if (show_time != 0.0f)
        m_shrink_rate = finiteOrZero(size.x / show_time);
    setAlpha(1.0f);
    if (!loaded || !isVisible() || !isEnabled() || !isFiniteVector(getPosition()))
        deleteViewLater(this);
}

cGlowEffect::~cGlowEffect()
{
    forgetLooseEffect(this);
}

void cGlowEffect::update()
{
    Engine::cPicture::update();
    // Tested before the countdown, so deletion comes one update after the time runs out.
    if (!(m_time_left > 0.0f))
    {
        deleteViewLater(this);
        return;
    }
    const float dt = frameTime();
    m_time_left -= dt;
    const float shrink = m_shrink_rate * dt;
    const Vector2 size = getSize();
    setSize(Vector2(std::max(0.0f, size.x - shrink), std::max(0.0f, size.y - shrink)));
}
