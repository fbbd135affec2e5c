// The production area built from the shipped content: seeding the places, the four ways a place shows,
// the panel of the selected building, upgrading, destroying, buying places, carrying a bought building
// to a place through real presses, and the pause.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "engine/ui/cYesNo.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/iManufacture.h"
#include "game/effects/cExpEffect.h"
#include "game/tutorial/TutorialSteps.h"
#include "tests/game/economy/ManufactureFixture.h"
#include "tests/support/ChildViews.h"
#include "tests/support/FarmIds.h"
#include "tests/support/TutorialLessons.h"

namespace
{

using test::ManufactureTest;
using test::ProgramRoad;
using test::TutorialLessons;

using test::kHayBarn;
using test::kBakery;

// ---- seeding -----------------------------------------------------------------------------------------

TEST_F(ManufactureTest, NewGameSeedsTheTenPlacesFromTheLayout)
{
    // Nothing is written to the state before the build, so the area meets ten places as reset and
    // fills them all from the layout.
    startArea();
    EXPECT_EQ(iManufacture::getInstance(), &area()) << "the production step reaches the area";
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(place(i).position, area().getInitialDepot(i).position);
        // A reset place stands at (0, 0), so the equality above would also hold if the layout had
        // given no positions at all.
        EXPECT_NE(place(i).position, Vector2()) << "no place stands at (0, 0)";
        EXPECT_EQ(place(i).state, i < 2 ? 1 : 2) << "places 0 and 1 are the player's, the rest for sale";
        EXPECT_EQ(place(i).type, -1);
        EXPECT_EQ(house(i).getPosition(), place(i).position);
    }
}

// Seeding is decided place by place, not once for the whole table. Places 0 and 5 carry loaded
// data and must come through untouched, while place 7, which the lambda leaves alone, still takes
// its position from the layout.
TEST_F(ManufactureTest, LoadedGameKeepsItsOwnPlacesEvenWhenPlaceZeroStandsAtTheOrigin)
{
    startArea(
        [](sGameState& state)
        {
            // The position stays at (0, 0), the same as on a reset place, so only the other fields
            // tell this place from one that still needs seeding.
            state.m_places[0] = sProductionPlace{};
            state.m_places[0].state = 1;
            state.m_places[0].type = kHayBarn;
            state.m_places[0].level = 1;
            state.m_places[0].loaded = 4;
            // An owned place without a building counts as loaded too: a type is not needed to keep
            // it from being seeded.
            state.m_places[5].state = 1;
            state.m_places[5].position = Vector2(123.0f, 321.0f);
        });
    EXPECT_EQ(place(0).position, Vector2()) << "a loaded place is not seeded again";
    EXPECT_EQ(place(0).type, kHayBarn);
    EXPECT_EQ(place(0).level, 1);
    EXPECT_EQ(place(0).loaded, 4);
    EXPECT_EQ(place(5).state, 1);
    EXPECT_EQ(place(5).position, Vector2(123.0f, 321.0f));
    EXPECT_EQ(place(7).position, area().getInitialDepot(7).position) << "places still as reset are seeded";
}

TEST_F(ManufactureTest, ProductExperienceComesFromTheLayoutAndIsZeroElsewhere)
{
    startArea();
    EXPECT_EQ(area().getProductExperience(51), 2);
    EXPECT_EQ(area().getProductExperience(68), 12);
    EXPECT_EQ(area().getProductExperience(0), 0) << "a product the list does not name";
    // The product table has 69 entries, 0 to 68. Both -1 and 69 lie just outside it and must give
    // 0 instead of reading past its ends.
    EXPECT_EQ(area().getProductExperience(-1), 0);
    EXPECT_EQ(area().getProductExperience(69), 0);
}

TEST_F(ManufactureTest, SecondAreaIsRefused)
{
    startArea();
    // The constructor throws, so no second object comes into being. The failed attempt must also
    // leave the instance pointer on the first area, because everything reaches the area through
    // it.
    EXPECT_ANY_THROW(new cManufacture(&game()));
    EXPECT_EQ(cManufacture::getInstance(), &area());
}

