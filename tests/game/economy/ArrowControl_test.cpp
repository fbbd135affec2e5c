// The bent arrow of the building shop: where its tail, legs, corner and head go for each shape, and
// that a re-laid arrow keeps no piece of its earlier shape.

#include <gtest/gtest.h>

#include "engine/ui/cPicture.h"
#include "game/economy/cArrowControl.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

// Tail 20 x 10 leaving horizontally (10 x 20 vertically), corner 10 x 10, bodies 4 thick.
constexpr const char* kArrow = R"(<Arrow Visible="1" Enable="1" VerticalTailSize="10,20" HorizontalTailSize="20,10">
    <ArrowPic Visible="1" Enable="1" size="12,12"/>
    <ArrowBodyV Visible="1" Enable="1" size="4,4"/>
    <ArrowBodyH Visible="1" Enable="1" size="4,4"/>
    <ArrowTail Visible="1" Enable="1" size="20,10"/>
    <Corner Visible="1" Enable="1" size="10,10"/>
  </Arrow>)";

class ArrowControl : public uitest::ControlTest
{
protected:
    // The arrow is made on the first call and kept for the rest of the test, so each connect()
    // re-lays the same control and leftovers of the previous shape would show.
    cArrowControl* arrow() { return m_arrow ? m_arrow : (m_arrow = make<cArrowControl>(kArrow)); }
    cArrowControl* m_arrow = nullptr;
};

TEST_F(ArrowControl, LaysOutEachShape)
{
    // The corner fields count only when corner_shown is set, and the body_h fields only when the
    // width is above 0: a width of 0 skips the check rather than demanding a hidden body.
    struct Case
    {
        const char* what;
        Vector2 from, to;
        bool vertical;
        bool corner_shown;
        Vector2 corner;
        bool corner_mirror_x, corner_mirror_y;
        bool tail_mirror_x, tail_mirror_y;
        float head_angle;
        bool head_mirror_x;
        Vector2 body_h_centre;
        float body_h_width;
    };
    // The horizontal body runs from the edge of the tail or corner to the head's position.
    // Straight right: half the 20 wide tail puts its start at 110, so up to 300 it is 190 wide,
    // centred on 205. Left then down: from 290 to the corner's edge at 105 gives 185 and 197.5. Up
    // then right: from 105 to 300 gives 195 and 202.5.
    const Case cases[] = {
        {"straight right", Vector2(100.0f, 100.0f), Vector2(300.0f, 100.0f), false, false, {}, false, false, false, false, 0.0f, false, Vector2(205.0f, 100.0f), 190},
        {"left then down", Vector2(300.0f, 100.0f), Vector2(100.0f, 400.0f), false, true, Vector2(100.0f, 100.0f), false, true, true, false, 270.0f, false, Vector2(197.5f, 100.0f), 185},
        {"up then right", Vector2(100.0f, 400.0f), Vector2(300.0f, 100.0f), true, true, Vector2(100.0f, 100.0f), false, true, false, true, 0.0f, false, Vector2(202.5f, 100.0f), 195},
        {"on its start, leaving sideways", Vector2(100.0f, 100.0f), Vector2(100.0f, 100.0f), false, false, {}, false, false, false, false, 0.0f, true, {}, 0},
        {"on its start, leaving upward", Vector2(100.0f, 100.0f), Vector2(100.0f, 100.0f), true, false, {}, false, false, false, false, 90.0f, false, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        arrow()->connect(c.from, c.to, c.vertical);
        EXPECT_EQ(arrow()->getTail()->getPosition(), c.from);
        EXPECT_EQ(arrow()->getHead()->getPosition(), c.to);
        EXPECT_EQ(arrow()->getCorner()->isShown(), c.corner_shown);
        if (c.corner_shown)
        {
            EXPECT_EQ(arrow()->getCorner()->getPosition(), c.corner);
            EXPECT_EQ(arrow()->getCorner()->getInverceX(), c.corner_mirror_x);
            EXPECT_EQ(arrow()->getCorner()->getInverceY(), c.corner_mirror_y);
        }
        EXPECT_EQ(arrow()->getTail()->getInverceX(), c.tail_mirror_x);
        EXPECT_EQ(arrow()->getTail()->getInverceY(), c.tail_mirror_y);
        EXPECT_FLOAT_EQ(arrow()->getHead()->getAngle(), c.head_angle);
        EXPECT_EQ(arrow()->getHead()->getInverceX(), c.head_mirror_x);
        if (c.body_h_width > 0)
        {
            EXPECT_TRUE(arrow()->getBodyH()->isShown());
            EXPECT_FLOAT_EQ(arrow()->getBodyH()->getPosition().x, c.body_h_centre.x);
            EXPECT_FLOAT_EQ(arrow()->getBodyH()->getSize().x, c.body_h_width);
        }
    }
}

TEST_F(ArrowControl, AStraightVerticalArrowKeepsNothingOfABentOne)
{
    // The bend comes first so that its corner is on show before the straight layout has to hide
    // it.
    arrow()->connect(Vector2(300, 100), Vector2(100, 400), false);
    ASSERT_TRUE(arrow()->getCorner()->isShown());
    // Leaving sideways is asked for, but with equal x there is no horizontal leg, so the arrow
    // must come out vertical all the same. Its body starts half the 20 high vertical tail below y
    // 100, at 110, and ends at 400: 290 long.
    arrow()->connect(Vector2(100, 100), Vector2(100, 400), false);
    EXPECT_FALSE(arrow()->getCorner()->isShown());
    EXPECT_FALSE(arrow()->getBodyH()->isShown());
    EXPECT_TRUE(arrow()->getBodyV()->isShown());
    EXPECT_FLOAT_EQ(arrow()->getBodyV()->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(arrow()->getBodyV()->getSize().y, 290.0f) << "from half the tail below the start";
    EXPECT_FLOAT_EQ(arrow()->getHead()->getAngle(), 270.0f);
}

} // namespace
