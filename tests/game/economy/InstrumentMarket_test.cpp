// The tool shop over the shipped farm: its pages at each farm level, the gates of money, ownership and
// counts, what a purchase changes, when the shop closes, and its tip.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cInstrumentTip.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/ShopCards.h"

namespace test
{
namespace
{

// Tries the tool shop as the single instance living in a started farm. A test prepares the state
// first, then calls refresh() to bring the cards up to date or openShop() to bring in the window,
// and reads the card widgets through slot(). Purchases go through road.click() on a card's
// substrate and show in the state at once, while the window is still on its way out, so a test
// that needs the closed shop waits for it. The last test needs no farm: it steps the turning of a
// card's picture by hand.
class InstrumentMarket : public FarmTest
{
protected:
    // Dereferences the instance without a check, so startFarm() has to come before the first use.
    static cInstrumentMarket& shop() { return *cInstrumentMarket::getInstance(); }
    // Returns a reference into the shop's own page, so a test may take it once and read it again
    // after a refresh or a reopening. The at() call throws on an index past the page's slots.
    static const cInstrumentMarket::sShopSlot& slot(int page, std::size_t i) { return shop().getPage(page).slots.at(i); }
    // Sets the level through experience, from which getFarmLevel() works it out. The table begins
    // with the threshold of level 2, hence the offset: level 4 takes entry 2, and level 1 has no
    // entry and gets zero experience.
    static void setFarmLevel(int level)
    {
        state().m_farm_experience = level > 1 ? game().getFarmLevels()[std::size_t(level - 2)].threshold : 0;
        // A fatal failure here leaves this helper, not the test that called it; the test goes on
        // with the wrong level but is still reported as failed.
        ASSERT_EQ(state().getFarmLevel(), level);
    }
    static void openShop()
    {
        // open() starts the movement; the wait below lets the window come to rest before a test
        // clicks or hovers.
        shop().open();
        ProgramRoad::runUntil([] { return !shop().isMoving(); });
    }
    static void closeAndWait()
    {
        // Calls the handler directly with the button it expects, so no cursor is involved. The
        // wait then runs until the window is gone, because the pause, the marks and the tip are
        // cleared at that point and not at the click.
        cInstrumentMarket::onCancelClick(shop().getCancelButton());
        ProgramRoad::runUntil([] { return !shop().isVisible(); });
    }
};

TEST_F(InstrumentMarket, ListsTheModelsOfTheFarmLevelKeepingASlotForTheNextOne)
{
    // Scythe models 1 to 3 need farm levels 2, 7 and 9.
    enum Slot
    {
        Hidden,
        Empty,
        Offered
    };
    // One farm level with the expected look of the first three scythe slots.
    struct Case
    {
        int level;
        Slot slots[3];
    };
    // The levels sit around the steps. The first slot is kept empty at level 1, one before its
    // model's level 2, and the second at level 6, one before 7. At level 5 the second is still
    // hidden, being two levels away.
    const Case cases[] = {
        {1, {Empty, Hidden, Hidden}},
        {2, {Offered, Hidden, Hidden}},
        {4, {Offered, Hidden, Hidden}},
        {5, {Offered, Hidden, Hidden}},
        {6, {Offered, Empty, Hidden}},
        {7, {Offered, Offered, Hidden}},
        {9, {Offered, Offered, Offered}},
    };
    // Enough money for price never to grey a card, which leaves the farm level as the deciding
    // gate.
    startFarm([](sGameState& s) { s.m_money = 100000; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE("farm level " + std::to_string(c.level));
        setFarmLevel(c.level);
        // The experience was changed behind the shop's back, so the cards have to be brought up to
        // date before they are read.
        shop().refresh();
        for (std::size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE("slot " + std::to_string(i));
            const auto& s = slot(cInstrumentMarket::ScythePage, i);
            EXPECT_EQ(s.substrate->isShown(), c.slots[i] == Offered);
            EXPECT_EQ(s.price_text->isShown(), c.slots[i] == Offered);
            if (c.slots[i] == Offered)
            {
                // Slot i shows model i + 1: slot 0 carries the price of model 1.
                EXPECT_EQ(s.price_text->getText(), std::to_wstring(game().getScytheInfo(int(i) + 1).cost));
                EXPECT_TRUE(isBuyable(*s.substrate));
            }
        }
    }
}

TEST_F(InstrumentMarket, AnOwnedOrWorseModelOrOneTooDearIsShownGreyedAtRest)
{
    startFarm([](sGameState& s) { s.m_money = 350; });
    // High enough for both spades to be listed, so what greys a card here is money or ownership.
    setFarmLevel(9);
    shop().refresh();
    const auto& iron_spade = slot(cInstrumentMarket::SpadePage, 0);
    const auto& golden_spade = slot(cInstrumentMarket::SpadePage, 1);
    EXPECT_TRUE(isBuyable(*iron_spade.substrate)) << "300 of 350";
    EXPECT_FALSE(isBuyable(*golden_spade.substrate)) << "too dear";
    EXPECT_TRUE(golden_spade.price_text->isShown());
    // A card that can't be bought keeps its picture still: facing front, at the smallest scale of
    // the turn settings.
    EXPECT_FLOAT_EQ(golden_spade.picture->getYaw(), 0.0f);
    EXPECT_FLOAT_EQ(golden_spade.picture->getScale().x, shop().getTurnSettings().min_scale);

    // The farm holds the iron spade already.
    sPlacedObject spade = game().makeSpadeRecord(1, Vector2(300.0f, 450.0f), sPlacedObject::kLying, true);
    farm().createObject(spade, false);
    // Money is still 350 and the price still 300, so the spade just placed is the one thing that
    // can turn the card grey.
    shop().refresh();
    EXPECT_FALSE(isBuyable(*iron_spade.substrate)) << "owned";
}

// A scythe the farm has is not offered for a price: its card says it is owned, and once a better one is
// bought, that the farm has a better one.
TEST_F(InstrumentMarket, TheCardOfAToolTheFarmHasSaysSoInPlaceOfItsPrice)
{
    startFarm([](sGameState& s) { s.m_money = 100000; });
    // Level 7 is the first at which scythe models 1 and 2 are both on offer; model 3 would need 9.
    setFarmLevel(7);
    const auto& sharp = slot(cInstrumentMarket::ScythePage, 0);
    const auto& wide = slot(cInstrumentMarket::ScythePage, 1);
    const auto offeredForItsPrice = [](const cInstrumentMarket::sShopSlot& card)
    { return card.price_text->isShown() && !card.owned_text->isShown(); };
    // All the signs have to agree: the words are shown in place of the price, the "new" picture is
    // gone and the card can't be bought.
    const auto saysOwned = [](const cInstrumentMarket::sShopSlot& card, const std::wstring& words)
    {
        return card.owned_text->isShown() && card.owned_text->getText() == words && !card.price_text->isShown() &&
               !card.new_pic->isShown() && !isBuyable(*card.substrate);
    };
    state().m_new_marks[sGameState::kMarkScythes + 1] = 1;
    openShop();
    EXPECT_TRUE(offeredForItsPrice(sharp));
    EXPECT_TRUE(offeredForItsPrice(wide));

    // The click buys and sends the shop away. It is opened again before the cards are read, and
    // both references still point at the live slots.
    road.click(sharp.substrate);
    ProgramRoad::runUntil([] { return !shop().isVisible(); });
    openShop();
    EXPECT_TRUE(saysOwned(sharp, L"Owned")) << "the sharp scythe is the farm's";
    EXPECT_TRUE(offeredForItsPrice(wide));

    road.click(wide.substrate);
    ProgramRoad::runUntil([] { return !shop().isVisible(); });
    openShop();
    // The card of the older scythe changes its words although that scythe is no longer the best:
    // its model is below the one now held.
    EXPECT_TRUE(saysOwned(sharp, L"Better one owned"));
    EXPECT_TRUE(saysOwned(wide, L"Owned"));
}

TEST_F(InstrumentMarket, TheSprinklerComesWithTheLastWaterSourceLevelAndStopsAtItsCount)
{
    startFarm([](sGameState& s) { s.m_money = 100000; });
    const auto& sprinkler = slot(cInstrumentMarket::SprinklePage, 0);
    // The limit's second value is what opens the sprinkler: at 1 the card is not shown, at 2 it
    // is.
    state().m_upgrade_limits[sGameState::kWaterSourceLimit].second = 1;
    shop().refresh();
    EXPECT_FALSE(sprinkler.substrate->isShown());
    state().m_upgrade_limits[sGameState::kWaterSourceLimit].second = 2;
    shop().refresh();
    EXPECT_TRUE(sprinkler.substrate->isShown());
    EXPECT_TRUE(isBuyable(*sprinkler.substrate));
    // Having exactly max_count sprinklers already stops the sale, so the last one that can be
    // bought brings the count up to that number.
    state().m_sprinkle_count = game().getSprinkleInfo().max_count;
    shop().refresh();
    EXPECT_FALSE(isBuyable(*sprinkler.substrate));
}

TEST_F(InstrumentMarket, BuyingABetterScytheReplacesTheBestOneAndCharges)
{
    startFarm([](sGameState& s) { s.m_money = 1000; });
    setFarmLevel(4);
    openShop();
    // The uid is copied before the click, since the purchase replaces the record it is read from.
    const std::int32_t old_uid = state().findBestScythe()->uid;
    road.click(slot(cInstrumentMarket::ScythePage, 0).substrate);
    EXPECT_EQ(state().getMoney(), 1000 - game().getScytheInfo(1).cost);
    // Looked up afresh: the best scythe is now another record, with a uid of its own.
    const sPlacedObject* best = state().findBestScythe();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->model, 1);
    EXPECT_NE(best->uid, old_uid);
    // A scythe is paid for at the click, unlike a sprinkler or a hotbed, whose record stays at 0
    // until it is placed.
    EXPECT_EQ(best->paid, 1);
    EXPECT_EQ(best->position, sGameState::kStartScythePlace) << "it lies where the old one lay";
    EXPECT_TRUE(shop().isMoving()) << "a purchase closes the shop";
}

// Shares the set-up of a purchase made while the old scythe is in the farmer's hands. The worker
// mode alone decides whether the new scythe is handed over now or kept for later, so the tests
// differ in that one number.
class ScytheSwap : public InstrumentMarket
{
protected:
    // Buys scythe model 1 while the farmer carries the starting scythe in the worker state; the new
    // scythe's uid.
    std::int32_t buyWhileCarrying(std::int32_t mode)
    {
        startFarm(
            [&](sGameState& s)
            {
                // The carried uid is that of the starting scythe, the one the purchase replaces.
                // The job kind goes with the scythe in hand: 5 here, and 6 once model 1 has taken
                // its place.
                s.m_money = 1000;
                s.m_carried_object = sGameState::kStartScytheUid;
                s.m_job_kind = 5;
                s.m_person_mode = mode;
            });
        setFarmLevel(4);
        openShop();
        road.click(slot(cInstrumentMarket::ScythePage, 0).substrate);
        // Read straight after the click, with no wait, so the tests see what the purchase itself
        // did and not a later step of the worker.
        return state().findBestScythe()->uid;
    }
};

TEST_F(ScytheSwap, AScytheBoughtWhileTheFarmerMowsWaitsForTheJobToEnd)
{
    // In mode 4 the job goes on with the old scythe: the new uid is parked in m_next_object and
    // the hands keep what they hold.
    const std::int32_t bought = buyWhileCarrying(4);
    EXPECT_EQ(state().m_next_object, bought);
    EXPECT_EQ(state().m_carried_object, sGameState::kStartScytheUid);
}

TEST_F(ScytheSwap, AScytheBoughtWhileTheFarmerOnlyCarriesHisIsInHisHandsAtOnce)
{
    // In mode 11 no job needs the old scythe, so the hands and the job kind change together within
    // the purchase.
    const std::int32_t bought = buyWhileCarrying(11);
    EXPECT_EQ(state().m_carried_object, bought);
    EXPECT_EQ(state().m_job_kind, 6) << "scythe model 1";
}

TEST_F(InstrumentMarket, ASprinklerOrHotbedFollowsTheCursorUnpaid)
{
    startFarm([](sGameState& s) { s.m_money = 1000; });
    setFarmLevel(5);
    // Without this the sprinkler's card would not be shown and the first round would have nothing
    // to click.
    state().m_upgrade_limits[sGameState::kWaterSourceLimit].second = 2;
    for (int page : {cInstrumentMarket::SprinklePage, cInstrumentMarket::HotbedPage})
    {
        SCOPED_TRACE(page);
        openShop();
        road.click(slot(page, 0).substrate);
        // The purchase appends its record, so the newest object is the one bought in this round.
        const sPlacedObject& bought = state().m_objects.back();
        EXPECT_EQ(bought.kind, page == cInstrumentMarket::SprinklePage ? sPlacedObject::kSprinkle : sPlacedObject::kHotbed);
        EXPECT_EQ(bought.drag_state, sPlacedObject::kNewlyBought);
        EXPECT_EQ(bought.paid, 0);
        EXPECT_EQ(state().getMoney(), 1000) << "charged when placed";
        // The next round opens the shop again, which has to wait until this closing is over.
        ProgramRoad::runUntil([] { return !shop().isVisible(); });
    }
}

TEST_F(InstrumentMarket, WithTheTutorialOffTheShopClosesAndSeesItsMarks)
{
    startFarm([](sGameState& s)
              {
                  // Flag and marks are set before the shop opens, to show that opening leaves the
                  // flag alone and that closing clears all three.
                  s.m_tools_flag = 2;
                  s.m_new_marks[sGameState::kMarkScythes + 1] = 1;
                  s.m_new_marks[sGameState::kMarkHotbed] = 1;
              });
    openShop();
    EXPECT_EQ(game().getPauseCount(), 1);
    EXPECT_EQ(state().m_tools_flag, 2) << "seen only once the shop has gone";
    closeAndWait();
    EXPECT_EQ(game().getPauseCount(), 0) << "the game runs again";
    EXPECT_EQ(state().m_tools_flag, 0);
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkScythes + 1], 0);
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkHotbed], 0);
}

