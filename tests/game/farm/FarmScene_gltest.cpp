#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/cView.h"
#include "game/core/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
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
        const std::filesystem::path data = FARM_DATA_DIR;
        std::vector<std::string> names{"GameUI/farm.xml", "AAreas/FarmField.xml", "GameUI/FarmFieldTip.xml",
                                       "fonts/normal.fnt", "fonts/normal.png"};
        for (const char* building : {"AAreas/Warehouse.xml", "AAreas/WaterSource.xml"})
            names.push_back(building);
        for (const char* folder : {"field", "farm"})
            for (const auto& entry : std::filesystem::directory_iterator(data / folder))
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
        for (const std::string& name : names)
            files.addShipped(name, test::readFile(data / name));
        sGameState::instance()->reset(true);
    }
    void TearDown() override
    {
        delete cFarm::getInstance();
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
        sGameState::instance()->reset(true);
    }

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
    // The owned plots take the crops and states in turn: every crop, stages 0 to 2, ripe, dry, dug.
    const std::int32_t states[] = {0, 1, 2, 5, 6, 7};
    for (std::size_t i = 0; i < state.m_fields.size(); ++i)
    {
        state.m_fields[i].crop = static_cast<std::int32_t>(i % 13);
        state.m_fields[i].state = states[i % 6];
        state.m_fields[i].water = 50.0f;
        state.m_fields[i].fertiliser = 50.0f;
    }
    auto* farm = new cFarm(nullptr);
    farm->show();
    farm->enable();
    frame();
    frame();

    // A spot of each plot left of its plants: the soil, the meadow of a plot not for sale, the pegged
    // stage to buy.
    const Vector2 soil_spot(-23.0f, -4.0f);
    for (cFarmField* plot : farm->getFieldViews())
    {
        const std::string what =
            "plot " + std::to_string(plot->getId()) + " of stage " + std::to_string(plot->getNumber());
        if (plot->getNumber() <= 1)
            expectColour(plot->getPosition() + soil_spot, 0x6B4A2B, what + ": the soil");
        else if (plot->getNumber() == 2)
            expectColour(plot->getPosition() + soil_spot, 0xE9D9AE, what + ": ready to buy");
        else
            expectColour(plot->getPosition() + soil_spot, 0x6FA85A, what + ": not for sale");
    }
    expectColour(Vector2(400, 20), 0x8EC5EA, "the sky of the farm's background");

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
}

TEST_F(FarmOnScreen, ShowsTheWarehouseAndTheWellWithItsPot)
{
    auto* farm = new cFarm(nullptr);
    farm->show();
    farm->enable();
    frame();
    frame();
    const cWareHouse& warehouse = *cWareHouse::getInstance();
    const cWaterSource& well = *cWaterSource::getInstance();
    // The first level's pictures: the barn's wall beside its door, the well's stone rim, the pot.
    expectColour(warehouse.getPosition() + Vector2(-24.0f, 16.0f), 0xC0392B, "the warehouse's wall");
    expectColour(well.getPosition() + Vector2(-18.0f, 19.0f), 0x9AA0A6, "the well's rim");
    ASSERT_TRUE(well.getPot()->isVisible());
    expectColour(well.getPot()->getPosition() + Vector2(-1.0f, 3.0f), 0x9AA0A6, "the pot beside the well");
}

} // namespace
