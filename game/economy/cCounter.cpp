/*
 * Draws one stall of the market square from its record in the shared game state, sells its place
 * and its next stage through a sign, and shows the customers queuing at it as gauges grouped by
 * product. The record holds the facts and the widgets are a copy, so a change of owner, stage or
 * shelves must be followed by refresh(). Prices, upgrades and refusals go through the same record,
 * while the queue slots live in the widgets alone. Positions count from the stall's foot, and
 * drawing and hit testing lift the picture half its height above it.
 */
#include "game/economy/cCounter.h"

#include <algorithm>
#include <vector>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/FilledText.h"
#include "game/controls/cPriceBaloon.h"
#include "game/controls/DrawLayers.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/ViewDeletion.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cExchange.h"
#include "game/economy/cMarket.h"
#include "game/effects/RefusalWords.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The highlight overlay: drawn with the multiplying blend on the pixels the counter marks.
constexpr unsigned kCounterOverlayFlags = Engine::RenderFlag::kBlendScaled | Engine::RenderFlag::kMasked;
constexpr float kCounterOverlayDepthStep = 0.001f;
// Stands until loadLayout() parses the layout's OverlayColor over it.
const DXColor kDefaultOverlayColour(32.0f / 255.0f, 32.0f / 255.0f, 32.0f / 255.0f, 1.0f);
// Frames of the counter: the player's own, anyone else's.
constexpr unsigned kPlayerFrame = 0;
constexpr unsigned kOtherFrame = 1;
// The balloon's text margin.
constexpr float kCounterBalloonMargin = 3.0f;
// The room kept between a price and its board's right edge, the board's outline and a little of its
// face beside it; a price drawn smaller to fit its board is shrunk a little more each try until it fits.
constexpr float kPriceBoardMargin = 3.5f;
// showPrice() gives up after this many tries and leaves the tag at the size it has reached.
constexpr int kPriceFitTries = 4;
constexpr float kPriceFitShrink = 0.98f;
// The room between the name plate's ends and the owner's name.
constexpr float kNamePlateMargin = 6.0f;
// Award statistics: every counter the player's, a paid upgrade, a top level reached.
constexpr std::size_t kAllCountersAward = 13;
constexpr std::size_t kUpgradeAward = 15;
constexpr std::size_t kTopLevelAward = 16;
// Tutorial steps: the player's counter, the counter offers, the contract lesson.
constexpr int kPlayerOfferStep = 47;
constexpr int kOtherOfferStep = 48;
constexpr int kContractLessonStart = 27;

// Moves by an offset instead of to a place, so the layout's own coordinates stay part of the
// result. A null control is skipped.
void moveBy(Engine::cControl* control, const Vector2& offset)
{
    if (control)
        control->setPosition(control->getPosition() + offset);
}

// The two flags give three looks: true and true is a filled shelf with its price, true and false
// an empty board, false and false no shelf at all.
void showAll(const cCounter::sShelfView& shelf, bool back, bool product)
{
    // A shelf the layout does not list has no widgets.
    if (!shelf.back)
        return;
    // Testing back alone is enough above, because loadStage() creates the four widgets together.
    back ? shelf.back->show() : shelf.back->hide();
    back ? shelf.setka->show() : shelf.setka->hide();
    product ? shelf.product->show() : shelf.product->hide();
    product ? shelf.price_tag->show() : shelf.price_tag->hide();
}

} // namespace

// The order matters: the widgets are created, the layout fills them, the record takes its shelf
// count from the loaded stages, and only then do the offer and the slots move from layout offsets
// to places on the square.
cCounter::cCounter(cMarket* market, std::int32_t index, const Vector2& counter_position,
                   const Vector2& queue_position, const Vector2& offer_position, bool left_sided)
    : cTips<cFieldObject<Engine::cAnimButton>>(market ? market->getBackPicture() : nullptr), m_market(market),
      m_index(index), m_counter_position(counter_position), m_left_sided(left_sided)
{
    m_name_line = new Engine::cTextAnimButton(this);
    // The shelves' widgets come with the layout's shelf lists; the slots that take customers always exist.
    for (std::size_t k = 0; k < kUsedSlots; ++k)
        createSlotWidgets(m_slots[k]);
    m_upgrade_button = new OfferButton(this);
    m_cost_text = new Engine::cTextMoney(m_upgrade_button);
    m_stars_text = new Engine::cTextMoney(m_upgrade_button);
    m_baloon = new cPriceBaloon(m_upgrade_button);
    m_overlay = new Engine::cPicture(this);
    m_overlay_colour = kDefaultOverlayColour;

    // The widgets' places in the layout count from the counter's foot (shelves) or from the queue
    // position (slots); the counter stands on its foot first, so that the layout does not move them.
    cFieldObject<Engine::cAnimButton>::setPosition(counter_position);
    // The name line, the used slots, the offer's parts and the overlay must exist here, because
    // loadLayout() dereferences them without a test. Shelf widgets and further slots are created
    // during the loading itself.
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { loadLayout(root); });

    m_upgrade_button->setClickCallback(&cCounter::onUpgradePressed);
    m_upgrade_button->setGreyedPressCallback(&cCounter::onGreyedUpgradePressed);
    m_upgrade_button->setUserData(this);
    m_name_line->setClickCallback(&cCounter::onNamePressed);
    m_name_line->setUserData(this);
    // The plate is there to be read: its click callback has an empty body.
    m_name_line->disable();

    // The record takes the shelves of its stage.
    sCounterState& state = getState();
    // Needs m_stages filled by the layout, so it cannot move above the loading.
    setStageShelves(state);

    // The price and its balloon go with the offer, where the layout puts them from it.
    m_upgrade_button->setPosition(offer_position);
    for (sDesireSlot& slot : m_slots)
    {
        // Slots from kUsedSlots up have widgets only if the layout listed them.
        if (!slot.back)
            continue;
        // Turns layout offsets into places, so it may run once per loading: an offset of (10, -20)
        // with the queue at (300, 400) gives (310, 380). Later gauges take their place from the
        // moved prototype.
        for (Engine::cControl* control :
             {static_cast<Engine::cControl*>(slot.back), static_cast<Engine::cControl*>(slot.product_picture),
              static_cast<Engine::cControl*>(slot.gauge_prototype)})
            moveBy(control, queue_position);
        // Nobody waits yet. addWaitingCustomer() shows the back and the picture when a product
        // takes the slot, and the prototype itself stays hidden.
        slot.back->hide();
        slot.product_picture->hide();
        slot.gauge_prototype->hide();
    }
    // The same point as before the loading, but through the counter's own setPosition(), which
    // also gives the depth on the square.
    setPosition(counter_position);
    show();
    enable();
}

