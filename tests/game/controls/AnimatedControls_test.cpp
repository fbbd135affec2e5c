/*
 * Steps three kinds of animated picture through frames of fixed length and compares them with
 * values worked out by hand. Flying and growing pictures are copied from a loaded prototype,
 * started, and then delete themselves when their time is up, so the tests ask whether the view
 * still exists before touching it. Clipped pictures do not run on time: their position decides
 * whether they are shown, and rebuilding cuts their corners and texture to the clip rectangle.
 */
#include <gtest/gtest.h>

#include "game/controls/cClipPicture.h"
#include "game/controls/cFlyControl.h"
#include "game/controls/cScaleControl.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

class AnimatedControls : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("ui/coin.png", 16, 16);
        addPicture("ui/glyphs.png", 64, 32);
    }
    // Frames of 50 ms.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            frame(50);
    }
};

// --- Flying pictures ----------------------------------------------------------------------------

TEST_F(AnimatedControls, ACopyFliesFromRestAndIsDeletedWhenItsTimeIsUpShortOfTheTarget)
{
    auto* prototype = make<cFlyControl>(R"(<Coin Visible="0" Picture="ui/coin.png" size="16,16" Accel="100"/>)");
    auto* coin = new cFlyControl(*prototype);
    // The copy is placed under the prototype's parent by hand before it is started.
    coin->setParent(prototype->getParent());
    adopt(coin);
    coin->enable();
    coin->show();
    coin->flyTo(Vector2(0, 0), Vector2(200, 0));
    // From rest, distance = Accel * t * t / 2, so 200 units at 100 take sqrt(2 * 200 / 100) = 2 s.
    EXPECT_NEAR(coin->getFlightTime(), 2.0f, 1e-3);

    run(20); // 1 s: 100 * 1 * 1 / 2
    EXPECT_NEAR(coin->getPosition().x, 50.0f, 0.01f);
    // Now 39 frames, or 1.95 s: just short of the flight time. The two frames after that pass 2 s.
    run(19);
    EXPECT_TRUE(Engine::cView::exists(coin));
    run(2);
    EXPECT_FALSE(Engine::cView::exists(coin));
    // The copy has deleted itself, so its pointer is taken off the fixture's list of adopted
    // views.
    views.pop_back();
    EXPECT_FALSE(prototype->isShown()) << "the prototype stays as loaded";
}

TEST_F(AnimatedControls, AFlightToItsOwnStartNeverEnds)
{
    auto* coin = make<cFlyControl>(R"(<Coin Visible="1" Enable="1" Picture="ui/coin.png"/>)");
    // Start and target are the same, so there is no distance to cover; the coin stays where it is
    // instead of being deleted at once.
    coin->flyTo(Vector2(30, 40), Vector2(30, 40));
    run(5);
    EXPECT_TRUE(Engine::cView::exists(coin));
    EXPECT_EQ(coin->getPosition(), Vector2(30, 40));
}

// --- Growing pictures ---------------------------------------------------------------------------

TEST_F(AnimatedControls, AGrowingPictureGrowsForItsTimeAndIsThenDeleted)
{
    auto* prototype = make<cScaleControl>(
        R"(<Grow Visible="0" Picture="ui/coin.png" size="32,32" InitialTime="0.5" ScaleSpeed="2"/>)");
    auto* icon = adopt(new cScaleControl(*prototype));
    Engine::cState look;
    // The look passed in is empty and replaces the coin picture copied from the prototype.
    icon->start(Vector2(100, 100), look);
    EXPECT_TRUE(icon->isShown());
    EXPECT_EQ(icon->getPicture(), nullptr) << "a different look is taken over";

    // After 0.25 s the size is 32 * (1 + 2 * 0.25) = 48.
    run(5);
    EXPECT_NEAR(icon->getSize().x, 48.0f, 1e-3);
    EXPECT_NEAR(icon->getSize().y, 48.0f, 1e-3);
    run(5);
    // At 0.5 s the time is just used up, and rounding may put the end on this frame or the next,
    // so both outcomes are accepted; one frame later the picture must be gone.
    EXPECT_TRUE(Engine::cView::exists(icon) == false || !icon->isShown());
    frame(50);
    EXPECT_FALSE(Engine::cView::exists(icon));
    views.pop_back();
}

