/*
 * Checks how a line of text turns into quads: where the glyphs stand, how wide the line reports
 * itself and when it lays itself out again. A test makes a line from XML, runs a frame and
 * compares the recorded quads; in the box font a quad's left u tells its character. Changing the
 * text of an enabled line marks it dirty and the next frame does the layout, so quads and widths
 * are read after a frame. Besides the form with one sprite list, the tests cover one letter object
 * per glyph, copies, and the system font rendering the text into a single texture.
 */
#include "engine/ui/cTextLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/devices/graphics/cFontRenderTarget.h"
#include "engine/ui/cLetter.h"
#include "tests/engine/ui/TextFixture.h"

namespace
{

using Engine::cLetter;
using Engine::cTextLine;
using uitest::DrawnQuad;

class TextLines : public uitest::TextTest
{
protected:
    // A shown line of the box font at (400, 300) with the extra attributes.
    cTextLine* boxLine(const std::string& attributes)
    {
        return make<cTextLine>(std::string(R"(<Text Visible="1" Enable="1" position="400,300" )") + kBox + " " +
                               attributes + "/>");
    }

    // Drawn corners lie half a unit left of the laid-out edge; adding it back makes right(quad) -
    // quad.left() the full glyph width.
    static float right(const DrawnQuad& quad) { return quad.corner[1].x + 0.5f; }
    static float centreX(const DrawnQuad& quad) { return (quad.left() + right(quad)) / 2.0f; }
};

TEST_F(TextLines, AlignmentPlacesTheRunOnThePosition)
{
    // Ten advances of 10 make a run of 100: centred it spans 350 to 450, Align 1 starts it at 400
    // and Align 2 ends it there. The value 7, outside 0 to 2, acts like 1.
    const struct
    {
        int align;
        float left;
        float right;
    } cases[] = {{0, 350, 450}, {1, 400, 500}, {2, 300, 400}, {7, 400, 500}};
    for (const auto& c : cases)
    {
        cTextLine* line = boxLine("String=\"abcdefghij\" Align=\"" + std::to_string(c.align) + "\"");
        const auto drawn = frame();
        ASSERT_EQ(drawn.size(), 10u) << c.align;
        EXPECT_FLOAT_EQ(drawn.front().left(), c.left) << c.align;
        EXPECT_FLOAT_EQ(right(drawn.back()), c.right) << c.align;
        EXPECT_FLOAT_EQ(drawn.front().top(), 295.0f);
        EXPECT_EQ(boxText(drawn), L"abcdefghij");
        EXPECT_EQ(drawn.front().texture, deviceTexture("fonts/box.png")) << "drawn with the font texture";
        EXPECT_FLOAT_EQ(line->getTextWidth(), 100.0f);
        EXPECT_FLOAT_EQ(line->getTextHeight(), 10.0f);
        // Hidden, so that the next case's frame draws just its own ten quads.
        line->hide();
    }
}

TEST_F(TextLines, MultiplierIntersymbolAndSpacesSetThePen)
{
    cTextLine* line = boxLine(R"(String="a b" Align="1" Multiplier="2" Intersymbol="1.5" SpaceWidth="7")");
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    // Advance 10 x 1.5 = 15 unscaled; the glyph is 20 units wide, centred on the pen's half advance.
    EXPECT_FLOAT_EQ(centreX(drawn[0]), 400.0f + 2.0f * 7.5f);
    EXPECT_FLOAT_EQ(right(drawn[0]) - drawn[0].left(), 20.0f);
    // The space moves the pen by SpaceWidth, but adds Multiplier x SpaceWidth x Intersymbol to the width.
    EXPECT_FLOAT_EQ(centreX(drawn[1]), 400.0f + 2.0f * (15.0f + 7.0f + 7.5f));
    // This makes 81, while the pen ends at 2 x (15 + 7 + 15) = 74, so the width does not tell
    // where the pen stands after a space.
    EXPECT_FLOAT_EQ(line->getTextWidth(), 30.0f + 21.0f + 30.0f);
    EXPECT_FLOAT_EQ(line->getTextHeight(), 20.0f);
}

TEST_F(TextLines, LineBreaksAreStoredButNotDrawnAndTabsAdvanceLikeSpaces)
{
    // The XML writes a line break as the two characters /n, which the load turns into one.
    cTextLine* line = boxLine(R"(String="a/nb" Align="1")");
    EXPECT_EQ(line->getText(), L"a\nb");
    auto drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(right(drawn[0]), drawn[1].left()) << "side by side";

    line->setText(L"a\tb?\x4E00");
    drawn = frame();
    ASSERT_EQ(drawn.size(), 2u) << "characters the font lacks are dropped";
    EXPECT_FLOAT_EQ(drawn[1].left() - right(drawn[0]), 10.0f) << "the tab advanced by SpaceWidth";
}

TEST_F(TextLines, LoadingWithoutAStringEmptiesTheLine)
{
    cTextLine* line = boxLine(R"(String="abc")");
    ASSERT_EQ(frame().size(), 3u);
    // A second load on the same object: a missing String sets an empty text instead of leaving the
    // old one.
    line->load(*xml(std::string("<Text Visible=\"1\" Enable=\"1\" ") + kBox + "/>"));
    EXPECT_EQ(line->getText(), L"");
    EXPECT_TRUE(frame().empty());
    EXPECT_FLOAT_EQ(line->getTextWidth(), 0.0f);
    EXPECT_FLOAT_EQ(line->getTextHeight(), 0.0f) << "an empty line is no longer as high as its old text";
}

TEST_F(TextLines, TextsAreTranslatedWhenLocalized)
{
    strings.table[L"Greeting"] = L"hello";
    cTextLine* line = boxLine(R"(String="Greeting")");
    EXPECT_EQ(line->getText(), L"hello");
    EXPECT_EQ(boxText(frame()), L"hello");

    cTextLine* plain = boxLine(R"(String="Greeting" Localized="0")");
    EXPECT_EQ(plain->getText(), L"Greeting");
    plain->setLocalized(true);
    // The stored text is already "Greeting", so the translation has to come before the comparison
    // with the old text, or this call would change nothing.
    plain->setText(L"Greeting");
    EXPECT_EQ(plain->getText(), L"hello");
}

TEST_F(TextLines, SettingTheSameTextChangesNothing)
{
    cTextLine* line = boxLine(R"(String="abc")");
    frame();
    ASSERT_FALSE(line->isDirty());
    line->setText(L"abc");
    EXPECT_FALSE(line->isDirty());
    line->setText(L"abd");
    EXPECT_TRUE(line->isDirty());
    EXPECT_EQ(boxText(frame()), L"abd");
}

TEST_F(TextLines, ColourAndAlphaTintTheGlyphsOnce)
{
    cTextLine* line = boxLine(R"(String="ab" Color="0xFF102030")");
    auto drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].corner[0].color, 0xFF102030u);
    line->setAlpha(0.5f);
    // The new text forces a layout after the alpha was set; applied both in the layout and in
    // drawing, the alpha would come out near 64 instead of 128.
    line->setText(L"abc");
    drawn = frame();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].alpha(), 128u) << "the line's alpha is applied once, not squared";
    // 0x80 is 128/255, about 0.502 and not the 0.5 set above, but both give the same 32-bit
    // colour, so no new layout is due.
    line->setColor(DXColor::fromARGB(0x80102030));
    EXPECT_FALSE(line->isDirty()) << "the same colour as 32 bits";
}

