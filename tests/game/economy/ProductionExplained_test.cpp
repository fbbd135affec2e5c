// The production area tells the player what its controls are and what happens: each control's tip comes
// up where the cursor rests, a unit made shows at once on the building, in the HUD's warehouse figure
// and as its icon flying to that figure, the building panel keeps clear of the goal panel, a place for
// sale shows its price in front of its fence, and a greyed building in the shop says why.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cFlyControl.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cWareButton.h"
#include "game/farm/cWareHouse.h"
#include "game/levels/cAim.h"
#include "tests/game/economy/ManufactureFixture.h"
#include "tests/support/ChildViews.h"
#include "tests/support/FarmIds.h"
#include "tests/support/TextExtent.h"
#include "tests/support/ShopCards.h"

namespace test
{
namespace
{

constexpr std::int32_t kHay = 51;
constexpr int kCowShed = 1; // hay (51) to milk, waits for a developed Hay Barn

// The goal panel's plate: its first decoration.
Engine::cControl& goalPlate()
{
    return *dynamic_cast<Engine::cControl*>(cAim::getInstance()->getDecorations().front());
}

class ProductionExplained : public ManufactureTest
{
protected:
    // The area with a hay barn on place 0, grass in store and the cursor off every control.
    void startWithABarn(std::int32_t grass = 20)
    {
        startArea(
            [grass](sGameState& s)
            {
                for (sProductState& product : s.m_products)
                    product.stock = 0;
                s.m_products[kGrass].stock = grass;
            });
        build(0, kHayBarn);
        road.moveMouse(kAside);
    }

    static cGameView& hud() { return *cGameView::getInstance(); }

