/*
 * Ties a customer's thought balloon to the customer it belongs to. The balloon lays a button over
 * itself and stores its own pointer in that button, so the static button callbacks can find their
 * way back to it. From there hovering changes the looks of balloon and customer together, while a
 * press is handed to the customer, who decides what it means.
 */
#include "game/economy/cCustomerBaloon.h"

#include "engine/kernel/iLogic.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cButton.h"
#include "game/economy/cCustomer.h"

namespace
{

cCustomerBaloon* baloonOf(Engine::cButtonPrototype* button)
{
    // The cast back from the untyped user data is valid only because the constructor stored a
    // cCustomerBaloon pointer there; storing anything else would break the three callbacks.
    return button ? static_cast<cCustomerBaloon*>(static_cast<Engine::cControl*>(button)->getUserData()) : nullptr;
}

} // namespace

cCustomerBaloon::cCustomerBaloon(cCustomer* customer, Engine::cView* parent)
    : cPriceBaloon(parent), m_customer(customer)
{
    m_button = new Engine::cButton(this);
    m_button->setUserData(this);
}

void cCustomerBaloon::load(const Engine::iXML& node)
{
    cPriceBaloon::load(node);
    Engine::loadChild(node, "Button", *m_button);
    m_button->setHoverCallback(&cCustomerBaloon::onButtonHover);
    m_button->setUnhoverCallback(&cCustomerBaloon::onButtonUnhover);
    m_button->setPressCallback(&cCustomerBaloon::onButtonPressed);
}

void cCustomerBaloon::setBaloonWidth(float width)
{
    if (width == getWidth())
        return;
    setWidth(width);
    // The button covers body and both caps: a width of 100 with caps of 12 and 14 makes it 126
    // wide. A missing cap counts as 0, and the button keeps its height.
    const float caps = (getLeftCap() ? getLeftCap()->getSize().x : 0.0f) + (getRightCap() ? getRightCap()->getSize().x : 0.0f);
    m_button->setSize(Vector2(width + caps, m_button->getSize().y));
    m_button->setPosition(getPosition());
}

void cCustomerBaloon::setHighlight(bool on)
{
    if (!m_customer || !m_customer->isTaskCustomer())
        return;
    // The customer's state follows the balloon's, so pointing at the balloon lights the figure as
    // well.
    showEnabledLooks(on);
    m_customer->setState(on ? Engine::cButtonPrototype::StateHover : Engine::cButtonPrototype::StateNormal);
}

void cCustomerBaloon::onButtonHover(Engine::cButtonPrototype* button)
{
    if (cCustomerBaloon* baloon = baloonOf(button))
        baloon->setHighlight(true);
}

void cCustomerBaloon::onButtonUnhover(Engine::cButtonPrototype* button)
{
    if (cCustomerBaloon* baloon = baloonOf(button))
        baloon->setHighlight(false);
}

void cCustomerBaloon::onButtonPressed(Engine::cButtonPrototype* button)
{
    cCustomerBaloon* baloon = baloonOf(button);
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    // The button reports no point, so the press is placed at the cursor; without a cursor position
    // it is dropped.
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    if (baloon && baloon->m_customer && cursor)
        baloon->m_customer->answerPress(*cursor, cCustomer::ePart::Baloon);
}
