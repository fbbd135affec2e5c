#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/cView.h"
#include "game/state/sFieldState.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/controls/cPriceBaloon.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "tests/support/PictureFiles.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cMegaTextMoney.h"
#include "platform/ScriptedWindow.h"
#include "tests/support/CursorEngine.h"
#include "tests/support/GlScreenFixture.h"
#include "tests/support/TempDir.h"

namespace
{

// The shipped farm scene drawn by OpenGL: its background, plots in every look and the stage to buy.
class FarmOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        // The game's tables price the plot offer and the tools; its scenario and effect files come along.
        addShipped({"Game.xml", "Gameplay.xml", "effects/AfterMowEffect.xml", "fonts/normal.fnt",
                    "fonts/normal.png"},
                   {"GameUI", "AAreas", "field", "farm", "products", "signs", "UI", "hud", "shop"});
        sGameState::instance()->reset(true);
        engine = std::make_unique<test::CursorEngine>(params, cursor_window);
        cursor_window.setCursor(790, 590);
    }
    void TearDown() override
    {
        delete cGame::getInstance();
        Engine::cView::deleteQueued();
        engine.reset();
        test::GlScreenTest::TearDown();
        sGameState::instance()->reset(true);
    }

    // The game, without a player profile, builds the farm from the state the test set.
    cFarm& startGame()
    {
        new cGame;
        frame();
        frame();
        return *cFarm::getInstance();
    }

    platform::ScriptedWindow cursor_window;
    std::unique_ptr<test::CursorEngine> engine;

    std::array<int, 3> pixel(const Vector2& at) { return test::GlScreenTest::pixel(int(at.x), int(at.y)); }
    void expectColour(const Vector2& at, std::uint32_t rgb, const std::string& what)
    {
        test::GlScreenTest::expectColour(int(at.x), int(at.y), rgb, what.c_str(), 4);
    }
};

TEST_F(FarmOnScreen, ShowsThePlotsInTheirLooksAndTheStageToBuy)
{
    sGameState& state = *sGameState::instance();
    state.m_owned_field_count = 1;
    // The owned plots take the crops and states in turn: every crop, stages 0 to 2, ripe, dry, dug. Full
    // of water, they show no drop over their crops.
    const std::int32_t states[] = {0, 1, 2, 5, 6, 7};
    for (std::size_t i = 0; i < state.m_fields.size(); ++i)
    {
        state.m_fields[i].crop = static_cast<std::int32_t>(i % 13);
        state.m_fields[i].state = states[i % 6];
        state.m_fields[i].water = 100.0f;
        state.m_fields[i].fertiliser = 50.0f;
    }
    state.m_money = 5000;
    // Far enough on for the next stage's farm level.
    state.m_farm_experience = 100000;
    cFarm* farm = &startGame();

    // A spot near each plot's left edge: the soil of a dug plot (a crop covers its plot), the meadow of a
    // plot not for sale, the pegged stage to buy.
    const Vector2 soil_spot(-23.0f, -4.0f);
    const Vector2 offer = farm->getFieldsBuyButton()->getPosition();
    for (cFarmField* plot : farm->getFieldViews())
    {
        // The offer stands over the plots of its stage, with its balloon above them.
        const Vector2 spot = plot->getPosition() + soil_spot;
        if (std::abs(spot.x - offer.x) < 50.0f && std::abs(spot.y - offer.y) < 70.0f)
            continue;
        const std::string what =
            "plot " + std::to_string(plot->getId()) + " of stage " + std::to_string(plot->getNumber());
        if (plot->getNumber() <= 1)
        {
            if (state.m_fields[plot->getId()].state == sFieldState::kDug)
                expectColour(plot->getPosition() + soil_spot, 0x6B4A2B, what + ": the soil");
        }
        else if (plot->getNumber() == 2)
            expectColour(plot->getPosition() + soil_spot, 0xE9D9AE, what + ": ready to buy");
        else
            expectColour(plot->getPosition() + soil_spot, 0x6FA85A, what + ": not for sale");
    }
    // The HUD's board covers the top 56 rows; the sky shows below it.
    expectColour(Vector2(400, 62), 0x8EC5EA, "the sky of the farm's background");

    // Two ripe plots of different crops look different.
    std::vector<std::array<int, 3>> fruit;
    for (cFarmField* plot : farm->getFieldViews())
        if (plot->isOwned() && state.m_fields[plot->getId()].state == 5)
            fruit.push_back(pixel(plot->getPosition() + Vector2(-18.0f, -16.0f)));
    ASSERT_GE(fruit.size(), 2u);
    bool differ = false;
    for (const auto& colour : fruit)
        differ = differ || colour != fruit.front();
    EXPECT_TRUE(differ);

    // The offer of the next stage stands on it with its price on a balloon.
    ASSERT_TRUE(farm->getFieldsBuyButton()->isVisible());
    ASSERT_TRUE(farm->getBaloon()->isVisible());
    const Vector2 balloon = farm->getBaloon()->getPosition();
    EXPECT_NE(pixel(balloon), pixel(balloon + Vector2(0.0f, 40.0f))) << "the balloon stands out of the plot";
}

