/*
 * Runs the dialog in which a customer's contract is offered. Its opener calls fill, which writes
 * the shared fields, the gauge of the offer's remaining time and, for the lesson's contract, a
 * note about goods to be given. Accepting marks the customer's record and has the market refresh
 * him; declining leaves the record alone. As in the delivery dialog, the static callbacks go
 * through the singleton and wait until the dialog is fully shown, and tutorial steps can keep it
 * open.
 */
#include "game/economy/cAddLevelInfo.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/state/sGameState.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cMarket.h"
#include "game/play/cGame.h"
#include "game/farm/cWareHouse.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The contract lesson: a customer was clicked, the offer is to be accepted.
// The lesson level whose contract asks for grass.
constexpr std::int32_t kContractLesson = 4;


} // namespace

cAddLevelInfo::cAddLevelInfo(Engine::cView* parent) : cKontraktDialog(parent, kLayoutFile, "OkButton", "CancelButton")
{
    // These three must exist before the layout is loaded, because load dereferences them. Called
    // during construction, load resolves to this class's version.
    m_gauge_back = new Engine::cPicture(this);
    m_gauge = new Engine::cProgressFloat(this);
    m_gift_note = new Engine::cMultilineText(this);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    m_yes->setClickCallback(&cAddLevelInfo::onAccept);
    m_no->setClickCallback(&cAddLevelInfo::onDecline);
}

cAddLevelInfo::~cAddLevelInfo() = default;

void cAddLevelInfo::load(const Engine::iXML& node)
{
    cKontraktDialog::load(node);
    Engine::loadChild(node, "WaitFloatBack", *m_gauge_back);
    Engine::loadChild(node, "WaitFloat", *m_gauge);
    Engine::loadChild(node, "GiftNote", *m_gift_note);
    // Kept with its placeholders as a template; fill works on a copy, so each offer starts from
    // the unfilled text.
    m_gift_text = node.getAttribute(L"LessonGiftText");
    // Stays hidden until fill finds a contract that calls for it.
    m_gift_note->hide();
}

// With 30 left of 120 the gauge shows 25. A total of 0 is answered first, as it would otherwise be
// a division by zero.
float cAddLevelInfo::offerPercent(float offer_timer, float offer_time)
{
    return offer_time == 0.0f ? 100.0f : offer_timer * 100.0f / offer_time;
}

void cAddLevelInfo::fill(std::int32_t customer_id)
{
    // With the contract lesson announced and accepted, an empty stock of product 0 is raised to
    // one unit. This comes before the record is looked up, so it does not depend on a customer
    // being found.
    sGameState& state = *sGameState::instance();
    // The lesson's contract must be possible to meet.
    if (state.m_level_announced && state.m_level_accepted && state.m_level.tutorial_type == kContractLesson)
        if (cWareHouse* warehouse = cWareHouse::getInstance(); warehouse && warehouse->getStock(0) == 0)
            warehouse->setStock(0, 1);
    const sCustomerState* record = fillCommon(customer_id);
    if (!record)
        return;
    // A gauge that never runs would promise a deadline there is not.
    const bool gauge = record->accepted == 0 && !record->hasNoTimeLimit();
    m_gauge->setVisible(gauge);
    m_gauge_back->setVisible(gauge);
    if (gauge)
        m_gauge->setValue(offerPercent(record->offer_timer, record->offer_time));
    m_level_time->setText(timeText(*record));
    // The lesson fills the warehouse up to what its contract asks once it is accepted: the offer says so.
    const bool gift = cCustomer::isLessonContract(*record) && state.getStock(record->product) < record->task_count;
    // A layout without the text shows no note, even for the lesson's contract.
    m_gift_note->setVisible(gift && !m_gift_text.empty());
    if (gift)
    {
        std::wstring text = m_gift_text;
        // Replaces the first occurrence of a placeholder only, and leaves the text alone when
        // there is none. Inside this block the name hides the member function fill.
        const auto fill = [&text](const std::wstring& key, const std::wstring& value)
        {
            if (const std::size_t at = text.find(key); at != std::wstring::npos)
                text.replace(at, key.size(), value);
        };
        fill(L"{count}", std::to_wstring(record->task_count));
        const cGame* game = cGame::getInstance();
        // The range is checked before the name is asked for; without a game or a valid product the
        // placeholder becomes empty text.
        fill(L"{product}", game && record->product >= 0 && record->product < cGameTables::kProductCount
                               ? game->getName(record->product)
                               : std::wstring());
        m_gift_note->setText(text, true);
    }
}

void cAddLevelInfo::onAccept(Engine::cButtonPrototype*)
{
    cAddLevelInfo* self = getInstance();
    if (!self || !self->isFullyShown())
        return;
    sCustomerState* record = self->customer();
    if (record)
    {
        cMarket* market = cMarket::getInstance();
        if (market)
            market->playGotKontraktSound();
        // The record is changed before the market refreshes the customer, so that the refresh
        // finds the contract accepted.
        record->accepted = 1;
        record->offer_timer = 0.0f;
        // The sign and the gauge now tell the contract's time.
        if (market)
            market->refreshCustomer(record->id);
        // The step is closed only when there was a customer to accept from.
        if (cTutorialManager* tutorial = enabledTutorial())
            tutorial->closeStep(kAcceptStep);
    }
    // A customer who left meanwhile only closes the dialog.
    self->fadeOut();
}

void cAddLevelInfo::onDecline(Engine::cButtonPrototype*)
{
    cAddLevelInfo* self = getInstance();
    if (!self || !self->isFullyShown())
        return;
    // Declining changes nothing in the record, but while the lesson waits for acceptance the
    // dialog refuses to close.
    if (const wchar_t* why = self->lessonKeepsOpen())
        return self->refuseClose(why);
    self->fadeOut();
}

// Null means closing is allowed. The words come back only while kOfferStep is done and kAcceptStep
// is not, with a tutorial enabled.
const wchar_t* cAddLevelInfo::lessonKeepsOpen() const
{
    if (enabledTutorial() && cTutorialManager::isStepDone(kOfferStep) && !cTutorialManager::isStepDone(kAcceptStep))
        return L"First accept the contract: the lesson goes on with it";
    return nullptr;
}

void cAddLevelInfo::onFadedOut()
{
    cKontraktDialog::onFadedOut();
    // Makes the button ready for the next offer once this one is out of sight.
    m_yes->enable();
}

void cAddLevelInfo::update()
{
    cKontraktDialog::update();
    cTutorialManager* tutorial = enabledTutorial();
    const cMarket* market = cMarket::getInstance();
    // The pointer to the accept button also needs a visible market, unlike the one in the delivery
    // dialog.
    if (tutorial && market && market->isVisible() && cTutorialManager::isStepDone(kOfferStep) &&
        tutorial->isStepDue(kAcceptStep))
        tutorial->showActionStep(kAcceptStep, m_yes, Vector2(), false);
}
