/*
 * Saves and loads two lists of popularity entries behind the base event's record. The lists share
 * one format, a count and then the entries, and only their order tells them apart: entries first,
 * saved_entries second. Reading drops bad entries, so a loaded list can be shorter than its stored
 * count.
 */
#include "game/progression/sPopularityChangeEvent.h"

#include <algorithm>
#include <cmath>

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

namespace
{

// Product, value and demand at 4 bytes each, so it must change if an entry gains a field.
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
        // The check waits until the three fields are read, so a dropped entry does not shift the
        // ones after it.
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
    // The same cap goes into the count and the loop, so the stored count matches the entries that
    // follow.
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
