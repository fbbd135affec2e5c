// The contract dialogs on a customer record as the market's customer state machine keeps it: the
// offer with its gauge and time, accepting and declining, the delivery with its pay, and the clicks
// that come while a dialog fades.

#include <gtest/gtest.h>

#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/play/cGameView.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cKontraktNotify.h"
#include "game/economy/cKontraktTip.h"
#include "game/economy/cMarket.h"
#include "game/effects/cFlyText.h"
#include "game/farm/cWareHouse.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/TutorialLessons.h"

namespace test
{
namespace
{

// Tries the contract dialogs against one customer record that the fixture puts into the state. A
// test fills a dialog with the customer's id, fades it in, calls a button's handler and then
// compares record, money, stock and pause count. The handlers act once the dialog is fully shown,
// and the game stays paused until it is hidden again, so the waits between the steps are part of
// what is tested. A second fixture repeats the set-up with the tutorial on, where the lessons add
// their own texts, claims and bubble.
constexpr std::int32_t kCustomer = 7;
// The same number serves as the stock index, as the key of the product's name and as the tip's key
// for the product field.
constexpr std::int32_t kProduct = 1;

// Leaves a started farm with 100 money, no market and a single waiting customer. The dialogs are
// made by the tests, which also delete them.
class KontraktDialogs : public FarmTest
{
protected:
    void SetUp() override
    {
        FarmTest::SetUp();
        // The tutorial has to be on before the farm starts, so the flag must already hold its
        // value when SetUp() runs.
        if (tutorial_on)
            switchTutorialOn();
        startFarm([](sGameState& s) { s.m_money = 100; });
        // The dialogs are tried on a record alone: no market walks the customer away meanwhile.
        delete cMarket::getInstance();
        // The numbers are chosen to be told apart in the dialogs: 3 pieces at 20 make 60, 10 of 40
        // on the offer's timer make 25 percent, and 125 left reads 02:05, which the total of 200
        // would not.
        sCustomerState record;
        record.id = kCustomer;
        record.product = kProduct;
        record.task_count = 3;
        record.task_price = 20;
        record.offer_time = 40.0f;
        record.offer_timer = 10.0f;
        record.time_left = 125.0f;
        record.total_time = 200.0f;
        state().m_customers.push_back(record);
    }
    // Finds the record by id on each call, so it shows what a handler has just changed. It may not
    // be called once the customer has been removed.
    static sCustomerState& customer() { return state().findCustomer(kCustomer); }
    // Runs until the dialog counts as fully shown, the point from which its buttons act and the
    // game is paused.
    template <class Dialog> static void fadeInFully(Dialog& dialog)
    {
        dialog.fadeIn();
        ProgramRoad::runUntil([&] { return dialog.isFullyShown(); });
    }
    // Runs until the fade-out is over. The pause ends with it, so checks for a pause count of 0
    // and the deletion of a dialog come after this.
    template <class Dialog> static void waitHidden(Dialog& dialog)
    {
        ProgramRoad::runUntil([&] { return !dialog.isVisible(); });
    }