TEST_F(TextLines, WithoutFontOrTextureNothingIsDrawn)
{
    auto* line = make<cTextLine>(R"(<Text Visible="1" Enable="1" Texture="fonts/box.png" String="abc"/>)");
    EXPECT_TRUE(line->isDirty()) << "nothing was laid out";
    EXPECT_TRUE(frame().empty());
    EXPECT_FALSE(line->hasGlyph(L'a'));
}

TEST_F(TextLines, AMissingFontFileFailsTheLoadNamingIt)
{
    std::string message;
    // The load throws the engine's string type, not a std::exception. Without a throw the message
    // stays empty and the check below fails.
    try
    {
        make<cTextLine>(R"(<Text Font="fonts/none.fnt" Texture="fonts/box.png"/>)");
    }
    catch (const Engine::cString& failure)
    {
        message = failure.narrow();
    }
    EXPECT_NE(message.find("fonts/none.fnt"), std::string::npos) << message;
}

TEST_F(TextLines, RightToLeftMirrorsTheTextKeepingLatinRuns)
{
    // The result is the whole text reversed with its runs of Latin letters and digits turned back:
    // the third case reads "!24 ,cba" and the alef when reversed, then "!42 ,abc" and the alef. A
    // space ends a run, so "abc 12" swaps its two words.
    const struct
    {
        std::wstring text;
        std::wstring mirrored;
    } cases[] = {
        {L"abc 12", L"12 abc"},
        {L"\x5D0\x5D1\x5D2", L"\x5D2\x5D1\x5D0"},
        {L"\x5D0 abc, 42!", L"!42 ,abc \x5D0"},
        {L"", L""},
        {L"x", L"x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cTextLine::reorderRightToLeft(c.text), c.mirrored);

    constants.set(L"game", L"RightToLeftEnable", L"1");
    boxLine(R"(String="abc 12" Align="1")");
    EXPECT_EQ(boxText(frame()), L"12abc");
    auto* ignoring = boxLine(R"(String="abc 12" IgnoreRightToLeft="1")");
    EXPECT_FALSE(ignoring->isRightToLeft());
}

TEST_F(TextLines, TheBakedFontSetsGlyphsOnOneBaselineAtTheirAdvances)
{
    auto* line = make<cTextLine>(std::string(R"(<Text Visible="1" Enable="1" position="100,50" Align="1" )") +
                                 kNormal + R"( String="Farm, Qj!"/>)");
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 8u) << "one quad per glyph, none for the space";
    // get() hands out a reference, which the decRef() at the end gives back.
    Engine::cFont* font = Engine::cFont::get(*resources, "fonts/normal.fnt");
    Engine::cTexture* texture = cached("fonts/normal.png");
    // The font stores advances as fractions of the texture's width, so they are multiplied by it
    // to get units.
    const float width = float(texture->getImageWidth());
    float pen = 0.0f;
    std::size_t quad = 0;
    for (wchar_t character : std::wstring(L"Farm, Qj!"))
    {
        if (character == L' ')
        {
            pen += line->getSpaceWidth();
            continue;
        }
        Engine::sGlyph glyph;
        ASSERT_TRUE(font->getGlyph(character, glyph));
        const DrawnQuad& drawn_quad = drawn[quad++];
        EXPECT_FLOAT_EQ(drawn_quad.corner[0].u, glyph.left);
        EXPECT_FLOAT_EQ(drawn_quad.corner[0].v, 1.0f - glyph.top);
        // A glyph is centred on its advance, so the expected centre is the pen plus half of that.
        EXPECT_NEAR(centreX(drawn_quad), 100.0f + pen + glyph.advance * width / 2.0f, 1e-3f);
        EXPECT_FLOAT_EQ(drawn_quad.top(), drawn[0].top()) << "every cell on the same baseline";
        pen += glyph.advance * width;
    }
    EXPECT_NEAR(line->getTextWidth(), pen, 1e-3f);
    font->decRef();
}

TEST_F(TextLines, TheLetterFormMakesOneLetterPerGlyph)
{
    auto* line = adopt(new cTextLine());
    line->load(*xml(std::string("<Text ") + kBox + "/>"));
    // Set before the text arrives, which then makes a cLetter per glyph instead of one sprite
    // list; the space gets none.
    line->setMultiSprites(false);
    line->setText(L"ab c");
    ASSERT_EQ(line->getLetters().size(), 3u);
    const cLetter* first = line->getLetters().front();
    const cLetter* last = line->getLetters().back();

    line->moveTo(400, 300);
    line->setAlign(1);
    line->show();
    line->enable();
    auto drawn = frame();
    ASSERT_EQ(drawn.size(), 3u) << "the letters are drawn, the line is not";
    EXPECT_EQ(boxText(drawn), L"abc");
    EXPECT_FLOAT_EQ(drawn[0].left(), 400.0f);
    EXPECT_FLOAT_EQ(drawn[2].left(), 430.0f);
    EXPECT_FLOAT_EQ(first->getDeep(), line->getDeep());
    // The third letter is character 3 of the text, counted from 0 with the space, which fits a
    // step of 0.01 per character.
    EXPECT_FLOAT_EQ(last->getDeep(), line->getDeep() + 0.03f);

    // Fewer glyphs: letters go from the front of the list; more: new ones are appended.
    line->setText(L"\tz");
    ASSERT_EQ(line->getLetters().size(), 1u) << "the tab has no glyph in this form";
    // Compares addresses: the surviving letter object is reused for the new glyph, not made anew.
    EXPECT_EQ(line->getLetters().front(), last);
    EXPECT_EQ(boxText(frame()), L"z");
    line->setText(L"xyz");
    ASSERT_EQ(line->getLetters().size(), 3u);
    EXPECT_EQ(line->getLetters().front(), last);
    EXPECT_EQ(boxText(frame()), L"xyz");
}

TEST_F(TextLines, ALetterDrawsItsGlyphRectangleInItsOwnColour)
{
    auto* letter = adopt(new cLetter());
    letter->setPicture("fonts/box.png");
    letter->setGlyphRect(0.1f, 0.0f, 0.2f, 1.0f);
    // The top byte is 0, yet the letter is drawn half opaque: the alpha comes from setAlpha() and
    // just the RGB from here.
    letter->setLetterColor(0x00336699);
    letter->setSize(Vector2(8, 6));
    letter->moveTo(50, 60);
    letter->show();
    letter->setAlpha(0.5f);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    // The position is the centre of the letter: 50 - 8 / 2 = 46 and 60 - 6 / 2 = 57.
    EXPECT_FLOAT_EQ(drawn[0].left(), 46.0f);
    EXPECT_FLOAT_EQ(drawn[0].top(), 57.0f);
    EXPECT_FLOAT_EQ(drawn[0].corner[0].u, 0.1f);
    EXPECT_FLOAT_EQ(drawn[0].corner[3].u, 0.2f);
    EXPECT_EQ(drawn[0].corner[0].color, 0x80336699u);
}

TEST_F(TextLines, ACopySharesTheFontAndTakesTheText)
{
    cTextLine* line = boxLine(R"(String="abc" Align="2" Multiplier="2")");
    // Taken before copying: the copy adds one reference to the shared font, and deleting the copy
    // must give it back.
    const int font_refs = refCount("fonts/box.fnt");
    auto* copy = adopt(new cTextLine(*line));
    EXPECT_EQ(refCount("fonts/box.fnt"), font_refs + 1);
    EXPECT_EQ(copy->getText(), L"abc");
    EXPECT_EQ(copy->getAlign(), 2);
    EXPECT_FLOAT_EQ(copy->getMultiplier(), 2.0f);
    EXPECT_TRUE(copy->getMultiSprites());
    line->hide();
    copy->show();
    copy->enable();
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(right(drawn[2]), 400.0f);
    delete copy;
    views.pop_back();
    EXPECT_EQ(refCount("fonts/box.fnt"), font_refs);
}

TEST_F(TextLines, ADisabledLineLaysOutWhenItsTextChanges)
{
    cTextLine* line = boxLine(R"(String="abc")");
    line->disable();
    line->setText(L"abcd");
    // No frame has run yet: a disabled line lays itself out inside setText() instead of waiting
    // for the next frame.
    EXPECT_FLOAT_EQ(line->getTextWidth(), 40.0f);
    EXPECT_EQ(frame().size(), 4u);
}

class TrueTypeLines : public TextLines
{
protected:
    void SetUp() override
    {
        TextLines::SetUp();
        constants.set(L"game", L"TTFUsage", L"1");
    }
};

TEST_F(TrueTypeLines, TheTextIsDrawnAsOneQuadOfItsRenderedSize)
{
    cTextLine* line = boxLine(R"(String="Hello" Align="1")");
    EXPECT_TRUE(line->isTrueType());
    EXPECT_TRUE(line->hasGlyph(wchar_t(0x4E00)));
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    // In this mode the line's picture is the render target that holds the rendered text, so its
    // size is the size of the line.
    const auto* texture = dynamic_cast<const Engine::cFontRenderTarget*>(line->getPicture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(drawn[0].texture, texture->getDeviceTexture());
    const float width = float(texture->getImageWidth());
    const float height = float(texture->getImageHeight());
    EXPECT_FLOAT_EQ(line->getTextWidth(), width);
    EXPECT_FLOAT_EQ(line->getTextHeight(), height);
    EXPECT_FLOAT_EQ(drawn[0].left(), 400.0f) << "Align 1 starts at the position";
    // The top is cut to a whole unit: a height of 15 would give 292.5 and so 292.
    EXPECT_FLOAT_EQ(drawn[0].top(), std::trunc(300.0f - height / 2.0f));
    EXPECT_FLOAT_EQ(right(drawn[0]) - drawn[0].left(), width);
    EXPECT_EQ(refCount("fonts/box.fnt"), -1) << "no bitmap font is loaded";

    line->setText(L"Hello, farm");
    frame();
    EXPECT_GT(line->getTextWidth(), width);
}

} // namespace
