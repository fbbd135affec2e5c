/*
 * The subject is a picture that plays an animated look, and the hooks that its update calls: the
 * frame callback, the queued steps, the show step and the hide callback. Each test builds pictures
 * from layout text and then runs frames, which return the quads drawn. The animation tests turn
 * the texture coordinates of those quads back into frame numbers or read the animation position.
 * The hook tests count or log the calls and check when a hook must stay silent.
 */
#include "engine/ui/cPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/ControlFixture.h"

namespace
{

using Engine::cControl;
using Engine::cPicture;

class Pictures : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("ui/windmill.png", 16, 16);
        addPicture("ui/field.png");
    }

    // The frame a drawn quad shows in a 2 x 2 grid, from its top-left texture coordinates.
    static int cell(const uitest::DrawnQuad& quad)
    {
        // The corner's u and v are 0 or 0.5 here, so doubling gives the column and the row; 0.5 is
        // added to round before the cut to int. For u = 0.5 and v = 0.5 the result is 1 + 2 * 1 =
        // 3.
        return int(quad.corner[0].u * 2 + 0.5f) + 2 * int(quad.corner[0].v * 2 + 0.5f);
    }

    std::vector<int> cellsOverFrames(int frames, std::uint32_t ms)
    {
        std::vector<int> cells;
        for (int i = 0; i < frames; ++i)
        {
            const auto drawn = frame(ms);
            // A frame that draws no quad, or more than one, gives -1, which makes the comparison
            // fail instead of reading a missing quad.
            cells.push_back(drawn.size() == 1 ? cell(drawn[0]) : -1);
        }
        return cells;
    }

    std::vector<std::string> log;
};

// Four frames in 0.5 s (0.125 s each), seen in frames of 40 ms.
const char* const kWindmill = R"(<Windmill Visible="1" Enable="1" Picture="ui/windmill.png" size="16,16"
                                          anim_columns="2" anim_rows="2" frames_count="4" anim_length="0.5"
                                          PlayAnimation="1" )";

TEST_F(Pictures, APlayingLookShowsItsFramesOverTime)
{
    // kWindmill leaves its tag open, so each test can add attributes before closing it.
    make<cPicture>(std::string(kWindmill) + "/>");
    // The position is advanced before drawing, so the frames show 40, 80 and 120 ms (frame 0),
    // then 160 ms (frame 1). The thirteenth is at 520 ms, which wraps to 20 ms and shows frame 0
    // again.
    EXPECT_EQ(cellsOverFrames(16, 40), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1}))
        << "looping";
}

TEST_F(Pictures, ALookPlayedOnceStopsAtItsLastFrame)
{
    auto* windmill = make<cPicture>(std::string(kWindmill) + R"(anim_loop="0"/>)");
    EXPECT_EQ(cellsOverFrames(14, 40), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3}));
    // The position stops at the full length. Divided by 0.125 s that would be a fifth frame, so
    // the last one has to be held.
    EXPECT_FLOAT_EQ(windmill->getAnimPosition(), 0.5f);
}

TEST_F(Pictures, BackAndForthPlaysTheFramesInBothDirections)
{
    make<cPicture>(std::string(kWindmill) + R"(AnimFlow="3"/>)");
    // Past 0.5 s the position counts backwards: 520 ms shows what 480 ms did, so frame 3 stays for
    // six frames of the test, and 640 ms mirrors to 360 ms, frame 2.
    EXPECT_EQ(cellsOverFrames(19, 40),
              (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 2, 2, 2, 1}));
}

TEST_F(Pictures, OnlyAVisibleEnabledPictureAdvances)
{
    // Enable is left out, so the picture starts disabled. Each check below breaks just one of the
    // three conditions: enabled, visible, playing.
    auto* windmill = make<cPicture>(R"(<Windmill Visible="1" Picture="ui/windmill.png" size="16,16"
                                              anim_columns="2" anim_rows="2" frames_count="4" PlayAnimation="1"/>)");
    frame(300);
    EXPECT_EQ(windmill->getAnimPosition(), 0.0f) << "disabled";
    windmill->enable();
    frame(60);
    EXPECT_NEAR(windmill->getAnimPosition(), 0.06f, 1e-5f);
    windmill->hide();
    frame(60);
    EXPECT_NEAR(windmill->getAnimPosition(), 0.06f, 1e-5f) << "hidden";
    windmill->show();
    windmill->setPlayAnimation(false);
    frame(60);
    EXPECT_NEAR(windmill->getAnimPosition(), 0.06f, 1e-5f) << "not playing";
}