cCounter::~cCounter() = default;

// Looks the record up by index at each call and hands it out writable, even from const methods.
// m_index must be a valid place in m_counters, since nothing here tests it.
sCounterState& cCounter::getState() const
{
    return sGameState::instance()->m_counters[static_cast<std::size_t>(m_index)];
}

// The stage decides how many shelves there are and shelf_level how much each holds. An empty place
// gets 0 shelves. Goods and prices on the shelves are left as they are.
void cCounter::setStageShelves(sCounterState& state)
{
    state.shelves = state.stage < 0 ? 0 : getStageShelfCount(state.stage);
    cGame* game = cGame::getInstance();
    // Without a game, or with a level outside the game's table, the shelf count still changes but
    // the capacities keep their old values.
    const bool capacity_known = game && state.shelf_level >= 0 && state.shelf_level < game->getShelfStageCount();
    for (std::int32_t s = 0; s < state.shelves && capacity_known; ++s)
        state.shelf[static_cast<std::size_t>(s)].capacity = game->getShelfCapacity(state.shelf_level);
}

// ---- layout -------------------------------------------------------------------------------------------

void cCounter::loadLayout(const Engine::iXML& root)
{
    cTips<cFieldObject<Engine::cAnimButton>>::load(root);
    // The parts' depths in the layout count from the counter: they load while it stands at depth 0, and
    // move with it when it takes its depth on the square.
    Engine::cAnimButton::setDeep(0.0f);
    parseDXColor(m_overlay_colour, root.getAttribute(L"OverlayColor"));
    m_overlay->setColor(m_overlay_colour);
    m_overlay->setRenderType(kCounterOverlayFlags);
    m_overlay->hide();

    // Must be read before the stage list, because loadStage() copies it as the starting value of
    // each stage's own offset.
    parseVector2(m_name_offset, root.getAttribute(L"NameOfflineOffset"));
    Engine::loadChild(root, "NameSensor", *m_name_line);
    // Keeps the size the layout designed. setNameText() resizes the line, so a later name measured
    // against the line's current size could never grow back after a short one.
    m_name_plate_size = m_name_line->getSize();
    // A competitor's plate shows the name its layout gives; it is fitted like any other name.
    setNameText(m_name_line->getCaption()->getText());
    // The offer's price and balloon are laid out from the offer at 0,0: the offer stands there while they
    // load, not at the counter's foot where the counter took it.
    m_upgrade_button->setPosition(Vector2());
    Engine::loadChild(root, "UpgradeButton", *m_upgrade_button);
    // The texts are stored with their placeholders; refreshOfferTip() fills in the numbers anew
    // each time.
    for (auto [key, text] : {std::pair{L"StallTipTitle", &m_stall_tip_title},
                             std::pair{L"StallTipText", &m_stall_tip_text},
                             std::pair{L"FirstStallTipText", &m_first_stall_tip_text},
                             std::pair{L"PlaceTipTitle", &m_place_tip_title},
                             std::pair{L"PlaceTipText", &m_place_tip_text},
                             std::pair{L"ShortTipText", &m_short_tip_text}})
        *text = root.getAttribute(key);
    Engine::loadChild(root, "CostText", *m_cost_text);
    Engine::loadChild(root, "StarsText", *m_stars_text);
    Engine::loadChild(root, "Baloon", *m_baloon);
    parseInt(m_left_baloon_offset, root.getAttribute(L"LeftBaloonOffset"));
    parseInt(m_right_baloon_offset, root.getAttribute(L"RightBaloonOffset"));
    Engine::iXML* node = nullptr;
    if (root.getChild("EmptyPlace", node) && node)
        m_empty_place.load(*node);

    // An entry's place in the list is its stage number, so the order in the layout counts. Entries
    // beyond kStageCount are ignored.
    if (root.getChild("OfflineUpList", node) && node)
        for (std::size_t k = 0; k < std::min(node->getChildCount(), kStageCount); ++k)
        {
            Engine::iXML* entry = nullptr;
            if (node->getChildAt(k, entry) && entry)
                loadStage(*entry, m_stages[k]);
        }
    // Only the list for the counter's own side is read, so the queue is laid out for the side the
    // constructor was told.
    if (root.getChild(m_left_sided ? "LeftDesireList" : "RightDesireList", node) && node)
        for (std::size_t k = 0; k < std::min(node->getChildCount(), kSlotCount); ++k)
        {
            Engine::iXML* entry = nullptr;
            if (node->getChildAt(k, entry) && entry)
                loadSlot(*entry, m_slots[k]);
        }
}

