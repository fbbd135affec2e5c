#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/awards/sAwardEntry.h"

struct sPlacedObject;

// The rules of the 26 awards: the tests over their statistics, and the writers that only the awards
// need. The statistics live in sGameState::m_award_stats; the award of an entry is its award_index.
namespace AwardRules
{

constexpr std::size_t kFullyEquippedAward = 9;
constexpr std::size_t kTaskStreakAward = 21;
constexpr std::size_t kNeverWrittenAward = 23;
constexpr std::size_t kChampionAward = 25;
// Awards 0 to 24 earned, award 23 left out, that raise the champion's statistic.
constexpr int kAwardsForChampion = 24;
// The bits of the ten production-building types that two awards collect.
constexpr std::int32_t kTenTypesMask = 1023;

// The statistic's value is at least the threshold (signed).
bool atLeast(const sAwardEntry& entry);
// The statistic's value is 1.
bool isOne(const sAwardEntry& entry);
// Bits 0 to 9 of the statistic's value are all set; higher bits play no part.
bool maskComplete(const sAwardEntry& entry);
// The statistic's value, read as the bits of a float, is at least the threshold. No award uses it.
bool floatAtLeast(const sAwardEntry& entry);

// The test that decides the award (0 to 25).
sAwardEntry::Test testOf(std::size_t award);

// Whether the farm is fully equipped: both farm buildings at their top level, as many paid hotbeds
// and sprinklers as the farm may hold, and the best spade or the best scythe among the paid objects
// (the last of each kind counts).
bool isFarmFullyEquipped(bool warehouse_at_top, bool water_source_at_top, const std::vector<sPlacedObject>& objects,
                         int max_hotbeds, int max_sprinklers);
// Sets the statistic of the fully-equipped award to 1 when the running game's farm is fully equipped.
// Called after a farm building's upgrade, a placement and a tool purchase.
void checkFarmFullyEquipped();

} // namespace AwardRules

using AwardRules::checkFarmFullyEquipped;
