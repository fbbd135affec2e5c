/*
 * Runs the market screen: it builds the stalls and the walking graph from the layout file, shows a
 * view for each customer record, and spreads the customers' balloons every frame. The facts about
 * stalls and customers live in the shared sGameState, while the views held here are looked up by
 * stall index or customer id and refreshed when a record changes. Customers come in through
 * restoreCustomers() or spawnCustomer() and go through removeCustomerView(), or together in
 * exitMarket(). These paths must keep records, views, stall queues and contract places in step.
 * Construction depends on its order, since saved customers can be checked only once the graph and
 * the stalls exist.
 */
#include "game/economy/cMarket.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/devices/cSound.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/FrameTime.h"
#include "game/simulation/GameRandom.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/ViewDeletion.h"
#include "game/play/cGameView.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cCustomerBaloon.h"
#include "game/economy/cCustomerTables.h"
#include "game/economy/cExchange.h"
#include "game/effects/RefusalWords.h"
#include "game/simulation/LessonRules.h"
#include "game/controls/SceneSound.h"
#include "game/farm/iWareHouse.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The order must follow cMarket::Sound: load() stores the sound for key i in m_sounds[i], and
// playSound() picks it by the enum value. A key too few would leave a null pointer at the end of
// the array, which load() would pass on as an attribute name.
const wchar_t* const kMarketSoundKeys[cMarket::kSoundCount] = {
    L"PlayerSoldSound",           L"OtherSoldSound",       L"GotEmptySlotSound",   L"BadMoodSound",
    L"NewKontraktAvailSound",     L"GotKontraktSound",     L"KontraktReadySound",  L"KontraktAvailNearEndSound",
    L"KontraktNearEndSound",      L"KontraktFailSound",    L"KontraktGoneSound",   L"PlayerEnterSound",
    L"PlayerLeaveSound"};

// Tutorial steps the market brings up: the square itself, the player's counter, the first offer.
constexpr int kMarketSquareStep = 13;

std::string describe(const sCustomerState& record)
{
    return "customer " + std::to_string(record.id) + " (type " + std::to_string(record.type) + ", look " +
           std::to_string(record.look) + ", state " + std::to_string(record.state) + ", waypoint " +
           std::to_string(record.waypoint) + ", goal " + std::to_string(record.goal) + ")";
}

// A contract customer heading for his place or standing at it holds it.
bool holdsContractPlace(const sCustomerState& record)
{
    // The place meant is the record's goal, which restoreCustomerView() marks as occupied. In any
    // other state a contract customer holds nothing, so his goal is left free for another.
    return record.is_task && (record.state == sCustomerState::kWalking || record.state == sCustomerState::kAtContractPlace ||
                              record.state == sCustomerState::kTurningToWalk ||
                              record.state == sCustomerState::kTurningAtPlace);
}

} // namespace

// ---- construction -------------------------------------------------------------------------------------

cMarket::cMarket(Engine::cView* parent)
    : Engine::cMovableBack(parent), m_customer_tables(std::make_unique<cCustomerTables>())
{
    // Must exist before the layout is read, because load() dereferences it when it finds the
    // ExitMarketButton node.
    m_exit_button = new Engine::cTextAnimButton(getContentControl());
    loadCustomerTables();
    // Comes before the layout, so that the records are already in range when loadCounters()
    // creates the stalls and refreshes them.
    checkCounterRecords();
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    // Needs both the stalls and the graph, so it can only follow the layout.
    checkQueuePoints();
    // Each saved record is tested against the graph and the stalls. Run any earlier, this would
    // find neither and drop the saved customers as unfit.
    restoreCustomers();
    // The contract dialogs stand above every scene: no parent.
    m_offer_dialog = new cAddLevelInfo(nullptr);
    m_delivery_dialog = new cAddLevelConfirm(nullptr);
    m_stall_window = new cExchange(nullptr);
    m_exit_button->setClickCallback(&cMarket::onExit);
}

cMarket::~cMarket()
{
    // The dialogs have no parent to delete them, so the market does it. Going through the getters
    // matters: if a dialog is no longer the living instance, the getter gives null and delete does
    // nothing, instead of deleting it a second time.
    delete getOfferDialog();
    delete getDeliveryDialog();
    delete getStallWindow();
    releaseSounds();
}

// The dialogs are singletons: while one lives, it is the instance.
cAddLevelInfo* cMarket::getOfferDialog() const
{
    // The stored pointer is compared but not followed, so a dialog destroyed elsewhere comes back
    // as null rather than as a dangling pointer. Callers must be ready for null;
    // getDeliveryDialog() and getStallWindow() work the same way.
    return m_offer_dialog && cAddLevelInfo::getInstance() == m_offer_dialog ? m_offer_dialog : nullptr;
}

