/*
 * Runs the window in which the player moves goods between the warehouse and the shelves of his
 * stall and sets their prices. Static callbacks find the one window, read a product or shelf
 * number from the pressed control and pass it to a handler; the handler changes the game's
 * records, and refresh then draws the slots from those records. Each frame, update advances the
 * click series, lets an emptied ware's place close up after a while and raises the tutorial's
 * steps. Leaving by the button or by a press beside the window goes through one check, which may
 * refuse and say why. The layout must be loaded before the slots can be used.
 */
#include "game/economy/cExchange.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cFlyControl.h"
#include "game/controls/FrameTime.h"
#include "game/state/GameSizes.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/ShopSlots.h"
#include "game/simulation/GameRules.h"
#include "game/economy/cCounter.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPointerTip.h"
#include "game/economy/cProductTip.h"
#include "game/economy/cShelfButton.h"
#include "game/economy/cWaresListBoard.h"
#include "game/effects/RefusalWords.h"
#include "game/effects/cSinusMoveEffect.h"
#include "game/farm/cWareHouse.h"
#include "game/tutorial/cTutorialManager.h"

// Set to 1 as soon as a move is asked for, before it is known whether any goods can go. A new
// window clears both, and the shelf flag is cleared again when the stocking lesson is repeated.
std::uint8_t exchangeMovedToShelf = 0;
std::uint8_t exchangeMovedToWarehouse = 0;

namespace
{

// The tutorial's lesson of the stall: open it, stock a shelf, take goods back, price, close.
constexpr int kOpenStallStep = 14;
constexpr int kStockShelfStep = 15;
constexpr int kTakeBackStep = 16;
constexpr int kPriceStep = 17;
constexpr int kCloseStep = 18;
// Every market product on the player's shelves at once.
constexpr std::size_t kAllProductsAward = 20;
// How far the wares list's board reaches beyond its outer places.
constexpr float kListBoardMargin = 8.0f;
// The wave of the goods' flight: units of path per radian.
constexpr float kFlightWavelength = 20.0f;
// The jump arrows' tip: its layout, and the keys of what it shows.
constexpr const char* kJumpTipLayout = "GameUI/PriceJumpTip.xml";
// The two keys must differ from each other and from -1, which stands for a tip that is not shown.
constexpr int kJumpUpKey = 0;
constexpr int kJumpDownKey = 1;

// Whether any shelf of the counter holds goods.
bool shelvesHoldGoods(const sCounterState& counter)
{
    // Both fields are tested, since an emptied shelf has a count of 0 and the product -1.
    return std::any_of(std::begin(counter.shelf), std::end(counter.shelf),
                       [](const sShelf& shelf) { return shelf.count > 0 && shelf.product >= 0; });
}

// The window behind a control's callback: the one stall window.
cExchange* window()
{
    // The result may be null, so the callbacks test it before they use it.
    return cExchange::getInstance();
}

} // namespace

cExchange::cExchange(Engine::cView* parent) : cTradeWindow(parent)
{
    // These controls must exist before the layout is loaded, because load writes into each of them
    // through its pointer.
    m_shelf_upgrade_button = new Engine::cTextAnimButton(this);
    m_shelf_cost_text = new Engine::cTextMoney(this);
    m_shelf_stars_text = new Engine::cTextMoney(this);
    m_busy_sign = new Engine::cPicture(this);
    m_ok_button = new Engine::cTextAnimButton(this);
    m_fly_proto = new cFlyControl(this);
    exchangeMovedToShelf = 0;
    exchangeMovedToWarehouse = 0;
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    hide();
    m_fly_proto->hide();
    m_ok_button->setClickCallback(&cExchange::onOk);
    m_shelf_upgrade_button->setClickCallback(&cExchange::onShelfUpgrade);
    hideShelfUpgrade();
    // A window of its own over the stall window: the window's fade does not reach it.
    m_jump_tip = new cPointerTip(nullptr, kJumpTipLayout, cPointerTip::OffsetOrder::BoardByPointedOffset);
    // The arrows are made by load together with their slots, so their hover callbacks can only be
    // set after it.
    for (sShelfSlot& slot : m_shelf_slots)
        for (Engine::cAnimButton* arrow : {slot.price_up, slot.price_down})
        {
            arrow->setHoverCallback(&cExchange::onJumpHover);
            arrow->setUnhoverCallback(&cExchange::onJumpUnhover);
        }
}

cExchange::~cExchange()
{
    // The tip was made without a parent, so the window has to delete it itself; the test covers a
    // tip that is already gone.
    if (Engine::cView::exists(m_jump_tip))
        delete m_jump_tip;
}

