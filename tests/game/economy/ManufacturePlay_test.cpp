// The production area played as a player plays it, headless on the shipped data: into the area through
// the HUD, a building bought and placed, loaded with quick clicks, its goods arriving one by one, an
// upgrade, the game saved and loaded, and the building pulled down.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Program.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cYesNo.h"
#include "game/play/cGame.h"
#include "game/screens/cPreload.h"
#include "game/controls/cComplexButton.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cProductButton.h"
#include "game/awards/cAwards.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/FarmIds.h"

namespace
{

using test::ProgramRoad;

using test::kHayBarn;
using test::kGrass;
constexpr std::int32_t kHay = 51;

class ManufacturePlay : public test::PlayedGameTest<>
{
protected:
    static sGameState& state() { return *sGameState::instance(); }
    static cManufacture& area() { return *cManufacture::getInstance(); }
    static sProductionPlace& place(int index) { return state().m_places[static_cast<std::size_t>(index)]; }

    // The area on screen and at rest, through the HUD's production button (its handler, as the HUD's
    // own tests press it).
    static bool openArea()
    {
        cGameView& view = *cGameView::getInstance();
        cGameView::onProducingClick(view.getSceneButton(cGameView::ManufactureScene));
        return ProgramRoad::runUntil([] { return area().isVisible() && !area().isMoving(); }, 5.0f);
    }

    // Frames, answering awards, until the game runs again.
    void playOnPastAwards()
    {
        ProgramRoad::runUntil(
            [this]
            {
                road.answerAwardOnScreen();
                return cGame::getInstance()->isEnabled() && !cAwards::getInstance();
            },
            30.0f);
    }

};

TEST_F(ManufacturePlay, BuyPlaceLoadProduceUpgradeSaveLoadAndDestroy)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    // The scenario opens the building shop; money (short of the money awards, which would stop the game
    // for their presentation) and grass to start with.
    state().m_building_shop_flag = 2;
    state().m_money = 2000;
    for (sProductState& product : state().m_products)
        product.stock = 0;
    state().m_products[kGrass].stock = 20;
    cGameView::getInstance()->refreshScene();
    ASSERT_TRUE(openArea());
    EXPECT_EQ(state().m_manufacture_flag, 0) << "the area counts as seen";
    EXPECT_TRUE(area().getBuyBuildingButton()->isActive()) << "the newly opened shop pulses";

    // The building shop hands over a bought hay barn; a press on the owned place 0 builds it.
    area().setCarriedBuilding(kHayBarn);
    road.moveMouse(area().getHouse(0)->getPosition());
    road.clickAt(area().getHouse(0)->getPosition());
    ASSERT_EQ(place(0).type, kHayBarn);
    EXPECT_EQ(place(0).level, 0);
    EXPECT_EQ(state().getMoney(), 1800);
    EXPECT_EQ(area().getCarriedBuilding(), -1);
    playOnPastAwards(); // the first building earns one

    // Three quick clicks load 1 + 2 + 3 units.
    cPHouse& barn = *area().getHouse(0);
    const Vector2 load_button = barn.getAddDepotButton()->getPosition();
    road.moveMouse(load_button);
    for (int i = 0; i < 3; ++i)
    {
        road.pressMouse();
        road.releaseMouse();
    }
    EXPECT_EQ(place(0).loaded, 6);
    EXPECT_EQ(state().m_products[kGrass].stock, 14);

    // The hay arrives unit by unit.
    std::int32_t seen = 0;
    const bool all_made = ProgramRoad::runUntil(
        [this, &seen]
        {
            road.answerAwardOnScreen();
            const std::int32_t hay = sGameState::instance()->m_products[kHay].stock;
            EXPECT_LE(hay - seen, 1) << "one unit at a time";
            seen = hay;
            return hay == 6;
        },
        6 * 15.0f + 10.0f);
    EXPECT_TRUE(all_made);
    EXPECT_EQ(place(0).loaded, 0);
    EXPECT_GT(state().m_manufacture_experience, 0);