cAddLevelConfirm* cMarket::getDeliveryDialog() const
{
    return m_delivery_dialog && cAddLevelConfirm::getInstance() == m_delivery_dialog ? m_delivery_dialog
                                                                                     : nullptr;
}

float cMarket::squareY(float screen_y) const
{
    // Undoes the scroll of the back picture, then adds the top of the work place. With the picture
    // at y -50 and the work place at y 10, a screen y of 300 gives 300 + 50 + 10 = 360.
    return screen_y - getBackPicture()->getPosition().y + getWorkPlace().y;
}

std::wstring cMarket::getTraderName(const std::string& name) const
{
    // Looks for the stall whose record carries this name and returns the text shown on it. Free
    // and competitor stalls are passed over, and an empty string means that no player or trader
    // has the name.
    const sGameState& state = *sGameState::instance();
    for (const cCounter* counter : m_counters)
    {
        const sCounterState& record = state.m_counters[static_cast<std::size_t>(counter->getIndex())];
        const bool trader = record.owner == sCounterState::kPlayer || record.owner == sCounterState::kTrader;
        // The name sits in a fixed array that it may fill to the last character, with no
        // terminator. strnlen stops at the array's size in that case.
        if (trader && std::string(record.name.data(), strnlen(record.name.data(), record.name.size())) == name)
            return counter->getNameText();
    }
    return std::wstring();
}

cExchange* cMarket::getStallWindow() const
{
    return m_stall_window && cExchange::getInstance() == m_stall_window ? m_stall_window : nullptr;
}

void cMarket::releaseSounds()
{
    // Used by the destructor and also by load() before it fills the slots, so that a repeated load
    // lets go of the sounds it replaces.
    for (Engine::cSound*& sound : m_sounds)
        releaseSceneSound(sound);
}

void cMarket::loadCustomerTables()
{
    Engine::loadOrReport("Customer tables", cCustomerTables::kFile, [this] {
        return Engine::loadXmlFile(cCustomerTables::kFile,
                                   [this](const Engine::iXML& root) { m_customer_tables->load(root); });
    });
}

void cMarket::load(const Engine::iXML& node)
{
    Engine::cMovableBack::load(node);
    // Starts from the speed the base class has just set. Only a positive value is applied, so a
    // zero or negative CustomerSpeed leaves the base speed standing.
    float speed = getMoveSpeed();
    parseFloat(speed, node.getAttribute(L"CustomerSpeed"));
    if (speed > 0.0f)
        setMoveSpeed(speed);
    // One attribute holds both ends of the range: x is the shortest delay and y the longest.
    // randomRevisionDelay() draws between them.
    Vector2 delays(m_revision_delay_min, m_revision_delay_max);
    parseVector2(delays, node.getAttribute(L"HollisPriceRevisor"));
    m_revision_delay_min = delays.x;
    m_revision_delay_max = delays.y;
    parseFloat(m_competitor.undercut_chance, node.getAttribute(L"CompetitorCoef"));
    parseFloat(m_competitor.undercut_floor, node.getAttribute(L"CompetitorLowerPrice"));
    parseFloat(m_competitor.plain_factor, node.getAttribute(L"UncompetitorPrice"));
    parseDXColor(m_good_price_colour, node.getAttribute(L"good_price_color"));
    parseDXColor(m_avg_price_colour, node.getAttribute(L"avg_price_color"));
    parseDXColor(m_bad_price_colour, node.getAttribute(L"bad_price_color"));
    parseFloat(m_avg_price_coef, node.getAttribute(L"avg_price_coef"));
    parseFloat(m_bad_price_coef, node.getAttribute(L"bad_price_coef"));
    parseFloat(m_customer_wait_timeout, node.getAttribute(L"customer_wait_timeout"));

    Engine::iXML* list = nullptr;
    // Entries belong to customer types by position, the first to type 0. Entries beyond
    // kCustomerTypes are ignored, and types without an entry keep the coefficient they had.
    if (node.getChild("CustomerBuyLimit", list) && list)
        for (std::size_t i = 0; i < std::min(kCustomerTypes, list->getChildCount()); ++i)
        {
            Engine::iXML* entry = nullptr;
            if (list->getChildAt(i, entry) && entry)
                parseFloat(m_buy_limit_coefs[i], entry->getAttribute(L"coef"));
        }
    Engine::loadChild(node, "ExitMarketButton", *m_exit_button);
    if (node.getChild("CounterList", list) && list)
        loadCounters(*list);
    if (node.getChild("WayPointList", list) && list)
    {
        try
        {
            m_graph.load(*list, kLayoutFile);
        }
        catch (...)
        {
            // Without a sound graph no customer can walk: the market stays empty.
            Engine::logErrorLine(Engine::currentExceptionText() + "; no customer comes to the market.");
            // Loading may have failed halfway, so what was read is thrown away. An empty graph
            // contains no point: spawnCustomer() then returns -1, restoreCustomers() drops the
            // saved records, and checkQueuePoints() has nothing to report.
            m_graph.clear();
        }
    }
    else
        Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\" has no WayPointList; no customer comes to the market.");

    releaseSounds();
    for (std::size_t i = 0; i < kSoundCount; ++i)
        m_sounds[i] = loadSceneSound(node.getAttribute(kMarketSoundKeys[i]), kLayoutFile);
    Engine::iXML* rpg = nullptr;
    if (node.getChild("RPG", rpg) && rpg)
    {
        parseFloat(m_exp_for_sale, rpg->getAttribute(L"ExpForSale"));
        parseFloat(m_exp_for_kontrakt, rpg->getAttribute(L"ExpForKontrakt"));
    }
}

