#pragma once

#include <cstdint>
#include <memory>

#include "game/progression/sTimeOfDay.h"

class cSaveReader;
class cSaveWriter;

// A scenario event: its kind code (0 to 16), the time it is due and its position in its list. Each
// kind derives from it and adds its own fields.
//
// In a saved game an event is its 20-byte base record (type, hours, minutes, seconds, index)
// followed by the fields of its kind.
struct sBaseEvent
{
    // Kind codes.
    static constexpr std::int32_t kPopularityChange = 0;
    static constexpr std::int32_t kMoneyChange = 1;
    static constexpr std::int32_t kSeedAvailable = 2;
    static constexpr std::int32_t kInstrumentAvail = 3;
    static constexpr std::int32_t kPUpgradeAvailable = 4;
    static constexpr std::int32_t kFUpgradeAvailable = 5;
    static constexpr std::int32_t kLUpgradeAvailable = 6;
    static constexpr std::int32_t kCUpgradeAvailable = 7;
    static constexpr std::int32_t kNewCounterAvailable = 8;
    static constexpr std::int32_t kNewPPlaceAvailable = 9;
    static constexpr std::int32_t kLevelAvailable = 10;
    static constexpr std::int32_t kFarmFieldUpgradeAvailable = 11;
    static constexpr std::int32_t kAdditionalTaskAvail = 12;
    static constexpr std::int32_t kGotoManufacture = 13;

    explicit sBaseEvent(std::int32_t kind) : type(kind) {}
    virtual ~sBaseEvent() = default;

    // Applies the event.
    virtual void execute() {}
    // The event's record in a saved game: the base record, then the kind's fields.
    virtual void read(cSaveReader& in);
    virtual void write(cSaveWriter& out) const;
    // A new event of the same kind with the same contents.
    virtual std::unique_ptr<sBaseEvent> clone() const = 0;

    // A new event of a kind that a level may nest (0 to 9, 11, 12, 13); null for any other code.
    static std::unique_ptr<sBaseEvent> createNested(std::int32_t kind);

    std::int32_t type;
    sTimeOfDay time;
    std::int32_t index = 0;

protected:
    sBaseEvent(const sBaseEvent&) = default;
    sBaseEvent& operator=(const sBaseEvent&) = default;
};

// The clone of a kind whose fields copy as plain values.
template <class Kind> std::unique_ptr<sBaseEvent> clonePlainEvent(const Kind& event)
{
    return std::unique_ptr<sBaseEvent>(new Kind(event));
}
