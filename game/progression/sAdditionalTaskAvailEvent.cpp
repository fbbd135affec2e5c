/*
 * Saves and loads an event that adds two times and four integers to the base record.
 */
#include "game/progression/sAdditionalTaskAvailEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

// Reads in the order write() uses; changing one alone would put values into the wrong fields.
void sAdditionalTaskAvailEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    wait_time.read(in);
    complete_time.read(in);
    people_type = in.readInt();
    product_type = in.readInt();
    count = in.readInt();
    price = in.readInt();
}

void sAdditionalTaskAvailEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    wait_time.write(out);
    complete_time.write(out);
    out.writeInt(people_type);
    out.writeInt(product_type);
    out.writeInt(count);
    out.writeInt(price);
}
