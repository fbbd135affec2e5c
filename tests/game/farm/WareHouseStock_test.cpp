// The warehouse's stock operations on the game state's products: what each moves, what it returns and
// who hears of it.

#include <gtest/gtest.h>

#include <vector>

#include "game/state/sGameState.h"
#include "game/farm/cWareHouseStock.h"

namespace
{

using eChange = cWareHouseStock::eChange;

// The game state is one shared instance, so it is reset before each test and again after it;
// otherwise stocks and flags would leak into the next test.
class WareHouseStock : public ::testing::Test
{
protected:
    WareHouseStock()
    {
        state.reset(true);
        // Each notification is appended in order, so a test can check both how many there were and
        // of which kind.
        stock.setListener([this](eChange change) { told.push_back(change); });
    }
    ~WareHouseStock() override { state.reset(true); }

    // Stocks that sum to total, spread over products 1 and 2.
    void fill(std::int32_t total)
    {
        // The second product takes the remainder, so odd totals come out exact: 95 becomes 47 and
        // 48.
        state.m_products[1].stock = total / 2;
        state.m_products[2].stock = total - total / 2;
    }

    // The state has to be declared before stock, whose initialiser uses it: members are
    // initialised in the order of declaration.
    sGameState& state = *sGameState::instance();
    std::int32_t capacity = 100;
    // The capacity is handed over as a function and not as a number, so a test that changes the
    // field changes what the stock sees on its next call.
    cWareHouseStock stock{state, [this] { return capacity; }};
    std::vector<eChange> told;
};

enum class eOperation
{
    Take,
    Put,
    Add,
};

struct sMoveCase
{
    const char* name;
    eOperation operation;
    std::int32_t filled;    // units in store before, over products 1 and 2
    std::int32_t in_stock;  // units of product 5 before
    std::int32_t product;
    std::int32_t n;
    std::int32_t moved;     // the return value and the change of the product's stock
};

// Joins the fixture with the parameter, so every row of the table runs on a freshly reset state.
class WareHouseStockMoves : public WareHouseStock, public ::testing::WithParamInterface<sMoveCase>
{
};

TEST_P(WareHouseStockMoves, MovesAndTells)
{
    const sMoveCase& c = GetParam();
    // The market's waiting flag has a test of its own.
    state.m_market_flag = 0;
    // Product 5 comes on top of the filled units, so the total before the operation is filled plus
    // in_stock.
    fill(c.filled);
    state.m_products[5].stock = c.in_stock;
    // A full copy of the products, so that a change to any product shows up in the comparison and
    // not only one to the product moved.
    const auto before = state.m_products;

    std::int32_t result = 0;
    // Taken is the value for Take; the other two cases replace it.
    eChange expected = eChange::Taken;
    switch (c.operation)
    {
    case eOperation::Take: result = stock.takeProducts(c.product, c.n); break;
    case eOperation::Put: result = stock.putProducts(c.product, c.n); expected = eChange::Put; break;
    case eOperation::Add: result = stock.addProducts(c.product, c.n); expected = eChange::Added; break;
    }

    EXPECT_EQ(result, c.moved);
    // Cases that move nothing end here. That also keeps product numbers such as -1 or 70 from
    // being used as an index below, as all of them expect 0.
    if (c.moved == 0)
    {
        EXPECT_EQ(state.m_products, before) << "nothing moves";
        EXPECT_TRUE(told.empty()) << "nobody is told";
        return;
    }
    // Taking lowers the stock by the amount returned; putting and adding raise it.
    const std::int32_t sign = c.operation == eOperation::Take ? -1 : 1;
    EXPECT_EQ(state.m_products[static_cast<std::size_t>(c.product)].stock,
              before[static_cast<std::size_t>(c.product)].stock + sign * c.moved);
    // Exactly one notification is expected, however many units have moved.
    EXPECT_EQ(told, std::vector<eChange>{expected});
}

// The capacity is 100 throughout. PutUpToFreeSpace starts at 95, so only 5 of the 10 fit, while
// AddIntoFull moves all 10 because adding does not look at the room. The names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, WareHouseStockMoves,
    ::testing::Values(sMoveCase{"TakeAll", eOperation::Take, 0, 10, 5, 4, 4},
                      sMoveCase{"TakeUpToStock", eOperation::Take, 0, 3, 5, 10, 3},
                      sMoveCase{"TakeFromEmpty", eOperation::Take, 0, 0, 5, 10, 0},
                      sMoveCase{"TakeZero", eOperation::Take, 0, 3, 5, 0, 0},
                      sMoveCase{"TakeNegative", eOperation::Take, 0, 3, 5, -4, 0},
                      sMoveCase{"TakeFromNegativeStock", eOperation::Take, 0, -3, 5, 2, 0},
                      sMoveCase{"TakeBelowProducts", eOperation::Take, 0, 3, -1, 2, 0},
                      sMoveCase{"TakeAboveProducts", eOperation::Take, 0, 3, 69, 2, 0},
                      sMoveCase{"PutIntoRoom", eOperation::Put, 50, 0, 5, 10, 10},
                      sMoveCase{"PutUpToFreeSpace", eOperation::Put, 95, 0, 5, 10, 5},
                      sMoveCase{"PutIntoFull", eOperation::Put, 100, 0, 5, 10, 0},
                      sMoveCase{"PutIntoOverFull", eOperation::Put, 110, 0, 5, 10, 0},
                      sMoveCase{"PutZero", eOperation::Put, 0, 0, 5, 0, 0},
                      sMoveCase{"PutNegative", eOperation::Put, 0, 5, 5, -3, 0},
                      sMoveCase{"PutOutsideProducts", eOperation::Put, 0, 0, 70, 3, 0},
                      sMoveCase{"AddIntoFull", eOperation::Add, 100, 0, 5, 10, 10},
                      sMoveCase{"AddZero", eOperation::Add, 0, 0, 5, 0, 0},
                      sMoveCase{"AddNegative", eOperation::Add, 0, 5, 5, -2, 0},
                      sMoveCase{"AddOutsideProducts", eOperation::Add, 0, 0, -7, 3, 0}),
    [](const ::testing::TestParamInfo<sMoveCase>& info) { return info.param.name; });