void cMarket::loadCounters(const Engine::iXML& list)
{
    // Starts at the number of stalls already made, so a second load does not build the same stalls
    // again. kCounterCount caps the list, however many entries the layout has.
    for (std::size_t j = m_counters.size(); j < std::min(list.getChildCount(), kCounterCount); ++j)
    {
        Engine::iXML* entry = nullptr;
        if (!list.getChildAt(j, entry) || !entry)
            continue;
        Vector2 counter_position;
        Vector2 queue_position;
        Vector2 offer_position;
        bool left_sided = false;
        parseVector2(counter_position, entry->getAttribute(L"CounterPos"));
        parseVector2(queue_position, entry->getAttribute(L"DesirePos"));
        parseVector2(offer_position, entry->getAttribute(L"UpButtonPos"));
        parseBool(left_sided, entry->getAttribute(L"LeftSided"));
        // The index is the stall's place in m_counters, not its place in the layout. If entry 1 is
        // skipped, entry 2 becomes stall 1. getCounter() relies on index and place being equal,
        // and the same index selects the record in sGameState.
        auto* counter = new cCounter(this, static_cast<std::int32_t>(m_counters.size()), counter_position,
                                     queue_position, offer_position, left_sided);
        m_counters.push_back(counter);
        counter->refresh();
    }
}

// Brings saved stall records into the ranges the market can show and writes the result back,
// logging each record that had to change.
void cMarket::checkCounterRecords()
{
    const cGame* game = cGame::getInstance();
    const int capacity_rows = game ? game->getShelfStageCount() : 0;
    sGameState& state = *sGameState::instance();
    for (std::size_t i = 0; i < state.m_counters.size(); ++i)
    {
        sCounterState& counter = state.m_counters[i];
        const std::int32_t stage = std::clamp(counter.stage, sCounterState::kEmptyPlace, sCounterState::kTopStage);
        // With 4 capacity rows a saved level of 7 becomes 3 and a level of -1 becomes 0. Zero
        // rows, which is also the count when there is no game, is handled apart: std::clamp with
        // an upper bound of -1 below its lower bound of 0 is undefined.
        const std::int32_t level = capacity_rows > 0 ? std::clamp(counter.shelf_level, 0, capacity_rows - 1) : 0;
        if (stage != counter.stage || level != counter.shelf_level)
            Engine::logErrorLine("Counter " + std::to_string(i) + " had stage " + std::to_string(counter.stage) +
                                 " and capacity level " + std::to_string(counter.shelf_level) + "; the market takes " +
                                 std::to_string(stage) + " and " + std::to_string(level) + ".");
        counter.stage = stage;
        counter.shelf_level = level;
    }
}

void cMarket::checkQueuePoints()
{
    // load() has already logged a missing or broken graph, so a further line for each stall would
    // only repeat it.
    if (m_graph.size() == 0)
        return;
    for (std::int32_t c = 0; c < getCounterCount(); ++c)
        if (m_graph.findCounterWayPoint(c) == -1)
            Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": counter " + std::to_string(c) +
                                 " has no queue point in WayPointList; customers do not go to it.");
}

// Builds views for the saved customers and removes the records that do not fit, so that no record
// stays without a view.
void cMarket::restoreCustomers()
{
    std::vector<sCustomerState>& records = sGameState::instance()->m_customers;
    for (std::size_t i = 0; i < records.size();)
    {
        // Keeps new ids above each saved one, including those of dropped records. Saved ids 3 and
        // 7 make the next customer at least 8. An id shared by two customers would make
        // findCustomerView() return whichever comes first.
        m_next_customer_id = std::max(m_next_customer_id, records[i].id + 1);
        if (restoreCustomerView(records[i]))
        {
            ++i;
            continue;
        }
        Engine::logErrorLine("The saved " + describe(records[i]) + " does not fit the market and was dropped.");
        // The last record fills the gap and i stays where it is, so the moved record is tested
        // next. The order of the records is not kept. The log line has to come first, as this
        // overwrites what it describes.
        records[i] = records.back();
        records.pop_back();
    }
}

