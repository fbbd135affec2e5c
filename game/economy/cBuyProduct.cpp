/*
 * Runs the window in which the player buys from a trader's counter. setCounter picks the counter,
 * fadeIn empties the basket, and refresh rebuilds the offers from the counter's shelves and
 * redraws everything from the selected slot, product and amount. Clicks on offers and on the
 * basket change only those three values. buy locks the window until onBuyResult brings the
 * outcome, and onCounterChanged fits the basket to a counter that changed meanwhile. The static
 * callbacks reach the window through its singleton.
 */
#include "game/economy/cBuyProduct.h"

#include <algorithm>
#include <cstring>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cFlyControl.h"
#include "game/state/GameSizes.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/ShopSlots.h"
#include "game/economy/cBuyNotify.h"
#include "game/economy/cMarket.h"
#include "game/economy/cShelfButton.h"
#include "game/farm/cWareHouse.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/controls/FrameTime.h"

namespace
{

// The notice of a stall that is no longer the trader's.
constexpr int kTraderGoneNotice = 1;


// The name sits in an array of fixed size and may fill it without a terminating zero, so the
// length is bounded by the array.
std::string recordName(const sCounterState& counter)
{
    return std::string(counter.name.data(), strnlen(counter.name.data(), counter.name.size()));
}

} // namespace

cBuyProduct::cBuyProduct(Engine::cView* parent) : cTradeWindow(parent)
{
    m_ok_button = new Engine::cTextAnimButton(this);
    m_buy_button = new Engine::cTextAnimButton(this);
    m_price_tag = new Engine::cTextMoney(this);
    m_ware_info = new Engine::cTextLine(this);
    m_player_nick = new Engine::cTextLine(this);
    m_other_nick = new Engine::cTextLine(this);
    m_fly_proto = new cFlyControl(this);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    hide();
    // The prototype itself stays hidden; fly shows copies of it.
    m_fly_proto->hide();
    m_ok_button->setClickCallback(&cBuyProduct::onOk);
    m_buy_button->setClickCallback(&cBuyProduct::onBuy);
}

cBuyProduct::~cBuyProduct() = default;

void cBuyProduct::load(const Engine::iXML& node)
{
    cTradeWindow::load(node);
    Engine::loadChild(node, "OkButton", *m_ok_button);
    Engine::loadChild(node, "BuyButton", *m_buy_button);
    Engine::loadChild(node, "PriceTag", *m_price_tag);
    Engine::loadChild(node, "WareInfo", *m_ware_info);
    Engine::loadChild(node, "PlayerNick", *m_player_nick);
    Engine::loadChild(node, "OtherNick", *m_other_nick);
    Engine::loadChild(node, "FlyProto", *m_fly_proto);
    loadCounter(node);
    parseFloat(m_click_timer, node.getAttribute(L"click_timer"));

    Engine::iXML* shelf_proto = nullptr;
    Engine::iXML* shelf_places = nullptr;
    Engine::iXML* ware_proto = nullptr;
    node.getChild("ShelfProto", shelf_proto);
    node.getChild("ShelfPlaces", shelf_places);
    node.getChild("WareProto", ware_proto);
    // Checked before the early return below, so a repeated load validates the layout too.
    if (!shelf_proto || countPlaces(shelf_places) < kOfferSlots || !ware_proto)
        Engine::failWithError(std::string("\"") + kLayoutFile + "\" needs a ShelfProto with 9 ShelfPlaces and a WareProto.");
    // The slots are built once. Loading again refreshes the controls above but neither creates nor
    // reloads slots.
    if (!m_offers.empty())
        return;
    m_offers.resize(kOfferSlots);
    for (std::size_t s = 0; s < kOfferSlots; ++s)
        m_offers[s].create(*this, static_cast<std::int32_t>(s), &cBuyProduct::onOfferClicked);
    m_basket.create(*this, &cBuyProduct::onBasketClicked);
    for (std::size_t s = 0; s < kOfferSlots; ++s)
    {
        m_offers[s].load(*shelf_proto);
        m_offers[s].place(placeOffset(*shelf_places, s));
    }
    m_basket.load(*ware_proto);
}

// ---- showing ------------------------------------------------------------------------------------------

