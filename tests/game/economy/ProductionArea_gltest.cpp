#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/kernel/cXML.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "engine/ui/cView.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "game/economy/ProductionTables.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cProductButton.h"
#include "tests/support/GlScreenFixture.h"
#include "tests/support/TempDir.h"

namespace
{

// The shipped production area drawn by OpenGL over the shipped balance tables: a working building with
// its gauges and stock buttons, an owned empty place, a place for sale with its price, and the panel of
// the selected building.
class ProductionAreaOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        const std::filesystem::path data = FARM_DATA_DIR;
        addShipped({"GameUI/Manufacture.xml", "PHouses/PHouse.xml", "fonts/normal.fnt", "fonts/normal.png",
                    "field/coin.png"},
                   {"manufacture", "PHouses", "products"});
        // No game runs: the area reads the shipped tables through its own.
        const auto tables = Engine::cXML::fromBytes(test::readFile(data / "Game.xml"), "Game.xml");
        productionTables().readTables(*tables);
        initRecipes();
        sGameState::instance()->reset(true);
    }
    void TearDown() override
    {
        delete cManufacture::getInstance();
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
        sGameState::instance()->reset(true);
    }

    void expectColour(const Vector2& at, std::uint32_t rgb, const std::string& what)
    {
        test::GlScreenTest::expectColour(int(at.x), int(at.y), rgb, what.c_str(), 6);
    }
    // Whether some pixel of the box around the point is dark like text.
    bool hasInk(const Vector2& at, int half_width, int half_height)
    {
        for (int y = int(at.y) - half_height; y <= int(at.y) + half_height; ++y)
            for (int x = int(at.x) - half_width; x <= int(at.x) + half_width; ++x)
            {
                const std::array<int, 3> c = pixel(x, y);
                if (c[0] < 80 && c[1] < 80 && c[2] < 80)
                    return true;
            }
        return false;
    }
};

TEST_F(ProductionAreaOnScreen, ShowsWorkingEmptyAndForSalePlacesAndThePanel)
{
    sGameState& state = *sGameState::instance();
    state.m_money = 1000;
    // Without a game the manufacture level reads 0: place 2 is opened from the start.
    productionTables().getManufacturePlaceBuyInfo(2).level = 0;
    auto* area = new cManufacture(nullptr);
    area->show();
    area->enable();
    // Place 0: a hay barn at work, half full; place 1: bought and empty; place 5: a bakery, selected.
    area->buildOnPlace(0, 0, 0);
    state.m_places[0].loaded = 5;
    state.m_places[0].progress = 50.0f;
    state.m_places[5].state = sProductionPlace::kPlayersPlace;
    area->buildOnPlace(5, 3, 0);
    area->refresh();
    area->selectPlace(5);
    frame();
    frame();

    const cPHouse& barn = *area->getHouse(0);
    const Vector2 foot = barn.getPosition();
    expectColour(foot + Vector2(-15.0f, 25.0f), 0xC0392B, "the hay barn's wall");
    expectColour(foot + Vector2(-35.0f, 43.0f), 0x3B82D6, "the loaded gauge, half full");
    expectColour(foot + Vector2(35.0f, 43.0f), 0x6B4A2B, "the loaded gauge's empty half");
    expectColour(barn.getAddDepotButton()->getPosition() + Vector2(-6.0f, 6.0f), 0x5B8C3A, "the load button");
    EXPECT_TRUE(barn.getProcessFloat()->isVisible());
    expectColour(foot + Vector2(-30.0f, -56.5f), 0xF2B400, "the work gauge, half done");

    expectColour(area->getHouse(1)->getPosition() + Vector2(-30.0f, 7.0f), 0x6B4A2B, "the bought place's soil");

    const cPHouse& for_sale = *area->getHouse(2);
    ASSERT_TRUE(for_sale.getCostText()->isVisible());
    EXPECT_EQ(for_sale.getCostText()->getText(), L"400");
    EXPECT_TRUE(hasInk(for_sale.getCostText()->getPosition(), 16, 8)) << "the place's price";
    expectColour(for_sale.getPosition() + Vector2(-37.0f, 17.0f), 0x6FA85A, "the place for sale's meadow");

    // The panel stands at the bottom right, clear of the goal panel.
    expectColour(Vector2(690.0f, 530.0f), 0xF3E6C4, "the panel's plate");
    EXPECT_TRUE(hasInk(area->getCurrentBuildingText()->getPosition(), 30, 8)) << "the bakery's name";
    EXPECT_TRUE(hasInk(area->getUpgradeText()->getPosition(), 16, 8)) << "the upgrade's price";
    expectColour(Vector2(400.0f, 20.0f), 0x8EC5EA, "the sky of the area's picture");
}

} // namespace
