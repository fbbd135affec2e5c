/*
 * A shelf button that leaves a press to the price arrows lying over it, both when asked about a
 * point and when pressed.
 */
#include "game/economy/cShelfButton.h"

#include "game/economy/cProductTip.h"

cShelfButton::cShelfButton(Engine::cView* parent, const Companions& companions)
    : Engine::cAnimButton(parent), m_companions(companions)
{
}

cShelfButton::~cShelfButton() = default;

void cShelfButton::onDisable()
{
    Engine::cAnimButton::onDisable();
    // The button does not know which product the tip shows, so it dismisses the tip whatever its
    // key.
    if (cProductTip* tip = cProductTip::getInstance())
        tip->dismiss();
}

bool cShelfButton::answersPressAt(const Vector2& point) const
{
    return Engine::cAnimButton::answersPressAt(point) && !cWarePlaceButton::companionLiesAt(m_companions, point);
}

void cShelfButton::onMouseDown()
{
    if (cWarePlaceButton::companionTakesPress(m_companions))
        return;
    Engine::cAnimButton::onMouseDown();
}
