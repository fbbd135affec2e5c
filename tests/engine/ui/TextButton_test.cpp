/*
 * Checks two kinds of button that carry a text caption as a child: a row button whose glyphs
 * scatter on hover, and an animated button whose caption takes an offset, colour and scale from
 * the button's state. Tests build a button from XML, move the scripted mouse or press it, and read
 * the caption back, either from its sprite list as the last update left it or from the quads a
 * frame drew. The mouse helpers run a frame themselves, so one step of movement has been made when
 * they return, and the expected numbers count it.
 */
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextButtonT.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/engine/ui/TextButtonFixture.h"

namespace
{

using Engine::cButton;
using Engine::cTextAnimButton;
using Engine::cTextLine;
using RowButton = Engine::cTextButtonT<cButton, cTextLine>;
using uitest::DrawnQuad;

// Only the rows of list boxes are copied.
static_assert(std::is_copy_constructible_v<RowButton>);
static_assert(!std::is_copy_constructible_v<Engine::cTextButtonT<Engine::cAnimButton, cTextLine>>);
static_assert(!std::is_copy_constructible_v<cTextAnimButton>);

class TextButtons : public uitest::TextButtonTest
{
protected:
    void SetUp() override
    {
        uitest::TextButtonTest::SetUp();
        addPicture("ui/button.png", 8, 8);
        addPicture("ui/button_hover.png", 8, 8, 255, 0, 0);
    }

    // The XML of a 200 x 40 button at (400, 300) with depth 5 and a caption "ab" of the box font.
    static std::string buttonXml(const std::string& button_attributes, const std::string& text_attributes)
    {
        return R"(<Button Visible="1" Enable="1" Picture="ui/button.png" position="400,300" size="200,40" )"
               R"(deep="5" )" +
               button_attributes + R"(><Text Visible="1" Enable="1" String="ab" )" + kBox + " " +
               text_attributes + "/></Button>";
    }
    RowButton* row(const std::string& text_attributes = R"(Offset="100" Speed="200")",
                   const std::string& button_attributes = "")
    {
        return make<RowButton>(buttonXml(button_attributes, text_attributes));
    }
    cTextAnimButton* animButton(const std::string& text_attributes, const std::string& button_attributes = "")
    {
        return make<cTextAnimButton>(buttonXml(button_attributes, text_attributes));
    }

