/*
 * Checks editing of a text layout through a caret: typing, Backspace and Delete, Enter, ranges,
 * inserted text, hit tests, caret steps and scroll amounts. A place in the text is a pair, an
 * sLayoutCaret that names an item and a flag that is 1 for the side before that item and 0 for the
 * side after it; typing and deleting at the caret update both. edit() has to run first because it
 * builds the layout that at() and caretChar() read, and at() may then put the caret elsewhere.
 * Results are read back as text, as caret fields and as item rectangles.
 */
#include "game/controls/cTextLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "game/controls/cClipPicture.h"
#include "tests/game/controls/RichTextFixture.h"

namespace
{

// Editing as the editors use it: markup off, spaces kept, the box font (cells 10 wide, lines 12 high).
class TextLayoutEditing : public richtext::RichTextTest
{
protected:
    // The modes are set before the text so that the text is already laid out under them. clip()
    // then fills the list of visible lines that the hit tests on visible points need, and the
    // caret ends up at the start of the text.
    cTextLayout& edit(const std::wstring& text, float width = 100, float height = 100)
    {
        cTextLayout& layout_ = makeLayout(width, height);
        layout_.setMarkup(0);
        layout_.setKeepSpaces(1);
        layout_.setText(text, 1, 0);
        layout_.clip();
        layout_.caretAtStart(caret, before);
        return layout_;
    }
    // The caret at an item of a paragraph.
    void at(int paragraph, int item_index, int flag)
    {
        // at() needs a valid paragraph index but does not check item_index. In an empty paragraph
        // the item means nothing, so m_empty is set from the paragraph itself and the callers pass
        // item 0 with flag 1.
        caret.m_paragraph = paragraph;
        caret.m_item = item_index;
        caret.m_empty = layout->getParagraph(paragraph)->m_items.empty() ? 1 : 0;
        before = flag;
        for (int l = 0; l < int(layout->getAllLines().size()); ++l)
        {
            const sLayoutLine& line = layout->getAllLines()[std::size_t(l)];
            // A wrapped paragraph owns several lines, so the item has to lie between a line's
            // first and last item; an empty paragraph matches by its number alone. If no line
            // matches, m_line keeps its earlier value.
            if (line.m_paragraph == paragraph && (caret.m_empty || line.m_first <= item_index) &&
                (caret.m_empty || item_index <= line.m_last))
                caret.m_line = l;
        }
    }
    // Gives L'\0' when the caret has no item, so a comparison with a real character fails instead
    // of reading through a null pointer.
    wchar_t caretChar() const
    {
        const sLayoutItem* item = layout->caretItem(caret);
        return item ? item->m_char : L'\0';
    }

