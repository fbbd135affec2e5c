/*
 * Carries a comic's number from the scenario's XML into the saved record and back, leaving execute
 * as the base's empty one.
 */
#include "game/scenario/sComicsEvent.h"

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"

void sComicsEvent::loadData(const Engine::iXML& data)
{
    comics_index = intAttribute(data, L"ComicsIndex", -1);
}

void sComicsEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    comics_index = in.readInt();
}

void sComicsEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(comics_index);
}
