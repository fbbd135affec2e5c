/*
 * Checks the recipe table that initRecipes fills: types 0 to 17 each yield product 51 + type, from
 * field products 0 to 9 or goods of lower types.
 */
#include <gtest/gtest.h>

#include "game/simulation/ProductionRecipes.h"

namespace
{

TEST(ProductionRecipes, EveryTypeYieldsItsOwnProductFromFieldProductsOrEarlierGoods)
{
    initRecipes();
    for (std::int32_t type = 0; type < 18; ++type)
    {
        EXPECT_EQ(getRecipeOutput(type), 51 + type);
        for (bool second : {false, true})
        {
            const std::int32_t input = getRecipeInput(type, second);
            // Only the second input may be -1, for a one-input recipe; a first input of -1 goes on
            // and fails the check below.
            if (second && input == -1)
                continue;
            const bool field_product = input >= 0 && input <= 9;
            // Type 3 may use 51 to 53 but not 54, its own product, so the chains cannot loop.
            const bool earlier_good = input >= 51 && input < 51 + type;
            EXPECT_TRUE(field_product || earlier_good) << "type " << type << " input " << input;
        }
    }
}

TEST(ProductionRecipes, TheTableHoldsTheChainsOfGoods)
{
    initRecipes();
    struct sRow
    {
        std::int32_t type, first, second;
    };
    for (const sRow& row : {sRow{0, 0, -1}, sRow{1, 51, -1}, sRow{3, 52, 53}, sRow{9, 58, 59}, sRow{14, 64, 53},
                            sRow{17, 55, 60}})
    {
        EXPECT_EQ(getRecipeInput(row.type, false), row.first) << row.type;
        EXPECT_EQ(getRecipeInput(row.type, true), row.second) << row.type;
    }
}

TEST(ProductionRecipes, AChangedRowIsRewrittenByTheNextInitAndOtherTypesAnswerNone)
{
    setRecipe(4, 1, 2, 3);
    EXPECT_EQ(getRecipeOutput(4), 3);
    initRecipes();
    EXPECT_EQ(getRecipeOutput(4), 55);
    for (std::int32_t type : {-1, 18})
    {
        EXPECT_EQ(getRecipeOutput(type), -1);
        EXPECT_EQ(getRecipeInput(type, false), -1);
    }
}

} // namespace
