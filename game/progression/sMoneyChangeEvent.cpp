/*
 * Saves and loads an integer value after the base event's record, in the same order both ways.
 */
#include "game/progression/sMoneyChangeEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

void sMoneyChangeEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    value = in.readInt();
}

void sMoneyChangeEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(value);
}
