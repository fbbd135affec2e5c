#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/economy/cPointerTip.h"

// The tip that explains the fields of the contract dialogs (the price, the sum, the time, the product)
// beside the field under the cursor.
//
// Layout: "gameUI/KontraktTip.xml".
class cKontraktTip : public cPointerTip, public Engine::cSingleton<cKontraktTip>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/KontraktTip.xml";

    // Throws "Object already exist." for a second contract tip.
    explicit cKontraktTip(Engine::cView* parent)
        : cPointerTip(parent, kLayoutFile, OffsetOrder::BoardByArrowOffset)
    {
    }
};
