/*
 * Drives the page editor and the single-line field the way a user does, with characters, keys and
 * clicks, one frame per input. The focus decides whether input reaches an editor, so the tests
 * click into it or call setFocus first, then read back the text, caret, scroll and callback calls.
 * Editors are centred at (200, 150): a page of 100 by 40 has its corner at (150, 130), and a click
 * at x 175 lands 25 into the text. A field of 100 by 20 has its corner at (150, 140).
 */
#include "game/controls/cTextPageEdit.h"
#include "game/controls/cTextPageEditLine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/cPicture.h"
#include "engine/ui/cScrollBox.h"
#include "game/controls/cClipPicture.h"
#include "platform/VirtualKeys.h"
#include "tests/game/controls/RichTextFixture.h"

namespace
{

namespace vk = platform::vk;

// Editors of the given size at (200, 150) on the box font (cells 10 wide, lines 12 high).
class TextPageEditing : public richtext::RichTextTest
{
protected:
    // The text is pasted into the XML as it stands, so it must not hold characters that XML treats
    // as markup; extra adds attributes to the Page element. The scroll box starts hidden, and the
    // tests rely on the editor to show it.
    template <class T>
    T* editor(const std::string& size, const std::string& text, int max_length = 20,
              const std::string& extra = "")
    {
        return make<T>(
            R"(<Page Visible="1" Enable="1" position="200,150" size=")" + size +
            R"(" defaultTextFont="box" maxTextLength=")" + std::to_string(max_length) + "\" " + extra +
            R"(><FontList><Font alias="box" font="fonts/box.fnt" texture="fonts/box.png" interlinear="12" )"
            R"(edge="12" multiplier="1" spaceWidth="10" spaceHeight="10"/></FontList>)"
            R"(<Scroll Visible="0" Enable="1" Layout="1" position="260,150" size="10,40">)"
            R"(<Slider size="10,10"/></Scroll><Cursor size="2,12"/><Text>)" +
            text + "</Text></Page>");
    }
    // Sends characters only, while key() sends virtual keys only. Each is followed by a frame so
    // that the editor handles it before the next one arrives.
    void type(const std::wstring& text)
    {
        for (wchar_t c : text)
        {
            input->pushChar(char16_t(c));
            frame();
        }
    }
    void key(int code)
    {
        input->pushVirtualKey(code);
        frame();
    }
    static wchar_t caretChar(cTextPageEditor* page)
    {
        const sLayoutItem* item = page->getLayout().caretItem(page->getCaret());
        return item ? item->m_char : L'\0';
    }

    // Static so that callbacks without captures can count here. The values outlive a test, so each
    // test that uses a counter sets it to 0 first.
    static int edits;
    static int tabs;
};

int TextPageEditing::edits = 0;
int TextPageEditing::tabs = 0;

// Five edits are counted: a, b, c, the Backspace and x. The refused d and the refused Enter do not
// reach m_onEdit, and Enter is refused because a paragraph break counts towards the length too.
TEST_F(TextPageEditing, TypingStopsAtTheLongestTextAndBackspaceMakesRoom)
{
    auto* page = editor<cTextPageEdit>("100,40", "", 3);
    edits = 0;
    page->m_onEdit = [](cTextPageEdit*) { ++edits; };
    clickAt(160, 135);
    ASSERT_TRUE(page->isFocused());
    type(L"abcd");
    EXPECT_EQ(page->getText(), L"abc");
    key(vk::Return);
    EXPECT_EQ(page->getText(), L"abc") << "Enter is refused as well";
    key(vk::Back);
    EXPECT_EQ(page->getText(), L"ab");
    type(L"x");
    EXPECT_EQ(page->getText(), L"abx");
    EXPECT_EQ(edits, 5);
}

// The limit applies to new input, not to the text the page is loaded with, so the four characters
// stay although only three are allowed.
TEST_F(TextPageEditing, ALongerTextThanAllowedTakesNothingMore)
{
    auto* page = editor<cTextPageEdit>("100,40", "abcd", 3);
    clickAt(160, 135);
    type(L"x");
    EXPECT_EQ(page->getText(), L"abcd");
}

