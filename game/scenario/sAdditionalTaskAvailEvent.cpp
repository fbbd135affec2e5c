/*
 * Puts a contract customer into the market when a scenario event falls due. The customer's values
 * arrive either from the event's XML data or from its saved record, and execute checks the two
 * type numbers before handing everything to the market. The announcement sound depends on the
 * market's answer, so it follows the spawn.
 */
#include "game/scenario/sAdditionalTaskAvailEvent.h"

#include "engine/kernel/iXML.h"
#include "game/simulation/cGameTables.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/economy/iMarket.h"

// Fields carry no tags in the record, so the order here must match write exactly, base record
// first.
void sAdditionalTaskAvailEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    wait_time.read(in);
    complete_time.read(in);
    people_type = in.readInt();
    product_type = in.readInt();
    count = in.readInt();
    price = in.readInt();
}

void sAdditionalTaskAvailEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    wait_time.write(out);
    complete_time.write(out);
    out.writeInt(people_type);
    out.writeInt(product_type);
    out.writeInt(count);
    out.writeInt(price);
}

void sAdditionalTaskAvailEvent::loadData(const Engine::iXML& data)
{
    // An absent time keeps its default instead of being parsed from empty text.
    if (!data.getAttribute(L"waitTime").empty())
        wait_time.parse(data, L"waitTime");
    if (!data.getAttribute(L"completeTime").empty())
        complete_time.parse(data, L"completeTime");
    people_type = intAttribute(data, L"peopleType", -1);
    product_type = intAttribute(data, L"productType", -1);
    count = intAttribute(data, L"count", 0);
    price = intAttribute(data, L"price", 0);
}

void sAdditionalTaskAvailEvent::execute()
{
    iMarket* market = iMarket::getInstance();
    // Both types default to -1, so an event whose data lacks peopleType or productType is logged
    // and skipped here. The tests stop at the first failure, so one bad event logs one line.
    if (!market || !namesItem(people_type, cGameTables::kCustomerTypeCount, "customer type") ||
        !namesItem(product_type, kProductCount, "product"))
        return;
    // Drawn once and used twice: the second point must lie near the same spawn point.
    const std::int32_t spawn_point = market->randomSpawnPoint();
    const std::int32_t customer =
        market->spawnCustomer(people_type, product_type, spawn_point, market->randomPointNear(spawn_point), -1,
                              Vector2(0.0f, 0.0f), false, price, count, complete_time.toSeconds(),
                              wait_time.toSeconds(), false);
    // A customer the market cannot place is dropped quietly.
    if (customer != -1)
        market->playNewKontraktAvailSound();
}