void cBuyProduct::fadeIn()
{
    // The state is reset and drawn before the base class starts the fade, so no basket from an
    // earlier showing appears. Clearing the busy flag also lifts a lock left by a purchase that
    // never got its result.
    m_selected_product = -1;
    m_amount = 0;
    m_busy = false;
    refresh();
    cTradeWindow::fadeIn();
}

void cBuyProduct::onFadedIn()
{
    cTradeWindow::onFadedIn();
}

void cBuyProduct::close()
{
    // Refused while a purchase is pending or a tutorial step shows. The fade test keeps a second
    // press on OK from starting the fade again.
    if (m_busy || isTutorialStepShowing() || !isVisible() || getFadeState() == FadingOut)
        return;
    fadeOut();
}

void cBuyProduct::update()
{
    cTradeWindow::update();
    // Passes the frame's time to the click series, which chooseOffer and putBack restart with
    // m_click_timer at each accepted click.
    m_series.advance(frameTime());
}

// ---- the counter --------------------------------------------------------------------------------------

void cBuyProduct::setCounter(std::int32_t index)
{
    m_counter_index = index;
    const sCounterState* counter = counterRecord();
    // Remembered so that onCounterChanged can tell whether the same trader still holds the
    // counter. The offers are not rebuilt here; that waits for the next refresh.
    m_trader_name = counter ? recordName(*counter) : std::string();
    m_player_nick->setText(sGameState::instance()->getText1());
    const cMarket* market = cMarket::getInstance();
    m_other_nick->setText(market ? market->getTraderName(m_trader_name) : std::wstring());
}

// Gathers the shelves into slots with one slot per product, in the order the products first
// appear. Shelves holding 5 of product 3, 2 of product 7 and 4 of product 3 give slot 0 with 9 of
// product 3 and slot 1 with 2 of product 7. Slots are emptied first, or counts would add up from
// one refresh to the next.
void cBuyProduct::buildOffers()
{
    for (sOfferSlot& slot : m_offers)
    {
        slot.offered_product = -1;
        slot.count = 0;
    }
    const sCounterState* counter = counterRecord();
    if (!counter || m_offers.empty())
        return;
    for (const sShelf& shelf : counter->shelf)
    {
        if (shelf.product == -1)
            continue;
        auto slot = std::find_if(m_offers.begin(), m_offers.end(),
                                 [&](const sOfferSlot& s) { return s.offered_product == shelf.product; });
        if (slot == m_offers.end())
            slot = std::find_if(m_offers.begin(), m_offers.end(), [](const sOfferSlot& s) { return s.offered_product == -1; });
        // All slots hold other products, so this shelf is left out of the display.
        if (slot == m_offers.end())
            continue;
        slot->offered_product = shelf.product;
        slot->count += shelf.count;
    }
}

// Takes the first shelf that holds the product; 0 means there is no counter or no such shelf.
std::int32_t cBuyProduct::unitPrice(std::int32_t product) const
{
    const sCounterState* counter = counterRecord();
    if (!counter)
        return 0;
    for (const sShelf& shelf : counter->shelf)
        if (shelf.product == product)
            return shelf.price;
    return 0;
}

