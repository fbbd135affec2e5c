/*
 * Switches the mask-writer bit of the picture's render type on or off and leaves its other flags
 * alone.
 */
#include "game/farm/cOverlayPicture.h"

#include "engine/devices/iGraphics.h"

void cOverlayPicture::setMaskWriting(bool on)
{
    const unsigned flags = getRenderType();
    setRenderType(on ? flags | Engine::RenderFlag::kMaskWriter : flags & ~Engine::RenderFlag::kMaskWriter);
}

bool cOverlayPicture::isMaskWriting() const
{
    return (getRenderType() & Engine::RenderFlag::kMaskWriter) != 0;
}
