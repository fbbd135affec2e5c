/*
 * Follows controls from layout text to the quads that reach the recording device: placement and
 * hit testing, frame cells and tiling, animation time, kept geometry, draw order, alpha, loading,
 * and the records for meshes and particles. Drawing tests load a view from XML with make(), change
 * it through setters and let frame() run one logic frame and answer the quads. A changed setting
 * marks a control dirty; its geometry is then built in the draw pass, or at once by
 * invalidate(true), which tests without a frame call themselves. Parameterised suites keep their
 * cases in tables.
 */
#include "engine/ui/cControl.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/iGraphics.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

using Engine::cControl;
using Engine::cPicture;
using Engine::cView;
using uitest::DrawnQuad;

// Tolerance for corners that go through a sine and cosine: 90 degrees in float radians has a
// cosine of nearly 0, not exactly 0.
constexpr float kNear = 1e-3f;

// A control that counts how often its geometry is built and its animation ends.
class CountingControl : public cControl
{
public:
    using cControl::cControl;
    // Counts and then builds as usual, so the control still draws; the count tells a kept quad
    // from one built anew.
    void buildSpriteQuad(Engine::sQuad& quad, unsigned frame, float weight) override
    {
        ++builds;
        cControl::buildSpriteQuad(quad, frame, weight);
    }
    // Only counts; the base version is not called.
    void onAnimationEnd() override { ++ends; }
    int builds = 0;
    int ends = 0;
};

// The pictures have different names and so different device textures, which lets a test tell from
// the texture ids what was drawn and in which order. The sheet is 16 x 8 pixels, which a grid of 4
// x 2 cuts into cells of 4 x 4.
class Controls : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("ui/field.png", 8, 8, 0, 160, 0);
        addPicture("ui/barn.png", 8, 8, 200, 0, 0);
        addPicture("ui/cow.png", 8, 8, 255, 255, 255);
        addPicture("ui/hen.png", 8, 8, 250, 200, 0);
        addPicture("ui/sheet.png", 16, 8);
    }

    // Deletes a top-level view made by make() or adopt() before the end of the test.
    void destroy(cView* view)
    {
        // Taken off the list before the delete: TearDown goes through the list once more and must
        // not meet a dead view, whose address a newer view may have taken.
        std::erase(views, view);
        delete view;
    }
};

// ---------------------------------------------------------------------------------------------
// Where a control is drawn.

struct PlacementCase
{
    // Becomes the suffix of the test's name, so it must be unique in the suite and made of
    // letters, digits and underscores.
    const char* name;
    // In degrees, about the centre of the quad.
    float angle;
    Vector2 corner[4]; // top left, top right, bottom left, bottom right
};

// Controls already derives from the gtest Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class Placement : public Controls, public ::testing::WithParamInterface<PlacementCase>
{
};

// The half size is (50, 25) and the centre (400, 300). A quarter turn takes the top-left offset
// (-50, -25) to (-25, 50), so that corner lands at (375, 350).
TEST_P(Placement, CornersAreTheRotatedHalfSizeAroundTheCentre)
{
    const PlacementCase& c = GetParam();
    auto* barn =
        make<cPicture>(R"(<Barn Visible="1" Picture="ui/barn.png" position="400,300" size="100,50" angle=")" +
                       std::to_string(c.angle) + R"("/>)");
    const Engine::sQuad& quad = barn->getVertices();
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/barn.png"));
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quad.corner[i].x, c.corner[i].x, kNear);
        EXPECT_NEAR(quad.corner[i].y, c.corner[i].y, kNear);
        // The windowed device shifts every vertex by half a pixel up and left.
        EXPECT_NEAR(drawn[0].corner[i].x, c.corner[i].x - 0.5f, kNear);
        EXPECT_NEAR(drawn[0].corner[i].y, c.corner[i].y - 0.5f, kNear);
    }
}

// The corner order belongs to the picture, not to the screen: after a half turn the first corner,
// the picture's top left, is at the lower right, (450, 325).
INSTANTIATE_TEST_SUITE_P(
    Controls, Placement,
    ::testing::Values(PlacementCase{"Upright", 0, {{350, 275}, {450, 275}, {350, 325}, {450, 325}}},
                      // Positive angles turn counter-clockwise on screen (y points down).
                      PlacementCase{"QuarterTurn", 90, {{375, 350}, {375, 250}, {425, 350}, {425, 250}}},
                      PlacementCase{"HalfTurn", 180, {{450, 325}, {350, 325}, {450, 275}, {350, 275}}},
                      PlacementCase{
                          "BackQuarterTurn", -90, {{425, 250}, {425, 350}, {375, 250}, {375, 350}}}),
    [](const auto& info) { return info.param.name; });