// ---- how a place shows ---------------------------------------------------------------------------------

TEST_F(ManufactureTest, PlaceForSaleShowsItsRequiredLevelOrItsPriceOrNothing)
{
    // No experience means production level 1. Place 1 asks for level 1 and shows its price, place
    // 2 is one level short and shows the level it needs, place 3 is two short and is hidden.
    startArea([](sGameState& state) { state.m_manufacture_experience = 0; });
    // Shipped prices: place 1 level 1 for 200, place 2 level 2 for 400, place 3 level 3.
    place(1).state = 2;
    state().setMoney(1000, false);
    // The state of place 1 was written directly, past the area, so the houses show it only after a
    // refresh.
    area().refresh();

    EXPECT_TRUE(house(1).isVisible()) << "level reached";
    EXPECT_TRUE(house(1).getCostText()->isVisible());
    EXPECT_EQ(house(1).getCostText()->getText(), L"200");
    EXPECT_TRUE(house(1).getCostText()->isEnabled());
    EXPECT_EQ(house(1).getFrame(), 0u) << "the closed look's frame for sale";

    // The 1000 in hand would cover the price of 400, so it is the level alone that keeps the price
    // from showing here.
    EXPECT_TRUE(house(2).isVisible()) << "one level short";
    EXPECT_FALSE(house(2).getCostText()->isVisible());
    EXPECT_TRUE(house(2).getLevelReqText()->isVisible());
    EXPECT_EQ(house(2).getLevelReqText()->getText(), L"Level 2") << "a level, not a price";

    EXPECT_FALSE(house(3).isVisible()) << "two levels short: hidden";

    // No refresh follows: the house has to react to the change of money by itself. With 100
    // against a price of 200 the price text is disabled and the frame goes from 0 to 1.
    state().setMoney(100, false);
    EXPECT_FALSE(house(1).getCostText()->isEnabled()) << "money short";
    EXPECT_EQ(house(1).getFrame(), 1u);
}

TEST_F(ManufactureTest, BuiltPlaceShowsItsLevelInputsStocksAndGauges)
{
    startArea();
    emptyWarehouse();
    // Product 0 is what the hay barn takes in. Nine in the warehouse and three loaded are
    // different numbers, so a mix-up of the two tags below would show.
    setStock(0, 9);
    build(0, kHayBarn, 1);
    place(0).loaded = 3;
    // The loaded count was changed after build() had already drawn the house, so the tags and the
    // gauge need another refresh.
    house(0).refresh();
    cPHouse& barn = house(0);
    EXPECT_EQ(barn.getLevelText()->getText(), L"Level 2") << "level index + 1, written out as a level";
    EXPECT_EQ(barn.getPosition(), place(0).position) << "the shipped looks have no offset";
    EXPECT_TRUE(barn.getWarehouseQtyTag()->isVisible());
    EXPECT_EQ(barn.getWarehouseQtyTag()->getText(), L"x9");
    EXPECT_EQ(barn.getLoadedQtyTag()->getText(), L"x3");
    // The gauge's maximum comes from the row of the current level: 10 units at level index 0, 15
    // at index 1.
    EXPECT_FLOAT_EQ(barn.getLoadedFloat()->getMaxValue(), 15.0f) << "level 1 of the hay barn holds 15";
    EXPECT_FLOAT_EQ(barn.getLoadedFloat()->getValue(), 3.0f);
    EXPECT_TRUE(barn.getAddStockButton()->isVisible());
    EXPECT_FALSE(barn.getAddStockButton00()->isVisible());
    EXPECT_TRUE(barn.getAddDepotButton()->isVisible());

    // The bakery takes two products, 52 and 53. A building with two inputs uses the controls
    // ending in 00 and 01 in place of the single add button and tag, in the order of its inputs.
    setStock(52, 4);
    setStock(53, 6);
    build(1, kBakery);
    cPHouse& bakery = house(1);
    EXPECT_FALSE(bakery.getAddStockButton()->isVisible());
    EXPECT_TRUE(bakery.getAddStockButton00()->isVisible());
    EXPECT_EQ(bakery.getWarehouseQtyTag00()->getText(), L"x4");
    EXPECT_EQ(bakery.getWarehouseQtyTag01()->getText(), L"x6");

    // A refresh must set the position from the place and not add to the one the house already has,
    // or the building would creep with each call.
    for (int i = 0; i < 3; ++i)
        barn.refresh();
    EXPECT_EQ(barn.getPosition(), place(0).position) << "refreshing does not move the building";
}