// Returns false for a record that cannot be shown. The checks all come before the view is created,
// so a refused record leaves no view, no queue entry and no occupied place behind.
bool cMarket::restoreCustomerView(const sCustomerState& record)
{
    // These numbers come from a save and are used later as indices into the graph and into tables
    // by type, look and product, so each is checked against its range here.
    const bool fits = m_graph.contains(record.waypoint) && m_graph.contains(record.goal) && record.type >= 0 &&
                      record.type < static_cast<std::int32_t>(kCustomerTypes) && record.look >= 0 &&
                      record.look < sCustomerState::kLookCount && record.product >= 0 &&
                      record.product < static_cast<std::int32_t>(kProductCount);
    if (!fits)
        return false;
    const std::int32_t counter = getWayPointCounter(record.goal);
    // A customer waiting at a stall must have a goal that leads to an existing one. Otherwise
    // getWayPointCounter() gives an index that getCounter() turns into null, and the queue call
    // below would go through that null pointer.
    if (record.state == sCustomerState::kAtCounter && !getCounter(counter))
        return false;

    auto* view = new cCustomer(record.id, this);
    m_customers.push_back(view);
    if (holdsContractPlace(record))
        occupyKontraktPlace(record.goal);
    if (record.state == sCustomerState::kAtCounter)
        getCounter(counter)->addWaitingCustomer(record.product, view);
    view->refresh();
    view->faceDirection();
    return true;
}

// ---- per frame and scene --------------------------------------------------------------------------------

namespace
{

// Room kept between two balloons, or a balloon and a name plate or the edge of the screen.
constexpr float kBaloonGap = 2.0f;
// Where balloons are seen: the screen below the HUD's top bar.
constexpr RectF kBaloonArea{0.0f, 56.0f, 800.0f, 600.0f};
// A balloon that must make room moves sideways by half its width up to this many times either way, and
// rises at most this many rows: a crowd's balloons spread beside each other rather than in a tower.
constexpr int kSideSteps = 8;
constexpr int kRowsUp = 1;
// A row up costs as much as this many times its height sideways: balloons keep to their figures' height.
constexpr float kRowCost = 1.5f;

bool overlaps(const RectF& a, const RectF& b)
{
    // Boxes closer than the gap count as overlapping. If one ends at x 100, a neighbour starting
    // at 101 collides, since 101 < 102, while one starting at 102 is clear.
    return a.left < b.right + kBaloonGap && b.left < a.right + kBaloonGap && a.top < b.bottom + kBaloonGap &&
           b.top < a.bottom + kBaloonGap;
}

RectF moved(const RectF& box, const Vector2& by)
{
    return {box.left + by.x, box.top + by.y, box.right + by.x, box.bottom + by.y};
}

bool withinArea(const RectF& box)
{
    // With the gap taken off, a box must lie between x 2 and 798 and between y 58 and 598.
    // intoArea() aims at the same limits, so the two have to be changed together.
    return box.left >= kBaloonArea.left + kBaloonGap && box.right <= kBaloonArea.right - kBaloonGap &&
           box.top >= kBaloonArea.top + kBaloonGap && box.bottom <= kBaloonArea.bottom - kBaloonGap;
}

// The least move that brings the box inside the balloons' area.
Vector2 intoArea(const RectF& box)
{
    // A box starting at x -10 gets a move of 12, which puts its left edge at 2. Left and top are
    // tested first, so a box too large for the area is lined up with those edges and may stick out
    // on the other side.
    Vector2 move;
    if (box.left < kBaloonArea.left + kBaloonGap)
        move.x = kBaloonArea.left + kBaloonGap - box.left;
    else if (box.right > kBaloonArea.right - kBaloonGap)
        move.x = kBaloonArea.right - kBaloonGap - box.right;
    if (box.top < kBaloonArea.top + kBaloonGap)
        move.y = kBaloonArea.top + kBaloonGap - box.top;
    else if (box.bottom > kBaloonArea.bottom - kBaloonGap)
        move.y = kBaloonArea.bottom - kBaloonGap - box.bottom;
    return move;
}

// Where a balloon whose box in its own place is given stands: inside the area and, when it can, clear
// of the boxes taken, as near its own place as it can, beside the others before above them.
Vector2 placeBaloon(const RectF& own, const std::vector<RectF>& taken)
{
    // Tries a grid of places around the corrected position and keeps the cheapest free one. For a
    // balloon of 100 by 40, a step sideways is 52 and costs 52, while a row up is 42 and costs 63.
    // So one step aside beats going up, but going up beats two steps aside, which cost 104.
    const Vector2 inside = intoArea(own);
    const float width = own.right - own.left;
    const float height = own.bottom - own.top;
    // Stands if no place on the grid is free: the balloon then overlaps others but stays on the
    // screen.
    Vector2 best = inside;
    // A negative cost means that no free place has been found yet, so the first free one is taken
    // whatever it costs.
    float best_cost = -1.0f;
    for (int row = 0; row <= kRowsUp; ++row)
        for (int step = -kSideSteps; step <= kSideSteps; ++step)
        {
            // Two steps move a balloon by its full width plus twice the gap, enough to clear a
            // neighbour of the same width.
            const Vector2 offset(inside.x + static_cast<float>(step) * (width * 0.5f + kBaloonGap),
                                 inside.y - static_cast<float>(row) * (height + kBaloonGap));
            const float cost = std::fabs(offset.x - inside.x) + kRowCost * std::fabs(offset.y - inside.y);
            const RectF box = moved(own, offset);
            // The cost is compared first because it spares the search through the taken boxes.
            // Equal costs keep the earlier place, and as steps run from negative to positive, the
            // left side wins over an equally distant right side.
            if ((best_cost >= 0.0f && cost >= best_cost) || !withinArea(box) ||
                std::any_of(taken.begin(), taken.end(), [&](const RectF& other) { return overlaps(box, other); }))
                continue;
            best = offset;
            best_cost = cost;
        }
    return best;
}

} // namespace

