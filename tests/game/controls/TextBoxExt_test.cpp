/*
 * Checks a multi-line edit box: wrapping, caret placement, focus by mouse, typing, deleting,
 * blinking and failure on a width that is too small. Tests load a box under a shared parent view,
 * then either set its text directly or send characters, keys and clicks through the scripted
 * input. Results are read from the line controls, the caret picture and the text itself. Text
 * loaded from the layout leaves the caret at index 0, while setText puts it at the end, so the
 * expected caret positions depend on which way was used.
 */
#include "game/controls/cTextBoxExt.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/kernel/cString.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "tests/game/controls/RichTextFixture.h"

namespace
{

// A box of 100 x 60 (or the given width) centred at (200, 100): its top-left corner is (150, 70) and the
// first line's centre 8 below it. The box font: 10 per character and per space.
class TextBoxExtTest : public richtext::RichTextTest
{
protected:
    // The parent is made on the first call and reused. It lets a test delete the box together with
    // the view that holds it.
    cTextBoxExt* box(const std::string& text, const std::string& width = "100", const std::string& extra = "")
    {
        if (!parent)
        {
            parent = adopt(new Engine::cView());
            parent->show();
            parent->enable();
        }
        return make<cTextBoxExt>(
            R"(<Box Visible="1" Enable="1" size=")" + width + R"(,60" position="200,100" interlinear="16" )" +
                extra +
                R"(><Proto Font="fonts/box.fnt" Texture="fonts/box.png" SpaceWidth="10" )"
                R"(Multiplier="1" Align="1"/><Cursor size="2,12"/><Text>)" +
                text + "</Text></Box>",
            parent);
    }
    // A line feed stays at the end of the line it closes, so it shows up in these strings.
    static std::vector<std::wstring> texts(const cTextBoxExt* b)
    {
        std::vector<std::wstring> out;
        for (const Engine::cTextLine* line : b->getLines())
            out.push_back(line->getText());
        return out;
    }