void cExchange::load(const Engine::iXML& node)
{
    cTradeWindow::load(node);
    Engine::loadChild(node, "OkButton", *m_ok_button);
    Engine::loadChild(node, "ShelfUpgradeButton", *m_shelf_upgrade_button);
    Engine::loadChild(node, "ShelfCostText", *m_shelf_cost_text);
    Engine::loadChild(node, "ShelfStarsText", *m_shelf_stars_text);
    Engine::loadChild(node, "FlyProto", *m_fly_proto);
    loadCounter(node);
    Engine::loadChild(node, "BusySign", *m_busy_sign);
    parseFloat(m_click_timer, node.getAttribute(L"click_timer"));
    parseFloat(m_effect_speed, node.getAttribute(L"EffectSpeed"));
    parseFloat(m_effect_amp, node.getAttribute(L"EffectAmp"));
    parseFloat(m_max_between_click_timer, node.getAttribute(L"MaxBetweenClickTimer"));
    parseFloat(m_click_wait, node.getAttribute(L"click_wait"));
    m_jump_up_text = node.getAttribute(L"PriceUpTip");
    m_jump_down_text = node.getAttribute(L"PriceDownTip");

    // Refresh fills every shelf slot and as many ware slots as the market list has products: a layout
    // with fewer places would leave slots without controls, so it is refused whole.
    Engine::iXML* shelf_proto = nullptr;
    Engine::iXML* shelf_places = nullptr;
    Engine::iXML* ware_proto = nullptr;
    Engine::iXML* ware_places = nullptr;
    node.getChild("ShelfProto", shelf_proto);
    node.getChild("ShelfPlaces", shelf_places);
    node.getChild("WareProto", ware_proto);
    node.getChild("WarePlaces", ware_places);
    if (!shelf_proto || countPlaces(shelf_places) < kShelfSlots)
        Engine::failWithError(std::string("\"") + kLayoutFile + "\" needs a ShelfProto and 9 ShelfPlaces.");
    if (!ware_proto || countPlaces(ware_places) < kLeastWarePlaces)
        Engine::failWithError(std::string("\"") + kLayoutFile + "\" needs a WareProto and at least 18 WarePlaces.");
    // Slots are built once. A repeated load renews the single controls and the numbers above and
    // stops here, since creating the slots again would make a second set of controls for the same
    // places.
    if (!m_shelf_slots.empty() || !m_ware_slots.empty())
        return;

    const sShelfCallbacks callbacks{&cExchange::onShelfClicked,  &cExchange::onPriceStepUp,
                                    &cExchange::onPriceStepDown, &cExchange::onPriceJumpUp,
                                    &cExchange::onPriceJumpDown, &cExchange::onEmptyShelfPressed};
    m_shelf_slots.resize(kShelfSlots);
    // Places beyond kWareSlots are left unused, and the number of slots never exceeds the number
    // of places, so each slot finds its offset below.
    m_ware_slots.resize(std::min(countPlaces(ware_places), kWareSlots));
    // The index given to a shelf slot is the shelf number that the callbacks expect to read back
    // with getItemId.
    for (std::size_t s = 0; s < m_shelf_slots.size(); ++s)
        m_shelf_slots[s].create(*this, static_cast<std::int32_t>(s), callbacks);
    for (sWareSlot& slot : m_ware_slots)
        slot.create(*this, &cExchange::onWareClicked);
    for (std::size_t s = 0; s < m_shelf_slots.size(); ++s)
    {
        m_shelf_slots[s].load(*shelf_proto);
        m_shelf_slots[s].place(placeOffset(*shelf_places, s));
    }
    for (std::size_t w = 0; w < m_ware_slots.size(); ++w)
    {
        m_ware_slots[w].load(*ware_proto);
        m_ware_slots[w].place(placeOffset(*ware_places, w));
    }
    // The empty places are the slots' sensors without a ware.
    for (const sWareSlot& slot : m_ware_slots)
    {
        // The place at an index lies exactly where the ware slot of the same index has its sensor.
        // The two lists must stay equally long and in the same order, because refreshWares swaps
        // their controls by index.
        auto* place = new Engine::cAnimButton(this);
        Engine::loadChild(*ware_proto, "Sensor", *place);
        place->setPosition(slot.sensor->getPosition());
        place->setClickCallback(&cExchange::onEmptyPlaceClicked);
        place->hide();
        m_empty_places.push_back(place);
    }
    // The list's board between and beyond its places, under them: a press there is told the place is
    // empty as well. It reaches beyond the places above, below and to the right; on the left the
    // shelves' arrows stand close.
    RectF list = controlRect(*m_ware_slots.front().sensor);
    for (const sWareSlot& slot : m_ware_slots)
        list = rectsUnited(list, controlRect(*slot.sensor));
    // Places spanning 100 to 300 across and 50 to 450 down give a board from 100 to 308 and 42 to
    // 458, so 208 by 416 with its centre at 204, 250.
    list = RectF(list.left, list.top - kListBoardMargin, list.right + kListBoardMargin, list.bottom + kListBoardMargin);
    // The board asks through this function whether a point lies on one of the places. The function
    // holds the window's pointer, so the board may not outlive the window.
    m_list_board = new cWaresListBoard(this, [this](const Vector2& point) { return isOnAWarePlace(point); });
    // Loaded first, because the size, position and depth set below have to replace those of a
    // single place.
    Engine::loadChild(*ware_proto, "Sensor", *m_list_board);
    m_list_board->setSize(Vector2(list.width(), list.height()));
    m_list_board->setPosition(list.center());
    m_list_board->setDeep(m_ware_slots.front().subst->getDeep() - 1.0f);
    m_list_board->setClickCallback(&cExchange::onEmptyPlaceClicked);
}

// ---- showing ------------------------------------------------------------------------------------------

void cExchange::fadeIn()
{
    // The slots are filled before the fade begins, so the window does not come in with the goods
    // of its last showing.
    refresh();
    cTradeWindow::fadeIn();
}

void cExchange::onFadedIn()
{
    cTradeWindow::onFadedIn();
    // Presses beside the window are listened for only once it is fully in; one made during the
    // fade cannot close it.
    m_press_beside->listen(true);
}

