/*
 * Builds list boxes from markup, scrolls and clicks them, and checks which rows are shown, where
 * they stand and which captions reach the device. The fixture's listBox() makes a box whose band
 * has room for four rows by default and hooks up a callback that notes selections in a global
 * list. A test then reads the result two ways: shownRows() asks the rows for their visibility,
 * while captionsDrawn() rebuilds the text from the quads of a frame. Row numbers count from the
 * start of the list, so they stay the same while the window of shown rows moves.
 */
#include "engine/ui/cListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/ui/TextButtonFixture.h"

namespace
{

using Engine::cListBox;
using uitest::DrawnQuad;

// The callback is a free function without access to the fixture, so the selections are kept
// outside it. SetUp() has to empty the list, or a test would count the clicks of the one before.
std::vector<std::pair<unsigned, cListBox*>> g_selected;
void onSelect(unsigned index, cListBox* box)
{
    g_selected.emplace_back(index, box);
}

class ListBoxes : public uitest::TextButtonTest
{
protected:
    void SetUp() override
    {
        uitest::TextButtonTest::SetUp();
        g_selected.clear();
        // Rows, buttons and background use different pictures, so a quad can be traced to its kind
        // of control by its texture.
        addPicture("ui/list.png", 8, 8);
        addPicture("ui/row.png", 8, 8, 0, 0, 255);
        addPicture("ui/up.png", 8, 8, 255, 0, 0);
        addPicture("ui/down.png", 8, 8, 0, 255, 0);
    }

    // A list box at (400, 300) with a band 200 high, rows 200 x 40 every 50 units, the up button at
    // (400, 150) and the down button at (400, 450); the Strings element lists `count` rows "rowN".
    cListBox* listBox(unsigned count, const std::string& attributes = R"(Interlinear="50")",
                      const std::string& band = R"(TopLeft="0,-100" BottomRight="0,100")")
    {
        // Count sets the number of rows and str0, str1 and so on give their captions; a count of 0
        // leaves an element without captions.
        std::string strings = "<Strings Count=\"" + std::to_string(count) + "\"";
        for (unsigned i = 0; i < count; ++i)
            strings += " str" + std::to_string(i) + "=\"row" + std::to_string(i) + "\"";
        strings += "/>";
        // The band and the extra attributes belong to the root tag, so they are joined in before
        // its closing bracket. The Button child is the prototype of the rows. Its own position of
        // 50,50 does not carry over: the tests find the rows at x 400, below one another in the
        // band.
        cListBox* made = make<cListBox>(
            R"(<Profiles Visible="1" Enable="1" Picture="ui/list.png" position="400,300" size="300,300" )" +
            band + " " + attributes +
            R"(><UpButton Visible="1" Enable="1" Picture="ui/up.png" position="400,150" size="20,20" deep="1"/>)"
            R"(<DownButton Visible="1" Enable="1" Picture="ui/down.png" position="400,450" size="20,20" deep="1"/>)"
            R"(<Button Visible="1" Enable="1" Picture="ui/row.png" position="50,50" size="200,40" deep="1">)"
            R"(<Text Visible="1" Enable="1" )" +
            std::string(kBox) + R"(/></Button>)" + strings + "</Profiles>");
        made->setOnSelect(&onSelect);
        return made;
    }

    // The indices of the rows shown, in list order.
    static std::vector<std::size_t> shownRows(const cListBox* box)
    {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < box->getRowCount(); ++i)
            if (box->getRow(i)->isVisible())
                shown.push_back(i);
        return shown;
    }
    // The captions drawn with the box font, top to bottom (each row's glyphs in order).
    std::vector<std::wstring> captionsDrawn(const std::vector<DrawnQuad>& drawn) const
    {
        // Glyphs that follow one another with the same top edge form one line. This needs the
        // glyphs of a caption to be drawn in sequence at exactly the same height.
        std::vector<std::pair<float, std::wstring>> lines;
        for (const DrawnQuad& quad : drawn)
        {
            // Quads of other textures are skipped before the heights are compared, so a picture
            // drawn between two glyphs does not split a line.
            if (quad.texture != deviceTexture("fonts/box.png"))
                continue;
            if (lines.empty() || lines.back().first != quad.top())
                lines.emplace_back(quad.top(), L"");
            lines.back().second += boxCharacter(quad);
        }
        // The pairs sort by their top edge first, which makes the result independent of the order
        // in which the rows were drawn.
        std::sort(lines.begin(), lines.end());
        std::vector<std::wstring> texts;
        for (const auto& line : lines)
            texts.push_back(line.second);
        return texts;
    }
};

