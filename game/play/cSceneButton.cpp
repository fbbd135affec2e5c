/*
 * Puts a task letter in flight before the button's own hit test.
 */
#include "game/play/cSceneButton.h"

#include "game/levels/cTaskLetter.h"

bool cSceneButton::hitTest(const Vector2& point) const
{
    return !cTaskLetter::isSeenInFlightAt(point) && cTips<cComplexButton>::hitTest(point);
}
