/*
 * Puts buttons with tooltips on an 800 x 600 screen, moves the cursor over them and checks when
 * and where the tip shows. Entering a button turns its direction to Showing and starts a wait,
 * after which the alpha rises frame by frame; leaving, a press, a pause or a tutorial step turns
 * it back to Hiding. The tip's parts and their places are two lists kept in step, and the parts
 * are set around an anchor that depends on the button's position on the screen. Time passes
 * through frames, so the tests count them, including the 50 ms frame that moveTo runs itself.
 */
#include "game/controls/cTips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cScaleEffect.h"
#include "game/controls/cSkinnedButton.h"
#include "game/play/cGame.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/engine/ui/TextButtonFixture.h"

namespace
{

using uitest::DrawnQuad;
using TipButton = cTips<Engine::cAnimButton>;

// Each picture of the tip has its own file and the caption draws from the font's texture, so the
// texture of a quad tells which part it belongs to.
class Tooltips : public uitest::TextButtonTest
{
protected:
    void SetUp() override
    {
        uitest::TextButtonTest::SetUp();
        addPicture("ui/button.png", 8, 8, 0, 128, 0);
        addPicture("ui/tip.png", 8, 8, 255, 255, 200);
        addPicture("ui/tip_image.png", 8, 8, 0, 0, 255);
        addPicture("ui/icon.png", 8, 8, 255, 0, 0);
    }

    // A 100 x 40 button at (x, y), depth 5; the tip's back is 120 x 60 at the anchor with depth 50,
    // a caption "tip" 20 units above it with depth 30 and an icon 40 units right with depth 51.
    static std::string buttonXml(float x, float y, const std::string& tip_attributes = "",
                                 const std::string& button_children = "")
    {
        // The tip attributes go into the start tag of Tip, so the string must hold attributes.
        // Image gives the back its place, size and depth; UpLeftImage gives the corner look that
        // is drawn in place of Image's picture. to_string writes 600 as 600.000000 in the
        // position.
        return R"(<Button Visible="1" Enable="1" Picture="ui/button.png" size="100,40" deep="5" position=")" +
               std::to_string(x) + "," + std::to_string(y) + R"(">)" + button_children + "<Tip " +
               tip_attributes +
               R"(><Image Picture="ui/tip_image.png" position="0,0" size="120,60" deep="50"/>)"
               R"(<UpLeftImage Picture="ui/tip.png"/>)"
               R"(<Texts><Caption Visible="1" Enable="1" String="tip" position="0,-20" deep="30" )" +
               std::string(kBox) +
               R"(/></Texts>)"
               R"(<Pics><Icon Visible="1" Enable="1" Picture="ui/icon.png" position="40,0" size="8,8" deep="51"/></Pics>)"
               R"(</Tip></Button>)";
    }
    // B can be any button class that loads from this description. The default place is in the
    // lower right quarter, which puts the tip's anchor at (500, 400).
    template <class B = TipButton>
    B* tipButton(float x = 600, float y = 500, const std::string& tip_attributes = "")
    {
        return make<B>(buttonXml(x, y, tip_attributes));
    }

    // Runs frames of ms milliseconds.
    void run(int frames, std::uint32_t ms = 50)
    {
        for (int i = 0; i < frames; ++i)
            frame(ms);
    }
    // Rests the cursor on the button until the tip is fully shown (defaults: 2 s wait, 0.1 s fade).
    template <class B> void showTip(B* button)
    {
        // With the frame run by moveTo the tip gets 43 frames, 2.15 s, against the 2.1 s that the
        // default wait and fade take. A button with much longer times would fail the checks below.
        moveTo(int(button->getPosition().x), int(button->getPosition().y));
        run(42);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_GE(button->getTipAlpha(), 1.0f);
        ASSERT_TRUE(button->getTipBack()->isVisible());
    }

    // The quads drawn with the named picture.
    std::vector<DrawnQuad> drawnWith(const std::vector<DrawnQuad>& drawn, const std::string& picture) const
    {
        // The drawing order is kept. An empty result means the picture was not drawn at all, which
        // is how the tests see that a tip is gone.
        std::vector<DrawnQuad> found;
        for (const DrawnQuad& quad : drawn)
            if (quad.texture == deviceTexture(picture))
                found.push_back(quad);
        return found;
    }
};

