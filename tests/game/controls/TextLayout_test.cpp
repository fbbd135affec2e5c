/*
 * Checks how a text becomes paragraphs, lines and clipped glyph pictures. setText reads the
 * markup, gives each printed character an item with a picture, and breaks the items into lines;
 * clip() then picks the lines and items that meet the window and shows their pictures. Modes,
 * fonts and size are therefore set before setText, and clip() comes before any look at visible
 * lines or drawn quads. Most expected numbers follow from the box font, whose cells are 10 wide
 * and 12 high, in a window whose corner is at (100, 200).
 */
#include "game/controls/cTextLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/kernel/cString.h"
#include "game/controls/cClipPicture.h"
#include "tests/game/controls/RichTextFixture.h"

namespace
{

using richtext::RichTextTest;

// Returns the message of a thrown Engine::cString, or "(nothing)" if the body ends normally, so a
// missing failure shows up as a readable mismatch. Exceptions of other types pass through to the
// test framework.
std::wstring layoutThrown(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const Engine::cString& error)
    {
        return error.wide();
    }
    return L"(nothing)";
}

// --- Markup ------------------------------------------------------------------------------------

struct MarkupCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::wstring text;
    std::wstring printed;
};

class TextLayoutMarkup : public RichTextTest, public testing::WithParamInterface<MarkupCase>
{
};

// A group that is kept as text has to print its parentheses, equals sign and digits. The normal
// font is used for that, since a font skips the characters it lacks.
TEST_P(TextLayoutMarkup, GroupsThatReadPrintNothingAndOthersPrintAsText)
{
    cTextLayout& text = makeLayout(700, 100, "normal");
    text.setText(GetParam().text, 1, 0);
    EXPECT_EQ(printed(text), GetParam().printed);
}

// A group with an unknown key is swallowed without effect, and a leading blank is enough to make
// the key unknown. A known key with a value that cannot be read prints the whole group as text. In
// "(c=(x))y" the inner "(x)" is an unknown group and vanishes, which leaves "(c=" and ")y" to
// print.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutMarkup,
    testing::Values(MarkupCase{"colour", L"ab(c=0xFFFF0000)cd", L"abcd"},
                    MarkupCase{"unknown_group_is_consumed", L"(zoom=2)ab", L"ab"},
                    MarkupCase{"blank_before_key_is_unknown", L"( f=big)ab", L"ab"},
                    MarkupCase{"bad_alignment", L"(a=middle)ab", L"(a=middle)ab"},
                    MarkupCase{"unclosed_group", L"(f=big", L"(f=big"},
                    MarkupCase{"unknown_font", L"(f=nosuch)ab", L"(f=nosuch)ab"},
                    MarkupCase{"blank_around_alias", L"(f= big)a", L"(f= big)a"},
                    MarkupCase{"bad_colour", L"(c=0xZZ)a", L"(c=0xZZ)a"},
                    MarkupCase{"colour_with_nine_digits", L"(c=0x123456789)a", L"(c=0x123456789)a"},
                    MarkupCase{"nested_group_in_colour", L"(c=(x))y", L"(c=)y"},
                    MarkupCase{"open_at_the_end", L"a((", L"a(("}, MarkupCase{"stray_close", L"x)y", L"x)y"},
                    MarkupCase{"tab_prints_nothing", L"a\tb", L"ab"},
                    MarkupCase{"empty_group", L"()ab", L"ab"},
                    MarkupCase{"line_feeds_make_paragraphs", L"a\n\nb", L"a\n\nb"}),
    [](const auto& info) { return std::string(info.param.name); });