    // The cursor comes to rest on the control and stays until its tip is fully in.
    void restOn(const Engine::cControl& control)
    {
        road.moveMouse(kAside);
        ProgramRoad::frame();
        road.moveMouse(control.getPosition());
        ProgramRoad::runSeconds(2.0f);
    }
};

// A control of the area and the text its tip shows; the text's own widget is found after hovering.
struct sTipCase
{
    const char* control;
    std::function<void(sGameState&)> before;
    std::function<Engine::cControl*()> target;
    std::function<Engine::cTextLine*()> text;
    std::wstring expected;
};

template <class Button> Engine::cTextLine* tipLine(Button& button, std::size_t line)
{
    std::vector<Engine::cTextLine*> lines;
    for (Engine::cControl* part : button.getTipParts())
        if (auto* text = dynamic_cast<Engine::cTextLine*>(part))
            lines.push_back(text);
    return line < lines.size() ? lines[line] : nullptr;
}

template <class Button> void expectTipShown(Button& button)
{
    EXPECT_TRUE(button.getTipBack()->isVisible()) << "the tip's back";
    EXPECT_GE(button.getTipAlpha(), 1.0f) << "fully in";
}

TEST_F(ProductionExplained, EveryControlsTipComesUpWhereTheCursorRests)
{
    startWithABarn();
    area().selectPlace(0);
    cPHouse& barn = house(0);
    ASSERT_TRUE(area().getUpgradeButton()->isVisible());
    ASSERT_FALSE(area().getUpgradeButton()->isEnabled()) << "the hay has not earned the points yet";

    {
        SCOPED_TRACE("the load arrow");
        restOn(*barn.getAddDepotButton());
        expectTipShown(*barn.getAddDepotButton());
        EXPECT_EQ(barn.getAddDepotButton()->getTipText(0)->getText(), game().getName(kHay));
        EXPECT_EQ(barn.getAddDepotButton()->getTipText(2)->getText(), L"Load it to make:");
    }
    {
        SCOPED_TRACE("the unload arrow");
        restOn(*barn.getAddStockButton());
        expectTipShown(*barn.getAddStockButton());
        EXPECT_EQ(barn.getAddStockButton()->getTipText(0)->getText(), game().getName(kGrass));
        EXPECT_EQ(barn.getAddStockButton()->getTipText(2)->getText(), L"Back to the store:");
    }
    {
        SCOPED_TRACE("the count of the crop in store");
        restOn(*barn.getWarehouseQtyTag());
        expectTipShown(*barn.getWarehouseQtySensor());
        EXPECT_EQ(tipLine(*barn.getWarehouseQtySensor(), 0)->getText(), L"In the warehouse");
    }
    {
        SCOPED_TRACE("the count loaded");
        restOn(*barn.getLoadedQtyTag());
        expectTipShown(*barn.getLoadedQtySensor());
        EXPECT_EQ(tipLine(*barn.getLoadedQtySensor(), 0)->getText(), L"Loaded in the building");
    }
    {
        SCOPED_TRACE("the greyed upgrade arrow");
        restOn(*area().getUpgradeButton());
        expectTipShown(*area().getUpgradeLockSensor());
        EXPECT_EQ(tipLine(*area().getUpgradeLockSensor(), 0)->getText(), L"Upgrade to level 2");
        EXPECT_EQ(tipLine(*area().getUpgradeLockSensor(), 1)->getText(), L"Holds 15, not 10; one in 11 s, not 15 s");
        EXPECT_EQ(tipLine(*area().getUpgradeLockSensor(), 2)->getText(), L"Make 10 more hay first");
    }
    {
        SCOPED_TRACE("the demolish button");
        restOn(*area().getDestroyButton());
        expectTipShown(*area().getDestroyButton());
        EXPECT_EQ(tipLine(*area().getDestroyButton(), 0)->getText(), L"Pull down");
    }
    {
        SCOPED_TRACE("the building shop button");
        restOn(*area().getBuyBuildingButton());
        expectTipShown(*area().getBuyBuildingButton());
        EXPECT_EQ(tipLine(*area().getBuyBuildingButton(), 0)->getText(), L"Buildings");
    }
}

// The player loads the barn with a real click; in the frame the hay is made, the building's loaded
// count, the HUD's warehouse figure and the hay's flight toward that figure all show it.
TEST_F(ProductionExplained, AUnitMadeShowsOnTheBuildingTheHudAndInFlightInItsFrame)
{
    startWithABarn();
    cPHouse& barn = house(0);
    road.click(barn.getAddDepotButton());
    road.moveMouse(kAside);
    ASSERT_EQ(place(0).loaded, 1);

    ASSERT_TRUE(ProgramRoad::runUntil([] { return state().m_products[kHay].stock == 1; }, 30.0f));
    const cWareButton& figure = *hud().getWareButton();
    EXPECT_EQ(figure.getCountText()->getText(),
              std::to_wstring(state().getTotalStock()) + L"/" +
                  std::to_wstring(cWareHouse::getInstance()->getCapacity()));
    EXPECT_EQ(barn.getLoadedQtyTag()->getText(), L"x0");
    EXPECT_FALSE(barn.getProcessFloat()->isVisible()) << "nothing left to work on";

    cFlyControl* flying_hay = nullptr;
    for (cFlyControl* flight : childrenOfType<cFlyControl>(*barn.getParent()))
        if (flight->getPicture() == game().getProductIcon(kHay).getPicture())
            flying_hay = flight;
    ASSERT_NE(flying_hay, nullptr) << "the hay flies off";
    cFlyControl& hay = *flying_hay;
    EXPECT_TRUE(hay.isVisible());
    const auto distance = [&] { return (figure.getPosition() - hay.getPosition()).length(); };
    const float start = distance();
    ProgramRoad::runSeconds(0.2f);
    EXPECT_LT(distance(), start) << "toward the warehouse figure";
}

// The HUD's warehouse figure follows a unit made while the farm is on screen too, where no flight shows.
TEST_F(ProductionExplained, TheHudsWarehouseFigureFollowsAUnitMadeOffScreen)
{
    startWithABarn();
    road.click(house(0).getAddDepotButton());
    road.moveMouse(kAside);
    hud().showFarm();
    ASSERT_TRUE(ProgramRoad::runUntil([] { return state().m_products[kHay].stock == 1; }, 30.0f));
    EXPECT_EQ(hud().getWareButton()->getCountText()->getText(),
              std::to_wstring(state().getTotalStock()) + L"/" +
                  std::to_wstring(cWareHouse::getInstance()->getCapacity()));
}

// Where a shown control puts its picture or, for a line of text, its letters.
sScreenBox shownBox(Engine::cControl& control)
{
    if (auto* line = dynamic_cast<Engine::cTextLine*>(&control))
        return textBox(*line);
    return controlBox(control);
}

// Every shown control under the view with a picture or text, the view itself included.
void collectShown(Engine::cView& view, std::vector<Engine::cControl*>& out)
{
    if (!view.isVisible())
        return;
    if (auto* control = dynamic_cast<Engine::cControl*>(&view))
    {
        auto* line = dynamic_cast<Engine::cTextLine*>(control);
        const bool drawn = line ? !line->getText().empty() && line->getAlpha() > 0.0f
                                : control->getSize().x > 0.0f && control->getSize().y > 0.0f &&
                                      control->getAlpha() > 0.0f && control->getPicture();
        if (drawn)
            out.push_back(control);
    }
    view.forEachChild([&](Engine::cView* child) { collectShown(*child, out); });
}

// Each pair of a building panel's part and a goal panel's part that lie on each other, one per line.
std::string partsOverlapping(const std::vector<Engine::cControl*>& panel,
                             const std::vector<Engine::cControl*>& goals)
{
    std::string found;
    for (Engine::cControl* mine : panel)
        for (Engine::cControl* theirs : goals)
            if (shownBox(*mine).overlaps(shownBox(*theirs)))
            {
                std::ostringstream out;
                out << "  " << typeid(*mine).name() << " at " << shownBox(*mine) << " on "
                    << typeid(*theirs).name() << " at " << shownBox(*theirs) << "\n";
                found += out.str();
            }
    return found;
}

class PanelBesideTheGoals : public ProductionExplained
{
protected:
    // A level with the longest goal the scenario gives and its most tasks at large counts runs while a
    // building is selected.
    void startWithGoalsAndASelectedBuilding()
    {
        startArea(
            [](sGameState& s)
            {
                s.m_level.short_level_text =
                    L"Make 40 cheese, make 40 milk bread, make 40 sunflower oil, make 40 tomato sauce.";
                // As many tasks as a level of the scenario sets (four), with its largest counts.
                s.m_level.tasks[0] = {25000, sLevelGoal::kMoney};
                for (std::size_t i = 1; i < 4; ++i)
                    s.m_level.tasks[i] = {60, static_cast<std::int32_t>(50 + i)};
                s.m_level_announced = 1;
                s.m_level_accepted = 1;
            });
        build(0, kHayBarn);
        area().selectPlace(0);
        road.moveMouse(kAside);
        ProgramRoad::frame();
        ASSERT_TRUE(cAim::getInstance()->isVisible());
        ASSERT_TRUE(area().getUpgradeButton()->isVisible());
    }