void cCounter::loadStage(const Engine::iXML& node, sStageLayout& stage)
{
    stage.look.load(node);
    // The counter's general offset stands in first; the stage's own NameOffset, parsed next, can
    // replace it.
    stage.name_offset = m_name_offset;
    parseVector2(stage.name_offset, node.getAttribute(L"NameOffset"));
    parseInt(stage.shelf_count, node.getAttribute(L"shelf_count"));
    // The count later bounds loops and indexes over the shelves, so a layout value of -1 becomes 0
    // and one above kShelfViews becomes kShelfViews.
    stage.shelf_count = std::clamp<std::int32_t>(stage.shelf_count, 0, static_cast<std::int32_t>(kShelfViews));
    parseVector2(stage.size, node.getAttribute(L"size"));
    Engine::iXML* list = nullptr;
    if (!node.getChild("ShelfList", list) || !list)
        return;
    // This list may be shorter than shelf_count. The shelves without an entry keep null widgets,
    // which showAll() and refreshShelves() pass over.
    for (std::size_t s = 0; s < std::min(list->getChildCount(), kShelfViews); ++s)
    {
        Engine::iXML* entry = nullptr;
        if (!list->getChildAt(s, entry) || !entry)
            continue;
        sShelfView& shelf = stage.shelves[s];
        // The four widgets are created together and once; a repeated entry for the shelf loads
        // into the same ones.
        if (!shelf.back)
        {
            shelf.back = new Engine::cPicture(this);
            shelf.product = new Engine::cPicture(this);
            shelf.price_tag = new Engine::cTextMoney(this);
            shelf.setka = new Engine::cPicture(this);
        }
        Engine::loadChild(*entry, "Back", *shelf.back);
        Engine::loadChild(*entry, "Product", *shelf.product);
        Engine::loadChild(*entry, "PriceTag", *shelf.price_tag);
        Engine::loadChild(*entry, "Setka", *shelf.setka);
        // Remembers the designed text size, because showPrice() shrinks the tag for long prices
        // and has to start again from this value.
        shelf.price_multiplier = shelf.price_tag->getMultiplier();
        // Shelf places are offsets from the counter's foot.
        for (Engine::cControl* control : {static_cast<Engine::cControl*>(shelf.back),
                                          static_cast<Engine::cControl*>(shelf.product),
                                          static_cast<Engine::cControl*>(shelf.price_tag),
                                          static_cast<Engine::cControl*>(shelf.setka)})
            moveBy(control, m_counter_position);
        // Shelves of all stages exist side by side, so each stays hidden until refreshShelves()
        // picks the stage that stands.
        showAll(shelf, false, false);
    }
}

// Called by the constructor for the used slots and by loadSlot() for the others. The gauge here is
// a pattern: addWaitingCustomer() copies it and reads its place and width.
void cCounter::createSlotWidgets(sDesireSlot& slot)
{
    slot.back = new Engine::cPicture(this);
    slot.product_picture = new Engine::cPicture(this);
    slot.gauge_prototype = new Engine::cProgressFloat(this);
}

void cCounter::loadSlot(const Engine::iXML& node, sDesireSlot& slot)
{
    if (!slot.back)
        createSlotWidgets(slot);
    Engine::loadChild(node, "Back", *slot.back);
    Engine::loadChild(node, "Product", *slot.product_picture);
    Engine::loadChild(node, "ProgressProto", *slot.gauge_prototype);
}

// A stage outside the table, such as -1, has no shelves and gives 0 instead of an index out of
// range.
std::int32_t cCounter::getStageShelfCount(std::int32_t stage) const
{
    if (stage < 0 || stage >= static_cast<std::int32_t>(kStageCount))
        return 0;
    return m_stages[static_cast<std::size_t>(stage)].shelf_count;
}

// Fits the name to the plate, then the plate to the name. With a designed width of 120 and margins
// of 6 the text gets 108; a name 60 wide then leaves a plate of 72. The plate does not grow wider
// than designed.
void cCounter::setNameText(const std::wstring& text)
{
    // Keeps the name as given, so getNameText() does not depend on how the caption was fitted.
    m_name_text = text;
    Engine::cTextLine& caption = *m_name_line->getCaption();
    Engine::setTextWithin(caption, text, m_name_plate_size.x - 2.0f * kNamePlateMargin);
    const float width = std::min(caption.getTextWidth() + 2.0f * kNamePlateMargin, m_name_plate_size.x);
    // The height only grows past the designed one, when the text is taller than the plate.
    m_name_line->setSize(Vector2(width, std::max(caption.getTextHeight(), m_name_plate_size.y)));
}

// An empty place has no stage entry and falls back on the counter's general offset.
Vector2 cCounter::nameOffset() const
{
    const std::int32_t stage = getState().stage;
    if (stage < 0 || stage >= static_cast<std::int32_t>(kStageCount))
        return m_name_offset;
    return m_stages[static_cast<std::size_t>(stage)].name_offset;
}

std::wstring cCounter::getNameText() const
{
    return m_name_text;
}

// ---- refresh -------------------------------------------------------------------------------------------

void cCounter::refresh()
{
    // Brings the widgets into line with the record without changing the record, so it can be
    // repeated at will. The steps go from size and plate to owner, then to shelves, then to the
    // offer.
    const sCounterState& counter = getState();
    // The offset depends on the stage, so the plate is placed again whenever the stage may have
    // changed.
    m_name_line->setPosition(m_counter_position + nameOffset());
    if (counter.stage < 0 || counter.stage >= static_cast<std::int32_t>(kStageCount))
        // The empty place is marked out where the first stall will stand.
        setSize(m_stages[0].size);
    else
    {
        const sStageLayout& stage = m_stages[static_cast<std::size_t>(counter.stage)];
        // The size also sets the lift that rebuild(), pictureRect() and hitTest() take from
        // getSize(), so it must match the stage that stands.
        setSize(stage.size);
        m_overlay->setSize(stage.size);
        // The overlay is centred on its position while the stall stands on its foot: with the foot
        // at y 500 and a height of 200 the overlay's centre goes to 400.
        m_overlay->setPosition(m_counter_position - Vector2(0.0f, stage.size.y * 0.5f));
        m_overlay->setDeep(getDeep() + kCounterOverlayDepthStep);
    }

    if (counter.owner == sCounterState::kPlayer)
    {
        setFrame(kPlayerFrame);
        const Engine::cProfile* profile = Engine::cProfile::getInstance();
        // Without a profile the player's plate is empty.
        setNameText(profile ? profile->getName() : std::wstring());
        m_name_line->show();
    }
    else
    {
        setFrame(kOtherFrame);
        // A trader's name comes from the record as UTF-8. For a competitor setNameText() is not
        // called, so the plate keeps the text it has. Any other owner's plate is hidden.
        if (counter.owner == sCounterState::kCompetitor || counter.owner == sCounterState::kTrader)
        {
            if (counter.owner == sCounterState::kTrader)
                setNameText(utf8ToWide(std::string(counter.name.data())));
            m_name_line->show();
        }
        else
            m_name_line->hide();
    }

    // Covers both an unowned place and one the player has bought but not yet built on.
    if (counter.stage < 0 || counter.stage >= static_cast<std::int32_t>(kStageCount))
    {
        for (sStageLayout& stage : m_stages)
            hideStage(stage);
        if (isDifferent(m_empty_place))
            assign(m_empty_place);
        // Has to follow the owner's branch above, which shows the plate for a player even when no
        // stall stands.
        m_name_line->hide();
    }
    else
        refreshShelves(counter);
    invalidate(false);
    refreshUpgradeOffer();
}

