/*
 * Loads price, money and counter texts from markup and checks the spacing of their digits, the
 * coin beside the amount and the short form of large amounts. The expected numbers rest on the box
 * font: without grouping, glyph i of a text starts at 400 + 10 * i. The helpers pick the glyph
 * quads out of a frame by the font texture, which leaves out the coin. Texts made in one test
 * share the screen, so one that is no longer wanted has to be hidden before the next frame is
 * read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/ui/cMegaTextMoney.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cPriceText.h"
#include "engine/ui/cTextMoney.h"
#include "tests/engine/ui/TextFixture.h"

namespace
{

using Engine::cMegaTextMoney;
using Engine::cPriceText;
using Engine::cTextMoney;
using uitest::DrawnQuad;

// Amounts in the box font (every glyph and a space 10 units wide), starting at (400, 300).
class MoneyTexts : public uitest::TextTest
{
protected:
    void SetUp() override
    {
        uitest::TextTest::SetUp();
        // Two frames side by side: enabled (left half) and disabled (right half).
        addPicture("ui/coin.png", 8, 4);
    }

    // Shared by the three kinds of text. With Align="1" the text begins at its position, so the
    // left edge of an unmoved first glyph is exactly 400.
    static std::string line(const std::string& attributes)
    {
        return std::string(R"(Visible="1" Enable="1" position="400,300" Align="1" )") + kBox + " " + attributes;
    }
    // The two columns are the two frames of the coin, and its position is an offset from the text:
    // -20,0 puts it at (380, 300).
    static constexpr const char* kCoin =
        R"(<Coin Visible="1" Picture="ui/coin.png" anim_columns="2" frames_count="2" size="16,16" position="-20,0" deep="1"/>)";

    cPriceText* price(const std::string& attributes) { return make<cPriceText>("<Price " + line(attributes) + "/>"); }
    cTextMoney* money(const std::string& attributes, const std::string& coin = kCoin)
    {
        return make<cTextMoney>("<Money " + line(attributes) + ">" + coin + "</Money>");
    }
    cMegaTextMoney* counter(const std::string& attributes)
    {
        return make<cMegaTextMoney>("<Counter " + line(attributes) + ">" + kCoin + "</Counter>");
    }

    // The left edges of the drawn glyphs of the box font, in draw order.
    std::vector<float> glyphLefts(const std::vector<DrawnQuad>& drawn) const
    {
        std::vector<float> lefts;
        for (const DrawnQuad& quad : drawn)
            if (quad.texture == deviceTexture("fonts/box.png"))
                lefts.push_back(quad.left());
        return lefts;
    }
    // The characters of the drawn glyphs of the box font (the coin left out).
    std::wstring glyphText(const std::vector<DrawnQuad>& drawn) const
    {
        std::vector<DrawnQuad> glyphs;
        for (const DrawnQuad& quad : drawn)
            if (quad.texture == deviceTexture("fonts/box.png"))
                glyphs.push_back(quad);
        return boxText(glyphs);
    }
    // How far each glyph of the text is moved from where a plain text line puts it.
    std::vector<float> shifts(const std::string& text, const std::string& degree_offset)
    {
        // The same text is drawn first with an offset of 0 as the reference. It is hidden before
        // the second text is made, or that frame would hold the glyphs of both.
        cPriceText* plain = price("String=\"" + text + "\" DegreeOffset=\"0\"");
        const std::vector<float> unshifted = glyphLefts(frame());
        plain->hide();
        cPriceText* grouped = price("String=\"" + text + "\" DegreeOffset=\"" + degree_offset + "\"");
        const std::vector<float> lefts = glyphLefts(frame());
        grouped->hide();
        std::vector<float> out;
        // The loop stops at the shorter list, so a differing glyph count is reported by the check
        // below instead of reading past the end.
        for (std::size_t i = 0; i < lefts.size() && i < unshifted.size(); ++i)
            out.push_back(lefts[i] - unshifted[i]);
        EXPECT_EQ(lefts.size(), unshifted.size()) << text;
        return out;
    }
};

using Shifts = std::vector<float>;

TEST_F(MoneyTexts, DigitsAreGroupedInThreesFromTheRight)
{
    // A digit moves right by a third of the offset for each place it stands left of its group's
    // last digit. With an offset of 6 the places of a group, from the right, move by 0, 2 and 4,
    // and the next group starts again at 0. So "1234" gives 0, 4, 2, 0: a wider gap after the 1
    // and closer digits within 234. By the same rule "123" would give 4, 2, 0, but so short a text
    // is left alone.
    const struct
    {
        const char* text;
        const char* degree_offset;
        Shifts shifts; // per glyph, left to right
    } cases[] = {
        {"1234567", "6", {0, 4, 2, 0, 4, 2, 0}},
        {"1234", "6", {0, 4, 2, 0}},
        {"123", "6", {0, 0, 0}},             // fewer than four glyphs: untouched
        {"12a345", "3", {1, 0, 0, 2, 1, 0}}, // a letter starts a new group and stays
        {"12 345", "3", {1, 0, 2, 1, 0}},    // so does a space, which draws no glyph
        {"abcd", "6", {0, 0, 0, 0}},
        {"1000000", "4", {0, 8.0f / 3.0f, 4.0f / 3.0f, 0, 8.0f / 3.0f, 4.0f / 3.0f, 0}},
    };
    for (const auto& c : cases)
    {
        const Shifts got = shifts(c.text, c.degree_offset);
        // Ends the test on a differing count, as the loop below indexes the expected shifts with
        // the positions of the measured ones.
        ASSERT_EQ(got.size(), c.shifts.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.shifts[i], 1e-4) << c.text << " glyph " << i;
    }
}

TEST_F(MoneyTexts, ThePriceTextKeepsItsDefaultOffsetAndTextWidth)
{
    cPriceText* text = price(R"(String="1234")");
    EXPECT_FLOAT_EQ(text->getDegreeOffset(), 4.0f);
    // Four glyphs of 10 units; the last digit is not moved, so the right edge stays where it was.
    EXPECT_FLOAT_EQ(text->getTextWidth(), 40.0f) << "the groups do not change the width";
    EXPECT_EQ(glyphText(frame()), L"1234");
}

TEST_F(MoneyTexts, APriceIsTintedByItsColourAndKeepsItsGroups)
{
    // The owner colours a price by how it compares; the digits keep their groups in every colour.
    cPriceText* text = price(R"(String="1234" DegreeOffset="6" Color="0xFF00FF00")");
    auto drawn = frame();
    ASSERT_EQ(drawn.size(), 4u);
    // The colour is written as alpha, red, green, blue: opaque green here and opaque red,
    // 0xFFFF0000, after the change.
    EXPECT_EQ(drawn.front().corner[0].color, 0xFF00FF00u);

    text->setColor(DXColor(1.0f, 0.0f, 0.0f, 1.0f));
    drawn = frame();
    ASSERT_EQ(drawn.size(), 4u);
    for (const DrawnQuad& quad : drawn)
    {
        EXPECT_EQ(quad.corner[0].color, 0xFFFF0000u);
    }
    // The plain positions 400, 410, 420, 430 plus the shifts 0, 4, 2, 0.
    EXPECT_EQ(glyphLefts(drawn), (std::vector<float>{400, 414, 422, 430}));
}

TEST_F(MoneyTexts, GroupsStayWhenTheQuadsAreRebuiltForAFade)
{
    // The parent has no picture; it is there to pass its view alpha on to the text.
    auto* screen = adopt(new Engine::cPicture());
    screen->show();
    auto* text = make<cPriceText>("<Price " + line(R"(String="1234" DegreeOffset="6")") + "/>", screen);
    const std::vector<float> before = glyphLefts(frame());
    ASSERT_EQ(before, (std::vector<float>{400, 414, 422, 430}));

    screen->setViewAlpha(0.5f);
    text->disable(); // no layout in the update: only the draw rebuilds the quads
    const auto drawn = frame();
    EXPECT_EQ(glyphLefts(drawn), before);
    for (const DrawnQuad& quad : drawn)
    {
        if (quad.texture == deviceTexture("fonts/box.png"))
        {
            // Half of 255 is 127.5, which a whole-numbered channel cannot hold, so either
            // neighbour is accepted.
            EXPECT_NEAR(double(quad.alpha()), 127.5, 1.0) << "the quads were built again at the new alpha";
        }
    }

    text->setText(L"98765");
    // Five digits make groups of 2 and 3 with shifts 2, 0, 4, 2, 0, added to 400, 410, 420, 430
    // and 440.
    EXPECT_EQ(glyphLefts(frame()), (std::vector<float>{402, 410, 424, 432, 440}))
        << "a disabled text lays out a new amount too";
}

TEST_F(MoneyTexts, TheCoinIsPlacedFromTheTextsPosition)
{
    cTextMoney* amount = money(R"(String="250")");
    Engine::cPicture* coin = amount->getCoin();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getParent(), amount);
    EXPECT_EQ(coin->getPosition(), Vector2(380, 300));
    // Text width 30 + half the coin 8 + (400 - 380).
    EXPECT_FLOAT_EQ(amount->getCoinOffset(), 58.0f);

    const auto drawn = frame();
    // Three digits and the coin. The coin is drawn after the glyphs, which is why the tests find
    // it at the back of the list.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(glyphText(drawn), L"250");
    EXPECT_EQ(drawn.back().texture, deviceTexture("ui/coin.png"));
    // A picture's position is its centre, so the left edge is 380 - 16 / 2 = 372.
    EXPECT_FLOAT_EQ(drawn.back().left(), 372.0f);

    // The coin keeps its distance of -20 from the text: 500 - 20 = 480.
    amount->setPosition(Vector2(500, 100));
    EXPECT_EQ(coin->getPosition(), Vector2(480, 100)) << "the coin moves with its text";
}

TEST_F(MoneyTexts, TheCoinShowsWhetherTheTextIsEnabled)
{
    cTextMoney* amount = money(R"(String="250")");
    Engine::cPicture* coin = amount->getCoin();
    EXPECT_EQ(coin->getFrame(), 0u);

    amount->disable();
    EXPECT_EQ(coin->getFrame(), 1u);
    // Frame 1 of two columns starts at 1 / 2 of the texture width.
    EXPECT_FLOAT_EQ(frame().back().corner[0].u, 0.5f) << "the right half of the coin picture";

    amount->enable();
    EXPECT_EQ(coin->getFrame(), 0u);
    EXPECT_FLOAT_EQ(frame().back().corner[0].u, 0.0f);
}

TEST_F(MoneyTexts, ANewCoinLookIsTakenOnlyWhenItDiffers)
{
    cTextMoney* amount = money(R"(String="250")");
    Engine::cPicture* coin = amount->getCoin();
    // Drawing clears the dirty flag of the coin, so a flag set later can only come from the new
    // state.
    frame();
    ASSERT_FALSE(coin->isDirty());

    // The same picture and grid as the loaded coin: 2 columns, 1 row, 2 frames.
    Engine::cState same;
    same.setPicture("ui/coin.png");
    same.setFrameGrid(2, 1, 2);
    amount->setCoinState(same);
    EXPECT_FALSE(coin->isDirty()) << "the same look changes nothing";

    addPicture("ui/gold.png", 4, 4, 255, 200, 0);
    Engine::cState gold;
    gold.setPicture("ui/gold.png");
    amount->setCoinState(gold);
    EXPECT_EQ(coin->getPicture(), cached("ui/gold.png"));
    EXPECT_EQ(frame().back().texture, deviceTexture("ui/gold.png"));
}

TEST_F(MoneyTexts, ACoinWithoutAPositionSitsOnTheText)
{
    cTextMoney* amount = money(R"(String="7")", R"(<Coin Visible="1" Picture="ui/coin.png" size="16,16"/>)");
    EXPECT_EQ(amount->getCoin()->getPosition(), Vector2(400, 300));
    // Loads the same object again. If the text's position were added to the coin's present one
    // instead of a fresh offset, the coin would end up at (800, 600).
    amount->load(*xml("<Money " + line(R"(String="7")") + R"(><Coin Picture="ui/coin.png"/></Money>)"));
    EXPECT_EQ(amount->getCoin()->getPosition(), Vector2(400, 300)) << "a second load does not add up";
}

TEST_F(MoneyTexts, AMoneyTextWithoutACoinIsReportedAndShownWithoutOne)
{
    // Has to exist before the text is made, since the messages are written while it loads.
    uitest::ErrorLogCapture errors;
    cTextMoney* amount = make<cTextMoney>("<Money " + line(R"(String="250")") + "/>");
    EXPECT_TRUE(errors.mentions("Can't find Coin")) << errors.text();
    // The message names the position and the amount, which is how the faulty element can be found
    // in the markup.
    EXPECT_TRUE(errors.mentions("Money text at (400, 300)")) << errors.text();
    EXPECT_TRUE(errors.mentions("\"250\""));

    const auto drawn = frame();
    EXPECT_EQ(drawn.size(), 3u) << "only the amount is drawn";
    EXPECT_EQ(glyphText(drawn), L"250");
    // Only the text width remains, 3 * 10; the half coin and the distance to it are left out.
    EXPECT_FLOAT_EQ(amount->getCoinOffset(), 30.0f) << "the coin takes no room";
    // Switching the state normally changes the coin's frame, so both calls have to cope with there
    // being no coin.
    amount->disable();
    amount->enable();
    EXPECT_EQ(frame().size(), 3u);
}

TEST_F(MoneyTexts, TheCounterShortensLargeAmounts)
{
    cMegaTextMoney* money = counter(R"(Thousand="K" Million="M" Billion="B")");
    // Amounts are shortened from 100000 up, and the division drops the rest instead of rounding:
    // 999999 / 1000 gives 999K, not 1M, and INT_MAX / 1000000000 gives 2B. INT_MIN is listed
    // because its positive counterpart does not fit in an int.
    const struct
    {
        int amount;
        const wchar_t* text;
    } cases[] = {
        {0, L"0"},
        {99999, L"99999"},
        {100000, L"100K"},
        {999999, L"999K"},
        {1000000, L"1M"},
        {999999999, L"999M"},
        {1000000000, L"1B"},
        {INT_MAX, L"2B"},
        {-5, L"-5"},
        {-1000000, L"-1000000"}, // negative amounts are never shortened
        {INT_MIN, L"-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(money->formatText(c.amount), c.text) << c.amount;

    // With the full price on, the suffixes are ignored for amounts of any size.
    money->setShowFullPrice(true);
    EXPECT_EQ(money->formatText(1234567), L"1234567");
    EXPECT_EQ(money->formatText(INT_MAX), L"2147483647");
}

TEST_F(MoneyTexts, TheCounterShowsItsValueAtOnce)
{
    // The entry must be in the table before the counter is made, because the suffixes are
    // translated while it loads.
    strings.table[L"thousand"] = L"k";
    cMegaTextMoney* money = counter(R"(Thousand="thousand" Million="m" DegreeOffset="0")");
    EXPECT_EQ(money->getThousand(), L"k") << "translated at load";
    EXPECT_EQ(money->getBillion(), L"") << "an absent suffix is empty";
    EXPECT_FALSE(money->getShowFullPrice());

    money->disable(); // no update of its own: setValue lays out by itself
    money->setValue(123456);
    EXPECT_EQ(money->getText(), L"123k");
    EXPECT_FALSE(money->isDirty());
    // Read before the second counter exists, as the glyphs of both would otherwise end up in one
    // string.
    EXPECT_EQ(glyphText(frame()), L"123k");

    cMegaTextMoney* full = counter(R"(ShowFullPrice="1" Thousand="k")");
    full->setValue(1234567);
    // ShowFullPrice wins over the Thousand suffix, which would have given 1234k.
    EXPECT_EQ(full->getText(), L"1234567");
    EXPECT_EQ(full->getCoin()->getPosition(), Vector2(380, 300));
}

} // namespace