// Groups take up no item, so c is item 2 although a colour group stands before it. "default"
// brings back the opaque white that a and b had.
TEST_F(RichTextTest, ColourGroupsApplyFromTheNextCharacter)
{
    cTextLayout& text = makeLayout(700, 100);
    text.setText(L"ab(c=0xFFFF0000)c(c=0xFF0000)d(c= 0xFF00FF00)e(c=default)f", 1, 0);
    ASSERT_EQ(printed(text), L"abcdef");
    EXPECT_EQ(item(0, 1).m_colour, 0xFFFFFFFFu);
    EXPECT_EQ(item(0, 2).m_colour, 0xFFFF0000u);
    EXPECT_EQ(item(0, 3).m_colour, 0x00FF0000u) << "six digits leave the alpha 0";
    EXPECT_EQ(item(0, 4).m_colour, 0xFF00FF00u) << "blanks may precede a colour";
    EXPECT_EQ(item(0, 5).m_colour, 0xFFFFFFFFu);
    EXPECT_EQ(item(0, 2).m_picture->getColor().toARGB(), 0xFFFF0000u);
}

TEST_F(RichTextTest, MarkupOffPrintsParentheses)
{
    cTextLayout& text = makeLayout(700, 100, "normal");
    text.setMarkup(0);
    text.setText(L"(zoom=2)ab", 1, 0);
    EXPECT_EQ(printed(text), L"(zoom=2)ab");
}

// A paragraph fixes its font and alignment when it begins. Groups inside "ab" therefore change
// only "cd", and the defaults written after "cd" take effect with "ef".
TEST_F(RichTextTest, FontAndAlignmentGroupsTakeEffectInTheNextParagraph)
{
    cTextLayout& text = makeLayout(700, 100);
    text.setText(L"(f=big)(a=right)ab\ncd(f=default)(a=default)\nef", 1, 0);
    ASSERT_EQ(text.getParagraphCount(), 3);
    EXPECT_EQ(text.getParagraph(0)->m_font, text.findFont(L"box"));
    EXPECT_EQ(text.getParagraph(0)->m_align, cTextLayout::kAlignLeft);
    EXPECT_EQ(text.getParagraph(1)->m_font, text.findFont(L"big"));
    EXPECT_EQ(text.getParagraph(1)->m_align, cTextLayout::kAlignRight);
    EXPECT_EQ(item(1, 0).m_width, 20) << "the big font doubles the glyphs";
    EXPECT_FLOAT_EQ(item(1, 0).m_advance, 20.0f);
    EXPECT_EQ(text.getParagraph(2)->m_font, text.findFont(L"box"));
    EXPECT_EQ(text.getParagraph(2)->m_align, cTextLayout::kAlignLeft);
    EXPECT_EQ(item(0, 0).m_width, 10);
}

// Skipped characters leave no item behind, so the space is item 2 of "ab c". Its width comes from
// the font's spaceWidth rather than from a glyph, which is why the glyph's advance is 0.
TEST_F(RichTextTest, CharactersTheFontLacksAreSkippedButSpacesPrint)
{
    cTextLayout& text = makeLayout(700, 100);
    text.setText(L"a-b c!", 1, 0);
    EXPECT_EQ(printed(text), L"ab c");
    EXPECT_EQ(item(0, 2).m_width, 10) << "a space is spaceWidth x multiplier wide";
    EXPECT_EQ(item(0, 2).m_glyph.advance, 0.0f);
}

// --- Glyphs ------------------------------------------------------------------------------------

