#include "game/farm/DraggedInstrument.h"

namespace
{
cActionArea* s_dragged = nullptr;
bool s_press_taken = false;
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

void notePressTakenByInstrument()
{
    s_press_taken = true;
}

bool isPressTakenByInstrument()
{
    return s_press_taken;
}

void forgetPressTakenByInstrument()
{
    s_press_taken = false;
}