// The image number from the table is clamped to the look slots 0 to 2 before it is used: 7 gives
// slot 2 and -4 gives slot 0.
TEST_F(ManufactureTest, DamagedImageShowsTheNearestLookSlot)
{
    startArea();
    game().getDepotInfo(kHayBarn, 0).image = 7;
    build(0, kHayBarn);
    EXPECT_FALSE(house(0).isDifferent(house(0).getBuildingLook(kHayBarn, 2)));
    game().getDepotInfo(kHayBarn, 0).image = -4;
    // The building already stands, so the changed table entry reaches the screen only through a
    // refresh.
    house(0).refresh();
    EXPECT_FALSE(house(0).isDifferent(house(0).getBuildingLook(kHayBarn, 0)));
}

// ---- the panel, upgrading and destroying ---------------------------------------------------------------

TEST_F(ManufactureTest, SelectingBuiltPlaceFillsThePanelWithTheUpgrade)
{
    // With 1000 points for each of the 69 products no upgrade waits for goods, which leaves the
    // money as the only thing that can disable the button.
    startArea([](sGameState& state) { state.m_product_experience.assign(69, 1000); });
    build(0, kHayBarn);
    state().setMoney(1000, false);
    area().selectPlace(0);
    EXPECT_TRUE(area().getCurrentBuildingText()->isVisible());
    EXPECT_EQ(area().getCurrentBuildingText()->getText(), game().getBuildingName(kHayBarn));
    EXPECT_TRUE(area().getDestroyButton()->isVisible());
    EXPECT_TRUE(area().getUpgradeButton()->isVisible());
    EXPECT_TRUE(area().getUpgradeButton()->isEnabled());
    EXPECT_EQ(area().getUpgradeText()->getText(), L"500") << "the level-1 cost of the hay barn";
    // The tip has three lines: the level to come written as index + 1, the capacity and time per
    // unit next to the present ones, and a last line that stays empty when nothing is missing.
    EXPECT_EQ(area().getUpgradeButton()->getTipTexts(),
              (std::vector<std::wstring>{L"Upgrade to level 2", L"Holds 15, not 10; one in 11 s, not 15 s", L""}))
        << "what the upgrade gives";

    // Ten is less than the 500 asked. The panel must notice this without a refresh or a new
    // selection.
    state().setMoney(10, false);
    EXPECT_FALSE(area().getUpgradeButton()->isEnabled()) << "the panel follows the money";

    // Place 1 is owned but has no building. It still becomes the selected place, so a selection
    // does not imply a building; -1 stands for no selection.
    area().selectPlace(1);
    EXPECT_FALSE(area().getCurrentBuildingText()->isVisible()) << "an empty place has no panel";
    EXPECT_EQ(area().getSelectedPlace(), 1);
    area().selectPlace(-1);
    EXPECT_EQ(area().getSelectedPlace(), -1);
}