void cCounter::hideStage(sStageLayout& stage)
{
    for (sShelfView& shelf : stage.shelves)
        showAll(shelf, false, false);
}

// Expects a stage within the table; refresh() tests that first. Each stage has widgets of its own,
// so the others are hidden and one is filled.
void cCounter::refreshShelves(const sCounterState& counter)
{
    const cGame* game = cGame::getInstance();
    const sGameState& state = *sGameState::instance();
    for (std::size_t k = 0; k < kStageCount; ++k)
    {
        sStageLayout& stage = m_stages[k];
        if (static_cast<std::int32_t>(k) != counter.stage)
        {
            hideStage(stage);
            continue;
        }
        if (isDifferent(stage.look))
            assign(stage.look);
        for (std::size_t s = 0; s < kShelfViews; ++s)
        {
            sShelfView& view = stage.shelves[s];
            // Shelves the stage has show even when the counter may not use them yet: empty.
            if (static_cast<std::int32_t>(s) >= stage.shelf_count)
            {
                showAll(view, false, false);
                continue;
            }
            if (!view.back)
                continue;
            const sShelf& shelf = counter.shelf[s];
            // Two counts meet here: shelf_count is what the stage's picture has, counter.shelves
            // what the record allows. With 4 and 2, shelves 0 and 1 can show goods, and 2 and 3
            // show as empty boards.
            const bool usable = static_cast<std::int32_t>(s) < counter.shelves;
            const std::int32_t product = usable ? shelf.product : -1;
            const bool known = product >= 0 && product < static_cast<std::int32_t>(kProductCount);
            if (game)
                view.product->assign(known ? game->getProductIcon(product) : game->getInvisibleIcon());
            view.product->invalidate(false);
            if (!known)
            {
                showAll(view, true, false);
                continue;
            }
            std::int32_t price = 0;
            // Player and competitor have one price per product, whichever stall sells it;
            // otherwise the price belongs to the single shelf. queuePrice() follows the same
            // split, and the two must agree or the gauges would judge another price than the one
            // shown.
            if (counter.owner == sCounterState::kPlayer)
                price = state.m_products[static_cast<std::size_t>(product)].price;
            else if (counter.owner == sCounterState::kCompetitor)
                price = state.m_competitor_products[static_cast<std::size_t>(product)].price;
            else
                price = shelf.price;
            if (counter.owner != sCounterState::kFree)
            {
                showPrice(view, price);
                view.price_tag->setColor(priceColour(counter.owner, price, product));
            }
            showAll(view, true, true);
        }
    }
}

void cCounter::showPrice(sShelfView& shelf, std::int32_t price)
{
    Engine::cTextMoney& tag = *shelf.price_tag;
    // Starts from the designed size each time; otherwise a price once shrunk for four digits would
    // stay small when it drops to one.
    tag.setMultiplier(shelf.price_multiplier);
    tag.setText(std::to_wstring(price));
    // The price starts at its place and ends inside the board's right edge.
    const float room = shelf.setka->getPosition().x + shelf.setka->getSize().x * 0.5f - kPriceBoardMargin -
                       tag.getPosition().x;
    // Scales by the missing room and a little more, then measures again. With 40 of room and a
    // text 50 wide, a multiplier of 1 becomes 40 / 50 * 0.98 = 0.784. Testing room above 0 keeps
    // the multiplier from turning zero or negative.
    for (int tries = 0; tries < kPriceFitTries && room > 0.0f && tag.getTextWidth() > room; ++tries)
        tag.setMultiplier(tag.getMultiplier() * room / tag.getTextWidth() * kPriceFitShrink);
}

DXColor cCounter::priceColour(std::int32_t owner, std::int32_t price, std::int32_t product) const
{
    // White when there is no market to ask for colours or the product is outside the table.
    if (!m_market || product < 0 || product >= static_cast<std::int32_t>(kProductCount))
        return DXColor(1.0f, 1.0f, 1.0f, 1.0f);
    const double base = sGameState::instance()->m_products[static_cast<std::size_t>(product)].base_price;
    // A competitor's price is measured against a wider good limit if the average coefficient is
    // above 1. With a base of 100, an average coefficient of 1.2 and a bad one of 1.5, a price of
    // 115 is good for a competitor and average for the player; 151 is bad for both.
    const double good_limit = owner == sCounterState::kCompetitor ? base * m_market->getAvgPriceCoef() : base;
    if (price <= good_limit)
        return m_market->getGoodPriceColor();
    if (price <= base * m_market->getBadPriceCoef())
        return m_market->getAvgPriceColor();
    return m_market->getBadPriceColor();
}

// ---- the offer ------------------------------------------------------------------------------------------

sCounterOffer cCounter::getOffer() const
{
    cGame* game = cGame::getInstance();
    if (!game)
        return {};
    const sGameState& state = *sGameState::instance();
    // Worked out afresh from the record, the purse, the market level and the pause, so that the
    // sign drawn by refreshUpgradeOffer() and the charge made by pressOffer() follow one rule.
    return counterOfferFor(getState(), *game, state.m_money, state.m_stars, state.getMarketLevel(), game->isPaused());
}

