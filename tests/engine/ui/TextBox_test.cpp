/*
 * Types scripted characters into edit fields and checks the text, the caret and the change reports
 * that result. A test makes a field from XML, and type() queues UTF-16 units and runs the frame in
 * which the field filters, measures and stores them. The change callback writes the text into
 * g_changes, a list shared by the whole file, so SetUp empties it before a test. Tests that make
 * several fields disable the old ones, which would otherwise take the same characters. A second
 * fixture repeats the typing with the system font.
 */
#include "engine/ui/cTextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/devices/graphics/cFontRenderTarget.h"
#include "engine/ui/cLetter.h"
#include "platform/Window.h"
#include "tests/engine/devices/graphics/FontFileBuilder.h"
#include "tests/engine/ui/TextButtonFixture.h"

namespace
{

using Engine::cTextBox;

// What the change callback saw, and the filter's refusals.
std::vector<std::wstring> g_changes;
// Runs after the field has handled the character, so it stores the text with that character
// already added or removed.
void recordChange(cTextBox* field)
{
    g_changes.push_back(field->getText());
}
bool refuseA(const wchar_t* character)
{
    return *character != L'a';
}

constexpr char16_t kBackspace = 8;
constexpr wchar_t kAlef = 0x05D0;

// Edit fields on the recording device with scripted typing. The font "fonts/edit" (texture 100 x 10)
// has glyphs of chosen advances: "_" 10 (the caret, 8 x 10), "a" 5, "b" 4, "w" 85, "x" 10 and the
// Hebrew alef 10; it has no "q".
class TextBoxes : public uitest::TextButtonTest
{
protected:
    void SetUp() override
    {
        uitest::TextButtonTest::SetUp();
        g_changes.clear();
        test::FontFileBuilder font;
        // The third argument is the index of the range's first glyph, so the glyph calls below
        // must keep this order: 'a' and 'b' are glyphs 1 and 2, 'w' and 'x' are 3 and 4.
        font.range('_', '_', 0).range('a', 'b', 1).range('w', 'x', 3).range(kAlef, kAlef, 5);
        // Edges and advance are fractions of the texture: 0.08 x 100 makes the caret 8 units wide,
        // 0.10 x 100 gives an advance of 10.
        font.glyph(0.00f, 1.0f, 0.08f, 0.0f, 0.10f); // _
        font.glyph(0.10f, 1.0f, 0.15f, 0.0f, 0.05f); // a
        font.glyph(0.20f, 1.0f, 0.24f, 0.0f, 0.04f); // b
        font.glyph(0.30f, 1.0f, 0.40f, 0.0f, 0.85f); // w
        font.glyph(0.50f, 1.0f, 0.60f, 0.0f, 0.10f); // x
        font.glyph(0.70f, 1.0f, 0.80f, 0.0f, 0.10f); // alef
        files.addShipped("fonts/edit.fnt", font.bytes());
        addPicture("fonts/edit.png", 100, 10);
    }

    // A shown and enabled field at (400, 300), depth 10, with the edit font and the extra keys.
    cTextBox* field(const std::string& keys = "")
    {
        cTextBox* box = make<cTextBox>(
            R"(<NameEdit Visible="1" Enable="1" Font="fonts/edit.fnt" Texture="fonts/edit.png" )"
            R"(position="400,300" deep="10" SpaceWidth="6" )" +
            keys + "/>");
        box->setChangeCallback(&recordChange);
        return box;
    }

