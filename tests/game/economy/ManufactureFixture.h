#pragma once

// A game built from the shipped content with the production area on it, shown as the HUD shows it;
// tests set the game state before the game is built, or change it afterwards and refresh the area.

#include <gtest/gtest.h>

#include "engine/ui/cProgressFloat.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/play/cGameView.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cProductButton.h"
#include "tests/game/farm/FarmFixture.h"

namespace test
{

class ManufactureTest : public FarmTest
{
protected:
    void SetUp() override
    {
        FarmTest::SetUp();
        for (const char* name : {"PHouses", "manufacture", "farm", "UI"})
            road.copyData(name);
    }

    void TearDown() override
    {
        // The recipes are the program's own table; a test that changes one puts them back.
        initRecipes();
        FarmTest::TearDown();
    }

    template <class Before> cManufacture& startArea(Before&& before)
    {
        startFarm(before);
        cGameView::getInstance()->showManufacture();
        return area();
    }
    cManufacture& startArea()
    {
        return startArea([](sGameState&) {});
    }

    static cManufacture& area() { return *cManufacture::getInstance(); }
    static cPHouse& house(int place) { return *area().getHouse(place); }
    static sProductionPlace& place(int index) { return state().m_places[static_cast<std::size_t>(index)]; }
    static void setStock(std::int32_t product, std::int32_t count) { state().m_products[product].stock = count; }
    static void emptyWarehouse()
    {
        for (sProductState& product : state().m_products)
            product.stock = 0;
    }

    // A building of the type at the level on an owned place, shown.
    static void build(int index, int type, int level = 0)
    {
        place(index).state = sProductionPlace::kPlayersPlace;
        area().buildOnPlace(index, type, level);
    }

    // The cursor rests off every place, a click on the control, and the cursor back off.
    void clickOn(const Engine::cControl& control)
    {
        road.clickAt(control.getPosition());
        road.moveMouse(kAside);
    }

    static constexpr Vector2 kAside{790.0f, 590.0f};
};

} // namespace test
