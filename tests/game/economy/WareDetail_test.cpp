// The warehouse contents list beside the HUD's warehouse button, on the shipped layouts.

#include <gtest/gtest.h>

#include "engine/kernel/ErrorReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/play/cGameView.h"
#include "game/economy/cWareButton.h"
#include "game/economy/cWareDetail.h"
#include "game/farm/cWareHouse.h"
#include "tests/game/economy/MarketFixture.h"

namespace
{

class WareDetail : public test::MarketTest
{
protected:
    cWareDetail& start()
    {
        // The stock is set while the market is being started, so the list finds it in place from
        // the beginning.
        startMarket([](sGameState& s) {
            s.m_products[55].stock = 3;
            s.m_products[2].stock = 7;
            s.m_products[20].stock = 9;
        });
        return *cWareDetail::getInstance();
    }
    void hoverWareButton() { road.moveMouse(cGameView::getInstance()->getWareButton()->getPosition()); }
    void leaveWareButton() { road.moveMouse(Vector2(400.0f, 450.0f)); }
};

// Walks the list through its whole cycle: hidden, slid in at its work place, refilled, held for a
// while, slid out. Only products sold at the market get a line.
TEST_F(WareDetail, RestingOnTheWareButtonSlidesInTheStockedMarketProductsInListOrder)
{
    cWareDetail& list = start();
    ASSERT_GE(list.getLineCount(), 18u);
    runGameSeconds(0.1f);
    EXPECT_FALSE(list.isVisible());
    hoverWareButton();
    runGameSeconds(1.0f);
    EXPECT_TRUE(list.isOpen());
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.getBackPicture()->getPosition(), list.getWorkPlace());
    // Product 20 is not sold at the market; 2 comes before 55.
    EXPECT_EQ(list.getLine(0).text->getText(), L"x7");
    EXPECT_EQ(list.getLine(1).text->getText(), L"x3");
    EXPECT_FALSE(list.getLine(2).text->isVisible());
    EXPECT_TRUE(list.getLine(1).icon->isVisible());

    // A stock change refills it at once.
    cWareHouse::getInstance()->take(2, 7);
    EXPECT_EQ(list.getLine(0).text->getText(), L"x3");
    EXPECT_FALSE(list.getLine(1).text->isVisible());

    leaveWareButton();
    runGameSeconds(list.getVisibleTime() * 0.5f);
    EXPECT_TRUE(list.isOpen()) << "it stays a while after the cursor has left";
    // Together with the half before, the cursor has now been away for 1.5 times the visible time.
    // The list is closed by then, but it needs the further second to slide out of sight.
    runGameSeconds(list.getVisibleTime());
    EXPECT_FALSE(list.isOpen());
    runGameSeconds(1.0f);
    EXPECT_FALSE(list.isVisible());
}

// Hovering for 0.5 s under pause must leave the list closed.
TEST_F(WareDetail, DoesNotOpenWhileTheGameIsPaused)
{
    cWareDetail& list = start();
    cGame::getInstance()->setPause(true);
    hoverWareButton();
    runGameSeconds(0.5f);
    EXPECT_FALSE(list.isOpen());
    cGame::getInstance()->setPause(false);
}

// The layout file has to be changed before start(), which brings up the list that reads it. With
// its lines refused, opening and refreshing must still work on an empty list.
TEST_F(WareDetail, TooFewLinesAreRefusedAndTheListShowsNothing)
{
    const std::filesystem::path file = road.dataFolder() / "GameUI/WareDetail.xml";
    std::string text = test::readFile(file);
    // Keep five lines only, and give one look a product number that does not exist.
    const std::size_t first = text.find("<Line>");
    std::size_t cut = first;
    // Each round moves cut just past the next closing tag, which is 7 characters long, so the
    // erase below removes what follows the fifth line.
    for (int i = 0; i < 5; ++i)
        cut = text.find("</Line>", cut) + 7;
    text.erase(cut, text.find("</ProductInfo>") - cut);
    text.replace(text.find("index=\"3\""), 9, "index=\"99\"");
    test::writeFile(file, text);
    cWareDetail& list = start();
    EXPECT_EQ(list.getLineCount(), 0u);
    list.open();
    list.refreshList();
    EXPECT_TRUE(list.isOpen());
}

} // namespace
