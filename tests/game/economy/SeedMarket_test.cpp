// The seed shop over the shipped farm: what it lists at which farm level and money, what a click buys,
// when it closes, and the pause it holds while it is on screen.

#include <gtest/gtest.h>

#include "engine/kernel/TextUtils.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "game/play/cGameView.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/ShopSlots.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/ShopCards.h"

namespace test
{
namespace
{

// Drives the shop singleton over a running farm: a test starts the farm, sets level, money, marks
// or lesson state, lets the shop work out its cards again, and reads the result back from the
// slots. Tests of card contents can call refresh() and leave the shop closed, while tests of
// clicks, closing and pausing open it and run frames. Shop, game and state are reached through
// shared accessors, so a change to the state shows on the cards only after a refresh or an
// opening. Where a lesson matters, the tutorial is switched on before the farm starts.
class SeedMarket : public FarmTest
{
protected:
    static cSeedMarket& shop() { return *cSeedMarket::getInstance(); }
    static const cSeedMarket::sSeedSlot& slot(std::size_t i) { return shop().getSlot(i); }

    // Opens the shop and runs frames until it has slid in.
    static void openShop()
    {
        shop().open();
        // The cancel button does nothing while the shop slides, so a test that clicks right after
        // opening needs the slide finished first.
        ProgramRoad::runUntil([] { return !shop().isMoving(); });
    }
    // The seed kinds of the shown slots, in slot order.
    static std::vector<int> listedSeeds()
    {
        std::vector<int> seeds;
        // Hidden slots are skipped, so slots 0 and 2 alone could also yield a list of two. The
        // level test therefore checks as well that the pictures past the end of the list are
        // hidden.
        for (std::size_t i = 0; i < cSeedMarket::kListedCount; ++i)
            if (slot(i).substrate->isShown())
                seeds.push_back(getItemId(*slot(i).substrate));
        return seeds;
    }
};

TEST_F(SeedMarket, ListsTheSeedsOfTheFarmLevelWithoutGaps)
{
    struct Case
    {
        int level;
        // Item ids in slot order. At level 4 the seed levels 1, 1, 2 and 3 are reached, which
        // gives 0 to 3; the fifth seed needs level 5.
        std::vector<int> seeds;
    };
    // Seed levels of the shipped tables: 1, 1, 2, 3, 5, 6, 7.
    const Case cases[] = {{1, {0, 1}}, {2, {0, 1, 2}}, {4, {0, 1, 2, 3}}, {5, {0, 1, 2, 3, 4}}, {7, {0, 1, 2, 3, 4, 5, 6}}};
    startFarm([](sGameState& s) { s.m_money = 100000; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE("farm level " + std::to_string(c.level));
        // The thresholds begin with level 2 at index 0, so level 5 reads entry 3. Level 1 has no
        // entry and takes zero experience.
        state().m_farm_experience = c.level > 1 ? game().getFarmLevels()[std::size_t(c.level - 2)].threshold : 0;
        ASSERT_EQ(state().getFarmLevel(), c.level);
        shop().refresh();
        EXPECT_EQ(listedSeeds(), c.seeds);
        for (std::size_t i = c.seeds.size(); i < cSeedMarket::kListedCount; ++i)
            EXPECT_FALSE(slot(i).picture->isShown()) << "slot " << i << " stays hidden";
        EXPECT_EQ(slot(0).price_text->getText(), std::to_wstring(game().getSeedInfo(0).cost));
    }
}

TEST_F(SeedMarket, ASeedIsOfferedWhenTheMoneyCoversItsPrice)
{
    startFarm();
    const std::int32_t price = game().getSeedInfo(1).cost;
    // Both sides of the boundary: exactly the price still buys, one less does not. The affordable
    // case runs first, so the second refresh also has to take back the enabled look.
    for (std::int32_t money : {price, price - 1})
    {
        SCOPED_TRACE(money);
        state().setMoney(money, false);
        shop().refresh();
        const bool enabled = money >= price;
        EXPECT_EQ(isBuyable(*slot(1).substrate), enabled);
        EXPECT_EQ(slot(1).picture->isOwnEnabled(), enabled);
        if (!enabled)
        {
            // A seed that can't be bought stands still, at the smallest scale of the turning
            // animation and at its own starting yaw.
            EXPECT_FLOAT_EQ(slot(1).picture->getScale().x, shop().getTurnSettings().min_scale);
            EXPECT_FLOAT_EQ(slot(1).picture->getYaw(), slot(1).turn.initial_yaw);
        }
    }
}

TEST_F(SeedMarket, NewMarksShowOnTheirSeedsAndAreSeenWhenTheShopHasSlidOut)
{
    // Marks for seeds lie from kMarkSeeds on, offset by seed index, so this one belongs to the
    // second seed.
    startFarm([](sGameState& s) { s.m_new_marks[sGameState::kMarkSeeds + 1] = 1; });
    openShop();
    EXPECT_FALSE(slot(0).new_pic->isShown());
    EXPECT_TRUE(slot(1).new_pic->isShown());
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkSeeds + 1], 1) << "seen only once the shop has gone";
    cSeedMarket::onCancelClick(shop().getCancelButton());
    // Waits for the shop to be gone, not just for a click to be taken, because the mark is cleared
    // only at the end of the slide out.
    ProgramRoad::runUntil([] { return !shop().isVisible(); });
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkSeeds + 1], 0);
}