    // The units are typed in one frame.
    void type(const std::u16string& units)
    {
        for (const char16_t unit : units)
            input->pushChar(unit);
        frame();
    }
};

TEST_F(TextBoxes, CharactersAreAppendedAndBackspaceTakesTheLastAway)
{
    cTextBox* box = field(R"(MaxLength="1000")");
    EXPECT_FALSE(box->isLocalized()) << "typed text is never translated";
    strings.table[L"xa"] = L"ww";

    type(u"xa");
    EXPECT_EQ(box->getText(), L"xa");
    type(u"\r\n");
    EXPECT_EQ(box->getText(), L"xa") << "line ends never enter the text";
    // One backspace more than there are characters: the third meets an empty field, which stays
    // empty and still reports.
    type(std::u16string(3, kBackspace));
    EXPECT_EQ(box->getText(), L"");
    EXPECT_EQ(g_changes, (std::vector<std::wstring>{L"x", L"xa", L"xa", L"xa", L"x", L"", L""}))
        << "every character that passes the filter is reported, refused or not";
}

TEST_F(TextBoxes, TheFilterDropsACharacterWithoutReport)
{
    cTextBox* box = field(R"(MaxLength="1000")");
    box->setCharFilter(&refuseA);
    type(u"xax");
    EXPECT_EQ(box->getText(), L"xx");
    EXPECT_EQ(g_changes.size(), 2u);
}

struct WidthCase
{
    const char* label;
    std::u16string before; // typed first, in a frame of its own
    char16_t typed;
    bool accepted;
};

// The limit is strict: text + caret + advance must be less than MaxLength. With "w" typed, 85 + 10
// + 5 = 100 is refused, 85 + 10 + 4 = 99 is taken, and a space at 85 + 10 + 6 = 101 is refused.
TEST_F(TextBoxes, ACharacterIsTakenOnlyWhileTextCaretAndCharacterStayUnderMaxLength)
{
    // MaxLength 100, caret 10.
    const WidthCase cases[] = {
        {"85 + 5 reaches the limit", u"w", u'a', false},
        {"85 + 4 stays under it", u"w", u'b', true},
        {"a missing glyph never fits", u"", u'q', false},
        {"a space advances by SpaceWidth, 6", u"w", u' ', false},
        {"an empty field takes a space", u"", u' ', true},
    };
    for (const WidthCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        cTextBox* box = field(R"(MaxLength="100")");
        ASSERT_FLOAT_EQ(box->getCaretWidth(), 10.0f);
        if (!c.before.empty())
            type(c.before);
        const std::wstring before = box->getText();
        g_changes.clear();
        type(std::u16string(1, c.typed));
        EXPECT_EQ(box->getText(), c.accepted ? before + wchar_t(c.typed) : before);
        EXPECT_EQ(g_changes.size(), 1u) << "refused for its width or glyph, still reported";
        // Left enabled, this field would also take the next case's characters and add its own
        // reports to g_changes.
        box->disable();
    }
}

TEST_F(TextBoxes, CharactersOfOneFrameAreMeasuredAgainstTheLastLayout)
{
    // With the caret, "xx" needs 30: typed in one frame both are tested against the empty text.
    cTextBox* box = field(R"(MaxLength="30")");
    // Both x are checked as 0 + 10 + 10 = 20 < 30. With the first one laid out, the second would
    // give 10 + 10 + 10 = 30 and be refused, as happens below.
    type(u"xx");
    EXPECT_EQ(box->getText(), L"xx");
    EXPECT_FLOAT_EQ(box->getTextWidth(), 20.0f);

    cTextBox* other = field(R"(MaxLength="30")");
    box->disable();
    type(u"x");
    type(u"x");
    EXPECT_EQ(other->getText(), L"x") << "a frame later the first x counts";
}

struct CaretCase
{
    int align;
    float caret_x; // text 80 wide at x = 400, caret 10 wide
};

// The caret's centre stands half its 10-unit width past the end of the text. Centred text ends at
// 440, giving 445; Align 1 runs from 400 to 480, giving 485; Align 2 ends at 400, giving 405.
TEST_F(TextBoxes, TheCaretStandsAfterTheTextForEachAlignment)
{
    for (const CaretCase& c : {CaretCase{0, 445.0f}, CaretCase{1, 485.0f}, CaretCase{2, 405.0f}})
    {
        SCOPED_TRACE(c.align);
        cTextBox* box = field(R"(MaxLength="1000" Align=")" + std::to_string(c.align) + "\"");
        Engine::cLetter* caret = box->getCaret();
        ASSERT_NE(caret, nullptr);
        EXPECT_EQ(caret->getParent(), box);
        EXPECT_EQ(caret->getSize(), Vector2(8, 10));
        EXPECT_FLOAT_EQ(caret->getDeep(), 30.0f);
        EXPECT_TRUE(caret->isVisible());
        type(u"xxxxxxxx");
        EXPECT_EQ(caret->getPosition(), Vector2(c.caret_x, 300.0f));
        box->disable();
    }
}

// The caret changes sides when right-to-left mode, a Hebrew keyboard layout and a Hebrew letter
// come together. The text is centred on 400: seven x and the alef are 80 wide and start at 360;
// after the backspace the text is 70 wide and starts at 365, hence the caret at 360.
TEST_F(TextBoxes, HebrewTypedIntoARightToLeftFieldPutsTheCaretOnTheLeft)
{
    constants.set(L"game", L"RightToLeftEnable", L"1");
    window.setKeyboardLanguage(platform::kLanguageHebrew);
    cTextBox* box = field(R"(MaxLength="1000")");
    type(u"xxxxxxx");
    type(u"\u05D0");
    EXPECT_TRUE(box->isCaretOnTheLeft());
    EXPECT_EQ(box->getCaret()->getPosition(), Vector2(355, 300)) << "left end 360 - 5";
    type(std::u16string(1, kBackspace));
    EXPECT_TRUE(box->isCaretOnTheLeft()) << "backspace keeps the side";
    EXPECT_EQ(box->getCaret()->getPosition(), Vector2(360, 300));
    type(u"x");
    EXPECT_FALSE(box->isCaretOnTheLeft()) << "a Latin letter brings it back";
    EXPECT_EQ(box->getCaret()->getPosition(), Vector2(445, 300));

    window.setKeyboardLanguage(0);
    type(u"\u05D0");
    EXPECT_FALSE(box->isCaretOnTheLeft()) << "only a Hebrew layout moves it";
}