// Call it after the text is set, since the width is taken from where the coin stands beside the
// number.
void cCounter::layOutBaloon(Engine::cTextMoney* text)
{
    const float width = text->getCoinOffset() + kCounterBalloonMargin -
                        static_cast<float>(m_left_baloon_offset + m_right_baloon_offset);
    m_baloon->setWidth(width);
    const Engine::cPicture* coin = text->getCoin();
    // A text without a coin takes no room for one.
    const float coin_width = coin ? coin->getSize().x : 0.0f;
    const Vector2 place = m_baloon->getPosition();
    // Worked through: a coin offset of 60 with balloon offsets 4 and 6 gives a width of 60 + 3 -
    // 10 = 53. With the balloon at x 0 and a coin 20 wide, the text goes to -26.5 + 20 + 2 = -4.5.
    // Its y stays as the layout has it.
    text->setPosition(Vector2(place.x - width * 0.5f + coin_width + static_cast<float>(m_left_baloon_offset) * 0.5f,
                              text->getPosition().y));
}

void cCounter::refreshUpgradeOffer()
{
    const sCounterOffer offer = getOffer();
    if (!offer.shown)
    {
        // With no offer the whole sign goes: the button, its tip and both price texts.
        m_upgrade_button->disable();
        m_upgrade_button->hideWithTip();
        m_cost_text->hide();
        m_stars_text->hide();
        return;
    }
    m_upgrade_button->show();
    // An offer is paid in stars or in money, and each has its own text widget; the other is hidden
    // so that the two prices do not overlap.
    Engine::cTextMoney* shown = offer.in_stars ? m_stars_text : m_cost_text;
    Engine::cTextMoney* other = offer.in_stars ? m_cost_text : m_stars_text;
    other->hide();
    shown->setText(std::to_wstring(offer.price));
    shown->invalidate(true);
    shown->show();
    // Comes after setText(), because the balloon's width follows the price just written.
    layOutBaloon(shown);
    refreshOfferTip(offer);
    // An offer out of reach is greyed, its tip saying why; a pause holds the button still.
    const cGame* game = cGame::getInstance();
    if (game && game->isPaused())
        m_upgrade_button->disable();
    else
    {
        m_upgrade_button->enable();
        m_upgrade_button->setGreyed(!offer.enabled);
    }
    if (offer.enabled)
        shown->enable();
    else
        shown->disable();
}

void cCounter::refreshOfferTip(const sCounterOffer& offer)
{
    const sCounterState& counter = getState();
    const auto capacity = [](std::int32_t level)
    {
        // Gives 0 for a level outside the game's table, so a tip for a place without a stall can
        // still be filled with numbers.
        const cGame* game = cGame::getInstance();
        return game && level >= 0 && level < game->getShelfStageCount() ? game->getShelfCapacity(level) : 0;
    };
    std::vector<std::wstring> lines;
    // Someone else's place is offered as a place, without numbers; the player's own is offered as
    // the next stall.
    if (counter.owner != sCounterState::kPlayer)
        lines = {m_place_tip_title, m_place_tip_text};
    else
    {
        // The next stage's shelves and their room against the stall standing now.
        const std::wstring& text = counter.stage < 0 ? m_first_stall_tip_text : m_stall_tip_text;
        // The next stage serves as the capacity level as well, matching pressOffer(), which passes
        // it to setStage() for both.
        lines = {m_stall_tip_title, fillNumbers(text, {{L"{shelves}", getStageShelfCount(offer.next_stage)},
                                                       {L"{capacity}", capacity(offer.next_stage)},
                                                       {L"{now_shelves}", counter.shelves},
                                                       {L"{now_capacity}", capacity(counter.shelf_level)}})};
    }
    // A greyed offer says what it waits for.
    const cGame* game = cGame::getInstance();
    // A pause also disables the offer, but not for want of means, so no shortage is claimed then.
    // This line has to stay last: onGreyedUpgradePressed() reads the reason from the end of the
    // list.
    if (!offer.enabled && !(game && game->isPaused()))
        lines.push_back(fillNumbers(m_short_tip_text, {{L"{price}", offer.price}}));
    m_upgrade_button->setTipTexts(lines);
}

void cCounter::onUpgradePressed(Engine::cButtonPrototype* button)
{
    // The user data is the counter itself, set in the constructor.
    if (auto* counter = static_cast<cCounter*>(static_cast<Engine::cControl*>(button)->getUserData()))
        counter->pressOffer();
}

void cCounter::onGreyedUpgradePressed(Engine::cButtonPrototype* button)
{
    auto* counter = static_cast<cCounter*>(static_cast<Engine::cControl*>(button)->getUserData());
    if (!counter || isGamePaused())
        return;
    // The tip's last line says what the greyed offer waits for.
    const std::vector<std::wstring> lines = counter->m_upgrade_button->getTipTexts();
    // A greyed press speaks the reason and charges nothing. With no tip lines the words are empty.
    counter->refuse(lines.empty() ? L"" : lines.back().c_str());
}

