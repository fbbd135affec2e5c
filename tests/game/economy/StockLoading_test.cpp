// The product buttons of the production buildings: click bursts that load and unload stock, their
// bounds, the hold they put on production, the tips, and the production step running against the views.

#include <gtest/gtest.h>

#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/simulation/SimulationSteps.h"
#include "game/economy/StockLoading.h"
#include "game/farm/cWareHouse.h"
#include "tests/game/economy/ManufactureFixture.h"
#include "tests/support/FarmIds.h"

namespace
{

using test::ManufactureTest;

using test::kHayBarn;
using test::kBakery;

// One row for unitsToLoad. As the rows below show, load holds the burst size, the capacity, the
// units already inside, the stock of the first and of the second input, whether there are two
// inputs, and whether both are the same product.
struct sLoadCase
{
    const char* name;
    sStockLoad load;
    std::int32_t expected;
};

TEST(StockLoading, LoadIsBoundedByTheBurstTheRoomAndTheStock)
{
    // The answer is the smallest bound, but not below 0: capacity 5 holding 4 leaves room for 1,
    // while capacity 5 holding 9 would leave -4 and gives 0. A product that fills both inputs
    // costs two units of stock per load, so 7 in stock allow 7 / 2 = 3 and a single one allows
    // none.
    const sLoadCase cases[] = {
        {"ample", {3, 10, 0, 50, 0, false, false}, 3},
        {"capacity 5 holding 4", {3, 5, 4, 50, 0, false, false}, 1},
        {"full", {2, 5, 5, 50, 0, false, false}, 0},
        {"stock short", {3, 10, 0, 2, 0, false, false}, 2},
        {"two inputs: the scarcer", {3, 10, 0, 9, 1, true, false}, 1},
        {"one product twice: half the stock", {3, 10, 0, 7, 7, true, true}, 3},
        {"one product twice: one unit in stock", {3, 10, 0, 1, 1, true, true}, 0},
        {"over-full building", {3, 5, 9, 50, 0, false, false}, 0},
    };
    for (const sLoadCase& c : cases)
        EXPECT_EQ(unitsToLoad(c.load), c.expected) << c.name;
}

// The arguments are the burst, the free room in the warehouse, the units loaded and whether there
// are two inputs. With two inputs each unit taken out needs two places, so room for 3 gives 3 / 2
// = 1.
TEST(StockLoading, UnloadIsBoundedByTheFreeRoomAndTheLoad)
{
    EXPECT_EQ(unitsToUnload(3, 100, 5, false), 3);
    EXPECT_EQ(unitsToUnload(3, 2, 5, false), 2);
    EXPECT_EQ(unitsToUnload(3, 3, 5, true), 1) << "two inputs need room for both";
    EXPECT_EQ(unitsToUnload(3, 100, 1, false), 1);
    EXPECT_EQ(unitsToUnload(3, -4, 5, false), 0) << "an over-full warehouse takes nothing";
}

// Drives the click handlers directly with the building's own buttons, so the tests depend on
// neither cursor position nor hit testing. The warehouse starts empty, which lets each test count
// stock and free room from zero.
class LoadingClicks : public ManufactureTest
{
protected:
    void SetUp() override
    {
        ManufactureTest::SetUp();
        startArea();
        emptyWarehouse();
        state().m_upgrade_limits[sGameState::kWarehouseLimit].second = 4; // room for 1000
        // The limit was written straight into the state, so the area is refreshed before a test
        // uses it.
        area().refresh();
        road.moveMouse(kAside);
    }

