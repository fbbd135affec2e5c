#pragma once

#include <vector>

#include "game/scenario/sBaseEvent.h"

// A scenario event: sets base prices and demand weights of products, which moves the competitors'
// prices and the customers' wishes.
//
// It holds two lists of entries: the one it applies and a copy that is only kept and saved beside
// it. Saved after its base record: each list as a u32 count and 12 bytes an entry (product,
// value, demand).
struct sPopularityChangeEvent : sBaseEvent
{
    // Entries a list holds at most: one per product.
    static constexpr std::uint32_t kMaxEntries = 69;

    struct sEntry
    {
        // Product id 0 to 68.
        std::int32_t product = 0;
        // New base price; -1 keeps it.
        std::int32_t value = -1;
        float demand = 0.0f;

        bool operator==(const sEntry& other) const = default;
    };

    sPopularityChangeEvent() : sBaseEvent(kPopularityChange) {}

    void loadData(const Engine::iXML& data) override;
    void execute() override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    std::vector<sEntry> entries;
    std::vector<sEntry> saved_entries;
};
