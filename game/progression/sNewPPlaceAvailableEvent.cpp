/*
 * Puts a production place up for sale at the event's price, taking place and price from XML or
 * from a save.
 */
#include "game/progression/sNewPPlaceAvailableEvent.h"

#include "engine/kernel/iXML.h"
#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"
#include "game/core/sGameState.h"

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

void sNewPPlaceAvailableEvent::loadData(const Engine::iXML& data)
{
    place_index = intAttribute(data, L"index", 0);
    price = intAttribute(data, L"price", 0);
}

void sNewPPlaceAvailableEvent::execute()
{
    // Checked before the index is cast to unsigned and used on the state's arrays.
    if (!namesItem(place_index, kPlaceCount, "production place"))
        return;
    sGameState& state = *sGameState::instance();
    sProductionPlace& place = state.m_places[static_cast<std::size_t>(place_index)];
    // A place the player already owns is left alone, so a repeated event does not offer it again.
    if (place.state == sProductionPlace::kPlayersPlace)
        return;
    // Places share m_new_marks with other items; theirs start at kMarkPlaces.
    std::uint8_t& mark = state.m_new_marks[sGameState::kMarkPlaces + static_cast<std::size_t>(place_index)];
    // The production scene shows the offer as it joins.
    offerForSale(place.price, mark, price, "production place");
}