// The x typed before the click is lost, not saved up for later. The click at 175 falls 25 into the
// text, exactly on the middle of c's cell from 20 to 30, which counts as before c.
TEST_F(TextPageEditing, ClicksGiveAndTakeTheFocus)
{
    auto* page = editor<cTextPageEdit>("100,40", "abc");
    EXPECT_FALSE(page->isFocused());
    type(L"x");
    EXPECT_EQ(page->getText(), L"abc") << "keys count only with the focus";
    clickAt(175, 135); // on c's centre: before c
    ASSERT_TRUE(page->isFocused());
    EXPECT_TRUE(page->getCaretPicture()->isShown());
    EXPECT_EQ(caretChar(page), L'c');
    EXPECT_EQ(page->getBefore(), 1);
    type(L"x");
    EXPECT_EQ(page->getText(), L"abxc");
    clickAt(400, 400);
    EXPECT_FALSE(page->isFocused());
    EXPECT_FALSE(page->getCaretPicture()->isShown());
    key(vk::Back);
    EXPECT_EQ(page->getText(), L"abxc");
}

// setFocus and the first Tab fall into the same frame. Ignoring that Tab keeps the key press that
// hands the focus to an editor from also firing its m_onTab.
TEST_F(TextPageEditing, TabIsIgnoredInTheFrameThatGaveTheFocus)
{
    auto* page = editor<cTextPageEdit>("100,40", "abc");
    tabs = 0;
    page->m_onTab = [](cTextPageEdit*) { ++tabs; };
    page->setFocus(1);
    key(vk::Tab);
    EXPECT_EQ(tabs, 0);
    key(vk::Tab);
    EXPECT_EQ(tabs, 1);
}

// The frames end 150, 300, 450 and 600 ms after the focus was given. The caret changes between the
// first and second and again between the third and fourth, so half a period is longer than one
// frame.
TEST_F(TextPageEditing, TheCaretBlinksEveryHalfPeriodWhileFocused)
{
    auto* page = editor<cTextPageEdit>("100,40", "abc");
    timer->setMinFps(1.0f); // frames as long as the test makes them
    page->setFocus(1);
    Engine::cPicture* caret = page->getCaretPicture();
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i)
    {
        frame(150);
        shown.push_back(caret->isShown());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
}

// Three lines take 36 and fit the height of 40, so the scroll box stays hidden. The fourth makes
// 48, which gives a range of 8, and the page scrolls all of it to show the caret's line.
TEST_F(TextPageEditing, EnterBreaksTheLineAndTheCaretLineScrollsIntoView)
{
    auto* page = editor<cTextPageEdit>("100,40", "");
    clickAt(160, 135);
    type(L"a");
    key(vk::Return);
    EXPECT_EQ(page->getCaret().m_empty, 1) << "the caret stands in the new empty line";
    type(L"b");
    key(vk::Return);
    type(L"c");
    EXPECT_FALSE(page->getScrollBox()->isShown());
    key(vk::Return);
    type(L"d");
    EXPECT_EQ(page->getText(), L"a\nb\nc\nd");
    Engine::cScrollBox* box = page->getScrollBox();
    ASSERT_TRUE(box->isShown());
    EXPECT_EQ(box->getMax(), 8.0f);
    EXPECT_EQ(box->getValue(), 8.0f);
    EXPECT_EQ(page->getLayout().getScroll(), Vector2(0, 8));
    // The caret picture stands on d's line: top 36 - 8 scrolled, 2 x 12 high.
    EXPECT_EQ(page->getCaretPicture()->getPosition().y, 130.0f + 36.0f - 8.0f + 6.0f);
    // The first Backspace removes d and the second the empty line, which brings the text back to
    // 36 high.
    key(vk::Back);
    key(vk::Back);
    EXPECT_FALSE(box->isShown());
    EXPECT_EQ(page->getLayout().getScroll(), Vector2(0, 0));
}

// The caret's x of 19.5 plus the page's left edge of 150 is kept as the whole number 169. On the
// second line that is 19 into the text, in the right half of y's cell from 10 to 20, so the caret
// lands after y.
TEST_F(TextPageEditing, UpAndDownKeepTheCaretsColumn)
{
    auto* page = editor<cTextPageEdit>("100,40", "abc\nxyz");
    clickAt(175, 135); // before c: the caret at x 19.5
    ASSERT_EQ(page->getCaretX(), 169);
    key(vk::Down);
    EXPECT_EQ(caretChar(page), L'y');
    EXPECT_EQ(page->getBefore(), 0);
    key(vk::Down);
    EXPECT_EQ(caretChar(page), L'z') << "on the last line Down goes to its end";
    EXPECT_EQ(page->getBefore(), 0);
    key(vk::Up);
    key(vk::Up);
    EXPECT_EQ(caretChar(page), L'a') << "on the first line Up goes to its start";
    EXPECT_EQ(page->getBefore(), 1);
}