TEST_F(RichTextTest, EachCharacterIsAClippedPictureOfItsGlyph)
{
    cTextLayout& text = makeLayout(700, 100);
    owner->setDeep(3.0f);
    text.setText(L"ab", 1, 0);
    const sLayoutItem& b = item(0, 1);
    ASSERT_NE(b.m_picture, nullptr);
    EXPECT_EQ(b.m_kind, 0);
    EXPECT_EQ(b.m_picture->getParent(), owner);
    EXPECT_FLOAT_EQ(b.m_picture->getDeep(), 3.0f + 0.6f + 0.01f);
    EXPECT_EQ(b.m_picture->getClipRect(), RectF(100, 200, 800, 300));
    EXPECT_EQ(b.m_picture->getSize(), Vector2(10, 10));
    // The box of a 10 x 10 glyph at (10, 0 + edge 10 - interlinear 12) spans 10 ... 19, -2 ... 7; the
    // picture sits at its centre in the window at (100, 200).
    EXPECT_EQ(b.m_box, RectF(10, -2, 19, 7));
    // The middle of the box is (10 + 19) / 2 = 14.5 across and (-2 + 7) / 2 = 2.5 down; the
    // window's corner at (100, 200) is added to it.
    EXPECT_EQ(b.m_picture->getPosition(), Vector2(114.5f, 202.5f));
    // m_rect is the character's full cell in the line, 10 by 12, while m_box frames the glyph,
    // with its right and bottom edges one less than left or top plus size.
    EXPECT_EQ(b.m_rect, RectF(10, 0, 20, 12));
}

// "ab cd" needs 50 and the window has 45, so it takes two lines and the space between them is
// dropped. Pictures are shown by clip(), so it has to run before the frame is drawn.
TEST_F(RichTextTest, TheRecordingDeviceDrawsTheShownGlyphsInTheirLines)
{
    cTextLayout& text = makeLayout(45, 100);
    text.setText(L"ab cd", 1, 0);
    text.clip();
    const std::vector<uitest::DrawnQuad> quads = frame();
    ASSERT_EQ(quads.size(), 4u) << "spaces dropped at the line ends are never shown";
    EXPECT_EQ(richtext::boxTextByRight(quads), L"abcd");
    // The glyph's box starts at -2, above the window, and the picture's clip rectangle removes
    // that part.
    EXPECT_FLOAT_EQ(quads[0].top(), 200.0f) << "cut at the window's top";
    EXPECT_FLOAT_EQ(quads[2].top(), 209.0f) << "the second line is 12 lower";
    // b's centre at 114.5 less half its size of 10 gives 109.5. Drawn corners lie half a pixel
    // further left and up, hence 109; the second line's top follows in the same way, 214.5 - 5 -
    // 0.5 = 209.
    EXPECT_FLOAT_EQ(quads[1].left(), 109.0f);
}

TEST_F(RichTextTest, TheBakedFontWrapsWordsInsideTheWindow)
{
    cTextLayout& text = makeLayout(80, 100, "normal");
    text.setText(L"hello world again", 1, 0);
    ASSERT_EQ(lines(text), L"hello|world|again");
    for (const sLayoutLine& line : text.getAllLines())
    {
        EXPECT_LE(line.m_rect.width(), 80.0f);
        EXPECT_EQ(line.m_rect.height(), 22.0f) << "the larger of edge and interlinear";
    }
    text.clip();
    const std::vector<uitest::DrawnQuad> quads = frame();
    ASSERT_EQ(quads.size(), 15u) << "one quad per letter; the spaces at the line ends are dropped";
    for (const uitest::DrawnQuad& quad : quads)
    {
        EXPECT_EQ(quad.texture, deviceTexture("fonts/normal.png"));
        EXPECT_GE(quad.left(), 100.0f);
        // The added 0.5 undoes the half pixel shift of the drawn corners before the comparison
        // with the window's right edge, 100 + 80.
        EXPECT_LE(quad.corner[3].x + 0.5f, 180.0f);
    }
    // "hello" fills quads 0 to 4, so quad 5 is the w that opens the second line.
    EXPECT_LT(quads[0].top(), quads[5].top()) << "the second line lies below the first";
}

// --- Lines -------------------------------------------------------------------------------------

struct LayoutWrapCase
{
    const char* name;
    float width;
    std::wstring text;
    // The expected lines joined with '|', so two bars in a row stand for an empty line.
    std::wstring lines;
};

class TextLayoutWrap : public RichTextTest, public testing::WithParamInterface<LayoutWrapCase>
{
};

TEST_P(TextLayoutWrap, BreaksAtSpacesAndCutsLongWords)
{
    cTextLayout& text = makeLayout(GetParam().width, 100);
    text.setText(GetParam().text, 1, 0);
    EXPECT_EQ(lines(text), GetParam().lines);
}

