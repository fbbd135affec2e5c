#include "game/effects/cChangeLevelEffect.h"

#include "game/effects/EffectSupport.h"

cChangeLevelEffect::cChangeLevelEffect(Engine::cView* parent) : Engine::cPicture(parent)
{
    // Without its file, or left out of the update pass by it, it would never count down: it goes at once.
    if (!loadEffectFile(kFile, [this](const Engine::iXML& root) { load(root); }) || isLeftOutOfUpdates(*this))
        destroyLater(this);
}

void cChangeLevelEffect::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    m_life_time = getAnimLength();
}

void cChangeLevelEffect::update()
{
    Engine::cPicture::update();
    if (m_life_time > 0.0f)
    {
        m_life_time -= frameTime();
        return;
    }
    destroyLater(this);
}
