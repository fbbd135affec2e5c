// The three windows the game does not open, each built on its own over its shipped layout: the letter
// box, the comics viewer and the rating table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cPriceText.h"
#include "engine/ui/cTextLine.h"
#include "game/levels/cAddLetter.h"
#include "game/levels/cAddLetterBox.h"
#include "game/scenario/cComicsManager.h"
#include "game/scenario/cComicsTip.h"
#include "game/levels/cRating.h"
#include "tests/game/awards/AwardsFixture.h"

namespace
{

using test::AwardsTest;
using test::ProgramRoad;

// ---- letter box ---------------------------------------------------------------------------------

TEST_F(AwardsTest, LettersLineUpFromTheBaseAndCloseUpWhenOneGoes)
{
    startEngine();
    // The root and the controls below are locals, so they are destroyed as the test body ends,
    // before the fixture's TearDown runs.
    Engine::cView root(nullptr);
    auto* box = new cAddLetterBox(&root);
    Engine::cPicture a(nullptr), b(nullptr), c(nullptr), stranger(nullptr);
    a.setPicture("GameUI/coin.png");
    for (Engine::cPicture* control : {&a, &b, &c})
        box->addLetter(control);
    // The column starts at the base and goes down by 52 a letter: (30, 200), (30, 252), (30, 304).
    // Once b is taken out, c has to move up from (30, 304) to (30, 252).
    const Vector2 base(30.0f, 200.0f), step(0.0f, 52.0f);
    ASSERT_EQ(box->getLetters().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(box->getLetters()[i]->getPosition(), base + step * static_cast<float>(i));
    EXPECT_EQ(box->getLetters()[0]->getPicture(), a.getPicture()) << "a letter shows its control's look";
    EXPECT_TRUE(box->getLetters()[0]->isShown());

    // A control that was never added has no letter here, so removing it must leave the list as it
    // was.
    box->removeLetter(&stranger);
    EXPECT_EQ(box->getLetters().size(), 3u);
    // Taken before the removal, because index 1 belongs to c's letter afterwards. The pointer is
    // read again at the end, so a removed letter has to be hidden, not deleted on the spot.
    cAddLetter* removed = box->getLetters()[1];
    box->removeLetter(&b);
    ASSERT_EQ(box->getLetters().size(), 2u);
    // The user data ties a letter to the control it was made for; here it proves that a and c are
    // left, in their old order.
    EXPECT_EQ(box->getLetters()[0]->getUserData(), &a);
    EXPECT_EQ(box->getLetters()[1]->getUserData(), &c);
    EXPECT_EQ(box->getLetters()[1]->getPosition(), base + step);
    EXPECT_FALSE(removed->isShown());
}

// ---- comics viewer ------------------------------------------------------------------------------

class ComicsTest : public AwardsTest
{
protected:
    // The views go before the engine that holds their pictures.
    void TearDown() override
    {
        delete m_root;
        AwardsTest::TearDown();
    }
    // Builds the viewer under the root. The helpers below reach it through getInstance, so they
    // may be called only after this. The counter is static and outlives a test's fixture, hence
    // the reset.
    cComicsManager& startViewer()
    {
        startEngine();
        m_root->show();
        m_root->enable();
        s_closed = 0;
        return *new cComicsManager(m_root);
    }
    // Passed to the viewer as a plain function with no object behind it, which is why the count it
    // raises is static.
    static void onClosed() { ++s_closed; }
    static const sComics& comics() { return cComicsManager::getInstance()->getComics(0); }
    static const sComicsAction& action(std::size_t page, std::size_t block, std::size_t n)
    {
        return comics().pages[page].blocks[block].actions[n];
    }
    // Judges an action by its first view; one that has no views counts as not shown.
    static bool shown(const sComicsAction& action) { return !action.views.empty() && action.views.front()->isShown(); }

    // Made with the fixture, thus before startEngine runs, and owned by it until TearDown.
    Engine::cView* m_root = new Engine::cView(nullptr);
    static inline int s_closed = 0;
};

TEST_F(ComicsTest, TheShippedStoryPlaysItsBlocksWaitsForAClickAndTurnsItsPages)
{
    cComicsManager& viewer = startViewer();
    ASSERT_EQ(viewer.getComicsCount(), 1u);
    viewer.start(0, &ComicsTest::onClosed);
    ASSERT_EQ(comics().pages.size(), 2u);
    // The tip is due at 0.5 s, so the story is looked at on both sides of that moment: at 0.3 s,
    // and at 0.7 s after the next run.
    ProgramRoad::runSeconds(0.3f);
    EXPECT_TRUE(shown(action(0, 0, 0)));
    EXPECT_FALSE(shown(action(0, 0, 1)));
    ProgramRoad::runSeconds(0.4f);
    EXPECT_TRUE(shown(action(0, 0, 1))) << "the tip shows at 0.5 s";
    EXPECT_TRUE(viewer.isWaiting()) << "and holds the story";
    ProgramRoad::runSeconds(3.0f);
    EXPECT_EQ(comics().pages[0].current_block, 0) << "nothing moves while the viewer waits";
    auto* tip = dynamic_cast<cComicsTip*>(action(0, 0, 1).views.front());
    ASSERT_NE(tip, nullptr);
    // Grown to its place, give or take the last frame's step.
    EXPECT_NEAR(tip->getPosition().x, 380.0f, 2.0f);
    EXPECT_NEAR(tip->getPosition().y, 220.0f, 2.0f);
    EXPECT_NEAR(tip->getSize().x, 220.0f, 4.0f);
    // The press is made at a bare point and not on a chosen control: it ends the tip's wait.
    road.moveMouse(Vector2(100.0f, 100.0f));
    road.pressMouse();
    road.releaseMouse();
    EXPECT_FALSE(viewer.isWaiting());
    // Two different waits: the viewer's isWaiting is the tip holding the story, while the comics'
    // isAwaiting is the finished page holding for Continue.
    ASSERT_TRUE(ProgramRoad::runUntil([] { return comics().isAwaiting(); }, 10.0f));
    EXPECT_TRUE(viewer.getContinueButton()->isActive()) << "Continue pulses at the end of the page";
    EXPECT_TRUE(shown(action(0, 0, 0))) << "an action that stays waits for the page to turn";
    EXPECT_FALSE(shown(action(0, 1, 0)));

    road.click(viewer.getContinueButton());
    EXPECT_EQ(comics().current_page, 1);
    EXPECT_FALSE(shown(action(0, 0, 0))) << "the turned page is hidden";
    EXPECT_FALSE(viewer.getContinueButton()->isActive());
    ProgramRoad::runSeconds(0.2f);
    EXPECT_TRUE(shown(action(1, 0, 0)));
    // Continue while the page plays skips its rest; after the last page it closes the viewer.
    road.click(viewer.getContinueButton());
    EXPECT_EQ(viewer.getCurrentComics(), -1);
    EXPECT_EQ(s_closed, 1);
    road.click(viewer.getContinueButton());
    EXPECT_EQ(s_closed, 1) << "the callback is called once";
}

TEST_F(ComicsTest, AnUnknownNumberIsRefusedAndASecondStartReusesTheViews)
{
    cComicsManager& viewer = startViewer();
    // The shipped data has one story, number 0, so 5 is past the end.
    viewer.start(5, &ComicsTest::onClosed);
    EXPECT_EQ(s_closed, 1) << "refused, but the caller hears of it";
    EXPECT_EQ(viewer.getCurrentComics(), -1);
    // Refused as well, this time with no callback to call, so the count stays at 1.
    viewer.start(-1, nullptr);
    viewer.start(0, &ComicsTest::onClosed);
    const std::size_t views = viewer.getChildCount();
    ProgramRoad::runSeconds(1.0f);
    // The story has two pages: the first Continue leaves page 0 and the second closes the viewer.
    // With the refusal before, that makes two calls of the callback.
    cComicsManager::onContinue(viewer.getContinueButton());
    cComicsManager::onContinue(viewer.getContinueButton());
    EXPECT_EQ(s_closed, 2);
    viewer.start(0, &ComicsTest::onClosed);
    EXPECT_EQ(viewer.getChildCount(), views) << "no second set of views";
    EXPECT_EQ(comics().current_page, 0);
    // Checked before a frame has run: the first action was on screen in the earlier showing, so
    // start has to hide it again.
    EXPECT_FALSE(shown(action(0, 0, 0))) << "replayed from its start";
}

// ---- rating -------------------------------------------------------------------------------------

class RatingTest : public AwardsTest
{
protected:
    // The views go before the engine that holds their pictures.
    void TearDown() override
    {
        delete m_root;
        AwardsTest::TearDown();
    }
    // The number of rows is also the page size, from which places and page numbers are worked out.
    cRating& startRating(int rows)
    {
        startEngine();
        m_root->show();
        m_root->enable();
        auto* rating = new cRating(m_root);
        rating->createRows(rows);
        return *rating;
    }
    static std::vector<sRatingEntry> entries(int n)
    {
        std::vector<sRatingEntry> list(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
        {
            list[static_cast<std::size_t>(i)].name = L"Player " + std::to_wstring(i);
            list[static_cast<std::size_t>(i)].value = 1000 * (i + 1);
        }
        return list;
    }

    Engine::cView* m_root = new Engine::cView(nullptr);
};

TEST_F(RatingTest, EachTabSelectsItsCategoryAndAsksForItsFirstPage)
{
    cRating& rating = startRating(10);
    struct Case
    {
        cRating::Tab tab;
        int category, sub_category;
        bool requests;
    };
    const Case cases[] = {
        {cRating::Wealth, 0, 0, true},  {cRating::Money, 1, 0, true},       {cRating::Exp, 2, 1, true},
        {cRating::Market, 2, 0, true},  {cRating::Manufacture, 2, 2, true}, {cRating::Rich, 3, 2, false},
        {cRating::Today, 3, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tab);
        // Drops the request left by the case before; otherwise Rich, which sends none, would still
        // find Manufacture's pending.
        rating.cancelRequest();
        cRating::onTabClick(rating.getTab(c.tab));
        EXPECT_EQ(rating.getCategory(), c.category);
        EXPECT_EQ(rating.getSubCategory(), c.sub_category);
        EXPECT_EQ(rating.isRequestPending(), c.requests);
        if (!c.requests)
            continue;
        EXPECT_EQ(rating.getRequest().category, c.category);
        EXPECT_EQ(rating.getRequest().sub_category, c.sub_category);
        EXPECT_EQ(rating.getRequest().page, 1);
        // Category 3 is asked for with a period, 0 here; the other categories send -1.
        EXPECT_EQ(rating.getRequest().period, c.category == 3 ? 0 : -1);
        EXPECT_TRUE(rating.getProgressBack()->isShown());
        EXPECT_FALSE(rating.getSelfButton()->isShown());
    }
    EXPECT_FALSE(rating.getTab(cRating::Today)->isEnabled()) << "the pressed period stays pressed";
    EXPECT_TRUE(rating.getTab(cRating::Common)->isShown());
}

TEST_F(RatingTest, PagesFillTheRowsAndTheButtonsTurnThemUnlessARequestIsPending)
{
    cRating& rating = startRating(10);
    rating.fadeIn();
    cRating::onTabClick(rating.getTab(cRating::Wealth));
    const float angle = rating.getProgressPicture()->getAngle();
    ProgramRoad::runSeconds(0.5f);
    EXPECT_NE(rating.getProgressPicture()->getAngle(), angle) << "the wait picture turns";
    cRating::onRightClick(rating.getRightButton());
    EXPECT_EQ(rating.getPage(), 1) << "Right does nothing while a request is pending";
    // The page's arrival ends the pending request, so the buttons work again. The 23 is the
    // player's own place, shown in his row below.
    rating.showPage(entries(10), 23, 5, 0, 0);
    cRating::onLeftClick(rating.getLeftButton());
    EXPECT_FALSE(rating.isRequestPending()) << "Left does nothing on page 1";
    cRating::onRightClick(rating.getRightButton());
    EXPECT_EQ(rating.getRequest().page, 2);
    rating.showPage(entries(7), 23, 5, 0, 0);
    // Page 2 of 10 rows runs from (2 - 1) * 10 + 1 = 11 to 2 * 10 = 20. The range comes from the
    // page size, not from the seven entries delivered.
    EXPECT_EQ(rating.getIndexText()->getText(), L"11-20");
    EXPECT_EQ(rating.getRows()[0].index->getText(), L"11");
    EXPECT_EQ(rating.getRows()[6].name->getText(), L"Player 6");
    EXPECT_TRUE(rating.getRows()[6].name->isShown());
    EXPECT_FALSE(rating.getRows()[7].name->isShown()) << "a short page hides the rest";
    EXPECT_TRUE(rating.getUserRow().index->isShown());
    EXPECT_EQ(rating.getUserRow().index->getText(), L"23");
    ASSERT_TRUE(rating.getSelfButton()->isShown());
    cRating::onSelfClick(rating.getSelfButton());
    // (23 - 1) / 10 + 1 = 3 in whole numbers: page 3 holds places 21 to 30.
    EXPECT_EQ(rating.getRequest().page, 3) << "place 23 with 10 rows a page";
    rating.cancelRequest();
    EXPECT_FALSE(rating.getProgressBack()->isShown());
}

// With a page size of zero no page can be worked out for place 23, so the click must send no
// request and leave the page at 1. The three entries delivered have no rows to go into.
TEST_F(RatingTest, WithoutRowsTheSelfButtonGoesNowhere)
{
    cRating& rating = startRating(0);
    cRating::onTabClick(rating.getTab(cRating::Money));
    rating.showPage(entries(3), 23, 1, 0, 0);
    cRating::onSelfClick(rating.getSelfButton());
    EXPECT_FALSE(rating.isRequestPending());
    EXPECT_EQ(rating.getPage(), 1);
}

} // namespace
