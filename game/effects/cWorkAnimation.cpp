/*
 * Loads the picture from its effect file first, then sets the caller's position and deep, which
 * therefore come last.
 */
#include "game/effects/cWorkAnimation.h"

#include "game/effects/EffectSupport.h"

cWorkAnimation::cWorkAnimation(Engine::cView* parent, const std::string& file_name, const Vector2& position,
                               float deep)
    : Engine::cPicture(parent)
{
    loadEffectFile(file_name, [this](const Engine::iXML& root) { load(root); });
    setPosition(position);
    setDeep(deep + 1.0f);
}