// Gives every visible balloon its offset for this frame. Visible name plates go into the taken
// boxes first, as obstacles that do not move, and then the balloons are placed one after another
// from front to back.
void cMarket::arrangeBaloons()
{
    std::vector<RectF> taken;
    for (const cCounter* counter : m_counters)
        if (const Engine::cControl* plate = counter->getNameLine(); plate && plate->isVisible())
        {
            const Vector2 at = plate->getPosition();
            // A plate's position is its centre, so half its size is taken off and added to get the
            // edges.
            const Vector2 half = plate->getSize() * 0.5f;
            taken.push_back({at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y});
        }
    std::vector<cCustomer*> shown;
    // A hidden balloon takes up no room, and its offset is cleared so that it does not reappear at
    // a place worked out for an earlier crowd.
    for (cCustomer* customer : m_customers)
        if (customer->getBaloon()->isVisible())
            shown.push_back(customer);
        else
            customer->setBaloonOffset(Vector2());
    // The customer in front keeps his balloon where it belongs; the ones behind him make room.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const cCustomer* a, const cCustomer* b)
                     { return a->getPosition().y > b->getPosition().y; });
    // A larger y is further in front. The sort is stable, so customers at the same y stay in list
    // order and their balloons do not trade places from frame to frame. Each placed box joins the
    // taken ones, and those behind must avoid it.
    for (cCustomer* customer : shown)
    {
        // Where the balloon belongs, unmoved.
        const Vector2 offset = customer->getBaloonOffset();
        // baloonBox() includes the offset from the last frame. Without taking it off, each frame
        // would start from the shifted box and the balloon would drift away from its customer.
        const RectF own = moved(customer->baloonBox(), Vector2(-offset.x, -offset.y));
        const Vector2 place = placeBaloon(own, taken);
        customer->setBaloonOffset(place);
        taken.push_back(moved(own, place));
    }
}

void cMarket::update()
{
    Engine::cMovableBack::update();
    // Done before the pause check, so balloons are laid out while the game is paused too.
    arrangeBaloons();
    if (isGamePaused() || !isTutorialOn())
        return;
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (isVisible() && tutorial->isStepDue(kMarketSquareStep))
        tutorial->showInfoStep(kMarketSquareStep, nullptr, Vector2(), false);
    const iWareHouse* warehouse = iWareHouse::getInstance();
    const std::int32_t player = getPlayerCounter();
    // The step about the player's stall waits for the one about the square to be done. It points
    // at the stall itself, so it also waits until there is one: getPlayerCounter() gives -1
    // without a stall, and getCounter() turns that into null.
    if (isVisible() && cTutorialManager::isStepDone(kMarketSquareStep) && tutorial->isStepDue(kPlayerCounterStep) &&
        warehouse && playerHasGoodsToSell() && getCounter(player))
        tutorial->showActionStep(kPlayerCounterStep, getCounter(player), Vector2(), false);
}

// Opening the market counts as having seen its news: the upgrade mark, the mark of each stall and
// the mark on the market button are cleared. The button's mark is the one onKontraktReady() sets.
void cMarket::onShow()
{
    Engine::cMovableBack::onShow();
    sGameState& state = *sGameState::instance();
    state.m_new_marks[sGameState::kMarkCounterUpgrade] = 0;
    for (std::size_t i = 0; i < kCounterCount; ++i)
        state.m_new_marks[sGameState::kMarkCounters + i] = 0;
    if (cGameView* view = cGameView::getInstance())
    {
        view->markMarketButtonNew(false);
        view->updateExperience(false, true, false);
    }
}