// An unturned quad skips the sine and cosine; its corners must be the turned formula's to the last bit,
// signs of zero included (a kept quad placed again is compared with one built anew).
TEST(QuadPlacement, AnUnturnedQuadHasTheCornersOfTheTurnedFormula)
{
    struct Case
    {
        const char* name;
        Engine::sQuadPlacement placement;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The cases aim at ways in which a shortcut could differ from the formula.
    // ZeroSizeAtNegativeZero: -0 x 1 + (-0) x (-0) + (-0) is +0, while offset plus position alone
    // would give -0. AngleLostInTheRadians: 1e-44 is not 0, but its product with 0.017453292
    // rounds to 0. InfiniteSize: infinity times a sine of 0 is NaN, which the corners must hold
    // too.
    const Case cases[] = {
        {"Upright", {{400.0f, 300.0f}, {100.0f, 50.0f}, 0.0f}},
        {"NegativeZeroAngle", {{400.0f, 300.0f}, {100.0f, 50.0f}, -0.0f}},
        {"ZeroSizeAtNegativeZero", {{-0.0f, -0.0f}, {0.0f, 0.0f}, -0.0f}},
        {"ZeroSizeAtZero", {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f}},
        {"NegativeSize", {{-0.0f, 5.0f}, {-0.0f, -3.0f}, 0.0f}},
        {"AngleLostInTheRadians", {{1.0f, 2.0f}, {3.0f, 4.0f}, 1e-44f}},
        {"TinyTurn", {{1.0f, 2.0f}, {3.0f, 4.0f}, 1e-30f}},
        {"InfiniteSize", {{1.0f, 2.0f}, {inf, 4.0f}, 0.0f}},
        {"Turned", {{400.0f, 300.0f}, {100.0f, 50.0f}, 33.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engine::sQuadCorner corners[4];
        c.placement.placeCorners(corners);
        // The formula with the sine and cosine always taken.
        const float a = c.placement.angle * 0.017453292f;
        const float cosine = std::cos(a);
        const float sine = std::sin(a);
        const float w = c.placement.size.x / 2.0f;
        const float h = c.placement.size.y / 2.0f;
        const Vector2 offsets[4] = {{-w, -h}, {w, -h}, {-w, h}, {w, h}};
        for (int i = 0; i < 4; ++i)
        {
            const float x = offsets[i].x * cosine + offsets[i].y * sine + c.placement.position.x;
            const float y = -offsets[i].x * sine + offsets[i].y * cosine + c.placement.position.y;
            // Compared as bits: as floats, -0 would equal +0 and hide a difference, and NaN would
            // not even equal itself.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(corners[i].x), std::bit_cast<std::uint32_t>(x)) << i;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(corners[i].y), std::bit_cast<std::uint32_t>(y)) << i;
        }
    }
}

struct HitCase
{
    const char* name;
    float angle;
    Vector2 size;
    // In the same coordinates as the control's centre, which the test puts at (400, 300).
    Vector2 point;
    bool inside;
};

class HitTests : public Controls, public ::testing::WithParamInterface<HitCase>
{
};

// No frame is run here: the answer must follow from position, size and angle as they were just
// set.
TEST_P(HitTests, ContainsPointFollowsTheRotatedRectangle)
{
    const HitCase& c = GetParam();
    cControl control;
    control.moveTo(400, 300);
    control.setSize(c.size);
    control.setAngle(c.angle);
    EXPECT_EQ(control.containsPoint(c.point), c.inside);
    control.setInverceX(true);
    EXPECT_EQ(control.containsPoint(c.point), c.inside) << "mirroring plays no part";
}

// At 90 degrees the 100 x 50 box reaches 25 to each side and 50 up and down: (400, 349) is in,
// (449, 300) is out. At 45 degrees the 100 x 100 box reaches 70.7 along the screen's axes, so 60
// to the right is in. The point (450, 350) lies 70.7 along one of the box's own axes, beyond its
// half size of 50.
INSTANTIATE_TEST_SUITE_P(
    Controls, HitTests,
    ::testing::Values(HitCase{"Centre", 0, {100, 50}, {400, 300}, true},
                      HitCase{"RightEdgeCounts", 0, {100, 50}, {450, 325}, true},
                      HitCase{"JustRight", 0, {100, 50}, {450.01f, 300.0f}, false},
                      HitCase{"UprightWide", 0, {100, 50}, {449, 300}, true},
                      HitCase{"TurnedTall", 90, {100, 50}, {400, 349}, true},
                      HitCase{"TurnedNarrow", 90, {100, 50}, {449, 300}, false},
                      HitCase{"TurnedCorner", 45, {100, 100}, {460, 300}, true},
                      HitCase{"TurnedCornerOutside", 45, {100, 100}, {450, 350}, false},
                      // A negative size is drawn mirrored over the same area; it is hit there too.
                      HitCase{"NegativeSize", 0, {-100, -50}, {449, 320}, true},
                      HitCase{"NegativeSizeOutside", 0, {-100, -50}, {451, 300}, false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Which part of the picture is drawn.

struct MirrorCase
{
    const char* name;
    bool x, y;
    float u0, v0, u1, v1; // drawn at the top-left and bottom-right corners
};

// The texture coordinates drawn at the quad's top-left and bottom-right corners.
template <class Quad> void expectCellCorners(const Quad& quad, float u0, float v0, float u1, float v1)
{
    // Two opposite corners are enough to tell the cell and its mirroring: a mirrored axis has its
    // two values swapped.
    EXPECT_FLOAT_EQ(quad.corner[0].u, u0);
    EXPECT_FLOAT_EQ(quad.corner[0].v, v0);
    EXPECT_FLOAT_EQ(quad.corner[3].u, u1);
    EXPECT_FLOAT_EQ(quad.corner[3].v, v1);
}

class FrameCells : public Controls, public ::testing::WithParamInterface<MirrorCase>
{
};

// Frames count along the rows: 5 % 4 gives column 1 and 5 / 4 gives row 1, so u runs from 1/4 to
// 2/4 and v from 1/2 to 1. The 50 ms of frame() do not move the animation here, so the frame set
// is the frame drawn.
TEST_P(FrameCells, FrameFiveOfAFourByTwoGridTakesColumnOneOfRowOne)
{
    const MirrorCase& c = GetParam();
    auto* sheet = make<cPicture>(R"(<Sheet Visible="1" Picture="ui/sheet.png" position="100,100" size="40,20"
                                         anim_columns="4" anim_rows="2" frames_count="8"/>)");
    sheet->setFrame(5);
    sheet->setInverceX(c.x);
    sheet->setInverceY(c.y);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    expectCellCorners(drawn[0], c.u0, c.v0, c.u1, c.v1);
    // The centre is at x = 100 and the width is 40, so the left edge is at 100 - 20.
    EXPECT_FLOAT_EQ(drawn[0].left(), 80.0f) << "mirroring moves no corner";
}

// Mirroring swaps the two ends of its own axis and leaves the other alone: in MirroredX u runs
// from 0.5 to 0.25, still column 1, and v stays 0.5 to 1.
INSTANTIATE_TEST_SUITE_P(Controls, FrameCells,
                         ::testing::Values(MirrorCase{"Plain", false, false, 0.25f, 0.5f, 0.5f, 1.0f},
                                           MirrorCase{"MirroredX", true, false, 0.5f, 0.5f, 0.25f, 1.0f},
                                           MirrorCase{"MirroredY", false, true, 0.25f, 1.0f, 0.5f, 0.5f},
                                           MirrorCase{"MirroredBoth", true, true, 0.5f, 1.0f, 0.25f, 0.5f}),
                         [](const auto& info) { return info.param.name; });

// Strips of one column or one row: the cell of a frame without the grid's divisions.
struct StripCase
{
    const char* name;
    const char* grid; // the look's keys
    unsigned frame;
    float u0, v0, u1, v1;
};

class StripCells : public Controls, public ::testing::WithParamInterface<StripCase>
{
};

// A grid key left out means one column or one row. With four rows, frame 2 therefore takes the
// whole width and v from 2/4 to 3/4.
TEST_P(StripCells, AFrameOfAStripTakesItsCell)
{
    const StripCase& c = GetParam();
    auto* strip = make<cPicture>(std::string(R"(<Strip Visible="1" Picture="ui/sheet.png" position="100,100" size="40,20" )") +
                                 c.grid + "/>");
    strip->setFrame(c.frame);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    expectCellCorners(drawn[0], c.u0, c.v0, c.u1, c.v1);
}

// MirroredColumn turns over the full width, u from 1 to 0, while v keeps the 0.25 to 0.5 of frame
// 1.
INSTANTIATE_TEST_SUITE_P(
    Controls, StripCells,
    ::testing::Values(StripCase{"OneCell", R"(frames_count="1")", 0, 0.0f, 0.0f, 1.0f, 1.0f},
                      StripCase{"ColumnOfFour", R"(anim_rows="4" frames_count="4")", 2, 0.0f, 0.5f, 1.0f, 0.75f},
                      StripCase{"RowOfFour", R"(anim_columns="4" frames_count="4")", 3, 0.75f, 0.0f, 1.0f, 1.0f},
                      StripCase{"MirroredColumn", R"(anim_rows="4" frames_count="4" InverceX="1")", 1, 1.0f,
                                0.25f, 0.0f, 0.5f}),
    [](const auto& info) { return info.param.name; });

TEST_F(Controls, TilingRepeatsThePictureOncePerTileWithMirroredAddressing)
{
    // Coordinates beyond 1 are what repeats the picture: 128 / 32 = 4 tiles across and 64 / 32 = 2
    // down. The count comes from the tile key, not from the picture's own 8 x 8 pixels. Mirrored
    // addressing turns every second tile over.
    auto* fence = make<cPicture>(R"(<Fence Visible="1" Picture="ui/cow.png" position="64,32" size="128,64"
                                         tile="32,32" RenderType="0x20"/>)");
    EXPECT_EQ(fence->getRenderType(), Engine::RenderFlag::kLinear | Engine::RenderFlag::kMirror);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].corner[0].u, 0.0f);
    EXPECT_FLOAT_EQ(drawn[0].corner[3].u, 4.0f);
    EXPECT_FLOAT_EQ(drawn[0].corner[3].v, 2.0f);
    EXPECT_EQ(drawn[0].state.addressU, platform::gpu::Address::Mirror);
    EXPECT_EQ(drawn[0].state.minFilter, platform::gpu::Filter::Linear);

    // A tile with one component at 0 does not tile.
    auto* post = make<cPicture>(R"(<Post Visible="1" Picture="ui/hen.png" size="128,64" tile="32,0"/>)");
    // No mirror flag is added, and below u ends at 1: the picture covers the quad once.
    EXPECT_EQ(post->getRenderType(), 0u);
    EXPECT_FLOAT_EQ(post->getVertices().u1, 1.0f);
}

TEST_F(Controls, AnAtlasRegionIsCutIntoFramesInsideTheAtlas)
{
    addPicture("ui/atlas.png", 64, 32);
    files.addShipped("atlases.xml",
                     "<atlases><one><Path>ui/atlas.png</Path><Map>ui/atlas_map.xml</Map></one></atlases>");
    // Position and size are in pixels of the 64 x 32 atlas: the region begins at 16 / 64 and 8 /
    // 32, both 0.25, and ends at 48 / 64 and 24 / 32, both 0.75.
    files.addShipped("ui/atlas_map.xml",
                     "<map><r><Name>ui/icons/sprout.png</Name><Pos>16,8</Pos><Size>32,16</Size></r></map>");
    // Made after its files are in place and before the sprout loads, as the sprout's picture
    // exists only as a region named in this table.
    atlases = std::make_unique<Engine::cAtlasTable>(*resources, files);

    auto* sprout = make<cPicture>(R"(<Sprout Visible="1" Picture="ui/icons/sprout.png" size="16,16"
                                          anim_columns="2" frames_count="2" tile="4,4"/>)");
    sprout->setFrame(1);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/atlas.png"));
    // The region starts at (0.25, 0.25) of the atlas and covers half of it each way; frame 1 is its
    // right half. Tiling does not apply to regions.
    EXPECT_FLOAT_EQ(drawn[0].corner[0].u, 0.5f);
    EXPECT_FLOAT_EQ(drawn[0].corner[0].v, 0.25f);
    EXPECT_FLOAT_EQ(drawn[0].corner[3].u, 0.75f);
    EXPECT_FLOAT_EQ(drawn[0].corner[3].v, 0.75f);
}

TEST_F(Controls, AControlWithoutAPictureIsDrawnUntexturedInItsColour)
{
    make<cPicture>(R"(<Shade Visible="1" position="10,10" size="20,20" color="80102030"/>)");
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    // Texture 0 stands for no texture. The colour key then reaches the vertices unchanged, alpha
    // in the top byte.
    EXPECT_EQ(drawn[0].texture, 0u);
    EXPECT_EQ(drawn[0].corner[0].color, 0x80102030u);
}

// ---------------------------------------------------------------------------------------------
// Animation time.

struct ControlTimeCase
{
    const char* name;
    // The time the control is given and the length of its animation, in the same unit.
    float position, length;
    bool loop;
    float expected;
    // Whether onAnimationEnd() is called: it is when a time past the end is clamped, but not when
    // the time wraps, lies before the start or has a length of 0 or less to run in.
    bool ended;
    unsigned frame; // of 4 frames
};

class AnimationTime : public Controls, public ::testing::WithParamInterface<ControlTimeCase>
{
};

// The rebuild is what brings the time into range. No frame runs, so the clock has no part in the
// result.
TEST_P(AnimationTime, RebuildWrapsOrClampsTheTime)
{
    const ControlTimeCase& c = GetParam();
    CountingControl control;
    control.setFrameGrid(4, 1, 4);
    control.setAnimLength(c.length);
    control.setAnimLoop(c.loop);
    control.setAnimPosition(c.position);
    control.invalidate(true);
    EXPECT_FLOAT_EQ(control.getAnimPosition(), c.expected);
    EXPECT_EQ(control.ends, c.ended ? 1 : 0);
    EXPECT_EQ(control.getFrame(), c.frame);
    // A division by a length of 0 would show up here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(control.getVertices().u0));

    // After the first rebuild a clamped time stands exactly at the end, and that must not count as
    // passing it again.
    control.invalidate(true);
    EXPECT_EQ(control.ends, c.ended ? 1 : 0) << "the end is reported once";
}

// The frame is time / length x 4, rounded down and limited to 3. 2.5 wraps to 0.5 and shows frame
// 2; played once it stops at 1.0, where 4 is limited to 3. -0.25 wraps to 0.75, frame 3. 5.0 with
// a length of 2 wraps to 1.0, which is half way and so frame 2.
INSTANTIATE_TEST_SUITE_P(Controls, AnimationTime,
                         ::testing::Values(ControlTimeCase{"Inside", 0.6f, 1, true, 0.6f, false, 2},
                                           ControlTimeCase{"PastTheEndLooping", 2.5f, 1, true, 0.5f, false, 2},
                                           ControlTimeCase{"PastTheEndOnce", 2.5f, 1, false, 1.0f, true, 3},
                                           ControlTimeCase{"BeforeTheStartLooping", -0.25f, 1, true, 0.75f, false,
                                                    3},
                                           ControlTimeCase{"BeforeTheStartOnce", -0.25f, 1, false, 0.0f, false, 0},
                                           ControlTimeCase{"LongerLength", 5.0f, 2, true, 1.0f, false, 2},
                                           // No length: a still picture of its last frame, nothing divides.
                                           ControlTimeCase{"ZeroLengthLooping", 0.5f, 0, true, 0.0f, false, 3},
                                           ControlTimeCase{"NegativeLength", 0.5f, -1, false, 0.0f, false, 3}),
                         [](const auto& info) { return info.param.name; });

struct FlowCase
{
    const char* name;
    // A set of flags: in the cases below 2 runs forward, 4 runs backward, and 1 added to either
    // turns the direction round at the ends.
    unsigned flow;
    float start, dt;
    float expected;
    // Differs from flow only where the step turned round.
    unsigned expected_flow;
};

class AnimationFlow : public Controls, public ::testing::WithParamInterface<FlowCase>
{
};

// The control is rebuilt first so that it is clean, and the dirty mark at the end comes from
// advanceAnimation(). The mark is set even when no direction is given and the time stays put.
TEST_P(AnimationFlow, AdvanceFollowsTheFlowFlags)
{
    const FlowCase& c = GetParam();
    cControl control;
    control.setAnimFlow(c.flow);
    control.setAnimPosition(c.start);
    control.invalidate(true);
    control.advanceAnimation(c.dt);
    EXPECT_FLOAT_EQ(control.getAnimPosition(), c.expected);
    EXPECT_EQ(control.getAnimFlow(), c.expected_flow);
    EXPECT_TRUE(control.isDirty());
}

// Without flag 1 the time may leave the range, 0.9 + 0.2 = 1.1, and is left for the next rebuild
// to wrap or clamp. With flag 1 a step that would cross an end is not taken: 0.9 stays 0.9 and the
// flow goes from 3 to 5, so the following step runs backward.
INSTANTIATE_TEST_SUITE_P(Controls, AnimationFlow,
                         ::testing::Values(FlowCase{"Forward", 2, 0.9f, 0.2f, 1.1f, 2},
                                           FlowCase{"Backward", 4, 0.1f, 0.2f, -0.1f, 4},
                                           FlowCase{"TurnsAtTheEnd", 3, 0.9f, 0.2f, 0.9f, 5},
                                           FlowCase{"TurnsAtTheStart", 5, 0.1f, 0.2f, 0.1f, 3},
                                           FlowCase{"BackAndForthInside", 3, 0.2f, 0.2f, 0.4f, 3},
                                           FlowCase{"NoDirection", 1, 0.5f, 0.2f, 0.5f, 1}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Controls, FramesFollowTheTimeAndSetFrameMovesTheTime)
{
    cControl control;
    control.setFrameGrid(2, 2, 4);
    control.setAnimLength(2.0f);
    // Four frames over a length of 2 last 0.5 each, so 0.49 is still frame 0 and 0.5 is frame 1.
    // Times outside the length give the nearest frame: -0.5 the first, 7.0 the last.
    const std::vector<std::pair<float, unsigned>> times = {{-0.5f, 0}, {0.0f, 0}, {0.49f, 0}, {0.5f, 1},
                                                           {1.99f, 3}, {2.0f, 3}, {7.0f, 3}};
    for (const auto& [t, frame] : times)
    {
        control.setAnimPosition(t);
        EXPECT_EQ(control.getFrame(), frame) << "t = " << t;
    }

    control.setAnimPosition(1.2f); // frame 2
    control.invalidate(true);
    // Frame 2 runs from 1.0 to 1.5 and 1.2 lies inside it; going back to the frame's start would
    // make a running animation stutter.
    control.setFrame(2);
    EXPECT_FLOAT_EQ(control.getAnimPosition(), 1.2f) << "the frame shown already keeps its time";
    EXPECT_FALSE(control.isDirty());
    // Frame 1 begins at 1 x 2.0 / 4 = 0.5.
    control.setFrame(1);
    EXPECT_FLOAT_EQ(control.getAnimPosition(), 0.5f);
    EXPECT_TRUE(control.isDirty());
    // Frame 9 would begin at 4.5, beyond the length of 2.
    control.setFrame(9);
    EXPECT_FLOAT_EQ(control.getAnimPosition(), 2.0f) << "limited to the length";
    EXPECT_EQ(control.getFrame(), 3u);
}

// With f the part of the current frame that has passed, the current frame's opacity is 2 x (1 - f)
// and the next one's 2 x f, both limited to 1. At f = 0.5 both are full, at 0.25 the next has 0.5,
// drawn as 128, and at 0.75 the current has 0.5.
TEST_F(Controls, DoubleAnimRenderCrossFadesTheCurrentAndTheNextFrame)
{
    auto* well = make<cPicture>(R"(<Well Visible="1" Picture="ui/sheet.png" position="50,50" size="20,20"
                                       anim_columns="2" anim_rows="2" frames_count="4" DoubleAnimRender="1"/>)");
    // Halfway through frame 0 (of 0.25 s each): both frames fully opaque.
    well->setAnimPosition(0.125f);
    auto drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/sheet.png"));
    EXPECT_EQ(drawn[1].texture, deviceTexture("ui/sheet.png"));
    EXPECT_EQ(drawn[0].alpha(), 255u);
    EXPECT_EQ(drawn[1].alpha(), 255u);
    EXPECT_FLOAT_EQ(drawn[0].corner[0].u, 0.0f);
    EXPECT_FLOAT_EQ(drawn[1].corner[0].u, 0.5f) << "the second quad shows frame 1";

    // A quarter into frame 1: frame 1 opaque, frame 2 fading in at half weight.
    well->setAnimPosition(0.3125f);
    drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].alpha(), 255u);
    EXPECT_EQ(drawn[1].alpha(), 128u);
    // Frame 2 is the first cell of the second row in the 2 x 2 grid, hence v = 0.5.
    EXPECT_FLOAT_EQ(drawn[1].corner[0].v, 0.5f);

    // Three quarters into the last frame: it fades out, the first frame follows when looping...
    well->setAnimPosition(0.9375f);
    drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].alpha(), 128u);
    EXPECT_EQ(drawn[1].alpha(), 255u);
    EXPECT_FLOAT_EQ(drawn[1].corner[0].u, 0.0f);
    EXPECT_FLOAT_EQ(drawn[1].corner[0].v, 0.0f);
    // ...and the last frame stays when not.
    well->setAnimLoop(false);
    drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    // Frame 3 again, column 1 of row 1, instead of frame 0.
    EXPECT_FLOAT_EQ(drawn[1].corner[0].u, 0.5f);
    EXPECT_FLOAT_EQ(drawn[1].corner[0].v, 0.5f);
}

TEST_F(Controls, MultiSpritesDrawsTheQuadList)
{
    auto* flock = make<cPicture>(R"(<Flock Visible="1" Picture="ui/hen.png" position="30,30" size="10,10"
                                        MultiSprites="1"/>)");
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/hen.png"));
    EXPECT_FLOAT_EQ(drawn[0].left(), 25.0f);
    // The list holds the one quad the control builds from its own placement: 10 wide around x =
    // 30, so its left edge is at 25.
    ASSERT_EQ(flock->getSpriteList().size(), 1u);
    EXPECT_FLOAT_EQ(flock->getVertices().corner[0].x, 25.0f) << "the first quad of the list";
}

// ---------------------------------------------------------------------------------------------
// Cached render data.

TEST_F(Controls, AStillControlIsBuiltOnceAndRebuiltAfterARealChange)
{
    auto* cow = adopt(new CountingControl());
    cow->load(*xml(R"(<Cow Visible="1" Picture="ui/cow.png" position="100,100" size="20,20"/>)"));
    frame();
    // Nothing has changed since the first frame, so this one draws the kept quad.
    frame();
    EXPECT_EQ(cow->builds, 1);
    EXPECT_FALSE(cow->isDirty());

    // The same size is no change, but moveTo() marks the control even for the same place; together
    // with invalidate(false) that still costs a single build.
    cow->setSize(Vector2(20, 20));
    cow->moveTo(100, 100); // moving always marks, as children may have moved
    cow->invalidate(false);
    frame();
    EXPECT_EQ(cow->builds, 2);

    cow->setAngle(0.0f);
    cow->setAlpha(1.0f);
    frame();
    EXPECT_EQ(cow->builds, 2) << "setting the same values changes nothing";

    cow->setSize(Vector2(40, 20));
    EXPECT_EQ(cow->builds, 2) << "nothing is built before the draw pass";
    const auto drawn = frame();
    EXPECT_EQ(cow->builds, 3);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].left(), 80.0f);
}