TEST_F(InstrumentMarket, DuringTheTutorialNothingActsBeforeTheShopsLesson)
{
    // Switched on before the farm starts, in the same order as the contract dialogs' set-up uses.
    switchTutorialOn();
    startFarm([](sGameState& s) { s.m_money = 1000; });
    setFarmLevel(4);
    openShop();
    // Both the purchase and the cancel button are tried while the lesson is still due. Level 4 and
    // 1000 money would allow the purchase, so it is the lesson that holds it back.
    road.click(slot(cInstrumentMarket::ScythePage, 0).substrate);
    cInstrumentMarket::onCancelClick(shop().getCancelButton());
    EXPECT_FALSE(shop().isMoving());
    EXPECT_EQ(state().getMoney(), 1000);
    // With the lesson's state at 2, the same cancel click that did nothing before now sets the
    // shop moving.
    state().m_tutorial_states[33] = 2;
    cInstrumentMarket::onCancelClick(shop().getCancelButton());
    EXPECT_TRUE(shop().isMoving());
}

TEST_F(InstrumentMarket, HoveringAnItemShowsItsNameAndDescriptionInTheTip)
{
    startFarm([](sGameState& s) { s.m_money = 1000; });
    setFarmLevel(4);
    openShop();
    // Fetched after opening, because the tip is made with the open shop and goes with it; the
    // pointer must not be used after closeAndWait().
    cInstrumentTip* tip = cInstrumentTip::getInstance();
    ASSERT_NE(tip, nullptr) << "the tip lives while the shop is open";
    cInstrumentMarket::onItemHover(slot(cInstrumentMarket::ScythePage, 0).sensor);
    EXPECT_EQ(tip->getShownKey(), 0);
    EXPECT_TRUE(tip->isShown());
    EXPECT_EQ(tip->getDesc()->getText(), L"Sharp scythe\n" + shop().getDescription(0, 1));
    // Leaving is matched by item: the spade is not the one shown, so key 0 stays. This keeps a
    // late leave from wiping the tip of the item entered since.
    cInstrumentMarket::onItemUnhover(slot(cInstrumentMarket::SpadePage, 0).sensor);
    EXPECT_EQ(tip->getShownKey(), 0) << "leaving another item leaves the tip";
    cInstrumentMarket::onItemUnhover(slot(cInstrumentMarket::ScythePage, 0).sensor);
    // A key of -1 means that no item is explained.
    EXPECT_EQ(tip->getShownKey(), -1);
    closeAndWait();
    EXPECT_EQ(cInstrumentTip::getInstance(), nullptr) << "the tip goes with the closed shop";
}

