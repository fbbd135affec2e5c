#include "game/progression/sNewPPlaceAvailableEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

void sNewPPlaceAvailableEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    place_index = in.readInt();
    price = in.readInt();
}

void sNewPPlaceAvailableEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(place_index);
    out.writeInt(price);
}
