/*
 * Loads buttons from inline XML, runs frames over them and checks both the widgets' own state and
 * the quads that reach the device. The base fixture registers small pictures and holds the
 * composite layout; the skinned and coloured suites derive from it and add helpers that splice
 * extra XML into a button element. Tests change a button through its setters, draw a frame and
 * filter the result by texture, so an expectation covers the visible outcome as well as the
 * getter. Positions in the layouts are centres, which is where the expected left edges come from.
 */
#include "game/controls/cColoredTextAnimButton.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cSkinnedButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/TextButtonFixture.h"

namespace
{

using uitest::DrawnQuad;

// Shared ground for the three suites below: the skinned and coloured fixtures inherit its pictures
// and its quad filter, so changing a picture's size or frame layout here affects their
// expectations too.
class CompositeButtons : public uitest::TextButtonTest
{
protected:
    void SetUp() override
    {
        uitest::TextButtonTest::SetUp();
        addPicture("ui/button.png", 8, 8, 0, 128, 0);
        addPicture("ui/new.png", 8, 8, 255, 0, 0);
        addPicture("ui/overlay.png", 16, 4, 0, 0, 255); // four frames side by side
        addPicture("ui/skin_a.png", 8, 8, 255, 0, 0);
        addPicture("ui/skin_b.png", 8, 8, 0, 255, 0);
        addPicture("ui/skin_c.png", 8, 8, 0, 0, 255);
    }

    // Compares texture ids, so the result is empty when the picture was not drawn and has one
    // entry for each quad using it. Draw order is kept, which lets a caller read glyph quads as
    // text.
    std::vector<DrawnQuad> drawnWith(const std::vector<DrawnQuad>& drawn, const std::string& picture) const
    {
        std::vector<DrawnQuad> found;
        for (const DrawnQuad& quad : drawn)
            if (quad.texture == deviceTexture(picture))
                found.push_back(quad);
        return found;
    }

