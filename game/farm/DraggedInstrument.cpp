#include "game/farm/DraggedInstrument.h"

#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"

namespace
{
cActionArea* s_dragged = nullptr;
}

cActionArea* getDraggedInstrument()
{
    return s_dragged;
}

void setDraggedInstrument(cActionArea* instrument)
{
    Engine::cButtonPrototype::releasePresses(s_dragged);
    s_dragged = instrument;
    // The farm's own controls leave their presses to it; the head-up display over the farm keeps its own.
    if (instrument)
        Engine::cButtonPrototype::capturePresses(instrument, cFarm::getInstance());
}

bool isInstrumentDragged()
{
    return s_dragged != nullptr;
}