    // The centre y of each glyph quad of a caption, as its last update left them.
    template <class Caption> static std::vector<float> glyphCentres(Caption* caption)
    {
        // Corners 1 and 2 are one at the top and one at the bottom of the quad, so their mean is
        // its middle.
        std::vector<float> centres;
        for (const Engine::sQuad& quad : caption->getSpriteList())
            centres.push_back((quad.corner[1].y + quad.corner[2].y) / 2.0f);
        return centres;
    }
    // The quads drawn with the box font's texture.
    std::vector<DrawnQuad> glyphsDrawn(const std::vector<DrawnQuad>& drawn) const
    {
        std::vector<DrawnQuad> glyphs;
        for (const DrawnQuad& quad : drawn)
            if (quad.texture == deviceTexture("fonts/box.png"))
                glyphs.push_back(quad);
        return glyphs;
    }
};

TEST_F(TextButtons, TheCaptionFollowsTheButtonAndIsDrawnAboveIt)
{
    RowButton* button = row(R"(position="10,10")");
    auto* caption = button->getCaption();
    EXPECT_EQ(caption->getParent(), button);
    EXPECT_EQ(caption->getPosition(), Vector2(400, 300)) << "placed on the button";
    // One more than the button's depth of 5, which puts the caption above the button.
    EXPECT_FLOAT_EQ(caption->getDeep(), 6.0f);
    EXPECT_EQ(button->getText(), L"ab");

    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/button.png")) << "the button first";
    EXPECT_EQ(boxText({drawn[1], drawn[2]}), L"ab");

    button->moveTo(100, 100);
    EXPECT_EQ(caption->getPosition(), Vector2(100, 100)) << "a child moves with the button";

    // With UseTextPosition the position in the Text tag stands instead of being replaced by the
    // button's.
    RowButton* kept = row(R"(position="10,20")", R"(UseTextPosition="1")");
    EXPECT_TRUE(kept->getUseTextPosition());
    EXPECT_EQ(kept->getCaption()->getPosition(), Vector2(10, 20));
}

TEST_F(TextButtons, HoverScattersTheGlyphsAndUnhoverBringsThemBackOntoTheLine)
{
    RowButton* button = row();
    auto* caption = button->getCaption();
    // Lets the caption settle first: a frame in which no glyph moves clears the moving flag.
    frame();
    EXPECT_FALSE(caption->isMoving()) << "nothing to move on the line";

    moveTo(400, 300);
    ASSERT_EQ(button->getState(), cButton::StateHover);
    EXPECT_TRUE(caption->isScattered());
    // 200 units a second over 50 ms frames: 10 units a frame, even glyphs down, odd ones up.
    std::vector<float> centres = glyphCentres(caption);
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_NEAR(centres[0], 310.0f, 1e-3);
    EXPECT_NEAR(centres[1], 290.0f, 1e-3);
    const auto glyphs = glyphsDrawn(frame());
    ASSERT_EQ(glyphs.size(), 2u);
    // Drawn corners are half a unit less than the laid-out ones, hence the + 0.5. This is the
    // second step: 310 + 10 = 320.
    EXPECT_NEAR((glyphs[0].corner[1].y + glyphs[0].corner[2].y) / 2.0f + 0.5f, 320.0f, 1e-3)
        << "drawn where the update left it";
    // Eight more steps take the glyphs from 320 and 280 to 400 and 200, an Offset of 100 from the
    // line at 300; the remaining frames must leave them there.
    for (int i = 0; i < 20; ++i)
        frame();
    centres = glyphCentres(caption);
    EXPECT_FLOAT_EQ(centres[0], 400.0f) << "stops on its target";
    EXPECT_FLOAT_EQ(centres[1], 200.0f);
    EXPECT_FALSE(caption->isMoving()) << "cleared in the first frame without a move";

    moveTo(600, 300);
    EXPECT_FALSE(caption->isScattered());
    EXPECT_NEAR(glyphCentres(caption)[0], 390.0f, 1e-3);
    // moveTo made the first step back, to 390, and nine more end at 300. The ninth still moved the
    // glyphs, so the flag drops one frame later.
    for (int i = 0; i < 9; ++i)
        frame();
    EXPECT_TRUE(caption->isMoving());
    centres = glyphCentres(caption);
    EXPECT_FLOAT_EQ(centres[0], 300.0f);
    EXPECT_FLOAT_EQ(centres[1], 300.0f);
    frame();
    EXPECT_FALSE(caption->isMoving());
    EXPECT_EQ(glyphCentres(caption), (std::vector<float>{300.0f, 300.0f}));
}

TEST_F(TextButtons, AStepThatPassesTheTargetEndsOnIt)
{
    // Steps of 10 do not divide 15: uncut, the second one would put the glyphs at 320 and 280.
    RowButton* button = row(R"(Offset="15" Speed="200")");
    frame();
    moveTo(400, 300);
    frame();
    // 10 then 5 of the next 10 units.
    EXPECT_EQ(glyphCentres(button->getCaption()), (std::vector<float>{315.0f, 285.0f}));
}

TEST_F(TextButtons, PressingOrDisablingGathersTheGlyphs)
{
    RowButton* button = row();
    auto* caption = button->getCaption();
    frame();
    moveTo(400, 300);
    frame();
    // Two steps out have reached 320; the press runs a frame whose step already leads back, to
    // 310.
    press();
    EXPECT_EQ(button->getState(), cButton::StatePressed);
    EXPECT_FALSE(caption->isScattered());
    EXPECT_TRUE(caption->isMoving());
    EXPECT_NEAR(glyphCentres(caption)[0], 310.0f, 1e-3) << "on its way back";

    release();
    EXPECT_TRUE(caption->isScattered()) << "released over the button: hovered again";
    button->disable();
    EXPECT_FALSE(caption->isScattered());
    EXPECT_TRUE(caption->isMoving());
}

TEST_F(TextButtons, EveryStateRestartsTheGlyphsEvenWithoutAChange)
{
    RowButton* button = row();
    frame();
    ASSERT_FALSE(button->getCaption()->isMoving());
    button->setState(button->getState());
    EXPECT_TRUE(button->getCaption()->isMoving());
    // Cleared by hand, so that a restart by the invalid state below would show.
    button->getCaption()->setMoving(false);
    button->setState(7);
    EXPECT_FALSE(button->getCaption()->isMoving()) << "not a state";
}

TEST_F(TextButtons, AlphaAndTextReachTheCaption)
{
    RowButton* button = row();
    button->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(button->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(button->getCaption()->getAlpha(), 0.5f);
    const auto glyphs = glyphsDrawn(frame());
    ASSERT_EQ(glyphs.size(), 2u);
    // 0.5 x 255 is 127.5, which is drawn as 128.
    EXPECT_EQ(glyphs[0].alpha(), 128u);

    strings.table[L"cd"] = L"xyz";
    button->setText(L"cd");
    EXPECT_EQ(button->getText(), L"xyz") << "stored translated";
    EXPECT_EQ(boxText(glyphsDrawn(frame())), L"xyz");
}

TEST_F(TextButtons, ACopiedRowHasItsOwnCaption)
{
    RowButton* prototype = row(R"(Offset="40" Speed="80")", R"(UseTextPosition="1")");
    // Set on the prototype to show that a copy starts at rest, although it takes over offset and
    // speed.
    prototype->getCaption()->setMoving(true);
    auto* copy = adopt(new RowButton(*prototype));
    auto* caption = copy->getCaption();
    ASSERT_NE(caption, prototype->getCaption());
    EXPECT_EQ(caption->getParent(), copy);
    // One child: the copy has a caption of its own and not the prototype's as well.
    EXPECT_EQ(copy->getChildCount(), 1u);
    EXPECT_EQ(copy->getText(), L"ab");
    EXPECT_TRUE(copy->getUseTextPosition());
    EXPECT_FLOAT_EQ(caption->getOffset(), 40.0f);
    EXPECT_FLOAT_EQ(caption->getSpeed(), 80.0f);
    EXPECT_FALSE(caption->isMoving());
    EXPECT_EQ(copy->getTextureNormal(), prototype->getTextureNormal());

    copy->setText(L"zz");
    EXPECT_EQ(prototype->getText(), L"ab");
    copy->show();
    copy->moveTo(100, 100);
    const auto drawn = frame();
    std::vector<DrawnQuad> copied;
    // The copy was moved to y 100, so a top under 200 tells its glyphs from those of the
    // prototype.
    for (const DrawnQuad& quad : glyphsDrawn(drawn))
        if (quad.top() < 200.0f)
            copied.push_back(quad);
    EXPECT_EQ(boxText(copied), L"zz") << "drawn where the copy is";

    delete copy;
    // The copy was the last one added, so this drops its entry before the next frame runs.
    views.pop_back();
    EXPECT_EQ(boxText(glyphsDrawn(frame())), L"ab") << "the prototype keeps its caption";
}

TEST_F(TextButtons, AnAnimatedButtonGivesItsCaptionTheStatesLook)
{
    // A suffixed attribute belongs to one state; where it is missing the plain one applies, as
    // offset does on hover and Multiplier on press. Offsets are counted from the button's position
    // and do not add up: x goes from 400 to 401, then 402, then 401 again.
    cTextAnimButton* button =
        animButton(R"(Color="FF00FF00" color_pressed="0000FF" offset="1,1" offset_pressed="2,2" )"
                   R"(Multiplier="2" Multiplier_hover="3")");
    auto* caption = button->getCaption();
    // The load places the caption without its offset, which comes in with the first state change.
    EXPECT_EQ(caption->getPosition(), Vector2(400, 300));
    EXPECT_FLOAT_EQ(caption->getMultiplier(), 2.0f);

    moveTo(400, 300);
    EXPECT_EQ(caption->getPosition(), Vector2(401, 301));
    EXPECT_FLOAT_EQ(caption->getMultiplier(), 3.0f);
    EXPECT_EQ(caption->getColor().toARGB(), 0xFF00FF00u) << "no hover colour: the line's";

    press();
    EXPECT_EQ(caption->getPosition(), Vector2(402, 302));
    EXPECT_FLOAT_EQ(caption->getMultiplier(), 2.0f);
    EXPECT_EQ(caption->getColor().toARGB(), 0xFF0000FFu) << "RRGGBB keeps the line's alpha";

    moveTo(600, 300);
    release();
    EXPECT_EQ(button->getState(), cTextAnimButton::StateNormal);
    EXPECT_EQ(caption->getPosition(), Vector2(401, 301));
    EXPECT_EQ(caption->getColor().toARGB(), 0xFF00FF00u);
}

TEST_F(TextButtons, ACaptionWithoutMultiplierKeepsItsScaleThroughStateChanges)
{
    cTextAnimButton* button = animButton("");
    moveTo(400, 300);
    ASSERT_EQ(button->getState(), cTextAnimButton::StateHover);
    // A state change must not bring in a multiplier of 0 when the XML names none, as that would
    // shrink the glyphs to nothing. A box glyph is 0.1 of a texture 100 wide, hence the 10 below.
    EXPECT_FLOAT_EQ(button->getCaption()->getMultiplier(), 1.0f);
    const auto glyphs = glyphsDrawn(frame());
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].corner[1].x - glyphs[0].corner[0].x, 10.0f) << "drawn at full size";
}

TEST_F(TextButtons, UseTextPositionKeepsTheCaptionWhereItsLayoutPutIt)
{
    // Without UseTextPosition the hover would place the caption at (405, 305).
    cTextAnimButton* button = animButton(R"(position="50,60" offset_hover="5,5")", R"(UseTextPosition="1")");
    moveTo(400, 300);
    ASSERT_EQ(button->getState(), cTextAnimButton::StateHover);
    EXPECT_EQ(button->getCaption()->getPosition(), Vector2(50, 60));
}

} // namespace
