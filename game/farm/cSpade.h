#pragma once

#include "game/farm/cHandTool.h"

// The farmer's spade lying on the farm (type bit 128): three models, the first the starter that never
// wears out. A click sends the farmer to take it; he digs plots with it.
class cSpade : public cHandTool
{
public:
    static constexpr const char* kLayoutFile = "AAreas/Spade.xml";
    static constexpr std::size_t kModelCount = 3;
    // The tutorial brings the spade out when this step is done.
    static constexpr int kShownAfterStep = 22;

    // Builds the spade of the record with that uid from "AAreas/Spade.xml".
    cSpade(int uid, Engine::cView* parent, int drag_state);

protected:
    bool wearFollowsDepth() const override { return true; }
};