void cExchange::onHide()
{
    m_press_beside->listen(false);
    // Read before the base class hides the window, since the answer may differ afterwards. It
    // decides below whether the shared product tip is dismissed.
    const bool held = holdsPause();
    cTradeWindow::onHide();
    if (cProductTip* tip = cProductTip::getInstance(); tip && held)
        tip->dismiss();
    if (Engine::cView::exists(m_jump_tip) && m_jump_tip->getShownKey() != -1)
        m_jump_tip->dismissAny();
}

void cExchange::showPlayerCounter()
{
    const cMarket* market = cMarket::getInstance();
    // The index is -1 both without a market and without a counter of the player's; the window then
    // keeps what it last drew.
    m_counter_index = market ? market->getPlayerCounter() : -1;
    if (m_counter_index != -1)
        refresh();
}

void cExchange::resetSelection()
{
    refresh();
}

// ---- refresh ------------------------------------------------------------------------------------------

std::int32_t cExchange::stockOf(std::int32_t product)
{
    // Anything that is not a product has a stock of 0, so an item id can be passed in unchecked.
    return isProduct(product) ? sGameState::instance()->m_products[static_cast<std::size_t>(product)].stock : 0;
}

// Draws the window afresh from the records, so it can follow any change to them. Without a counter
// record the warehouse's list is still filled, while every shelf slot is switched off.
void cExchange::refresh()
{
    showCounterLook();
    refreshWares();
    const sCounterState* counter = counterRecord();
    if (counter)
        refreshShelves(*counter);
    else
        for (sShelfSlot& slot : m_shelf_slots)
            slot.setState(false, false, false, false);
    hideShelfUpgrade();
}

// Packs the wares into the first slots without gaps, in the order of the market's products. With
// stocks of 4, 0 and 7 for the first three, the first and third take slots 0 and 1. If the second
// is the kept product, it stays between them as "x0" and the third takes slot 2.
void cExchange::refreshWares()
{
    std::size_t shown = 0;
    for (const int product : cGameTables::getMarketProducts())
    {
        const std::int32_t stock = stockOf(product);
        // findWareSlot skips by the same condition; if the two ever differ, it points at the wrong
        // slot.
        if (stock == 0 && product != m_kept_product)
            continue;
        // A layout with fewer places than products shows what fits.
        if (shown >= m_ware_slots.size())
            break;
        sWareSlot& slot = m_ware_slots[shown++];
        showProductIcon(slot.product, product);
        // A slot's product changes as the list closes up, so its id is written anew here; clicks
        // and tips go by this id.
        setItemId(*slot.sensor, product);
        slot.sensor->setHoverCallback(&cExchange::onWareHover);
        slot.sensor->setUnhoverCallback(&cExchange::onWareUnhover);
        slot.count_tag->setText(L"x" + std::to_wstring(stock));
        slot.setVisible(true);
        // The counter has already moved on, so the slot just filled is one behind it.
        m_empty_places[shown - 1]->hide();
    }
    // The slots left over show their empty place instead. Their sensors keep the id of the last
    // ware, which is why the hover callbacks are taken off and why other code has to check that a
    // sensor is visible before trusting its id.
    for (std::size_t w = shown; w < m_ware_slots.size(); ++w)
    {
        m_ware_slots[w].setVisible(false);
        m_empty_places[w]->show();
        m_ware_slots[w].sensor->setHoverCallback(nullptr);
        m_ware_slots[w].sensor->setUnhoverCallback(nullptr);
    }
}

void cExchange::refreshShelves(const sCounterState& counter)
{
    const sGameState& state = *sGameState::instance();
    const cMarket* market = cMarket::getInstance();
    for (std::size_t s = 0; s < m_shelf_slots.size(); ++s)
    {
        sShelfSlot& slot = m_shelf_slots[s];
        const sShelf& shelf = counter.shelf[s];
        // Shelves are opened from the first one on: with 3 shelves the indices 0 to 2 are usable.
        // This governs the look of an empty shelf and the count tag; a shelf with goods is drawn
        // as in use either way.
        const bool usable = static_cast<std::int32_t>(s) < counter.shelves;
        if (shelf.count != 0 && isProduct(shelf.product))
        {
            const sProductState& product = state.m_products[static_cast<std::size_t>(shelf.product)];
            // Each jump arrow is enabled on its own, from the product's present price, so one can
            // be greyed while the other still works.
            slot.setState(true, true, canJumpUp(product.price), canJumpDown(product.price, product.base_price));
            // The price belongs to the product and not to the shelf: two shelves with the same
            // ware show the same figure and change together.
            slot.price->setText(std::to_wstring(product.price));
            if (market)
            {
                // The grade picks one of the market's three colours; without a market the text
                // keeps the colour it has.
                const ePriceGrade grade = gradePlayerPrice(product.price, product.base_price, market->getBadPriceCoef());
                slot.price->setColor(grade == ePriceGrade::Good      ? market->getGoodPriceColor()
                                     : grade == ePriceGrade::Average ? market->getAvgPriceColor()
                                                                     : market->getBadPriceColor());
            }
            showProductIcon(slot.product, shelf.product);
            slot.button->setHoverCallback(&cExchange::onShelfHover);
            slot.button->setUnhoverCallback(&cExchange::onShelfUnhover);
        }
        else
        {
            slot.setState(usable, false, false, false);
            // An emptied shelf must lose its callbacks, or it would still ask for a tip about a
            // product it no longer has.
            slot.button->setHoverCallback(nullptr);
            slot.button->setUnhoverCallback(nullptr);
        }
        if (usable)
        {
            slot.count_tag->setText(std::to_wstring(shelf.count) + L"/" + std::to_wstring(shelf.capacity));
            slot.count_tag->show();
        }
    }
}