// Left from the end puts the caret between b and c, so Delete takes c. Home and two steps right
// then cover the two characters that are left.
TEST_F(TextPageEditing, HomeEndLeftRightAndDelete)
{
    auto* page = editor<cTextPageEdit>("100,40", "abc");
    clickAt(175, 135);
    key(vk::End);
    EXPECT_EQ(page->getCaretIndex(), 3);
    key(vk::Left);
    key(vk::Delete);
    EXPECT_EQ(page->getText(), L"ab");
    key(vk::Home);
    EXPECT_EQ(page->getCaretIndex(), 0);
    key(vk::Right);
    key(vk::Right);
    EXPECT_EQ(page->getCaretIndex(), 2);
}

// Four lines meet the page, the last one, 36 to 48, only in part. Page Down moves three lines, to
// d, and its bottom at 48 needs a scroll of 8 in a page 40 high. Page Up goes back by the same
// three.
TEST_F(TextPageEditing, PageDownAndUpMoveByTheVisibleLines)
{
    auto* page = editor<cTextPageEdit>("100,40", "a\nb\nc\nd\ne");
    ASSERT_EQ(page->getLayout().getLines().size(), 4u) << "line 3 touches the page's bottom";
    clickAt(152, 135);
    key(vk::Next);
    EXPECT_EQ(page->getCaret().m_paragraph, 3) << "three lines down: one less than the visible ones";
    EXPECT_EQ(page->getLayout().getScroll(), Vector2(0, 8)) << "its line scrolled into view";
    key(vk::Prior);
    EXPECT_EQ(page->getCaret().m_paragraph, 0);
    EXPECT_EQ(page->getLayout().getScroll(), Vector2(0, 0));
}

TEST_F(TextPageEditing, AClickOnAPageThatShowsNoLinePutsTheCaretAtTheStart)
{
    auto* page = editor<cTextPageEdit>("100,40", "ab");
    page->getLayout().setScroll(0, 500);
    // Empties the list of visible lines before the click. The hit test then finds no line, and the
    // click has to fall back to the start of the text.
    page->getLayout().clip();
    ASSERT_TRUE(page->getLayout().getLines().empty());
    clickAt(160, 135);
    EXPECT_TRUE(page->isFocused());
    EXPECT_EQ(page->getCaretIndex(), 0);
    EXPECT_EQ(page->getBefore(), 1);
}

// An editor whose selection the test sets.
class SelectingEdit : public cTextPageEdit
{
public:
    using cTextPageEdit::cTextPageEdit;
    // Writes the editor's selection members directly and does not sort the two ends, so a test can
    // hand them over in either order.
    void select(const sLayoutCaret& from, int from_before, const sLayoutCaret& to, int to_before)
    {
        m_selectionStart = from;
        m_selectionStartBefore = from_before;
        m_selectionEnd = to;
        m_selectionEndBefore = to_before;
        m_selectionMade = 1;
    }
};

TEST_F(TextPageEditing, ASelectionIsDeletedWhicheverEndCameFirst)
{
    auto* page = editor<SelectingEdit>("100,40", "abc\ndef");
    EXPECT_FALSE(page->hasSelection());
    // The start stands before e and the end before b, in reverse order. What lies between them is
    // "bc", the paragraph break and "d", so "aef" remains, with the caret behind a.
    page->select(sLayoutCaret{1, 1, 1, 0}, 1, sLayoutCaret{0, 0, 1, 0}, 1);
    ASSERT_TRUE(page->hasSelection());
    page->deleteSelection();
    EXPECT_EQ(page->getText(), L"aef");
    EXPECT_EQ(caretChar(page), L'a');
    EXPECT_EQ(page->getBefore(), 0);
    EXPECT_FALSE(page->hasSelection());
}

TEST_F(TextPageEditing, TheCaretMovesWithThePage)
{
    auto* page = editor<cTextPageEdit>("100,40", "abc");
    clickAt(175, 135);
    const Vector2 caret = page->getCaretPicture()->getPosition();
    page->setPosition(page->getPosition() + Vector2(20.0f, 10.0f));
    EXPECT_EQ(page->getCaretPicture()->getPosition(), caret + Vector2(20.0f, 10.0f));
    EXPECT_EQ(page->getCorner(), PointI(170, 140));
}

TEST_F(TextPageEditing, ADeletedEditorTakesNoMoreInput)
{
    auto* page = editor<cTextPageEdit>("100,40", "abc");
    clickAt(160, 135);
    // The pointer is taken out of the list before the delete, so the fixture does not keep the
    // address of a destroyed page. The test passes if the input that follows touches nothing.
    views.erase(std::find(views.begin(), views.end(), page));
    delete page;
    type(L"x");
    clickAt(160, 135);
    SUCCEED() << "nothing reached the deleted page";
}

// --- Single-line field ---------------------------------------------------------------------------

