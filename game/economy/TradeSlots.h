#pragma once

#include <cstdint>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cButtonPrototype.h"

namespace Engine
{
class cAnimButton;
class cPicture;
class cTextLine;
class cTextMoney;
class cView;
class iXML;
} // namespace Engine
class cShelfButton;
class cWarePlaceButton;

// The slots of the trade windows. Every slot's controls are created first, so that a layout that fails
// half-way leaves no slot without them; then each kind is loaded from one prototype node of the
// window's layout (its children of the controls' names; a missing child leaves that control at its
// defaults) and moved to its place by an offset. The window owns the controls as their parent; a slot only points at
// them, and holds none until its load runs.

// A ware slot: a product picture with its "x" count over a clickable sensor, the substrate lighting
// with the sensor. The sensor's user data is the product it shows.
struct sWareSlot
{
    // Creates the controls under the window; a click on the sensor calls on_click.
    void create(Engine::cView& window, Engine::cButtonPrototype::Callback on_click);
    // Loads them from the prototype's "Subst", "Product", "CountTag" and "Sensor".
    void load(const Engine::iXML& prototype);
    bool isLoaded() const { return sensor != nullptr; }
    // Moves every control by the offset (the substrate with its sensor).
    void place(const Vector2& offset);
    void setVisible(bool visible);

    cWarePlaceButton* subst = nullptr;
    Engine::cPicture* product = nullptr;
    Engine::cTextLine* count_tag = nullptr;
    Engine::cAnimButton* sensor = nullptr;
};

// The clicks of a shelf slot's five buttons.
struct sShelfCallbacks
{
    Engine::cButtonPrototype::Callback shelf = nullptr;
    Engine::cButtonPrototype::Callback step_up = nullptr;
    Engine::cButtonPrototype::Callback step_down = nullptr;
    Engine::cButtonPrototype::Callback jump_up = nullptr;
    Engine::cButtonPrototype::Callback jump_down = nullptr;
    // A press on an empty shelf (its body or its arrows) or on a jump arrow that can jump no further.
    Engine::cButtonPrototype::Callback empty_shelf = nullptr;
};

// A shelf of the stall window: the shelf button with its substrate, the product picture, the
// "count/capacity" text, the price and the four price arrows. The shelf index is the user data of the
// shelf button and of the arrows.
struct sShelfSlot
{
    // Creates the controls under the window, the shelf index as their user data.
    void create(Engine::cView& window, std::int32_t shelf, const sShelfCallbacks& callbacks);
    // Loads them from the prototype's "Button", "ProductSubst", "Product", "CountTag", "Price",
    // "PriceRight", "PriceLeft", "PriceUp", "PriceDown".
    void load(const Engine::iXML& prototype);
    bool isLoaded() const { return button != nullptr; }
    void place(const Vector2& offset);
    // The shelf and its arrows shown or not; filled: the shelf button and the step arrows enabled and
    // the product, count and price shown; the jump arrows enabled as told. An empty shelf in sight is
    // greyed with its arrows, and so is a jump arrow that can jump no further: a press on them is
    // their greyed press.
    void setState(bool visible, bool filled, bool up_enabled, bool down_enabled);

    cShelfButton* button = nullptr;
    cWarePlaceButton* product_subst = nullptr;
    Engine::cPicture* product = nullptr;
    Engine::cTextLine* count_tag = nullptr;
    Engine::cTextMoney* price = nullptr;
    Engine::cAnimButton* price_right = nullptr;
    Engine::cAnimButton* price_left = nullptr;
    Engine::cAnimButton* price_up = nullptr;
    Engine::cAnimButton* price_down = nullptr;
};

// An offer of the buying window: a shelf button with its substrate, picture, count and price, and the
// goods it offers.
struct sOfferSlot
{
    void create(Engine::cView& window, std::int32_t slot, Engine::cButtonPrototype::Callback on_click);
    void load(const Engine::iXML& prototype);
    bool isLoaded() const { return button != nullptr; }
    void place(const Vector2& offset);
    void setState(bool visible, bool filled);

    cShelfButton* button = nullptr;
    cWarePlaceButton* product_subst = nullptr;
    Engine::cPicture* product = nullptr;
    Engine::cTextLine* count_tag = nullptr;
    Engine::cTextMoney* price = nullptr;
    std::int32_t offered_product = -1;
    std::int32_t count = 0;
};

// The entries of a places list (0 without the list), and the offset (attribute "pos") of entry index.
std::size_t countPlaces(const Engine::iXML* list);
Vector2 placeOffset(const Engine::iXML& list, std::size_t index);