TEST_F(ManufactureTest, UpgradeWaitsForTheProductsPointsAndShowsWhatIsMissing)
{
    startArea();
    state().m_product_experience.assign(69, 0);
    state().m_product_experience[51] = 4; // level 1 of the ladder, whose first row ends at 10
    build(0, kHayBarn);
    // The money is far more than the price, so the disabled button can only come from the missing
    // points.
    state().setMoney(100000, false);
    area().selectPlace(0);
    EXPECT_TRUE(area().getUpgradeButton()->isVisible());
    EXPECT_FALSE(area().getUpgradeButton()->isEnabled());
    // The plate keeps the price, greyed; the tip says which goods and how many are still to be made.
    EXPECT_TRUE(area().getUpgradeText()->isVisible());
    EXPECT_EQ(area().getUpgradeText()->getText(), L"500");
    EXPECT_FALSE(area().getUpgradeText()->isEnabled());
    // The count is the threshold less the points made: 10 - 4 = 6. The name in the line is that of
    // the building's product.
    EXPECT_EQ(area().getUpgradeLockSensor()->getTipTexts(),
              (std::vector<std::wstring>{L"Upgrade to level 2", L"Holds 15, not 10; one in 11 s, not 15 s",
                                         L"Make 6 more hay first"}));

    // The third level asks for level 3 of the ladder: the points count to its threshold, past the next row.
    build(1, kHayBarn, 1);
    // The upgrade from level index 1 to 2 needs 20 points, so with 4 made the tip says 16.
    // Counting only to the end of the first row would give 6 again.
    area().selectPlace(1);
    EXPECT_EQ(area().getUpgradeLockSensor()->getTipTexts().back(), L"Make 16 more hay first");

    // A level that asks past the ladder's end: locked, without a count.
    area().selectPlace(0);
    // The level field of a table row is the ladder level its upgrade asks for. No number of points
    // reaches 99, so even 100000 must leave the upgrade locked.
    game().getDepotInfo(kHayBarn, 1).level = 99;
    state().m_product_experience[51] = 100000;
    area().refresh();
    EXPECT_FALSE(area().getUpgradeButton()->isEnabled());
    EXPECT_EQ(area().getUpgradeLockSensor()->getTipTexts().back(), L"") << "no count to name";
    // Calling the handler directly passes by the disabled button, so the handler has to check the
    // lock itself.
    cManufacture::onUpgradeClick(area().getUpgradeButton());
    EXPECT_EQ(place(0).level, 0) << "a locked upgrade is refused";
}

// The upgrades cost 500 and then 1200, which takes the money from 2000 to 1500 and then to 300.
// Ample points keep the lock out of the way.
TEST_F(ManufactureTest, UpgradeChargesRaisesTheLevelAndCountsTheAwards)
{
    startArea([](sGameState& state) { state.m_product_experience.assign(69, 100000); });
    build(0, kHayBarn);
    state().setMoney(2000, false);
    area().selectPlace(0);
    cManufacture::onUpgradeClick(area().getUpgradeButton());
    EXPECT_EQ(place(0).level, 1);
    EXPECT_EQ(state().getMoney(), 1500);
    // Stat 15 counts upgrades paid for, while stat 10 is a set of bits with one bit per building
    // type, so building the same type again does not raise it.
    EXPECT_EQ(state().m_award_stats[15].progress, 1);
    EXPECT_EQ(state().m_award_stats[10].progress, 1 << kHayBarn) << "built once";

    // The new game's limit for the type is level 2: reaching it counts the top-level awards.
    cManufacture::onUpgradeClick(area().getUpgradeButton());
    EXPECT_EQ(place(0).level, 2);
    EXPECT_EQ(state().getMoney(), 300);
    // Stat 11 holds a bit per type that has reached its top level; stat 16 is a plain count.
    EXPECT_EQ(state().m_award_stats[11].progress & (1 << kHayBarn), 1 << kHayBarn);
    EXPECT_EQ(state().m_award_stats[16].progress, 1);
    EXPECT_FALSE(area().getUpgradeButton()->isVisible()) << "the last level offers nothing";

    // The button is hidden by now, but the handler can still be called and must stop at the type's
    // limit without charging.
    cManufacture::onUpgradeClick(area().getUpgradeButton());
    EXPECT_EQ(place(0).level, 2) << "no level past the last";
    EXPECT_EQ(state().getMoney(), 300);
}

TEST_F(ManufactureTest, UpgradeWithoutTheMoneyChargesNothing)
{
    startArea([](sGameState& state) { state.m_product_experience.assign(69, 100000); });
    build(0, kHayBarn);
    // One short of the price of 500, the closest amount that must still be refused. The handler
    // checks the money before it changes either the level or the purse.
    state().setMoney(499, false);
    area().selectPlace(0);
    cManufacture::onUpgradeClick(area().getUpgradeButton());
    EXPECT_EQ(place(0).level, 0);
    EXPECT_EQ(state().getMoney(), 499) << "money never goes below what the player has";
}

