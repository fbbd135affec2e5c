/*
 * Checks a smooth bar, a stepped bar and a price balloon by loading them from small XML snippets
 * and comparing what they compute or draw with numbers worked out by hand. For the smooth bar that
 * is the corners and texture coordinates of its quad, for the stepped bar the row of pictures it
 * makes, and for the balloon the body size, the cap positions and the picture per state. The tests
 * share a fixture that registers the pictures before a snippet names them. Where the drawn result
 * matters, a test changes the control, runs a frame and compares the textures that frame used.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/cProgressFloat.h"
#include "game/controls/cPriceBaloon.h"
#include "game/controls/cProgressDiscrete.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

using Engine::cProgressFloat;

class ProgressBars : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("ui/bar.png", 32, 8);
        addPicture("ui/lid.png");
        // The two looks are separate files, so the texture list of a frame tells which look a step
        // has.
        addPicture("ui/on.png", 4, 4, 0, 255, 0);
        addPicture("ui/off.png", 4, 4, 255, 0, 0);
    }

    // The side text is spliced in as a whole attribute, so an empty string leaves Side out and
    // tests the default. The position is the centre: 200 x 20 at (100, 50) covers x 0 to 200 and y
    // 40 to 60. A value of 25 out of 100 fills a quarter, which is 50 units along the width or 5
    // along the height.
    cProgressFloat* bar(const std::string& side)
    {
        return make<cProgressFloat>(R"(<Bar Visible="1" Picture="ui/bar.png" position="100,50" size="200,20" )" +
                                    side + R"( ProgressMaxValue="100" ProgressCurrentValue="25">
                                      <Lid Visible="1" Picture="ui/lid.png" size="4,4"/></Bar>)");
    }
};

struct FillCase
{
    // Becomes the suffix of the test name, so it may hold just letters, digits and underscores and
    // must be unique within its suite.
    const char* name;
    std::string side;
    float left, top, right, bottom; // the drawn quad
    float u0, v0, u1, v1;
    // Expected lid position: the middle of the moving edge, or (0, 0) where no edge moves and the
    // lid is left alone.
    Vector2 lid;
};

class FloatBarFill : public ProgressBars, public testing::WithParamInterface<FillCase>
{
};

TEST_P(FloatBarFill, CutsTheMovingEdgeAndItsTexture)
{
    const FillCase& expected = GetParam();
    cProgressFloat* progress = bar(expected.side);
    // Corner 0 is the top left and corner 3 the bottom right, which is enough to pin down a bar
    // that is not turned.
    const Engine::sQuad& quad = progress->getVertices();
    EXPECT_FLOAT_EQ(quad.corner[0].x, expected.left);
    EXPECT_FLOAT_EQ(quad.corner[0].y, expected.top);
    EXPECT_FLOAT_EQ(quad.corner[3].x, expected.right);
    EXPECT_FLOAT_EQ(quad.corner[3].y, expected.bottom);
    EXPECT_FLOAT_EQ(quad.u0, expected.u0);
    EXPECT_FLOAT_EQ(quad.v0, expected.v0);
    EXPECT_FLOAT_EQ(quad.u1, expected.u1);
    EXPECT_FLOAT_EQ(quad.v1, expected.v1);
    EXPECT_EQ(progress->getLid()->getPosition(), expected.lid);
}

// The edge opposite the moving one stays put. Without a Side the left edge goes to 200 - 50 = 150
// and u0 to 0.75; with Side 2 the top goes to 60 - 5 = 55 and v0 to 0.75. The texture is cut by
// the same share as the quad, so the picture is cropped and not squeezed. Side 7 selects no edge,
// and the quad stays whole.
INSTANTIATE_TEST_SUITE_P(
    Sides, FloatBarFill,
    testing::Values(FillCase{"absent_side_moves_the_left_edge", "", 150, 40, 200, 60, 0.75f, 0, 1, 1, {150, 50}},
                    FillCase{"right", R"(Side="1")", 0, 40, 50, 60, 0, 0, 0.25f, 1, {50, 50}},
                    FillCase{"top", R"(Side="2")", 0, 55, 200, 60, 0, 0.75f, 1, 1, {100, 55}},
                    FillCase{"bottom", R"(Side="3")", 0, 40, 200, 45, 0, 0, 1, 0.25f, {100, 45}},
                    FillCase{"no_fill", R"(Side="7")", 0, 40, 200, 60, 0, 0, 1, 1, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressBars, AnUprightBarsEdgeMovesInWholeUnits)
{
    // 200 units long for 100: a value step of 0.2 moves the edge by 0.4 units.
    cProgressFloat* progress = bar(R"(Side="1")");
    EXPECT_FLOAT_EQ(progress->getVertices().corner[3].x, 50.0f);
    // The exact edge, 50.4, rounds to 50, and u1 follows the rounded edge (50 / 200), not the
    // exact share of 0.252.
    progress->setValue(25.2f);
    EXPECT_FLOAT_EQ(progress->getVertices().corner[3].x, 50.0f);
    EXPECT_FLOAT_EQ(progress->getVertices().u1, 0.25f);
    // 50.8 goes up to 51, so the edge is rounded to the nearest unit and not cut down.
    progress->setValue(25.4f);
    EXPECT_FLOAT_EQ(progress->getVertices().corner[3].x, 51.0f);
    EXPECT_FLOAT_EQ(progress->getVertices().u1, 51.0f / 200.0f);

    // Turned, the edge has no whole units to keep to.
    progress->setAngle(90.0f);
    // The edge lies 50.4 - 100 = -49.6 from the centre. The quarter turn moves that offset to y
    // with its sign reversed, giving 50 + 49.6 = 99.6, and the tolerance absorbs the error of the
    // rotation.
    progress->setValue(25.2f);
    EXPECT_NEAR(progress->getVertices().corner[3].y, 50.0f + 100.0f - 50.4f, 1e-3f);
}

TEST_F(ProgressBars, ValuesAboveTheMaximumAreClampedAndKept)
{
    cProgressFloat* progress = bar(R"(Side="1")");
    progress->setValue(150);
    EXPECT_EQ(progress->getValue(), 100.0f);
    EXPECT_FLOAT_EQ(progress->getVertices().corner[3].x, 200.0f);
    // The lower end is clamped as well, so the stored value stays within 0 to the maximum.
    progress->setValue(-5);
    EXPECT_EQ(progress->getValue(), 0.0f);
}

TEST_F(ProgressBars, ACopyHasItsOwnLid)
{
    cProgressFloat* progress = bar(R"(Side="1")");
    // The copy is made by the copy constructor and not by the loader, so the lid has to be cloned
    // and given the copy as its parent. A copied pointer would leave two bars with one child.
    auto* copy = new cProgressFloat(*progress);
    adopt(copy);
    ASSERT_NE(copy->getLid(), nullptr);
    EXPECT_NE(copy->getLid(), progress->getLid());
    EXPECT_EQ(copy->getLid()->getParent(), copy);
    EXPECT_EQ(copy->getValue(), 25.0f);
}

TEST_F(ProgressBars, AZeroMaximumIsIgnored)
{
    cProgressFloat* progress = bar(R"(Side="1")");
    // The fill is the value's share of the maximum, so zero cannot be used; the call leaves the
    // old maximum of 100 in place.
    progress->setMaxValue(0);
    EXPECT_EQ(progress->getMaxValue(), 100.0f);
}

// --- Stepped bars --------------------------------------------------------------------------------

const char* const kSteps = R"(<Energy Visible="1" position="10,20" ProgressMaxValue="5" ProgressCurrentValue="2"
    Step="20,0" DeepStep="0.5" MaxLength="%s">
    <PictureOn Picture="ui/on.png" size="4,4"/><PictureOff Picture="ui/off.png" size="4,4"/></Energy>)";

// Relies on the template holding one %s. Without it find would return npos and replace would
// throw.
std::string steps(const std::string& max_length)
{
    std::string text = kSteps;
    text.replace(text.find("%s"), 2, max_length);
    return text;
}

struct StepCase
{
    const char* name;
    std::string max_length;
    // Expected distance between neighbouring pictures after any squeezing.
    Vector2 step;
};

class SteppedBarRow : public ProgressBars, public testing::WithParamInterface<StepCase>
{
};

TEST_P(SteppedBarRow, IsSqueezedToItsMaximumLength)
{
    auto* energy = make<cProgressDiscrete>(steps(GetParam().max_length));
    const auto& pictures = energy->getStepPictures();
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_EQ(pictures[0]->getPosition(), Vector2(10, 20));
    EXPECT_EQ(pictures[1]->getPosition() - pictures[0]->getPosition(), GetParam().step);
    // DeepStep adds 0.5 per picture, and there are four gaps from the first to the fifth: 4 x 0.5
    // = 2.
    EXPECT_FLOAT_EQ(pictures[4]->getDeep() - pictures[0]->getDeep(), 2.0f);
}

// Five steps of 20 take 100 units. A limit of 500 leaves the step alone, 50 gives 50 / 5 = 10, and
// 5 gives 5 / 5 = 1.
INSTANTIATE_TEST_SUITE_P(Lengths, SteppedBarRow,
                         testing::Values(StepCase{"room_enough", "500", {20, 0}},
                                         StepCase{"squeezed", "50", {10, 0}},
                                         StepCase{"at_least_one", "5", {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressBars, SteppedBarShowsItsValueInTheOnLookAndIsNotDrawnItself)
{
    auto* energy = make<cProgressDiscrete>(steps("500"));
    const auto on = deviceTexture("ui/on.png");
    const auto off = deviceTexture("ui/off.png");
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{on, on, off, off, off}));

    energy->setValue(0);
    energy->layout();
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>(5, off)));
    EXPECT_FALSE(energy->isInDrawSet());
}

TEST_F(ProgressBars, FewerStepsAreDeletedAfterTheFrame)
{
    auto* energy = make<cProgressDiscrete>(steps("500"));
    // Fetched before the row shrinks: the fifth picture leaves the list and is hidden at once, but
    // the object lives until a frame has run. After that the pointer is just passed to exists()
    // and not dereferenced here.
    Engine::cPicture* last = energy->getStepPictures().back();
    energy->setMaxValue(3);
    EXPECT_EQ(energy->getStepPictures().size(), 3u);
    EXPECT_FALSE(last->isShown());
    frame();
    EXPECT_FALSE(Engine::cView::exists(last));
}

TEST_F(ProgressBars, ASteppedBarWithoutStepsIsReportedAndShowsNone)
{
    // The first layout leaves the maximum out and the second sets it to zero; both must count as
    // having no steps.
    const char* const layouts[] = {
        R"(<Energy Visible="1" position="10,20" Step="20,0"><PictureOn Picture="ui/on.png"/>
            <Lid Visible="1" Picture="ui/lid.png"/></Energy>)",
        R"(<Energy Visible="1" position="10,20" Step="20,0" ProgressMaxValue="0"><PictureOn Picture="ui/on.png"/>
            <Lid Visible="1" Picture="ui/lid.png"/></Energy>)",
    };
    for (const char* layout : layouts)
    {
        // A new capture per pass keeps the messages of the first layout from satisfying the checks
        // on the second.
        uitest::ErrorLogCapture errors;
        auto* energy = make<cProgressDiscrete>(layout);
        EXPECT_TRUE(errors.mentions("ProgressMaxValue == 0")) << errors.text();
        EXPECT_TRUE(errors.mentions("Stepped progress bar at (10, 20)")) << errors.text();
        EXPECT_TRUE(errors.mentions("ui/on.png")) << errors.text();
        EXPECT_TRUE(energy->getStepPictures().empty());
        ASSERT_NE(energy->getLid(), nullptr) << "the rest of the element is loaded";

        energy->setValue(3);
        energy->layout();
        EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{deviceTexture("ui/lid.png")}));
        // Hidden so that the next pass's frame holds just its own lid.
        energy->hide();
    }
}

// --- Price balloon -------------------------------------------------------------------------------

TEST_F(ProgressBars, BalloonCapsTouchTheEndsOfTheBody)
{
    auto* balloon = make<cPriceBaloon>(R"(<Price Visible="1" Enable="1" position="300,100" size="20,16">
        <LeftCap Visible="1" size="10,16" position="1,1"/><RightCap Visible="1" size="10,16" position="2,2"/></Price>)");
    EXPECT_EQ(balloon->getLeftCap()->getPosition(), Vector2(1, 1)) << "width 0 leaves the caps where they are";
    // The body now spans 270 to 330 around x = 300. Half a cap's width, 5, puts the cap centres at
    // 265 and 335, and y comes from the body.
    balloon->setWidth(60);
    EXPECT_EQ(balloon->getSize(), Vector2(60, 16));
    EXPECT_EQ(balloon->getLeftCap()->getPosition(), Vector2(265, 100));
    EXPECT_EQ(balloon->getRightCap()->getPosition(), Vector2(335, 100));
}

TEST_F(ProgressBars, BalloonTakesItsLooksOnEnableAndDisable)
{
    auto* balloon = make<cPriceBaloon>(R"(<Price Visible="1" Enable="1" WorkWidth="40" size="20,16">
        <LeftCap size="10,16"/><RightCap size="10,16"/>
        <BodyEnable Picture="ui/on.png"/><BodyDisable Picture="ui/off.png"/>
        <LeftCapEnable Picture="ui/on.png"/><LeftCapDisable Picture="ui/off.png"/></Price>)");
    balloon->disable();
    EXPECT_EQ(balloon->getPicture(), cached("ui/off.png"));
    EXPECT_EQ(balloon->getLeftCap()->getPicture(), cached("ui/off.png"));
    // The right cap was given no looks, so the switch leaves it without a picture.
    EXPECT_EQ(balloon->getRightCap()->getPicture(), nullptr);
    balloon->enable();
    EXPECT_EQ(balloon->getPicture(), cached("ui/on.png"));
    EXPECT_EQ(balloon->getWidth(), 40.0f);
}

TEST_F(ProgressBars, ABalloonBeforeItsLoadHasNoCapsAndEmptyLooks)
{
    auto* balloon = adopt(new cPriceBaloon());
    EXPECT_EQ(balloon->getWidth(), 0.0f);
    EXPECT_EQ(balloon->getLeftCap(), nullptr);
    EXPECT_EQ(balloon->getRightCap(), nullptr);

    balloon->show();
    balloon->enable();
    // A picture is set before each switch, so a null result proves that the empty look was applied
    // and not that nothing happened.
    balloon->setPicture("ui/on.png");
    balloon->disable();
    EXPECT_EQ(balloon->getPicture(), nullptr) << "the disabled body look is empty";
    balloon->setPicture("ui/on.png");
    balloon->enable();
    EXPECT_EQ(balloon->getPicture(), nullptr) << "so is the enabled one";
    // With no caps to place, the width must still reach the body.
    balloon->setWidth(30);
    EXPECT_EQ(balloon->getSize().x, 30.0f);
}

} // namespace
