/*
 * Changes base prices and demand of products, then derives from the total demand how often
 * customers come. The entries are loaded from XML or a save, and execute applies them to the game
 * state before the market revises its prices from it. The second list, saved_entries, only travels
 * through the save and is not applied.
 */
#include "game/scenario/sPopularityChangeEvent.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/economy/iMarket.h"

namespace
{

// Three fields of 4 bytes each: product, value and demand.
constexpr std::size_t kEntryBytes = 12;

// Reads one list; an entry naming no product, or with a demand that is no number, is dropped.
std::vector<sPopularityChangeEvent::sEntry> readEntries(cSaveReader& in)
{
    const std::uint32_t count = in.readCount(sPopularityChangeEvent::kMaxEntries, kEntryBytes, "popularity entries");
    std::vector<sPopularityChangeEvent::sEntry> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        sPopularityChangeEvent::sEntry entry;
        entry.product = in.readInt();
        entry.value = in.readInt();
        entry.demand = in.readFloat();
        // The entry's 12 bytes are already consumed, so dropping it leaves the reader at the start
        // of the next one.
        if (entry.product < 0 || entry.product >= static_cast<std::int32_t>(sPopularityChangeEvent::kMaxEntries) ||
            !std::isfinite(entry.demand))
        {
            in.repaired("a popularity entry of product " + std::to_string(entry.product) + " was dropped");
            continue;
        }
        entries.push_back(entry);
    }
    return entries;
}

void writeEntries(cSaveWriter& out, const std::vector<sPopularityChangeEvent::sEntry>& entries)
{
    // Capped at what readEntries accepts, so a longer list cannot make the save unreadable.
    const std::size_t count = std::min<std::size_t>(entries.size(), sPopularityChangeEvent::kMaxEntries);
    out.writeUInt(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        const sPopularityChangeEvent::sEntry& entry = entries[i];
        out.writeInt(entry.product);
        out.writeInt(entry.value);
        out.writeFloat(entry.demand);
    }
}

} // namespace

void sPopularityChangeEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    entries = readEntries(in);
    saved_entries = readEntries(in);
}

void sPopularityChangeEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    writeEntries(out, entries);
    writeEntries(out, saved_entries);
}

void sPopularityChangeEvent::loadData(const Engine::iXML& data)
{
    entries.clear();
    for (const auto& [name, child] : data.getChildMap())
    {
        if (entries.size() == kMaxEntries)
            break;
        sEntry entry;
        // An entry without a product keeps -1 here; execute passes over it.
        entry.product = intAttribute(*child, L"ProductType", -1);
        entry.value = intAttribute(*child, L"Value", -1);
        parseFloat(entry.demand, child->getAttribute(L"Demand"));
        entries.push_back(entry);
    }
    saved_entries = entries;
}

void sPopularityChangeEvent::execute()
{
    sGameState& state = *sGameState::instance();
    for (const sEntry& entry : entries)
    {
        if (!namesItem(entry.product, kProductCount, "product"))
            continue;
        sProductState& product = state.m_products[static_cast<std::size_t>(entry.product)];
        // Only the price has a value that means unchanged; the demand is replaced by each valid
        // entry.
        if (entry.value != -1)
            product.base_price = entry.value;
        product.demand = entry.demand;
    }
    iMarket* market = iMarket::getInstance();
    if (market)
        market->revisePrices();
    float demand_sum = 0.0f;
    // Sums all products, not just the listed ones, since the others keep the demand they had.
    for (const sProductState& product : state.m_products)
        demand_sum += product.demand;
    // No demand at all (or less) still sends a customer a minute.
    if (!(demand_sum > 0.0f))
        demand_sum = 1.0f;
    // Seconds between customers: a total demand of 4 gives 15.
    state.m_customer_interval = 60.0f / demand_sum;
    // A wait begun under a longer interval is cut to the new one, so 40 seconds left become 15; a
    // shorter wait stays.
    state.m_customer_timer = std::min(state.m_customer_timer, state.m_customer_interval);
    if (!entries.empty() && market)
        market->refreshCounters();
}