// A line may end exactly at the limit: "ab cd" is 50 wide and fits 50, but not 45. A word too long
// for any line first moves to a new one and is then cut, so at width 45 "abcdefg" gives four
// cells, then three. Trailing spaces that no longer fit leave an empty line behind, yet a
// paragraph made only of spaces keeps its first one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutWrap,
    testing::Values(LayoutWrapCase{"fits", 100, L"ab cd", L"ab cd"},
                    LayoutWrapCase{"breaks_at_spaces", 45, L"ab cd ef", L"ab|cd|ef"},
                    LayoutWrapCase{"ends_exactly_at_the_limit", 50, L"ab cd ef", L"ab cd|ef"},
                    LayoutWrapCase{"long_word_moves_then_is_cut", 45, L"ab abcdefg", L"ab|abcd|efg"},
                    LayoutWrapCase{"empty_paragraph", 100, L"ab\n\ncd", L"ab||cd"},
                    LayoutWrapCase{"spaces_only_paragraph_keeps_its_first", 100, L"   ", L" "},
                    LayoutWrapCase{"only_spaces_left_make_an_empty_line", 25, L"ab   ", L"ab|"}),
    [](const auto& info) { return std::string(info.param.name); });

// A paragraph without items still gets one line, with m_first 0 and a rectangle as wide as the
// window, so it can be hit and counted. Three lines of 12 add up to the height of 36.
TEST_F(RichTextTest, AnEmptyParagraphIsAsHighAsItsInterlinear)
{
    cTextLayout& text = makeLayout(100, 100);
    text.setText(L"ab\n\ncd", 1, 0);
    const auto& all = text.getAllLines();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].m_first, 0);
    EXPECT_TRUE(text.isEmptyLine(1));
    EXPECT_EQ(all[1].m_rect, RectF(0, 12, 100, 24));
    EXPECT_EQ(all[2].m_rect.top, 24.0f);
    EXPECT_EQ(text.getContentHeight(), 36.0f);
}

struct AlignCase
{
    const char* name;
    const wchar_t* word;
    // "ab cd" is 50 wide in a window of 100, which leaves 50 to place: all of it on the left for
    // right alignment, 25 on each side for centre.
    float left;
    float right;
};

class TextLayoutAlign : public RichTextTest, public testing::WithParamInterface<AlignCase>
{
};