    Engine::cView* parent = nullptr;
};

TEST_F(TextBoxExtTest, AnEmptyTextShowsTheCaretAtTheLeftEdgeHalfALineDown)
{
    cTextBoxExt* b = box("");
    EXPECT_TRUE(b->isCaretPlaced());
    // The caret is 2 wide, so its centre is 1 right of the left edge at 150. Half of the 16-unit
    // line below the top at 70 gives 78.
    EXPECT_EQ(b->getCaretPicture()->getPosition(), Vector2(151, 78));
    EXPECT_TRUE(b->getLines().empty());
}

struct WrapCase
{
    const char* name;
    std::string width;
    std::wstring text;
    std::vector<std::wstring> lines;
};

class TextBoxExtWrap : public TextBoxExtTest, public testing::WithParamInterface<WrapCase>
{
};

TEST_P(TextBoxExtWrap, WrapsAtSpacesAndLineFeedsAndCutsLongWords)
{
    cTextBoxExt* b = box("", GetParam().width);
    b->setText(GetParam().text);
    EXPECT_EQ(texts(b), GetParam().lines);
    for (std::size_t i = 0; i < b->getLines().size(); ++i)
    {
        // The box is centred on x = 200, so a width of 45 starts at 177.5. Lines follow at 16
        // units.
        const float left = 200.0f - std::stof(GetParam().width) / 2.0f;
        EXPECT_EQ(b->getLines()[i]->getPosition(), Vector2(left, 78.0f + 16.0f * float(i))) << i;
        EXPECT_TRUE(b->getLines()[i]->isShown());
    }
}

// A width of 45 holds four characters of 10. In "ab cd ef" the first four are "ab c", so the line
// breaks after the space and c moves down with its word. A word without a space is cut at four. A
// final line feed opens an empty last line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxExtWrap,
    testing::Values(WrapCase{"fits", "100", L"ab cd", {L"ab cd"}},
                    WrapCase{
                        "breaks_after_the_last_space_that_fits", "45", L"ab cd ef", {L"ab ", L"cd ", L"ef"}},
                    WrapCase{"long_word_is_cut", "45", L"abcdefghij", {L"abcd", L"efgh", L"ij"}},
                    WrapCase{"line_feed", "100", L"a\nb", {L"a\n", L"b"}},
                    WrapCase{"line_feed_at_the_end", "100", L"ab\n", {L"ab\n", L""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBoxExtTest, TheCaretAfterAFinalLineFeedStandsInTheEmptyLastLine)
{
    cTextBoxExt* b = box("");
    b->setText(L"ab\n");
    EXPECT_EQ(b->getCaretIndex(), 3);
    // The second line is 16 below the first: 78 + 16 = 94.
    EXPECT_EQ(b->getCaretPicture()->getPosition(), Vector2(151, 94));
    b->setText(L"ab");
    // Two characters of 10 from the left edge, plus half the caret: 150 + 20 + 1 = 171.
    EXPECT_EQ(b->getCaretPicture()->getPosition(), Vector2(171, 78)) << "after b";
}

TEST_F(TextBoxExtTest, ClicksGiveAndTakeTheFocus)
{
    cTextBoxExt* b = box("ab");
    EXPECT_FALSE(b->isFocused());
    clickAt(400, 400);
    EXPECT_FALSE(b->isFocused());
    clickAt(250, 130); // the corner, edges included
    EXPECT_TRUE(b->isFocused());
    clickAt(200, 100);
    EXPECT_TRUE(b->isFocused());
    // The right edge is at 200 + 50 = 250, so 251 is the first column outside.
    clickAt(251, 130);
    EXPECT_FALSE(b->isFocused());
}

TEST_F(TextBoxExtTest, TypingIsNotLimitedAndEveryChangeIsReported)
{
    // Static so that the lambda can count without a capture, and reset because the test may be
    // repeated in one process.
    static int changes = 0;
    changes = 0;
    cTextBoxExt* b = box("", "100", R"(defaultFocus="1" MaxLength="2" row="1")");
    b->m_onChange = [](cTextBoxExt*) { ++changes; };
    for (char16_t c : std::u16string(u"abc\rd"))
        input->pushChar(c);
    frame();
    EXPECT_EQ(b->getText(), L"abc\nd") << "a carriage return becomes a line feed";
    EXPECT_EQ(texts(b).size(), 2u);
    // Character 8 is backspace, which arrives as typed text, while Delete and the arrows arrive as
    // keys.
    input->pushChar(8);
    frame();
    EXPECT_EQ(b->getText(), L"abc\n");
    // Five typed characters and one backspace make six reports.
    EXPECT_EQ(changes, 6);
}

TEST_F(TextBoxExtTest, LeftRightDeleteAndBackspace)
{
    cTextBoxExt* b = box("abc", "100", R"(defaultFocus="1")");
    ASSERT_EQ(b->getCaretIndex(), 0);
    input->pushChar(8);
    frame();
    EXPECT_EQ(b->getText(), L"abc") << "nothing before the caret";
    tapKey(SDL_SCANCODE_LEFT);
    EXPECT_EQ(b->getCaretIndex(), 0);
    tapKey(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(b->getCaretIndex(), 1);
    tapKey(SDL_SCANCODE_DELETE);
    // Delete takes the character after the caret and leaves the caret at 1, so the backspace below
    // removes a and moves it to 0.
    EXPECT_EQ(b->getText(), L"ac");
    input->pushChar(8);
    frame();
    EXPECT_EQ(b->getText(), L"c");
    EXPECT_EQ(b->getCaretIndex(), 0);
    tapKey(SDL_SCANCODE_RIGHT);
    tapKey(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(b->getCaretIndex(), 1) << "not past the end";
    tapKey(SDL_SCANCODE_DELETE);
    EXPECT_EQ(b->getText(), L"c");
}

TEST_F(TextBoxExtTest, TheCaretBlinksOnlyWhileFocused)
{
    cTextBoxExt* b = box("ab", "100", R"(defaultFocus="1" blinkPeriod="0.5")");
    timer->setMinFps(1.0f); // frames as long as the test makes them
    Engine::cPicture* caret = b->getCaretPicture();
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i)
    {
        frame(300);
        shown.push_back(caret->isShown());
    }
    // The period is the length of one phase, not of a full on-off cycle. At 300 ms per frame the
    // caret is on at 0.3 s, off at 0.6 and 0.9 s, and on again at 1.2 s.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
    clickAt(400, 400);
    frame();
    EXPECT_FALSE(caret->isShown());
}

TEST_F(TextBoxExtTest, ADeletedBoxTakesNoMoreInput)
{
    box("ab", "100", R"(defaultFocus="1")");
    // The view is taken off the fixture's list before it is deleted, so the fixture no longer
    // holds it. The parent member keeps the old address, so box() must not be called again in this
    // test.
    views.erase(std::find(views.begin(), views.end(), parent));
    delete parent;
    input->pushChar(u'x');
    frame();
    tapKey(SDL_SCANCODE_LEFT);
    clickAt(200, 100);
    SUCCEED() << "nothing reached the deleted box";
}

TEST_F(TextBoxExtTest, ABoxNarrowerThanOneCharacterFails)
{
    try
    {
        // The box is 5 wide and a character needs 10, so wrapping could never place one. Loading
        // throws a cString instead.
        box("a", "5");
        FAIL() << "no failure";
    }
    catch (const Engine::cString& error)
    {
        EXPECT_EQ(error.narrow(), "rect too small to contain one letter");
    }
}

} // namespace