void cMarket::onExit(Engine::cButtonPrototype* /*button*/)
{
    // The button's callback carries no market object, so the living instance is looked up, and a
    // press with no market does nothing.
    if (cMarket* market = cMarket::getInstance())
        market->exitMarket();
}

// Closes the market day: frees the stalls that are not the player's, empties the queues, removes
// all customers and goes back to the farm. While the game is paused it does nothing.
void cMarket::exitMarket()
{
    if (isGamePaused())
        return;
    sGameState& state = *sGameState::instance();
    for (cCounter* view : m_counters)
    {
        // A reference into the shared state, so the changes below alter the game's own record. The
        // view is refreshed only after them, to show the freed place.
        sCounterState& counter = view->getState();
        // The player's own stall keeps its stage and its goods.
        if (counter.owner != sCounterState::kPlayer)
        {
            counter.shelves = 0;
            counter.stage = sCounterState::kEmptyPlace;
            counter.price = 0;
            counter.owner = sCounterState::kFree;
            counter.name.fill('\0');
        }
        // Applies to the player's stall as well. Queues are emptied before the customer views go,
        // because their gauges refer to those views.
        view->clearWaitingCustomers();
        view->refresh();
    }
    for (cCustomer* view : m_customers)
    {
        // Deletion is deferred, so the view is switched off now and takes no further part in the
        // scene until then.
        view->disable();
        deleteViewLater(view);
    }
    m_customers.clear();
    // Views and records are emptied together. A record left here would name a customer with no
    // view.
    state.m_customers.clear();
    releaseAllKontraktPlaces();
    if (cGameView* view = cGameView::getInstance())
        view->goToFarm();
}

// ---- counters -------------------------------------------------------------------------------------------------

cCounter* cMarket::getCounter(std::int32_t index) const
{
    // Any index out of range gives null, -1 included, so results of getPlayerCounter() and
    // getWayPointCounter() can be passed in directly and tested once.
    return index >= 0 && index < getCounterCount() ? m_counters[static_cast<std::size_t>(index)] : nullptr;
}

void cMarket::refreshCounters()
{
    for (cCounter* counter : m_counters)
        counter->refresh();
}

void cMarket::refreshUpgradeOffers()
{
    for (cCounter* counter : m_counters)
        counter->refreshUpgradeOffer();
}

void cMarket::updateWaitGauges()
{
    // Read once, so that the gauges of all stalls advance by the same amount of time.
    const float dt = frameTime();
    for (cCounter* counter : m_counters)
        counter->updateWaitGauges(dt);
}

void cMarket::refreshWaitingColours()
{
    for (cCounter* counter : m_counters)
        counter->refreshWaitingColours();
}

// Buy prices are refreshed first and the colours of the waiting customers after them, so the
// colours are redone with the new limits in place.
void cMarket::refreshPriceLimits()
{
    for (cCustomer* customer : m_customers)
        customer->refreshBuyPrice();
    refreshWaitingColours();
}

std::int32_t cMarket::getPlayerCounter() const
{
    for (const sCounterState& counter : sGameState::instance()->m_counters)
        if (counter.owner == sCounterState::kPlayer)
            return counter.index;
    return -1;
}

// Draws a random occupied stall other than the given one, or returns -1 when there is none to
// offer. Passing -1 means the customer comes from no stall, and then a single occupied one is
// enough.
std::int32_t cMarket::randomOtherCounter(std::int32_t counter) const
{
    const auto& counters = sGameState::instance()->m_counters;
    const auto staged = [&](std::int32_t c) { return counters[static_cast<std::size_t>(c)].stage != sCounterState::kEmptyPlace; };
    std::int32_t count = 0;
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(counters.size()); ++c)
        count += staged(c) ? 1 : 0;
    // A lone stall is no other counter for a customer who comes from one.
    if (count == 0 || (count == 1 && counter != -1))
        return -1;
    // Unfit draws are thrown away and repeated. With stalls 0, 2 and 5 occupied and the customer
    // coming from 2, a draw of 2 or 3 is repeated and 0 or 5 is returned. The loop can end because
    // the check above leaves at least one fitting stall.
    while (true)
    {
        const std::int32_t drawn = randomIntInRange(0, static_cast<std::int32_t>(counters.size()));
        if (drawn != counter && staged(drawn))
            return drawn;
    }
}

std::int32_t cMarket::getWayPointCounter(std::int32_t index) const
{
    // A point outside the graph gives -1, which getCounter() turns into null.
    return m_graph.contains(index) ? m_graph.get(index).counter : -1;
}

Vector2 cMarket::getCounterPosition(std::int32_t counter)
{
    const cCounter* view = getCounter(counter);
    return view ? view->getCounterPosition() : Vector2();
}

