/*
 * Moves one level goal through the save stream, count before product both ways.
 */
#include "game/state/sLevelGoal.h"

#include <string>

#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"

void sLevelGoal::read(cSaveReader& in)
{
    count = in.readInt();
    product = in.readInt();
    // Tested after both reads, so a rejected goal still leaves the stream past its two words.
    if (!isValid())
    {
        in.repaired("a level goal of product " + std::to_string(product) + " was cleared");
        *this = sLevelGoal();
    }
}

void sLevelGoal::write(cSaveWriter& out) const
{
    out.writeInt(count);
    out.writeInt(product);
}
