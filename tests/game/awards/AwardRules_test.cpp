/*
 * Checks the rules that decide when an award is earned. A rule is a plain function that takes an
 * award entry, reads the progress of that award from the shared game state and compares it with
 * the entry's threshold or with a fixed pattern. The first suite writes a progress and calls a
 * rule directly, the second checks which rule belongs to which award. The last suite needs no game
 * state: it passes a list of placed objects to the farm equipment rule.
 */
#include "game/awards/AwardRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <string>
#include <vector>

#include "game/state/sGameState.h"
#include "game/state/sPlacedObject.h"

namespace
{

// Fills in the award's own rule as well, but DecideByTheStatistic calls the rule named in its
// case, so any rule can be tried on award 4.
sAwardEntry entryFor(int award, int threshold)
{
    sAwardEntry entry;
    entry.award_index = award;
    entry.threshold = threshold;
    entry.test = AwardRules::testOf(static_cast<std::size_t>(award));
    return entry;
}

struct TestCase
{
    const char* name;
    sAwardEntry::Test test;
    int threshold;
    // The raw 32 bits of the progress. For the float rule they hold the bit pattern of a float,
    // not a whole number.
    std::int32_t value;
    bool met;
};

class AwardTests : public ::testing::TestWithParam<TestCase>
{
protected:
    // The game state is one shared instance, so a progress left behind would reach the next test.
    void TearDown() override { sGameState::instance()->reset(true); }
};

TEST_P(AwardTests, DecideByTheStatistic)
{
    const TestCase& c = GetParam();
    sGameState::instance()->m_award_stats[4].progress = c.value;
    sAwardEntry entry = entryFor(4, c.threshold);
    EXPECT_EQ(c.test(entry), c.met);
}

// isOne ignores the threshold: 1 is met although the threshold is 7. The mask needs bits 0 to 9,
// so 511 (nine bits) fails, 1023 passes, and INT_MIN | 1022 fails for want of bit 0. In
// float_below the bits of 2.5f read as an integer would be 1075838976, far above 3, so the case
// fails if the rule forgets to read them as a float.
INSTANTIATE_TEST_SUITE_P(
    Awards, AwardTests,
    ::testing::Values(TestCase{"at_least_below", &AwardRules::atLeast, 25, 24, false},
                      TestCase{"at_least_equal", &AwardRules::atLeast, 25, 25, true},
                      TestCase{"at_least_above", &AwardRules::atLeast, 25, 26, true},
                      TestCase{"at_least_signed", &AwardRules::atLeast, 5, -7, false},
                      TestCase{"at_least_negative_threshold", &AwardRules::atLeast, -3, -2, true},
                      TestCase{"at_least_zero_threshold_at_once", &AwardRules::atLeast, 0, 0, true},
                      TestCase{"is_one_zero", &AwardRules::isOne, 7, 0, false},
                      TestCase{"is_one_one", &AwardRules::isOne, 7, 1, true},
                      TestCase{"is_one_two", &AwardRules::isOne, 7, 2, false},
                      TestCase{"mask_nine_bits", &AwardRules::maskComplete, 0, 511, false},
                      TestCase{"mask_ten_bits", &AwardRules::maskComplete, 0, 1023, true},
                      TestCase{"mask_other_bits_ignored", &AwardRules::maskComplete, 0, 1023 | (1 << 17), true},
                      TestCase{"mask_bit_zero_missing", &AwardRules::maskComplete, 0, INT_MIN | 1022, false},
                      TestCase{"float_below", &AwardRules::floatAtLeast, 3, std::bit_cast<std::int32_t>(2.5f), false},
                      TestCase{"float_reached", &AwardRules::floatAtLeast, 3, std::bit_cast<std::int32_t>(3.0f), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AwardTable, EachAwardHasItsKindOfTest)
{
    // Awards in neither list are expected to use atLeast. Giving an award another kind of rule
    // means changing these lists too.
    const std::vector<std::size_t> is_one = {9, 12, 13, 15, 16, 20, 23, 25};
    const std::vector<std::size_t> mask = {10, 11};
    for (std::size_t award = 0; award < 26; ++award)
    {
        sAwardEntry::Test expected = &AwardRules::atLeast;
        if (std::find(is_one.begin(), is_one.end(), award) != is_one.end())
            expected = &AwardRules::isOne;
        if (std::find(mask.begin(), mask.end(), award) != mask.end())
            expected = &AwardRules::maskComplete;
        EXPECT_EQ(AwardRules::testOf(award), expected) << award;
    }
}

sPlacedObject object(std::int32_t kind, std::int32_t model, bool paid = true)
{
    sPlacedObject placed;
    placed.kind = kind;
    placed.model = model;
    // Unpaid objects are skipped by the equipment rule, so paid is the default here.
    placed.paid = paid ? 1 : 0;
    return placed;
}

struct EquipmentCase
{
    const char* name;
    bool warehouse_top;
    bool water_top;
    std::vector<sPlacedObject> objects;
    bool equipped;
};

class FarmEquipment : public ::testing::TestWithParam<EquipmentCase>
{
};

// Two hotbeds and two sprinklers make a full farm here.
std::vector<sPlacedObject> fullSet(std::vector<sPlacedObject> tools)
{
    // The tools go in after the fixed objects and keep their order, which matters because a later
    // spade replaces an earlier one.
    std::vector<sPlacedObject> all = {object(sPlacedObject::kHotbed, 0), object(sPlacedObject::kHotbed, 0),
                                      object(sPlacedObject::kSprinkle, 0), object(sPlacedObject::kSprinkle, 0)};
    all.insert(all.end(), tools.begin(), tools.end());
    return all;
}

TEST_P(FarmEquipment, NeedsTopBuildingsEveryHotbedAndSprinklerAndTheBestTool)
{
    const EquipmentCase& c = GetParam();
    // The two last arguments are the numbers of hotbeds and sprinklers that must be there,
    // matching the two of each in fullSet.
    EXPECT_EQ(AwardRules::isFarmFullyEquipped(c.warehouse_top, c.water_top, c.objects, 2, 2), c.equipped);
}

// Either best tool is enough: a spade of model 2 or a scythe of model 3. In last_spade_counts the
// spades come as 2, then 0, and the last one decides, so the farm is not equipped. The unpaid
// hotbed leaves one paid out of the two needed, which is why that list is written out instead of
// using fullSet.
INSTANTIATE_TEST_SUITE_P(
    Awards, FarmEquipment,
    ::testing::Values(
        EquipmentCase{"best_spade", true, true, fullSet({object(sPlacedObject::kSpade, 2)}), true},
        EquipmentCase{"best_scythe", true, true, fullSet({object(sPlacedObject::kScythe, 3)}), true},
        EquipmentCase{"warehouse_low", false, true, fullSet({object(sPlacedObject::kSpade, 2)}), false},
        EquipmentCase{"water_source_low", true, false, fullSet({object(sPlacedObject::kSpade, 2)}), false},
        EquipmentCase{"lesser_tools", true, true,
                      fullSet({object(sPlacedObject::kSpade, 1), object(sPlacedObject::kScythe, 2)}), false},
        EquipmentCase{"last_spade_counts", true, true,
                      fullSet({object(sPlacedObject::kSpade, 2), object(sPlacedObject::kSpade, 0)}), false},
        EquipmentCase{"unpaid_best_tool_skipped", true, true, fullSet({object(sPlacedObject::kScythe, 3, false)}),
                      false},
        EquipmentCase{"unpaid_hotbed_skipped", true, true,
                      {object(sPlacedObject::kHotbed, 0), object(sPlacedObject::kHotbed, 0, false),
                       object(sPlacedObject::kSprinkle, 0), object(sPlacedObject::kSprinkle, 0),
                       object(sPlacedObject::kSpade, 2)},
                      false},
        EquipmentCase{"one_sprinkler_short", true, true,
                      {object(sPlacedObject::kHotbed, 0), object(sPlacedObject::kHotbed, 0),
                       object(sPlacedObject::kSprinkle, 0), object(sPlacedObject::kSpade, 2)},
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
