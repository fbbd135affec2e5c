/*
 * Holds what the scenario events share: reading from XML, the common part of the saved record,
 * checks on the numbers an event names, and the factory that turns a kind code into an object. A
 * new event starts with its defaults from create or createNested and is then filled by load or by
 * read. load takes the due time itself and leaves the rest to the kind's loadData, while the
 * kinds' own read and write call the base versions first. Checks that fail while an event is
 * applied log the event through describe and let the game go on.
 */
#include "game/scenario/sBaseEvent.h"

#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/play/GameViewLinks.h"
#include "game/scenario/sAdditionalTaskAvailEvent.h"
#include "game/scenario/sCUpgradeAvailableEvent.h"
#include "game/scenario/sComicsEvent.h"
#include "game/scenario/sFUpgradeAvailableEvent.h"
#include "game/scenario/sFarmFieldUpgradeAvailableEvent.h"
#include "game/scenario/sGotoManufactureEvent.h"
#include "game/scenario/sInstrumentAvailEvent.h"
#include "game/scenario/sLUpgradeAvailableEvent.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/scenario/sLuxuryEvent.h"
#include "game/scenario/sMoneyChangeEvent.h"
#include "game/scenario/sNewCounterAvailableEvent.h"
#include "game/scenario/sNewPPlaceAvailableEvent.h"
#include "game/scenario/sPUpgradeAvailableEvent.h"
#include "game/scenario/sPopularityChangeEvent.h"
#include "game/scenario/sSeedAvailableEvent.h"
#include "game/scenario/sTooltipEvent.h"

void sBaseEvent::load(const Engine::iXML& node)
{
    if (node.getAttribute(L"Time").empty())
        Engine::logErrorLine("An event of kind " + std::to_string(type) + " has no \"Time\": it is due at 0:0:0.");
    else
        time.parse(node, L"Time");
    // Without a "Data" child loadData is not called at all, so the kind's fields keep the values
    // of their initializers.
    Engine::iXML* data = nullptr;
    if (node.getChild("Data", data))
        loadData(*data);
}

std::int32_t sBaseEvent::intAttribute(const Engine::iXML& node, std::wstring_view name, std::int32_t fallback)
{
    // The fallback goes in as the starting value, so an absent attribute needs no test of its own.
    int value = fallback;
    return parseInt(value, node.getAttribute(name));
}

bool sBaseEvent::namesItem(std::int32_t value, std::size_t count, const char* what) const
{
    // The sign is tested before the cast, which would turn a negative number into a huge unsigned
    // one. With count 2, the values 0 and 1 pass, while -1 and 2 are logged and refused.
    if (value >= 0 && static_cast<std::size_t>(value) < count)
        return true;
    Engine::logErrorLine("Skipped " + describe() + ": it names no " + what + " " + std::to_string(value) + ".");
    return false;
}

bool sBaseEvent::offerForSale(std::int32_t& offered_price, std::uint8_t& new_mark, std::int32_t price,
                              const char* what) const
{
    // Tested before anything is written, so a refused offer leaves the caller's price and mark as
    // they were.
    if (price == 0)
    {
        Engine::logErrorLine("Skipped " + describe() + ": it offers a " + what + " at price 0.");
        return false;
    }
    offered_price = price;
    playGameViewNewAvailSound();
    // Set before the refresh, so that a scene which reads the mark finds the new value.
    new_mark = 1;
    refreshGameViewScene();
    return true;
}

std::string sBaseEvent::describe() const
{
    // Numbers are not padded: kind 3 at five past nine reads "the event of kind 3 at 9:5:0".
    return "the event of kind " + std::to_string(type) + " at " + std::to_string(time.hours) + ":" +
           std::to_string(time.minutes) + ":" + std::to_string(time.seconds);
}

void sBaseEvent::read(cSaveReader& in)
{
    // The stored kind must be consumed even though the object already knows its own, otherwise the
    // time and index after it would be read from the wrong place.
    const std::int32_t stored_type = in.readInt();
    // The kind was chosen by the code before the record; a record that disagrees keeps its kind.
    if (stored_type != type)
        in.repaired("an event of kind " + std::to_string(type) + " carried the kind " + std::to_string(stored_type));
    time.read(in);
    index = in.readInt();
}

void sBaseEvent::write(cSaveWriter& out) const
{
    out.writeInt(type);
    time.write(out);
    out.writeInt(index);
}

bool sBaseEvent::isNestable(std::int32_t kind)
{
    // Relies on the numeric order of the codes: 0 to 13 pass except 10, so a level cannot hold
    // another level, and 14 to 16 fall outside the range. A new kind numbered inside the range
    // becomes nestable without a change here.
    return kind >= kPopularityChange && kind <= kGotoManufacture && kind != kLevelAvailable;
}

std::unique_ptr<sBaseEvent> sBaseEvent::createNested(std::int32_t kind)
{
    return isNestable(kind) ? create(kind) : nullptr;
}

std::unique_ptr<sBaseEvent> sBaseEvent::create(std::int32_t kind)
{
    // A new kind needs a case here as well as its code; without one it yields null, which callers
    // have to expect.
    switch (kind)
    {
    case kPopularityChange: return std::make_unique<sPopularityChangeEvent>();
    case kMoneyChange: return std::make_unique<sMoneyChangeEvent>();
    case kSeedAvailable: return std::make_unique<sSeedAvailableEvent>();
    case kInstrumentAvail: return std::make_unique<sInstrumentAvailEvent>();
    case kPUpgradeAvailable: return std::make_unique<sPUpgradeAvailableEvent>();
    case kFUpgradeAvailable: return std::make_unique<sFUpgradeAvailableEvent>();
    case kLUpgradeAvailable: return std::make_unique<sLUpgradeAvailableEvent>();
    case kCUpgradeAvailable: return std::make_unique<sCUpgradeAvailableEvent>();
    case kNewCounterAvailable: return std::make_unique<sNewCounterAvailableEvent>();
    case kNewPPlaceAvailable: return std::make_unique<sNewPPlaceAvailableEvent>();
    case kFarmFieldUpgradeAvailable: return std::make_unique<sFarmFieldUpgradeAvailableEvent>();
    case kAdditionalTaskAvail: return std::make_unique<sAdditionalTaskAvailEvent>();
    case kGotoManufacture: return std::make_unique<sGotoManufactureEvent>();
    case kLevelAvailable: return std::make_unique<sLevelAvailableEvent>();
    case kComics: return std::make_unique<sComicsEvent>();
    case kLuxury: return std::make_unique<sLuxuryEvent>();
    case kTooltip: return std::make_unique<sTooltipEvent>();
    default: return nullptr;
    }
}