TEST_F(TextPageEditing, TheFieldPastesWithCtrlVShiftInsertAndARightClick)
{
    // The modifier keys go in as SDL events and are held across frames, with a frame after each so
    // that their state is known when the next key arrives. A paste leaves the caret behind the new
    // text, so the three pastes line up.
    auto* field = editor<cTextPageEditLine>("100,20", "ab");
    window.setClipboardText("xy");
    clickAt(195, 145); // right of the text: after b
    key(vk::Return);
    EXPECT_EQ(field->getText(), L"ab") << "Enter does nothing";
    key('V');
    EXPECT_EQ(field->getText(), L"ab") << "V alone types nothing";
    source->push(testing_sdl::keyDown(SDL_SCANCODE_LCTRL));
    frame();
    key('V');
    source->push(testing_sdl::keyUp(SDL_SCANCODE_LCTRL));
    frame();
    EXPECT_EQ(field->getText(), L"abxy");
    source->push(testing_sdl::keyDown(SDL_SCANCODE_RSHIFT));
    frame();
    key(vk::Insert);
    source->push(testing_sdl::keyUp(SDL_SCANCODE_RSHIFT));
    frame();
    EXPECT_EQ(field->getText(), L"abxyxy");
    source->push(testing_sdl::mouseButton(SDL_BUTTON_RIGHT, true, 195, 145));
    frame();
    EXPECT_EQ(field->getText(), L"abxyxyxy");
}

// A paste that is too long is cut, not refused: "ab" leaves room for three characters, so xyz goes
// in and w is dropped.
TEST_F(TextPageEditing, APasteStopsAtTheLongestTextAndAnEmptyClipboardPastesNothing)
{
    auto* field = editor<cTextPageEditLine>("100,20", "ab", 5);
    clickAt(195, 145);
    window.clearClipboard();
    field->paste();
    EXPECT_EQ(field->getText(), L"ab");
    window.setClipboardText("xyzw");
    field->paste();
    EXPECT_EQ(field->getText(), L"abxyz");
}

// f is the sixth character and its box ends at 59; 59 - 45 = 14 is the scroll that brings this
// edge to the window's right side. a's box ends at 9, so it is then left of the window and hidden.
TEST_F(TextPageEditing, TypingPastTheRightEdgeScrollsTheFieldLeft)
{
    auto* field = editor<cTextPageEditLine>("45,20", "");
    clickAt(180, 145);
    type(L"abcdef");
    const cTextLayout& text = field->getLayout();
    EXPECT_EQ(text.getScroll(), Vector2(14, 0));
    const sLayoutItem* f = text.caretItem(field->getCaret());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_box.right - text.getScroll().x, 45.0f)
        << "the new character ends at the window's right edge";
    EXPECT_FALSE(text.getParagraph(0)->m_items[0].m_picture->isShown()) << "a scrolled out of the window";
    key(vk::Home);
    EXPECT_EQ(text.getScroll(), Vector2(0, 0));
}

// Down changes m_line alone, while the item stays b of the first paragraph. Left then moves from
// after b to before it, so x goes in between a and b, and the insertion sets the line back to 0.
TEST_F(TextPageEditing, TheFieldsLineKeysMoveOnlyItsLine)
{
    auto* field = editor<cTextPageEditLine>("100,40", "ab\ncd");
    clickAt(195, 135); // after b
    key(vk::Down);
    EXPECT_EQ(field->getCaret().m_line, 1);
    EXPECT_EQ(caretChar(field), L'b') << "the caret stays on its character";
    key(vk::Left);
    type(L"x");
    EXPECT_EQ(field->getText(), L"axb\ncd");
    EXPECT_EQ(field->getCaret().m_line, 0) << "the edit puts the caret back on its character's line";
}

// m_onChar can turn a character away by returning false, and then no change is reported. The three
// changes are a, b and the Backspace. calls is static because the callbacks capture nothing, and
// it is cleared in case the test runs again in the same process.
TEST_F(TextPageEditing, TheFieldsCallbacks)
{
    auto* field = editor<cTextPageEditLine>("100,20", "");
    static std::vector<std::string> calls;
    calls.clear();
    field->m_onChar = [](cTextPageEditLine*, wchar_t c) { return c != L'x'; };
    field->m_onChange = [](cTextPageEditLine*) { calls.push_back("change"); };
    field->m_onFocus = [](cTextPageEditLine*, std::uint8_t focus)
    { calls.push_back(focus ? "focus" : "blur"); };
    clickAt(160, 145);
    type(L"axb");
    EXPECT_EQ(field->getText(), L"ab");
    key(vk::Back);
    clickAt(400, 400);
    EXPECT_EQ(calls, (std::vector<std::string>{"focus", "change", "change", "change", "blur"}));
}

} // namespace