TEST_F(Tooltips, LoadMakesThePartsWithTheirPlacesAndKeepsThemHidden)
{
    // None of these values is a default, so each must have come from its attribute.
    TipButton* button = tipButton(600, 500, R"(Offset="30,40" TipsAlphaChangeTime="0.5" WaitTime="1")");
    EXPECT_EQ(button->getOffset(), Vector2(30, 40));
    EXPECT_FLOAT_EQ(button->getTipsAlphaChangeTime(), 0.5f);
    EXPECT_FLOAT_EQ(button->getWaitTime(), 1.0f);

    const auto& parts = button->getTipParts();
    ASSERT_EQ(parts.size(), 3u) << "the back picture, then the texts, then the pictures";
    EXPECT_EQ(parts[0], button->getTipBack());
    EXPECT_NE(dynamic_cast<Engine::cTextLine*>(parts[1]), nullptr);
    EXPECT_EQ(parts[1]->getParent(), button->getTipBack());
    EXPECT_EQ(parts[2]->getParent(), button->getTipBack());
    for (Engine::cControl* part : parts)
        EXPECT_FLOAT_EQ(part->getAlpha(), 0.0f);
    // The places hold what the description gave. Those of the caption and the icon are offsets
    // from the anchor, 20 up and 40 right, and each entry belongs to the part with the same index.
    const auto& places = button->getPartPlaces();
    ASSERT_EQ(places.size(), 3u);
    EXPECT_FLOAT_EQ(places[1].y, -20.0f);
    EXPECT_FLOAT_EQ(places[1].deep, 30.0f);
    EXPECT_FLOAT_EQ(places[2].x, 40.0f);
    EXPECT_FALSE(button->getTipBack()->isShown());
    // A new button already counts as hiding, with an alpha of 0, so the frame below draws the
    // button's own picture and nothing of the tip.
    EXPECT_EQ(button->getDirection(), TipButton::Hiding);

    const auto drawn = frame();
    EXPECT_TRUE(drawnWith(drawn, "ui/tip.png").empty());
    EXPECT_TRUE(drawnWith(drawn, "ui/icon.png").empty());
    EXPECT_EQ(drawnWith(drawn, "ui/button.png").size(), 1u);
}

TEST_F(Tooltips, TheTipAppearsAfterTheWaitFadesInQuicklyAndHidesOnLeave)
{
    TipButton* button = tipButton();
    moveTo(600, 500);
    EXPECT_EQ(button->getDirection(), TipButton::Showing);
    run(37); // 1.9 s of rest in all
    EXPECT_GT(button->getWaitLeft(), 0.0f);
    EXPECT_FLOAT_EQ(button->getTipAlpha(), 0.0f);
    EXPECT_FALSE(button->getTipBack()->isShown());

    // The wait ends at 2.0 s; then each 50 ms frame adds half of the alpha.
    std::vector<float> seen;
    // Two frames end the wait and two more the fade, so five leave one to spare. The check is on
    // the size of the steps and not on the frame they fall in, so a wait that ends one frame later
    // through rounding still passes.
    for (int i = 0; i < 5; ++i)
    {
        frame();
        seen.push_back(button->getTipAlpha());
    }
    EXPECT_GE(seen.back(), 1.0f);
    for (std::size_t i = 1; i < seen.size(); ++i)
    {
        // Frames within the wait or after the end of the fade repeat the last alpha, so equal
        // neighbours are left out.
        if (seen[i] != seen[i - 1])
        {
            EXPECT_NEAR(seen[i] - seen[i - 1], 0.5f, 1e-4);
        }
    }
    EXPECT_TRUE(button->getTipBack()->isVisible());
    const auto shown = frame();
    ASSERT_EQ(drawnWith(shown, "ui/tip.png").size(), 1u);
    EXPECT_EQ(drawnWith(shown, "ui/tip.png")[0].alpha(), 255u);
    EXPECT_EQ(drawnWith(shown, "ui/icon.png").size(), 1u);
    EXPECT_EQ(boxText(drawnWith(shown, "fonts/box.png")), L"tip");

    moveTo(100, 100);
    EXPECT_EQ(button->getDirection(), TipButton::Hiding);
    // Together with the frame of moveTo these make 0.2 s, twice the time the fade needs.
    run(3);
    EXPECT_LE(button->getTipAlpha(), 0.0f);
    EXPECT_FALSE(button->getTipBack()->isShown());
    const auto gone = frame();
    EXPECT_TRUE(drawnWith(gone, "ui/tip.png").empty());
    EXPECT_TRUE(drawnWith(gone, "ui/icon.png").empty());
    EXPECT_TRUE(drawnWith(gone, "fonts/box.png").empty());
}