void cBuyProduct::refresh()
{
    buildOffers();
    showCounterLook();
    const sGameState& state = *sGameState::instance();
    if (m_amount != 0 && m_basket.isLoaded())
    {
        m_basket.setVisible(true);
        showProductIcon(m_basket.product, m_selected_product);
        setItemId(*m_basket.sensor, m_selected_product);
        m_basket.count_tag->setText(L"x" + std::to_wstring(m_amount));
        // Widened before multiplying, so the total is formed in 64 bits: 6 units at 250 make 1500.
        // Money equal to the total is enough to buy.
        const std::int64_t total = std::int64_t(m_amount) * unitPrice(m_selected_product);
        m_buy_button->show();
        m_price_tag->show();
        m_price_tag->setText(std::to_wstring(total));
        const bool affordable = state.m_money >= total;
        setEnabled(m_buy_button, affordable);
        setEnabled(m_price_tag, affordable);
    }
    else
    {
        m_basket.setVisible(false);
        m_buy_button->hide();
        m_price_tag->hide();
    }
    const cMarket* market = cMarket::getInstance();
    for (std::size_t i = 0; i < m_offers.size(); ++i)
    {
        sOfferSlot& slot = m_offers[i];
        if (slot.offered_product == -1 || !isProduct(slot.offered_product))
        {
            slot.setState(false, false);
            continue;
        }
        slot.setState(true, true);
        const std::int32_t price = unitPrice(slot.offered_product);
        const double base = state.m_products[std::size_t(slot.offered_product)].base_price;
        slot.price->setText(std::to_wstring(price));
        // Both limits scale with the product's base price. With a base of 100 and coefficients of
        // 0.8 and 1.2, a price of 70 gets the good colour, 100 the average one and 130 the bad
        // one.
        if (market)
            slot.price->setColor(price < market->getAvgPriceCoef() * base    ? market->getGoodPriceColor()
                                 : price > market->getBadPriceCoef() * base ? market->getBadPriceColor()
                                                                            : market->getAvgPriceColor());
        showProductIcon(slot.product, slot.offered_product);
        // Units in the basket count as taken from the selected slot: with 3 of 10 chosen it reads
        // 7/10, while the shelves themselves are unchanged.
        const std::int32_t available = static_cast<std::int32_t>(i) == m_selected_slot ? slot.count - m_amount : slot.count;
        slot.count_tag->setText(std::to_wstring(available) + L"/" + std::to_wstring(slot.count));
    }
    cWareHouse* warehouse = cWareHouse::getInstance();
    // The basket is counted as if already stored, so 40 in stock and 3 chosen show as 43.
    m_ware_info->setText(std::to_wstring(state.getTotalStock() + m_amount) + L"/" +
                         std::to_wstring(warehouse ? warehouse->getCapacity() : 0));
}

// ---- the basket ---------------------------------------------------------------------------------------

void cBuyProduct::chooseOffer(std::size_t index)
{
    if (m_busy || index >= m_offers.size())
        return;
    cWareHouse* warehouse = cWareHouse::getInstance();
    const std::int32_t free =
        warehouse ? warehouse->getCapacity() - warehouse->getTotalStock() : -sGameState::instance()->getTotalStock();
    ++m_series.clicks;
    m_series.restart(m_click_timer);
    const sOfferSlot& slot = m_offers[index];
    // Clicks in one series add growing steps, capped by the free space and by what the slot has
    // left. With 5 units on offer and ample space, the first click selects 1, the second adds 2
    // and the third adds only 2 of its 3, giving 5; a fourth finds a step of 0 and changes
    // nothing.
    const std::int32_t step = std::min({m_series.clicks, free - m_amount, slot.count - m_amount});
    if (static_cast<std::int32_t>(index) == m_selected_slot)
    {
        if (step == 0)
            return;
        m_amount += step;
        m_selected_product = slot.offered_product;
        refresh();
        fly(slot.product, m_basket.product, slot.offered_product);
        return;
    }
    const bool same_product = m_selected_slot >= 0 && m_offers[std::size_t(m_selected_slot)].offered_product == slot.offered_product;
    if (same_product)
        m_amount = std::min(slot.count, m_amount + step);
    else
    {
        // A new selection starts at one unit.
        m_series.clicks = 1;
        // Units of the product chosen before are simply dropped, as nothing was paid or moved for
        // them; the basket holds one product at a time.
        m_amount = 1;
        m_selected_product = slot.offered_product;
        m_selected_slot = static_cast<std::int32_t>(index);
    }
    refresh();
}

// Takes units out in the same growing steps: in a fresh series a basket of 6 goes to 5, 3 and 0.
// The series is shared with chooseOffer, so putting back right after adding carries on its count.
void cBuyProduct::putBack()
{
    if (m_amount == 0 || m_busy)
        return;
    ++m_series.clicks;
    m_series.restart(m_click_timer);
    const std::int32_t step = std::min(m_series.clicks, m_amount);
    if (step != 0)
    {
        m_amount -= step;
        // Must come before the selection is cleared below, since the flight needs the slot and the
        // product.
        if (m_selected_slot >= 0 && static_cast<std::size_t>(m_selected_slot) < m_offers.size())
            fly(m_basket.product, m_offers[std::size_t(m_selected_slot)].product, m_selected_product);
        if (m_amount == 0)
        {
            m_selected_slot = -1;
            m_selected_product = -1;
        }
    }
    refresh();
}