// Takes an id rather than a view, for callers that know only the record. If the stall or the view
// is not found, nothing happens; removeWaitingCustomer() behaves the same.
void cMarket::addWaitingCustomer(std::int32_t counter, std::int32_t product, std::int32_t id)
{
    cCounter* view = getCounter(counter);
    cCustomer* customer = findCustomerView(id);
    if (view && customer)
        view->addWaitingCustomer(product, customer);
}

void cMarket::removeWaitingCustomer(std::int32_t counter, std::int32_t product, std::int32_t id)
{
    cCounter* view = getCounter(counter);
    cCustomer* customer = findCustomerView(id);
    if (view && customer)
        view->removeWaitingCustomer(product, customer);
}

// ---- customers ---------------------------------------------------------------------------------------------------

std::int32_t cMarket::spawnCustomer(std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                                    const Vector2& start_point, std::int32_t goal_waypoint, const Vector2& goal_point,
                                    bool served, std::int32_t task_price, std::int32_t task_count, float total_time,
                                    float offer_time, bool accepted)
{
    // The id is used up even if the customer is refused below, so ids may have gaps but are not
    // given out twice. The caller gets -1 for a refusal.
    const std::int32_t id = m_next_customer_id++;
    if (!m_graph.contains(start_waypoint))
        return -1;
    auto* view = new cCustomer(id, this);
    // The view is listed before its record is added, so calls by id made while the record is being
    // added already find it.
    m_customers.push_back(view);
    if (!sGameState::instance()->addCustomer(id, type, product, start_waypoint, start_point, goal_waypoint, goal_point,
                                             served, task_price, task_count, total_time, offer_time, accepted))
    {
        // Takes back the view pushed above. This relies on it still being the last in the list
        // after addCustomer() has returned.
        m_customers.pop_back();
        deleteViewLater(view);
        return -1;
    }
    view->refresh();
    view->faceDirection();
    return id;
}

// Removes the view and its places in the queues, but not the record in sGameState, which is the
// caller's to remove. An unknown id is ignored.
void cMarket::removeCustomerView(std::int32_t id)
{
    const auto found =
        std::find_if(m_customers.begin(), m_customers.end(), [id](const cCustomer* view) { return view->getId() == id; });
    if (found == m_customers.end())
        return;
    cCustomer* view = *found;
    // No queue keeps a gauge of a customer who has gone.
    for (cCounter* counter : m_counters)
        for (std::size_t s = 0; s < cCounter::kUsedSlots; ++s)
        {
            // A waiting customer is known by the gauge whose user data is his view. A gauge left
            // behind would point at a deleted view, so every used slot of every stall is searched.
            const sDesireSlot& slot = counter->getSlot(s);
            for (const Engine::cProgressFloat* gauge : slot.gauges)
                if (static_cast<const Engine::cControl*>(gauge)->getUserData() == view)
                {
                    counter->removeWaitingCustomer(slot.product, view);
                    // Stops at once, since the removal may have changed the gauges being walked
                    // through.
                    break;
                }
        }
    view->disable();
    deleteViewLater(view);
    *found = m_customers.back();
    // The last view has been moved into the gap, so the order of m_customers is not kept. If the
    // removed view was itself the last, it is simply dropped.
    m_customers.pop_back();
}

// Null means that no view has this id. The calls by id further down, such as setCustomerYaw() and
// refreshCustomer(), then do nothing, and getCustomerYaw() returns 0.
cCustomer* cMarket::findCustomerView(std::int32_t id) const
{
    for (cCustomer* view : m_customers)
        if (view->getId() == id)
            return view;
    return nullptr;
}

// Finds the customer a press at this point belongs to. A greater depth is nearer the viewer, and
// at equal depth the customer earlier in the list wins. Stalls are compared only with the winner:
// one that is visible, deeper and under the point makes the result null.
cCustomer* cMarket::customerInFrontAt(const Vector2& point) const
{
    cCustomer* front = nullptr;
    float front_depth = 0.0f;
    for (cCustomer* view : m_customers)
    {
        float depth = 0.0f;
        // The order of the tests matters: partAt() fills in depth, so the comparison with
        // front_depth must come after it.
        if (view->isVisible() && view->partAt(point, &depth) != cCustomer::ePart::Nowhere &&
            (!front || depth > front_depth))
        {
            front = view;
            front_depth = depth;
        }
    }
    // A customer behind a stall's roof is hidden there: the stall takes the press.
    for (const cCounter* counter : m_counters)
        if (front && counter && counter->isVisible() && counter->getDeep() > front_depth && counter->hitTest(point))
            return nullptr;
    return front;
}

cCustomer* cMarket::findTaskCustomer() const
{
    for (cCustomer* view : m_customers)
        if (view->isTaskCustomer())
            return view;
    return nullptr;
}

void cMarket::onKontraktReady()
{
    playKontraktReadySound();
    if (cGameView* view = cGameView::getInstance())
        view->markMarketButtonNew(true);
}

