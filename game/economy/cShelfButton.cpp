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
    if (cProductTip* tip = cProductTip::getInstance())
        tip->dismiss();
}

void cShelfButton::onMouseDown()
{
    if (cWarePlaceButton::companionTakesPress(m_companions))
        return;
    Engine::cAnimButton::onMouseDown();
}
