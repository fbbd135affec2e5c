/*
 * Checks how a paragraph widget turns its string into a list of line widgets: splitting, wrapping,
 * placement, translation, alpha and the glyphs that get drawn. The fixture builds each widget from
 * attribute text in a font of fixed 10-unit cells, so the expected widths and places can be worked
 * out by hand. Loading already lays the text out, so the splitting and wrapping cases read the
 * lines straight after creation; those about drawing or a delayed layout run a frame first.
 */
#include "engine/ui/cMultilineText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/cTextLine.h"
#include "tests/engine/ui/TextFixture.h"

namespace
{

using Engine::cMultilineText;
using Engine::cTextLine;

// Paragraphs of the box font (every character and a space 10 units wide) in a box at (400, 300).
class MultilineTexts : public uitest::TextTest
{
protected:
    cMultilineText* paragraph(const std::string& attributes)
    {
        return make<cMultilineText>(std::string(R"(<Body Visible="1" Enable="1" position="400,300" )"
                                                R"(SpaceWidth="10" Align="1" )") +
                                    kBox + " " + attributes + "/>");
    }

    static std::vector<std::wstring> texts(const cMultilineText& widget)
    {
        std::vector<std::wstring> out;
        for (const cTextLine* line : widget.getLines())
            out.push_back(line->getText());
        return out;
    }
    static std::vector<float> ys(const cMultilineText& widget)
    {
        std::vector<float> out;
        for (const cTextLine* line : widget.getLines())
            out.push_back(line->getPosition().y);
        return out;
    }
};

using WrappedLines = std::vector<std::wstring>;

TEST_F(MultilineTexts, TheTextIsSplitAtLineFeeds)
{
    // The line feed is written as a slash followed by n, not as an escape sequence. It ends a line
    // rather than separating two, so "ab/n" gives one line and "/n" one empty line, while the
    // second of two in a row closes an empty line of its own.
    const struct
    {
        const char* text;
        WrappedLines lines;
    } cases[] = {
        {"", {}},
        {"/n", {L""}},
        {"ab", {L"ab"}},
        {"ab/n", {L"ab"}},
        {"ab/ncd", {L"ab", L"cd"}},
        {"ab/n/ncd", {L"ab", L"", L"cd"}},
    };
    for (const auto& c : cases)
    {
        cMultilineText* widget = paragraph(std::string("String=\"") + c.text + "\"");
        EXPECT_EQ(texts(*widget), c.lines) << c.text;
        widget->hide();
    }
}

TEST_F(MultilineTexts, VerticalAlignmentPlacesTheLinesInTheBox)
{
    // No Interlinear is given and the lines come out 40 apart, so half of it is 20. The box of
    // height 200 is centred on y 300 and spans 200 to 400: align 1 starts at 200 + 20 = 220, and
    // align 2 ends at 400 - 20 = 380.
    const struct
    {
        int align;
        std::vector<float> ys;
    } cases[] = {
        {0, {260, 300, 340}}, // centred on the widget's y
        {1, {220, 260, 300}}, // the first line half an Interlinear below the top (200)
        {2, {300, 340, 380}}, // the last line half an Interlinear above the bottom (400)
        {3, {300, 340, 380}}, // the first line at the widget's y
    };
    for (const auto& c : cases)
    {
        cMultilineText* widget =
            paragraph("size=\"100,200\" String=\"ab/ncd/nef\" VerticalAlign=\"" + std::to_string(c.align) + "\"");
        EXPECT_EQ(ys(*widget), c.ys) << c.align;
        widget->hide();
    }
    EXPECT_EQ(paragraph(R"(String="ab")")->getVerticalAlign(), 3) << "the default";
}

TEST_F(MultilineTexts, TheLinesAreDrawnWithTheirGlyphs)
{
    cMultilineText* widget = paragraph(R"(String="ab/nc" Interlinear="30" Color="0xFF00FF00")");
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 3u) << "the glyphs of the lines; the widget and its prototype draw nothing";
    EXPECT_EQ(boxText(drawn), L"abc");
    EXPECT_FLOAT_EQ(drawn[0].left(), 400.0f);
    // A line's y is the centre of its glyphs: 300 less half the glyph height of 10 gives 295, and
    // the second line, 30 further down, gives 325.
    EXPECT_FLOAT_EQ(drawn[0].top(), 295.0f);
    EXPECT_FLOAT_EQ(drawn[2].left(), 400.0f);
    EXPECT_FLOAT_EQ(drawn[2].top(), 325.0f);
    EXPECT_EQ(drawn[2].corner[0].color, 0xFF00FF00u) << "the lines take the prototype's colour";
    const Vector2 size = widget->getTextSize();
    // The width is that of the longer line, two cells of 10. The height is one glyph plus one
    // Interlinear for the second line.
    EXPECT_FLOAT_EQ(size.x, 20.0f);
    EXPECT_FLOAT_EQ(size.y, 10.0f + 30.0f);
}