    // The sign stands before the overlay in the document but has the greater deep value, 7 against
    // 6, with the button itself at 5. The tests rely on this mismatch to tell drawing by depth
    // from drawing in document order. The overlay shares the button's centre, 400,300.
    static constexpr const char* kComplex =
        R"(<Button Visible="1" Enable="1" Picture="ui/button.png" position="400,300" size="100,40" deep="5">)"
        R"(<NewSign Picture="ui/new.png" position="440,280" size="16,16" deep="7"/>)"
        R"(<Pic Visible="1" Enable="1" Picture="ui/overlay.png" anim_columns="4" frames_count="4" )"
        R"(position="400,300" size="40,20" deep="6"><ScaleEffect max_scale="1.5,1.5" min_scale="0.5,0.5"/></Pic>)"
        R"(</Button>)";
};

// --- Composite button --------------------------------------------------------------------------------

TEST_F(CompositeButtons, TheSignIsShownAndHiddenOnRequest)
{
    cComplexButton* button = make<cComplexButton>(kComplex);
    EXPECT_EQ(button->getNewSign()->getParent(), button);
    EXPECT_FALSE(button->getNewSign()->isShown()) << "the sign waits for the game";
    EXPECT_TRUE(drawnWith(frame(), "ui/new.png").empty());

    button->showNewSign(true);
    const auto drawn = frame();
    ASSERT_EQ(drawnWith(drawn, "ui/new.png").size(), 1u);
    // The position is the centre of the sign: 440 less half of its width 16 gives 432.
    EXPECT_NEAR(drawnWith(drawn, "ui/new.png")[0].left(), 432, 0.01);
    // Expected in order of deep 5, 6, 7: button, overlay, sign. Drawing in document order would
    // put the sign before the overlay.
    EXPECT_EQ(textures(drawn), (std::vector<platform::gpu::TextureId>{deviceTexture("ui/button.png"),
                                                                      deviceTexture("ui/overlay.png"),
                                                                      deviceTexture("ui/new.png")}));
    button->showNewSign(false);
    EXPECT_TRUE(drawnWith(frame(), "ui/new.png").empty());
}

TEST_F(CompositeButtons, TheSignOfAHiddenButtonIsSeenOnceTheButtonIsShown)
{
    cComplexButton* button = make<cComplexButton>(kComplex);
    button->hide();
    button->showNewSign(true);
    // isShown reports the sign's own flag, while isVisible also takes the hidden parent into
    // account. Keeping the two apart is what lets a request made on a hidden button take effect
    // later, with no second call to showNewSign.
    EXPECT_TRUE(button->getNewSign()->isShown());
    EXPECT_FALSE(button->getNewSign()->isVisible());
    EXPECT_TRUE(frame().empty());
    button->show();
    EXPECT_EQ(drawnWith(frame(), "ui/new.png").size(), 1u);
}

TEST_F(CompositeButtons, TheOverlayPulsesAndComesBackToItsLoadedSize)
{
    cComplexButton* button = make<cComplexButton>(kComplex);
    auto* pic = button->getPic();
    // Kept from before the pulse, because stopping it has to bring back the render type as well as
    // the size.
    const unsigned flags = pic->getRenderType();
    button->setPicPulse(true);
    for (int i = 0; i < 5; ++i)
        frame(25); // a quarter of the wave: the top
    // The peak is the loaded size times max_scale: 40 * 1.5 = 60 wide and 20 * 1.5 = 30 high.
    EXPECT_NEAR(pic->getSize().x, 60.0f, 1e-3);
    EXPECT_NEAR(pic->getSize().y, 30.0f, 1e-3);
    // A frame of zero time draws the overlay while the pulse stays at its peak.
    const auto drawn = drawnWith(frame(0), "ui/overlay.png");
    ASSERT_EQ(drawn.size(), 1u);
    // Half of the enlarged width 60 is 30, so the left edge lies at 370. Without the pulse it
    // would be 400 - 20 = 380.
    EXPECT_NEAR(drawn[0].left(), 400 - 30, 0.05) << "scaled around its centre";

    button->setPicPulse(false);
    // Checked before another frame runs: switching the pulse off restores the size at once, not at
    // the next update.
    EXPECT_EQ(pic->getSize(), Vector2(40, 20));
    EXPECT_EQ(pic->getRenderType(), flags);
    // More time passes to show that the stopped pulse no longer changes the size.
    frame(100);
    EXPECT_EQ(pic->getSize(), Vector2(40, 20));
}

TEST_F(CompositeButtons, TheOverlayShowsTheFrameAskedFor)
{
    cComplexButton* button = make<cComplexButton>(kComplex);
    button->setPicFrame(2);
    EXPECT_EQ(button->getPic()->getFrame(), 2u);
    const auto drawn = drawnWith(frame(), "ui/overlay.png");
    ASSERT_EQ(drawn.size(), 1u);
    // Frames count from zero and the picture has four columns, so frame 2 begins at u = 2 / 4 =
    // 0.5.
    EXPECT_NEAR(drawn[0].corner[0].u, 0.5f, 1e-4);
    // The frame was 2 before this call, so ending on 0 shows that a negative index is raised to
    // the first frame and not ignored.
    button->setPicFrame(-1);
    EXPECT_EQ(button->getPic()->getFrame(), 0u) << "no frame before the first";
}

TEST_F(CompositeButtons, WithoutItsElementsTheButtonDrawsAlone)
{
    // With neither NewSign nor Pic in the element, the pulse and frame setters have no overlay to
    // work on and must do nothing. The frame between switching the pulse on and off also runs an
    // update in that state.
    cComplexButton* button = make<cComplexButton>(
        R"(<Button Visible="1" Enable="1" Picture="ui/button.png" position="400,300" size="100,40"/>)");
    button->setPicPulse(true);
    frame();
    button->setPicPulse(false);
    button->setPicFrame(3);
    EXPECT_EQ(textures(frame()), (std::vector<platform::gpu::TextureId>{deviceTexture("ui/button.png")}));
}

TEST_F(CompositeButtons, TheComplexButtonStillActsAsAButton)
{
    cComplexButton* button = make<cComplexButton>(kComplex);
    // Static, so the lambda can count without capturing anything. It outlives the test body, hence
    // the reset before use in case the test runs more than once in a process.
    static int clicks = 0;
    clicks = 0;
    button->setClickCallback([](Engine::cButtonPrototype*) { ++clicks; });
    // This point is the centre of the button and of the overlay drawn above it, so the click has
    // to reach the button although the overlay covers it.
    clickAt(400, 300);
    EXPECT_EQ(clicks, 1);
    button->disable();
    EXPECT_EQ(button->getState(), Engine::cButtonPrototype::StateDisabled);
}

// --- Skinned button ----------------------------------------------------------------------------------

class SkinnedButtons : public CompositeButtons
{
protected:
    // The skins text goes in after the caption, inside the Button element. An empty string
    // therefore gives a button that has a caption but no SkinList.
    cSkinnedButton* skinned(const std::string& skins)
    {
        return make<cSkinnedButton>(
            R"(<Button Visible="1" Enable="1" Picture="ui/button.png" position="400,300" size="100,40">)"
            R"(<Text Visible="1" Enable="1" String="go" )" +
            std::string(kBox) + "/>" + skins + "</Button>");
    }
    // The middle skin alone has a frame grid of two columns and two frames, so a test can tell
    // whether a switch takes the grid along with the texture.
    static constexpr const char* kThreeSkins = R"(<SkinList><Skin Picture="ui/skin_a.png"/>)"
                                               R"(<Skin Picture="ui/skin_b.png" anim_columns="2" frames_count="2"/>)"
                                               R"(<Skin Picture="ui/skin_c.png"/></SkinList>)";
};

TEST_F(SkinnedButtons, SkinsAreNumberedInDocumentOrderAndSwitchTheLook)
{
    cSkinnedButton* button = skinned(kThreeSkins);
    ASSERT_EQ(button->getSkinCount(), 3u);
    EXPECT_EQ(button->getSkin(1).getColumns(), 2u);

    const std::vector<std::string> pictures{"ui/skin_a.png", "ui/skin_b.png", "ui/skin_c.png"};
    // The order ends on index 1 on purpose: the frame count checked after the loop belongs to that
    // skin. Starting from 2 also shows that skins can be taken in an order other than the
    // document's.
    for (int index : {2, 0, 1})
    {
        button->setSkin(index);
        EXPECT_FALSE(button->isDifferent(button->getSkin(std::size_t(index))));
        const auto drawn = frame();
        EXPECT_EQ(drawnWith(drawn, pictures[std::size_t(index)]).size(), 1u) << index;
        // The skin replaces the picture from the Button element; it is not drawn on top of it.
        EXPECT_TRUE(drawnWith(drawn, "ui/button.png").empty());
        EXPECT_EQ(boxText(drawnWith(drawn, "fonts/box.png")), L"go") << "the caption stays";
    }
    EXPECT_EQ(button->getFramesCount(), 2u) << "the whole look is taken, frame grid included";
}

TEST_F(SkinnedButtons, TheSameSkinAgainLeavesTheButtonClean)
{
    cSkinnedButton* button = skinned(kThreeSkins);
    button->setSkin(1);
    EXPECT_TRUE(button->isDirty());
    // Building the vertices clears the dirty flag that the first switch raised. Without this step
    // the flag would still be up after the second call and the last check could not tell a repeat
    // from a real change.
    button->getVertices();
    ASSERT_FALSE(button->isDirty());
    button->setSkin(1);
    EXPECT_FALSE(button->isDirty());
}

TEST_F(SkinnedButtons, IndicesOutsideTheListChangeNothing)
{
    cSkinnedButton* button = skinned(kThreeSkins);
    // Clears the flag left by loading, so that any change made by a bad index would show up as
    // dirty.
    button->getVertices();
    // With three skins the valid indices are 0 to 2: 3 is the first one past the end, 100 lies far
    // outside and -1 is below the start.
    for (int index : {3, 100, -1})
    {
        button->setSkin(index);
        EXPECT_FALSE(button->isDirty()) << index;
    }
    EXPECT_EQ(drawnWith(frame(), "ui/button.png").size(), 1u);
    cSkinnedButton* bare = skinned("");
    EXPECT_EQ(bare->getSkinCount(), 0u);
    bare->setSkin(0);
    // The first button is still on the screen, so the picture is drawn twice, once for it and once
    // for the bare button whose setSkin(0) found an empty list.
    EXPECT_EQ(drawnWith(frame(), "ui/button.png").size(), 2u);
}

TEST_F(SkinnedButtons, ALaterLoadResizesTheListOrKeepsIt)
{
    cSkinnedButton* button = skinned(kThreeSkins);
    // The children are called S here and Skin elsewhere, so the list goes by position and not by
    // element name. Index 0, which was skin_a, now means skin_c, and the count drops from 3 to 2.
    button->load(*xml(R"(<Button Visible="1" Enable="1"><SkinList><S Picture="ui/skin_c.png"/>)"
                      R"(<S Picture="ui/skin_a.png"/></SkinList></Button>)"));
    ASSERT_EQ(button->getSkinCount(), 2u);
    button->setSkin(0);
    EXPECT_EQ(drawnWith(frame(), "ui/skin_c.png").size(), 1u);
    button->load(*xml(R"(<Button Visible="1" Enable="1"/>)"));
    EXPECT_EQ(button->getSkinCount(), 2u) << "without SkinList the list stays";
}

// --- Coloured text button ----------------------------------------------------------------------------

struct ColourCase
{
    // Used as the suffix of the generated test name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    // Spliced as it stands into the Button element, so it has to be valid XML attribute text or
    // empty.
    const char* attributes;
    DXColor enabled;
    DXColor disabled;
};

// Adds the parameter through WithParamInterface because the fixture base already brings in the
// test class. The TEST_F cases below share this fixture but have no parameter, so they must not
// call GetParam.
class ColouredButtons : public CompositeButtons, public testing::WithParamInterface<ColourCase>
{
protected:
    // The caption gets a grey of its own, FF808080, which is none of the colours expected below. A
    // caption still grey would mean that the button had not passed its colour on.
    cColoredTextAnimButton* coloured(const std::string& attributes, const char* enable = "1")
    {
        return make<cColoredTextAnimButton>(
            R"(<Button Visible="1" Enable=")" + std::string(enable) +
            R"(" Picture="ui/button.png" position="400,300" size="100,40" )" + attributes +
            R"(><Text Visible="1" Enable="1" String="ok" Color="FF808080" )" + std::string(kBox) +
            "/></Button>");
    }
};