void cExchange::hideShelfUpgrade()
{
    m_shelf_upgrade_button->hide();
    m_shelf_cost_text->hide();
    m_shelf_stars_text->hide();
}

// Counts the listed wares that stand before the product, which gives the index of its slot.
// Returns -1 when the product is not listed. The result can lie beyond the last slot when the
// layout has fewer places than there are wares, so callers check it against the number of slots.
int cExchange::findWareSlot(std::int32_t product) const
{
    int position = 0;
    for (const int listed : cGameTables::getMarketProducts())
    {
        if (stockOf(listed) == 0 && listed != m_kept_product)
            continue;
        if (listed == product)
            return position;
        ++position;
    }
    return -1;
}

// ---- per frame ----------------------------------------------------------------------------------------

void cExchange::update()
{
    cTradeWindow::update();
    const float dt = frameTime();
    m_price_series.advance(dt);
    m_goods_series.advance(dt);
    // A ware whose last piece has gone keeps its place for a time, so that the next wares do not
    // slide under the cursor in the middle of a run of clicks. Another click on it starts the time
    // over.
    if (m_kept_product != -1)
    {
        m_keep_timer -= dt;
        if (m_keep_timer <= 0.0f)
        {
            // Cleared before the refresh, which would otherwise go on listing the ware. The tip is
            // dismissed because the place under the cursor may now hold something else.
            m_kept_product = -1;
            refresh();
            if (cProductTip* tip = cProductTip::getInstance())
                tip->dismiss();
        }
    }
    raiseTutorialSteps();
}

bool cExchange::canStockFirstWare() const
{
    // Visibility is tested before the id is read, since a hidden sensor still carries its former
    // ware. The stock is tested too, because a kept ware is visible with nothing left of it.
    return !m_ware_slots.empty() && m_ware_slots[0].sensor && m_ware_slots[0].sensor->isVisible() &&
           stockOf(getItemId(*m_ware_slots[0].sensor)) > 0;
}

void cExchange::raiseTutorialSteps()
{
    // Each step waits until the one before it is done, and the chain of branches below raises at
    // most one step per call. What the bubble must keep clear of, and what counts with its target,
    // is registered before the step is shown, because it applies to the next bubble.
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial || m_shelf_slots.empty() || m_ware_slots.empty())
        return;
    const sWareSlot& ware = m_ware_slots[0];
    const sShelfSlot& shelf = m_shelf_slots[0];
    Engine::cAnimButton* price_right = shelf.price_right;
    const sCounterState* counter = counterRecord();
    const bool stocked = counter && shelvesHoldGoods(*counter);
    // This holds when the take-back is done, the closing is not, the shelves are bare and the
    // first ware has stock. Without the last condition the lesson would ask for a ware that cannot
    // be put out.
    if (cTutorialManager::isStepDone(kTakeBackStep) && !cTutorialManager::isStepDone(kCloseStep) && !stocked &&
        canStockFirstWare())
    {
        // The ware taken back left the stall empty: prices and "All set" would speak of goods that are
        // not there. The lesson asks again for a ware on the shelf.
        const int showing = tutorial->getCurrentStep();
        if (showing == kPriceStep || showing == kCloseStep)
            tutorial->withdrawStep();
        if (cTutorialManager::isStepDone(kStockShelfStep) && !tutorial->isStepShowing())
        {
            // Only the stocking step is undone, so the first branch below can raise it again while
            // the take-back stays done.
            tutorial->resetStep(kStockShelfStep);
            exchangeMovedToShelf = 0;
        }
    }
    if (cTutorialManager::isStepDone(kOpenStallStep) && tutorial->isStepDue(kStockShelfStep))
    {
        keepBubbleClearOfTheStall(*tutorial);
        // The arrow ends on the ware's picture, where a click on the list takes it to the shelf.
        tutorial->countWithNextTarget(ware.sensor);
        tutorial->countWithNextTarget(ware.subst);
        tutorial->showActionStep(kStockShelfStep, ware.product, Vector2(), false);
    }
    else if (cTutorialManager::isStepDone(kStockShelfStep) && tutorial->isStepDue(kTakeBackStep))
    {
        keepBubbleClearOfTheStall(*tutorial);
        tutorial->keepNextBubbleClearOf(shelf.count_tag);
        // The arrow ends on the goods' picture, where a click on the shelf takes them back, and leaves the
        // price arrows at the shelf's corners free.
        tutorial->keepNextBubbleClearOf(shelf.product_subst);
        tutorial->countWithNextTarget(shelf.button);
        tutorial->countWithNextTarget(shelf.product_subst);
        tutorial->showActionStep(kTakeBackStep, shelf.product, Vector2(), false);
    }
    else if (cTutorialManager::isStepDone(kTakeBackStep) && price_right->isVisible() && tutorial->isStepDue(kPriceStep))
    {
        keepBubbleClearOfTheStall(*tutorial);
        // "The arrows": all four of the shelf's price arrows and its price stay in sight.
        for (const Engine::cView* control : {static_cast<const Engine::cView*>(shelf.price_left),
                                             static_cast<const Engine::cView*>(shelf.price_up),
                                             static_cast<const Engine::cView*>(shelf.price_down),
                                             static_cast<const Engine::cView*>(shelf.price)})
            tutorial->keepNextBubbleClearOf(control);
        tutorial->showInfoStep(kPriceStep, price_right, Vector2(), false);
    }
    else if (cTutorialManager::isStepDone(kPriceStep) && price_right->isVisible() && tutorial->isStepDue(kCloseStep))
    {
        keepBubbleClearOfTheStall(*tutorial);
        // This step is completed in closeOrSayWhyNot, which closes the bubble as the window fades
        // out.
        tutorial->showActionStep(kCloseStep, m_ok_button, Vector2(), false);
    }
}

