#pragma once

#include "game/farm/cActionArea.h"

// A building of the farm (the warehouse, the water source): an area whose look comes from its level.
// Hovered or pressed it tints its visible pixels without switching frames; a press while a tool follows
// the cursor only presses the button, so that setting a tool down never sends the farmer away.
class cFarmBuilding : public cActionArea
{
public:
    using cActionArea::cActionArea;

    void applyState(int state) override;
    void onMouseDown() override;
};