TEST_F(TextBoxes, TheCaretBlinksWithTheFrameClock)
{
    cTextBox* box = field(R"(BlinkingPeriod="0.27")");
    const auto caretDrawn = [&](const std::vector<uitest::DrawnQuad>& quads)
    {
        for (const uitest::DrawnQuad& quad : quads)
            if (quad.texture == deviceTexture("fonts/edit.png") && quad.corner[0].u == 0.0f)
                return true;
        return false;
    };
    // Frames of 50 ms: the caret changes after the sixth frame of each period (0.3 s > 0.27 s).
    std::vector<bool> shown;
    for (int i = 0; i < 12; ++i)
        shown.push_back(caretDrawn(frame()));
    // The time restarts from zero at a change: if the 0.03 s beyond 0.27 were carried over, the
    // caret would return in the eleventh frame instead of the twelfth.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, false, false, false, false, false, false,
                                        true}));
    EXPECT_EQ(box->isCaretVisible(), box->getCaret()->isShown());
}

TEST_F(TextBoxes, OnlyAnEnabledFieldTakesCharacters)
{
    cTextBox* box = field(R"(MaxLength="1000")");
    box->disable();
    type(u"x");
    EXPECT_EQ(box->getText(), L"");
    box->enable();
    // A character typed while the field is disabled is lost, not kept: this gives one x, not two.
    type(u"x");
    EXPECT_EQ(box->getText(), L"x");

    delete box;
    // The field was the last one made, so this removes its entry before the next frame runs.
    views.pop_back();
    EXPECT_NO_FATAL_FAILURE(type(u"x")) << "a deleted field is no longer called";
}

TEST_F(TextBoxes, AFontWithoutUnderscoreGivesNoCaretButTheFieldWorks)
{
    // The box font covers just a-z and 0-9, so the caret object exists but has nothing to show and
    // takes no width from the limit.
    cTextBox* box = make<cTextBox>(std::string(R"(<NameEdit Visible="1" Enable="1" MaxLength="1000" )") +
                                   kBox + R"( position="400,300"/>)");
    ASSERT_NE(box->getCaret(), nullptr);
    EXPECT_FALSE(box->getCaret()->isShown());
    EXPECT_FLOAT_EQ(box->getCaretWidth(), 0.0f);
    type(u"ab");
    EXPECT_EQ(box->getText(), L"ab");
}

// With game/TTFUsage on no bitmap font is loaded for the text: the system font measures and draws.
class TrueTypeTextBoxes : public TextBoxes
{
protected:
    void SetUp() override
    {
        TextBoxes::SetUp();
        constants.set(L"game", L"TTFUsage", L"1");
    }
};

TEST_F(TrueTypeTextBoxes, EveryCharacterTheSystemFontDrawsIsTaken)
{
    cTextBox* box = field(R"(MaxLength="1000")");
    ASSERT_TRUE(box->isTrueType());
    // "q" is missing from the bitmap font, the others too.
    type(u"q\u00E9\u0416 z");
    EXPECT_EQ(box->getText(), L"q\u00E9\u0416 z");
    type(u"\uE000");
    EXPECT_EQ(box->getText(), L"q\u00E9\u0416 z") << "a character the system font lacks";
    type(std::u16string(1, kBackspace));
    EXPECT_EQ(box->getText(), L"q\u00E9\u0416 ");
}

// The limits are worked out from the system font's own advance, which the test does not choose as
// it does those of the bitmap font.
TEST_F(TrueTypeTextBoxes, TheWidthLimitTakesTheSystemFontsAdvance)
{
    float advance = 0.0f;
    ASSERT_TRUE(Engine::cFontRenderTarget::characterAdvance(L'm', advance));
    ASSERT_GT(advance, 0.0f);
    cTextBox* probe = field(R"(MaxLength="1000")");
    type(u"m");
    const float width = probe->getTextWidth();
    ASSERT_GE(width, advance);
    probe->disable();

    // Caret 10 + the text + the next advance must stay under MaxLength.
    const float limit = 10.0f + width + advance;
    for (const float maxLength : {limit, limit + 0.5f})
    {
        cTextBox* box = field("MaxLength=\"" + std::to_string(maxLength) + "\"");
        // Typed in two frames, so that the first m is part of the measured text when the second is
        // tested.
        type(u"m");
        type(u"m");
        EXPECT_EQ(box->getText(), maxLength > limit ? L"mm" : L"m") << maxLength;
        box->disable();
    }
}

} // namespace