struct ControlSetterCase
{
    const char* name;
    // Sets what a new control already has, such as an angle of 0, an alpha of 1 or a size of 1 x
    // 1.
    std::function<void(cControl&)> same;
    std::function<void(cControl&)> changed;
};

class Setters : public Controls, public ::testing::WithParamInterface<ControlSetterCase>
{
};

TEST_P(Setters, MarkDirtyOnlyWhenTheValueChanges)
{
    cControl control;
    // Built once so that the control is clean; a mark left from before would hide what the setters
    // do.
    control.invalidate(true);
    ASSERT_FALSE(control.isDirty());
    GetParam().same(control);
    EXPECT_FALSE(control.isDirty());
    GetParam().changed(control);
    EXPECT_TRUE(control.isDirty());
}

// The neutral halves repeat the defaults of cControl: if a default changes, its entry here becomes
// a real change and the test fails. Grid and Look use another setter for their neutral half.
INSTANTIATE_TEST_SUITE_P(
    Controls, Setters,
    ::testing::Values(
        ControlSetterCase{"Angle", [](cControl& c) { c.setAngle(0); }, [](cControl& c) { c.setAngle(10); }},
        ControlSetterCase{"Alpha", [](cControl& c) { c.setAlpha(1); }, [](cControl& c) { c.setAlpha(0.5f); }},
        ControlSetterCase{"Size",
                   [](cControl& c) {
                       c.setSize({1, 1});
                   },
                   [](cControl& c) {
                       c.setSize({1, 2});
                   }},
        ControlSetterCase{"AlphaRef", [](cControl& c) { c.setAlphaRef(0); }, [](cControl& c) { c.setAlphaRef(7); }},
        ControlSetterCase{"AnimPosition", [](cControl& c) { c.setAnimPosition(0); },
                   [](cControl& c) { c.setAnimPosition(0.5f); }},
        ControlSetterCase{"Tile",
                   [](cControl& c) {
                       c.setTile({0, 0});
                   },
                   [](cControl& c) {
                       c.setTile({8, 8});
                   }},
        ControlSetterCase{"InverceX", [](cControl& c) { c.setInverceX(false); },
                   [](cControl& c) { c.setInverceX(true); }},
        ControlSetterCase{"InverceY", [](cControl& c) { c.setInverceY(false); },
                   [](cControl& c) { c.setInverceY(true); }},
        ControlSetterCase{"DoubleAnimRender", [](cControl& c) { c.setDoubleAnimRender(false); },
                   [](cControl& c) { c.setDoubleAnimRender(true); }},
        ControlSetterCase{"MultiSprites", [](cControl& c) { c.setMultiSprites(false); },
                   [](cControl& c) { c.setMultiSprites(true); }},
        ControlSetterCase{"Color",
                   [](cControl& c) {
                       c.setColor({1, 1, 1, 1});
                   },
                   [](cControl& c) {
                       c.setColor({1, 0, 1, 1});
                   }},
        ControlSetterCase{"Scale",
                   [](cControl& c) {
                       c.setScale({1, 1, 1});
                   },
                   [](cControl& c) {
                       c.setScale({2, 1, 1});
                   }},
        ControlSetterCase{"Yaw", [](cControl& c) { c.setYaw(0); }, [](cControl& c) { c.setYaw(1); }},
        ControlSetterCase{"Pitch", [](cControl& c) { c.setPitch(0); }, [](cControl& c) { c.setPitch(1); }},
        ControlSetterCase{"LightTable", [](cControl& c) { c.setLightTable(0); },
                   [](cControl& c) { c.setLightTable(2); }},
        ControlSetterCase{"Power", [](cControl& c) { c.setPower(0); }, [](cControl& c) { c.setPower(3); }},
        ControlSetterCase{"AnimLength", [](cControl& c) { c.setAnimLength(1); },
                   [](cControl& c) { c.setAnimLength(2); }},
        ControlSetterCase{"Grid", [](cControl& c) { c.setAnimPosition(0); },
                   [](cControl& c) { c.setFrameGrid(2, 1, 2); }},
        ControlSetterCase{"Look", [](cControl& c) { c.setPictureTexture(nullptr); },
                   [](cControl& c)
                   {
                       // Replacing the whole look counts as a change as well; this one is given a
                       // frame grid of its own.
                       Engine::cState look;
                       look.setFrameGrid(3, 1, 3);
                       c.assign(look);
                   }}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Draw order and the draw set.

TEST_F(Controls, ControlsAreDrawnInAscendingDepthAndSetDeepReordersAtOnce)
{
    // Without a deep key the screen is at depth 0, so it is drawn before its children at 1, 3 and
    // 5.
    auto* screen =
        make<cControl>(R"(<Screen Visible="1" Picture="ui/field.png" position="400,300" size="800,600"/>)");
    // Made in another order than their depths; equal depths keep the order in which they were made.
    auto* barn = make<cPicture>(R"(<Barn Visible="1" Picture="ui/barn.png" deep="5"/>)", screen);
    auto* cow = make<cPicture>(R"(<Cow Visible="1" Picture="ui/cow.png" deep="1"/>)", screen);
    auto* hen = make<cPicture>(R"(<Hen Visible="1" Picture="ui/hen.png" deep="3"/>)", screen);
    const auto field = deviceTexture("ui/field.png");
    const auto barn_t = deviceTexture("ui/barn.png");
    const auto cow_t = deviceTexture("ui/cow.png");
    const auto hen_t = deviceTexture("ui/hen.png");

    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{field, cow_t, hen_t, barn_t}));

    // Now between the cow at 1 and the hen at 3.
    barn->setDeep(2);
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{field, cow_t, barn_t, hen_t}));

    cow->setDeep(2);
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{field, barn_t, cow_t, hen_t}))
        << "equal depths: the one made first is drawn first";

    hen->hide();
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{field, barn_t, cow_t}));

    // A hidden control takes its new depth without joining the draw set...
    hen->setDeep(-1);
    EXPECT_FALSE(hen->isInDrawSet());
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{field, barn_t, cow_t}));
    // ...and is drawn at it when shown.
    hen->show();
    // Depth alone sets the order, not parentage: at -1 the hen is drawn even before its own
    // parent, the field at 0.
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{hen_t, field, barn_t, cow_t}));

    // Hiding the screen hides everything on it.
    screen->hide();
    EXPECT_TRUE(frame().empty());
    screen->show();
    // The children kept their own visible state while the screen was hidden, so all four quads
    // come back.
    EXPECT_EQ(frame().size(), 4u);
}