void cExchange::keepBubbleClearOfTheStall(cTutorialManager& tutorial) const
{
    // The window's titles: what the words of the lesson call the stall and the warehouse.
    for (const Engine::cView* decoration : getDecorations())
        if (dynamic_cast<const Engine::cTextLine*>(decoration))
            tutorial.keepNextBubbleClearOf(decoration);
    // The warehouse's list, every ware with its count.
    for (const sWareSlot& listed : m_ware_slots)
    {
        tutorial.keepNextBubbleClearOf(listed.subst);
        tutorial.keepNextBubbleClearOf(listed.count_tag);
    }
    // The shelves in use, with their goods, counts, prices and arrows.
    for (const sShelfSlot& shelf : m_shelf_slots)
        for (const Engine::cView* part : {static_cast<const Engine::cView*>(shelf.button),
                                          static_cast<const Engine::cView*>(shelf.count_tag),
                                          static_cast<const Engine::cView*>(shelf.price),
                                          static_cast<const Engine::cView*>(shelf.price_left),
                                          static_cast<const Engine::cView*>(shelf.price_right),
                                          static_cast<const Engine::cView*>(shelf.price_up),
                                          static_cast<const Engine::cView*>(shelf.price_down)})
            tutorial.keepNextBubbleClearOf(part);
}

// ---- goods --------------------------------------------------------------------------------------------

void cExchange::moveToShelf(std::int32_t product)
{
    exchangeMovedToShelf = 1;
    if (enabledTutorial())
        cTutorialManager::setStepDone(kStockShelfStep);
    sCounterState* counter = counterRecord();
    // Without a counter or a fitting shelf this is -1; the room is then 0, so is the amount, and
    // the code that reads the counter below is not reached.
    const std::int32_t chosen = counter ? chooseShelfFor(*counter, product) : -1;
    const std::int32_t room =
        chosen >= 0 ? counter->shelf[std::size_t(chosen)].capacity - counter->shelf[std::size_t(chosen)].count : 0;
    const std::int32_t step = m_goods_series.click(m_click_timer);
    const std::int32_t stock = stockOf(product);
    // The smallest of the three decides: a step of 5 with 3 in stock and room for 10 moves 3. The
    // lower bound of 0 covers a shelf that holds more than its capacity.
    const std::int32_t amount = std::max(0, std::min({step, stock, room}));
    if (amount != 0)
    {
        const int from = findWareSlot(product);
        // The whole stock is leaving, so the ware is marked as kept before changeStock, whose
        // refresh would otherwise drop it from the list at once. Only one product is kept at a
        // time: emptying a second ware gives up the first one's place.
        if (amount == stock)
        {
            m_keep_timer = m_click_wait;
            m_kept_product = product;
        }
        sShelf& shelf = counter->shelf[std::size_t(chosen)];
        // The shelf's record is written before the stock changes, so that the refresh which
        // follows already shows both sides of the move.
        shelf.product = product;
        shelf.count += amount;
        changeStock(product, -amount);
        if (from >= 0 && static_cast<std::size_t>(from) < m_ware_slots.size())
            startGoodsFlight(m_ware_slots[std::size_t(from)].product, m_shelf_slots[std::size_t(chosen)].product);
    }
    // The stock was read before the move, so 0 means that the click fell on a ware already used up
    // and kept in place. Its time starts again and the player is told below that none is left.
    if (stock == 0)
    {
        m_keep_timer = m_click_wait;
        m_kept_product = product;
    }
    // Nothing moved: the press is told why over the ware.
    if (amount == 0 && isVisible())
    {
        const int slot = findWareSlot(product);
        const Engine::cControl* ware =
            slot >= 0 && std::size_t(slot) < m_ware_slots.size() ? m_ware_slots[std::size_t(slot)].sensor : nullptr;
        const Vector2 over = ware ? wordsPointOver(*ware) : shopCursor();
        // An empty stock is named first, even when the shelves are full as well.
        refuseAt(stock == 0 ? L"None of it left in the warehouse" : L"No room left on the shelves", over);
    }
}

void cExchange::moveToWarehouse(std::int32_t shelf_index)
{
    exchangeMovedToWarehouse = 1;
    sCounterState* counter = counterRecord();
    if (counter && shelf_index >= 0 && static_cast<std::size_t>(shelf_index) < kShelfCount)
    {
        sShelf& shelf = counter->shelf[std::size_t(shelf_index)];
        // Copied because the shelf's own field is set to -1 below when its last piece goes, while
        // the product is still needed for the stock and the flight.
        const std::int32_t product = shelf.product;
        const std::int32_t step = m_goods_series.click(m_click_timer);
        // A step of 10 on a shelf with 4 pieces takes 4 and empties it.
        const std::int32_t amount = std::max(0, std::min(step, shelf.count));
        if (amount != 0 && isProduct(product))
        {
            shelf.count -= amount;
            if (shelf.count == 0)
                shelf.product = -1;
            // Goods taken back always fit: the warehouse may end above its capacity.
            changeStock(product, amount);
            // Looked up after the stock has grown, because a ware that had run out enters the list
            // only now; before that the result would be -1 and no flight would start.
            const int to = findWareSlot(product);
            if (to >= 0 && static_cast<std::size_t>(to) < m_ware_slots.size() && m_shelf_slots.size() > std::size_t(shelf_index))
                startGoodsFlight(m_shelf_slots[std::size_t(shelf_index)].product, m_ware_slots[std::size_t(to)].product);
        }
    }
    if (enabledTutorial())
        cTutorialManager::setStepDone(kTakeBackStep);
}

