/*
 * Checks the free helper functions for rectangles, controls, vectors and number texts, then the
 * rule that decides whether a person may turn. The geometry tests place controls by centre and
 * size and compare them with plain rectangles. The turning tests read a small set of collision
 * tables from XML and pass a query with position, yaw, work rectangle and nearby areas to the
 * tables, changing one part of it at a time.
 */
#include "game/simulation/GameRules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/kernel/cXML.h"
#include "engine/ui/cControl.h"
#include "game/simulation/cGameTables.h"

namespace
{

TEST(GameRulesGeometry, RectanglesHoldTheirEdges)
{
    const RectF rect(0.0f, 0.0f, 10.0f, 20.0f);
    EXPECT_TRUE(rectContainsPoint(rect, 0.0f, 0.0f));
    EXPECT_TRUE(rectContainsPoint(rect, 10.0f, 20.0f));
    EXPECT_FALSE(rectContainsPoint(rect, 10.01f, 5.0f));
    EXPECT_FALSE(rectContainsPoint(rect, 5.0f, -0.01f));
}

// Containment includes the edges, but overlap needs a shared interior. The case centred at y 60
// with height 10 spans 55..65 and meets the tool only along y 55, so it does not count.
TEST(GameRulesGeometry, ToolsOverlapWhereverTheirRectanglesMeet)
{
    // A 60 x 10 rectangle around (50, 50): x 20..80, y 45..55.
    Engine::cControl horizontal;
    horizontal.setPosition(Vector2(50.0f, 50.0f));
    horizontal.setSize(Vector2(60.0f, 10.0f));
    const struct
    {
        const char* name;
        Vector2 centre;
        Vector2 size;
        bool overlap;
    } cases[] = {
        {"over a corner", {78.0f, 58.0f}, {10.0f, 10.0f}, true},
        {"crossing like a plus sign, no corner held", {50.0f, 50.0f}, {10.0f, 60.0f}, true},
        {"in the middle, smaller", {50.0f, 50.0f}, {4.0f, 4.0f}, true},
        {"over the middle of an edge", {50.0f, 58.0f}, {10.0f, 10.0f}, true},
        {"wider and taller all round", {50.0f, 50.0f}, {100.0f, 40.0f}, true},
        {"touching an edge only", {50.0f, 60.0f}, {10.0f, 10.0f}, false},
        {"far away", {300.0f, 300.0f}, {10.0f, 10.0f}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engine::cControl other;
        other.setPosition(c.centre);
        other.setSize(c.size);
        // Overlap must not depend on the order of the arguments, and the plain rectangle functions
        // must agree with the control version. The plus sign case matters here: neither rectangle
        // holds a corner of the other, so a test of corners alone would miss it.
        EXPECT_EQ(instrumentsOverlap(&horizontal, &other), c.overlap);
        EXPECT_EQ(instrumentsOverlap(&other, &horizontal), c.overlap);
        EXPECT_EQ(rectsIntersect(rectAround(c.centre, c.size), controlRect(horizontal)), c.overlap);
    }
    EXPECT_FALSE(instrumentsOverlap(&horizontal, nullptr));
    EXPECT_FALSE(instrumentsOverlap(nullptr, &horizontal));
}

TEST(GameRulesGeometry, RectanglesHoldPointsAndControls)
{
    Engine::cControl horizontal;
    horizontal.setPosition(Vector2(50.0f, 50.0f));
    horizontal.setSize(Vector2(60.0f, 10.0f));
    EXPECT_TRUE(controlContainsPoint(horizontal, 20.0f, 45.0f));
    EXPECT_FALSE(controlContainsPoint(horizontal, 20.0f, 44.0f));
    EXPECT_TRUE(rectContainsControl(RectF(0.0f, 0.0f, 100.0f, 100.0f), &horizontal));
    // The control reaches x 80, past the right edge at 60; holding a part of it is not enough.
    EXPECT_FALSE(rectContainsControl(RectF(0.0f, 0.0f, 60.0f, 100.0f), &horizontal));
    EXPECT_FALSE(rectOverlapsControl(RectF(0.0f, 0.0f, 100.0f, 100.0f), nullptr));
}

TEST(GameRulesVectors, NormalizingKeepsAZeroVectorZero)
{
    Vector2 v(3.0f, 4.0f);
    normalizeVector2(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    // A zero vector has no length to divide by, so it has to stay as it is rather than turn into
    // NaN. The vector above has length 5, giving 3/5 and 4/5.
    Vector2 zero;
    normalizeVector2(zero);
    EXPECT_EQ(zero, Vector2(0.0f, 0.0f));
    EXPECT_TRUE(vector2NotEqual(Vector2(1.0f, 2.0f), Vector2(1.0f, 2.5f)));
    EXPECT_FALSE(vector2NotEqual(Vector2(1.0f, 2.0f), Vector2(1.0f, 2.0f)));
}

TEST(GameRulesText, NumbersAfterAText)
{
    EXPECT_EQ(appendNumber("Up", 2), "Up2");
    EXPECT_EQ(appendNumber("", -15), "-15");
    EXPECT_EQ(numberToWide("x", 120), L"x120");
    const std::string first = appendNumber("a", 1);
    appendNumber("b", 2);
    EXPECT_EQ(first, "a1") << "each text is the caller's own";
}

// The farmer at (100, 100) with no collision ellipse; the warehouse's point 10.5 to his right and its
// collision radius 10, so he stands within 1 unit of it.
class PersonTurning : public testing::Test
{
protected:
    // Area rows go by type: type 1 reads row 0 and type 2, the warehouse, row 1. Its delta of 0.5
    // moves the point from x 110 to 110.5, and 10.5 less the radius 10 leaves a gap of 0.5.
    void SetUp() override
    {
        const auto root = Engine::cXML::fromBytes(
            R"(<Game><PersonColRadius><J radius="0,0"/></PersonColRadius>)"
            R"(<AreaColRadius><A radius="5"/><A radius="10"/><A radius="10"/></AreaColRadius>)"
            R"(<AreaColPosDelta><A delta="0,0"/><A delta="0.5,0"/><A delta="0,0"/></AreaColPosDelta></Game>)",
            "Game.xml");
        tables.readTables(*root);
        where.position = Vector2(100.0f, 100.0f);
        where.work_rect = RectF(0.0f, 0.0f, 800.0f, 600.0f);
        where.areas.push_back({2, Vector2(110.0f, 100.0f)});
    }

    // The farmer faces so that the warehouse lies delta radians ahead of his yaw (its direction's
    // facing is pi).
    void faceWithDelta(float delta) { where.yaw = 3.1415927f - delta; }

    cGameTables tables;
    sPersonTurnQuery where;
};

TEST_F(PersonTurning, NearTheWarehouseOnlyTurnsAwayFromItAreAllowed)
{
    faceWithDelta(0.3f);
    EXPECT_FALSE(tables.canPersonTurn(where, 0.5f));
    EXPECT_TRUE(tables.canPersonTurn(where, 0.2f));
    EXPECT_TRUE(tables.canPersonTurn(where, -0.5f));
    faceWithDelta(-0.3f);
    EXPECT_FALSE(tables.canPersonTurn(where, -0.5f));
    EXPECT_TRUE(tables.canPersonTurn(where, 0.5f));
}

// At x 120 the gap is 20.5 - 10 = 10.5. At 99.5 the delta of 0.5 puts the point exactly on the
// person, so there is no direction to turn towards.
TEST_F(PersonTurning, FarAwayOrOnThePointNothingBlocks)
{
    faceWithDelta(0.3f);
    where.areas[0].work_position = Vector2(120.0f, 100.0f);
    EXPECT_TRUE(tables.canPersonTurn(where, 0.5f)) << "more than 1 unit away";
    where.areas[0].work_position = Vector2(99.5f, 100.0f);
    EXPECT_TRUE(tables.canPersonTurn(where, 0.5f)) << "standing on the collision point";
    where.areas[0] = {1, Vector2(110.0f, 100.0f)};
    EXPECT_TRUE(tables.canPersonTurn(where, 0.5f)) << "plots never block";
}

// With the areas cleared, only the work rectangle, which ends at x 800, can refuse the turn.
TEST_F(PersonTurning, OutsideTheWorkRectangleNoTurnIsAllowed)
{
    where.areas.clear();
    where.position = Vector2(900.0f, 100.0f);
    EXPECT_FALSE(tables.canPersonTurn(where, 0.1f));
    EXPECT_FALSE(tables.canPersonTurn(where, -0.1f));
}

} // namespace