TEST_F(ListBoxes, TheBandShowsAWindowOfRowsCentredOnTheListBox)
{
    cListBox* box = listBox(10);
    ASSERT_EQ(box->getRowCount(), 10u);
    // The band is 200 high and a row takes 50, so 200 / 50 = 4 rows fit.
    EXPECT_EQ(box->getVisibleRows(), 4u);
    EXPECT_EQ(shownRows(box), (std::vector<std::size_t>{0, 1, 2, 3}));
    // The band starts at 300 - 100 = 200 and the first row is centred in its 50 units, at 225; the
    // next ones follow every 50.
    const float ys[] = {225, 275, 325, 375};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(box->getRow(i)->getPosition(), Vector2(400.0f, ys[i])) << i;
        EXPECT_EQ(box->getRow(i)->getCaption()->getPosition(), Vector2(400.0f, ys[i]))
            << "the caption follows";
        EXPECT_TRUE(box->getRow(i)->isEnabled());
    }
    EXPECT_FALSE(box->getUpButton()->isVisible()) << "nothing above";
    EXPECT_TRUE(box->getDownButton()->isVisible());
    EXPECT_FALSE(box->getPrototype()->isVisible());

    const auto drawn = frame();
    EXPECT_EQ(captionsDrawn(drawn), (std::vector<std::wstring>{L"row0", L"row1", L"row2", L"row3"}));
    // The prototype has the same picture as the rows, so if it were drawn the count would be 5.
    const auto row_texture = deviceTexture("ui/row.png");
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [&](const DrawnQuad& quad) { return quad.texture == row_texture; }),
              4)
        << "the hidden prototype is not drawn";
}