// Answers a click on a contract customer. An offer still open leads to the offer dialog, an
// accepted contract with time left to the delivery dialog, and anything else to refusal words
// above her. Without a record or either dialog the click has no effect.
void cMarket::openContractDialog(cCustomer& customer)
{
    sGameState& state = *sGameState::instance();
    const std::int32_t id = customer.getId();
    const sCustomerState* record = state.findCustomerOrNull(id);
    cAddLevelInfo* offer = getOfferDialog();
    cAddLevelConfirm* delivery = getDeliveryDialog();
    if (!record || !offer || !delivery)
        return;
    const Vector2 over_her = customer.wordsPoint();
    // A dialog already up is not taken over by a second call, and says so.
    if (offer->isVisible() || delivery->isVisible())
    {
        playWrongActionSound();
        showRefusalWords(this, L"A contract is opening: read it first", over_her);
        return;
    }
    // Zero is the mark of a timer that has run out, and it is compared exactly. An offer with 12.5
    // left opens here, while one at 0 falls through to the refusal at the end.
    if (!record->accepted && record->offer_timer != 0.0f)
    {
        if (isTutorialOn())
            cTutorialManager::setStepDone(kOfferStep);
        offer->fill(id);
        offer->fadeIn();
    }
    else if (record->accepted && record->time_left != 0.0f)
    {
        // Tells the dialog whether the contract can be met now. Stock equal to the order is
        // enough: 5 in stock for an order of 5 gives true, 4 gives false.
        delivery->fill(id, state.getStock(record->product) >= record->task_count);
        delivery->fadeIn();
    }
    else
    {
        // She has walked on: the click says so rather than hitting nothing.
        playWrongActionSound();
        showRefusalWords(this,
                         record->accepted ? L"The contract's time ran out: she is leaving"
                                          : L"Her offer ran out: she is leaving",
                         over_her);
    }
}

void cMarket::playWrongActionSound()
{
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
}

float cMarket::getCustomerWalkSpeed(std::int32_t type, std::int32_t look)
{
    return m_customer_tables->getWalkSpeed(type, look);
}

float cMarket::getCustomerAccelerate()
{
    return m_customer_tables->getAccelerate();
}

float cMarket::getCustomerRotationSpeed(std::int32_t type, std::int32_t look)
{
    return m_customer_tables->getRotationSpeed(type, look);
}

float cMarket::getCustomerAnimLength(std::int32_t type, std::int32_t pose)
{
    return m_customer_tables->getAnimLength(type, pose);
}

float cMarket::getCustomerYaw(std::int32_t id)
{
    const cCustomer* view = findCustomerView(id);
    return view ? view->getYaw() : 0.0f;
}

void cMarket::setCustomerYaw(std::int32_t id, float yaw)
{
    if (cCustomer* view = findCustomerView(id))
        view->setYaw(yaw);
}

void cMarket::setCustomerPosition(std::int32_t id, const Vector2& position)
{
    if (cCustomer* view = findCustomerView(id))
        view->setPosition(position);
}

void cMarket::refreshCustomer(std::int32_t id)
{
    if (cCustomer* view = findCustomerView(id))
        view->refresh();
}

void cMarket::refreshCustomerWaitGauge(std::int32_t id)
{
    if (cCustomer* view = findCustomerView(id))
        view->refreshWaitGauge();
}

void cMarket::refreshCustomerTaskSign(std::int32_t id)
{
    if (cCustomer* view = findCustomerView(id))
        view->refreshTaskSign();
}

void cMarket::restartCustomerAnimation(std::int32_t id)
{
    if (cCustomer* view = findCustomerView(id))
        view->restartAnimation();
}

// ---- prices and values ---------------------------------------------------------------------------------------------

void cMarket::revisePrices()
{
    // Changes the prices in the shared state, so afterwards the competitors' stalls are refreshed.
    // The waiting customers' colours are redone at every stall, whoever owns it.
    reviseCompetitorPrices(*sGameState::instance(), m_competitor);
    for (cCounter* counter : m_counters)
        if (counter->getState().owner == sCounterState::kCompetitor)
            counter->refresh();
    refreshWaitingColours();
}

float cMarket::randomRevisionDelay()
{
    return randomFloatInRange(m_revision_delay_min, m_revision_delay_max);
}

float cMarket::getBuyLimitCoef(std::int32_t type)
{
    // A type out of range takes the nearest valid entry instead of reading outside the table: -1
    // uses the first coefficient, and kCustomerTypes or more uses the last.
    return m_buy_limit_coefs[static_cast<std::size_t>(std::clamp<std::int32_t>(type, 0, kCustomerTypes - 1))];
}

void cMarket::playSound(Sound sound) const
{
    playSceneSound(m_sounds[sound]);
}