void cExchange::changeStock(std::int32_t product, std::int32_t change)
{
    // The sign chooses the way: a change of -3 becomes a take of 3, while a positive one is added.
    // Without a warehouse the number in the game's record is changed directly.
    cWareHouse* warehouse = cWareHouse::getInstance();
    if (warehouse && change < 0)
        warehouse->take(product, -change);
    else if (warehouse)
        warehouse->addProducts(product, change);
    else
        sGameState::instance()->m_products[std::size_t(product)].stock += change;
    // The warehouse refreshes the window while it is visible; otherwise it is refreshed here.
    if (!warehouse || !isVisible())
        refresh();
}

void cExchange::startGoodsFlight(const Engine::cPicture* from, const Engine::cPicture* to)
{
    // A copy of the goods' picture swings from the slot it left to the slot it went to; it belongs to the
    // window, so it goes when the window closes.
    if (!from || !to)
        return;
    auto* flight = new cSinusMoveEffect(this, *from, from->getPosition(), to->getPosition(), m_effect_speed, m_effect_amp,
                                        0.0f, kFlightWavelength, nullptr, nullptr, 0.0f, false);
    flight->show();
}

// ---- prices -------------------------------------------------------------------------------------------

void cExchange::setPrice(std::int32_t product, std::int32_t price)
{
    // Written to the product's record, so it applies to every shelf that holds the ware. The
    // refresh also renews the price's colour and decides again which jump arrows are enabled.
    sGameState::instance()->m_products[std::size_t(product)].price = price;
    refresh();
}

void cExchange::stepPrice(std::int32_t shelf_index, bool up)
{
    // The player did what the prices' bubble asks: it goes, since it waits for no time.
    if (cTutorialManager* tutorial = enabledTutorial(); up && tutorial)
        tutorial->closeStep(kPriceStep);
    const sCounterState* counter = counterRecord();
    if (!counter || shelf_index < 0 || static_cast<std::size_t>(shelf_index) >= kShelfCount)
        return;
    const std::int32_t product = counter->shelf[std::size_t(shelf_index)].product;
    if (!isProduct(product))
        return;
    // The series gives the size of this step, so clicks that follow one another can change the
    // price by more than a single click does.
    const std::int32_t step = m_price_series.click(m_click_timer);
    const std::int32_t price = sGameState::instance()->m_products[std::size_t(product)].price;
    const std::int32_t next = up ? priceStepUp(price, step) : priceStepDown(price, step);
    // At a limit the step functions return the price unchanged, and there is nothing to store or
    // redraw.
    if (next != price)
        setPrice(product, next);
}

void cExchange::jumpPrice(std::int32_t shelf_index, bool up)
{
    const sCounterState* counter = counterRecord();
    if (!counter || shelf_index < 0 || static_cast<std::size_t>(shelf_index) >= kShelfCount)
        return;
    const std::int32_t product = counter->shelf[std::size_t(shelf_index)].product;
    if (!isProduct(product))
        return;
    const sProductState& record = sGameState::instance()->m_products[std::size_t(product)];
    const std::int32_t next = up ? priceJumpUp(record.price, record.base_price) : priceJumpDown(record.price, record.base_price);
    // The record is a reference to the live product, so this comparison has to come before
    // setPrice overwrites the price it reads.
    if (next == record.price)
        return;
    setPrice(product, next);
    // The jump begins a new series, so earlier step clicks do not carry over to the next one.
    m_price_series.restart(m_click_timer);
    // An arrow that can jump no further is greyed and shows no tip: its tip goes.
    if (std::size_t(shelf_index) >= m_shelf_slots.size() || !Engine::cView::exists(m_jump_tip))
        return;
    // Looked at only after setPrice, whose refresh has just decided whether the arrow can still be
    // clicked.
    const sShelfSlot& slot = m_shelf_slots[std::size_t(shelf_index)];
    const Engine::cAnimButton* arrow = up ? slot.price_up : slot.price_down;
    if (arrow && !arrow->isClickable())
        m_jump_tip->hideFor(up ? kJumpUpKey : kJumpDownKey);
}

// ---- closing ------------------------------------------------------------------------------------------

void cExchange::close()
{
    // The button's way out: a refusal is shown over the button, while a press beside the window
    // shows it where the press was made.
    closeOrSayWhyNot(wordsPointOver(*m_ok_button));
}

