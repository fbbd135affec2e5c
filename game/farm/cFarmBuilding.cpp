/*
 * Button state drives the overlay and mask writing together; a dragged tool changes a press's
 * route.
 */
#include "game/farm/cFarmBuilding.h"

#include "engine/devices/iGraphics.h"
#include "game/farm/DraggedInstrument.h"

void cFarmBuilding::applyState(int state)
{
    const bool lit = state == StateHover || state == StatePressed;
    showOverlay(lit);
    const unsigned flags = getRenderType();
    // Only the mask bit changes; other render flags survive.
    setRenderType(lit ? flags | Engine::RenderFlag::kMaskWriter : flags & ~Engine::RenderFlag::kMaskWriter);
}

void cFarmBuilding::onMouseDown()
{
    // Calling the base beneath cActionArea skips that class's own press handling.
    if (isInstrumentDragged())
        cTips<cFieldObject<Engine::cAnimButton>>::onMouseDown();
    else
        cActionArea::onMouseDown();
}