// The production lesson's upgrades are free, and the panel says so: it shows 0 while the lesson lasts and
// the next level's price after it, and a click takes what the panel showed. The lesson's claim about the
// price fires on a panel that shows another price than the one charged.
TEST_F(ManufactureTest, TheUpgradesPriceOnThePanelIsWhatItChargesInTheLessonAndAfter)
{
    switchTutorialOn();
    startArea([](sGameState& state) { state.m_product_experience.assign(69, 100000); });
    // With the steps before it done, the free building step is the one in force, and the upgrade's
    // price is waived until that step is over.
    TutorialLessons::markStepsDone(0, kFreeBuildingStep - 1);
    const TutorialLessons::sStepClaim* claim = TutorialLessons::claimOf(41);
    ASSERT_NE(claim, nullptr);
    build(0, kHayBarn);
    // 100 would not pay the normal 500, so an enabled button here proves that the waived price is
    // used for the money check as well.
    state().setMoney(100, false);
    area().selectPlace(0);
    Engine::cTextMoney& price = *area().getUpgradeText();
    EXPECT_EQ(price.getText(), L"Free") << "the lesson's upgrade is free";
    EXPECT_TRUE(area().getUpgradeButton()->isEnabled()) << "free: the money does not hold it back";
    EXPECT_TRUE(claim->holds());
    // The claim reads the controls as they stand. Writing the text directly changes only the plate
    // and not the state, so the claim must turn false; each planted value is put back before the
    // next one is tried.
    price.setText(L"0");
    EXPECT_FALSE(claim->holds()) << "planted: a bare 0 on a free upgrade's plate";
    EXPECT_EQ(area().getUpgradeButton()->getTipTexts().back(),
              L"Free this once, then " + std::to_wstring(game().getDepotInfo(kHayBarn, 1).upgrade_cost));
    price.setText(L"500");
    EXPECT_FALSE(claim->holds()) << "planted: the table's price on a free upgrade";
    price.setText(L"Free");
    const std::vector<std::wstring> tip = area().getUpgradeButton()->getTipTexts();
    // Only the first two lines are kept, which drops the one that says the upgrade is free. The
    // full tip goes back afterwards.
    area().getUpgradeButton()->setTipTexts({tip[0], tip[1]});
    EXPECT_FALSE(claim->holds()) << "planted: a free upgrade that does not say so";
    area().getUpgradeButton()->setTipTexts(tip);
    cManufacture::onUpgradeClick(area().getUpgradeButton());
    EXPECT_EQ(place(0).level, 1);
    EXPECT_EQ(state().getMoney(), 100) << "what the panel showed";
    // A free upgrade raises the level but leaves the award for bought upgrades alone.
    EXPECT_EQ(state().m_award_stats[15].progress, 0) << "nothing was bought";

    // Once the lesson is over the next level costs its price, shown and charged.
    state().m_tutorial_states[kFreeBuildingStep] = 2;
    state().setMoney(2000, false);
    area().refresh();
    const std::wstring shown = price.getText();
    EXPECT_EQ(shown, std::to_wstring(game().getDepotInfo(kHayBarn, 2).upgrade_cost));
    EXPECT_TRUE(claim->holds());
    price.setText(L"0");
    EXPECT_FALSE(claim->holds()) << "planted: a free price on a paid upgrade";
    price.setText(shown);
    cManufacture::onUpgradeClick(area().getUpgradeButton());
    EXPECT_EQ(place(0).level, 2);
    // The charge is worked out from the money left and compared with the text read before the
    // click: 2000 - 800 = 1200.
    EXPECT_EQ(std::to_wstring(2000 - state().getMoney()), shown);

    // An upgrade that waits for its goods' points shows its price greyed, and takes no click.
    build(1, kHayBarn);
    state().m_product_experience.assign(69, 0);
    area().selectPlace(1);
    ASSERT_TRUE(price.isVisible());
    EXPECT_FALSE(price.isEnabled());
    EXPECT_TRUE(claim->holds());
    // This enables the control alone while the points are still missing, so panel and rules
    // disagree and the claim has to notice.
    area().getUpgradeButton()->enable();
    EXPECT_FALSE(claim->holds()) << "planted: a locked upgrade that takes a click";
}

