#pragma once

#include <string>

#include "engine/kernel/cSingleton.h"
#include "game/economy/cPointerTip.h"

// The bubble that names a product while the cursor rests on it in the stall window (a ware slot or a
// filled shelf). It opens toward the screen centre, mirrored to its side, and fades in afresh for every
// product; leaving another product leaves it up.
//
// Layout: "gameUI/ProductTip.xml" ("BackPic", "ArrowPic", "Desc", "LargeArrowOffset": the pointer's
// offset from the bubble, "LargePointedOffset": the bubble's offset from the anchor).
class cProductTip : public cPointerTip, public Engine::cSingleton<cProductTip>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/ProductTip.xml";

    using Engine::cSingleton<cProductTip>::getInstance;

    // Built hidden. Throws "Object already exist." for a second product tip.
    explicit cProductTip(Engine::cView* parent) : cPointerTip(parent, kLayoutFile, OffsetOrder::BoardByPointedOffset)
    {
    }

    // Shows the name beside the anchor (an empty name shows the bubble alone); product -1 only forgets
    // the product shown.
    void showTip(int product, const Vector2& anchor, const std::wstring& text) { showFor(product, anchor, text); }
    // Fades out when the tip shows that product.
    void hideTip(int product) { hideFor(product); }
    // Fades out whatever it shows.
    void dismiss() { dismissAny(); }
    int getProduct() const { return getShownKey(); }
};