    void clickLoad(int index) { cPHouse::onLoadClick(house(index).getAddDepotButton()); }
    void clickUnload(int index, bool two_inputs = false)
    {
        // A building with two inputs unloads through its own button, so the caller has to say
        // which kind it is clicking.
        cPHouse::onUnloadClick(two_inputs ? house(index).getAddStockButton00() : house(index).getAddStockButton());
    }
    // Runs the simulation (the burst timers run with it) for the seconds, a frame at a time.
    static void simulate(float seconds)
    {
        // Small steps let burst timers run out between frames much as in play. The time is rounded
        // up to whole frames, so tests leave some slack around a limit.
        for (float t = 0.0f; t < seconds; t += 0.05f)
            game().runFrame(0.05f);
    }
};

// The clicks move 1 + 2 + 3 = 6 units, which leaves 50 - 6 = 44 in stock. Waiting just longer than
// the click timer ends the burst, so the next click moves 1 and not 4.
TEST_F(LoadingClicks, QuickClicksLoadOneTwoThreeAndAPauseStartsAgain)
{
    setStock(0, 50);
    build(0, kHayBarn);
    clickLoad(0);
    clickLoad(0);
    clickLoad(0);
    EXPECT_EQ(place(0).loaded, 6);
    EXPECT_EQ(state().m_products[0].stock, 44);
    EXPECT_TRUE(house(0).isLoadedFlag());
    EXPECT_EQ(area().getSelectedPlace(), 0) << "loading selects the building";

    simulate(house(0).getClickTimerLength() + 0.1f);
    EXPECT_FALSE(house(0).isLoadedFlag());
    clickLoad(0);
    EXPECT_EQ(place(0).loaded, 7) << "a new burst starts at 1";
}

// The building holds 10. From 9, the first click fills the last place and the second, worth 2,
// finds no room.
TEST_F(LoadingClicks, FullBuildingLoadsOnlyItsRoomAndAClickThatMovesNothingHoldsNothing)
{
    setStock(0, 50);
    build(0, kHayBarn);
    place(0).loaded = 9;
    clickLoad(0);
    clickLoad(0);
    EXPECT_EQ(place(0).loaded, 10);
    EXPECT_EQ(state().m_products[0].stock, 49);

    simulate(1.0f);
    clickLoad(0);
    EXPECT_FALSE(house(0).isLoadedFlag()) << "nothing moved, nothing holds";
    // The click is counted although it moved nothing; only the hold depends on goods having moved.
    EXPECT_EQ(house(0).getClickCount(), 1);
}

// Stock 7 goes down to 5 with the first click and to 1 with the second, which loads two units for
// four pieces. The third and fourth clicks find 1 / 2 = 0 units, so three are loaded and one piece
// stays behind.
TEST_F(LoadingClicks, TwoInputsOfOneProductTakeTwoUnitsPerLoadedUnit)
{
    setRecipe(kBakery, 52, 52, 54);
    setStock(52, 7);
    build(1, kBakery);
    clickLoad(1);
    clickLoad(1);
    clickLoad(1);
    clickLoad(1);
    EXPECT_EQ(place(1).loaded, 3);
    EXPECT_EQ(place(1).loaded2, 3);
    EXPECT_EQ(state().m_products[52].stock, 1);
}

TEST_F(LoadingClicks, UnloadingGivesBackWhatTheWarehouseHasRoomFor)
{
    setStock(52, 20);
    setStock(53, 20);
    build(1, kBakery);
    place(1).loaded = 4;
    place(1).loaded2 = 4;
    place(1).progress = 40.0f;
    // 3 free units: one unit of each input fits.
    state().m_products[0].stock = 1000 - 40 - 3;
    // The first click uses two of the three free places. The second, worth 2, has one place left,
    // which is too little for a pair, so it moves nothing.
    clickUnload(1, true);
    clickUnload(1, true);
    EXPECT_EQ(place(1).loaded, 3);
    EXPECT_EQ(place(1).loaded2, 3);
    EXPECT_EQ(state().m_products[52].stock, 21);
    EXPECT_EQ(state().m_products[53].stock, 21);
    EXPECT_FLOAT_EQ(place(1).progress, 40.0f) << "goods remain: the work goes on";
}

// Once the building is empty, both the progress and the animation position must return to zero,
// otherwise the next load would start with work already done.
TEST_F(LoadingClicks, UnloadingTheLastUnitResetsTheWork)
{
    build(0, kHayBarn);
    place(0).loaded = 1;
    place(0).progress = 70.0f;
    house(0).setAnimPosition(0.4f);
    clickUnload(0);
    EXPECT_EQ(place(0).loaded, 0);
    EXPECT_EQ(state().m_products[0].stock, 1);
    EXPECT_FLOAT_EQ(place(0).progress, 0.0f);
    EXPECT_FLOAT_EQ(house(0).getAnimPosition(), 0.0f);
}

// Burst timers run with the simulation and not with the visible area. If hiding the area stopped
// them, the hold would stay and production would stand still.
TEST_F(LoadingClicks, HoldEndsABurstAfterTheLastClickEvenWithTheAreaHidden)
{
    setStock(0, 50);
    build(0, kHayBarn);
    clickLoad(0);
    area().hide();
    simulate(1.0f);
    EXPECT_FALSE(house(0).isLoadedFlag());
    EXPECT_GT(place(0).progress, 0.0f) << "production went on after the burst";
}

TEST_F(LoadingClicks, ProductionStepSendsUnitsToTheWarehouseOneByOne)
{
    setStock(0, 50);
    build(0, kHayBarn);
    clickLoad(0);
    clickLoad(0);
    // Lets the burst's hold run out before the 15 s periods are counted.
    simulate(0.5f);
    const std::int32_t experience = state().m_manufacture_experience;
    simulate(15.0f);
    EXPECT_EQ(state().m_products[51].stock, 1) << "a unit every 15 s";
    EXPECT_EQ(place(0).loaded, 2);
    EXPECT_EQ(state().m_manufacture_experience, experience + area().getProductExperience(51));
    simulate(30.0f);
    EXPECT_EQ(state().m_products[51].stock, 3);
    EXPECT_EQ(place(0).loaded, 0);
    EXPECT_FALSE(house(0).getProcessFloat()->isVisible()) << "nothing left to work on";
}

// The bakery makes 54 from 52 and 53. Its load button shows one name and one picture for the
// output, its unload button one of each per input, and leaving clears them again.
TEST_F(LoadingClicks, ProductButtonTipsNameTheOutputOrTheInputs)
{
    build(1, kBakery);
    cProductButton& load = *house(1).getAddDepotButton();
    load.onMouseEnter();
    EXPECT_EQ(load.getTipText(0)->getText(), game().getName(54));
    EXPECT_TRUE(load.getTipPicture(0)->isShown());
    EXPECT_FALSE(load.getTipPicture(1)->isShown());
    load.onMouseLeave();

    cProductButton& unload = *house(1).getAddStockButton00();
    unload.onMouseEnter();
    EXPECT_EQ(unload.getTipText(0)->getText(), game().getName(52));
    EXPECT_EQ(unload.getTipText(1)->getText(), game().getName(53));
    EXPECT_TRUE(unload.getTipPicture(1)->isShown());
    unload.onMouseLeave();
    EXPECT_TRUE(unload.getTipText(0)->getText().empty());
    EXPECT_FALSE(unload.getTipPicture(0)->isShown());
}

} // namespace
