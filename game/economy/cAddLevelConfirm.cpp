/*
 * Runs the dialog in which an accepted contract is delivered and paid. Its opener calls fill,
 * which greys or clears the Yes button and writes the contract's fields; a click then reaches
 * onDeliver, which checks the stock again before it pays and marks the customer served. The static
 * callbacks find the dialog through its singleton and ignore presses until it is fully shown.
 * While a tutorial is enabled, its steps also decide whether the dialog may be closed and when the
 * Yes button is pointed out.
 */
#include "game/economy/cAddLevelConfirm.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/state/SaturatingAdd.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/economy/cMarket.h"
#include "game/effects/RefusalWords.h"
#include "game/play/cGameView.h"
#include "game/farm/cWareHouse.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Between these two steps, with the first done and the second not, the No button does not close
// the dialog.
constexpr int kDeliveryShownStep = 30;
constexpr int kDeliverStep = 31;
// Award statistic of the delivered contracts.
constexpr std::size_t kContractAward = 6;


} // namespace

cAddLevelConfirm::cAddLevelConfirm(Engine::cView* parent)
    : cKontraktDialog(parent, kLayoutFile, "YesButton", "NoButton")
{
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    // Yes has two handlers: a normal press delivers, a press while it is greyed only explains.
    m_yes->setClickCallback(&cAddLevelConfirm::onDeliver);
    m_yes->setGreyedPressCallback(&cAddLevelConfirm::onDeliverGreyed);
    m_no->setClickCallback(&cAddLevelConfirm::onClose);
}

cAddLevelConfirm::~cAddLevelConfirm() = default;

void cAddLevelConfirm::fill(std::int32_t customer_id, bool can_deliver)
{
    // Greyed, not disabled: a press on it says why nothing is delivered.
    m_yes->setGreyed(!can_deliver);
    m_yes->enable();
    // Without a record the button is already set, but the time text keeps its former content.
    const sCustomerState* record = fillCommon(customer_id);
    if (!record)
        return;
    // The window writes "Time left" over this field: a contract without a limit says so there.
    m_level_time->setText(timeText(*record));
}

void cAddLevelConfirm::onFadedIn()
{
    cKontraktDialog::onFadedIn();
    if (enabledTutorial())
        cTutorialManager::setStepDone(kOfferStep);
}

void cAddLevelConfirm::onDeliver(Engine::cButtonPrototype*)
{
    cAddLevelConfirm* self = getInstance();
    if (!self || !self->isFullyShown())
        return;
    if (cTutorialManager* tutorial = enabledTutorial())
        tutorial->closeStep(kDeliverStep);
    sGameState& state = *sGameState::instance();
    sCustomerState* record = self->customer();
    // A customer gone meanwhile, or stock that shrank since the dialog was filled, changes nothing.
    if (record && state.getStock(record->product) >= record->task_count)
    {
        // Widened before multiplying, because 100000 units at 50000 make 5000000000, too much for
        // 32 bits.
        const std::int64_t pay = std::int64_t(record->task_count) * record->task_price;
        state.setMoney(addSaturated(state.getMoney(), pay), true);
        if (cWareHouse* warehouse = cWareHouse::getInstance())
            warehouse->takeProducts(record->product, record->task_count);
        cMarket* market = cMarket::getInstance();
        // The pay times the market's factor, so a pay of 200 at 0.5 gives 100; without a market
        // the experience is 0.
        const double experience = double(pay) * (market ? market->getExpForKontrakt() : 0.0f);
        if (cGame* game = cGame::getInstance())
            game->addMarketExperience(truncateSaturated(experience), true);
        auto& award = state.m_award_stats[kContractAward];
        award.progress = addSaturated(award.progress, 1);
        // Cleared only now, since the pay and the goods taken were both worked out from
        // task_count.
        record->task_count = 0;
        record->time_left = 0.0f;
        record->offer_timer = 0.0f;
        // The total is 1, not 0, so that an emptied timer reads as 0 / 1, nothing left;
        // cAddLevelInfo::offerPercent answers 100 for a total of 0.
        record->offer_time = 1.0f;
        record->total_time = 1.0f;
        record->served = 1;
        // The sign gives way to the status icon; the machine sends him off.
        if (market)
        {
            market->refreshCustomer(record->id);
            market->restartCustomerAnimation(record->id);
        }
    }
    // Reached also when nothing could be delivered: the dialog closes either way.
    self->fadeOut();
}

// Plays the sound and shows the words over the button; the contract is left as it is and the
// dialog stays open.
void cAddLevelConfirm::onDeliverGreyed(Engine::cButtonPrototype*)
{
    cAddLevelConfirm* self = getInstance();
    if (!self || !self->isFullyShown())
        return;
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
    showRefusalWords(self, L"Not enough in the warehouse yet",
                     wordsPointOver(*self->m_yes));
}

void cAddLevelConfirm::onClose(Engine::cButtonPrototype*)
{
    cAddLevelConfirm* self = getInstance();
    if (!self || !self->isFullyShown())
        return;
    // A reason from the lesson goes to refuseClose and skips the fade; null lets the dialog close.
    if (const wchar_t* why = self->lessonKeepsOpen())
        return self->refuseClose(why);
    self->fadeOut();
}

// Answers the words to show, or null when closing is allowed. With step 30 done and 31 open it
// gives the words; once 31 is done too, it gives null.
const wchar_t* cAddLevelConfirm::lessonKeepsOpen() const
{
    if (enabledTutorial() && cTutorialManager::isStepDone(kDeliveryShownStep) && !cTutorialManager::isStepDone(kDeliverStep))
        return L"First deliver the goods: the lesson goes on with it";
    return nullptr;
}

void cAddLevelConfirm::update()
{
    cKontraktDialog::update();
    // Checked on each update, so the pointer to Yes appears as soon as step 30 is done and step 31
    // is due.
    cTutorialManager* tutorial = enabledTutorial();
    if (tutorial && cTutorialManager::isStepDone(kDeliveryShownStep) && tutorial->isStepDue(kDeliverStep))
        tutorial->showActionStep(kDeliverStep, m_yes, Vector2(), false);
}
