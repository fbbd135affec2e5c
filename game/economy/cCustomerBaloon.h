#pragma once

#include "game/controls/cPriceBaloon.h"

namespace Engine
{
class cButton;
class cButtonPrototype;
} // namespace Engine
class cCustomer;

// A customer's thought balloon: the price balloon's stretching body and caps, with a button over it
// through which a task customer is clicked; hovering the button lights the balloon.
class cCustomerBaloon : public cPriceBaloon
{
public:
    cCustomerBaloon(cCustomer* customer, Engine::cView* parent);

    // The price balloon's keys, then the Button element; the button gets its callbacks.
    void load(const Engine::iXML& node) override;
    // The balloon's own width and the button's, which spans the caps too.
    void setBaloonWidth(float width);
    // Only for a task customer: the enabled looks and the customer's hover state (on), or the disabled
    // looks and its normal state.
    void setHighlight(bool on);
    Engine::cButton* getButton() const { return m_button; }

    static void onButtonHover(Engine::cButtonPrototype* button);
    static void onButtonUnhover(Engine::cButtonPrototype* button);
    static void onButtonPressed(Engine::cButtonPrototype* button);

private:
    cCustomer* m_customer = nullptr;
    Engine::cButton* m_button = nullptr;
};