TEST_F(ManufactureTest, DestroyAsksWithTheGamePausedAndYesEmptiesThePlaceWithoutRefund)
{
    startArea();
    build(0, kHayBarn);
    place(0).loaded = 5;
    state().setMoney(50, false);
    area().selectPlace(0);

    // The click destroys nothing yet. It pauses the game and puts up a question, and the building
    // goes only when the yes callback runs.
    cManufacture::onDestroyClick(area().getDestroyButton());
    Engine::cYesNo* question = area().getDestroyQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(game().isPaused());
    EXPECT_FALSE(area().getDestroyButton()->isEnabled()) << "the panel holds still while asking";
    // Calling the callback directly avoids the short time for which the question holds back its
    // buttons. The frame after it lets the answer take full effect before the checks.
    question->getNoCallback()(question);
    road.frame();
    EXPECT_FALSE(game().isPaused());
    EXPECT_EQ(place(0).type, kHayBarn) << "no keeps the building";

    cManufacture::onDestroyClick(area().getDestroyButton());
    // The question is fetched again because the pointer from the first asking must not be used
    // once that question has been answered.
    question = area().getDestroyQuestion();
    ASSERT_NE(question, nullptr);
    question->getYesCallback()(question);
    road.frame();
    EXPECT_FALSE(game().isPaused());
    EXPECT_EQ(place(0).type, -1);
    EXPECT_EQ(place(0).level, -1);
    EXPECT_EQ(place(0).loaded, 0) << "the loaded goods are lost";
    EXPECT_EQ(state().getMoney(), 50) << "nothing is refunded";
    EXPECT_EQ(area().getSelectedPlace(), -1);
    EXPECT_EQ(area().getDestroyQuestion(), nullptr);
}

// ---- buying places and buildings -------------------------------------------------------------------------

TEST_F(ManufactureTest, PressOnPlaceForSaleAsksAndYesCharges)
{
    // So much experience puts the places' levels out of play, and from here on only the money
    // decides what can be bought.
    startArea([](sGameState& state) { state.m_manufacture_experience = 100000; });
    state().setMoney(1000, false);
    road.moveMouse(kAside);
    clickOn(house(2));
    Engine::cYesNo* question = house(2).getBuyQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(game().isPaused());
    question->getYesCallback()(question);
    road.frame();
    EXPECT_FALSE(game().isPaused());
    EXPECT_EQ(place(2).state, 1);
    EXPECT_EQ(place(2).spare_byte, 1);
    // 1000 - 400 = 600, which is 100 short of the 700 for place 3, so the next press raises no
    // question at all.
    EXPECT_EQ(state().getMoney(), 600) << "place 2 costs 400";

    clickOn(house(3));
    EXPECT_EQ(house(3).getBuyQuestion(), nullptr) << "place 3 costs 700: not for sale yet";
    state().setMoney(5000, false);
    clickOn(house(3));
    question = house(3).getBuyQuestion();
    ASSERT_NE(question, nullptr);
    question->getNoCallback()(question);
    road.frame();
    EXPECT_EQ(place(3).state, 2);
    EXPECT_EQ(state().getMoney(), 5000);
    EXPECT_FALSE(game().isPaused());
}

