#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/state/sTimeOfDay.h"

namespace Engine
{
class iXML;
}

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
    static constexpr std::int32_t kComics = 14;
    static constexpr std::int32_t kLuxury = 15;
    static constexpr std::int32_t kTooltip = 16;

    explicit sBaseEvent(std::int32_t kind) : type(kind) {}
    virtual ~sBaseEvent() = default;

    // Reads the event's node: "Time" (absent: 0:0:0, logged), then the kind's own values from the
    // child "Data" when there is one. A malformed "Time" throws "Invalid time format".
    virtual void load(const Engine::iXML& node);
    // Applies the event.
    virtual void execute() {}
    // The event's record in a saved game: the base record, then the kind's fields.
    virtual void read(cSaveReader& in);
    virtual void write(cSaveWriter& out) const;
    // A new event of the same kind with the same contents.
    virtual std::unique_ptr<sBaseEvent> clone() const = 0;

    // A new event of the kind (0 to 16); null for any other code.
    static std::unique_ptr<sBaseEvent> create(std::int32_t kind);
    // A new event of a kind that a level may nest (0 to 9, 11, 12, 13); null for any other code.
    static std::unique_ptr<sBaseEvent> createNested(std::int32_t kind);
    static bool isNestable(std::int32_t kind);

    std::int32_t type;
    sTimeOfDay time;
    std::int32_t index = 0;

protected:
    // The kind's values from its "Data" element; the defaults stay for what it lacks.
    virtual void loadData(const Engine::iXML& /*data*/) {}
    // An integer attribute, or the fallback when it is absent or unreadable.
    static std::int32_t intAttribute(const Engine::iXML& node, std::wstring_view name, std::int32_t fallback);
    // Whether value names one of count items (0 to count - 1); otherwise logs that the event is
    // skipped. Guards against scenario files and saves that name nothing.
    bool namesItem(std::int32_t value, std::size_t count, const char* what) const;
    // Offers a counter or production place for sale: its price and "new" mark are set and the offer
    // announced. A price of 0 would give it away: the event is skipped and logged. Answers whether
    // the offer stands.
    bool offerForSale(std::int32_t& offered_price, std::uint8_t& new_mark, std::int32_t price, const char* what) const;
    // Names the event in logs: its kind and time.
    std::string describe() const;

    sBaseEvent(const sBaseEvent&) = default;
    sBaseEvent& operator=(const sBaseEvent&) = default;
};

// The clone of a kind whose fields copy as plain values.
template <class Kind> std::unique_ptr<sBaseEvent> clonePlainEvent(const Kind& event)
{
    return std::unique_ptr<sBaseEvent>(new Kind(event));
}