void cCounter::pressOffer()
{
    cGame* game = cGame::getInstance();
    if (!game || game->isPaused())
        return;
    // The press tests the offer again: what it shows is what it charges.
    const sCounterOffer offer = getOffer();
    // The button may have been drawn before the money or stars changed, so the fresh offer
    // decides, and a stale press ends here unpaid.
    if (!offer.shown || !offer.enabled)
        return;
    sGameState& state = *sGameState::instance();
    sCounterState& counter = getState();
    if (offer.in_stars)
        state.setStars(state.m_stars - offer.price, true);
    else
        state.setMoney(state.m_money - offer.price, true);

    // The first purchase buys just the place. The previous owner's goods and shelves are cleared
    // and no stall stands, so the first stall takes a second press. The early return also keeps
    // this purchase out of the upgrade awards.
    if (counter.owner != sCounterState::kPlayer)
    {
        counter.owner = sCounterState::kPlayer;
        counter.stage = sCounterState::kEmptyPlace;
        for (sShelf& shelf : counter.shelf)
        {
            shelf.count = 0;
            shelf.product = -1;
        }
        counter.shelves = 0;
        counter.price = 0;
        refresh();
        return;
    }
    // Must run before the count of counters below, which has to see this stall already standing.
    setStage(offer.next_stage, offer.next_stage);
    state.m_award_stats[kUpgradeAward].progress = 1;
    if (offer.next_stage == sCounterState::kTopStage)
        state.m_award_stats[kTopLevelAward].progress = 1;
    // A bought place without a stall does not count, so the award needs a standing stall of the
    // player's on every counter.
    const bool all_players = std::all_of(state.m_counters.begin(), state.m_counters.end(), [](const sCounterState& c) {
        return c.owner == sCounterState::kPlayer && c.stage != sCounterState::kEmptyPlace;
    });
    state.m_award_stats[kAllCountersAward].progress = all_players ? 1 : 0;
}

// Both numbers must be stored before setStageShelves() reads them, and the shelves set before
// refresh() draws them.
void cCounter::setStage(std::int32_t stage, std::int32_t capacity_level)
{
    sCounterState& counter = getState();
    counter.stage = stage;
    counter.shelf_level = capacity_level;
    setStageShelves(counter);
    refresh();
}

void cCounter::onNamePressed(Engine::cButtonPrototype* /*button*/)
{
}

// ---- input and highlight -----------------------------------------------------------------------------------

bool cCounter::hasHighlight() const
{
    // True for a player's counter that has something to sell, in the warehouse or on its usable
    // shelves. onMouseDown() uses the same answer to decide whether the selling window may open.
    const sCounterState& counter = getState();
    if (counter.owner != sCounterState::kPlayer)
        return false;
    if (sGameState::instance()->getTotalStock() > 0)
        return true;
    // The record's count is used as an index bound, so it is held within the shelf array.
    const std::int32_t usable = std::clamp<std::int32_t>(counter.shelves, 0, kShelfCount);
    // A shelf may keep its product after its count has dropped to 0, so both are tested.
    for (std::int32_t s = 0; s < usable; ++s)
        if (counter.shelf[static_cast<std::size_t>(s)].product != -1 && counter.shelf[static_cast<std::size_t>(s)].count > 0)
            return true;
    return false;
}

void cCounter::applyState(int state)
{
    const bool lit = (state == StateHover || state == StatePressed) && hasHighlight();
    lit ? m_overlay->show() : m_overlay->hide();
    // The overlay is drawn only on marked pixels, so the mark is set and removed together with it.
    // The other render flags are kept.
    const unsigned flags = getRenderType();
    setRenderType(lit ? flags | Engine::RenderFlag::kMaskWriter : flags & ~Engine::RenderFlag::kMaskWriter);
}

void cCounter::onMouseDown()
{
    // The base class's press handling may delete this counter, so no member may be touched until
    // alive() has been asked.
    const sLifeCheck self = lifeCheck();
    cTips<cFieldObject<Engine::cAnimButton>>::onMouseDown();
    if (!self.alive() || isGamePaused())
        return;
    // A press on the counter's sign is the sign's own, and one on a customer in front is hers.
    if (m_upgrade_button && m_upgrade_button->isVisible() && m_upgrade_button->hitTest(cursor()))
        return;
    if (m_market && m_market->customerInFrontAt(cursor()))
        return;
    if (isTutorialOn())
    {
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        // While a bubble shows another step, the press is refused; the step about the player's
        // counter lets it through.
        if (tutorial->isStepShowing() && tutorial->getCurrentStep() != kPlayerCounterStep)
        {
            refuseWhileBubbleShows(m_market, *this);
            return;
        }
        // Holds the counter back from the end of the step that starts the contract lesson until
        // the step that ends it is done.
        if (cTutorialManager::isStepDone(kContractLessonStart) && !cTutorialManager::isStepDone(kContractLessonEnd))
        {
            refuse(L"First finish the contract lesson");
            return;
        }
    }
    const sCounterState& counter = getState();
    if (counter.owner == sCounterState::kPlayer && counter.stage != sCounterState::kEmptyPlace)
    {
        // Refused before the tutorial step is marked, so an empty warehouse does not complete the
        // lesson.
        if (!hasHighlight())
        {
            refuse(L"Nothing to sell: the warehouse is empty");
            return;
        }
        if (isTutorialOn())
            cTutorialManager::setStepDone(kPlayerCounterStep);
        if (cExchange* stall = cExchange::getInstance())
        {
            // The window must know its counter before it fades in, or it would open on the one it
            // had before.
            stall->setCounter(m_index);
            stall->fadeIn();
        }
        return;
    }
    // An empty place gets the first answer whoever owns it, since its sign is the way forward in
    // either case.
    refuse(counter.stage == sCounterState::kEmptyPlace ? L"An empty place: buy it with its sign"
                                                       : L"That counter belongs to someone else");
}

void cCounter::refuse(const wchar_t* why)
{
    // Sound and words both belong to the market, so without one the refusal is silent.
    if (!m_market)
        return;
    m_market->playWrongActionSound();
    showRefusalWords(m_market, why, wordsPointOver(*this));
}

void cCounter::onMouseEnter()
{
    // During a pause the pointer's arrival is not passed on to the base class.
    if (isGamePaused())
        return;
    cTips<cFieldObject<Engine::cAnimButton>>::onMouseEnter();
}

void cCounter::rebuild()
{
    // The stall stands on its foot: its picture is drawn half its height above it.
    const float lift = getSize().y * 0.5f;
    // The field is shifted directly and put back, because setPosition() would also change the
    // depth. With the foot at y 500 and a height of 200 the picture is built around 400.
    m_position.y -= lift;
    cFieldObject<Engine::cAnimButton>::rebuild();
    m_position.y += lift;
}