// Adding may pass the capacity, putting may not. The total goes 100, 110, back to 100 and then 97,
// so the last put of 5 finds room for 3.
TEST_F(WareHouseStock, OverFullAfterAddStoresNothingUntilStockLeaves)
{
    fill(100);
    EXPECT_EQ(stock.addProducts(5, 10), 10);
    // Free space is not cut off at zero; it goes negative by the amount of the overfill.
    EXPECT_EQ(stock.getFreeSpace(), -10);
    EXPECT_EQ(stock.putProducts(6, 1), 0);
    EXPECT_EQ(stock.takeProducts(5, 10), 10);
    EXPECT_EQ(stock.getFreeSpace(), 0);
    EXPECT_EQ(stock.takeProducts(1, 3), 3);
    EXPECT_EQ(stock.putProducts(6, 5), 3);
}

TEST_F(WareHouseStock, TotalAndFreeSpaceFollowTheCapacity)
{
    fill(40);
    EXPECT_EQ(stock.getTotalStock(), 40);
    EXPECT_EQ(stock.getFreeSpace(), 60);
    // Only the fixture's field changes here, and the stock must follow without being told.
    capacity = 1000;
    EXPECT_EQ(stock.getCapacity(), 1000);
    EXPECT_EQ(stock.getFreeSpace(), 960);
    // Product numbers outside the range read as an empty stock.
    EXPECT_EQ(stock.getStock(-1), 0);
    EXPECT_EQ(stock.getStock(69), 0);
}

// Two such stocks already exceed the largest 32-bit number, so the sum has to stop there and not
// wrap to a negative total, which would look like plenty of room.
TEST_F(WareHouseStock, HugeStocksNeitherWrapTheTotalNorOverflowAStock)
{
    for (sProductState& product : state.m_products)
        product.stock = 2000000000;
    EXPECT_EQ(stock.getTotalStock(), 2147483647);
    EXPECT_LT(stock.getFreeSpace(), 0);
    EXPECT_EQ(stock.putProducts(3, 5), 0);
    // 2147483647 less the 2000000000 in stock leaves 147483647, and the return value is what was
    // really added.
    EXPECT_EQ(stock.addProducts(3, 2000000000), 147483647) << "the stock stops at the largest number";
    EXPECT_EQ(state.m_products[3].stock, 2147483647);
}

TEST_F(WareHouseStock, AddRaisesAWaitingMarketFlag)
{
    // 1 is the waiting value. The first goods raise it to 2, and both 2 and 0 are left alone by
    // later goods.
    state.m_market_flag = 1;
    stock.addProducts(4, 1);
    EXPECT_EQ(state.m_market_flag, 2);
    stock.addProducts(4, 1);
    EXPECT_EQ(state.m_market_flag, 2);
    state.m_market_flag = 0;
    stock.addProducts(4, 1);
    EXPECT_EQ(state.m_market_flag, 0) << "a flag that does not wait stays";
    EXPECT_EQ(told, (std::vector<eChange>{eChange::AddedFirstGoods, eChange::Added, eChange::Added}))
        << "only the first goods announce the market";
}

TEST_F(WareHouseStock, SetStockTellsOnlyOnAChange)
{
    // Written straight into the state, so the listener hears nothing of it.
    state.m_products[7].stock = 4;
    stock.setStock(7, 4);
    EXPECT_TRUE(told.empty());
    stock.setStock(7, 9);
    EXPECT_EQ(state.m_products[7].stock, 9);
    // The stock goes from 9 to 0, which is a change and is told.
    stock.setStock(7, -5);
    EXPECT_EQ(state.m_products[7].stock, 0) << "a negative stock is stored as none";
    // A product outside the range is ignored and not told, so the two entries below come from the
    // changes to 9 and to 0.
    stock.setStock(80, 5);
    EXPECT_EQ(told, (std::vector<eChange>{eChange::Set, eChange::Set}));
}

} // namespace