TEST_F(ManufactureTest, CarriedBuildingIsBuiltByAPressOnAnOwnedEmptyPlace)
{
    startArea();
    state().setMoney(1000, false);
    road.moveMouse(kAside);
    // This is the state after a purchase in the shop without a target place. Nothing has been
    // charged so far; the 200 are taken when the building is put down.
    area().setCarriedBuilding(kHayBarn);
    EXPECT_TRUE(area().getSelectToBuildIcon()->isVisible());
    // Moving over an owned empty place is enough for the preview: the house takes on the
    // building's look and the carried icon hides, so the building is not drawn twice.
    road.moveMouse(house(1).getPosition());
    EXPECT_FALSE(house(1).isDifferent(house(1).getBuildingLook(kHayBarn, 0))) << "the place previews it";
    EXPECT_FALSE(area().getSelectToBuildIcon()->isVisible());

    // The cursor already rests on the place, so a press without another move must build there.
    road.pressMouse();
    road.releaseMouse();
    EXPECT_EQ(place(1).type, kHayBarn);
    EXPECT_EQ(place(1).level, 0);
    EXPECT_EQ(state().getMoney(), 800) << "the hay barn costs 200";
    EXPECT_EQ(area().getCarriedBuilding(), -1);
    EXPECT_EQ(area().getSelectedPlace(), 1);
}

TEST_F(ManufactureTest, TheAreaMakesItsBuildingShopAndTakesItAlong)
{
    startArea();
    cBuildingMarket* shop = cBuildingMarket::getInstance();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(area().getBuildingMarket(), shop);
    // Without a parent the shop is not freed along with the area's child views, so the area has to
    // delete it itself, as the end of this test checks.
    EXPECT_EQ(shop->getParent(), nullptr) << "a top-level view of its own";
    EXPECT_EQ(shop->getTargetPlace(), -1);
    EXPECT_FALSE(shop->isVisible());
    // Nothing after this line may use area() or house(), since both go through the area that is
    // now gone.
    delete &area();
    EXPECT_EQ(cBuildingMarket::getInstance(), nullptr);
}

// The shop's target place decides what a purchase does: with a place set the building goes
// straight there and is charged at once, with -1 it is carried and charged when placed.
TEST_F(ManufactureTest, APressOnAnOwnedEmptyPlaceOpensTheShopForItAndBuyingThereBuildsAndCharges)
{
    startArea();
    state().setMoney(1000, false);
    road.moveMouse(kAside);
    cBuildingMarket& shop = *cBuildingMarket::getInstance();
    clickOn(house(1));
    ASSERT_TRUE(shop.isVisible());
    EXPECT_EQ(shop.getTargetPlace(), 1);
    EXPECT_EQ(area().getSelectedPlace(), 1);
    // If this call were obeyed, the target would turn to -1 and the purchase below would be
    // carried instead of built on place 1.
    area().openBuildingMarket(-1);
    EXPECT_EQ(shop.getTargetPlace(), 1) << "an open shop keeps its place";
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop.isMoving(); }, 5.0f));
    EXPECT_TRUE(game().isPaused());

    cBuildingMarket::onBuyClick(shop.getSlot(kHayBarn).preview);
    EXPECT_EQ(place(1).type, kHayBarn);
    EXPECT_EQ(place(1).level, 0);
    EXPECT_EQ(state().getMoney(), 800) << "the hay barn costs 200";
    EXPECT_EQ(area().getCarriedBuilding(), -1);
    EXPECT_EQ(area().getSelectedPlace(), 1);
    // The pause lasts until the shop has left the screen, so the wait must come before the check
    // that the game runs again.
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop.isVisible(); }, 5.0f));
    EXPECT_FALSE(game().isPaused());
}

TEST_F(ManufactureTest, CarriedBuildingStaysWhenTheMoneyIsShortAndDropsOnAPressElsewhere)
{
    startArea();
    // 150 is less than the barn's 200. The press is refused, but unlike a press beside the places
    // it does not drop the building.
    state().setMoney(150, false);
    road.moveMouse(kAside);
    area().setCarriedBuilding(kHayBarn);
    clickOn(house(1));
    EXPECT_EQ(place(1).type, -1);
    EXPECT_EQ(state().getMoney(), 150);
    EXPECT_EQ(area().getCarriedBuilding(), kHayBarn) << "kept for a place the player can pay";

    road.clickAt(Vector2(400.0f, 310.0f)); // the path between the rows
    EXPECT_EQ(area().getCarriedBuilding(), -1);
    EXPECT_FALSE(area().getSelectToBuildIcon()->isVisible());
}