TEST_F(FarmOnScreen, ShowsTheWarehouseAndTheWellWithItsPot)
{
    startGame();
    const cWareHouse& warehouse = *cWareHouse::getInstance();
    const cWaterSource& well = *cWaterSource::getInstance();
    // The first level's pictures: the barn's wall beside its door, the well's stone rim, the pot.
    expectColour(warehouse.getPosition() + Vector2(-24.0f, 30.0f), 0xC0392B, "the warehouse's wall");
    expectColour(well.getPosition() + Vector2(-18.0f, 19.0f), 0x9AA0A6, "the well's rim");
    ASSERT_TRUE(well.getPot()->isVisible());
    expectColour(well.getPot()->getPosition() + Vector2(-1.0f, 3.0f), 0x9AA0A6, "the pot beside the well");
}

TEST_F(FarmOnScreen, ShowsTheToolsAPackageASprinklerAHotbedAndAnObjectOnTheCursor)
{
    sGameState& state = *sGameState::instance();
    const Vector2 sprinkle_pose(342.0f, 247.0f);
    const Vector2 hotbed_place(222.0f, 293.0f);
    const Vector2 package_place(560.0f, 440.0f);
    auto place = [&](std::int32_t uid, std::int32_t kind, const Vector2& at)
    {
        sPlacedObject object;
        object.uid = uid;
        object.kind = kind;
        object.position = at;
        object.paid = 1;
        object.seed_kind = 5;
        object.uses_left = 4;
        object.max_uses = 4;
        object.life_timer = 100.0f;
        object.hotbed_anchor = -1;
        object.sprinkle_anchor = -1;
        state.m_objects.push_back(object);
        return &state.m_objects.back();
    };
    place(300, sPlacedObject::kSprinkle, sprinkle_pose);
    place(301, sPlacedObject::kHotbed, hotbed_place)->hotbed_anchor = 0;
    place(302, sPlacedObject::kSeedPackage, package_place);
    // A package bought just now hangs on the cursor over a plot, where it may not lie.
    place(303, sPlacedObject::kSeedPackage, Vector2())->drag_state = sPlacedObject::kNewlyBought;
    cursor_window.setCursor(322, 324);
    startGame();
    frame();

    auto view = [&](std::int32_t uid) { return state.findObject(uid).view; };
    const cInstrument* dragged = view(303);
    ASSERT_EQ(dragged->getPosition(), Vector2(322.0f, 324.0f)) << "the package follows the cursor";
    EXPECT_EQ(dragged->getColor(), dragged->getUnfitColor());
    // The lying package shows its kind's seed in its colour; the one on the cursor is tinted unfit.
    expectColour(package_place, 0xE07B24, "the lying seed package");
    EXPECT_NE(pixel(dragged->getPosition()), pixel(package_place)) << "the package on the cursor is tinted";
    expectColour(sprinkle_pose + Vector2(0.0f, -10.0f), 0x3B82D6, "the sprinkler's head");
    // The hotbed's glass lets the plots show through, bluer.
    const std::array<int, 3> glass = pixel(hotbed_place + Vector2(-30.0f, 0.0f));
    EXPECT_GT(glass[2], glass[0]) << "the hotbed's glass over the plots";
    // The starter tools: hidden, their places show what lies under them.
    auto screen = [&]
    {
        std::vector<std::uint8_t> rgba;
        graphics->getDevice().readPixels(0, 0, 800, 600, rgba);
        return rgba;
    };
    for (std::int32_t uid : {200, 201})
    {
        cInstrument* tool = view(uid);
        ASSERT_TRUE(tool->isVisible());
        const std::vector<std::uint8_t> shown = screen();
        tool->hide();
        frame();
        const std::vector<std::uint8_t> hidden = screen();
        tool->show();
        ASSERT_EQ(shown.size(), hidden.size());
        int differ = 0;
        const Vector2 corner = tool->getPosition() - tool->getSize() * 0.5f;
        for (int y = 0; y < int(tool->getSize().y); ++y)
            for (int x = 0; x < int(tool->getSize().x); ++x)
            {
                const std::size_t at = (std::size_t(corner.y + float(y)) * 800 + std::size_t(corner.x + float(x))) * 4;
                differ += at + 2 < shown.size() && (shown[at] != hidden[at] || shown[at + 1] != hidden[at + 1]) ? 1 : 0;
            }
        EXPECT_GT(differ, 40) << "the starter tool " << uid << " is drawn";
    }
}

