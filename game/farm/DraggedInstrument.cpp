#include "game/farm/DraggedInstrument.h"

#include "game/farm/cActionArea.h"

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
    if (instrument)
        Engine::cButtonPrototype::capturePresses(instrument);
}

bool isInstrumentDragged()
{
    return s_dragged != nullptr;
}
