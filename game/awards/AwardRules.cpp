/*
 * Decides when an award is earned by testing one number per award, kept in the shared game state,
 * against the award's entry. testOf picks the test, and each test fetches its number through
 * valueOf when it runs. The fully-equipped award also has its writer here: checkFarmFullyEquipped
 * gathers the farm's state, isFarmFullyEquipped judges it, and a yes is stored as the 1 that isOne
 * looks for.
 */
#include "game/awards/AwardRules.h"

#include <bit>

#include "game/state/GameSizes.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/state/sPlacedObject.h"
#include "game/farm/iWareHouse.h"
#include "game/farm/iWaterSource.h"

namespace AwardRules
{

namespace
{

// The statistic's value of the entry's award; 0 for an entry outside the table.
std::int32_t valueOf(const sAwardEntry& entry)
{
    if (entry.award_index < 0 || entry.award_index >= static_cast<int>(kAwardCount))
        return 0;
    return sGameState::instance()->m_award_stats[static_cast<std::size_t>(entry.award_index)].progress;
}

// The spade and the scythe that fully equip the farm.
constexpr std::int32_t kBestSpade = 2;
constexpr std::int32_t kBestScythe = 3;

} // namespace

bool atLeast(const sAwardEntry& entry) { return valueOf(entry) >= entry.threshold; }

bool isOne(const sAwardEntry& entry) { return valueOf(entry) == 1; }

// The masked value is compared whole: 1023 and 2047 pass, while 1022 fails for want of bit 0.
bool maskComplete(const sAwardEntry& entry) { return (valueOf(entry) & kTenTypesMask) == kTenTypesMask; }

bool floatAtLeast(const sAwardEntry& entry)
{
    // bit_cast keeps the bits and converts nothing: a stored 0x3F800000 reads as 1.0 and meets a
    // threshold of 1.
    return std::bit_cast<float>(valueOf(entry)) >= static_cast<float>(entry.threshold);
}

sAwardEntry::Test testOf(std::size_t award)
{
    switch (award)
    {
    case 9:
    case 12:
    case 13:
    case 15:
    case 16:
    case 20:
    case 23:
    case 25: return &isOne;
    case 10:
    case 11: return &maskComplete;
    default: return &atLeast;
    }
}

bool isFarmFullyEquipped(bool warehouse_at_top, bool water_source_at_top, const std::vector<sPlacedObject>& objects,
                         int max_hotbeds, int max_sprinklers)
{
    if (!warehouse_at_top || !water_source_at_top)
        return false;
    int hotbeds = 0;
    int sprinklers = 0;
    std::int32_t spade = -1;
    std::int32_t scythe = -1;
    for (const sPlacedObject& object : objects)
    {
        if (!object.paid)
            continue;
        switch (object.kind)
        {
        case sPlacedObject::kSprinkle: ++sprinklers; break;
        case sPlacedObject::kHotbed: ++hotbeds; break;
        // A later object overwrites an earlier one: paid spades of models 2 and then 1 leave 1,
        // which is not the best.
        case sPlacedObject::kSpade: spade = object.model; break;
        case sPlacedObject::kScythe: scythe = object.model; break;
        default: break;
        }
    }
    return hotbeds >= max_hotbeds && sprinklers >= max_sprinklers && (spade == kBestSpade || scythe == kBestScythe);
}

void checkFarmFullyEquipped()
{
    cGame* game = cGame::getInstance();
    if (!game)
        return;
    iWareHouse* warehouse = iWareHouse::getInstance();
    iWaterSource* water_source = iWaterSource::getInstance();
    sGameState& state = *sGameState::instance();
    // A missing building counts as below its top level. A no leaves the statistic alone, so this
    // check never takes back a 1 stored earlier.
    if (isFarmFullyEquipped(warehouse && warehouse->isMaxLevel(), water_source && water_source->isMaxLevel(),
                            state.getPlacedObjects(), game->getMaxHotbedCount(), game->getSprinkleInfo().max_count))
        state.m_award_stats[kFullyEquippedAward].progress = 1;
}

} // namespace AwardRules