TEST_F(Tooltips, TheAlphaRisesByTheFrameTimeOverTheChangeTime)
{
    TipButton* button = tipButton(600, 500, R"(WaitTime="0" TipsAlphaChangeTime="0.1")");
    moveTo(600, 500); // a 50 ms frame: the fade starts in the step after the enter
    EXPECT_NEAR(button->getTipAlpha(), 0.5f, 1e-4);
    // The first 50 ms of a 100 ms fade gave 0.5, and 20 ms add 0.2. The back and the icon must
    // carry the same alpha that the button reports.
    frame(20);
    EXPECT_NEAR(button->getTipAlpha(), 0.7f, 1e-4);
    EXPECT_NEAR(button->getTipBack()->getAlpha(), 0.7f, 1e-4);
    EXPECT_NEAR(button->getTipParts()[2]->getAlpha(), 0.7f, 1e-4);
}

TEST_F(Tooltips, AChangeTimeOfZeroShowsAndHidesAtOnce)
{
    // A frame time divided by a change time of zero would give an infinity or a NaN. The alpha has
    // to go straight to 1 or 0 within the single frame of each move, and the loop at the end makes
    // sure that no such value reached a part.
    TipButton* button = tipButton(600, 500, R"(WaitTime="0" TipsAlphaChangeTime="0")");
    moveTo(600, 500);
    EXPECT_FLOAT_EQ(button->getTipAlpha(), 1.0f);
    EXPECT_TRUE(button->getTipBack()->isVisible());
    moveTo(10, 10);
    EXPECT_FLOAT_EQ(button->getTipAlpha(), 0.0f);
    EXPECT_FALSE(button->getTipBack()->isShown());
    for (Engine::cControl* part : button->getTipParts())
        EXPECT_TRUE(std::isfinite(part->getAlpha()));
}

// The anchor is where the middle of the tip's back must lie for a button at the given place. The
// flags tell along which axes the back's picture is mirrored.
struct TipPlaceCase
{
    const char* name;
    Vector2 button;
    Vector2 anchor;
    bool inverce_x;
    bool inverce_y;
};

class TipPlaces : public Tooltips, public testing::WithParamInterface<TipPlaceCase>
{
};

TEST_P(TipPlaces, TheTipLiesTowardTheCentreAndItsBackIsMirroredToThatSide)
{
    const TipPlaceCase& c = GetParam();
    TipButton* button = tipButton(c.button.x, c.button.y);
    // One frame of hovering already places the parts, long before the wait of 2 s is over, so
    // their positions can be read while the tip is still hidden.
    moveTo(int(c.button.x), int(c.button.y));
    const auto& parts = button->getTipParts();
    EXPECT_EQ(parts[0]->getPosition(), c.anchor);
    // The caption and the icon keep their offsets in every quarter: mirroring turns the back's
    // picture, not the arrangement of the parts.
    EXPECT_EQ(parts[1]->getPosition(), c.anchor + Vector2(0, -20));
    EXPECT_EQ(parts[2]->getPosition(), c.anchor + Vector2(40, 0));
    EXPECT_FLOAT_EQ(parts[0]->getDeep(), 50.0f);
    EXPECT_FLOAT_EQ(parts[1]->getDeep(), 30.0f) << "depths are absolute, whatever the button's";
    EXPECT_FLOAT_EQ(parts[2]->getDeep(), 51.0f);
    EXPECT_EQ(button->getTipBack()->getInverceX(), c.inverce_x);
    EXPECT_EQ(button->getTipBack()->getInverceY(), c.inverce_y);
    EXPECT_FALSE(button->getTipBack()->isDifferent(button->getCornerLook()))
        << "the back shows the corner look";
}

