/*
 * Saves and loads a counter index and its price after the base event's record; both methods must
 * keep that order.
 */
#include "game/progression/sNewCounterAvailableEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

void sNewCounterAvailableEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    counter_index = in.readInt();
    price = in.readInt();
}

void sNewCounterAvailableEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(counter_index);
    out.writeInt(price);
}