// ---- the tip's placement -----------------------------------------------------------------------------

TEST_F(InstrumentMarket, TheTipOpensAwayFromTheScreenCentre)
{
    // The signs tell on which side of the item the back picture has to lie: -1 for smaller
    // coordinates, 1 for larger ones. Multiplying the difference by the sign lets one check serve
    // both sides.
    struct Case
    {
        Vector2 item;
        bool mirrored_x, mirrored_y;
        float back_dx, back_dy;
    };
    // The two axes are decided apart. An item at x = 100 mirrors the tip and puts its back at
    // larger x, while items at 400 and 600 keep it at smaller x; y = 100 against 300 does the same
    // vertically.
    const Case cases[] = {
        {Vector2(400.0f, 300.0f), false, false, -1.0f, -1.0f},
        {Vector2(100.0f, 300.0f), true, false, 1.0f, -1.0f},
        {Vector2(600.0f, 100.0f), false, true, -1.0f, 1.0f},
        {Vector2(100.0f, 100.0f), true, true, 1.0f, 1.0f},
    };
    startFarm();
    openShop();
    cInstrumentTip& tip = *cInstrumentTip::getInstance();
    int id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.item.x) + "," + std::to_string(c.item.y));
        // A new id for each place makes every call a fresh item for the tip.
        tip.showFor(++id, c.item, L"");
        EXPECT_FALSE(tip.getDesc()->isShown()) << "an empty description is hidden";
        EXPECT_TRUE(tip.isShown());
        EXPECT_EQ(tip.getBackPic()->getInverceX(), c.mirrored_x);
        EXPECT_EQ(tip.getBackPic()->getInverceY(), c.mirrored_y);
        EXPECT_EQ(tip.getArrowPic()->getInverceX(), c.mirrored_x);
        const Vector2 back = tip.getBackPic()->getPosition();
        EXPECT_GT((back.x - c.item.x) * c.back_dx, 0.0f);
        EXPECT_GT((back.y - c.item.y) * c.back_dy, 0.0f);
    }
}