TEST_F(AnimatedControls, AGrowingPictureWithoutAPositiveTimeGoesAtOnce)
{
    // A missing time, zero, a negative number, nan and inf are all refused in the same way.
    for (const char* time :
         {"", R"(InitialTime="0")", R"(InitialTime="-1")", R"(InitialTime="nan")", R"(InitialTime="inf")"})
    {
        auto* prototype =
            make<cScaleControl>(std::string(R"(<Grow Visible="0" Picture="ui/coin.png" size="32,32" )") +
                                time + R"( ScaleSpeed="2"/>)");
        auto* icon = new cScaleControl(*prototype);
        icon->start(Vector2(100, 100), Engine::cState());
        // start() hides the picture itself; the deletion follows with the next frame, which is why
        // the pointer can still be read here.
        EXPECT_FALSE(icon->isShown()) << time;
        frame(50);
        EXPECT_FALSE(Engine::cView::exists(icon)) << time;
    }
}

TEST_F(AnimatedControls, AGrowthBeyondAnyNumberEndsTheGrowingPicture)
{
    // The lifetime is 5 s but only 0.15 s pass, so it is the size growing beyond the float range
    // that ends the picture.
    auto* prototype = make<cScaleControl>(
        R"(<Grow Visible="0" Picture="ui/coin.png" size="32,32" InitialTime="5" ScaleSpeed="3e38"/>)");
    auto* icon = new cScaleControl(*prototype);
    icon->start(Vector2(100, 100), Engine::cState());
    run(3);
    EXPECT_FALSE(Engine::cView::exists(icon));
}

// --- Clipped pictures ---------------------------------------------------------------------------

class ClipPictures : public AnimatedControls
{
protected:
    cClipPicture* glyph()
    {
        auto* picture = make<cClipPicture>(R"(<Glyph Visible="1" Enable="1" Picture="ui/glyphs.png" size="10,10"/>)");
        // The clip runs from y 4 to y 100, so its height is 96 and its middle is at 52.
        picture->setClipRect(RectF(0, 4, 100, 100));
        picture->setTextureRect(RectF(0, 0, 0.5f, 0.5f));
        return picture;
    }
};

TEST_F(ClipPictures, TheEdgeThatCrossesTheClipIsCutWithItsTexture)
{
    cClipPicture* picture = glyph();
    picture->setPosition(Vector2(5, 5));
    picture->setTexturePixelScale(2.0f);
    picture->rebuild();
    const Engine::sQuad& quad = picture->getVertices();
    EXPECT_EQ(quad.corner[0].x, 0.0f);
    EXPECT_EQ(quad.corner[0].y, 4.0f);
    EXPECT_EQ(quad.corner[3].x, 10.0f);
    EXPECT_EQ(quad.corner[3].y, 10.0f);
    // The picture spans y 0 to 10 and loses its top 4 units. At 2 texels a unit that is 8 of the
    // texture's 32 rows, so v0 becomes 0.25 while the other edges keep their values.
    EXPECT_FLOAT_EQ(quad.v0, 4.0f * 2.0f / 32.0f);
    EXPECT_FLOAT_EQ(quad.u0, 0.0f);
    EXPECT_FLOAT_EQ(quad.u1, 0.5f);
    EXPECT_FLOAT_EQ(quad.v1, 0.5f);
}

TEST_F(ClipPictures, MovingInAndOutOfTheClipShowsAndHides)
{
    cClipPicture* picture = glyph();
    picture->setPosition(Vector2(50, 50));
    ASSERT_TRUE(picture->isShown());
    picture->setPosition(Vector2(50, -1)); // touches the top edge: |(-1) - 52| = 53 = (96 + 10) / 2
    EXPECT_TRUE(picture->isShown());
    // One unit further the distance is 54, more than 53, so the picture lies wholly outside.
    picture->setPosition(Vector2(50, -2));
    EXPECT_FALSE(picture->isShown());
    // Shown by hand outside the clip, it stays shown: the clip is tested again only when the
    // position really changes.
    picture->show();
    picture->setPosition(Vector2(50, -2));
    EXPECT_TRUE(picture->isShown()) << "moving to the same place changes nothing";
}

TEST_F(ClipPictures, WithoutAPictureTheTextureIsNotCut)
{
    auto* picture = make<cClipPicture>(R"(<Glyph Visible="1" size="10,10"/>)");
    picture->setClipRect(RectF(0, 4, 100, 100));
    picture->setPosition(Vector2(5, 5));
    picture->rebuild();
    // There is no texture size to convert the cut with, so v0 stays 0 although the corner is still
    // cut at y 4.
    EXPECT_EQ(picture->getVertices().v0, 0.0f);
    EXPECT_EQ(picture->getVertices().corner[0].y, 4.0f);
}

} // namespace