TEST_F(ManufactureTest, WhilePausedPressesChangeNothing)
{
    startArea();
    state().setMoney(1000, false);
    road.moveMouse(kAside);
    area().setCarriedBuilding(kHayBarn);
    // Both kinds of press follow, one that would build and one that would drop the building, and
    // neither may act until the pause ends.
    game().setPause(true);
    EXPECT_FALSE(area().getBuyBuildingButton()->isEnabled());
    clickOn(house(1));
    road.clickAt(Vector2(400.0f, 310.0f));
    EXPECT_EQ(place(1).type, -1);
    EXPECT_EQ(area().getCarriedBuilding(), kHayBarn);
    game().setPause(false);
    EXPECT_TRUE(area().getBuyBuildingButton()->isEnabled());
}

TEST_F(ManufactureTest, EnteringTheSceneShowsTheAnnouncementsAndClearsThePlaceMarks)
{
    startArea();
    state().m_building_shop_flag = 2;
    // One array holds the marks of several kinds, each kind from its own offset: here building
    // type 4 and place 3.
    state().m_new_marks[sGameState::kMarkBuildings + 4] = 1;
    state().m_new_marks[sGameState::kMarkPlaces + 3] = 1;
    state().m_manufacture_flag = 2;
    area().hide();
    area().show();
    // Entering clears the area's own flag and the marks of the places. The mark of the building
    // type remains and gives the shop button its skin 1.
    area().onEnterScene();
    EXPECT_EQ(state().m_manufacture_flag, 0);
    EXPECT_TRUE(area().getBuyBuildingButton()->isActive());
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkPlaces + 3], 0);
    EXPECT_FALSE(area().getBuyBuildingButton()->isDifferent(area().getBuyBuildingButton()->getSkin(1)));

    // With flag and mark both gone, the next entry must work the button out anew from the state
    // and return it to rest with skin 0.
    state().m_building_shop_flag = 0;
    state().m_new_marks[sGameState::kMarkBuildings + 4] = 0;
    area().onEnterScene();
    EXPECT_FALSE(area().getBuyBuildingButton()->isActive());
    EXPECT_FALSE(area().getBuyBuildingButton()->isDifferent(area().getBuyBuildingButton()->getSkin(0)));
}

TEST_F(ManufactureTest, BuildOnPlaceRefusesWhatTheTablesDoNotKnow)
{
    // Each call has one argument out of range and the others valid: an unknown type, a level past
    // index 2 and a place past index 9. The check must come before the tables are indexed.
    startArea();
    area().buildOnPlace(0, 18, 0);
    area().buildOnPlace(0, kHayBarn, 3);
    area().buildOnPlace(10, kHayBarn, 0);
    EXPECT_EQ(place(0).type, -1);
}

TEST_F(ManufactureTest, AUnitMadeOnScreenRaisesItsExperienceOverThePlace)
{
    startArea();
    // A new game has place 2 for sale; build() makes it the player's first.
    build(2, kHayBarn);
    struct Case
    {
        const char* what;
        bool on_screen;
        int experience;
        bool flies;
    };
    const Case cases[] = {
        {"made on screen", true, 4, true},
        {"area hidden", false, 4, false},
        {"no experience", true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        area().setVisible(c.on_screen);
        // Effects from an earlier case may still be children of the area, so a case is judged by
        // the increase and not by the total.
        const std::size_t flights_before = test::childrenOfType<cExpEffect>(area()).size();
        area().showUnitMade(2, 51, c.experience);
        const std::vector<cExpEffect*> flights = test::childrenOfType<cExpEffect>(area());
        // This has to be an ASSERT: if no effect was added, the list could be empty and back()
        // below would be undefined.
        ASSERT_EQ(flights.size(), flights_before + (c.flies ? 1u : 0u));
        if (c.flies)
        {
            EXPECT_EQ(flights.back()->getKind(), cExpEffect::kManufacture);
            EXPECT_EQ(flights.back()->getNumber()->getText(), L"+4");
        }
    }
}

} // namespace