// Each axis is decided on its own against the centre (400, 300): beyond it the anchor lies 100
// before the button, otherwise 100 after it. So (600, 100) gives (600 - 100, 100 + 100) = (500,
// 200), mirrored top to bottom alone. The comparison is strict, which puts a button exactly on the
// centre with the upper left ones.
INSTANTIATE_TEST_SUITE_P(
    Quarters, TipPlaces,
    testing::Values(TipPlaceCase{"down_right", {600, 500}, {500, 400}, false, false},
                    TipPlaceCase{"up_left", {200, 100}, {300, 200}, true, true},
                    TipPlaceCase{"up_right", {600, 100}, {500, 200}, false, true},
                    TipPlaceCase{"down_left", {200, 500}, {300, 400}, true, false},
                    TipPlaceCase{"centre_counts_as_up_left", {400, 300}, {500, 400}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A tip widened for long words beside the screen's edge moves inward as a whole, just onto the 800-wide
// screen, and its words stay on its back; one with room keeps its place.
TEST_F(Tooltips, AWidenedTipNearAnEdgeMovesInWhole)
{
    enum class Lies { AtTheLeftEdge, AtTheRightEdge, AtItsAnchor };
    const struct
    {
        const char* name;
        float button_x;
        std::size_t letters;
        Lies lies;
    } cases[] = {{"left edge", 20.0f, 60, Lies::AtTheLeftEdge},
                 {"right edge", 780.0f, 60, Lies::AtTheRightEdge},
                 {"room enough", 400.0f, 30, Lies::AtItsAnchor}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        TipButton* button = tipButton(row.button_x, 100);
        button->setTipTexts({std::wstring(row.letters, L'w')});
        showTip(button);
        const auto backs = drawnWith(frame(), "ui/tip.png");
        ASSERT_EQ(backs.size(), 1u);
        // The width is read back from the button, since it follows from the measured words; the
        // test relies only on its being more than the 120 of the description.
        const float width = button->getTipBack()->getSize().x;
        ASSERT_GT(width, 120.0f) << "the words widened the back";
        // Same rule as for the placement: the button at 400 is not past the centre, so its anchor
        // is 500.
        const float anchor = row.button_x + (row.button_x > 400.0f ? -100.0f : 100.0f);
        // The back is centred on its anchor, hence half the width. At 20 the anchor is 120, so a
        // back wider than 240 would stick out on the left and is moved to 0. At 780 the anchor is
        // 680, again 120 from the edge, and the back is moved until its right side meets 800.
        const float expected_left = row.lies == Lies::AtTheLeftEdge    ? 0.0f
                                    : row.lies == Lies::AtTheRightEdge ? 800.0f - width
                                                                       : anchor - width / 2.0f;
        EXPECT_NEAR(backs[0].left(), expected_left, 0.01);
        const auto& parts = button->getTipParts();
        EXPECT_EQ(parts[1]->getPosition() - parts[0]->getPosition(), Vector2(0, -20)) << "the words left the back";
        // The buttons of earlier rounds stay on the screen. The cursor goes to a spot clear of all
        // three, and six frames, 0.3 s, let this tip fade; otherwise the next round would find
        // more than one back.
        moveTo(400, 590);
        run(5);
    }
}

TEST_F(Tooltips, TheShownTipIsDrawnAtItsPlaceMirroredAndAboveTheButton)
{
    TipButton* button = tipButton(200, 100);
    showTip(button);
    const auto drawn = frame();
    const auto backs = drawnWith(drawn, "ui/tip.png");
    ASSERT_EQ(backs.size(), 1u);
    // The anchor is (300, 200) and the back of 120 x 60 is centred on it, so its corner is at
    // (240, 170).
    EXPECT_NEAR(backs[0].left(), 300 - 60, 0.01);
    EXPECT_NEAR(backs[0].top(), 200 - 30, 0.01);
    EXPECT_GT(backs[0].corner[0].u, backs[0].corner[1].u) << "mirrored left-right";
    EXPECT_GT(backs[0].corner[0].v, backs[0].corner[2].v) << "mirrored top-bottom";
    EXPECT_TRUE(drawnWith(drawn, "ui/tip_image.png").empty()) << "the corner look replaces the Image look";
    // The button first, the caption (30), the back (50), the icon (51).
    std::vector<platform::gpu::TextureId> order;
    // Neighbouring quads with the same texture are folded into one entry, so the three letters of
    // the caption count once. The order left over follows the depths, smallest first, starting
    // with the button's 5.
    for (const DrawnQuad& quad : drawn)
        if (order.empty() || order.back() != quad.texture)
            order.push_back(quad.texture);
    EXPECT_EQ(order, (std::vector<platform::gpu::TextureId>{deviceTexture("ui/button.png"),
                                                            deviceTexture("fonts/box.png"),
                                                            deviceTexture("ui/tip.png"),
                                                            deviceTexture("ui/icon.png")}));
}

TEST_F(Tooltips, WithoutACornerLookTheBackKeepsItsImage)
{
    TipButton* button = make<TipButton>(R"(<Button Visible="1" Enable="1" Picture="ui/button.png" )"
                                        R"(position="600,500" size="100,40"><Tip WaitTime="0">)"
                                        R"(<Image Picture="ui/tip_image.png" size="120,60" deep="50"/></Tip></Button>)");
    // The wait of 0 just makes the tip ready earlier; the frames that showTip runs are more than
    // enough.
    showTip(button);
    EXPECT_EQ(drawnWith(frame(), "ui/tip_image.png").size(), 1u);
}

TEST_F(Tooltips, ABackWithoutAPositionSitsAtTheAnchor)
{
    TipButton* button = make<TipButton>(R"(<Button Visible="1" Enable="1" Picture="ui/button.png" )"
                                        R"(position="600,500" size="100,40" deep="5"><Tip WaitTime="0">)"
                                        R"(<Image size="120,60"/><UpLeftImage Picture="ui/tip.png"/></Tip></Button>)");
    // A missing position is read as an offset of (0, 0) from the anchor, not as a point on the
    // screen. The back therefore lands on the anchor itself, (600 - 100, 500 - 100).
    EXPECT_EQ(button->getPartPlaces().at(0).x, 0.0f);
    EXPECT_EQ(button->getPartPlaces().at(0).y, 0.0f);
    showTip(button);
    EXPECT_EQ(button->getTipBack()->getPosition(), Vector2(500, 400));
}

TEST_F(Tooltips, TheShownTipFollowsTheButtonInTheSameFrame)
{
    TipButton* button = tipButton();
    showTip(button);
    button->setPosition(Vector2(650, 520));
    // This one frame must both place the tip anew, at (650 - 100, 520 - 100), and draw it there.
    // If the tip were placed after drawing, it would trail the button by a frame.
    const auto drawn = frame();
    EXPECT_EQ(button->getTipBack()->getPosition(), Vector2(550, 420));
    const auto backs = drawnWith(drawn, "ui/tip.png");
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_NEAR(backs[0].left(), 550 - 60, 0.01);
}

TEST_F(Tooltips, APressFadesTheTipOutUntilTheCursorLeavesAndEntersAgain)
{
    TipButton* button = tipButton();
    showTip(button);
    press();
    EXPECT_EQ(button->getDirection(), TipButton::Hiding);
    release();
    // Sixty frames are 3 s, more than the wait and the fade take together. A press that merely
    // restarted the wait would have the tip back by now.
    run(60);
    EXPECT_LE(button->getTipAlpha(), 0.0f);
    EXPECT_FALSE(button->getTipBack()->isShown()) << "the rest after a click brings no tip back";

    moveTo(10, 10);
    moveTo(600, 500);
    run(42);
    EXPECT_GE(button->getTipAlpha(), 1.0f);
}

TEST_F(Tooltips, AnEnterDuringTheFadeOutHoldsTheAlphaForTheWaitThenFadesInFromThere)
{
    TipButton* button = tipButton(600, 500, R"(WaitTime="0.5" TipsAlphaChangeTime="1")");
    moveTo(600, 500);
    run(40); // 0.5 s wait, then about 1.5 s of fade: fully shown
    ASSERT_GE(button->getTipAlpha(), 1.0f);
    moveTo(10, 10);
    run(5); // 0.3 s of fade-out in all
    const float held = button->getTipAlpha();
    // Six frames of 50 ms over a change time of 1 s take 0.3 from the full alpha. The margin of
    // 0.08 leaves room for one frame more or less, which is worth 0.05.
    EXPECT_NEAR(held, 0.7f, 0.08f);
    moveTo(600, 500);
    // The frame of the enter and these eight make 0.45 s, short of the 0.5 s wait. Meanwhile the
    // alpha may neither go on falling nor drop to 0. The four frames after them pass the end of
    // the wait, and the fade goes on from the held value.
    run(8); // within the wait
    EXPECT_FLOAT_EQ(button->getTipAlpha(), held);
    EXPECT_TRUE(button->getTipBack()->isVisible());
    run(4); // past it
    EXPECT_GT(button->getTipAlpha(), held);
}

// A game is running; a step of its tutorial or its pause holds every tip still.
struct Suppression
{
    const char* name;
    // The first function brings the cause about and the second lifts it. They are plain function
    // pointers, so the lambdas given below cannot capture and get the game and the tutorial as
    // arguments.
    void (*on)(cGame& game, cTutorialManager& tutorial);
    void (*off)(cGame& game, cTutorialManager& tutorial);
};

// The game (with its tutorial) built over the smallest balance tables, without a player profile.
class SuppressedTips : public Tooltips, public testing::WithParamInterface<Suppression>
{
protected:
    void SetUp() override
    {
        Tooltips::SetUp();
        // Both descriptions have to be in place before the game is made, as it is built from them.
        files.addShipped("Game.xml", R"(<Game Visible="1" Enable="1"/>)");
        files.addShipped("Gameplay.xml", "<Gameplay/>");
        running = std::make_unique<cGame>();
    }
    void TearDown() override
    {
        // The game goes first, in the reverse order of SetUp. Left to the fixture's destructor, it
        // would outlive the base TearDown.
        running.reset();
        Tooltips::TearDown();
    }

    std::unique_ptr<cGame> running;
};

TEST_P(SuppressedTips, AShownTipFadesOutAndEnteringDoesNothingUntilTheCursorComesBack)
{
    cGame& game = *running;
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    TipButton* button = tipButton();
    showTip(button);
    // The cursor rests on the button throughout, so it is the cause itself that starts the
    // fade-out. Four frames are 0.2 s, enough for the fade of 0.1 s.
    GetParam().on(game, tutorial);
    run(4);
    EXPECT_LE(button->getTipAlpha(), 0.0f);
    EXPECT_FALSE(button->getTipBack()->isShown());

    moveTo(10, 10);
    moveTo(600, 500);
    EXPECT_EQ(button->getDirection(), TipButton::Hiding) << "entering does nothing meanwhile";
    EXPECT_EQ(button->getState(), Engine::cButtonPrototype::StateHover) << "the button itself still reacts";
    // Fifty frames are 2.5 s, longer than the wait and the fade. The same stretch runs again once
    // the cause is lifted, which shows that the entering was dropped and not merely put off.
    run(50);
    EXPECT_FALSE(button->getTipBack()->isShown());

    GetParam().off(game, tutorial);
    run(50);
    EXPECT_FALSE(button->getTipBack()->isShown()) << "the cursor must leave and enter again";
    moveTo(10, 10);
    moveTo(600, 500);
    run(42);
    EXPECT_TRUE(button->getTipBack()->isVisible());
}

// Any test added here needs a pair that undoes itself: pause goes back to false, and a current
// step of 3 holds the tips until -1 lets them go.
INSTANTIATE_TEST_SUITE_P(
    Causes, SuppressedTips,
    testing::Values(Suppression{"pause", [](cGame& game, cTutorialManager&) { game.setPause(true); },
                                [](cGame& game, cTutorialManager&) { game.setPause(false); }},
                    Suppression{"tutorial_step",
                                [](cGame&, cTutorialManager& tutorial) { tutorial.setCurrentStep(3); },
                                [](cGame&, cTutorialManager& tutorial) { tutorial.setCurrentStep(-1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tooltips, WithoutATipElementNothingIsEverShown)
{
    auto* button = make<TipButton>(
        R"(<Button Visible="1" Enable="1" Picture="ui/button.png" position="600,500" size="100,40"/>)");
    // The list of parts stays empty, yet getTipBack still gives a view that can be asked whether
    // it is shown. The direction follows the cursor as usual; there is just nothing to fade in.
    EXPECT_TRUE(button->getTipParts().empty());
    moveTo(600, 500);
    EXPECT_EQ(button->getDirection(), TipButton::Showing);
    run(50);
    EXPECT_FALSE(button->getTipBack()->isShown());
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{deviceTexture("ui/button.png")}));
    moveTo(10, 10);
    EXPECT_EQ(button->getDirection(), TipButton::Hiding);
}

TEST_F(Tooltips, EnablingUnderTheCursorArmsTheTipAndDisablingHidesItAtOnce)
{
    TipButton* button = tipButton();
    showTip(button);
    // Disabling skips the fade: the alpha is 0 and the back hidden before another frame has run,
    // unlike after a leave.
    button->disable();
    EXPECT_FALSE(button->getTipBack()->isShown());
    EXPECT_FLOAT_EQ(button->getTipAlpha(), 0.0f);
    EXPECT_EQ(button->getDirection(), TipButton::Hiding);
    run(50);
    EXPECT_FALSE(button->getTipBack()->isShown());

    button->enable(); // the cursor still rests on it
    // No cursor move came before this, so enabling has to notice by itself that the cursor is on
    // the button. It starts a full wait, read here before a frame could shorten it.
    EXPECT_EQ(button->getDirection(), TipButton::Showing);
    EXPECT_FLOAT_EQ(button->getWaitLeft(), 2.0f);
    run(42);
    EXPECT_TRUE(button->getTipBack()->isVisible());
}

TEST_F(Tooltips, HideWithTipHidesButtonAndTipAtOnce)
{
    TipButton* button = tipButton();
    showTip(button);
    button->hideWithTip();
    EXPECT_FALSE(button->isShown());
    EXPECT_FALSE(button->getTipBack()->isShown());
    EXPECT_TRUE(frame().empty());
    // Hiding also disables: shown again under the resting cursor, the button arms a new wait.
    button->show();
    // Showing the button does not bring the tip along, although it was fully shown before; it has
    // to wait out its time again.
    EXPECT_FALSE(button->getTipBack()->isShown());
    EXPECT_EQ(button->getDirection(), TipButton::Showing);
    run(42);
    EXPECT_TRUE(button->getTipBack()->isVisible());
}

TEST_F(Tooltips, ASecondLoadAddsPartsWhosePlacesStayInStep)
{
    TipButton* button = tipButton();
    showTip(button);
    // By now the tip has been shown, so its parts stand at their places on the screen. The new
    // parts are added behind the first three, which gives the second caption index 4. The older
    // places must stay as described and not be taken from where the parts stand now.
    button->load(*xml(buttonXml(600, 500)));
    const auto& parts = button->getTipParts();
    const auto& places = button->getPartPlaces();
    ASSERT_EQ(parts.size(), 6u);
    ASSERT_EQ(places.size(), parts.size());
    EXPECT_FLOAT_EQ(places[1].y, -20.0f) << "the first set keeps the places it was loaded with";
    EXPECT_FLOAT_EQ(places[4].y, -20.0f);
    // Placing works without a frame. Both captions land on the same spot, the anchor (500, 400)
    // plus their offset (0, -20).
    button->placeTip();
    EXPECT_EQ(parts[1]->getPosition(), Vector2(500, 380));
    EXPECT_EQ(parts[4]->getPosition(), Vector2(500, 380));
}

TEST_F(Tooltips, ADeletedButtonTakesItsTipWithIt)
{
    TipButton* button = tipButton();
    showTip(button);
    // These are fetched while the button lives, since it cannot be asked afterwards. After the
    // deletion they serve only as values to ask exists about and are not followed.
    Engine::cView* back = button->getTipBack();
    Engine::cView* icon = button->getTipParts()[2];
    // The deletion itself is carried out by the frame that follows.
    Engine::cView::destroyLater(button);
    frame();
    EXPECT_FALSE(Engine::cView::exists(button));
    EXPECT_FALSE(Engine::cView::exists(back));
    EXPECT_FALSE(Engine::cView::exists(icon));
    EXPECT_TRUE(frame().empty());
}

TEST_F(Tooltips, ADeepProcessingButtonArmsItsTipWhenItTakesTheCursor)
{
    TipButton* lower = tipButton(600, 500);
    // It covers the lower button exactly, with depth 9 against 5. Its wait of 0 and the default
    // fade are done within four frames, while the lower one is still in its wait of 2 s.
    TipButton* upper = make<TipButton>(
        R"(<Button Visible="1" Enable="1" IsDeepProcessing="1" Picture="ui/button.png" position="600,500" )"
        R"(size="100,40" deep="9"><Tip WaitTime="0"><Image size="120,60"/><UpLeftImage Picture="ui/tip.png"/>)"
        R"(</Tip></Button>)");
    moveTo(600, 500);
    EXPECT_EQ(upper->getDirection(), TipButton::Showing);
    run(3);
    EXPECT_TRUE(upper->getTipBack()->isVisible());
    EXPECT_EQ(lower->getDirection(), TipButton::Showing) << "a plain button under it still sees the cursor";
}

TEST_F(Tooltips, AButtonDeletedByItsHoverCallbackIsNotTouchedAfterwards)
{
    TipButton* button = tipButton();
    views.clear(); // the callback deletes it
    // The callback runs while the button is handling the cursor, inside moveTo. When it returns,
    // the object is gone, so the tip's code that follows must not read or write any member. The
    // frames after it check that nothing else still reaches for the button.
    button->setHoverCallback([](Engine::cButtonPrototype* self) { delete self; });
    moveTo(600, 500);
    run(3);
    EXPECT_FALSE(Engine::cView::exists(button));
}

// Every button class of the game takes a tip the same way.
template <class B> class TipInstances : public Tooltips
{
};

using Instances = testing::Types<cTips<Engine::cAnimButton>, cTips<Engine::cButton>,
                                 cTips<Engine::cTextAnimButton>, cTips<cComplexButton>, cTips<cSkinnedButton>,
                                 cTips<cScaleEffect<Engine::cAnimButton>>,
                                 cScaleEffect<cTips<Engine::cAnimButton>>, cScaleEffect<cTips<cSkinnedButton>>>;
// cTips and cScaleEffect can be nested either way round, and the list holds both orders. A new
// button class is covered by adding its type.
TYPED_TEST_SUITE(TipInstances, Instances);

TYPED_TEST(TipInstances, ShowTheirTipAfterTheWaitAndHideItOnLeave)
{
    // The fixture is a template, so its members have to be reached through this, and the call
    // needs the word template before tipButton to parse. The button is in the lower left quarter,
    // hence the anchor (200 + 100, 500 - 100).
    TypeParam* button = this->template tipButton<TypeParam>(200, 500);
    this->showTip(button);
    EXPECT_EQ(button->getTipBack()->getPosition(), Vector2(300, 400));
    EXPECT_EQ(this->drawnWith(this->frame(), "ui/tip.png").size(), 1u);
    this->moveTo(10, 10);
    this->run(3);
    EXPECT_FALSE(button->getTipBack()->isShown());
}

TEST_F(Tooltips, APulsingTipButtonPulsesAndKeepsItsTip)
{
    using PulsingTipButton = cScaleEffect<cTips<Engine::cAnimButton>>;
    PulsingTipButton* button = tipButton<PulsingTipButton>();
    // The size changes over the frames that showTip runs, so it differs from (100, 40) afterwards.
    // Switching the pulse off puts the exact size back without a frame and leaves the tip as it
    // was.
    button->setActive(true);
    showTip(button);
    EXPECT_NE(button->getSize(), Vector2(100, 40));
    button->setActive(false);
    EXPECT_EQ(button->getSize(), Vector2(100, 40));
    EXPECT_TRUE(button->getTipBack()->isVisible());
}

} // namespace
