#include "game/farm/DraggedInstrument.h"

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
    s_dragged = instrument;
}

bool isInstrumentDragged()
{
    return s_dragged != nullptr;
}
