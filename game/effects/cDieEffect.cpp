#include "game/effects/cDieEffect.h"

#include "game/effects/EffectSupport.h"

cDieEffect::cDieEffect(Engine::cView* parent) : Engine::cPicture(parent)
{
    // It ends only in the absolute pass: without its file, or left out of that pass by it, it goes at once.
    if (!loadEffectFile(kFile, [this](const Engine::iXML& root) { load(root); }) || !isOwnAbsoluteEnabled())
    {
        m_ended = true;
        destroyLater(this);
    }
}

void cDieEffect::absoluteUpdate()
{
    Engine::cPicture::absoluteUpdate();
    // The absolute pass runs also while hidden: queue the deletion once.
    if (m_ended)
        return;
    if (getPlayAnimation())
        advanceAnimation(frameTime());
    if (getAnimLength() <= getAnimPosition())
    {
        m_ended = true;
        destroyLater(this);
    }
}
