/*
 * Puts one production place up for sale, unless it is already the player's. Index and price come
 * from XML or a save; execute passes the place's price and its new mark to offerForSale, and
 * refreshes that one place only if the offer went through.
 */
#include "game/scenario/sNewPPlaceAvailableEvent.h"

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/economy/cManufacture.h"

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
    // The index comes from outside and is used on two arrays below, so it is tested before either
    // access.
    if (!namesItem(place_index, kPlaceCount, "production place"))
        return;
    sGameState& state = *sGameState::instance();
    sProductionPlace& place = state.m_places[static_cast<std::size_t>(place_index)];
    if (place.state == sProductionPlace::kPlayersPlace)
        return;
    std::uint8_t& mark = state.m_new_marks[sGameState::kMarkPlaces + static_cast<std::size_t>(place_index)];
    if (!offerForSale(place.price, mark, price, "production place"))
        return;
    // Without a production area object the offer still stands in the game state.
    if (cManufacture* area = cManufacture::getInstance())
        area->refreshPlace(place_index);
}