TEST_F(Controls, MovingAControlMovesItsChildControls)
{
    // Positions and depths in a layout are absolute, not relative to the parent: the sign is at
    // depth 2 although its screen is at 10.
    auto* screen = make<cControl>(R"(<Screen Visible="1" position="400,300" size="800,600" deep="10"/>)");
    auto* sign = make<cPicture>(
        R"(<Sign Visible="1" Picture="ui/barn.png" position="100,50" size="10,10" deep="2"/>)", screen);
    auto* label = make<cPicture>(R"(<Label Visible="1" position="100,60" size="10,10" deep="3"/>)", sign);
    new cView(screen); // a plain view among the children is left alone
    frame();

    // The move is a shift by (50, -20) that goes down to children of children: the sign goes from
    // (100, 50) to (150, 30) and its label from (100, 60) to (150, 40).
    screen->moveTo(450, 280);
    EXPECT_EQ(sign->getPosition(), Vector2(150, 30));
    EXPECT_EQ(label->getPosition(), Vector2(150, 40));
    // Depth is passed on as a difference too, here 10: the sign goes from 2 to 12 and the label
    // from 3 to 13.
    screen->setDeep(20);
    EXPECT_EQ(sign->getDeep(), 12.0f);
    EXPECT_EQ(label->getDeep(), 13.0f);

    // Drawn by depth: the sign (12), its label (13), the screen (20).
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/barn.png"));
    EXPECT_FLOAT_EQ(drawn[0].left(), 145.0f) << "the child is drawn at its new place";
    EXPECT_FLOAT_EQ(drawn[1].top(), 35.0f);
    EXPECT_FLOAT_EQ(drawn[2].left(), 50.0f);
}