// Returns true only when the fade-out has been started by this call. A refusal shows its reason at
// the given point and returns false, and a window already fading returns false in silence;
// onPressBeside relies on the difference between true and false.
bool cExchange::closeOrSayWhyNot(const Vector2& words_at)
{
    // A window on its way out (or not shown at all) closes once.
    if (!isVisible() || getFadeState() == FadingOut)
        return false;
    cTutorialManager* tutorial = enabledTutorial();
    if (tutorial)
    {
        // The lesson keeps the window open; the bubble's words say why.
        if (tutorial->isStepShowing() && tutorial->getCurrentStep() != kCloseStep)
        {
            refuseAt(tutorial->refusalWords(), words_at);
            return false;
        }
        // Asked even when no bubble is showing, so the window cannot be left between two steps of
        // the lesson.
        if (!cTutorialManager::isStepDone(kTakeBackStep))
        {
            refuseAt(L"First take a ware back from the shelf", words_at);
            return false;
        }
        // The lesson opens the stall with goods on show, while the warehouse has some to put there.
        const sCounterState* counter = counterRecord();
        // With the shelves bare and 5 of the first ware in stock the player is held back. With
        // nothing there to put out the window closes, since he could not meet the demand.
        if (!cTutorialManager::isStepDone(kCloseStep) && counter && !shelvesHoldGoods(*counter) && canStockFirstWare())
        {
            refuseAt(L"First put a ware on a shelf", words_at);
            return false;
        }
    }
    fadeOut();
    if (tutorial)
    {
        // If the closing step's bubble is up, closing the bubble finishes it. Otherwise the step
        // is marked as done directly, so that the lesson does not ask for it after the player has
        // already left.
        if (tutorial->isStepShowing() && tutorial->getCurrentStep() == kCloseStep)
            tutorial->closeTooltip();
        else
            cTutorialManager::setStepDone(kCloseStep);
    }
    // Checked on leaving, over all counters and not just the one shown. The progress goes from 0
    // to 1 once and is not taken back when goods are removed later.
    sGameState& state = *sGameState::instance();
    if (state.m_award_stats[kAllProductsAward].progress == 0 &&
        allMarketProductsOnShow(state.m_counters.data(), state.m_counters.size()))
        state.m_award_stats[kAllProductsAward].progress = 1;
    if (cMarket* market = cMarket::getInstance())
    {
        // The market is brought up to date here, after the trading; the single moves and price
        // clicks do not ask it to refresh.
        market->refreshCounters();
        market->refreshPriceLimits();
    }
    return true;
}

void cExchange::refuseAt(const wchar_t* why, const Vector2& at)
{
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
    // The words appear even when there is no game view to play the sound.
    showRefusalWords(this, why, at);
}

// ---- shelf upgrade ------------------------------------------------------------------------------------

void cExchange::upgradeShelves()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    cGame* game = cGame::getInstance();
    sCounterState* counter = counterRecord();
    if ((tutorial && tutorial->isStepShowing()) || !game || !counter)
        return;
    const std::int32_t level = counter->shelf_level + 1;
    // The cost tables have no rows: there is nothing to sell.
    if (level < 0 || level >= game->getShelfUpgradeCount())
        return;
    sGameState& state = *sGameState::instance();
    if (m_paid_capacity_level == level)
    {
        state.setMoney(state.m_money - game->getShelfUpgradeCost(level), true);
        if (cMarket* market = cMarket::getInstance(); market && market->getCounter(m_counter_index))
            market->getCounter(m_counter_index)->setStage(counter->stage, level);
    }
    else
    {
        state.setStars(state.m_stars - game->getShelfUpgradeStarCost(level), true);
        m_paid_capacity_level = level;
    }
    refresh();
}

// ---- callbacks ----------------------------------------------------------------------------------------

void cExchange::onOk(Engine::cButtonPrototype*)
{
    if (cExchange* self = window())
        self->close();
}

void cExchange::onWareClicked(Engine::cButtonPrototype* sensor)
{
    // A ware's id is the product itself, as refreshWares wrote it, while the id of a shelf's
    // button or arrow is the shelf's index. The two must not be mixed up.
    if (cExchange* self = window(); self && sensor)
        self->moveToShelf(getItemId(*sensor));
}

void cExchange::onEmptyPlaceClicked(Engine::cButtonPrototype* place)
{
    cExchange* self = window();
    if (!self || !place)
        return;
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
    // Over the place pressed; on the list's board, where the press was made.
    const Vector2 over = place == self->m_list_board ? shopCursor()
                                                     : wordsPointOver(*place);
    showRefusalWords(self, L"An empty place: the wares close up as one runs out", over);
}

bool cExchange::isOnAWarePlace(const Vector2& point) const
{
    // At each index either the ware's sensor or the empty place is showing, and only the visible
    // one counts. A point in the gaps between the places gives false and so belongs to the board.
    for (std::size_t w = 0; w < m_ware_slots.size() && w < m_empty_places.size(); ++w)
        if ((m_ware_slots[w].sensor->isVisible() && m_ware_slots[w].sensor->hitTest(point)) ||
            (m_empty_places[w]->isVisible() && m_empty_places[w]->hitTest(point)))
            return true;
    return false;
}

void cExchange::onShelfClicked(Engine::cButtonPrototype* button)
{
    if (cExchange* self = window(); self && button)
        self->moveToWarehouse(getItemId(*button));
}

void cExchange::onEmptyShelfPressed(Engine::cButtonPrototype* part)
{
    cExchange* self = window();
    const sCounterState* counter = self ? self->counterRecord() : nullptr;
    const int shelf = part ? getItemId(*part) : -1;
    // Presses during a fade are ignored, and the index is checked because it is used on the
    // counter's shelves below.
    if (!self || !self->isFullyShown() || !counter || shelf < 0 || std::size_t(shelf) >= kShelfCount)
        return;
    // Words where the press was made, once: on the shelf's body or on one of its arrows, which lie on it.
    Engine::cButtonPrototype::takePress();
    const sShelf& goods = counter->shelf[std::size_t(shelf)];
    // A shelf that still has goods gets here through a jump arrow that is greyed; a bare one gets
    // the hint on how to fill it.
    self->refuseAt(goods.count > 0 ? L"The price jumps no further this way"
                                   : L"An empty shelf: click a ware of the warehouse to put it here",
                   shopCursor());
}

