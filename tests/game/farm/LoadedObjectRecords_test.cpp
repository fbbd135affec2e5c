// Damaged placed-object records of a saved game: what is dropped and what is mended before the farm
// builds its views.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/state/sPlacedObject.h"
#include "game/farm/LoadedObjectRecords.h"

namespace
{

// Gives a record that is kept as it stands if its kind is known. A seed package gets seed kind 3,
// because mending drops a package whose seed kind lies outside 1 to 12; every other kind gets -1
// and is kept with it.
sPlacedObject record(std::int32_t uid, std::int32_t kind)
{
    sPlacedObject object;
    object.uid = uid;
    object.kind = kind;
    object.seed_kind = kind == sPlacedObject::kSeedPackage ? 3 : -1;
    return object;
}

// One row of the table: a damaged record and what mending makes of it. Where kept is false the
// test returns before it looks at model and drag_state, so their values in such a row are filler.
struct sDamageCase
{
    const char* name;
    sPlacedObject object;
    bool kept;
    std::int32_t model;
    std::int32_t drag_state;
};

// Takes the record by value, so the shared constants such as kSpade stay sound while each row
// damages its own copy.
sPlacedObject with(sPlacedObject object, void (*change)(sPlacedObject&))
{
    change(object);
    return object;
}

class DamagedObjectRecords : public ::testing::TestWithParam<sDamageCase>
{
};

TEST_P(DamagedObjectRecords, AreDroppedOrMended)
{
    const sDamageCase& c = GetParam();
    // A new instance for each row, because mending remembers the uids it has kept. Several rows
    // reuse uid 200, and a shared instance would drop the second of them as a repeat.
    cLoadedObjectRecords records;
    // Mending writes into the record it is given, and the parameter is const.
    sPlacedObject object = c.object;
    ASSERT_EQ(records.mend(object), c.kept);
    if (!c.kept)
        return;
    EXPECT_EQ(object.model, c.model);
    EXPECT_EQ(object.drag_state, c.drag_state);
    EXPECT_GE(object.max_uses, 0);
    EXPECT_LE(object.max_uses, 99);
    EXPECT_GE(object.uses_left, -1);
    EXPECT_LE(object.capacity, 99);
    EXPECT_TRUE(std::isfinite(object.expand_timer) && object.expand_timer >= 0.0f);
    EXPECT_TRUE(std::isfinite(object.life_timer) && object.life_timer >= 0.0f);
}

const sPlacedObject kSpade = record(200, sPlacedObject::kSpade);
const sPlacedObject kScythe = record(201, sPlacedObject::kScythe);
const sPlacedObject kPackage = record(202, sPlacedObject::kSeedPackage);
const sPlacedObject kHotbed = record(203, sPlacedObject::kHotbed);

// Models are pulled to the nearest end of the kind's own range: a spade's 3 becomes 2, a scythe's
// -4 becomes 0 and a hotbed's 1 becomes 0. Drag states 1 and 9 fall back to 0, while 2 survives.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedObjectRecords,
    ::testing::Values(
        sDamageCase{"Sound", kSpade, true, 0, 0},
        sDamageCase{"UnknownKind", record(5, 7), false, 0, 0},
        sDamageCase{"SpadeModelTooHigh", with(kSpade, [](sPlacedObject& o) { o.model = 3; }), true, 2, 0},
        sDamageCase{"ScytheModelNegative", with(kScythe, [](sPlacedObject& o) { o.model = -4; }), true, 0, 0},
        sDamageCase{"HotbedModelBeyondItsRow", with(kHotbed, [](sPlacedObject& o) { o.model = 1; }), true, 0, 0},
        sDamageCase{"SeedKindZero", with(kPackage, [](sPlacedObject& o) { o.seed_kind = 0; }), false, 0, 0},
        sDamageCase{"SeedKindBeyondTheCrops", with(kPackage, [](sPlacedObject& o) { o.seed_kind = 13; }), false, 0, 0},
        sDamageCase{"TwelfthSeedKind", with(kPackage, [](sPlacedObject& o) { o.seed_kind = 12; }), true, 0, 0},
        sDamageCase{"DragStateUnknown", with(kSpade, [](sPlacedObject& o) { o.drag_state = 9; }), true, 0, 0},
        sDamageCase{"RestoredPressed", with(kSpade, [](sPlacedObject& o) { o.drag_state = 1; }), true, 0, 0},
        sDamageCase{"RestoredFollowing", with(kPackage, [](sPlacedObject& o) { o.drag_state = 2; }), true, 0, 2},
        sDamageCase{"HugeCounts", with(kScythe, [](sPlacedObject& o) { o.max_uses = 2000000000; o.capacity = 1 << 30; }), true, 0, 0},
        sDamageCase{"NegativeCounts", with(kScythe, [](sPlacedObject& o) { o.max_uses = -5; o.uses_left = -9; o.capacity = -1; }), true, 0, 0},
        sDamageCase{"TimersNotNumbers",
                    with(kHotbed, [](sPlacedObject& o) {
                        // NaN compares false with every number, so a plain test for "below zero"
                        // would let it through.
                        o.expand_timer = std::numeric_limits<float>::quiet_NaN();
                        o.life_timer = -3.0f;
                    }),
                    true, 0, 0}),
    [](const ::testing::TestParamInfo<sDamageCase>& info) { return info.param.name; });

// All five records go through one instance, since both rules span records: who already follows the
// cursor, and which uids are taken.
TEST(LoadedObjectRecords, OneFollowsTheCursorAndARepeatedUidIsDropped)
{
    cLoadedObjectRecords records;
    sPlacedObject first = record(10, sPlacedObject::kSprinkle);
    first.drag_state = sPlacedObject::kNewlyBought;
    sPlacedObject second = record(11, sPlacedObject::kHotbed);
    second.drag_state = sPlacedObject::kNewlyBought;
    sPlacedObject repeated = record(10, sPlacedObject::kSpade);
    EXPECT_TRUE(records.mend(first));
    EXPECT_TRUE(records.mend(second));
    EXPECT_FALSE(records.mend(repeated));
    EXPECT_EQ(first.drag_state, sPlacedObject::kNewlyBought);
    EXPECT_EQ(second.drag_state, sPlacedObject::kLying) << "the others lie";
    sPlacedObject dropped = record(12, sPlacedObject::kSeedPackage);
    dropped.seed_kind = -1;
    EXPECT_FALSE(records.mend(dropped));
    sPlacedObject again = record(12, sPlacedObject::kSpade);
    EXPECT_TRUE(records.mend(again)) << "a dropped record leaves its uid free";
}

} // namespace
