#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/economy/cPointerTip.h"

// The tip of the seed shop: what the seed package under the cursor buys, and why a greyed one cannot be
// bought now (its key: the seed index).
//
// Layout: "gameUI/SeedTip.xml".
class cSeedTip : public cPointerTip, public Engine::cSingleton<cSeedTip>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/SeedTip.xml";

    // Throws "Object already exist." for a second seed tip.
    explicit cSeedTip(Engine::cView* parent) : cPointerTip(parent, kLayoutFile, OffsetOrder::BoardByPointedOffset) {}
};