TEST_F(Controls, ADeletedControlLeavesTheDrawSetAndReleasesItsPicture)
{
    auto* cow = make<cPicture>(R"(<Cow Visible="1" Picture="ui/cow.png" size="10,10"/>)");
    make<cPicture>(R"(<Hen Visible="1" Picture="ui/hen.png" size="10,10"/>)", cow);
    EXPECT_EQ(frame().size(), 2u);
    EXPECT_EQ(refCount("ui/cow.png"), 1);
    // Deletes the hen along with its parent. The counts of 0 below, rather than the -1 of an
    // unknown name, mean that the resource manager still has both pictures, without a user.
    destroy(cow);
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(refCount("ui/cow.png"), 0);
    EXPECT_EQ(refCount("ui/hen.png"), 0);
}

TEST_F(Controls, ACopyKeepsTheSettingsButIsDrawnOnlyOnceShown)
{
    auto* cow =
        make<cPicture>(R"(<Cow Visible="1" Enable="1" Picture="ui/cow.png" position="40,50" size="10,20"
                                      angle="30" color="FF808080" deep="4" anim_columns="2" frames_count="2"/>)");
    auto* copy = adopt(new cControl(*cow));
    // The copy holds a reference of its own, so either control can be deleted first.
    EXPECT_EQ(refCount("ui/cow.png"), 2);
    EXPECT_EQ(copy->getPosition(), cow->getPosition());
    EXPECT_EQ(copy->getSize(), cow->getSize());
    EXPECT_EQ(copy->getAngle(), 30.0f);
    EXPECT_EQ(copy->getDeep(), 4.0f);
    EXPECT_FALSE(copy->isDifferent(*cow));
    // Marked dirty, so the copy builds its own quad when it is first drawn.
    EXPECT_TRUE(copy->isDirty());
    // Just the cow: being a copy of a visible control does not put the copy into the draw set.
    EXPECT_EQ(frame().size(), 1u);

    copy->show();
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(drawn[1].corner[i].x, drawn[0].corner[i].x, kNear);
        EXPECT_NEAR(drawn[1].corner[i].y, drawn[0].corner[i].y, kNear);
    }
    EXPECT_EQ(drawn[1].corner[0].color, drawn[0].corner[0].color);
}