RectF cCounter::pictureRect() const
{
    // Applies the same lift as rebuild(); the two must change together or the rectangle would no
    // longer cover the drawn stall.
    const RectF standing = cFieldObject<Engine::cAnimButton>::pictureRect();
    const float lift = getSize().y * 0.5f;
    return RectF(standing.left, standing.top - lift, standing.right, standing.bottom - lift);
}

bool cCounter::hitTest(const Vector2& point) const
{
    // Moves the point down instead of the picture up: with a height of 200 a press at y 420 is
    // tested as 520 against the picture standing unlifted at the foot.
    return cFieldObject<Engine::cAnimButton>::hitTest(Vector2(point.x, point.y + getSize().y * 0.5f));
}

void cCounter::setPosition(const Vector2& point)
{
    cFieldObject<Engine::cAnimButton>::setPosition(point);
    // The depth follows the foot's y, so figures further down the square are sorted against the
    // stall by where they stand. Without a market the y is used as it is.
    Engine::cAnimButton::setDeep(
        DrawLayer::marketFigureDepth(m_market ? m_market->squareY(point.y) : point.y, getHeightOffset()));
}

void cCounter::update()
{
    // The base update runs in any case; the rest serves the tutorial hint alone.
    cTips<cFieldObject<Engine::cAnimButton>>::update();
    if (!isTutorialOn())
        return;
    const int step = getState().owner == sCounterState::kPlayer ? kPlayerOfferStep : kOtherOfferStep;
    // The bubble leaves every stall's price sign in sight, the player's own beside another's.
    std::vector<Engine::cView*> prices;
    for (std::int32_t n = 0; m_market && n < m_market->getCounterCount(); ++n)
        if (cCounter* counter = m_market->getCounter(n); counter && counter->m_upgrade_button->isVisible())
        {
            prices.push_back(counter->m_upgrade_button);
            prices.push_back(counter->m_baloon);
        }
    // The player's own hint speaks of the counter itself: its arrow points at the stall, clear of the
    // price signs. It comes, as the other's does, once the stall's offer can be taken.
    Engine::cView& target = step == kPlayerOfferStep ? static_cast<Engine::cView&>(*this) : *m_upgrade_button;
    // The hint depends on the sign's button even when its arrow points at the stall.
    if (cTutorialManager::offersItself(*m_upgrade_button))
        cTutorialManager::getInstance()->showHintAt(step, target, prices);
}

// ---- queue ---------------------------------------------------------------------------------------------------

std::int32_t cCounter::queuePrice(std::int32_t product) const
{
    // Gives -1 where there is no price to name, as it also does below when no usable shelf holds
    // the product.
    if (product < 0 || product >= static_cast<std::int32_t>(kProductCount))
        return -1;
    const sCounterState& counter = getState();
    const sGameState& state = *sGameState::instance();
    if (counter.owner == sCounterState::kCompetitor)
        return state.m_competitor_products[static_cast<std::size_t>(product)].price;
    if (counter.owner == sCounterState::kPlayer)
        return state.m_products[static_cast<std::size_t>(product)].price;
    std::int32_t price = -1;
    const std::int32_t usable = std::clamp<std::int32_t>(counter.shelves, 0, kShelfCount);
    // The search does not stop at the first match: if two shelves hold the product at 10 and 12,
    // the result is 12.
    for (std::int32_t s = 0; s < usable; ++s)
        if (counter.shelf[static_cast<std::size_t>(s)].product == product)
            price = counter.shelf[static_cast<std::size_t>(s)].price;
    return price;
}

DXColor cCounter::gaugeColour(cCustomer* customer) const
{
    if (!m_market)
        return DXColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The record is looked up by the customer's id. Without a record there is no limit to compare,
    // and the good colour is used.
    const sCustomerState* record = customer ? sGameState::instance()->findCustomerOrNull(customer->getId()) : nullptr;
    if (!record)
        return m_market->getGoodPriceColor();
    const std::int32_t price = queuePrice(record->product);
    const double base = sGameState::instance()->m_products[static_cast<std::size_t>(record->product)].base_price;
    // The limit is cut to whole money before comparing: a base of 15 and a coefficient of 1.5 give
    // 22.5, so 22. A price of 22 is still good and 23 is bad.
    const double limit = std::trunc(base * m_market->getBuyLimitCoef(record->type));
    // queuePrice() may answer -1 for no price, which must not count as a bargain or a fault, so it
    // leaves the good colour.
    return price >= 0 && limit < price ? m_market->getBadPriceColor() : m_market->getGoodPriceColor();
}

// Customers wanting the same product share a slot; a new product takes the first free one. Returns
// the slot's index, or -1 when the used slots hold other products. The product must not be -1, as
// that value marks a free slot.
int cCounter::addWaitingCustomer(std::int32_t product, cCustomer* customer)
{
    // kUsedSlots stands for "none found" and also ends both loops as soon as a slot is chosen.
    std::size_t chosen = kUsedSlots;
    for (std::size_t s = 0; s < kUsedSlots && chosen == kUsedSlots; ++s)
        if (m_slots[s].product == product)
            chosen = s;
    for (std::size_t s = 0; s < kUsedSlots && chosen == kUsedSlots; ++s)
        if (m_slots[s].product == -1)
        {
            chosen = s;
            sDesireSlot& slot = m_slots[s];
            slot.product = product;
            slot.back->show();
            if (const cGame* game = cGame::getInstance(); game && product >= 0 && product < static_cast<std::int32_t>(kProductCount))
                slot.product_picture->assign(game->getProductIcon(product));
            slot.product_picture->invalidate(false);
            slot.product_picture->show();
        }
    if (chosen == kUsedSlots)
        return -1;

    sDesireSlot& slot = m_slots[chosen];
    ++slot.waiting;
    auto* gauge = new Engine::cProgressFloat(*slot.gauge_prototype);
    gauge->setParent(this);
    // The customer pointer is the key by which removeGauge() and refreshWaitingColours() find the
    // gauge's owner again.
    gauge->setUserData(customer);
    const Engine::cProgressFloat& proto = *slot.gauge_prototype;
    // Uses the number of gauges before this one joins: with a prototype 12 wide the third gauge
    // stands 24 to the right of it.
    gauge->setPosition(proto.getPosition() + Vector2(static_cast<float>(slot.gauges.size()) * proto.getSize().x, 0.0f));
    if (const sCustomerState* record = customer ? sGameState::instance()->findCustomerOrNull(customer->getId()) : nullptr)
    {
        gauge->setMaxValue(record->total_time);
        // The gauge shows time spent, not time left: 30 in total with 22 left gives 8. More time
        // left than the total gives 0.
        gauge->setValue(std::max(0.0f, record->total_time - record->time_left));
    }
    gauge->setColor(gaugeColour(customer));
    gauge->show();
    gauge->enable();
    slot.gauges.push_back(gauge);
    return static_cast<int>(chosen);
}