// A picture that plays its look and an owner that advances it as well (here its frame callback): the
// animation still advances once a frame, at the rate the look gives. Outside the frame's passes every
// call advances it.
TEST_F(Pictures, ALookAdvancedByItsPictureIsNotAdvancedAgainByItsOwner)
{
    auto* windmill = make<cPicture>(std::string(kWindmill) + "/>");
    // The callback advances by the same 40 ms as the frame does, so counting both would play the
    // look at double speed.
    windmill->setFrameCallback([](cPicture& picture) { picture.advanceAnimation(0.04f); });
    EXPECT_EQ(cellsOverFrames(16, 40), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1}))
        << "the same frames as the picture playing alone";

    windmill->setFrameCallback(nullptr);
    // Sixteen frames of 40 ms leave the position near 0.14 s, far enough from the end that the two
    // small advances don't wrap.
    const float before = windmill->getAnimPosition();
    windmill->advanceAnimation(0.01f);
    windmill->advanceAnimation(0.01f);
    EXPECT_NEAR(windmill->getAnimPosition(), before + 0.02f, 1e-5f) << "outside a frame each call counts";
}

// A picture whose owner drives its animation does not play its look by itself: only the owner's
// advance moves it, and when the owner holds it, it stands.
TEST_F(Pictures, APictureDrivenByItsOwnerDoesNotPlayItsLook)
{
    auto* windmill = make<cPicture>(std::string(kWindmill) + "/>");
    windmill->setAnimationDrivenByOwner(true);
    EXPECT_EQ(cellsOverFrames(6, 40), (std::vector<int>(6, 0))) << "standing while its owner holds it";
    bool owner_advances = true;
    windmill->setFrameCallback([&](cPicture& picture) {
        // 0.125 s is just one frame of the look, so each update moves one frame on, whatever time
        // the test frame takes.
        if (owner_advances)
            picture.advanceAnimation(0.125f);
    });
    EXPECT_EQ(cellsOverFrames(3, 40), (std::vector<int>{1, 2, 3})) << "the owner's steps alone";
    owner_advances = false;
    EXPECT_EQ(cellsOverFrames(3, 40), (std::vector<int>{3, 3, 3}));
}

TEST_F(Pictures, TheFrameCallbackRunsEveryUpdateBeforeTheAnimation)
{
    auto* windmill = make<cPicture>(R"(<Windmill Visible="1" Enable="1" Picture="ui/windmill.png"
                                              PlayAnimation="1"/>)");
    std::vector<float> seen;
    windmill->setFrameCallback([&](cPicture& picture) { seen.push_back(picture.getAnimPosition()); });
    frame(50);
    frame(50);
    windmill->disable();
    frame(50);
    // The third frame ran with the picture disabled, and the callback was not called. The first
    // value is 0 because the callback comes before the advance of its own frame.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.0f);
    EXPECT_NEAR(seen[1], 0.05f, 1e-5f);
}

TEST_F(Pictures, StepsRunInOrderUntilTheyAreFinished)
{
    auto* picture = make<cPicture>(R"(<Sign Visible="1" Enable="1" Picture="ui/field.png"/>)");
    int countdown = 2;
    // A step stays queued while it answers false. This one answers true on its second run, so it
    // shares the first update with "once" and the second with "added".
    picture->addStep(
        [&](cPicture&)
        {
            log.push_back("countdown");
            return --countdown == 0;
        });
    picture->addStep(
        [&](cPicture& p)
        {
            log.push_back("once");
            // A step added while the steps run waits for the next update.
            p.addStep(
                [&](cPicture&)
                {
                    log.push_back("added");
                    return true;
                });
            return true;
        });
    picture->addStep({}); // an empty step is ignored
    EXPECT_EQ(picture->getStepCount(), 2u);

    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"countdown", "once"}));
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"countdown", "once", "countdown", "added"}));
    frame();
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(picture->getStepCount(), 0u);
}

