// The upgrade sold above the warehouse and the water source: what its widgets show and what a click
// buys, over the same rows.

#include <gtest/gtest.h>

#include <vector>

#include "game/state/sGameState.h"
#include "game/farm/BuildingUpgrade.h"
#include "game/farm/FarmBuildingLevels.h"

namespace
{

// The index is the level a row describes, and buying from level n reads row n + 1. Row 0 keeps its
// defaults because nobody buys the starting level.
std::vector<sWareHouseLevel> rows()
{
    std::vector<sWareHouseLevel> levels(3);
    levels[1].cost = 600;
    levels[1].farm_level = 3;
    levels[2].cost = 1500;
    levels[2].farm_level = 5;
    return levels;
}

// One situation and the offer expected for it. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits.
struct sUpgradeOfferCase
{
    const char* name;
    std::int32_t level;
    std::int32_t farm_level;
    std::int32_t money;
    bool paused;
    bool visible;
    bool enabled;
};

class UpgradeOffers : public ::testing::TestWithParam<sUpgradeOfferCase>
{
};

TEST_P(UpgradeOffers, ShowWhatTheNextLevelAllows)
{
    const sUpgradeOfferCase& c = GetParam();
    const sUpgradeOffer shown = BuildingUpgrade::offer(c.level, rows(), c.farm_level, c.money, c.paused);
    EXPECT_EQ(shown.button_visible, c.visible);
    EXPECT_EQ(shown.button_enabled, c.enabled);
    EXPECT_EQ(shown.cost_enabled, c.enabled);
}

// From level 0 the next row costs 600 and needs farm level 3. Exactly 600 is enough and 599 only
// disables the button, while farm level 2 hides it. Levels 2, 7 and -1 have no next row to sell,
// whatever the money.
INSTANTIATE_TEST_SUITE_P(Table, UpgradeOffers,
                         ::testing::Values(sUpgradeOfferCase{"Affordable", 0, 3, 600, false, true, true},
                                           sUpgradeOfferCase{"MoneyShort", 0, 3, 599, false, true, false},
                                           sUpgradeOfferCase{"FarmLevelTooLow", 0, 2, 9999, false, false, false},
                                           sUpgradeOfferCase{"Paused", 0, 3, 9999, true, true, false},
                                           sUpgradeOfferCase{"LastLevel", 2, 9, 9999, false, false, false},
                                           sUpgradeOfferCase{"BeyondTheRows", 7, 9, 9999, false, false, false},
                                           sUpgradeOfferCase{"NoLevel", -1, 9, 9999, false, false, false}),
                         [](const ::testing::TestParamInfo<sUpgradeOfferCase>& info) { return info.param.name; });

class UpgradePurchase : public ::testing::Test
{
protected:
    // The state is shared by the whole program, so it is reset on both sides of a test.
    UpgradePurchase() { state.reset(true); }
    ~UpgradePurchase() override { state.reset(true); }

    // Without a game the farm is at level 0: these rows need no farm level.
    static std::vector<sWareHouseLevel> openRows()
    {
        std::vector<sWareHouseLevel> levels = rows();
        for (sWareHouseLevel& level : levels)
            level.farm_level = 0;
        return levels;
    }

    sGameState& state = *sGameState::instance();
};

TEST_F(UpgradePurchase, ChargesAndCountsTheUpgradeAndTheLast)
{
    // 2500 - 600 = 1900, then 1900 - 1500 = 400. Entry 15 counts an upgrade, and entry 16 moves
    // when the last row is reached.
    state.setMoney(2500, false);
    EXPECT_TRUE(BuildingUpgrade::buy(state, 0, openRows(), false));
    EXPECT_EQ(state.getMoney(), 1900);
    EXPECT_EQ(state.m_award_stats[15].progress, 1);
    EXPECT_EQ(state.m_award_stats[16].progress, 0) << "not the last level yet";
    EXPECT_TRUE(BuildingUpgrade::buy(state, 1, openRows(), false));
    EXPECT_EQ(state.getMoney(), 400);
    EXPECT_EQ(state.m_award_stats[16].progress, 1);
    EXPECT_FALSE(BuildingUpgrade::buy(state, 2, openRows(), false)) << "nothing after the last level";
    EXPECT_EQ(state.getMoney(), 400);
}

TEST_F(UpgradePurchase, RefusedWithoutChargeWhenTheClickNoLongerHolds)
{
    // One short of the price of 600. The purchase checks the conditions again itself, since they
    // may have changed after the button was drawn.
    state.setMoney(599, false);
    EXPECT_FALSE(BuildingUpgrade::buy(state, 0, openRows(), false)) << "money short";
    state.setMoney(9999, false);
    EXPECT_FALSE(BuildingUpgrade::buy(state, 0, openRows(), true)) << "paused";
    // These rows ask for farm level 3 and the farm is at 0. The balance is still 9999 after both
    // refusals, so the checks come before the charge.
    EXPECT_FALSE(BuildingUpgrade::buy(state, 0, rows(), false)) << "farm level too low";
    EXPECT_EQ(state.getMoney(), 9999);
    EXPECT_EQ(state.m_award_stats[15].progress, 0);
}

} // namespace