TEST_P(ColouredButtons, TheCaptionTakesTheColourOfTheButtonsState)
{
    const ColourCase& c = GetParam();
    cColoredTextAnimButton* button = coloured(c.attributes);
    EXPECT_EQ(button->getEnabledColor(), c.enabled);
    EXPECT_EQ(button->getDisabledColor(), c.disabled);
    // Holds for the case without attributes too: both colours are then zero in all four
    // components, and the caption takes that in place of its own grey.
    EXPECT_EQ(button->getCaption()->getColor(), c.enabled) << "loaded enabled";
    button->disable();
    EXPECT_EQ(button->getCaption()->getColor(), c.disabled);
    button->enable();
    EXPECT_EQ(button->getCaption()->getColor(), c.enabled);
}

// The digits are read as alpha, red, green, blue. FFFFFF has no alpha digits and gives alpha 0,
// FFFF0000 is opaque red, and 80000000 is black with alpha 0x80 = 128, hence 128 / 255.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColouredButtons,
    testing::Values(ColourCase{"absent", "", DXColor(0, 0, 0, 0), DXColor(0, 0, 0, 0)},
                    ColourCase{"six_digits_keep_alpha_zero", R"(enable_text_color="FFFFFF")", DXColor(1, 1, 1, 0),
                               DXColor(0, 0, 0, 0)},
                    ColourCase{"eight_digits_set_alpha",
                               R"(enable_text_color="FFFF0000" disable_text_color="80000000")",
                               DXColor(1, 0, 0, 1), DXColor(0, 0, 0, 128.0f / 255.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColouredButtons, ADisabledButtonDrawsItsCaptionInTheDisabledColourAtOnce)
{
    cColoredTextAnimButton* button = coloured(R"(enable_text_color="FFFFFFFF" disable_text_color="FF0000FF")");
    // Draws a new frame at each call and takes one corner colour per glyph quad. The caption "ok"
    // has two glyphs, so two entries are expected each time, and a change of state has to show in
    // the very next frame.
    auto glyphColours = [&]
    {
        std::vector<std::uint32_t> colours;
        for (const DrawnQuad& quad : drawnWith(frame(), "fonts/box.png"))
            colours.push_back(quad.corner[0].color);
        return colours;
    };
    EXPECT_EQ(glyphColours(), (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));
    button->disable();
    EXPECT_EQ(glyphColours(), (std::vector<std::uint32_t>{0xFF0000FFu, 0xFF0000FFu}));
    button->enable();
    EXPECT_EQ(glyphColours(), (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));
}

TEST_F(ColouredButtons, AButtonLoadedDisabledStartsInTheDisabledColour)
{
    // Neither enable nor disable is called afterwards, so the disabled colour has to be applied by
    // the load itself. FF0000FF is opaque blue, that is (0, 0, 1, 1).
    cColoredTextAnimButton* button =
        coloured(R"(enable_text_color="FFFFFFFF" disable_text_color="FF0000FF")", "0");
    EXPECT_EQ(button->getCaption()->getColor(), DXColor(0, 0, 1, 1));
}

} // namespace
