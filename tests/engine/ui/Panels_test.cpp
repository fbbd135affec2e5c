/*
 * Exercises three kinds of panel: one that builds decorations from lists in its XML, one that
 * fades, and one that slides its decorations in and out. The tests load a panel from a short XML
 * text, start an action, step the clock with frames of known length and compare alpha, position
 * and drawn quads with values worked out from the times and speeds. Two probe subclasses record
 * the end and start hooks, so a test can tell a finished movement from one that was abandoned.
 * Fades and slides advance only during frames, so a call such as fadeOut has to be followed by
 * enough of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/devices/particles/cParticleDevice.h"
#include "engine/devices/particles/cPyroEffect.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cBack.h"
#include "engine/ui/cMovableBack.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/engine/ui/TextFixture.h"

namespace
{

using Engine::cAlphaBack;
using Engine::cBack;
using Engine::cMovableBack;
using Engine::cPicture;

// --- Back panel ----------------------------------------------------------------------------------

class BackPanel : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("ui/sky.png", 8, 8, 0, 0, 255);
        addPicture("ui/sun.png", 8, 8, 255, 255, 0);
    }
};

TEST_F(BackPanel, MakesOnePictureChildPerBackgroundElementDrawnByDepth)
{
    // The sun is listed first but has the greater deep, so the sky must be drawn before it: a
    // lower deep lies further back, whatever the order in the XML. The list element itself does
    // not become a child.
    cBack* back = make<cBack>(R"(<Screen Visible="1" Enable="1">
        <Background>
          <Sun Visible="1" Picture="ui/sun.png" position="100,100" size="8,8" deep="2"/>
          <Sky Visible="1" Picture="ui/sky.png" position="400,300" size="800,600" deep="1"/>
        </Background>
      </Screen>)");
    ASSERT_EQ(back->getDecorations().size(), 2u);
    EXPECT_EQ(back->getChildCount(), 2u);
    for (Engine::cView* decoration : back->getDecorations())
        EXPECT_EQ(decoration->getParent(), back);

    const auto drawn = frame();
    EXPECT_EQ(textures(drawn), (std::vector<platform::gpu::TextureId>{deviceTexture("ui/sky.png"),
                                                                      deviceTexture("ui/sun.png")}));
}

TEST_F(BackPanel, WithoutListsNothingIsMadeAndLoadingTwiceAddsASecondSet)
{
    cBack* empty = make<cBack>(R"(<Screen Visible="1"/>)");
    EXPECT_TRUE(empty->getDecorations().empty());

    const std::string text = R"(<Screen Visible="1"><Background><A Picture="ui/sky.png"/></Background></Screen>)";
    cBack* twice = make<cBack>(text);
    // Loading appends and does not clear what an earlier load made, so a panel loaded twice shows
    // its decorations twice.
    twice->load(*xml(text));
    EXPECT_EQ(twice->getDecorations().size(), 2u);
}

class BackTexts : public uitest::TextTest
{
};

TEST_F(BackTexts, TextListsMakeTextLinesAndMultiLineTextsAfterThePictures)
{
    addPicture("ui/sky.png", 8, 8, 0, 0, 255);
    // The lists stand in the reverse of the expected order on purpose. The order of the
    // decorations follows their kind (pictures, then text lines, then multi-line texts), and code
    // that indexes them depends on that rather than on the XML.
    cBack* back = make<cBack>(std::string(R"(<Screen Visible="1" Enable="1">
        <BackMultitext><Note Visible="1" Enable="1" String="cd" size="200,40" deep="3" )") + kBox + R"(/></BackMultitext>
        <BackText><Title Visible="1" Enable="1" String="ab" position="100,50" deep="2" )" + kBox + R"(/></BackText>
        <Background><Sky Visible="1" Picture="ui/sky.png" position="400,300" size="800,600" deep="1"/></Background>
      </Screen>)");
    const auto& decorations = back->getDecorations();
    ASSERT_EQ(decorations.size(), 3u);
    EXPECT_NE(dynamic_cast<cPicture*>(decorations[0]), nullptr);
    EXPECT_NE(dynamic_cast<Engine::cTextLine*>(decorations[1]), nullptr);
    EXPECT_NE(dynamic_cast<Engine::cMultilineText*>(decorations[2]), nullptr);
    for (Engine::cView* decoration : decorations)
        EXPECT_EQ(decoration->getParent(), back);

    std::vector<uitest::DrawnQuad> glyphs;
    // Keeps only the quads that use the font's texture, since the sky picture is in the same
    // frame. "ab" has deep 2 and "cd" deep 3, which gives "abcd".
    for (const uitest::DrawnQuad& quad : frame())
        if (quad.texture == deviceTexture("fonts/box.png"))
            glyphs.push_back(quad);
    EXPECT_EQ(boxText(glyphs), L"abcd") << "drawn by depth above the picture";
}

// Particle decorations: an effect of particles that stay where they are born, 10 units wide.
class BackPanelEffects : public BackPanel
{
protected:
    void SetUp() override
    {
        BackPanel::SetUp();
        graphics->draw_particles = true;
        files.addShipped("effects/dot.xml",
                         R"(<Effect><Emitter rate="100" speed="0 0" size="10 10" life="5 5"/></Effect>)");
    }

    // The centre of the first particle drawn in the last frame, or (-1, -1).
    Vector2 firstParticle() const
    {
        // Particle draws are recognised by the particle device's own index buffer. Corners 0 and 2
        // lie opposite each other, so their mean is the centre: a particle 10 wide at x 300 has
        // corners at 295 and 305. The size check keeps the corner reads inside the vertex list.
        for (const auto& draw : device->draws())
            if (draw.call.indices == graphics->getParticleDevice()->getIndexBuffer() && draw.vertices.size() >= 4)
                return Vector2((draw.vertices[0].x + draw.vertices[2].x) * 0.5f,
                               (draw.vertices[0].y + draw.vertices[2].y) * 0.5f);
        return Vector2(-1.0f, -1.0f);
    }
};

TEST_F(BackPanelEffects, BackPyroElementsBecomeRunningEffectsAfterThePictures)
{
    cBack* back = make<cBack>(R"(<Screen Visible="1" Enable="1">
        <BackPyro><Fire Visible="1" Enable="1" pyro_file="effects/dot.xml" position="300,200" deep="5"/></BackPyro>
        <Background><Sky Visible="1" Picture="ui/sky.png" position="400,300" size="800,600"/></Background>
      </Screen>)");
    ASSERT_EQ(back->getDecorations().size(), 2u);
    EXPECT_NE(dynamic_cast<cPicture*>(back->getDecorations()[0]), nullptr);
    auto* effect = dynamic_cast<Engine::cPyroEffect*>(back->getDecorations()[1]);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), back);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_EQ(effect->getPosition(), Vector2(300.0f, 200.0f));
    frame();
    EXPECT_EQ(firstParticle(), Vector2(300.0f, 200.0f));
}

TEST_F(BackPanelEffects, WithUseOffsetTheEffectSitsAtTheOriginAndIsDrawnAtItsPosition)
{
    // The same position attribute ends up in the record's offset instead of the effect's position,
    // so moving such an effect through its position adds to the offset: here 0 + 100 and 0 + 50.
    cBack* back = make<cBack>(R"(<Screen Visible="1" Enable="1"><BackPyro>
        <Fire Visible="1" Enable="1" pyro_file="effects/dot.xml" position="100,50" UseOffset="1"/>
      </BackPyro></Screen>)");
    auto* effect = dynamic_cast<Engine::cPyroEffect*>(back->getDecorations().at(0));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->getUseOffset());
    EXPECT_EQ(effect->getPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(effect->getRecord().offsetX, 100.0f);
    EXPECT_EQ(effect->getRecord().offsetY, 50.0f);
    frame();
    EXPECT_EQ(firstParticle(), Vector2(100.0f, 50.0f));
}

TEST_F(BackPanelEffects, AnEffectThatCannotBeLoadedIsAnInertDecoration)
{
    // Set up before the panel is made, so that it catches the message however early the loading
    // fails.
    uitest::ErrorLogCapture log;
    cBack* back = make<cBack>(R"(<Screen Visible="1" Enable="1"><BackPyro>
        <Fire Visible="1" Enable="1" pyro_file="effects/none.xml"/></BackPyro></Screen>)");
    ASSERT_EQ(back->getDecorations().size(), 1u);
    // The cast to a reference throws if the decoration is of another type, so this also checks
    // that the failed effect still has its object.
    EXPECT_FALSE(dynamic_cast<Engine::cPyroEffect&>(*back->getDecorations()[0]).isPlaying());
    frame();
    EXPECT_EQ(firstParticle(), Vector2(-1.0f, -1.0f));
    EXPECT_TRUE(log.mentions("effects/none.xml"));
}

// --- Fading panel --------------------------------------------------------------------------------

// Records the hooks and can run a reaction inside them.
class ProbePanel : public cAlphaBack
{
public:
    using cAlphaBack::cAlphaBack;
    // Calls fadeOut from inside the end hook when asked to, while the panel is still finishing its
    // fade-in.
    void onFadedIn() override
    {
        hooks.push_back("in");
        if (fade_out_when_in)
            fadeOut();
    }
    // The base call has to stay: the tests expect the panel to be hidden once a fade-out has
    // ended.
    void onFadedOut() override
    {
        hooks.push_back("out");
        cAlphaBack::onFadedOut();
    }
    // Kept outside the panel, so that a test can read it after the panel was deleted.
    static inline std::vector<std::string> hooks;
    bool fade_out_when_in = false;
};

class FadingPanel : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The list is static and outlives each test's panel, so entries of an earlier test would
        // otherwise count in the next one.
        ProbePanel::hooks.clear();
        addPicture("ui/box.png");
        panel = make<ProbePanel>(R"(<Dialog Visible="1" Enable="1" ShowTime="1" HideTime="2">
            <Background><Box Visible="1" Picture="ui/box.png" size="10,10"/></Background></Dialog>)");
        // The tests read the alpha from this child rather than from the panel, which shows that
        // the fade reaches the decorations.
        child = dynamic_cast<cPicture*>(panel->getDecorations().at(0));
        panel->setAlpha(1.0f);
    }

    // Runs frames of ms milliseconds and answers the child's alpha after each.
    std::vector<float> alphas(int frames, std::uint32_t ms)
    {
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i)
        {
            frame(ms);
            seen.push_back(child->getAlpha());
        }
        return seen;
    }

    ProbePanel* panel = nullptr;
    cPicture* child = nullptr;
};

// Frames are 50 ms throughout (the frame clock caps longer frames).
TEST_F(FadingPanel, FadeInStartsTransparentAndReachesExactlyOne)
{
    panel->fadeIn();
    EXPECT_FLOAT_EQ(child->getAlpha(), 0.0f) << "an idle panel at full alpha starts again from transparent";
    // With a ShowTime of 1 s each 50 ms frame adds 0.05: index 4 is the fifth frame (0.25), index
    // 14 the fifteenth (0.75) and index 19 the twentieth. That last one is compared exactly,
    // because the end must not leave a rounding error. The 21st frame shows that the hook runs
    // only once.
    const auto seen = alphas(21, 50);
    EXPECT_NEAR(seen[4], 0.25f, 1e-4);
    EXPECT_NEAR(seen[14], 0.75f, 1e-4);
    EXPECT_EQ(seen[19], 1.0f);
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"in"}));
    EXPECT_EQ(panel->getFadeState(), cAlphaBack::Idle);
}

TEST_F(FadingPanel, IsFullyShownOnlyWhenTheFadeInHasEndedAtFullAlphaAndItIsVisible)
{
    panel->fadeIn();
    EXPECT_FALSE(panel->isFullyShown()) << "fading in";
    alphas(19, 50);
    EXPECT_FALSE(panel->isFullyShown()) << "one frame before the end";
    alphas(2, 50);
    EXPECT_TRUE(panel->isFullyShown());
    panel->fadeOut();
    EXPECT_FALSE(panel->isFullyShown()) << "fading out";
    // Stopping leaves the panel idle, and idle, visible and at alpha 1 is enough; no new fade-in
    // has to run.
    panel->stopFade();
    panel->setAlpha(1.0f);
    EXPECT_TRUE(panel->isFullyShown());
    panel->setAlpha(0.999f);
    EXPECT_FALSE(panel->isFullyShown()) << "the alpha must be exactly 1";
    panel->setAlpha(1.0f);
    panel->hide();
    EXPECT_FALSE(panel->isFullyShown()) << "hidden";
}

TEST_F(FadingPanel, ASecondFadeInDoesNotRestart)
{
    panel->fadeIn();
    alphas(10, 50);
    panel->fadeIn();
    // Ten frames gave 0.5 and five more give 0.75. Had the second call started over, the result
    // would be 0.25.
    EXPECT_NEAR(alphas(5, 50)[4], 0.75f, 1e-4);
}

TEST_F(FadingPanel, AReversedFadeContinuesFromTheAlphaReached)
{
    panel->fadeIn();
    alphas(5, 50); // alpha 0.25
    panel->fadeOut();
    // HideTime 2: 0.5 s remain, so 0.25 s later the alpha is 0.125.
    const auto seen = alphas(11, 50);
    // A full fade-out takes 2 s, so a frame takes off 0.025: five frames bring 0.25 down to 0.125
    // and ten bring it to 0. The eleventh is spare for rounding. The missing "in" shows that the
    // abandoned fade-in reports no end.
    EXPECT_NEAR(seen[4], 0.125f, 1e-4);
    EXPECT_EQ(seen[10], 0.0f);
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"out"}));
    EXPECT_FALSE(panel->isShown());
}

TEST_F(FadingPanel, FadeOutOfAnIdleTransparentPanelEndsAtTheNextFrame)
{
    panel->setAlpha(0.0f);
    // Nothing is left to fade, yet the end still has to run its hook and hide the panel, and it
    // does so in a frame and not inside fadeOut.
    panel->fadeOut();
    frame(16);
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"out"}));
    EXPECT_FALSE(panel->isShown());
}

TEST_F(FadingPanel, FadeOutAndCloseStartsFromFullAlphaAndDeletesThePanelAfterTheFrame)
{
    panel->setAlpha(0.5f);
    panel->fadeOutAndClose();
    // Ten frames are 0.5 s of the 2 s, which leaves 0.75. Starting from the alpha of 0.5 set above
    // could not give a value that high.
    EXPECT_NEAR(alphas(10, 50)[9], 0.75f, 1e-4) << "the whole HideTime, from alpha 1";
    // Brings the total to 38 frames or 1.9 s, just short of the end, so the panel must still be
    // there.
    alphas(28, 50);
    EXPECT_TRUE(Engine::cView::exists(panel));
    EXPECT_TRUE(panel->isShown());
    // The last steps of the 2 s fade (float steps may leave a sliver of time for one more frame).
    for (int i = 0; i < 3; ++i)
        frame(50);
    EXPECT_FALSE(Engine::cView::exists(panel)) << "closed and deleted after the frame";
    EXPECT_TRUE(panel->hooks.empty()) << "no fade-out hook for a close";
    // The panel is deleted by now, so the fixture must not go on holding it among its views.
    views.clear();
}

TEST_F(FadingPanel, FadeOutDuringACloseCancelsTheClose)
{
    panel->fadeOutAndClose();
    alphas(10, 50);
    panel->fadeOut();
    // Forty frames are the whole HideTime of 2 s, enough from any alpha. The panel ends hidden
    // with its hook run, as after a plain fadeOut.
    alphas(40, 50);
    EXPECT_TRUE(Engine::cView::exists(panel));
    EXPECT_FALSE(panel->isShown());
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"out"}));
}

TEST_F(FadingPanel, HidingEndsTheFadeWhereItStands)
{
    panel->fadeIn();
    alphas(10, 50);
    panel->hide();
    panel->show();
    const auto seen = alphas(2, 50);
    EXPECT_NEAR(seen[1], 0.5f, 1e-4) << "showing again does not resume the fade";
    EXPECT_EQ(panel->getFadeState(), cAlphaBack::Idle);
}

TEST_F(FadingPanel, AFadeStartedByTheEndHookIsCancelled)
{
    // The panel becomes idle after the hook returns, which wipes out a fade begun inside it. Code
    // that wants to chain fades has to start the next one later.
    panel->fade_out_when_in = true;
    panel->fadeIn();
    alphas(25, 50);
    EXPECT_EQ(panel->getFadeState(), cAlphaBack::Idle);
    EXPECT_EQ(child->getAlpha(), 1.0f);
}

TEST_F(FadingPanel, ADisabledPanelHoldsItsFade)
{
    panel->fadeIn();
    alphas(5, 50);
    panel->disable();
    // The first five frames reached 0.25, and ten more while disabled leave it there.
    EXPECT_NEAR(alphas(10, 50)[9], 0.25f, 1e-4);
}

TEST_F(FadingPanel, FadeTimesOfZeroDoNotDivideByZero)
{
    panel->setShowTime(0.0f);
    panel->setHideTime(0.0f);
    // Three calls without a frame between them work out times from zero lengths, and the last one
    // wins. A division by zero that gave NaN would fail the check below, as NaN equals nothing.
    panel->fadeIn();
    panel->fadeOut();
    panel->fadeIn();
    frame(16);
    EXPECT_EQ(child->getAlpha(), 1.0f);
}

// --- Sliding panel -------------------------------------------------------------------------------

class ProbeSlider : public cMovableBack
{
public:
    using cMovableBack::cMovableBack;
    void onSlidIn() override { hooks.push_back("in"); }
    // Passes on to the base, because the tests count on a finished slide-out hiding the panel.
    void onSlidOut() override
    {
        hooks.push_back("out");
        cMovableBack::onSlidOut();
    }
    void onSlideInStart() override
    {
        hooks.push_back("start");
        enable();
    }
    // Belongs to the object, unlike the static list of the fading probe, because no test here
    // reads it after the panel is gone.
    std::vector<std::string> hooks;
};

class SlidingPanel : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("ui/shop.png");
        panel = make<ProbeSlider>(R"(<Shop Visible="1" Enable="1" HiddenPlace="0,600" WorkPlace="0,0">
            <Background><Board Visible="1" Picture="ui/shop.png" position="400,300" size="10,10"/></Background>
          </Shop>)");
        board = dynamic_cast<cPicture*>(panel->getDecorations().at(0));
    }

    // The holder is what slides; the decorations are its children and move with it.
    float holderY() const { return panel->getBackPicture()->getPosition().y; }

    ProbeSlider* panel = nullptr;
    cPicture* board = nullptr;
};

TEST_F(SlidingPanel, DecorationsLiveInTheHolderAtTheirWorkPlacePositions)
{
    EXPECT_EQ(board->getParent(), panel->getBackPicture());
    EXPECT_EQ(board->getPosition(), Vector2(400, 300));
    panel->slide(cMovableBack::SlideOut, panel->getWorkPlace(), panel->getHiddenPlace());
    // Twenty frames are 1 s, well over the 0.25 s of the slide. The holder then stands at y 600
    // and the board reports 300 + 600 = 900, so its position includes that of the holder.
    for (int i = 0; i < 20; ++i)
        frame(50);
    EXPECT_EQ(board->getPosition(), Vector2(400, 900));
}

TEST_F(SlidingPanel, SlidesAtItsSpeedAndLandsExactly)
{
    // 600 units at 2400 per second: 0.25 s, 40 units in a frame of 1/60 s.
    panel->slide(cMovableBack::SlideIn, Vector2(0, 600), Vector2(0, 0));
    // The content is hidden for as long as the panel moves and comes back only when a slide-in has
    // ended.
    EXPECT_FALSE(panel->getContentControl()->isShown());
    std::vector<float> ys;
    for (int i = 0; i < 3; ++i)
    {
        frame(50);
        ys.push_back(holderY());
    }
    // A 50 ms frame covers 2400 * 0.05 = 120 units, so one frame leads from 600 to 480 and three
    // lead to 240.
    EXPECT_NEAR(ys[0], 480.0f, 1e-3);
    EXPECT_NEAR(ys[2], 240.0f, 1e-3);
    EXPECT_TRUE(panel->isMoving());
    // Two more frames end the 0.25 s; float steps may leave a sliver of time for a third.
    for (int i = 0; i < 3; ++i)
        frame(50);
    EXPECT_EQ(holderY(), 0.0f);
    EXPECT_FALSE(panel->isMoving());
    EXPECT_TRUE(panel->getContentControl()->isShown());
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"start", "in"}));
}

TEST_F(SlidingPanel, ReversingASlideOutStartsFromWhereTheHolderIs)
{
    panel->slide(cMovableBack::SlideOut, Vector2(0, 0), Vector2(0, 600));
    frame(100); // at 240
    panel->slide(cMovableBack::SlideIn, panel->getBackPicture()->getPosition(), Vector2(0, 0));
    // The holder is at most 240 away, and three frames can cover 360, so it must have landed.
    // Starting from its current place avoids a jump to the hidden place.
    for (int i = 0; i < 3; ++i)
        frame(50);
    EXPECT_EQ(holderY(), 0.0f);
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"start", "in"})) << "no end hook for the abandoned slide";
    EXPECT_TRUE(panel->isShown());
}

TEST_F(SlidingPanel, SlidingOutHidesThePanelAndTheNextSlideInShowsIt)
{
    panel->slide(cMovableBack::SlideOut, Vector2(0, 0), Vector2(0, 600));
    // Six frames are 0.3 s, a little more than the 0.25 s needed, which leaves room for rounding.
    for (int i = 0; i < 6; ++i)
        frame(50);
    EXPECT_FALSE(panel->isShown());
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"out"}));
    panel->slide(cMovableBack::SlideIn, Vector2(0, 600), Vector2(0, 0));
    // Checked without a frame in between: slide itself shows the panel, since a hidden one would
    // otherwise stay out of sight.
    EXPECT_TRUE(panel->isShown());
}

TEST_F(SlidingPanel, AZeroLengthSlideEndsAtTheNextStep)
{
    panel->slide(cMovableBack::SlideIn, Vector2(0, 0), Vector2(0, 0));
    // Even with no distance to cover, the slide goes through its start and its end, so code
    // waiting for the hooks is not left hanging.
    frame(16);
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"start", "in"}));
    EXPECT_TRUE(panel->getContentControl()->isShown());
}

TEST_F(SlidingPanel, StoppingASlideLeavesTheContentHidden)
{
    panel->slide(cMovableBack::SlideOut, Vector2(0, 0), Vector2(0, 600));
    frame(50);
    // The places given with AtRest do not move the holder: it stays at the 120 reached in one
    // frame. No end is run either, so the content that the slide-out hid stays hidden until a
    // slide-in finishes.
    panel->slide(cMovableBack::AtRest, Vector2(), Vector2());
    frame(50);
    EXPECT_NEAR(holderY(), 120.0f, 1e-3);
    EXPECT_FALSE(panel->getContentControl()->isShown());
}

} // namespace
