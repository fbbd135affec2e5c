/*
 * Sets up the spade as a hand tool from its layout and lets a tutorial step decide its visibility.
 */
#include "game/farm/cSpade.h"

#include "game/tutorial/cTutorialManager.h"

cSpade::cSpade(int uid, Engine::cView* parent, int drag_state)
    : cHandTool(uid, parent, drag_state, kSpade, kModelCount)
{
    loadDescription(kLayoutFile);
    setColor(getNormalColor());
    setDragState(drag_state);
    refreshLook();
    applyTutorialVisibility(cTutorialManager::isStepDone(kShownAfterStep));
}
