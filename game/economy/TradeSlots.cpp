/*
 * Builds, loads, moves and switches the groups of controls that stand for one ware, shelf or offer
 * place in a trade window. A slot goes through create, then load, then place: load dereferences
 * the pointers that create sets, and place shifts the controls from the positions they have by
 * then. The setState functions turn a few flags into what is shown, enabled and, on a shelf,
 * greyed. Callbacks are shared between slots, so the number stored on a button tells which slot
 * was pressed. The offsets for place come from a layout list, read through countPlaces and
 * placeOffset.
 */
#include "game/economy/TradeSlots.h"

#include <utility>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/economy/ShopSlots.h"
#include "game/economy/cShelfButton.h"
#include "game/economy/cWarePlaceButton.h"

namespace
{

// Adds to the position the control has now, so the call is not repeatable: from (10, 5) an offset
// of (100, 0) gives (110, 5), and a second call (210, 5).
void moveSlotBy(Engine::cControl* control, const Vector2& offset)
{
    // A null control is skipped, so a slot can be placed before its create has run.
    if (control)
        control->setPosition(control->getPosition() + offset);
}

// Null is skipped here too, which lets a slot without controls be shown or hidden with no effect.
void setTradeViewShown(Engine::cView* view, bool shown)
{
    if (view)
        view->setVisible(shown);
}

} // namespace

// ---- ware slot ---------------------------------------------------------------------------------------

void sWareSlot::create(Engine::cView& window, Engine::cButtonPrototype::Callback on_click)
{
    sensor = new Engine::cAnimButton(&window);
    // The substrate is built on the sensor, so the sensor has to exist first.
    subst = new cWarePlaceButton(sensor);
    product = new Engine::cPicture(&window);
    count_tag = new Engine::cTextLine(&window);
    sensor->setClickCallback(on_click);
}

void sWareSlot::load(const Engine::iXML& prototype)
{
    // All four pointers are dereferenced without a check: create must have run.
    Engine::loadChild(prototype, "Subst", *subst);
    Engine::loadChild(prototype, "Product", *product);
    Engine::loadChild(prototype, "CountTag", *count_tag);
    Engine::loadChild(prototype, "Sensor", *sensor);
}

void sWareSlot::place(const Vector2& offset)
{
    // The substrate has no call of its own because it goes with the sensor; shifting it here as
    // well would count the offset twice.
    moveSlotBy(product, offset);
    moveSlotBy(count_tag, offset);
    moveSlotBy(sensor, offset);
}

void sWareSlot::setVisible(bool visible)
{
    setTradeViewShown(product, visible);
    setTradeViewShown(count_tag, visible);
    setTradeViewShown(sensor, visible);
}

// ---- shelf slot --------------------------------------------------------------------------------------

void sShelfSlot::create(Engine::cView& window, std::int32_t shelf, const sShelfCallbacks& callbacks)
{
    // The arrows come before the shelf button because the button and its substrate both take them
    // as companions; built later, they would enter that list as null.
    price_right = new Engine::cAnimButton(&window);
    price_left = new Engine::cAnimButton(&window);
    price_up = new Engine::cAnimButton(&window);
    price_down = new Engine::cAnimButton(&window);
    const cWarePlaceButton::Companions arrows{price_right, price_left, price_up, price_down};
    button = new cShelfButton(&window, arrows);
    product_subst = new cWarePlaceButton(button, arrows);
    product = new Engine::cPicture(&window);
    count_tag = new Engine::cTextLine(&window);
    price = new Engine::cTextMoney(&window);
    // The shelf index goes on all five buttons, so one set of callbacks can serve every shelf. The
    // casts give the braced list a single element type, which the range loop needs.
    for (Engine::cControl* control : {static_cast<Engine::cControl*>(button), static_cast<Engine::cControl*>(price_right),
                                      static_cast<Engine::cControl*>(price_left), static_cast<Engine::cControl*>(price_up),
                                      static_cast<Engine::cControl*>(price_down)})
        setItemId(*control, shelf);
    button->setClickCallback(callbacks.shelf);
    // All five share one greyed-press callback; setState decides which of them are greyed at a
    // given moment.
    for (Engine::cButtonPrototype* part : {static_cast<Engine::cButtonPrototype*>(button),
                                           static_cast<Engine::cButtonPrototype*>(price_right),
                                           static_cast<Engine::cButtonPrototype*>(price_left),
                                           static_cast<Engine::cButtonPrototype*>(price_up),
                                           static_cast<Engine::cButtonPrototype*>(price_down)})
        part->setGreyedPressCallback(callbacks.empty_shelf);
    // Right and left move the price by a step, up and down make it jump.
    price_right->setClickCallback(callbacks.step_up);
    price_left->setClickCallback(callbacks.step_down);
    price_up->setClickCallback(callbacks.jump_up);
    price_down->setClickCallback(callbacks.jump_down);
}

void sShelfSlot::load(const Engine::iXML& prototype)
{
    // Needs create first, and belongs before place: the offset is added to the position the
    // prototype gives.
    Engine::loadChild(prototype, "Button", *button);
    Engine::loadChild(prototype, "ProductSubst", *product_subst);
    Engine::loadChild(prototype, "Product", *product);
    Engine::loadChild(prototype, "CountTag", *count_tag);
    Engine::loadChild(prototype, "Price", *price);
    Engine::loadChild(prototype, "PriceRight", *price_right);
    Engine::loadChild(prototype, "PriceLeft", *price_left);
    Engine::loadChild(prototype, "PriceUp", *price_up);
    Engine::loadChild(prototype, "PriceDown", *price_down);
}