void cExchange::onPressBeside(Engine::cBack& window, const Vector2& at)
{
    auto& self = static_cast<cExchange&>(window);
    if (!self.isFullyShown())
        return;
    // A refused press ends here, with its words at the point pressed. Only a press that has really
    // begun the closing is passed on to the game view.
    if (!self.closeOrSayWhyNot(at))
        return;
    if (cGameView* hud = cGameView::getInstance())
        hud->takeUpPressAfterPanel();
}

void cExchange::onPriceStepUp(Engine::cButtonPrototype* arrow)
{
    if (cExchange* self = window(); self && arrow)
        self->stepPrice(getItemId(*arrow), true);
}

void cExchange::onPriceStepDown(Engine::cButtonPrototype* arrow)
{
    if (cExchange* self = window(); self && arrow)
        self->stepPrice(getItemId(*arrow), false);
}

void cExchange::onPriceJumpUp(Engine::cButtonPrototype* arrow)
{
    if (cExchange* self = window(); self && arrow)
        self->jumpPrice(getItemId(*arrow), true);
}

void cExchange::onPriceJumpDown(Engine::cButtonPrototype* arrow)
{
    if (cExchange* self = window(); self && arrow)
        self->jumpPrice(getItemId(*arrow), false);
}

void cExchange::onShelfUpgrade(Engine::cButtonPrototype*)
{
    if (cExchange* self = window())
        self->upgradeShelves();
}

void cExchange::onWareHover(Engine::cButtonPrototype* sensor)
{
    cProductTip* tip = cProductTip::getInstance();
    const cGame* game = cGame::getInstance();
    if (!tip || !sensor)
        return;
    const int product = getItemId(*sensor);
    // The name is looked up only for a real product with a game at hand; otherwise the tip gets an
    // empty text.
    tip->showTip(product, sensor->getPosition(), game && isProduct(product) ? game->getName(product) : std::wstring());
}

void cExchange::onWareUnhover(Engine::cButtonPrototype* sensor)
{
    // The product being left is named, so the request concerns its own tip and not simply
    // whichever one is showing.
    if (cProductTip* tip = cProductTip::getInstance(); tip && sensor)
        tip->hideTip(getItemId(*sensor));
}

void cExchange::onShelfHover(Engine::cButtonPrototype* button)
{
    cExchange* self = window();
    cProductTip* tip = cProductTip::getInstance();
    const cGame* game = cGame::getInstance();
    const sCounterState* counter = self ? self->counterRecord() : nullptr;
    const int shelf = button ? getItemId(*button) : -1;
    // The counter was reached through the window, so testing it covers a missing window too, and
    // self can be used below.
    if (!tip || !counter || shelf < 0 || static_cast<std::size_t>(shelf) >= kShelfCount)
        return;
    // The cursor on one of the shelf's jump arrows keeps the arrow's tip alone, whichever hears it first.
    if (Engine::cView::exists(self->m_jump_tip) && self->m_jump_tip->getShownKey() != -1)
        return;
    const int product = counter->shelf[std::size_t(shelf)].product;
    tip->showTip(product, button->getPosition(), game && isProduct(product) ? game->getName(product) : std::wstring());
}

void cExchange::onJumpHover(Engine::cButtonPrototype* arrow)
{
    cExchange* self = window();
    if (!self || !arrow || !Engine::cView::exists(self->m_jump_tip))
        return;
    const bool up = self->isJumpUpArrow(arrow);
    // The arrow stands on its shelf: the shelf's product tip makes way for the arrow's.
    if (cProductTip* product_tip = cProductTip::getInstance(); product_tip && product_tip->getProduct() != -1)
        product_tip->dismiss();
    self->m_jump_tip->showFor(up ? kJumpUpKey : kJumpDownKey, arrow->getPosition(),
                              up ? self->m_jump_up_text : self->m_jump_down_text);
}

void cExchange::onJumpUnhover(Engine::cButtonPrototype* arrow)
{
    cExchange* self = window();
    // The key is worked out as in onJumpHover, so the arrow being left takes away its own tip.
    if (self && arrow && Engine::cView::exists(self->m_jump_tip))
        self->m_jump_tip->hideFor(self->isJumpUpArrow(arrow) ? kJumpUpKey : kJumpDownKey);
}

bool cExchange::isJumpUpArrow(const Engine::cButtonPrototype* arrow) const
{
    // Compares the pointer with the upward arrow of each slot. Anything else counts as downward,
    // which is right only because the two jump arrows are the controls that these hover callbacks
    // are set on.
    return std::any_of(m_shelf_slots.begin(), m_shelf_slots.end(),
                       [arrow](const sShelfSlot& slot) { return slot.price_up == arrow; });
}

void cExchange::onShelfUnhover(Engine::cButtonPrototype* button)
{
    cExchange* self = window();
    cProductTip* tip = cProductTip::getInstance();
    const sCounterState* counter = self ? self->counterRecord() : nullptr;
    const int shelf = button ? getItemId(*button) : -1;
    // Reads the product the shelf holds now, under the same index checks as when the tip was
    // raised.
    if (tip && counter && shelf >= 0 && static_cast<std::size_t>(shelf) < kShelfCount)
        tip->hideTip(counter->shelf[std::size_t(shelf)].product);
}