TEST_F(ListBoxes, TheScrollButtonsMoveTheWindowOneRowAndStopAtTheEnds)
{
    cListBox* box = listBox(10);
    clickAt(400, 450);
    EXPECT_EQ(box->getFirstRow(), 1u);
    EXPECT_EQ(shownRows(box), (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_EQ(box->getRow(1)->getPosition(), Vector2(400, 225));
    EXPECT_TRUE(box->getUpButton()->isVisible());
    // The first click moved the window to row 1; five more bring it to row 6, which is 10 rows
    // less the 4 shown.
    for (int i = 0; i < 5; ++i)
        clickAt(400, 450);
    EXPECT_EQ(shownRows(box), (std::vector<std::size_t>{6, 7, 8, 9}));
    EXPECT_FALSE(box->getDownButton()->isVisible()) << "the last row is shown";
    EXPECT_EQ(captionsDrawn(frame()), (std::vector<std::wstring>{L"row6", L"row7", L"row8", L"row9"}));

    // Called directly, since the down button is hidden by now: the limit has to hold in the method
    // and not just through the missing button.
    box->scrollDown();
    EXPECT_EQ(box->getFirstRow(), 6u) << "never past the last row";
    clickAt(400, 150);
    EXPECT_EQ(shownRows(box), (std::vector<std::size_t>{5, 6, 7, 8}));
    EXPECT_TRUE(box->getDownButton()->isVisible());
    // The click above went back to row 5, so five steps reach row 0 exactly and the extra one
    // below tests the limit.
    for (int i = 0; i < 5; ++i)
        box->scrollUp();
    EXPECT_EQ(box->getFirstRow(), 0u);
    box->scrollUp();
    EXPECT_EQ(box->getFirstRow(), 0u);
    EXPECT_FALSE(box->getUpButton()->isVisible());
}

TEST_F(ListBoxes, AClickOnARowReportsItsIndex)
{
    cListBox* box = listBox(10);
    // With the window at the top, y 375 is the centre of the fourth place, which holds row 3.
    clickAt(400, 375);
    ASSERT_EQ(g_selected.size(), 1u);
    EXPECT_EQ(g_selected[0], std::make_pair(3u, box));

    box->scrollDown();
    box->scrollDown();
    // After two steps the first place, at y 225, holds row 2.
    clickAt(400, 225);
    ASSERT_EQ(g_selected.size(), 2u);
    EXPECT_EQ(g_selected[1].first, 2u) << "the row's own index, not its place in the window";
}

TEST_F(ListBoxes, AListThatFitsShowsNoScrollButtons)
{
    // Three rows in a band for four leave nothing to scroll to in either direction.
    cListBox* box = listBox(3);
    EXPECT_EQ(shownRows(box), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_FALSE(box->getUpButton()->isVisible());
    EXPECT_FALSE(box->getDownButton()->isVisible());

    cListBox* empty = listBox(0);
    EXPECT_EQ(empty->getRowCount(), 0u);
    EXPECT_FALSE(empty->getUpButton()->isVisible());
    EXPECT_FALSE(empty->getDownButton()->isVisible());
    // The row count less the visible rows would be below zero here, so both calls have to leave
    // the first row at 0.
    empty->scrollDown();
    empty->scrollUp();
    EXPECT_EQ(empty->getFirstRow(), 0u);
}

TEST_F(ListBoxes, ClearDeletesTheOldRowsAfterTheFrameAndNewRowsCountFromZero)
{
    cListBox* box = listBox(10);
    box->scrollDown();
    box->scrollDown();
    // The pointers are collected before clear(), as the box no longer hands out the old rows
    // afterwards.
    std::vector<Engine::cView*> old;
    for (std::size_t i = 0; i < box->getRowCount(); ++i)
        old.push_back(box->getRow(i));

    box->clear();
    EXPECT_EQ(box->getRowCount(), 0u);
    EXPECT_FALSE(box->getUpButton()->isVisible());
    EXPECT_FALSE(box->getDownButton()->isVisible());
    EXPECT_TRUE(Engine::cView::exists(old[0])) << "kept until the end of the frame";
    EXPECT_FALSE(old[0]->isVisible());

    // The new row is added while the old ones still exist. It must get index 0, not 10, and the
    // window, scrolled to row 2 before, must start at 0 again.
    box->addRow(L"fresh");
    ASSERT_EQ(box->getRowCount(), 1u);
    EXPECT_EQ(box->getFirstRow(), 0u);
    EXPECT_EQ(box->getRow(0)->getText(), L"fresh");
    const auto drawn = frame();
    // The rows are deleted by now, so the old pointers are only passed to exists() and not
    // followed.
    for (Engine::cView* row : old)
        EXPECT_FALSE(Engine::cView::exists(row));
    EXPECT_EQ(captionsDrawn(drawn), (std::vector<std::wstring>{L"fresh"}));
    EXPECT_EQ(box->getRow(0)->getPosition(), Vector2(400, 225));

    clickAt(400, 225);
    ASSERT_EQ(g_selected.size(), 1u);
    EXPECT_EQ(g_selected[0].first, 0u);
}

TEST_F(ListBoxes, RowsAddedInCodeAreTranslatedAndLaidOut)
{
    cListBox* box = listBox(0);
    // Only "anna" has an entry in the table; "bob" has none and is shown as it was given.
    strings.table[L"anna"] = L"hanna";
    box->addRow(L"anna");
    box->addRow(L"bob");
    EXPECT_EQ(box->getRow(0)->getText(), L"hanna");
    EXPECT_EQ(shownRows(box), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(captionsDrawn(frame()), (std::vector<std::wstring>{L"hanna", L"bob"}));
    EXPECT_EQ(box->getPrototype()->getText(), L"") << "the prototype keeps its own caption";
}

TEST_F(ListBoxes, ABandWithoutRoomShowsNoRowAndIsReported)
{
    uitest::ErrorLogCapture errors;
    // The band height cannot be divided by a spacing of 0, so the box has to settle on no visible
    // rows.
    cListBox* flat = listBox(4, R"(Interlinear="0")");
    EXPECT_TRUE(errors.mentions("Interlinear must be above 0")) << errors.text();
    EXPECT_EQ(flat->getVisibleRows(), 0u);
    EXPECT_TRUE(shownRows(flat).empty());
    flat->scrollDown();
    EXPECT_TRUE(shownRows(flat).empty());

    // The top lies at 400 and the bottom at 200, a height of -200, which must give 0 rows and not
    // a negative or huge count.
    cListBox* upside_down = listBox(4, R"(Interlinear="50")", R"(TopLeft="0,100" BottomRight="0,-100")");
    EXPECT_EQ(upside_down->getVisibleRows(), 0u);
    EXPECT_TRUE(shownRows(upside_down).empty());
    // Nothing is compared here: the frame has to get through updating and drawing two boxes that
    // show no row.
    frame();
}

TEST_F(ListBoxes, AnOversizedCountIsCutAndReported)
{
    uitest::ErrorLogCapture errors;
    // 4000000000 fits in an unsigned 32-bit number but not in a signed one. The rows are cut to
    // 1000, and those without a matching str attribute, such as row 1, have an empty caption.
    cListBox* box = make<cListBox>(R"(<List Visible="1" Enable="1" Interlinear="50" BottomRight="0,100">)"
                                   R"(<Strings Count="4000000000" str0="a"/></List>)");
    EXPECT_TRUE(errors.mentions("Count 4000000000")) << errors.text();
    EXPECT_EQ(box->getRowCount(), 1000u);
    EXPECT_EQ(box->getRow(0)->getText(), L"a");
    EXPECT_EQ(box->getRow(1)->getText(), L"");
}

} // namespace