void sShelfSlot::place(const Vector2& offset)
{
    // Eight of the nine controls are moved; the substrate is left out because it goes with the
    // shelf button.
    for (Engine::cControl* control :
         {static_cast<Engine::cControl*>(button), static_cast<Engine::cControl*>(product),
          static_cast<Engine::cControl*>(count_tag), static_cast<Engine::cControl*>(price),
          static_cast<Engine::cControl*>(price_right), static_cast<Engine::cControl*>(price_left),
          static_cast<Engine::cControl*>(price_up), static_cast<Engine::cControl*>(price_down)})
        moveSlotBy(control, offset);
}

// Works in two passes: first visibility and enabling from the flags, then greying, which enables
// some of the buttons again. The second pass must stay last, or the first would disable the greyed
// buttons and their presses would go unheard.
void sShelfSlot::setState(bool visible, bool filled, bool up_enabled, bool down_enabled)
{
    // The loops below dereference their entries, so a slot without controls has to leave here.
    if (!isLoaded())
        return;
    // The visible flag reaches only the buttons. Product, count and price follow filled alone, so
    // clearing a whole shelf from sight takes both flags false.
    for (Engine::cView* view : {static_cast<Engine::cView*>(button), static_cast<Engine::cView*>(price_right),
                                static_cast<Engine::cView*>(price_left), static_cast<Engine::cView*>(price_up),
                                static_cast<Engine::cView*>(price_down)})
        view->setVisible(visible);
    for (Engine::cView* view : {static_cast<Engine::cView*>(button), static_cast<Engine::cView*>(price_right),
                                static_cast<Engine::cView*>(price_left)})
        setEnabled(view, filled);
    setTradeViewShown(product, filled);
    setTradeViewShown(count_tag, filled);
    setTradeViewShown(price, filled);
    setEnabled(price_up, up_enabled);
    setEnabled(price_down, down_enabled);
    // What a press cannot do is greyed once disabled above, so that a tip shown for it goes; then enabled
    // again, to hear the press: an empty shelf in sight with all its arrows, and on a filled one the jump
    // arrow that can jump no further.
    const bool empty = visible && !filled;
    // With visible and filled true, up_enabled false and down_enabled true, only price_up is
    // greyed. Visible but not filled greys all five. With visible false every condition is false,
    // so a hidden shelf has nothing greyed.
    const std::pair<Engine::cButtonPrototype*, bool> parts[] = {
        {button, empty}, {price_right, empty}, {price_left, empty},
        {price_up, empty || (visible && !up_enabled)}, {price_down, empty || (visible && !down_enabled)}};
    for (const auto& [part, greyed] : parts)
    {
        // Called for every part, also with false, so that greying left from an earlier state is
        // cleared.
        part->setGreyed(greyed);
        if (greyed)
            part->enable();
    }
}

// ---- offer slot --------------------------------------------------------------------------------------

void sOfferSlot::create(Engine::cView& window, std::int32_t slot, Engine::cButtonPrototype::Callback on_click)
{
    button = new cShelfButton(&window);
    // Built on the button, so created after it; an offer has no arrows and passes no companions.
    product_subst = new cWarePlaceButton(button);
    product = new Engine::cPicture(&window);
    count_tag = new Engine::cTextLine(&window);
    price = new Engine::cTextMoney(&window);
    // The slot number lets the shared click callback tell which offer was chosen.
    setItemId(*button, slot);
    button->setClickCallback(on_click);
}

void sOfferSlot::load(const Engine::iXML& prototype)
{
    // Create must have run, since the pointers are used unchecked.
    Engine::loadChild(prototype, "Button", *button);
    Engine::loadChild(prototype, "ProductSubst", *product_subst);
    Engine::loadChild(prototype, "Product", *product);
    Engine::loadChild(prototype, "CountTag", *count_tag);
    Engine::loadChild(prototype, "Price", *price);
}

void sOfferSlot::place(const Vector2& offset)
{
    // As on a shelf, the substrate goes with its button and gets no offset of its own.
    moveSlotBy(button, offset);
    moveSlotBy(product, offset);
    moveSlotBy(count_tag, offset);
    moveSlotBy(price, offset);
}

// An offer that is not filled is plainly disabled, with no greying and no callback for a press on
// it. The goods in offered_product and count are not touched here; whoever fills the slot keeps
// them in step with the flags.
void sOfferSlot::setState(bool visible, bool filled)
{
    // The button is dereferenced next, so a slot without controls returns first.
    if (!isLoaded())
        return;
    button->setVisible(visible);
    setEnabled(button, filled);
    setTradeViewShown(product, filled);
    setTradeViewShown(count_tag, filled);
    setTradeViewShown(price, filled);
}

// ---- places ------------------------------------------------------------------------------------------

std::size_t countPlaces(const Engine::iXML* list)
{
    // A layout without the list counts as no places, so a loop over the result does not run.
    return list ? list->getChildCount() : 0;
}

Vector2 placeOffset(const Engine::iXML& list, std::size_t index)
{
    Vector2 offset;
    Engine::iXML* entry = nullptr;
    // When the lookup fails or gives no node, the offset stays as Vector2's default constructor
    // leaves it.
    if (list.getChildAt(index, entry) && entry)
        parseVector2(offset, entry->getAttribute(L"pos"));
    return offset;
}