TEST_F(MultilineTexts, WordWrapBreaksAtSpacesKeepingTheSpace)
{
    // At width 50 five characters fit. "ab cd" fills the box exactly, " ef" starts the next line
    // with its space, and " ef gh" would need 60, so " gh" moves on again.
    const struct
    {
        const char* text;
        WrappedLines lines;
    } cases[] = {
        {"ab cd ef gh", {L"ab cd", L" ef", L" gh"}},
        {"abcdefghij", {L"abcdefghij"}},                   // one long word stays whole
        {"ab cdefghijk", {L"ab", L" cdefghijk", L""}},     // breaking at the front: one more line
        {"abcd/nabc def", {L"abcd", L"abc", L" def"}},     // each piece on its own
    };
    for (const auto& c : cases)
    {
        cMultilineText* widget = paragraph(std::string("size=\"50,100\" WrapText=\"1\" String=\"") + c.text + "\"");
        EXPECT_EQ(texts(*widget), c.lines) << c.text;
        widget->hide();
    }
}

TEST_F(MultilineTexts, TheSecondStyleBreaksInsideWordsAndTrims)
{
    // The space that would begin a new line is dropped, which lets "ef gh" fit into 50, while a
    // space at the end of a line can stay, as in "efgh ".
    const struct
    {
        float width;
        const char* text;
        WrappedLines lines;
    } cases[] = {
        {50, "ab cd ef gh", {L"ab cd", L"ef gh"}},
        {35, "abcdefghij", {L"abc", L"def", L"ghi", L"j"}},
        // The halving search stops at a prefix that fits ("abcd"), not always the longest one.
        {50, "abcdefgh  ij", {L"abcd", L"efgh ", L"ij"}},
        // Narrower than one character: every line still takes one, so the wrap ends.
        {5, "abc", {L"a", L"b", L"c"}},
    };
    for (const auto& c : cases)
    {
        cMultilineText* widget = paragraph("size=\"" + std::to_string(c.width) +
                                           ",100\" WrapText=\"1\" WrapStyle=\"1\" String=\"" + c.text + "\"");
        EXPECT_EQ(texts(*widget), c.lines) << c.text;
        widget->hide();
    }
}

TEST_F(MultilineTexts, EachLayoutTranslatesTheTextAgain)
{
    strings.table[L"Welcome"] = L"hello";
    strings.table[L"hello"] = L"hi";
    cMultilineText* widget = paragraph(R"(String="Welcome")");
    // Creation runs the first layout, which stores the translation back as the text. The next
    // layout therefore looks up "hello", not "Welcome".
    EXPECT_EQ(widget->getText(), L"hello");
    EXPECT_EQ(texts(*widget), WrappedLines{L"hello"}) << "the lines do not translate again";
    widget->relayout();
    EXPECT_EQ(widget->getText(), L"hi");
    widget->relayout();
    EXPECT_EQ(widget->getText(), L"hi") << "a text without an entry stays";
}

TEST_F(MultilineTexts, ANewTextIsLaidOutNowOrByTheNextUpdate)
{
    cMultilineText* widget = paragraph(R"(String="ab")");
    cTextLine* old_line = widget->getLines().front();
    // With false the old lines stay until the next frame, which lays the text out before it draws;
    // that is why the frame below already shows the new glyphs.
    widget->setText(L"cd/nef", false);
    EXPECT_TRUE(widget->isTextDirty());
    EXPECT_EQ(texts(*widget), WrappedLines{L"ab"});
    EXPECT_EQ(boxText(frame()), L"cdef");
    // Only the address is asked about; reading through old_line after the frame would touch a
    // deleted line.
    EXPECT_FALSE(Engine::cView::exists(old_line)) << "old lines are deleted at the end of the frame";

    widget->setText(L"x", true);
    EXPECT_EQ(texts(*widget), WrappedLines{L"x"});
    widget->setInterlinear(20);
    EXPECT_TRUE(widget->isTextDirty());
}

TEST_F(MultilineTexts, TheTextComesFromATextChildFirst)
{
    auto* widget = make<cMultilineText>(std::string("<Body Visible=\"1\" String=\"ab\" ") + kBox +
                                        "><Text>cd</Text></Body>");
    EXPECT_EQ(texts(*widget), WrappedLines{L"cd"});
}

TEST_F(MultilineTexts, ACopyTakesTheSettingsAndThePrototypeButNotTheText)
{
    cMultilineText* widget = paragraph(R"(String="ab" Interlinear="25" VerticalAlign="0" WrapText="1" WrapStyle="1"
                                          Multiplier="2")");
    auto* copy = adopt(new cMultilineText(*widget));
    EXPECT_EQ(copy->getText(), L"");
    EXPECT_FLOAT_EQ(copy->getInterlinear(), 25.0f);
    EXPECT_EQ(copy->getVerticalAlign(), 0);
    EXPECT_TRUE(copy->getWrapText());
    EXPECT_EQ(copy->getWrapStyle(), 1);
    EXPECT_FLOAT_EQ(copy->getMultiplier(), 2.0f);
    // The copy must have a prototype of its own, whose parent is the copy and not the widget it
    // was taken from.
    EXPECT_EQ(copy->getPrototype()->getParent(), copy);
    EXPECT_EQ(copy->getPrototype()->getFontName(), "fonts/box.fnt");
}

TEST_F(MultilineTexts, AlphaReachesEveryLine)
{
    cMultilineText* widget = paragraph(R"(String="ab/ncd")");
    widget->setAlpha(0.5f);
    for (const cTextLine* line : widget->getLines())
        EXPECT_FLOAT_EQ(line->getAlpha(), 0.5f);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 4u);
    // Half of 255 is 127.5, which comes out as 128. The fourth glyph belongs to the second line,
    // so the alpha has got past the first.
    EXPECT_EQ(drawn[3].alpha(), 128u);
}

} // namespace
