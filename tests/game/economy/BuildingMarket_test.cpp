// The building shop over the shipped tables: what it lists at which manufacture level, the chain gate
// with its note in the large tip, the tutorial's free buildings, the arrows and frames after a hover,
// and what closing leaves behind.

#include <gtest/gtest.h>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "game/economy/cArrowControl.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cBuildingTip.h"
#include "game/scenario/sPUpgradeAvailableEvent.h"
#include "tests/game/economy/ManufactureFixture.h"
#include "tests/support/FarmIds.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/ShopCards.h"

namespace test
{
namespace
{

// Shipped first levels of the types 0 to 9: manufacture levels 1, 1, 1, 2, 2, 3, 4, 3, 3, 5. Type 1
// (Cow Shed) depends on type 0 (Hay Barn).
constexpr int kCowShed = 1;
using test::kBakery;

class BuildingMarket : public FarmTest
{
protected:
    cBuildingMarket& startShop(std::int32_t money = 100000)
    {
        startFarm([money](sGameState& s) { s.m_money = money; });
        // The production area made it with the game.
        return shop();
    }
    static cBuildingMarket& shop() { return *cBuildingMarket::getInstance(); }
    static const sBuildingShopSlot& slot(int type) { return shop().getSlot(type); }
    static void setManufactureLevel(int level)
    {
        state().m_manufacture_experience =
            level > 1 ? game().getManufactureLevels()[std::size_t(level - 2)].threshold : 0;
        ASSERT_EQ(state().getManufactureLevel(), level);
    }
    // The Hay Barn's product has developed past level 1 (or not).
    static void developHayBarn(bool developed)
    {
        state().m_product_experience.assign(69, 0);
        if (developed)
            state().m_product_experience[51] = 1000000;
    }
    static void openShop()
    {
        shop().open();
        ProgramRoad::runUntil([] { return !shop().isMoving(); });
    }
};

TEST_F(BuildingMarket, OffersATypeFromItsManufactureLevelAndNeverTheUnlistedTypes)
{
    startShop();
    // Every chain has developed.
    state().m_product_experience.assign(69, 1000000);
    struct Case
    {
        int level;
        int type;
        bool shown;
    };
    const Case cases[] = {{1, kBakery, false}, {2, kBakery, true}, {1, 0, true}, {4, 9, false}, {5, 9, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", type " + std::to_string(c.type));
        setManufactureLevel(c.level);
        shop().refresh();
        EXPECT_EQ(slot(c.type).preview->isShown(), c.shown);
        EXPECT_EQ(slot(c.type).price_text->isShown(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(slot(c.type).price_text->getText(), std::to_wstring(game().getDepotInfo(c.type, 0).upgrade_cost));
        }
    }
    for (int type = cBuildingMarket::kListedTypeCount; type < cBuildingMarket::kTypeCount; ++type)
        EXPECT_FALSE(slot(type).preview->isShown()) << "type " << type;
}

TEST_F(BuildingMarket, AGreyedBuildingsTipSaysWhyUnderItsName)
{
    startShop();
    setManufactureLevel(1);
    developHayBarn(false);
    shop().refresh();
    EXPECT_TRUE(cBuildingMarket::isBlocked(kCowShed));
    EXPECT_TRUE(slot(kCowShed).preview->isShown());
    EXPECT_FALSE(isBuyable(*slot(kCowShed).preview));
    EXPECT_FALSE(slot(kCowShed).price_text->isShown());

    cBuildingMarket::onItemHover(slot(kCowShed).mask_area);
    cBuildingTip& tip = *cBuildingTip::getInstance();
    EXPECT_EQ(tip.getShownId(), kCowShed);
    EXPECT_TRUE(tip.getUpReq()->isShown()) << "the note of the large tip";
    EXPECT_NE(tip.getUpReq()->getText().find(game().getBuildingName(0)), std::wstring::npos);
    cBuildingMarket::onItemUnhover(slot(kCowShed).mask_area);

    developHayBarn(true);
    shop().refresh();
    EXPECT_TRUE(isBuyable(*slot(kCowShed).preview));
    EXPECT_TRUE(slot(kCowShed).price_text->isShown());
    cBuildingMarket::onItemHover(slot(kCowShed).mask_area);
    EXPECT_EQ(tip.getUpReq()->getText(), game().getBuildingName(kCowShed)) << "its name alone: nothing holds it";
    cBuildingMarket::onItemUnhover(slot(kCowShed).mask_area);

    state().m_money = 0;
    shop().refresh();
    EXPECT_FALSE(isBuyable(*slot(kCowShed).preview));
    cBuildingMarket::onItemHover(slot(kCowShed).mask_area);
    EXPECT_EQ(tip.getUpReq()->getText(),
              game().getBuildingName(kCowShed) + L"\nYou need " + slot(kCowShed).price_text->getText() + L" coins");
}

// The building lesson gives its first building: every card shows 0 until it stands, and then each card
// its price again, which is what buying that building takes.
TEST_F(BuildingMarket, TheLessonsFirstBuildingIsFreeAndEveryLaterOneCostsThePriceItsCardShows)
{
    switchTutorialOn();
    startShop(0);
    setManufactureLevel(1);
    developHayBarn(true);
    // The shop has been explained: a building may be bought.
    TutorialLessons::markStepsDone(0, 37);
    const TutorialLessons::sStepClaim* claim = TutorialLessons::claimOf(37);
    ASSERT_NE(claim, nullptr);
    shop().setTargetPlace(0);
    openShop();
    EXPECT_EQ(slot(0).price_text->getText(), L"Free");
    EXPECT_EQ(slot(2).price_text->getText(), L"Free");
    EXPECT_TRUE(isBuyable(*slot(0).preview));
    EXPECT_TRUE(claim->holds());
    // Planted: the gift's card showing a bare 0, which reads as a price.
    slot(0).price_text->setText(L"0");
    EXPECT_FALSE(claim->holds());
    slot(0).price_text->setText(L"Free");
    // The gift bought for a place: nothing is taken.
    cBuildingMarket::onBuyClick(slot(0).preview);
    EXPECT_EQ(state().getMoney(), 0);
    ProgramRoad::runUntil([] { return !shop().isVisible(); });
    ASSERT_NE(state().m_places[0].type, sProductionPlace::kEmpty);
    state().m_tutorial_states[38] = 2;

    // The lesson goes on, and the next building costs what its card says.
    state().m_money = 5000;
    shop().setTargetPlace(3);
    openShop();
    EXPECT_EQ(slot(2).price_text->getText(), std::to_wstring(game().getDepotInfo(2, 0).upgrade_cost));
    EXPECT_TRUE(claim->holds());
    // Planted: a card that still shows the gift's 0 once a building stands.
    const std::wstring shown = slot(2).price_text->getText();
    slot(2).price_text->setText(L"0");
    EXPECT_FALSE(claim->holds());
    slot(2).price_text->setText(shown);
    cBuildingMarket::onBuyClick(slot(2).preview);
    EXPECT_EQ(state().getMoney(), 5000 - game().getDepotInfo(2, 0).upgrade_cost);
    ProgramRoad::runUntil([] { return !shop().isVisible(); });
}

TEST_F(BuildingMarket, AfterAWhileOnABuildingItsChainShowsAndClosingTheShopClearsIt)
{
    startShop();
    setManufactureLevel(2);
    developHayBarn(true);
    openShop();
    ASSERT_FALSE(slot(kCowShed).arrows.empty());
    cBuildingMarket::onItemHover(slot(kCowShed).mask_area);
    EXPECT_FALSE(slot(kCowShed).arrows[0]->isShown()) << "not at once";
    ProgramRoad::runSeconds(2.0f);
    EXPECT_TRUE(slot(kCowShed).arrows[0]->isShown());
    EXPECT_TRUE(slot(0).border->isShown()) << "the Hay Barn feeds it";
    EXPECT_TRUE(slot(kBakery).border->isShown()) << "the Bakery uses it";
    EXPECT_FALSE(slot(2).border->isShown());
    EXPECT_TRUE(slot(2).shade->isShown());

    cBuildingMarket::onCancelClick(shop().getCancelButton());
    EXPECT_FALSE(slot(kCowShed).arrows[0]->isShown());
    EXPECT_FALSE(slot(0).border->isShown());
    EXPECT_FALSE(slot(2).shade->isShown());
    ProgramRoad::runUntil([] { return !shop().isVisible(); });
    EXPECT_EQ(game().getPauseCount(), 0);
    EXPECT_EQ(state().m_building_shop_flag, 0);
}

TEST_F(BuildingMarket, PreviewsStayAtTheirSlotAfterManyOpenings)
{
    startShop();
    setManufactureLevel(5);
    const Vector2 first = slot(0).preview->getPosition();
    for (int i = 0; i < 3; ++i)
    {
        openShop();
        cBuildingMarket::onCancelClick(shop().getCancelButton());
        ProgramRoad::runUntil([] { return !shop().isVisible(); });
    }
    EXPECT_EQ(slot(0).preview->getPosition(), first);
}

TEST_F(BuildingMarket, BuyingForAPlaceChargesAndBuyingWithoutOneChargesNothing)
{
    startShop(5000);
    setManufactureLevel(1);
    for (int place : {-1, 3})
    {
        SCOPED_TRACE(place);
        shop().setTargetPlace(place);
        openShop();
        const std::int32_t before = state().getMoney();
        cBuildingMarket::onBuyClick(slot(0).preview);
        EXPECT_EQ(state().getMoney(), place == -1 ? before : before - game().getDepotInfo(0, 0).upgrade_cost);
        ProgramRoad::runUntil([] { return !shop().isVisible(); });
    }
}

// The scenario announces a building type: the production area's shop button turns to its "new" look at
// once, and a press on it opens the shop with the building offered under its "new" mark - from the
// manufacture level the building needs, whatever level the announcement unlocks. Closing the shop
// counts the news as seen.
class AnnouncedBuilding : public ManufactureTest
{
};

TEST_F(AnnouncedBuilding, ShowsInTheShopWithItsNewMarkFromItsManufactureLevel)
{
    startArea(
        [](sGameState& s)
        {
            s.m_money = 100000;
            s.m_manufacture_flag = 0;
            s.m_building_shop_flag = 0;
            s.m_product_experience.assign(69, 1000000); // every chain has developed
        });
    cManufacture::ShopButton& button = *area().getBuyBuildingButton();
    cBuildingMarket& shop = *cBuildingMarket::getInstance();
    struct Case
    {
        int type;
        int level;
        bool offered;
    };
    const Case cases[] = {{kBakery, 1, false}, {kBakery, 2, true}, {0, 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + " at manufacture level " + std::to_string(c.level));
        state().m_manufacture_experience =
            c.level > 1 ? game().getManufactureLevels()[std::size_t(c.level - 2)].threshold : 0;
        ASSERT_EQ(state().getManufactureLevel(), c.level);
        ASSERT_FALSE(button.isDifferent(button.getSkin(0))) << "no news yet";

        sPUpgradeAvailableEvent announcement;
        announcement.depot_type = c.type;
        announcement.upgrade = 5;
        announcement.execute();
        EXPECT_FALSE(button.isDifferent(button.getSkin(1))) << "the shop button has news";

        clickOn(button);
        ASSERT_TRUE(ProgramRoad::runUntil([&shop] { return shop.isVisible() && !shop.isMoving(); }, 5.0f));
        const sBuildingShopSlot& slot = shop.getSlot(c.type);
        EXPECT_EQ(slot.preview->isVisible(), c.offered);
        EXPECT_EQ(isBuyable(*slot.preview), c.offered);
        EXPECT_EQ(slot.new_pic->isVisible(), c.offered);
        EXPECT_EQ(slot.price_text->isVisible(), c.offered);
        if (c.offered)
        {
            EXPECT_EQ(slot.price_text->getText(), std::to_wstring(game().getDepotInfo(c.type, 0).upgrade_cost));
        }

        clickOn(*shop.getCancelButton());
        ASSERT_TRUE(ProgramRoad::runUntil([&shop] { return !shop.isVisible(); }, 5.0f));
        EXPECT_FALSE(button.isDifferent(button.getSkin(0))) << "the news is seen";
    }
}

} // namespace
} // namespace test
