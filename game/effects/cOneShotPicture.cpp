#include "game/effects/cOneShotPicture.h"

#include "game/effects/EffectSupport.h"

cOneShotPicture::cOneShotPicture(Engine::cView* parent, const std::string& file_name, const Vector2& position)
    : Engine::cPicture(parent)
{
    // Without its file (reported), or left out of the update pass by it, it would never run, and so
    // never end: it goes at once.
    if (!loadEffectFile(file_name, [this](const Engine::iXML& root) { load(root); }) ||
        isLeftOutOfUpdates(*this))
        destroyLater(this);
    setPosition(position);
    m_life_time = getAnimLength();
}

void cOneShotPicture::update()
{
    Engine::cPicture::update();
    m_life_time -= frameTime();
    if (m_life_time > 0.0f)
        return;
    disable();
    // Hidden at once: the update does not run again before the deletion.
    destroyLater(this);
}
