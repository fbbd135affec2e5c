/*
 * Follows the sale of farm stages from the offer button to the owned count, and then the shop
 * buttons that announce new shops and goods. State is set before the farm starts or changed
 * afterwards; setMoney refreshes the offer itself, while direct writes to the counts, flags and
 * marks are followed by a refresh call. Purchases go either through a click on the offer or
 * straight to its handler, which has to refuse by itself when nothing is for sale or the game is
 * paused.
 */
#include "game/farm/cFarm.h"

#include <gtest/gtest.h>

#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cPriceBaloon.h"
#include "tests/game/farm/FarmFixture.h"

namespace
{

using test::FarmTest;

// Shipped stages: 9 rows; stage 1 costs 100 at farm level 1, stage 2 200 at level 2.
class FarmOffer : public FarmTest
{
protected:
    static cFarm::OfferButton& offer() { return *farm().getFieldsBuyButton(); }
    // Skips the mouse, so the handler is reached even when the offer is hidden or disabled, and
    // its own checks are put to the test.
    static void buy() { cFarm::onFieldBuyClick(&offer()); }
    static int rows() { return game().getFieldUpgradeCount(); }
};

TEST_F(FarmOffer, StandsOnTheNextStageWithItsPriceAndIsEnabledByMoney)
{
    startFarm([](sGameState& s) { s.m_money = 99; });
    ASSERT_EQ(rows(), 9);
    EXPECT_TRUE(offer().isShown());
    // Places are indexed by stage, so with 0 owned the offer stands at place 1.
    EXPECT_EQ(offer().getPosition(), farm().getFieldsBuyPlaces().at(1));
    EXPECT_EQ(farm().getFieldsBuyCostText()->getText(), L"100");
    EXPECT_TRUE(offer().isGreyed()) << "99 is short of 100";
    EXPECT_FALSE(offer().isClickable());
    state().setMoney(100, false);
    EXPECT_TRUE(offer().isClickable()) << "the money change refreshes the offer";
    EXPECT_GT(farm().getBaloon()->getWidth(), 0.0f);
    game().setPause(true);
    EXPECT_FALSE(offer().isOwnEnabled());
    game().setPause(false);
    EXPECT_TRUE(offer().isClickable());
}

TEST_F(FarmOffer, AClickBuysTheStageWhenMoneyAndLevelAllow)
{
    startFarm([](sGameState& s) { s.m_money = 100; });
    const int plot_of_stage_one = firstPlotOfStage(1);
    const int plot_of_stage_two = firstPlotOfStage(2);
    EXPECT_FALSE(plot(plot_of_stage_one).isOwned());
    road.click(&offer());
    EXPECT_EQ(state().m_money, 0) << "money equal to the cost buys and leaves 0";
    EXPECT_EQ(state().m_owned_field_count, 1);
    EXPECT_TRUE(plot(plot_of_stage_one).isOwned());
    EXPECT_FALSE(plot(plot_of_stage_one).getHidePicture()->isShown());
    EXPECT_FALSE(
        plot(plot_of_stage_two).getHidePicture()->isDifferent(plot(plot_of_stage_two).getReadyToBuyLook()))
        << "the following stage is ready to buy";
    // Entry 15 moves with this first purchase; entry 16 waits for the last stage.
    EXPECT_EQ(state().m_award_stats[15].progress, 1);
    EXPECT_EQ(state().m_award_stats[16].progress, 0);

    // Stage 2 needs farm level 2: the offer hides, and a click does nothing.
    state().setMoney(100000, false);
    // Money is now ample, which leaves the farm level as the reason to hide.
    EXPECT_FALSE(offer().isShown());
    buy();
    EXPECT_EQ(state().m_owned_field_count, 1);
}

TEST_F(FarmOffer, BuyingTheLastStageSetsBothAwardsAndHidesTheOffer)
{
    startFarm(
        [](sGameState& s)
        {
            s.m_money = 1000000;
            s.m_farm_experience = 1000000;
            // With 9 rows the stages run from 0 to 8, so 7 owned leaves exactly one to buy, at
            // place 8.
            s.m_owned_field_count = 7;
        });
    EXPECT_TRUE(offer().isShown());
    EXPECT_EQ(offer().getPosition(), farm().getFieldsBuyPlaces().at(8));
    buy();
    EXPECT_EQ(state().m_owned_field_count, 8);
    EXPECT_EQ(state().m_award_stats[16].progress, 1);
    EXPECT_FALSE(offer().isShown());
    for (cFarmField* field : farm().getFieldViews())
        EXPECT_TRUE(field->isOwned());
    buy();
    EXPECT_EQ(state().m_owned_field_count, 8) << "nothing is left to buy";
}

TEST_F(FarmOffer, CountsBeyondTheTableOrWithoutAPlaceOfferNothing)
{
    startFarm([](sGameState& s) { s.m_money = 1000000; });
    // 8 means that everything is bought; 20 and 70 lie past the table. The count is written
    // directly, so the offer has to be refreshed by hand.
    for (std::int32_t owned : {8, 20, 70})
    {
        state().m_owned_field_count = owned;
        farm().refreshFieldOffer();
        EXPECT_FALSE(offer().isShown()) << owned;
        buy();
        EXPECT_EQ(state().m_owned_field_count, owned);
    }
}

TEST_F(FarmOffer, WhilePausedAClickBuysNothing)
{
    // 1000 covers the 100 that stage 1 costs, so the pause is what stops the purchase.
    startFarm([](sGameState& s) { s.m_money = 1000; });
    game().setPause(true);
    buy();
    game().setPause(false);
    EXPECT_EQ(state().m_owned_field_count, 0);
    EXPECT_EQ(state().m_money, 1000);
}

// ---- announcements ----------------------------------------------------------------------------------

TEST_F(FarmOffer, ShopButtonsPulseForNewShopsAndChangeSkinForNewGoods)
{
    startFarm(
        [](sGameState& s)
        {
            // Flag 2 makes a shop button pulse, 1 leaves the shop locked and greyed, and 0 is what
            // a visit leaves behind. A new-goods mark works separately and picks skin 1 over skin
            // 0.
            s.m_seeds_flag = 2;
            s.m_tools_flag = 1;
            s.m_new_marks[sGameState::kMarkSeeds + 3] = 1;
            s.m_new_marks[sGameState::kMarkFieldOffer] = 1;
        });
    cFarm::ShopButton& seeds = *farm().getSeedBuyButton();
    cFarm::ShopButton& tools = *farm().getInstrumentBuyButton();
    farm().refreshAnnouncements();
    EXPECT_TRUE(seeds.isActive());
    EXPECT_FALSE(seeds.isDifferent(seeds.getSkin(1)));
    EXPECT_TRUE(tools.isGreyed()) << "a locked shop";
    EXPECT_FALSE(tools.isDifferent(tools.getSkin(0)));
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkFieldOffer], 0);

    state().m_tools_flag = 2;
    state().m_new_marks[sGameState::kMarkSpades + 1] = 1;
    game().setPause(true);
    farm().refreshAnnouncements();
    EXPECT_FALSE(tools.isActive()) << "nothing pulses while paused";
    EXPECT_FALSE(tools.isOwnEnabled());
    game().setPause(false);
    farm().refreshAnnouncements();
    EXPECT_TRUE(tools.isActive());
    EXPECT_TRUE(tools.isOwnEnabled());
    EXPECT_FALSE(tools.isGreyed());
    EXPECT_FALSE(tools.isDifferent(tools.getSkin(1)));

    road.click(&seeds);
    EXPECT_EQ(state().m_seeds_flag, 0) << "the seed shop is seen";
    // The click has cleared the flag; the refresh carries that over to the button before the pulse
    // is checked.
    farm().refreshAnnouncements();
    EXPECT_FALSE(seeds.isActive());
}

} // namespace
