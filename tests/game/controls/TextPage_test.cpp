/*
 * Loads text pages from XML descriptions put together in the tests and checks the layout, the
 * glyph pictures and the scroll box that come out. A description goes through the fixture's make,
 * which hands back the loaded page; a test then reads lines and glyphs from the page's layout, or
 * runs a frame and looks at the quads drawn. Setting text, scrolling and moving show in the glyphs
 * at once, while the layout's clip pass runs with a frame. The last test loads descriptions that
 * must fail and reads the error thrown.
 */
#include "game/controls/cTextPage.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/cString.h"
#include "engine/ui/cScrollBox.h"
#include "game/controls/cClipPicture.h"
#include "tests/game/controls/RichTextFixture.h"

namespace
{

// A page of 100 x 40 at (200, 150), so its corner is (150, 130); the box font, lines 12 high.
class TextPage : public richtext::RichTextTest
{
protected:
    // The extra string lands inside the start tag of Page, so it must hold attributes. The text
    // goes in unescaped, so a < or & in it would break the XML. Scroll is described as hidden: a
    // scroll box found shown was shown by the page itself.
    static std::string pageXml(const std::string& text, const std::string& extra = "")
    {
        return R"(<Page Visible="1" Enable="1" position="200,150" size="100,40" defaultTextFont="box" )" +
               extra +
               R"(><FontList><Font alias="box" font="fonts/box.fnt" texture="fonts/box.png" interlinear="12" )"
               R"(edge="12" multiplier="1" spaceWidth="10" spaceHeight="10"/></FontList>)"
               R"(<Scroll Visible="0" Enable="1" Layout="1" position="255,150" size="10,40"><Slider size="10,10"/>)"
               R"(</Scroll><Text>)" +
               text + "</Text></Page>";
    }
    cTextPage* page(const std::string& text, const std::string& extra = "")
    {
        return make<cTextPage>(pageXml(text, extra));
    }
    // An index past the last glyph throws from at() and so fails the test instead of reading
    // beyond the list.
    static const sLayoutItem& glyph(cTextPage* p, int paragraph, int index)
    {
        return p->getLayout().getParagraph(paragraph)->m_items.at(std::size_t(index));
    }
};

TEST_F(TextPage, LoadsItsFontsDefaultsAndTextIntoItsRectangle)
{
    cTextPage* p = page("ab cd", R"(defaultTextColor="FF00FF00" defaultTextAlign="4")");
    EXPECT_EQ(p->getCorner(), PointI(150, 130));
    EXPECT_EQ(p->getPageSize(), PointI(100, 40));
    const cTextLayout& layout_ = p->getLayout();
    EXPECT_EQ(layout_.getOrigin(), Vector2(150, 130));
    EXPECT_EQ(p->getText(), L"ab cd");
    ASSERT_EQ(layout_.getAllLines().size(), 1u);
    EXPECT_EQ(layout_.getAllLines()[0].m_rect.left, 50.0f) << "right-aligned in the page's 100 pixels";
    EXPECT_EQ(glyph(p, 0, 0).m_colour, 0xFF00FF00u);
    EXPECT_EQ(glyph(p, 0, 0).m_picture->getParent(), p);
    EXPECT_FALSE(p->isInDrawSet()) << "the page itself is never drawn";
}

TEST_F(TextPage, DrawsOnlyItsGlyphs)
{
    page("ab\ncd");
    const std::vector<uitest::DrawnQuad> quads = frame();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(richtext::boxTextByRight(quads), L"abcd");
    for (const uitest::DrawnQuad& quad : quads)
        EXPECT_EQ(quad.texture, deviceTexture("fonts/box.png"));
    // The third quad belongs to the second line, which starts at 130 + 12 = 142; the quad's top
    // edge lies one pixel above that.
    EXPECT_FLOAT_EQ(quads[2].top(), 141.0f);
}

// The maximum is compared only when shown is true, so the 0 of a fitting text is never looked at.
// The name becomes the test's suffix and may hold only letters, digits and underscores.
struct ScrollCase
{
    const char* name;
    std::string text;
    bool shown;
    float maximum;
};

class TextPageScroll : public TextPage, public testing::WithParamInterface<ScrollCase>
{
};

TEST_P(TextPageScroll, TheScrollBoxShowsWhenTheTextIsTallerThanThePage)
{
    cTextPage* p = page(GetParam().text);
    Engine::cScrollBox* box = p->getScrollBox();
    EXPECT_EQ(box->isShown(), GetParam().shown);
    if (GetParam().shown)
    {
        EXPECT_EQ(box->getMax(), GetParam().maximum);
        EXPECT_EQ(box->getMin(), 0.0f);
        EXPECT_EQ(box->getValue(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextPageScroll,
                         testing::Values(ScrollCase{"fits", "ab\ncd\nef", false, 0},
                                         ScrollCase{"one_line_more", "ab\ncd\nef\ngh", true, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextPage, TheScrollBoxScrollsTheText)
{
    cTextPage* p = page("ab\ncd\nef\ngh");
    Engine::cScrollBox* box = p->getScrollBox();
    ASSERT_NE(box->getValueCallback(), nullptr);
    const Vector2 before = glyph(p, 0, 0).m_picture->getPosition();
    // The callback is called directly, in place of a drag on the slider. 8 is the furthest scroll
    // for four lines, and the glyphs move up by it.
    box->getValueCallback()(box, 8);
    EXPECT_EQ(p->getLayout().getScroll(), Vector2(0, 8));
    EXPECT_EQ(glyph(p, 0, 0).m_picture->getPosition(), before - Vector2(0, 8));
    frame();
    EXPECT_FALSE(p->getLayout().needsClip()) << "the page's update ran the clip pass";
    // Scrolled by 8, the page shows the stretch from 8 to 48 of the text. The first line still has
    // its lowest 4 pixels in view, so all four lines remain.
    EXPECT_EQ(p->getLayout().getLines().size(), 4u);
}

TEST_F(TextPage, TheSameTextRebuildsOnlyWhenForced)
{
    cTextPage* p = page("ab");
    cClipPicture* first = glyph(p, 0, 0).m_picture;
    // The second argument decides: with 0 an equal text leaves the glyph pictures in place, with 1
    // they are made anew. The picture's address tells the two apart.
    p->setText(L"ab", 0);
    EXPECT_EQ(glyph(p, 0, 0).m_picture, first);
    p->setText(L"ab", 1);
    EXPECT_NE(glyph(p, 0, 0).m_picture, first);
}

TEST_F(TextPage, TheTextKeepsItsMarkupUntilAnEdit)
{
    cTextPage* p = page("(c=0xFFFF0000)ab");
    EXPECT_EQ(p->getText(), L"(c=0xFFFF0000)ab");
    EXPECT_FALSE(p->isTextEmpty());
    sLayoutCaret caret;
    int before = 1;
    p->getLayout().caretAtStart(caret, before);
    // The start caret stands before the visible a, not before the bracket of the colour tag, so
    // deleting one character removes the a. From then on getText gives what is left in the layout,
    // without the tag.
    p->getLayout().deleteAt(caret, before, 1);
    EXPECT_EQ(p->getText(), L"b");
}

TEST_F(TextPage, MovingMovesTheGlyphsAndTheClipByWholePixels)
{
    cTextPage* p = page("ab");
    const Vector2 before = glyph(p, 0, 0).m_picture->getPosition();
    // The corner would come to 160.7. The glyph keeps the fraction, while the corner and the clip
    // rectangle drop it; the rectangle then spans the page's size from there, 160 + 100 = 260 and
    // 130 + 40 = 170.
    p->setPosition(p->getPosition() + Vector2(10.7f, 0.0f));
    EXPECT_EQ(glyph(p, 0, 0).m_picture->getPosition(), before + Vector2(10.7f, 0.0f));
    EXPECT_EQ(glyph(p, 0, 0).m_picture->getClipRect(), RectF(160, 130, 260, 170));
    EXPECT_EQ(p->getCorner(), PointI(160, 130));
}

TEST_F(TextPage, PasswordPagesShowStars)
{
    cTextPage* p = make<cTextPage>(
        R"(<Page Visible="1" Enable="1" position="200,150" size="100,40" defaultTextFont="n" password="1">)"
        R"(<FontList><Font alias="n" font="fonts/normal.fnt" texture="fonts/normal.png" interlinear="22" edge="18" )"
        R"(multiplier="1" spaceWidth="6" spaceHeight="6"/></FontList><Text>ab</Text></Page>)");
    // The page keeps the real text and swaps just the glyphs: the second one, written as b, has
    // the star's left value. The description has no Scroll element, and the page loads without it.
    EXPECT_EQ(p->getText(), L"ab");
    Engine::sGlyph star;
    ASSERT_TRUE(p->getLayout().findFont(L"n")->m_font->getGlyph(L'*', star));
    EXPECT_EQ(glyph(p, 0, 1).m_glyph.left, star.left);
}

TEST_F(TextPage, FailuresOfTheDescription)
{
    // Turns the outcome of a load into a string: the message of a thrown cString, or (nothing)
    // when the load goes through, so a missing error shows as a plain mismatch. Exceptions of
    // other types are not caught here.
    const auto failure = [this](const std::string& text)
    {
        try
        {
            make<cTextPage>(text);
        }
        catch (const Engine::cString& error)
        {
            return error.narrow();
        }
        return std::string("(nothing)");
    };
    // A default font is named but no font is listed. The message is compared letter for letter, so
    // a change to its wording has to be made here too.
    EXPECT_EQ(failure(R"(<Page size="100,40" defaultTextFont="none"><Text>a</Text></Page>)"),
              "udefined default font");
    const std::string missing =
        failure(R"(<Page size="100,40"><FontList><Font alias="x" font="fonts/no.fnt" )"
                R"(texture="fonts/box.png"/></FontList></Page>)");
    // The error must name the font file that could not be loaded; the rest of its wording is left
    // open.
    EXPECT_NE(missing.find("fonts/no.fnt"), std::string::npos) << missing;
    EXPECT_EQ(refCount("fonts/box.png"), 0) << "the texture of the failed entry is given back";
}

} // namespace