    // The shown parts of the building panel and of the goal panel.
    static std::vector<Engine::cControl*> panelParts()
    {
        std::vector<Engine::cControl*> parts;
        for (Engine::cControl* control : std::initializer_list<Engine::cControl*>{
                 area().getInterfaceSubstrate(), area().getCurrentBuildingText(), area().getUpgradeButton(),
                 area().getUpgradeText(), area().getDestroyButton()})
            if (control->isVisible())
                parts.push_back(control);
        return parts;
    }
    static std::vector<Engine::cControl*> goalParts()
    {
        std::vector<Engine::cControl*> parts;
        collectShown(*cAim::getInstance(), parts);
        return parts;
    }
};

TEST_F(PanelBesideTheGoals, TheBuildingPanelStaysClearOfTheGoalPanelAndItsText)
{
    startWithGoalsAndASelectedBuilding();
    ASSERT_GE(goalParts().size(), 3u) << "the panel, its text and its tasks";
    EXPECT_EQ(partsOverlapping(panelParts(), goalParts()), "");
    // The goal's text keeps to its own panel.
    const sScreenBox goal_panel = controlBox(goalPlate());
    EXPECT_TRUE(goal_panel.holds(textBox(*cAim::getInstance()->getTutorialText()), 0.0f))
        << textBox(*cAim::getInstance()->getTutorialText()) << " in " << goal_panel;
}

// The check sees a building panel laid over the goals.
TEST_F(PanelBesideTheGoals, ThePanelLaidOverTheGoalsIsSeen)
{
    startWithGoalsAndASelectedBuilding();
    area().getInterfaceSubstrate()->setPosition(goalPlate().getPosition());
    EXPECT_NE(partsOverlapping(panelParts(), goalParts()), "");
}

// A place for sale shows its price, or the level it waits for, above its fence and in front of it.
TEST_F(ProductionExplained, APlacesPriceStandsClearOfItsFence)
{
    startArea([](sGameState& s) { s.m_money = 0; });
    int priced = 0;
    for (int index = 0; index < static_cast<int>(kPlaceCount); ++index)
    {
        cPHouse& place_view = house(index);
        for (Engine::cTextLine* price : {static_cast<Engine::cTextLine*>(place_view.getCostText()),
                                         place_view.getLevelReqText()})
        {
            if (!price->isVisible() || !place_view.isVisible())
                continue;
            SCOPED_TRACE(index);
            ++priced;
            // The fence's posts stand from a third of the closed place's picture down.
            const sScreenBox place_box = controlBox(place_view);
            const float fence_top = place_box.top + (place_box.bottom - place_box.top) / 3.0f;
            EXPECT_LE(textBox(*price).bottom, fence_top)
                << textBox(*price) << " on the fence of " << place_box;
            EXPECT_GT(price->getDeep(), place_view.getDeep()) << "drawn in front of its place";
        }
    }
    EXPECT_GE(priced, 1) << "the third place is for sale";
}

// The Cow Shed waits for a developed Hay Barn: its greyed card says so where a price would stand.
TEST_F(ProductionExplained, AGreyedBuildingInTheShopSaysWhy)
{
    startArea([](sGameState& s) { s.m_money = 100000; });
    cBuildingMarket& shop = *area().getBuildingMarket();
    road.click(area().getBuyBuildingButton());
    road.moveMouse(kAside);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 5.0f));
    const sBuildingShopSlot& cow_shed = shop.getSlot(kCowShed);
    EXPECT_FALSE(isBuyable(*cow_shed.preview)) << "greyed";
    EXPECT_FALSE(cow_shed.price_text->isVisible());
    ASSERT_TRUE(cow_shed.note->isVisible());
    EXPECT_EQ(cow_shed.note->getText(), L"Needs a developed " + game().getBuildingName(kHayBarn));
    const sBuildingShopSlot& barn = shop.getSlot(kHayBarn);
    EXPECT_TRUE(barn.price_text->isVisible());
    EXPECT_FALSE(barn.note->isVisible()) << "a building for sale shows its price";

    // Once the hay has earned its points, the Cow Shed is for sale and the note goes.
    state().m_product_experience[kHay] = 100000;
    shop.refresh();
    EXPECT_TRUE(cow_shed.price_text->isVisible());
    EXPECT_FALSE(cow_shed.note->isVisible());
}

} // namespace
} // namespace test