// ---------------------------------------------------------------------------------------------
// Alpha.

TEST_F(Controls, OnlyTheTopmostAncestorsAlphaDimsTheControls)
{
    // Two alphas meet here: the alpha key sets that of a control's own colour, setViewAlpha() that
    // of the view. Colours at 0 keep the screen and the panel out of the drawing without dimming
    // the cow, whose quad is then the only one.
    auto* screen = make<cControl>(R"(<Screen Visible="1" size="800,600" alpha="0"/>)");
    auto* panel = make<cControl>(R"(<Panel Visible="1" size="100,100" alpha="0"/>)", screen);
    auto* cow = make<cPicture>(
        R"(<Cow Visible="1" Picture="ui/cow.png" size="10,10" color="CC203040" deep="1"/>)", panel);
    screen->setViewAlpha(0.5f);
    screen->onAlphaChanged();
    panel->setViewAlpha(0.1f); // the view alpha of a control inside a screen does not count
    // The screen and the panel, wholly transparent, change no pixel and are not drawn.
    auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    // CC is 204, and 204 / 255 = 0.8; the result, 0.4 x 255 = 102, is 66 in hexadecimal. Were the
    // panel's 0.1 counted as well, the alpha would be 0A.
    EXPECT_EQ(drawn[0].corner[0].color, 0x66203040u) << "0.8 x 0.5 = 0.4";

    // A change of the root alpha is picked up even when nobody announced it.
    screen->setViewAlpha(1.0f);
    drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].corner[0].color, 0xCC203040u);

    // Colours outside 0 ... 1 are clamped: below 0 the cow is wholly transparent and not drawn.
    cow->setAlpha(-0.5f);
    EXPECT_TRUE(frame().empty());
    cow->setAlpha(3.0f);
    drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].alpha(), 255u);
}

