/*
 * Checks which lines of a paragraph stay visible when a vertical limit is set, both through the
 * lines' shown flags and through the text drawn. In these tests the limit and its side are set
 * before the text, since the choice is made when lines are laid out, either at once or at the next
 * update.
 */
#include "game/controls/cMultilineTextExt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/cTextLine.h"
#include "tests/engine/ui/TextFixture.h"

namespace
{

using Engine::cTextLine;

// Paragraphs of the box font (glyphs 10 units high) whose lines lie 40 units apart from y = 300.
class LimitedTexts : public uitest::TextTest
{
protected:
    cMultilineTextExt* paragraph()
    {
        return make<cMultilineTextExt>(std::string(R"(<Body Visible="1" Enable="1" position="400,300" Align="1" )") +
                                       kBox + "/>");
    }

    // Lists the flags in line order, top to bottom, so a result can be compared with a case as a
    // whole.
    static std::vector<bool> shown(const cMultilineTextExt& widget)
    {
        std::vector<bool> out;
        for (const cTextLine* line : widget.getLines())
            out.push_back(line->isShown());
        return out;
    }
};

using Shown = std::vector<bool>;

TEST_F(LimitedTexts, ANewTextShowsOnlyTheLinesOnTheKeptSide)
{
    // Keeping the lower side keeps a line whose y is at least the limit; keeping the upper side
    // needs y + 10 to be at most the limit. At 345 the second line would end at 350 and is
    // dropped, while at 350 it stays.
    const struct
    {
        float limit;
        bool keep_lower;
        Shown shown; // lines at y 300, 340, 380
    } cases[] = {
        {0, true, {true, true, true}},      // the defaults keep every line on the screen
        {340, true, {false, true, true}},   // a line exactly on the limit is kept
        {341, true, {false, false, true}},
        {1000, true, {false, false, false}},
        {345, false, {true, false, false}}, // a line ends 10 below its y
        {350, false, {true, true, false}},  // ending exactly on the limit is kept
        {309, false, {false, false, false}},
    };
    for (const auto& c : cases)
    {
        cMultilineTextExt* widget = paragraph();
        widget->setLineLimit(c.limit);
        widget->setKeepLower(c.keep_lower);
        // The mark /n breaks the text into the lines ab, cd and ef.
        widget->setText(L"ab/ncd/nef", true);
        ASSERT_EQ(widget->getLines().size(), 3u);
        EXPECT_EQ(shown(*widget), c.shown) << c.limit << " keep lower " << c.keep_lower;
        widget->hide();
    }
}

TEST_F(LimitedTexts, OnlyTheShownLinesAreDrawn)
{
    cMultilineTextExt* widget = paragraph();
    EXPECT_FLOAT_EQ(widget->getLineLimit(), 0.0f);
    EXPECT_TRUE(widget->getKeepLower());
    widget->setLineLimit(340);
    widget->setText(L"ab/ncd/nef", true);
    EXPECT_EQ(boxText(frame()), L"cdef");

    widget->setKeepLower(false);
    // The new lines end at 310, 350 and 390, so with the limit still 340 the first one alone fits
    // above it.
    widget->setText(L"gh/nij/nkl", true);
    EXPECT_EQ(boxText(frame()), L"gh") << "the new lines above the limit";
}

TEST_F(LimitedTexts, ATextLaidOutByTheNextUpdateGetsTheLimitToo)
{
    cMultilineTextExt* widget = paragraph();
    widget->setLineLimit(340);
    // Passing false puts the layout off: the text stays dirty until the frame lays it out, and the
    // limit has to be applied there as well.
    widget->setText(L"ab/ncd/nef", false);
    EXPECT_TRUE(widget->isTextDirty());
    EXPECT_EQ(boxText(frame()), L"cdef");
    EXPECT_EQ(shown(*widget), (Shown{false, true, true}));
}

TEST_F(LimitedTexts, ACopyKeepsTheLimitAndItsSide)
{
    cMultilineTextExt* widget = paragraph();
    widget->setLineLimit(120);
    widget->setKeepLower(false);
    auto* copy = adopt(new cMultilineTextExt(*widget));
    EXPECT_FLOAT_EQ(copy->getLineLimit(), 120.0f);
    EXPECT_FALSE(copy->getKeepLower());
    // The copy needs a prototype of its own; one still attached to the source would tie the two
    // widgets together.
    EXPECT_EQ(copy->getPrototype()->getParent(), copy);
}

} // namespace