    // In the braced values used below the third number is the item and the fourth the empty flag.
    // The first two are the paragraph and the line, which are equal there because each paragraph
    // takes one line.
    sLayoutCaret caret;
    int before = 1;
};

TEST_F(TextLayoutEditing, TheCaretStartsBeforeTheFirstCharacter)
{
    edit(L"ab");
    EXPECT_EQ(caret, (sLayoutCaret{0, 0, 0, 0}));
    EXPECT_EQ(before, 1);
    edit(L"");
    EXPECT_EQ(caret.m_empty, 1);
}

// Each insertion leaves the caret on the new character with flag 0, so the next one lands behind
// it: x gives "xab", y then gives "xyab", and the caret index is 2.
TEST_F(TextLayoutEditing, TypedCharactersGoInAtTheCaretAndTheCaretFollows)
{
    cTextLayout& text = edit(L"ab");
    ASSERT_EQ(text.insertChar(caret, before, L'x'), 1);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(caretChar(), L'x');
    ASSERT_EQ(text.insertChar(caret, before, L'y'), 1);
    EXPECT_EQ(text.getText(), L"xyab");
    EXPECT_EQ(text.caretIndex(caret, before), 2);
    // The inserted picture sits at the plain 0.6 offset, without the extra 0.01 that setText gives
    // a second character in TextLayout_test.cpp.
    EXPECT_EQ(item(0, 1).m_picture->getDeep(), owner->getDeep() + 0.6f);
    EXPECT_EQ(item(0, 3).m_rect.left, 30.0f) << "the line is laid out again";
}

// A refusal is reported by the return value 0 and leaves the text as it was. A space needs no
// glyph, so it goes in even where the font has none for it.
TEST_F(TextLayoutEditing, ACharacterTheFontLacksIsRefused)
{
    cTextLayout& text = edit(L"ab");
    EXPECT_EQ(text.insertChar(caret, before, L'!'), 0);
    EXPECT_EQ(text.getText(), L"ab");
    EXPECT_EQ(text.insertChar(caret, before, L' '), 1) << "a space is always taken";
}

// "a\n" makes two paragraphs, the second without items. The first character typed there has to
// clear m_empty, or the caret would go on being treated as standing in an empty paragraph.
TEST_F(TextLayoutEditing, TypingIntoAnEmptyParagraph)
{
    cTextLayout& text = edit(L"a\n");
    at(1, 0, 1);
    ASSERT_EQ(caret.m_empty, 1);
    ASSERT_EQ(text.insertChar(caret, before, L'z'), 1);
    EXPECT_EQ(text.getText(), L"a\nz");
    EXPECT_EQ(caret.m_empty, 0);
    EXPECT_EQ(caret.m_line, 1);
}

// The return value 0 tells the caller that no edit took place. The two places are before a, with
// nothing in front, and after d in the last paragraph, with nothing behind.
TEST_F(TextLayoutEditing, BackspaceAtTheStartAndDeleteAtTheEndChangeNothing)
{
    cTextLayout& text = edit(L"ab\ncd");
    EXPECT_EQ(text.deleteAt(caret, before, 0), 0);
    at(1, 1, 0);
    EXPECT_EQ(text.deleteAt(caret, before, 1), 0);
    EXPECT_EQ(text.getText(), L"ab\ncd");
}

// The caret stays attached to c, which becomes item 2 of the joined paragraph. Delete at the end
// of "ab" gives the same text but leaves the caret attached to b, with flag 0.
TEST_F(TextLayoutEditing, BackspaceAtAParagraphStartJoinsItToThePreviousOne)
{
    cTextLayout& text = edit(L"ab\ncd");
    at(1, 0, 1);
    ASSERT_EQ(text.deleteAt(caret, before, 0), 1);
    EXPECT_EQ(text.getText(), L"abcd");
    EXPECT_EQ(caret.m_paragraph, 0);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(caretChar(), L'c') << "the caret stays before the same character";
}

TEST_F(TextLayoutEditing, DeleteAtAParagraphEndJoinsTheNextOne)
{
    cTextLayout& text = edit(L"ab\ncd");
    at(0, 1, 0);
    ASSERT_EQ(text.deleteAt(caret, before, 1), 1);
    EXPECT_EQ(text.getText(), L"abcd");
    EXPECT_EQ(caretChar(), L'b');
    EXPECT_EQ(before, 0);
}

struct DeleteCase
{
    // Used as the test's name suffix, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::wstring text;
    // The first three go to at() as the starting caret. forward is 1 for Delete and 0 for
    // Backspace.
    int paragraph, item, flag, forward;
    std::wstring result;
    int caret_paragraph, caret_item, caret_flag, caret_empty;
};

class DeleteAt : public TextLayoutEditing, public testing::WithParamInterface<DeleteCase>
{
};

// The return value is asserted first, since the other expectations mean nothing if no edit was
// made.
TEST_P(DeleteAt, RemovesOneCharacterOrParagraphAndPlacesTheCaret)
{
    const DeleteCase& c = GetParam();
    cTextLayout& text = edit(c.text);
    at(c.paragraph, c.item, c.flag);
    ASSERT_EQ(text.deleteAt(caret, before, c.forward), 1);
    EXPECT_EQ(text.getText(), c.result);
    EXPECT_EQ(caret.m_paragraph, c.caret_paragraph);
    EXPECT_EQ(caret.m_item, c.caret_item);
    EXPECT_EQ(before, c.caret_flag);
    EXPECT_EQ(caret.m_empty, c.caret_empty);
}

// The caret goes to a neighbour that still exists. Deleting c from "abc" leaves nothing to stand
// before, so the caret moves behind b: item 1, flag 0. Backspace after a leaves nothing to stand
// behind, so it goes before b: item 0, flag 1. Removing the only item gives item 0, flag 1 and
// m_empty 1. Deleting an empty paragraph puts the caret at the start of the next one, while
// Backspace there puts it at the end of the previous one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteAt,
    testing::Values(DeleteCase{"delete_before_middle", L"abc", 0, 1, 1, 1, L"ac", 0, 1, 1, 0},
                    DeleteCase{"delete_before_last", L"abc", 0, 2, 1, 1, L"ab", 0, 1, 0, 0},
                    DeleteCase{"delete_only_item", L"a\nb", 0, 0, 1, 1, L"\nb", 0, 0, 1, 1},
                    DeleteCase{"delete_after_middle", L"abc", 0, 0, 0, 1, L"ac", 0, 0, 0, 0},
                    DeleteCase{"delete_empty_paragraph", L"a\n\nb", 1, 0, 1, 1, L"a\nb", 1, 0, 1, 0},
                    DeleteCase{"backspace_after_middle", L"abc", 0, 1, 0, 0, L"ac", 0, 0, 0, 0},
                    DeleteCase{"backspace_after_first", L"abc", 0, 0, 0, 0, L"bc", 0, 0, 1, 0},
                    DeleteCase{"backspace_after_only", L"a\nb", 1, 0, 0, 0, L"a\n", 1, 0, 1, 1},
                    DeleteCase{"backspace_before_middle", L"abc", 0, 2, 1, 0, L"ac", 0, 1, 1, 0},
                    DeleteCase{"backspace_empty_paragraph", L"ab\n\nc", 1, 0, 1, 0, L"ab\nc", 0, 1, 0, 0},
                    DeleteCase{"backspace_into_empty_paragraph", L"\n\nc", 1, 0, 1, 0, L"\nc", 0, 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A deleted picture is hidden at once but destroyed only with the next frame. After frame() the
// pointer may no longer be followed, so it is just handed to exists().
TEST_F(TextLayoutEditing, DeletedPicturesGoAfterTheFrame)
{
    cTextLayout& text = edit(L"abc");
    cClipPicture* b = item(0, 1).m_picture;
    at(0, 1, 1);
    text.deleteAt(caret, before, 1);
    EXPECT_FALSE(b->isShown());
    frame();
    EXPECT_FALSE(Engine::cView::exists(b));
}

TEST_F(TextLayoutEditing, EnterAtAParagraphEndMakesAnEmptyParagraphWithTheCaretInIt)
{
    cTextLayout& text = edit(L"ab");
    at(0, 1, 0);
    ASSERT_EQ(text.splitParagraph(caret, before), 1);
    EXPECT_EQ(text.getText(), L"ab\n");
    EXPECT_EQ(caret.m_paragraph, 1);
    EXPECT_EQ(caret.m_empty, 1);
    EXPECT_EQ(caret.m_line, 1);
    EXPECT_TRUE(text.isEmptyLine(1));
}

// The caret moves with the text behind it: it stood after b and now stands before c, at the start
// of the new paragraph, whose line begins 12 down.
TEST_F(TextLayoutEditing, EnterInsideAParagraphMovesTheRest)
{
    cTextLayout& text = edit(L"abcd");
    at(0, 1, 0);
    ASSERT_EQ(text.splitParagraph(caret, before), 1);
    EXPECT_EQ(text.getText(), L"ab\ncd");
    EXPECT_EQ(caretChar(), L'c');
    EXPECT_EQ(before, 1);
    EXPECT_EQ(item(1, 0).m_rect.top, 12.0f);
}

// At width 35 "ab " takes 30 and c would end at 40, so "cd" wraps. Typing e makes the second line
// "cde", 30 wide, and the insertion has to work out m_line afresh from the item.
TEST_F(TextLayoutEditing, AfterAnEditTheCaretIsOnTheLineOfItsCharacter)
{
    cTextLayout& text = edit(L"ab cd", 35);
    ASSERT_EQ(lines(text), L"ab |cd") << "kept spaces stay at the end of the line";
    at(0, 4, 0);
    ASSERT_EQ(caret.m_line, 1);
    caret.m_line = 0; // stale on purpose
    text.insertChar(caret, before, L'e');
    EXPECT_EQ(caret.m_line, 1);
}

// A click and a line move differ only at the exact middle of a cell: b spans 10 to 20, and x 15
// counts as before b for a click but after b for a move. The y of 6 is the middle of the 12 high
// line.
TEST_F(TextLayoutEditing, ClicksAndLineMovesFindTheNearestSide)
{
    cTextLayout& text = edit(L"abc");
    struct Case
    {
        float x;
        bool visible;
        int item;
        int flag;
    } cases[] = {
        {15, true, 1, 1},  // exactly on b's centre: before b
        {15, false, 1, 0}, // a line move onto b's middle: after b
        {12, false, 0, 0}, // nearer b's left: after a
        {10, true, 0, 0},  // on the edge between a and b: a came first
        {-5, true, 0, 1},  // left of the line
        {80, true, 2, 0},  // right of the text: after its last character
        {80, false, 2, 0},
    };
    for (const Case& c : cases)
    {
        sLayoutCaret found;
        // Starts at a value no case expects, so a hit test that leaves the flag unset fails.
        int flag = -1;
        const int answer = c.visible ? text.caretFromVisiblePoint(Vector2(c.x, 6.0f), found, flag)
                                     : text.caretFromPoint(Vector2(c.x, 6.0f), found, flag);
        ASSERT_EQ(answer, 1);
        EXPECT_EQ(found.m_item, c.item) << c.x << (c.visible ? " click" : " move");
        EXPECT_EQ(flag, c.flag) << c.x << (c.visible ? " click" : " move");
    }
}

// y 18 falls in the second line, 12 to 24, which has no items. Heights outside the text give the
// nearest line, but once the layout is cleared there is no line to give and the hit tests answer
// 0.
TEST_F(TextLayoutEditing, HitTestsOnEmptyLinesAndWithoutLines)
{
    cTextLayout& text = edit(L"a\n\nb");
    sLayoutCaret found;
    int flag = 0;
    ASSERT_EQ(text.caretFromPoint(Vector2(50, 18), found, flag), 1);
    EXPECT_EQ(found.m_paragraph, 1);
    EXPECT_EQ(found.m_empty, 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(text.lineAt(500), 2) << "below every line: the last";
    EXPECT_EQ(text.visibleLineAt(-5), 0);
    text.clear();
    EXPECT_EQ(text.caretFromPoint(Vector2(0, 0), found, flag), 0);
    EXPECT_EQ(text.caretFromVisiblePoint(Vector2(0, 0), found, flag), 0);
}

// The end of one line and the start of the next are separate caret places, so crossing from b to c
// takes one step without passing a character, and a second step passes c.
TEST_F(TextLayoutEditing, CaretStepsAlongTheLines)
{
    cTextLayout& text = edit(L"ab\ncd");
    at(0, 1, 0);
    text.caretRight(caret, before);
    EXPECT_EQ(caretChar(), L'c');
    EXPECT_EQ(before, 1);
    text.caretRight(caret, before);
    EXPECT_EQ(before, 0);
    text.caretLeft(caret, before);
    EXPECT_EQ(before, 1);
    text.caretLeft(caret, before);
    EXPECT_EQ(caretChar(), L'b');
    EXPECT_EQ(before, 0);
    at(0, 0, 1);
    text.caretLeft(caret, before);
    EXPECT_EQ(caretChar(), L'a') << "nothing before the first line";
    EXPECT_EQ(before, 1);
}

TEST_F(TextLayoutEditing, ScrollAmountsBringTheLineIntoTheWindow)
{
    cTextLayout& text = edit(L"a\nb\nc\nd", 100, 24);
    EXPECT_EQ(text.scrollForLine(0, 0), 0.0f);
    EXPECT_EQ(text.scrollForLine(2, 0), 12.0f) << "bottom 36 below the window's 24";
    EXPECT_EQ(text.scrollForLine(0, 6), -6.0f);
    int out = 0;
    EXPECT_EQ(text.scrollForVisibleLine(0, 0, out), 0);
    EXPECT_EQ(text.scrollForVisibleLine(2, 0, out), 1);
    EXPECT_EQ(out, 12);
}

// Both ends stand before item 1, so the range starts at b and stops short of h. Deleting it also
// removes both paragraph breaks and joins "a" to "hi", with the caret behind a. The last argument
// of rangeText chooses between "\n" and "\r\n".
TEST_F(TextLayoutEditing, RangesAreDeletedAndReadAcrossParagraphs)
{
    cTextLayout& text = edit(L"abc\ndef\nghi");
    sLayoutCaret from{0, 0, 1, 0}, to{2, 2, 1, 0}, result;
    std::wstring read;
    ASSERT_EQ(text.rangeText(from, 1, to, 1, read, 0), 1);
    EXPECT_EQ(read, L"bc\ndef\ng");
    read.clear();
    text.rangeText(from, 1, to, 1, read, 1);
    EXPECT_EQ(read, L"bc\r\ndef\r\ng");
    int flag = -1;
    ASSERT_EQ(text.deleteRange(from, 1, to, 1, result, flag), 1);
    EXPECT_EQ(text.getText(), L"ahi");
    EXPECT_EQ(result.m_item, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(text.getParagraphCount(), 1);
}

// Of "x\r\ny!\nz" the carriage return is dropped, each line feed splits the paragraph, and the old
// "ab" is pushed along behind z.
TEST_F(TextLayoutEditing, InsertedTextBreaksParagraphsAtLineFeeds)
{
    cTextLayout& text = edit(L"ab");
    ASSERT_EQ(text.insertText(caret, before, L"x\r\ny!\nz"), 1);
    EXPECT_EQ(text.getText(), L"x\ny\nzab") << "the ! is skipped";
    EXPECT_EQ(caretChar(), L'z');
}

// Built without edit() because markup has to be on. The insertion replaces the stored text with
// plain "xab", so the first string no longer equals it; if the layout still compared with the old
// string, the unforced setText would skip the rebuild and x would stay.
TEST_F(TextLayoutEditing, AnEditDropsTheMarkupFromTheText)
{
    cTextLayout& text = makeLayout(100, 100);
    text.setText(L"(c=0xFFFF0000)ab", 1, 0);
    text.caretAtStart(caret, before);
    text.insertChar(caret, before, L'x');
    EXPECT_EQ(text.getText(), L"xab");
    text.setText(L"(c=0xFFFF0000)ab", 1, 0);
    EXPECT_EQ(printed(text), L"ab") << "the old text given again is laid out again";
}

} // namespace
