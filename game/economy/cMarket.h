#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"

class cCustomer;

// The market square, the HUD's second scene. This is its least form until the market joins the game:
// a sliding scene with nothing on it, no counters and no customers.
class cMarket : public Engine::cMovableBack, public Engine::cSingleton<cMarket>
{
public:
    using Engine::cSingleton<cMarket>::getInstance;

    // Throws "Object already exist." for a second market.
    explicit cMarket(Engine::cView* parent);

    // Every counter shows its upgrade offer again (when the scene is shown).
    void refreshUpgradeOffers() {}
    // Every counter shows its shelves again.
    void refreshCounters() {}
    // The customer on the square who carries a task; null when none.
    cCustomer* findTaskCustomer() const { return nullptr; }
};