void cCounter::removeGauge(sDesireSlot& slot, cCustomer* customer)
{
    const auto found = std::find_if(slot.gauges.begin(), slot.gauges.end(),
                                    [customer](const Engine::cProgressFloat* g) { return g->getUserData() == customer; });
    if (found == slot.gauges.end())
        return;
    // Closes the gap by moving the later gauges one width left. It must run before the erase,
    // which would make the iterator invalid.
    for (auto later = found + 1; later != slot.gauges.end(); ++later)
        (*later)->setPosition((*later)->getPosition() - Vector2((*later)->getSize().x, 0.0f));
    deleteViewLater(*found);
    // The gauge leaves the list at once, so the loops over the slot no longer meet it while its
    // deletion is pending.
    slot.gauges.erase(found);
}

void cCounter::removeWaitingCustomer(std::int32_t product, cCustomer* customer)
{
    std::size_t index = kUsedSlots;
    for (std::size_t s = 0; s < kUsedSlots && index == kUsedSlots; ++s)
        if (m_slots[s].product == product)
            index = s;
    // A product nobody waits for is ignored, so removing the same customer's slot twice does no
    // further work.
    if (index == kUsedSlots)
        return;
    sDesireSlot& slot = m_slots[index];
    removeGauge(slot, customer);
    // Held at 0, so that the count cannot go negative when the slot had no waiting customer.
    slot.waiting = std::max(0, slot.waiting - 1);
    // Count and gauges stay equal: a gauge without its customer goes as well.
    while (static_cast<std::int32_t>(slot.gauges.size()) > slot.waiting)
    {
        deleteViewLater(slot.gauges.back());
        slot.gauges.pop_back();
    }
    if (slot.waiting > 0)
        return;

    // Pack: every later slot in use moves one place up.
    std::size_t last = index;
    // Used slots stand without gaps, so the first one with nobody waiting ends the move. If slots
    // hold products 5, 7 and 9 and the last customer for 5 leaves, they become 7, 9 and free.
    for (std::size_t later = index + 1; later < kUsedSlots && m_slots[later].waiting > 0; ++later)
    {
        sDesireSlot& to = m_slots[later - 1];
        sDesireSlot& from = m_slots[later];
        to.back->show();
        to.product = from.product;
        to.product_picture->assign(*from.product_picture);
        to.product_picture->invalidate(false);
        to.product_picture->show();
        to.waiting = from.waiting;
        // The distance between the two prototypes carries each gauge over with its place in the
        // row unchanged.
        const Vector2 shift = to.gauge_prototype->getPosition() - from.gauge_prototype->getPosition();
        to.gauges = std::move(from.gauges);
        // A moved-from vector is not promised to be empty, so it is cleared before the slot is
        // used again.
        from.gauges.clear();
        for (Engine::cProgressFloat* gauge : to.gauges)
            gauge->setPosition(gauge->getPosition() + shift);
        last = later;
    }
    // After packing, the slot to free is the last one moved from; if nothing moved, it is the
    // emptied slot itself.
    sDesireSlot& freed = m_slots[last];
    freed.back->hide();
    freed.product_picture->hide();
    freed.product = -1;
    freed.waiting = 0;
}

// No packing is needed here, since the used slots are all emptied together.
void cCounter::clearWaitingCustomers()
{
    for (std::size_t s = 0; s < kUsedSlots; ++s)
    {
        sDesireSlot& slot = m_slots[s];
        for (Engine::cProgressFloat* gauge : slot.gauges)
            deleteViewLater(gauge);
        slot.gauges.clear();
        slot.back->hide();
        slot.product_picture->hide();
        slot.product = -1;
        slot.waiting = 0;
    }
}

void cCounter::updateWaitGauges(float dt)
{
    for (std::size_t s = 0; s < kUsedSlots; ++s)
        for (Engine::cProgressFloat* gauge : m_slots[s].gauges)
            gauge->setValue(std::min(gauge->getValue() + dt, gauge->getMaxValue()));
}

void cCounter::refreshWaitingColours()
{
    for (std::size_t s = 0; s < kUsedSlots; ++s)
    {
        sDesireSlot& slot = m_slots[s];
        // The index advances only past a gauge that stays. After a removal the next gauge, or the
        // first of a slot packed into this one, stands at the same index and would be skipped by a
        // plain increment.
        for (std::size_t g = 0; g < slot.gauges.size();)
        {
            auto* customer = static_cast<cCustomer*>(slot.gauges[g]->getUserData());
            if (!customer || !sGameState::instance()->findCustomerOrNull(customer->getId()))
            {
                // The customer has gone: his gauge and his place in the count go together.
                removeWaitingCustomer(slot.product, customer);
                // The slot was freed and no later one moved into it, so nothing is left to colour
                // here.
                if (slot.product == -1)
                    break;
                continue;
            }
            slot.gauges[g]->setColor(gaugeColour(customer));
            ++g;
        }
    }
}