// ---- the turning picture ------------------------------------------------------------------------------

TEST(ShopPicture, TurnsAndGrowsWhileHoveredAndComesToRestAtItsInitialYaw)
{
    // Two bare widgets and the settings are all that stepShopPicture() takes, so neither shop nor
    // farm is started.
    Engine::cView root(nullptr);
    auto* picture = new Engine::cPicture(&root);
    auto* plate = new Engine::cAnimButton(&root);
    sShopTurnSettings settings;
    settings.min_scale = 1.0f;
    settings.max_scale = 1.5f;
    settings.scale_speed = 1.0f;
    settings.yaw_speed = 2.0f;
    sShopTurn turn;
    turn.initial_yaw = 1.0f;
    picture->setYaw(1.0f);

    plate->setState(Engine::cButtonPrototype::StateHover);
    // A quarter of a second adds 2.0 * 0.25 = 0.5 to the yaw and 1.0 * 0.25 to the scale.
    stepShopPicture(*picture, *plate, turn, settings, 0.25f);
    EXPECT_FLOAT_EQ(picture->getYaw(), 1.5f);
    EXPECT_FLOAT_EQ(picture->getScale().x, 1.25f);
    // The scale would reach 1.75 and is held at 1.5, while the yaw goes on to 2.5.
    stepShopPicture(*picture, *plate, turn, settings, 0.5f);
    EXPECT_FLOAT_EQ(picture->getScale().x, 1.5f) << "stops at the largest scale";
    EXPECT_FALSE(turn.growing);

    // The cursor leaves at yaw 2.5: the picture turns on past 2 pi and stops at its initial yaw.
    plate->setState(Engine::cButtonPrototype::StateNormal);
    // Each step turns by 0.25. From 2.5 the initial yaw comes round again at 1 + 2 pi, about 7.28,
    // which the 20th step passes; the bound of 40 ends the loop should the picture never stop.
    for (int i = 0; i < 40 && turn.rotating; ++i)
        stepShopPicture(*picture, *plate, turn, settings, 0.125f);
    EXPECT_FALSE(turn.rotating);
    // The yaw is set to the initial value exactly. The last step alone would have left it about
    // 0.22 beyond.
    EXPECT_FLOAT_EQ(picture->getYaw(), 1.0f);
    EXPECT_FLOAT_EQ(picture->getScale().x, 1.0f) << "shrunk back";
}

} // namespace
} // namespace test