    // With the tutorial on, the lessons taught before the contract's.
    bool tutorial_on = false;
};

class KontraktDialogsInLesson : public KontraktDialogs
{
protected:
    // Set in the constructor because the test framework builds the fixture before it calls
    // SetUp(), which reads the flag.
    KontraktDialogsInLesson() { tutorial_on = true; }
};

TEST_F(KontraktDialogs, TheOfferShowsItsTermsAndTheTimeItStillStands)
{
    auto* offer = new cAddLevelInfo(nullptr);
    offer->fill(kCustomer);
    // The first amount is the price of one piece, the second the pay for the whole order, 3 * 20.
    EXPECT_EQ(offer->getMoney()->getText(), L"20");
    EXPECT_EQ(offer->getAvailMoney()->getText(), L"60");
    EXPECT_EQ(offer->getCount()->getText(), L"x3");
    EXPECT_EQ(offer->getLevelTime()->getText(), L"02:05");
    EXPECT_TRUE(offer->getGauge()->isShown());
    EXPECT_FLOAT_EQ(offer->getGauge()->getValue(), 25.0f);
    // With an offer time of 0 there is nothing to divide by; the function answers 100 instead.
    EXPECT_FLOAT_EQ(cAddLevelInfo::offerPercent(0.0f, 0.0f), 100.0f) << "an offer without time is full";
    delete offer;
}

TEST_F(KontraktDialogs, AcceptingStartsTheContractOnlyOnceTheDialogIsFullyShown)
{
    auto* offer = new cAddLevelInfo(nullptr);
    offer->fill(kCustomer);
    offer->fadeIn();
    // The first click comes straight after fadeIn(), before any frame has run, and must leave the
    // record as it was. The same call after the wait is the one that accepts.
    cAddLevelInfo::onAccept(offer->getYesButton());
    EXPECT_EQ(customer().accepted, 0) << "a click during the fade";
    ProgramRoad::runUntil([&] { return offer->isFullyShown(); });
    EXPECT_EQ(game().getPauseCount(), 1) << "paused from the end of the fade-in";
    cAddLevelInfo::onAccept(offer->getYesButton());
    EXPECT_EQ(customer().accepted, 1);
    // Accepting also ends the offer's countdown, which stood at 10.
    EXPECT_FLOAT_EQ(customer().offer_timer, 0.0f);
    waitHidden(*offer);
    EXPECT_EQ(game().getPauseCount(), 0);
    delete offer;
}

TEST_F(KontraktDialogs, DecliningLeavesTheOfferStanding)
{
    auto* offer = new cAddLevelInfo(nullptr);
    offer->fill(kCustomer);
    fadeInFully(*offer);
    cAddLevelInfo::onDecline(offer->getNoButton());
    waitHidden(*offer);
    // Declining closes the window and nothing else: the record keeps its place and its timer, so
    // the same offer can be opened again.
    EXPECT_EQ(customer().accepted, 0);
    EXPECT_FLOAT_EQ(customer().offer_timer, 10.0f);
    EXPECT_EQ(game().getPauseCount(), 0);
    delete offer;
}

TEST_F(KontraktDialogs, DeliveringPaysTakesTheGoodsAndClosesTheContract)
{
    cWareHouse::getInstance()->setStock(kProduct, 5);
    customer().accepted = 1;
    auto* delivery = new cAddLevelConfirm(nullptr);
    // The stock of 5 would do for the order of 3, yet the button is grey: for its look the dialog
    // takes the caller's word in the second argument. Filling again with true lifts the grey.
    delivery->fill(kCustomer, false);
    EXPECT_TRUE(delivery->getYesButton()->isGreyed()) << "the caller found too little stock";
    delivery->fill(kCustomer, true);
    EXPECT_TRUE(delivery->getYesButton()->isOwnEnabled());
    EXPECT_FALSE(delivery->getYesButton()->isGreyed());
    fadeInFully(*delivery);
    // Taken before the click, so the check is for a rise of one whatever the farm started with.
    const std::int32_t award = state().m_award_stats[6].progress;
    cAddLevelConfirm::onDeliver(delivery->getYesButton());
    // 100 and the pay of 60. The stock falls by the 3 pieces ordered, from 5 to 2.
    EXPECT_EQ(state().getMoney(), 160);
    EXPECT_EQ(state().getStock(kProduct), 2);
    EXPECT_EQ(state().m_award_stats[6].progress, award + 1);
    // The record is not removed by the delivery. It stays with nothing left to bring, marked as
    // served and with its total time cut to 1.
    EXPECT_EQ(customer().task_count, 0);
    EXPECT_EQ(customer().served, 1);
    EXPECT_FLOAT_EQ(customer().total_time, 1.0f);
    bool income_flown = false;
    // The pay also flies up as a text. It is a child of the game view among others, so it is
    // picked out by its effect file and its words.
    cGameView::getInstance()->forEachChild(
        [&](Engine::cView* child)
        {
            if (auto* text = dynamic_cast<cFlyText*>(child))
                income_flown = income_flown || (text->getEffectFile() == cGameView::kIncomeText && text->getText() == L"60");
        });
    EXPECT_TRUE(income_flown);
    waitHidden(*delivery);
    delete delivery;
}

TEST_F(KontraktDialogs, ACustomerGoneOrStockGoneMeanwhileChangesNothing)
{
    // One piece for an order of three, while fill() is told that the stock suffices. The button is
    // therefore enabled, and the handler has to count the stock again at the click.
    cWareHouse::getInstance()->setStock(kProduct, 1);
    auto* delivery = new cAddLevelConfirm(nullptr);
    delivery->fill(kCustomer, true);
    fadeInFully(*delivery);
    cAddLevelConfirm::onDeliver(delivery->getYesButton());
    EXPECT_EQ(state().getMoney(), 100) << "too little stock: nothing paid";
    EXPECT_EQ(customer().task_count, 3);
    // The refused delivery closes the dialog all the same.
    waitHidden(*delivery);

    cWareHouse::getInstance()->setStock(kProduct, 5);
    // Shown again without a new fill(), so the dialog still holds the id of the customer who is
    // about to be removed.
    fadeInFully(*delivery);
    state().removeCustomer(kCustomer);
    // The stock is enough this time; what is missing is the record. The handler has to cope with
    // an id that is no longer found, pay nothing and close.
    cAddLevelConfirm::onDeliver(delivery->getYesButton());
    EXPECT_EQ(state().getMoney(), 100);
    waitHidden(*delivery);
    // Two showings, two refusals: each pause was taken back.
    EXPECT_EQ(game().getPauseCount(), 0);
    delete delivery;
}

TEST_F(KontraktDialogs, TheTipExplainsTheFieldUnderTheCursor)
{
    auto* offer = new cAddLevelInfo(nullptr);
    offer->fill(kCustomer);
    cKontraktTip* tip = cKontraktTip::getInstance();
    ASSERT_NE(tip, nullptr) << "the HUD made it";
    // Sensor 1 lies over the money and sensor 0 over the product. Fields such as the money have
    // fixed keys, while the product field uses the product's own number.
    cKontraktDialog::onSensorEnter(offer->getSensor(1));
    EXPECT_EQ(tip->getShownKey(), cKontraktDialog::MoneyKey);
    EXPECT_EQ(tip->getDesc()->getText(), offer->sensorText(cKontraktDialog::MoneyKey));
    cKontraktDialog::onSensorEnter(offer->getSensor(0));
    EXPECT_EQ(tip->getShownKey(), kProduct);
    EXPECT_EQ(tip->getDesc()->getText(), game().getName(kProduct));
    // The tip already belongs to the product, so leaving the money field must not clear it. Only a
    // leave from the field being shown sets the key to -1.
    cKontraktDialog::onSensorLeave(offer->getSensor(1));
    EXPECT_EQ(tip->getShownKey(), kProduct) << "leaving another field leaves the tip";
    cKontraktDialog::onSensorLeave(offer->getSensor(0));
    EXPECT_EQ(tip->getShownKey(), -1);
    delete offer;
}

TEST_F(KontraktDialogs, TheNoticePausesTheGameUntilItsOkAndCallsBack)
{
    // Static so that the callback can count without capturing anything. It is set to 0 again below
    // because a static outlives one run of the test.
    static int calls = 0;
    calls = 0;
    auto* notice = new cKontraktNotify(nullptr);
    notice->setCallback([] { ++calls; });
    // The notice pauses as soon as it is made, with no wait for a fade, unlike the dialogs above.
    EXPECT_EQ(game().getPauseCount(), 1);
    EXPECT_FALSE(notice->getText(4).empty()) << "the texts of the layout";
    cKontraktNotify::onOk(notice->getOkButton());
    // The callback runs within the click, before the notice has gone.
    EXPECT_EQ(calls, 1);
    // The notice deletes itself after its OK, so the test waits for the instance to vanish and
    // does not touch or delete its pointer.
    ProgramRoad::runUntil([] { return cKontraktNotify::getInstance() == nullptr; });
    EXPECT_EQ(game().getPauseCount(), 0);

    // Left open on purpose: this one must go away with the game and not through its button.
    new cKontraktNotify(nullptr);
    delete &game();
    EXPECT_EQ(cKontraktNotify::getInstance(), nullptr) << "the notice goes with the game";
}

// The lesson's bubble that points at the dialog's button goes away with the click it asks for, also
// while the dialog fades out.
// The delivery window writes "Time left" over its clock: the clock shows the contract's time, in the
// lesson as well as after it.
TEST_F(KontraktDialogsInLesson, TheDeliveryShowsTheTimeLeftUnderItsHeading)
{
    cWareHouse::getInstance()->setStock(kProduct, 5);
    customer().accepted = 1;
    auto* delivery = new cAddLevelConfirm(nullptr);
    // The unfinished lesson comes first, since the second round marks the steps as done and so
    // changes the tutorial for the rest of the test.
    for (const bool lesson_done : {false, true})
    {
        SCOPED_TRACE(lesson_done ? "after the lesson" : "in the lesson");
        if (lesson_done)
            TutorialLessons::markStepsDone(0, 56);
        // Filled anew in each round, so the clock's text is made under the tutorial state of that
        // round.
        delivery->fill(kCustomer, true);
        fadeInFully(*delivery);
        EXPECT_EQ(delivery->getLevelTime()->getText(), L"02:05");
        EXPECT_TRUE(delivery->getLevelTime()->isVisible());
        delivery->fadeOut();
        waitHidden(*delivery);
    }
    delete delivery;
}

// A contract whose clock stands shows no clock: its dialogs say "No limit" and the offer has no gauge.
// The lesson's own contract says that accepting fills the stock up to what it asks, with the count,
// while the stock falls short; an ordinary contract says nothing of the kind.
TEST_F(KontraktDialogsInLesson, TheDialogsSayWhatTheContractGivesAndShowOnlyAClockThatRuns)
{
    // The lessons up to 28 are done, which leaves the contract's own, 29 for the offer and 31 for
    // the delivery, still to come.
    TutorialLessons::markStepsDone(0, 28);
    // The clock and the gauge follow the kind of contract, the note also the stock: with 0 in
    // store the lesson's contract has to explain its gift, with 5 against an order of 3 it has
    // not.
    const struct
    {
        const char* what;
        bool lesson;
        bool no_limit;
        std::int32_t stock;
        const wchar_t* time;
        bool gauge;
        bool note;
    } cases[] = {
        {"the lesson's contract, stock short", true, true, 0, L"No limit", false, true},
        {"the lesson's contract, stock enough", true, true, 5, L"No limit", false, false},
        {"an ordinary contract", false, false, 0, L"02:05", true, false},
    };
    // A claim checks whether what the dialog shows fits what the lesson's step says. Both are
    // needed below, so the test stops here if either is missing.
    const TutorialLessons::sStepClaim* offer_claim = TutorialLessons::claimOf(29);
    const TutorialLessons::sStepClaim* delivery_claim = TutorialLessons::claimOf(31);
    ASSERT_TRUE(offer_claim && delivery_claim);
    auto* offer = new cAddLevelInfo(nullptr);
    auto* delivery = new cAddLevelConfirm(nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sCustomerState& record = customer();
        record.is_task = 1;
        // The round before left the contract accepted; it has to be an open offer again.
        record.accepted = 0;
        // These two times set the kinds of contract apart. The time left stays at 125 in all rows,
        // so "No limit" can't come from that field.
        record.total_time = c.lesson ? 3540.0f : 200.0f;
        record.offer_time = c.no_limit ? 0.0f : 40.0f;
        // The stock goes in before fill(), which decides from it whether the note is shown.
        cWareHouse::getInstance()->setStock(kProduct, c.stock);
        offer->fill(kCustomer);
        fadeInFully(*offer);
        EXPECT_EQ(offer->getLevelTime()->getText(), c.time);
        EXPECT_EQ(offer->getGauge()->isVisible(), c.gauge);
        EXPECT_EQ(offer->getGiftNote()->isVisible(), c.note);
        if (c.note)
        {
            EXPECT_NE(offer->getGiftNote()->getText().find(L"3"), std::wstring::npos) << "the count asked";
            EXPECT_NE(offer->getGiftNote()->getText().find(game().getName(kProduct)), std::wstring::npos);
        }
        EXPECT_TRUE(offer_claim->holds());
        if (c.no_limit)
        {
            // Planted: the standing clock shown, then the gift left unsaid.
            offer->getLevelTime()->setText(L"01:00");
            // The claim must fail on a wrong dialog too, or its holding above would prove nothing.
            EXPECT_FALSE(offer_claim->holds());
            // Filling again puts the right text back, so that the next planted error is the only
            // one.
            offer->fill(kCustomer);
            ASSERT_TRUE(offer_claim->holds());
            if (c.note)
            {
                offer->getGiftNote()->hide();
                EXPECT_FALSE(offer_claim->holds());
            }
        }
        offer->fadeOut();
        waitHidden(*offer);

        // From here the same record stands for a contract under way, as the delivery dialog
        // expects.
        record.accepted = 1;
        // The caller's word is true even in the rows with no stock: this part looks at the clock
        // and presses no button.
        delivery->fill(kCustomer, true);
        fadeInFully(*delivery);
        EXPECT_EQ(delivery->getLevelTime()->getText(), c.time);
        EXPECT_TRUE(delivery_claim->holds());
        if (c.no_limit)
        {
            delivery->getLevelTime()->setText(L"01:00");
            // No refill is needed after this one, because the next round fills the dialog before
            // using it.
            EXPECT_FALSE(delivery_claim->holds());
        }
        delivery->fadeOut();
        waitHidden(*delivery);
    }
    delete offer;
    delete delivery;
}

TEST_F(KontraktDialogsInLesson, TheBubbleOverTheDialogClosesWithTheClickItAsksFor)
{
    struct Case
    {
        const char* what;
        int step;
        bool delivery;
    };
    // In the order of the lessons: the steps marked done before the delivery round take in those
    // of the first round.
    const Case cases[] = {{"accepting the contract", 29, false}, {"delivering the goods", 31, true}};
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    // Enough for the order of 3, so that the click in the second round really delivers.
    cWareHouse::getInstance()->setStock(kProduct, 5);
    // The later lessons and hints are behind the player: no other bubble comes.
    TutorialLessons::markStepsDone(32, 56);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Everything before the step is done, so the step itself is the next one due.
        TutorialLessons::markStepsDone(0, c.step - 1);
        // Held as the common base, because the fade, the Yes button and the bubble are handled
        // alike for both windows.
        cKontraktDialog* dialog = nullptr;
        if (c.delivery)
        {
            customer().accepted = 1;
            auto* delivery = new cAddLevelConfirm(nullptr);
            delivery->fill(kCustomer, true);
            dialog = delivery;
        }
        else
        {
            auto* offer = new cAddLevelInfo(nullptr);
            offer->fill(kCustomer);
            dialog = offer;
        }
        fadeInFully(*dialog);
        // The offer's own raise waits for the market on screen, which this fixture has not.
        if (tutorial.getCurrentStep() != c.step)
            tutorial.showActionStep(c.step, dialog->getYesButton(), Vector2(), false);
        // The bubble has to be on screen before the click, otherwise its closing would show
        // nothing. The wait has a limit, and running into it ends the test.
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return tutorial.getCommonTooltip().isVisible(); }, 3.0f));

        // A click through the input and not a direct call of the handler, so it can meet the
        // bubble as well as the button.
        road.click(dialog->getYesButton());
        EXPECT_TRUE(cTutorialManager::isStepDone(c.step));
        // The step ends at once with the click, while the bubble itself may still be fading; that
        // is why its going is waited for separately.
        EXPECT_FALSE(tutorial.isStepShowing());
        EXPECT_TRUE(ProgramRoad::runUntil([&] { return !tutorial.getCommonTooltip().isVisible(); }, 3.0f))
            << "the bubble fades out";
        waitHidden(*dialog);
        delete dialog;
    }
}

} // namespace
} // namespace test