void cBuyProduct::fly(const Engine::cPicture* from, const Engine::cPicture* to, std::int32_t product)
{
    if (!from || !to)
        return;
    // Each flight is a new copy under the prototype's parent, and this window keeps no pointer to
    // it. The copy is shown and enabled explicitly because its prototype is hidden.
    auto* picture = new cFlyControl(*m_fly_proto);
    picture->setParent(m_fly_proto->getParent());
    showProductIcon(picture, product);
    picture->flyTo(from->getPosition(), to->getPosition());
    picture->show();
    picture->enable();
}

// ---- buying -------------------------------------------------------------------------------------------

void cBuyProduct::buy()
{
    // The busy flag set below blocks choosing, putting back, closing and a second purchase until
    // onBuyResult or the next fadeIn clears it.
    if (m_busy || isTutorialStepShowing())
        return;
    // Nothing is paid or moved here: the outcome of the purchase does that.
    m_busy = true;
    if (m_amount < 0)
    {
        m_amount = 0;
        m_selected_slot = -1;
        refresh();
    }
}

void cBuyProduct::openNotice(int text, void (*on_close)(cBuyNotify*))
{
    // No other notice may be open at this point, because the constructor throws for a second one.
    // The window is disabled while the notice is up, so on_close has to enable it again.
    auto* notice = new cBuyNotify(nullptr);
    notice->setText(text);
    notice->setCloseCallback(on_close);
    disable();
    notice->fadeIn();
    notice->enable();
}

void cBuyProduct::onBuyResult(int code)
{
    // The basket is emptied whatever the outcome. Code 0 opens no notice; any other code doubles
    // as the text number, so 2 shows text 2 and a code past the last text shows an empty one.
    m_busy = false;
    m_result = code;
    m_selected_product = -1;
    m_amount = 0;
    m_selected_slot = -1;
    refresh();
    if (code != 0)
        openNotice(code, &cBuyProduct::onNoticeClosed);
}

void cBuyProduct::onCounterChanged()
{
    const sCounterState* counter = counterRecord();
    // The same trader is still there, so the window stays and the basket shrinks to what is left.
    // The shelves are summed as in buildOffers: 6 chosen with two shelves of 2 remaining become 4,
    // and with none remaining the selection is cleared.
    if (counter && counter->owner == sCounterState::kTrader && recordName(*counter) == m_trader_name)
    {
        if (m_amount != 0)
        {
            std::int32_t offered = 0;
            for (const sShelf& shelf : counter->shelf)
                offered += shelf.product == m_selected_product ? shelf.count : 0;
            m_amount = std::min(m_amount, offered);
            if (m_amount == 0)
            {
                m_selected_slot = -1;
                m_selected_product = -1;
            }
        }
        refresh();
        return;
    }
    // The test keeps a repeated change, or one arriving while a notice is open, from creating a
    // second notice.
    if (!cBuyNotify::getInstance())
        openNotice(kTraderGoneNotice, &cBuyProduct::onTraderGone);
}

void cBuyProduct::onNoticeClosed(cBuyNotify*)
{
    if (cBuyProduct* self = getInstance())
        self->enable();
}

void cBuyProduct::onTraderGone(cBuyNotify*)
{
    if (cBuyProduct* self = getInstance())
    {
        // Undoes the disable of openNotice. The fade is started directly because close would
        // refuse during a pending purchase or a tutorial step, and there is no trader left to buy
        // from.
        self->enable();
        self->fadeOut();
    }
}

// ---- callbacks ----------------------------------------------------------------------------------------

void cBuyProduct::onOk(Engine::cButtonPrototype*)
{
    if (cBuyProduct* self = getInstance())
        self->close();
}

void cBuyProduct::onBuy(Engine::cButtonPrototype*)
{
    if (cBuyProduct* self = getInstance())
        self->buy();
}

void cBuyProduct::onOfferClicked(Engine::cButtonPrototype* button)
{
    // The button's item id serves as the slot index. A negative id becomes a huge unsigned number,
    // which the range check in chooseOffer rejects.
    if (cBuyProduct* self = getInstance(); self && button)
        self->chooseOffer(static_cast<std::size_t>(getItemId(*button)));
}

void cBuyProduct::onBasketClicked(Engine::cButtonPrototype*)
{
    if (cBuyProduct* self = getInstance())
        self->putBack();
}