TEST_F(Pictures, TheShowStepRunsFromTheUpdateAfterEachShow)
{
    auto* screen = make<cControl>(R"(<Screen Visible="1" Enable="1" size="800,600"/>)");
    auto* panel = make<cControl>(R"(<Panel Visible="1" Enable="1" size="200,200"/>)", screen);
    auto* sign = make<cPicture>(R"(<Sign Enable="1" Picture="ui/field.png"/>)", panel);
    int runs = 0;
    // The step stays queued after its first run and leaves after the second, so the third frame
    // below must not raise the count.
    sign->setShowStep([&](cPicture&) { return ++runs >= 2; });

    frame();
    EXPECT_EQ(runs, 0) << "hidden";
    sign->show();
    EXPECT_EQ(runs, 0) << "not at once";
    EXPECT_EQ(sign->getStepCount(), 1u);
    frame();
    frame();
    frame();
    EXPECT_EQ(runs, 2) << "until it answers true";

    // Hiding and showing the screen reaches the sign more than once, but it was shown once.
    screen->hide();
    screen->show();
    // The earlier step was finished, so this one was queued by the new show; two would mean that
    // each pass through the tree counted.
    EXPECT_EQ(sign->getStepCount(), 1u);
    sign->show();
    EXPECT_EQ(sign->getStepCount(), 1u) << "already shown";
}

TEST_F(Pictures, TheHideCallbackRunsWhenAShownPictureIsHidden)
{
    auto* screen = make<cControl>(R"(<Screen Visible="1" size="800,600"/>)");
    auto* sign = make<cPicture>(R"(<Sign Visible="1" Picture="ui/field.png"/>)", screen);
    // This picture has no Visible flag of its own, so showing or hiding the screen never puts it
    // on display.
    auto* other = make<cPicture>(R"(<Other Picture="ui/field.png"/>)", screen);
    int hides = 0;
    sign->setHideCallback(
        [&](cPicture& picture)
        {
            EXPECT_EQ(&picture, sign);
            EXPECT_FALSE(picture.isInDrawSet()) << "called after the control left the draw set";
            ++hides;
        });
    other->setHideCallback([&](cPicture&) { ++hides; });

    screen->hide(); // reaches the sign twice, it was hidden once
    EXPECT_EQ(hides, 1);
    sign->hide();
    EXPECT_EQ(hides, 1) << "already hidden";
    other->hide();
    EXPECT_EQ(hides, 1) << "never shown";
    // Showing the screen doesn't bring the sign back, because its own flag was cleared by the hide
    // above.
    screen->show();
    sign->hide();
    EXPECT_EQ(hides, 1) << "the sign was hidden by its own flag all along";
    sign->show();
    sign->hide();
    EXPECT_EQ(hides, 2);

    // Shown again first, so that the deletion starts from a state in which a hide would be
    // reported.
    sign->show();
    delete sign;
    EXPECT_EQ(hides, 2) << "destruction is no hide";
}

TEST_F(Pictures, ACopyKeepsTheHooksAndIsAPicture)
{
    auto* sign = make<cPicture>(R"(<Sign Visible="1" Enable="1" Picture="ui/field.png"/>)");
    int frames = 0;
    sign->setFrameCallback([&](cPicture&) { ++frames; });
    sign->setShowStep([](cPicture&) { return true; });
    auto* copy = adopt(new cPicture(*sign));
    EXPECT_EQ(copy->getType(), 2);
    EXPECT_TRUE(copy->getShowStep());
    EXPECT_FALSE(copy->getHideCallback());
    EXPECT_EQ(copy->getStepCount(), 0u) << "steps are not copied";
    // The copy is enabled, so it updates at once; it is drawn once shown.
    frame();
    // Both pictures hold a callback that refers to the same counter, so one frame raises it by
    // two.
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(frame().size(), 1u);
    copy->show();
    // Showing the copy queues the show step that it took over from the sign.
    EXPECT_EQ(copy->getStepCount(), 1u);
    EXPECT_EQ(frame().size(), 2u);
}

} // namespace