    // The hay barn's product has the points for level 1: the upgrade is bought on the panel.
    state().m_product_experience[kHay] = 100;
    area().selectPlace(0);
    ASSERT_TRUE(area().getUpgradeButton()->isEnabled());
    const std::int32_t money = state().getMoney(); // the scenario may have paid a bonus meanwhile
    road.clickAt(area().getUpgradeButton()->getPosition());
    EXPECT_EQ(place(0).level, 1);
    EXPECT_EQ(state().getMoney(), money - 500) << "the hay barn's level 1 costs 500";
    playOnPastAwards();

    // Saved and loaded: the building stands where it stood.
    const sProductionPlace before = place(0);
    delete cGame::getInstance();
    state().reset(true);
    new cGame;
    EXPECT_EQ(place(0), before);
    EXPECT_EQ(place(7).position, area().getInitialDepot(7).position);
    playOnPastAwards();
    cGameView::getInstance()->refreshScene();
    ASSERT_TRUE(openArea());

    // Pulled down, with yes.
    road.clickAt(area().getHouse(0)->getPosition());
    ASSERT_EQ(area().getSelectedPlace(), 0);
    road.clickAt(area().getDestroyButton()->getPosition());
    Engine::cYesNo* question = area().getDestroyQuestion();
    ASSERT_NE(question, nullptr);
    ProgramRoad::runSeconds(1.0f); // the question holds its yes a moment
    road.click(question->getYesButton());
    ProgramRoad::frame();
    EXPECT_EQ(place(0).type, -1);
    EXPECT_FALSE(cGame::getInstance()->isPaused());
    EXPECT_EQ(state().getMoney(), money - 500) << "nothing comes back";
}

TEST_F(ManufacturePlay, ABuildingBoughtInTheAreasShopIsPlacedOnAnOwnedEmptyPlace)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    state().m_money = 2000;
    cGameView::getInstance()->refreshScene();
    ASSERT_TRUE(openArea());
    ASSERT_EQ(place(0).state, sProductionPlace::kPlayersPlace);
    ASSERT_EQ(place(0).type, sProductionPlace::kEmpty);

    // The area's button opens the shop it made; the game waits while the shop is in.
    cBuildingMarket* shop = cBuildingMarket::getInstance();
    ASSERT_NE(shop, nullptr) << "the area makes its building shop";
    ASSERT_FALSE(shop->isVisible());
    road.click(area().getBuyBuildingButton());
    ASSERT_TRUE(ProgramRoad::runUntil([shop] { return shop->isVisible() && !shop->isMoving(); }, 5.0f));
    EXPECT_EQ(shop->getTargetPlace(), -1) << "the bought building is carried";
    EXPECT_TRUE(cGame::getInstance()->isPaused());

    // The hay barn is bought: the shop goes, the building is carried, nothing is charged yet.
    const std::int32_t price = cGame::getInstance()->getDepotInfo(kHayBarn, 0).upgrade_cost;
    ASSERT_GT(price, 0);
    const Engine::cAnimButton* hay_barn = shop->getSlot(kHayBarn).preview;
    ASSERT_TRUE(hay_barn->isVisible() && hay_barn->isEnabled());
    const std::int32_t before_buying = state().getMoney();
    road.click(hay_barn);
    EXPECT_EQ(area().getCarriedBuilding(), kHayBarn);
    EXPECT_EQ(state().getMoney(), before_buying);
    ASSERT_TRUE(ProgramRoad::runUntil([shop] { return !shop->isVisible(); }, 5.0f));
    EXPECT_FALSE(cGame::getInstance()->isPaused());

    // Placed on the owned empty place 0.
    const std::int32_t before_placing = state().getMoney();
    road.moveMouse(area().getHouse(0)->getPosition());
    road.clickAt(area().getHouse(0)->getPosition());
    EXPECT_EQ(place(0).type, kHayBarn);
    EXPECT_EQ(place(0).level, 0);
    EXPECT_EQ(area().getCarriedBuilding(), -1);
    EXPECT_EQ(state().getMoney(), before_placing - price);
}

} // namespace