TEST_F(Controls, FadingAScreenInDimsEverythingOnItFrameByFrame)
{
    // Without a Visible key the screen starts hidden, and fadeIn() brings it up from transparent
    // together with the cow on it.
    auto* screen = make<cControl>(R"(<Screen size="800,600"/>)");
    make<cPicture>(R"(<Cow Visible="1" Picture="ui/cow.png" size="10,10" alpha="0.5"/>)", screen);
    screen->setFadeSpeed(1.6f);
    screen->fadeIn();
    // 50 ms frames at 1.6 per second: the screen's alpha rises by 0.08 a frame; the cow shows half of it.
    const std::vector<std::uint32_t> expected = {10, 20, 31};
    // The screen stands at 0.08, 0.16 and 0.24, so the cow has 0.04, 0.08 and 0.12; times 255 that
    // is 10.2, 20.4 and 30.6, rounded to the nearest.
    for (std::uint32_t alpha : expected)
    {
        const auto drawn = frame();
        // Both are at depth 0 and the screen was made first, so the cow is quad 1.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[1].alpha(), alpha);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading.

TEST_F(Controls, LoadReadsTheKeysAndResetsDepthAlphaRefAnimPositionAndFlow)
{
    auto* cow =
        make<cControl>(R"(<Cow Visible="1" position="10,20" size="30,40" angle="15" deep="4" AlphaRef="200"
                                      anim_position="0.5" AnimFlow="5" color="80FF0000" RenderType="0x400"
                                      InverceX="1" pitch="90" yaw="-45" scale="2,3,4" LightingEnable="1"
                                      LightTable="2" AmbientColor="FF102030" Power="8" AnimBlendTime="0.3"
                                      IsAniblend="1" TranparencySpeed="2"/>)");
    EXPECT_EQ(cow->getPosition(), Vector2(10, 20));
    EXPECT_EQ(cow->getSize(), Vector2(30, 40));
    EXPECT_EQ(cow->getAngle(), 15.0f);
    EXPECT_EQ(cow->getDeep(), 4.0f);
    EXPECT_EQ(cow->getAlphaRef(), 200);
    EXPECT_EQ(cow->getAnimPosition(), 0.5f);
    EXPECT_EQ(cow->getAnimFlow(), 5u);
    EXPECT_EQ(cow->getColor().toARGB(), 0x80FF0000u);
    EXPECT_EQ(cow->getRenderType(), Engine::RenderFlag::kOwnAlphaRef);
    EXPECT_TRUE(cow->getInverceX());
    EXPECT_FALSE(cow->getInverceY());
    // Pitch and yaw are written in degrees and kept in radians, 90 becoming pi / 2 and -45
    // becoming -pi / 4, while angle stays in degrees.
    EXPECT_NEAR(cow->getPitch(), 1.5707963f, 1e-6f);
    EXPECT_NEAR(cow->getYaw(), -0.7853982f, 1e-6f);
    EXPECT_EQ(cow->getScale(), Vector3(2, 3, 4));
    EXPECT_TRUE(cow->getLightingEnable());
    EXPECT_EQ(cow->getLightTable(), 2);
    EXPECT_EQ(cow->getAmbientColor().toARGB(), 0xFF102030u);
    EXPECT_EQ(cow->getPower(), 8.0f);
    EXPECT_EQ(cow->getAnimBlendTime(), 0.3f);
    EXPECT_TRUE(cow->getIsAniblend());
    // Comes from the TranparencySpeed key, which is read under just this spelling here.
    EXPECT_EQ(cow->getFadeSpeed(), 2.0f) << "the view's keys are read too";
    EXPECT_TRUE(cow->isVisible());
    EXPECT_EQ(cow->getViewAlpha(), 1.0f);

    // Absent keys keep their values, but for depth, alpha reference, animation time and flow; a colour
    // without alpha keeps the alpha.
    cow->load(*xml(R"(<Cow Visible="1" color="00FF00"/>)"));
    EXPECT_EQ(cow->getPosition(), Vector2(10, 20));
    EXPECT_EQ(cow->getSize(), Vector2(30, 40));
    EXPECT_EQ(cow->getAngle(), 15.0f);
    EXPECT_NEAR(cow->getPitch(), 1.5707963f, 1e-6f);
    EXPECT_EQ(cow->getRenderType(), Engine::RenderFlag::kOwnAlphaRef);
    EXPECT_EQ(cow->getDeep(), 0.0f);
    EXPECT_EQ(cow->getAlphaRef(), 0);
    EXPECT_EQ(cow->getAnimPosition(), 0.0f);
    // Not the 5 of the first load: a missing AnimFlow key means forward, even on a control that
    // had another flow.
    EXPECT_EQ(cow->getAnimFlow(), cControl::kFlowForward);
    EXPECT_EQ(cow->getColor().toARGB(), 0x8000FF00u);

    // The alpha key is the colour's alpha; the alpha reference reaches the device.
    cow->load(
        *xml(R"(<Cow Visible="1" alpha="0.25" AlphaRef="90" RenderType="0x400" Picture="ui/cow.png"/>)"));
    EXPECT_EQ(cow->getAlpha(), 0.25f);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    // The look asks for its own alpha reference through RenderType, 0x400 being kOwnAlphaRef, so
    // its 90 goes into the draw state.
    EXPECT_EQ(drawn[0].state.alphaRef, 90);
}

TEST_F(Controls, ANewControlIsHiddenUntilItsLayoutShowsIt)
{
    cControl fresh;
    EXPECT_EQ(fresh.getType(), 1);
    EXPECT_EQ(fresh.getViewAlpha(), 1.0f);
    EXPECT_EQ(fresh.getSize(), Vector2(1, 1));
    // A control that was never loaded runs back and forth, whereas load() without an AnimFlow key
    // makes it run forward.
    EXPECT_EQ(fresh.getAnimFlow(), cControl::kFlowBackAndForth);
    EXPECT_EQ(fresh.getColor(), DXColor(1, 1, 1, 1));
    EXPECT_FALSE(fresh.isInDrawSet());

    // Loading a picture and a size is not enough: without a Visible key the control is not drawn.
    make<cPicture>(R"(<Hidden Picture="ui/cow.png" size="10,10"/>)");
    EXPECT_TRUE(frame().empty());
}

// ---------------------------------------------------------------------------------------------
// Meshes, effects and blends: what the draw pass hands over.

// A control that stands for the mesh and particle controls: it answers a record of its own.
class RecordControl : public cControl
{
public:
    // The type decides how the draw pass takes the control: the tests below use 1 for a control
    // with a mesh look and 5 for a particle effect.
    RecordControl(int type, cView* parent = nullptr) : cControl(parent), m_type(type) {}
    int getType() const override { return m_type; }
    Engine::sMeshDrawRecord* getMeshRecord() override
    {
        // Just a non-null address to be handed on. There is no record behind it, so nothing may
        // read or write through it.
        return reinterpret_cast<Engine::sMeshDrawRecord*>(&m_storage);
    }
    Engine::sPyroDrawRecord* getParticleRecord() override
    {
        return reinterpret_cast<Engine::sPyroDrawRecord*>(&m_storage);
    }
    // Counts instead of building, since there is no record to fill.
    void buildMeshRecord() override { ++mesh_builds; }
    int mesh_builds = 0;

private:
    int m_type;
    double m_storage = 0;
};

TEST_F(Controls, AMeshLookIsHandedOverAsAModelInDepthOrder)
{
    // Begins with a count of 1, so the control's reference makes it 2.
    uitest::StubResource mesh(Engine::ResourceKind::kMesh);
    auto* tractor = adopt(new RecordControl(1));
    tractor->load(*xml(R"(<Tractor Visible="1" deep="2" RenderType="0x20"/>)"));
    tractor->setMesh(&mesh);
    EXPECT_EQ(mesh.getRefCount(), 2);
    make<cPicture>(R"(<Field Visible="1" Picture="ui/field.png" size="10,10" deep="1"/>)");
    make<cPicture>(R"(<Sky Visible="1" Picture="ui/hen.png" size="10,10" deep="3"/>)");

    // frame() clears the device's log but not these records, so they are emptied by hand.
    graphics->records.clear();
    EXPECT_EQ(frame().size(), 2u) << "no quad for the mesh";
    ASSERT_EQ(graphics->records.size(), 1u);
    EXPECT_EQ(graphics->records[0].kind, "model");
    EXPECT_EQ(graphics->records[0].draws_before, 1u) << "between the two pictures";
    EXPECT_EQ(tractor->mesh_builds, 1);
    frame();
    EXPECT_EQ(tractor->mesh_builds, 1) << "the record is rebuilt only when something changed";

    // The mesh is a local of this test and the control holds a reference to it, so the control has
    // to go now: TearDown runs only after the mesh is gone.
    destroy(tractor);
    EXPECT_EQ(mesh.getRefCount(), 1);
}

// Unlike the mesh look above, which is drawn with Visible alone, an effect needs Enable as well:
// the same control gives no record in the first frame and one in the second.
TEST_F(Controls, AParticleEffectIsDrawnOnlyWhileEnabled)
{
    auto* effect = adopt(new RecordControl(5));
    effect->load(*xml(R"(<Smoke Visible="1"/>)"));
    graphics->records.clear();
    frame();
    EXPECT_TRUE(graphics->records.empty()) << "visible but disabled";

    effect->enable();
    frame();
    ASSERT_EQ(graphics->records.size(), 1u);
    EXPECT_EQ(graphics->records[0].kind, "particles");
}

TEST_F(Controls, TheMeshPlacementFlipsScalesAndMoves)
{
    cControl control;
    control.setScale(Vector3(2, 2, 2));
    control.moveTo(10, 20);
    control.setDeep(5);
    // Scaled by 2 and mirrored in y and z, the point (1, 2, 3) becomes (2, -4, -6); adding the
    // place (10, 20) and the depth 5 gives (12, 16, -1).
    const Matrix4 world = control.getMeshWorld();
    const Vector3 point(1, 2, 3);
    Vector3 placed;
    // The point is multiplied as a row vector from the left, so the translation stands in the
    // fourth row of the matrix.
    placed.x = point.x * world.m[0][0] + point.y * world.m[1][0] + point.z * world.m[2][0] + world.m[3][0];
    placed.y = point.x * world.m[0][1] + point.y * world.m[1][1] + point.z * world.m[2][1] + world.m[3][1];
    placed.z = point.x * world.m[0][2] + point.y * world.m[1][2] + point.z * world.m[2][2] + world.m[3][2];
    EXPECT_NEAR(placed.x, 12.0f, kNear);
    EXPECT_NEAR(placed.y, 16.0f, kNear) << "the model's y axis points up the screen";
    EXPECT_NEAR(placed.z, -1.0f, kNear);
}

TEST_F(Controls, AnAnimationBlendCountsDownWithTheFrameTime)
{
    auto* tractor = make<cControl>(R"(<Tractor Visible="1" Enable="1" IsAniblend="1" AnimBlendTime="0.2"/>)");
    // Starts the countdown half way and without an animation, as only the passing of time matters
    // here.
    tractor->setBlendTimeLeft(0.1f);
    frame(50);
    EXPECT_NEAR(tractor->getBlendTimeLeft(), 0.05f, 1e-4f);
    // The weight is the time left over the blend time: 0.05 / 0.2 = 0.25.
    EXPECT_NEAR(tractor->getPreviousPoseWeight(), 0.25f, 1e-3f);
    // 60 ms is more than the 0.05 s that are left.
    frame(60);
    EXPECT_EQ(tractor->getBlendTimeLeft(), 0.0f) << "not below 0";
    EXPECT_EQ(tractor->getPreviousPoseWeight(), 0.0f);

    // With a blend time of 0 the weight cannot be a quotient of the two times, although 0.05 s of
    // the countdown are still left after the frame.
    tractor->setAnimBlendTime(0.0f);
    tractor->setBlendTimeLeft(0.1f);
    frame(50);
    EXPECT_EQ(tractor->getPreviousPoseWeight(), 0.0f) << "a blend of no length has no weight";
}

} // namespace