TEST_F(SeedMarket, PausesTheGameFromTheSlideInToTheEndOfTheSlideOut)
{
    startFarm();
    // Opened directly, not through openShop(), so that the checks below fall within the slide in.
    shop().open();
    EXPECT_EQ(game().getPauseCount(), 1) << "paused as the slide starts";
    EXPECT_FALSE(cGameView::getInstance()->getMenuButton()->isEnabled());
    cSeedMarket::onCancelClick(shop().getCancelButton());
    EXPECT_TRUE(shop().isMoving()) << "the cancel button waits for the slide";
    ProgramRoad::runUntil([] { return !shop().isMoving(); });
    // With the slide in over, this second click is the one that closes. A single pause spans both
    // slides: the count stays 1 until the shop is invisible, then drops to 0.
    cSeedMarket::onCancelClick(shop().getCancelButton());
    EXPECT_EQ(game().getPauseCount(), 1) << "still on screen while sliding out";
    ProgramRoad::runUntil([] { return !shop().isVisible(); });
    EXPECT_EQ(game().getPauseCount(), 0);
    EXPECT_TRUE(cGameView::getInstance()->getMenuButton()->isEnabled());
}

TEST_F(SeedMarket, APressOutsideThePanelClosesItAndOneOnItDoesNot)
{
    startFarm();
    openShop();
    // The press on the panel has to come first, since the one outside starts the closing.
    road.moveMouse(slot(0).substrate->getPosition() + Vector2(0.0f, 48.0f));
    road.pressMouse();
    road.releaseMouse();
    EXPECT_FALSE(shop().isMoving()) << "a press on the board";
    road.moveMouse(Vector2(20.0f, 580.0f));
    road.pressMouse();
    road.releaseMouse();
    EXPECT_TRUE(shop().isMoving());
    ProgramRoad::runUntil([] { return !shop().isVisible(); });
    EXPECT_EQ(game().getPauseCount(), 0);
}

TEST_F(SeedMarket, AClickOnASeedGivesAnUnpaidPackageOfItsKindAtTheCursor)
{
    startFarm([](sGameState& s) { s.m_money = 500; });
    openShop();
    // Taken before the click, so the check below proves that exactly one object was added and that
    // back() is the package.
    const std::size_t objects = state().m_objects.size();
    road.click(slot(1).substrate);
    EXPECT_TRUE(shop().isMoving()) << "the shop closes";
    ASSERT_EQ(state().m_objects.size(), objects + 1);
    const sPlacedObject& package = state().m_objects.back();
    EXPECT_EQ(package.kind, sPlacedObject::kSeedPackage);
    EXPECT_EQ(package.seed_kind, 2) << "seed index 1 is crop kind 2";
    EXPECT_EQ(package.paid, 0);
    EXPECT_EQ(package.drag_state, sPlacedObject::kNewlyBought);
    EXPECT_EQ(state().getMoney(), 500) << "charged only when placed";
}

TEST_F(SeedMarket, DuringTheSeedLessonTheFirstSeedIsFreeAndTheShopWaitsForAPurchase)
{
    switchTutorialOn();
    startFarm([](sGameState& s) { s.m_money = 0; });
    shop().refresh();
    EXPECT_EQ(slot(0).price_text->getText(), L"Free") << "the gift reads as one on its card";
    EXPECT_TRUE(isBuyable(*slot(0).substrate)) << "free, so no money is needed";
    EXPECT_FALSE(isBuyable(*slot(1).substrate));
    // The gift says it is one, and what the seeds cost after.
    const std::wstring after = L"Free this once, then " + std::to_wstring(game().getSeedInfo(0).cost);
    EXPECT_NE(slot(0).tip.find(after), std::wstring::npos) << wideToUtf8(slot(0).tip);
    EXPECT_EQ(slot(1).tip.find(L"Free"), std::wstring::npos) << "a card that is no gift says nothing of one";
    // Ends the gift. The card and tip keep their old words until the refresh that follows.
    state().m_tutorial_states[22] = 2;
    shop().refresh();
    EXPECT_EQ(slot(0).price_text->getText(), std::to_wstring(game().getSeedInfo(0).cost));
    EXPECT_EQ(slot(0).tip.find(L"Free"), std::wstring::npos) << "the gift is over";
}

// The lesson's claim of the free seed fires on a gift whose tip keeps silent about it.
TEST_F(SeedMarket, TheFreeSeedsClaimSeesAGiftThatSaysNothing)
{
    switchTutorialOn();
    startFarm([](sGameState& s) { s.m_money = 0; });
    openShop();
    const TutorialLessons::sStepClaim* claim = TutorialLessons::claimOf(21);
    ASSERT_NE(claim, nullptr);
    // Holding on the untouched gift first shows that the later failure comes from the planted tip
    // alone. The claim reads the slot at each call, and no refresh may come between, as it would
    // write the tip anew.
    EXPECT_TRUE(claim->holds());
    // The slot is the shop's own, lent out read-only.
    const_cast<cSeedMarket::sSeedSlot&>(slot(0)).tip = L"Wheat seeds\nA package that sows 4 plots";
    EXPECT_FALSE(claim->holds()) << "planted: a gift without its words";
}

// The claim fires as well on a gift whose card shows a bare 0, which reads as a price.
TEST_F(SeedMarket, TheFreeSeedsClaimSeesABareZeroOnTheGiftsCard)
{
    switchTutorialOn();
    startFarm([](sGameState& s) { s.m_money = 0; });
    openShop();
    const TutorialLessons::sStepClaim* claim = TutorialLessons::claimOf(21);
    ASSERT_NE(claim, nullptr);
    ASSERT_TRUE(claim->holds());
    // No cast is needed here: the slot is const, but the text it points to is not. The tip still
    // tells of the gift, so the claim has to look at the card too.
    slot(0).price_text->setText(L"0");
    EXPECT_FALSE(claim->holds()) << "planted: a bare 0 on the gift's card";
}

} // namespace
} // namespace test
