#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/economy/cPointerTip.h"

// The tip of the tool shop: the description of the tool under the cursor (its key: kind * 100 + index).
//
// Layout: "gameUI/InstrumentTip.xml".
class cInstrumentTip : public cPointerTip, public Engine::cSingleton<cInstrumentTip>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/InstrumentTip.xml";

    // Throws "Object already exist." for a second tool tip.
    explicit cInstrumentTip(Engine::cView* parent)
        : cPointerTip(parent, kLayoutFile, OffsetOrder::BoardByPointedOffset)
    {
    }
};