// Pixels of the box around centre whose colour lies within tolerance of rgb.
int countColour(const std::vector<std::uint8_t>& rgba, const Vector2& centre, const Vector2& size, std::uint32_t rgb,
                int tolerance)
{
    int count = 0;
    const int wanted[3] = {int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    for (int y = int(centre.y - size.y / 2); y < int(centre.y + size.y / 2); ++y)
        for (int x = int(centre.x - size.x / 2); x < int(centre.x + size.x / 2); ++x)
        {
            if (x < 0 || y < 0 || x >= 800 || y >= 600)
                continue;
            const std::uint8_t* p = &rgba[(std::size_t(y) * 800 + std::size_t(x)) * 4];
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(int(p[c]) - wanted[c]) <= tolerance;
            count += near ? 1 : 0;
        }
    return count;
}

TEST_F(FarmOnScreen, ShowsTheHudOverTheFarmWithTheToolShopIn)
{
    sGameState& state = *sGameState::instance();
    state.m_money = 123456;
    state.m_farm_experience = 100000;
    startGame();
    cInstrumentMarket& shop = *cInstrumentMarket::getInstance();
    shop.open();
    for (int i = 0; i < 40 && shop.isMoving(); ++i)
        frame();
    ASSERT_FALSE(shop.isMoving()) << "the shop has slid in";
    frame();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(graphics->getDevice().readPixels(0, 0, 800, 600, rgba));

    // The HUD's wooden board along the top, with the farm's sky below it beside the shop.
    expectColour(Vector2(190, 30), 0xA47B4A, "the HUD's board");
    expectColour(Vector2(400, 62), 0x8EC5EA, "the sky of the farm's background");
    // The shop's name board, left of the title it holds.
    expectColour(Vector2(280, 174), 0xF3E6C4, "the tool shop's name board");

    // The first better scythe, in its slot: its bright steel blade shows.
    const cInstrumentMarket::sShopSlot& slot = shop.getPage(cInstrumentMarket::ScythePage).slots.at(0);
    ASSERT_TRUE(slot.picture->isVisible());
    EXPECT_GT(countColour(rgba, slot.picture->getPosition(), slot.picture->getSize(), 0xFFFDF5, 6), 20)
        << "the scythe's picture in its slot";

    // The money in dark letters on its plate beside the coin.
    const Engine::cTextMoney* money = cGameView::getInstance()->getMoneyText();
    ASSERT_TRUE(money->isVisible());
    const int letters = countColour(rgba, money->getPosition(), Vector2(70.0f, 20.0f), 0x2B2B2B, 24);
    EXPECT_GT(letters, 15) << "the money text is written";
    EXPECT_GT(countColour(rgba, money->getPosition(), Vector2(70.0f, 20.0f), 0xF3E6C4, 6), letters)
        << "on its plate";
}

// What a shop slot shows in one row each: the name over the plate, the price beside its coin.
struct sShopSlotOnScreen
{
    std::string what;
    const Engine::cControl* plate;
    const Engine::cControl* name;
    float name_width;
    Engine::cTextMoney* price;
};

// Each shop slid in over the farm: the screen is saved for a look, and in every listed slot the name
// stays on its plate and the price's first digit stands clear right of its coin.
class ShopsOnScreen : public FarmOnScreen
{
protected:
    template <class Shop> void slideIn(Shop& shop)
    {
        shop.open();
        for (int i = 0; i < 40 && shop.isMoving(); ++i)
            frame();
        ASSERT_FALSE(shop.isMoving()) << "the shop has slid in";
    }
    // Lets a tip fade in and saves the screen as <name>.png in the build folder.
    std::vector<std::uint8_t> screen(const std::string& name, int frames = 30)
    {
        for (int i = 0; i < frames; ++i)
            frame();
        std::vector<std::uint8_t> rgba;
        graphics->getDevice().readPixels(0, 0, 800, 600, rgba);
        test::writePng(std::filesystem::path(FARM_BINARY_DIR) / (name + ".png"), {800u, 600u, rgba});
        return rgba;
    }
    void expectReadable(const std::vector<std::uint8_t>& rgba, const std::vector<sShopSlotOnScreen>& slots)
    {
        ASSERT_FALSE(slots.empty());
        for (const sShopSlotOnScreen& slot : slots)
        {
            SCOPED_TRACE(slot.what);
            const float plate_left = slot.plate->getPosition().x - slot.plate->getSize().x / 2;
            const float plate_right = slot.plate->getPosition().x + slot.plate->getSize().x / 2;
            EXPECT_GE(slot.name->getPosition().x - slot.name_width / 2, plate_left + 2) << "the name on its plate";
            EXPECT_LE(slot.name->getPosition().x + slot.name_width / 2, plate_right - 2) << "the name on its plate";
            // No letter of the name spills over the plate's edges onto the board.
            for (float edge : {plate_left - 4, plate_right + 4})
                EXPECT_EQ(countColour(rgba, Vector2(edge, slot.name->getPosition().y), Vector2(6, 16), 0x2B2B2B, 40), 0)
                    << "letters of the name beside the plate at x " << edge;

            const Engine::cPicture* coin = slot.price->getCoin();
            const float coin_right = coin->getPosition().x + coin->getSize().x / 2;
            const float width = slot.price->getTextWidth();
            const float text_left = slot.price->getAlign() == 1   ? slot.price->getPosition().x
                                    : slot.price->getAlign() == 2 ? slot.price->getPosition().x - width
                                                                  : slot.price->getPosition().x - width / 2;
            EXPECT_GE(text_left, coin_right) << "the price starts right of its coin";
            EXPECT_LE(text_left + width, plate_right) << "the price ends on its plate";
            // The first digit is drawn in dark ink right beside the coin.
            EXPECT_GT(countColour(rgba, Vector2(coin_right + 8, slot.price->getPosition().y), Vector2(12, 16), 0x2B2B2B, 40),
                      4)
                << "the price's first digit beside the coin";
        }
    }
};

TEST_F(ShopsOnScreen, ShowTheSeedsWithTheirNamesAndPricesBesideTheirCoins)
{
    sGameState::instance()->m_money = 123456;
    sGameState::instance()->m_farm_experience = 100000;
    startGame();
    cSeedMarket& shop = *cSeedMarket::getInstance();
    slideIn(shop);
    std::vector<sShopSlotOnScreen> slots;
    for (std::size_t i = 0; i < cSeedMarket::kListedCount; ++i)
    {
        const cSeedMarket::sSeedSlot& slot = shop.getSlot(i);
        if (slot.substrate->isVisible())
            slots.push_back({"seed slot " + std::to_string(i), slot.substrate, slot.text, slot.text->getTextSize().x,
                             slot.price_text});
    }
    expectReadable(screen("seed_shop_over_the_farm"), slots);
}

TEST_F(ShopsOnScreen, ShowTheToolsWithTheirNamesPricesAndTip)
{
    sGameState::instance()->m_money = 123456;
    sGameState::instance()->m_farm_experience = 100000;
    startGame();
    cInstrumentMarket& shop = *cInstrumentMarket::getInstance();
    slideIn(shop);
    std::vector<sShopSlotOnScreen> slots;
    for (int page = cInstrumentMarket::ScythePage; page <= cInstrumentMarket::HotbedPage; ++page)
        for (std::size_t i = 0; i < shop.getPage(page).slots.size(); ++i)
        {
            const cInstrumentMarket::sShopSlot& slot = shop.getPage(page).slots[i];
            if (slot.substrate->isVisible())
                slots.push_back({"tool page " + std::to_string(page) + " slot " + std::to_string(i), slot.substrate,
                                 slot.text, slot.text->getTextWidth(), slot.price_text});
            EXPECT_FALSE(slot.level_text->isVisible());
        }
    expectReadable(screen("tool_shop_over_the_farm"), slots);
    // The tip of the first scythe, for a look.
    cInstrumentMarket::onItemHover(shop.getPage(cInstrumentMarket::ScythePage).slots.at(0).sensor);
    screen("tool_shop_with_its_tip");
}

TEST_F(ShopsOnScreen, ShowTheBuildingsWithTheirNamesPricesAndTip)
{
    sGameState::instance()->m_money = 123456;
    sGameState::instance()->m_manufacture_experience = 10000000;
    startGame();
    cBuildingMarket& shop = *cBuildingMarket::getInstance();
    slideIn(shop);
    std::vector<sShopSlotOnScreen> slots;
    for (int type = 0; type < cBuildingMarket::getListedTypeCount(); ++type)
    {
        const sBuildingShopSlot& slot = shop.getSlot(type);
        if (slot.substrate->isVisible() && slot.price_text->isVisible())
            slots.push_back({"building " + std::to_string(type), slot.substrate, slot.text,
                             slot.text->getTextSize().x, slot.price_text});
    }
    expectReadable(screen("building_shop_over_the_farm"), slots);
    // Buildings held back by their chains: the large tip with the demand, then their arrows, for a look.
    for (int type : {3, 4, 9})
    {
        cBuildingMarket::onItemHover(shop.getSlot(type).mask_area);
        screen("building_shop_with_the_tip_of_" + std::to_string(type), 8);
        screen("building_shop_with_the_arrows_of_" + std::to_string(type));
        cBuildingMarket::onItemUnhover(shop.getSlot(type).mask_area);
    }
}

} // namespace