TEST_P(TextLayoutAlign, PlacesTheLineInItsWindow)
{
    cTextLayout& text = makeLayout(100, 100);
    text.setText(std::wstring(L"(a=") + GetParam().word + L")\nab cd", 1, 0);
    ASSERT_EQ(text.getAllLines().size(), 2u);
    const RectF& rect = text.getAllLines()[1].m_rect;
    EXPECT_EQ(rect.left, GetParam().left);
    EXPECT_EQ(rect.right, GetParam().right);
    EXPECT_EQ(item(1, 0).m_rect.left, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutAlign,
                         testing::Values(AlignCase{"left", L"left", 0, 50},
                                         AlignCase{"right", L"right", 50, 100},
                                         AlignCase{"centre", L"center", 25, 75},
                                         AlignCase{"fill_last_line_is_left", L"fill", 0, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// The trailing space has to go before the spare room is shared out. "a b" is 30 wide and leaves 15
// for its one inner space; with the trailing space still counted only 5 would be left, and b would
// stop short of the edge. The last line, "cd", is not stretched.
TEST_F(RichTextTest, AFilledLineReachesTheRightEdgeAfterItsTrailingSpaceIsDropped)
{
    cTextLayout& text = makeLayout(45, 100);
    text.setText(L"(a=fill)\na b cd", 1, 0);
    ASSERT_EQ(lines(text), L"|a b|cd");
    const RectF& rect = text.getAllLines()[1].m_rect;
    EXPECT_EQ(rect, RectF(0, 12, 45, 24));
    // a at 0; the space takes the whole spare room of 15; b ends at the edge.
    EXPECT_EQ(item(1, 2).m_rect.left, 35.0f);
    EXPECT_EQ(item(1, 2).m_rect.right, 45.0f);
}

// Without kept spaces the same text at this width gives "ab|cd|ef". Here each space stays as the
// last item of its line, so a caret can stand beside it.
TEST_F(RichTextTest, KeptSpacesStayInTheLines)
{
    cTextLayout& text = makeLayout(45, 100);
    text.setKeepSpaces(1);
    text.setText(L"ab cd ef", 1, 0);
    EXPECT_EQ(lines(text), L"ab |cd |ef");
}

// Alignment works on a line kUnlimitedWidth wide rather than on the window. The text is 80 wide,
// so centring starts it 40 left of the middle, which is outside a window of 45, and clip() finds
// nothing to show.
TEST_F(RichTextTest, SingleLineModeNeverWrapsAndAlignsOnAHugeLine)
{
    cTextLayout& text = makeLayout(45, 100);
    text.setSingleLine(1);
    text.setDefaultAlign(cTextLayout::kAlignCentre);
    text.setText(L"ab cd ef", 1, 0);
    ASSERT_EQ(text.getAllLines().size(), 1u);
    EXPECT_EQ(text.getAllLines()[0].m_rect.left, cTextLayout::kUnlimitedWidth / 2 - 40);
    text.clip();
    EXPECT_TRUE(text.getLines().empty()) << "the text lies far right of the window";
    EXPECT_FALSE(item(0, 0).m_picture->isShown());
}

// The line from getLines() is trimmed to the items that meet the window, so its m_last is 2
// although the line holds six characters. d's box starts at 30, past the edge at 25.
TEST_F(RichTextTest, SingleLineModeShowsOnlyTheItemsInsideTheWindow)
{
    cTextLayout& text = makeLayout(25, 100);
    text.setSingleLine(1);
    text.setText(L"abcdef", 1, 0);
    text.clip();
    ASSERT_EQ(text.getLines().size(), 1u);
    EXPECT_EQ(text.getLines()[0].m_first, 0);
    EXPECT_EQ(text.getLines()[0].m_last, 2) << "c's box 20 ... 29 touches the window's edge at 25";
    EXPECT_EQ(text.getVisibleCount(), 3);
    EXPECT_TRUE(item(0, 2).m_picture->isShown());
    EXPECT_FALSE(item(0, 3).m_picture->isShown());
}

// Only the glyph is exchanged: the items keep their real characters, so printed() and getText()
// still read "ab cd". The loop includes the space at index 2, which shows a star as well.
TEST_F(RichTextTest, PasswordModeShowsStarsAndKeepsTheRealText)
{
    cTextLayout& text = makeLayout(700, 100, "normal");
    text.setPassword(1);
    text.setText(L"ab cd", 1, 0);
    ASSERT_EQ(printed(text), L"ab cd");
    EXPECT_EQ(text.getText(), L"ab cd");
    Engine::sGlyph star;
    ASSERT_TRUE(text.findFont(L"normal")->m_font->getGlyph(L'*', star));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(item(0, i).m_glyph.left, star.left) << i;
    text.setSize(30, 100);
    // The text has not changed, so the layout has to be forced to take up the new width.
    text.setText(L"ab cd", 1, 1);
    EXPECT_GT(text.getAllLines().size(), 1u);
    // The stars share one advance, so 30 divided by it and rounded down is the number that fits,
    // and the last index is one less.
    EXPECT_EQ(text.getAllLines()[0].m_last, int(30.0f / item(0, 0).m_advance) - 1)
        << "no break at the space: the line is cut where the stars stop fitting";
}

// The box font's cell of 10 cannot fit a width of 5, even on a line of its own. The size is made
// large enough before the font is changed, so that the last call fails on the font and not on the
// width. Messages are compared letter by letter.
TEST_F(RichTextTest, LayoutFailures)
{
    cTextLayout& text = makeLayout(5, 100);
    EXPECT_EQ(layoutThrown([&] { text.setText(L"a", 1, 0); }), L"too large item");
    EXPECT_EQ(layoutThrown([&] { text.setText(L" ", 1, 0); }), L"too large item")
        << "a space wider than the line ends the layout instead of making empty lines forever";
    text.setSize(100, 100);
    text.setDefaultFont(L"nosuch");
    EXPECT_EQ(layoutThrown([&] { text.setText(L"a", 1, 1); }), L"udefined default font");
}

// --- Rebuilds, clipping and scrolling --------------------------------------------------------------

TEST_F(RichTextTest, TheSameTextRebuildsOnlyWhenForced)
{
    // The third argument of setText forces a rebuild. Without it an equal text keeps the pictures
    // it has, which the unchanged pointer proves.
    cTextLayout& text = makeLayout(100, 100);
    text.setText(L"ab", 1, 0);
    cClipPicture* first = item(0, 0).m_picture;
    text.setText(L"ab", 1, 0);
    EXPECT_EQ(item(0, 0).m_picture, first);
    text.setText(L"ab", 1, 1);
    // The old picture still exists at this point, so the new one cannot have been given the same
    // address.
    EXPECT_NE(item(0, 0).m_picture, first);
    EXPECT_FALSE(first->isShown()) << "the old picture waits hidden for its deletion";
    frame();
    EXPECT_FALSE(Engine::cView::exists(first));
}

// Each word is 20 wide in a window of 25, so it gets a line of its own. The dropped spaces still
// count as items, which makes c item 3, e item 6 and g item 9.
TEST_F(RichTextTest, ClipShowsTheLinesInsideTheWindowAndScrollingMovesPictures)
{
    cTextLayout& text = makeLayout(25, 20);
    text.setText(L"ab cd ef gh", 1, 0);
    ASSERT_EQ(lines(text), L"ab|cd|ef|gh");
    text.clip();
    ASSERT_EQ(text.getLines().size(), 2u) << "lines 0 ... 12 and 12 ... 24 meet the window 0 ... 20";
    EXPECT_TRUE(item(0, 3).m_picture->isShown());
    EXPECT_FALSE(item(0, 6).m_picture->isShown());
    EXPECT_FALSE(text.needsClip());

    const Vector2 before = item(0, 0).m_picture->getPosition();
    text.setScroll(0, 24);
    EXPECT_TRUE(text.needsClip());
    EXPECT_EQ(item(0, 0).m_picture->getPosition(), before - Vector2(0, 24));
    text.clip();
    ASSERT_EQ(text.getLines().size(), 3u) << "lines 1 to 3 meet the window 24 ... 44";
    EXPECT_EQ(text.getLines()[0].m_line, 1);
    EXPECT_FALSE(item(0, 0).m_picture->isShown());
    EXPECT_TRUE(item(0, 9).m_picture->isShown());
}

// Pictures hold their clip rectangle in screen coordinates. A move of 10 to the right has to reach
// each of them, or they would be cut at the old window's edges.
TEST_F(RichTextTest, AWindowMoveGivesEveryPictureTheNewClip)
{
    cTextLayout& text = makeLayout(100, 100);
    text.setText(L"ab", 1, 0);
    text.setOrigin(110, 200);
    EXPECT_EQ(item(0, 1).m_picture->getClipRect(), RectF(110, 200, 210, 300));
    EXPECT_TRUE(text.needsClip());
}

TEST_F(RichTextTest, TheTextKeepsItsMarkupUntilEdited)
{
    cTextLayout& text = makeLayout(100, 100);
    text.setText(L"(c=0xFFFF0000)ab", 1, 0);
    EXPECT_EQ(text.getText(), L"(c=0xFFFF0000)ab");
}

} // namespace
