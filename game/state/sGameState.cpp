/*
 * Holds the record of the running game: it fills it with new-game values, searches and changes it
 * during play, and turns it into save bytes and back. Saving streams the fields in a fixed order
 * without tags, so write and readStream have to change together. Loading works on a copy, mends or
 * drops bad records as they come, checks the links between records last, and only then replaces
 * the live record and pays pending bonuses. Objects and customers live in vectors, so pointers
 * handed out by the searches hold only until those lists change. Money and stars have setters that
 * also tell the view and the game, while loading changes the money without them.
 */
#include "game/state/sGameState.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/TextUtils.h"
#include "game/simulation/CounterChoice.h"
#include "game/simulation/GameRandom.h"
#include "game/state/GameSizes.h"
#include "game/state/SaturatingAdd.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/SaveGame.h"
#include "game/controls/ViewDeletion.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/economy/iMarket.h"
#include "game/farm/iWareHouse.h"
#include "game/awards/AwardRules.h"
#include "game/awards/cAwardManager.h"

namespace
{

// Constructed before the program entry runs and destroyed after it returns.
sGameState g_game_state;

// Besides placing the farmer in a new game, this reaches readStream through newGameValues as the
// fallback for his saved position.
constexpr Vector2 kStartPosition{256.0f, 256.0f};

// Shared by reset and restoreStartingTools, so a tool put back while loading gets the same fields
// as one lying on a new farm. Fields not set here keep the defaults of sPlacedObject.
sPlacedObject startingTool(std::int32_t uid, std::int32_t kind, const Vector2& position)
{
    sPlacedObject tool;
    tool.uid = uid;
    tool.kind = kind;
    tool.position = position;
    tool.drag_state = sPlacedObject::kLying;
    // Kinds other than a seed package carry -1 here; readObject holds loaded objects to the same
    // rule.
    tool.seed_kind = -1;
    tool.paid = 1;
    tool.uses_left = -1;
    return tool;
}

} // namespace

// The address stays the same for the whole run, because loading assigns into this object. Pointers
// to its fixed arrays therefore survive a load, while pointers to elements of its vectors do not.
sGameState* sGameState::instance()
{
    return &g_game_state;
}

// Works on its own members and asks no other object, which lets newGameValues run it on a separate
// record without disturbing the game. With with_names false the texts stay as they are;
// readSaveTail relies on that when there is no save to read.
void sGameState::reset(bool with_names)
{
    m_person_variant = 1;
    m_scenario_clock = 0.0f;
    m_money = 0;
    m_person_position = kStartPosition;
    m_walk_time = 0.0f;
    m_walk_duration = 0.0f;
    // Both ends of the walk equal the position, so a duration of 0 leaves no leg open. If the
    // target differed, readStream would take the saved record for a broken walk and move the
    // farmer to its end.
    m_walk_target = m_person_position;
    m_walk_start = m_person_position;
    m_person_angle = 0.0f;
    m_job_kind = kHoldsNothing;
    m_person_mode = kModeIdle;
    m_job_timer = 0.0f;
    m_target_field = -1;
    m_pot_water = 0.0f;
    m_carried_object = -1;
    m_next_object = -1;
    // A new game owes nobody a bonus: a profile without a save must not be paid the previous
    // player's pending bonus at its first load.
    m_bonus_money = 0;
    m_bonus_market_experience = 0;
    m_bonus_farm_experience = 0;
    m_bonus_manufacture_experience = 0;

    if (with_names)
    {
        // Texts outside this list and kUidText keep their content even when names are reset.
        for (std::size_t index : {1u, 2u, 3u, 6u})
            m_texts[index].clear();
        m_name_spare = 0;
        m_texts[kUidText] = L"00000000-00000000-00000000-00000000";
    }

    m_job_clock_start = -1.0f;
    m_job_clock = 0.0f;
    m_job_spare = 0;
    m_job_spare_byte = 0;
    m_job_spare2 = 0;
    m_job_spare3 = 0;

    // The rows fall into three bands: those below kWarehouseLimit get {2, -1}, those from there up
    // to kFirstLuxuryLimit get {0, 0}, and the remaining rows get {3, -1}. The tests run upwards,
    // so the middle band exists only while kWarehouseLimit is the smaller of the two bounds.
    for (std::size_t row = 0; row < kUpgradeLimitCount; ++row)
    {
        if (row < kWarehouseLimit)
            m_upgrade_limits[row] = {2, -1};
        else if (row < kFirstLuxuryLimit)
            m_upgrade_limits[row] = {0, 0};
        else
            m_upgrade_limits[row] = {3, -1};
    }

    m_level_states_spare = 0;
    m_level_states[0] = 3;

    // A default place replaces the old one first, so that type, level, inputs and progress of the
    // previous game go together; the state is then the one value set apart.
    for (sProductionPlace& place : m_places)
    {
        place = sProductionPlace();
        place.state = 2;
    }

    for (sFieldState& field : m_fields)
    {
        field.water = 0.0f;
        // The same 100 is the fallback in readField for a fertiliser value that is not finite, so
        // keep the two equal.
        field.fertiliser = 100.0f;
        field.state = sFieldState::kDry;
        field.crop = 0;
        field.stage_timer = 0.0f;
        field.growth_time = 0.0f;
        field.water_use = 0.0f;
        field.fertiliser_use = 0.0f;
        // The link to the plot's view goes as well, so the farm has to be built again before the
        // plot has a view.
        field.view = nullptr;
        field.hotbed = -1;
        field.under_hotbed = 0;
        field.sprinkled = 0;
    }

    m_field_limit = 0;
    m_owned_field_count = 0;
    m_seed_stock.fill(0);

    // Clearing the list makes every object pointer from the find and collect methods invalid. The
    // two tools added next are the ones restoreStartingTools looks for in a loaded game.
    m_objects.clear();
    m_objects.push_back(startingTool(kStartSpadeUid, sPlacedObject::kSpade, kStartSpadePlace));
    m_objects.push_back(startingTool(kStartScytheUid, sPlacedObject::kScythe, kStartScythePlace));

    // Both counts are kept apart from the object list and have to agree with it; after the clear
    // above it holds neither sprinklers nor hotbeds.
    m_sprinkle_count = 0;
    m_hotbed_count = 0;
    m_object_spare = 0;

    for (sProductState& product : m_products)
        product = sProductState();
    for (sProductState& product : m_competitor_products)
    {
        product.stock = 0;
        product.price = 10;
    }
    m_product_spare.fill({-1, 0.0f});
    m_award_stats.fill(sAwardStat());

    // Counter 0 goes to the player with one shelf, counters 1 to 3 stand free without shelves, and
    // those from 4 on belong to competitors at the top stage with three shelves.
    for (std::size_t i = 0; i < kCounterCount; ++i)
    {
        sCounterState& counter = m_counters[i];
        counter.index = static_cast<std::int32_t>(i);
        counter.price = 0;
        counter.shelf_level = 0;
        if (i == 0)
        {
            counter.stage = 0;
            counter.owner = sCounterState::kPlayer;
            counter.shelves = 1;
        }
        else if (i < 4)
        {
            counter.stage = 0;
            counter.owner = sCounterState::kFree;
            counter.shelves = 0;
        }
        else
        {
            counter.stage = sCounterState::kTopStage;
            counter.owner = sCounterState::kCompetitor;
            counter.shelves = 3;
        }
        for (sShelf& shelf : counter.shelf)
        {
            shelf.count = 0;
            shelf.capacity = 0;
            // A product of -1 marks an empty shelf, and readCounter uses the same value when it
            // empties one. Product 0 is a real product, so zero would not do here.
            shelf.product = -1;
        }
    }
    m_counter_limit = 0;

    // The mark view belongs to the scene, which deletes it with the farm.
    m_current_task = sTask();
    // Interval and timer start from the same constant, so the timer begins with one whole
    // interval.
    m_customer_interval = kNewGameCustomerInterval;
    m_customer_timer = kNewGameCustomerInterval;
    m_level_announced = 0;
    m_level_accepted = 0;
    m_tasks.clear();
    m_customers.clear();
    m_price_revision_timer = 0.0f;
    // The previous game's level must not linger behind a new one.
    m_level.clear();
    m_level_goals.fill(sLevelGoal());
    m_level_clock = 0.0f;

    m_market_flag = 1;
    m_manufacture_flag = 1;
    m_building_shop_flag = 1;
    m_luxury_flag = 1;
    m_seeds_flag = 1;
    m_tools_flag = 1;
    m_cargo_flag = 1;
    m_new_marks.fill(0);

    m_completed_levels = 0;
    m_tutorial_states.fill(0);
    m_tutorial_values.fill(0);
    m_spare_set.clear();
    m_spare_flag = 0;
    m_spare_word = 0;

    m_all_watered = 0;
    m_all_watered_time = 0.0f;
    m_all_producing = 0;
    m_all_producing_time = 0.0f;
    // This spare is 1 in a new game, while write puts a zero in its place. That is why readStream
    // takes it from newGameValues and not from the file.
    m_award_spare_flag = 1;
    m_award_spare_time = 0.0f;
    m_task_streak = 0;
    m_stars = 0;
    m_market_experience = 0;
    m_farm_experience = 0;
    m_manufacture_experience = 0;
    m_spare_experience = 0;
    // One entry per product is also the least that readStream leaves after loading, so code
    // indexing by a valid product id can count on it in both cases.
    m_product_experience.assign(kProductCount, 0);
}

// Drops the task without telling the caller once kMaxTasks are waiting. When the list reaches the
// award's threshold, a streak starts with its count at 0. With a threshold of 5, the fifth waiting
// task starts it, and any task added while five or more then wait sets the count back to 0.
void sGameState::queueTask(const sTask& task)
{
    if (m_tasks.size() >= kMaxTasks)
        return;
    m_tasks.push_back(task);
    // The manager can be absent; the task is still queued then, and just the streak is left out.
    const cAwardManager* awards = cAwardManager::getInstance();
    // The size is unsigned. Turning it into a signed 64-bit number first keeps the comparison with
    // a signed threshold from going wrong for a negative one.
    if (awards && static_cast<std::int64_t>(m_tasks.size()) >= awards->getThreshold(AwardRules::kTaskStreakAward))
    {
        m_task_streak = 1;
        m_award_stats[AwardRules::kTaskStreakAward].progress = 0;
    }
}

// Does nothing until queueTask has started a streak. While one runs, true adds one to the award's
// progress, and the first false ends the streak and clears the progress: after true, true, false
// the count goes 1, 2, 0, and further calls are ignored until the next start.
void sGameState::countTaskStreak(bool same_object)
{
    if (!m_task_streak)
        return;
    std::int32_t& count = m_award_stats[AwardRules::kTaskStreakAward].progress;
    if (same_object)
        count = addSaturated(count, 1);
    else
    {
        m_task_streak = 0;
        count = 0;
    }
}

// Adds to the members directly and not through setMoney, so no income is shown, the money awards
// are not updated and cGame is not told. With 200 in hand and a bonus of 500 the money becomes
// 700.
void sGameState::payPendingBonuses()
{
    m_money = addSaturated(m_money, m_bonus_money);
    m_market_experience = addSaturated(m_market_experience, m_bonus_market_experience);
    m_farm_experience = addSaturated(m_farm_experience, m_bonus_farm_experience);
    m_manufacture_experience = addSaturated(m_manufacture_experience, m_bonus_manufacture_experience);
    // Clearing the bonuses right after paying makes a second call add nothing, and a save written
    // afterwards does not carry them again.
    m_bonus_money = 0;
    m_bonus_market_experience = 0;
    m_bonus_farm_experience = 0;
    m_bonus_manufacture_experience = 0;
}

// ---- plain accessors -----------------------------------------------------------------------------

namespace
{

// Gives null for an index outside the array: with six elements, 0 to 5 give a pointer, while -1
// and 6 give null. The pointer is const when the array is.
template <class Array> auto* elementOrNull(Array& array, std::int32_t n)
{
    return n >= 0 && static_cast<std::size_t>(n) < array.size() ? &array[n] : nullptr;
}

} // namespace

// The number in the name counts from one, the array from zero, so this reads index 6, one of the
// texts that reset clears together with the names.
std::string sGameState::getText7Utf8() const
{
    return wideToUtf8(m_texts[6]);
}

sFieldState* sGameState::getFieldState(std::int32_t n)
{
    return elementOrNull(m_fields, n);
}

sCounterState* sGameState::getCounterState(std::int32_t n)
{
    return elementOrNull(m_counters, n);
}

std::int32_t sGameState::getStock(std::int32_t product) const
{
    return isProduct(product) ? m_products[product].stock : 0;
}

// An id out of range gives 0 here, whereas sCounterState::getPrice answers kNoPrice for it. Code
// that looks for the lowest price must not exchange one for the other.
std::int32_t sGameState::getSellingPrice(std::int32_t product) const
{
    return isProduct(product) ? m_products[product].price : 0;
}

std::int32_t sGameState::getCompetitorPrice(std::int32_t product) const
{
    return isProduct(product) ? m_competitor_products[product].price : 0;
}

// ---- money and stars -----------------------------------------------------------------------------

void sGameState::setMoney(std::int32_t value, bool animate)
{
    // Leaving early on an unchanged amount means that no animation is started, no award is touched
    // and cGame is not told.
    if (value == m_money)
        return;
    // Without animate the view is not asked for at all. The new amount, the awards and the notice
    // to cGame below do not depend on whether a view was found.
    if (cGameView* view = animate ? cGameView::getInstance() : nullptr)
    {
        // The difference is taken in 64 bits because two 32-bit amounts can lie further apart than
        // 32 bits hold: from -2000000000 to 2000000000 is 4000000000. Adding it to 0 with
        // addSaturated then brings it back to the size the view takes. The expense is passed as a
        // positive number.
        const std::int64_t change = std::int64_t(value) - std::int64_t(m_money);
        if (change < 0)
            view->showExpense(addSaturated(0, -change));
        else
            view->showIncome(addSaturated(0, change));
    }
    // The view was called while m_money still held the old amount. The new one has to be stored
    // before onMoneyChanged, so that whatever reads the money there finds it.
    m_money = value;
    // These two awards follow the money in hand and not the money earned in total, so their
    // progress falls again when the player spends.
    m_award_stats[kMoneyAwardA].progress = value;
    m_award_stats[kMoneyAwardB].progress = value;
    if (cGame* game = cGame::getInstance())
        game->onMoneyChanged();
}

// Keeps the same order as setMoney: show the difference, store the value, then tell the game. No
// award progress is tied to the stars here.
void sGameState::setStars(std::int32_t value, bool animate)
{
    if (value == m_stars)
        return;
    if (cGameView* view = animate ? cGameView::getInstance() : nullptr)
    {
        const std::int64_t change = std::int64_t(value) - std::int64_t(m_stars);
        if (change < 0)
            view->showStarExpense(addSaturated(0, -change));
        else
            view->showStarIncome(addSaturated(0, change));
    }
    m_stars = value;
    if (cGame* game = cGame::getInstance())
        game->onStarsChanged();
}

// ---- placed objects ------------------------------------------------------------------------------

namespace
{

// Turns the end iterator into null for the callers. The result points into the vector itself, so
// adding or removing an object can leave it dangling.
template <class Test> sPlacedObject* findFirst(std::vector<sPlacedObject>& objects, Test test)
{
    auto found = std::find_if(objects.begin(), objects.end(), test);
    return found == objects.end() ? nullptr : &*found;
}

// The object of that kind with the highest model, the first one on ties.
sPlacedObject* findBestOfKind(std::vector<sPlacedObject>& objects, std::int32_t kind)
{
    sPlacedObject* best = nullptr;
    for (sPlacedObject& object : objects)
    {
        // The first match is taken whatever its model, and after that just a strictly higher model
        // replaces it. Models 1, 3, 3 therefore give the second object; with no object of the kind
        // the result stays null.
        if (object.kind == kind && (!best || object.model > best->model))
            best = &object;
    }
    return best;
}

// Adds to the set without clearing it, so a caller can gather several kinds in one set. The set
// sorts by address, which for elements of one vector is the order of the list. Its pointers go
// stale when the list changes.
void collectKind(std::vector<sPlacedObject>& objects, std::int32_t kind, std::set<sPlacedObject*>& out)
{
    for (sPlacedObject& object : objects)
    {
        if (object.kind == kind)
            out.insert(&object);
    }
}

// The key may sit in any of three spare slots, 0, 3 or 4. writeObject does not save these slots
// and readObject empties them, so a nonzero key set before saving is gone after loading.
sPlacedObject* findKindBySpareKey(std::vector<sPlacedObject>& objects, std::int32_t kind, std::int32_t key)
{
    return findFirst(objects,
                     [&](const sPlacedObject& object)
                     {
                         return object.kind == kind &&
                                (object.spare[0] == key || object.spare[3] == key || object.spare[4] == key);
                     });
}

} // namespace

// For uids that must exist. The exception is a plain string literal, so a handler for
// std::exception does not catch it; use findObjectOrNull where the object may be gone.
sPlacedObject& sGameState::findObject(std::int32_t uid)
{
    sPlacedObject* object = findObjectOrNull(uid);
    if (!object)
        throw "not found uid";
    return *object;
}

sPlacedObject* sGameState::findObjectOrNull(std::int32_t uid)
{
    return findFirst(m_objects, [uid](const sPlacedObject& object) { return object.uid == uid; });
}

// Repeats the search of findObjectOrNull because that method is not const, while callers such as
// isTaskTarget are.
bool sGameState::hasObject(std::int32_t uid) const
{
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [uid](const sPlacedObject& object) { return object.uid == uid; });
}

sPlacedObject* sGameState::findScythe(std::int32_t model)
{
    return findFirst(m_objects, [model](const sPlacedObject& object)
                     { return object.kind == sPlacedObject::kScythe && object.model == model; });
}

sPlacedObject* sGameState::findSpade(std::int32_t model)
{
    return findFirst(m_objects, [model](const sPlacedObject& object)
                     { return object.kind == sPlacedObject::kSpade && object.model == model; });
}

sPlacedObject* sGameState::findBestScythe()
{
    return findBestOfKind(m_objects, sPlacedObject::kScythe);
}

sPlacedObject* sGameState::findBestSpade()
{
    return findBestOfKind(m_objects, sPlacedObject::kSpade);
}

sPlacedObject* sGameState::findFirstSeedPackage()
{
    return findFirst(m_objects, [](const sPlacedObject& object) { return object.kind == sPlacedObject::kSeedPackage; });
}

void sGameState::collectScythes(std::set<sPlacedObject*>& out)
{
    collectKind(m_objects, sPlacedObject::kScythe, out);
}

void sGameState::collectSpades(std::set<sPlacedObject*>& out)
{
    collectKind(m_objects, sPlacedObject::kSpade, out);
}

void sGameState::collectHotbeds(std::set<sPlacedObject*>& out)
{
    collectKind(m_objects, sPlacedObject::kHotbed, out);
}

void sGameState::collectSeedPackages(std::set<sPlacedObject*>& out)
{
    collectKind(m_objects, sPlacedObject::kSeedPackage, out);
}

void sGameState::collectSprinkles(std::set<sPlacedObject*>& out)
{
    collectKind(m_objects, sPlacedObject::kSprinkle, out);
}

sPlacedObject* sGameState::findSeedPackageFor(std::int32_t key)
{
    return findKindBySpareKey(m_objects, sPlacedObject::kSeedPackage, key);
}

sPlacedObject* sGameState::findHotbedFor(std::int32_t key)
{
    return findKindBySpareKey(m_objects, sPlacedObject::kHotbed, key);
}

sPlacedObject* sGameState::findSprinkleFor(std::int32_t key)
{
    return findKindBySpareKey(m_objects, sPlacedObject::kSprinkle, key);
}

// Needs a tool in hand. With m_carried_object at -1, as reset leaves it, findObject throws, since
// loaded objects have uids of 0 or more and none matches.
std::int32_t sGameState::getCarriedHarvest()
{
    const sPlacedObject& carried = findObject(m_carried_object);
    std::int32_t load = 0;
    for (std::int32_t units : carried.harvest)
        load = addSaturated(load, units);
    return load;
}

// Removes the object together with the tasks aimed at it, both the waiting ones and the one in
// progress. An unknown uid changes nothing, not even tasks that carry that number.
void sGameState::removeObject(std::int32_t uid)
{
    auto found = std::find_if(m_objects.begin(), m_objects.end(),
                              [uid](const sPlacedObject& object) { return object.uid == uid; });
    if (found == m_objects.end())
        return;

    auto aimed = [uid](const sTask& task) { return task.target == uid; };
    // The marks have to be handed over for deletion before the tasks are erased, because the erase
    // destroys the pointers to them.
    for (const sTask& task : m_tasks)
    {
        if (aimed(task))
            deleteViewLater(task.mark);
    }
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), aimed), m_tasks.end());
    // A task in progress must not keep aiming at an object that is gone.
    if (aimed(m_current_task))
    {
        deleteViewLater(m_current_task.mark);
        m_current_task = sTask();
    }
    // The iterator found at the top is still valid, as only task records were changed in between.
    // The erase moves the later objects down by one, so pointers to them no longer fit.
    m_objects.erase(found);
}

// ---- customers -----------------------------------------------------------------------------------

sCustomerState& sGameState::findCustomer(std::int32_t id)
{
    // Throws a string literal for an unknown id, in the same way as findObject does for a uid.
    sCustomerState* customer = findCustomerOrNull(id);
    if (!customer)
        throw "customer not found";
    return *customer;
}

sCustomerState* sGameState::findCustomerOrNull(std::int32_t id)
{
    auto found = std::find_if(m_customers.begin(), m_customers.end(),
                              [id](const sCustomerState& customer) { return customer.id == id; });
    return found == m_customers.end() ? nullptr : &*found;
}

void sGameState::removeCustomer(std::int32_t id)
{
    sCustomerState* customer = findCustomerOrNull(id);
    if (!customer)
        return;
    // The view is removed by id before the record, as the record is about to be overwritten.
    // Without a market scene just the record goes.
    if (iMarket* market = iMarket::getInstance())
        market->removeCustomerView(id);
    *customer = m_customers.back();
    // The last customer has been copied into the gap, so the order of the list is not kept:
    // removing id 5 from 5, 8, 9 leaves 9, 8. Loops that remove while walking the list have to
    // look at the same index again.
    m_customers.pop_back();
}

// Builds the record aside, chooses a goal, prepares the first leg and appends the customer at the
// end, so a false result leaves m_customers unchanged. A goal_waypoint of -1 asks this method to
// choose the goal; any other value is used together with goal_point. The customer's task_count
// decides between a contract customer and a regular one.
bool sGameState::addCustomer(std::int32_t id, std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                             const Vector2& start_point, std::int32_t goal_waypoint, const Vector2& goal_point,
                             bool served, std::int32_t task_price, std::int32_t task_count, float total_time,
                             float offer_time, bool accepted)
{
    iMarket* market = iMarket::getInstance();
    // Without a market there are no waypoints to walk to. The duplicate test keeps ids unique,
    // which findCustomer and the loading code both count on.
    if (!market || m_customers.size() >= kMaxCustomers || findCustomerOrNull(id) || type < 0 ||
        type >= sCustomerState::kTypeCount || !isProduct(product))
        return false;

    sCustomerState customer;
    customer.id = id;
    customer.type = type;
    customer.product = product;
    customer.start_waypoint = start_waypoint;
    customer.position = start_point;
    customer.start_point = start_point;
    customer.served = served ? 1 : 0;
    customer.task_price = task_price;
    customer.task_count = task_count;
    // Derived from task_count and not passed in, so the flag and the count agree from the start;
    // readCustomer makes the same link again for a loaded contract.
    customer.is_task = customer.isContract() ? 1 : 0;
    customer.time_left = total_time;
    customer.total_time = total_time;
    customer.offer_timer = offer_time;
    customer.offer_time = offer_time;
    customer.accepted = accepted ? 1 : 0;
    // A zero in either time means a contract without a limit, and then both clocks start at 60
    // seconds. With an offer time of 0 and a total of 120, both read 60, while offer_time and
    // total_time keep 0 and 120, which is what hasNoTimeLimit tests.
    if (customer.isContract() && (offer_time == 0.0f || total_time == 0.0f))
    {
        customer.time_left = 60.0f;
        customer.offer_timer = 60.0f;
    }
    customer.look = randomIntInRange(0, sCustomerState::kLookCount);
    customer.pose = -1;

    std::int32_t goal = goal_waypoint;
    Vector2 goal_at = goal_point;
    // Stays 1 for a goal passed in by the caller and for one found below. Just the fallback to a
    // random inner point clears it.
    customer.to_counter = 1;
    if (goal == -1)
    {
        if (customer.isContract())
        {
            // A contract customer needs a place of his own. When none is free he is not created,
            // and the caller learns it from the false result.
            goal = market->reserveKontraktPlace();
            if (goal == -1)
                return false;
        }
        else
        {
            // The whole record is passed, so the product and the other fields have to be filled in
            // before this call.
            goal = findBestCounterWayPoint(customer);
        }
        // A contract customer has a place by now, so -1 at this point means a regular customer for
        // whom no counter was chosen; he strolls to an inner point instead.
        if (goal != -1)
        {
            goal_at = market->randomPointNear(goal);
        }
        else
        {
            customer.to_counter = 0;
            goal = market->randomInnerPoint(-1);
            goal_at = market->randomPointNear(goal);
        }
    }
    customer.goal = goal;
    customer.goal_point = goal_at;
    // The way to the goal is walked one waypoint at a time, and just the first leg is prepared
    // here. The customer aims at a random point near the waypoint and not at the waypoint itself.
    customer.waypoint = market->nextWayPointToward(start_waypoint, goal, true);
    customer.waypoint_point = market->randomPointNear(customer.waypoint);

    const Vector2 leg = customer.waypoint_point - start_point;
    const float length = std::sqrt(leg.x * leg.x + leg.y * leg.y);
    float speed = market->getCustomerWalkSpeed(type, customer.look);
    // This has to come after the goal is settled, because the fallback above clears to_counter.
    // Contract customers and strollers keep the plain walking speed.
    if (customer.to_counter && !customer.isContract())
        speed *= market->getCustomerAccelerate();
    customer.state = sCustomerState::kWalking;
    // A leg of no length, or no speed, takes no time and moves nothing (no division by zero).
    if (length > 0.0f && std::isfinite(length) && speed > 0.0f && std::isfinite(speed))
    {
        // For a leg of (3, 4) at speed 2 the length is 5, the direction (0.6, 0.8), the velocity
        // (1.2, 1.6) and the timer 2.5 seconds.
        customer.direction = leg / length;
        customer.velocity = customer.direction * speed;
        customer.leg_timer = length / speed;
    }
    m_customers.push_back(customer);
    return true;
}

std::int32_t sGameState::getFreeWarehouseSpace() const
{
    // The warehouse scene holds the capacity; until it is built there is no room.
    iWareHouse* warehouse = iWareHouse::getInstance();
    if (!warehouse)
        return 0;
    // The result can be negative: a capacity of 100 with 130 units in stock gives -30, so callers
    // should not treat it as a size. The stock is negated in 64 bits, where no 32-bit value
    // overflows.
    return addSaturated(warehouse->getCapacity(), -std::int64_t{getTotalStock()});
}

// ---- farmer and stock ----------------------------------------------------------------------------

bool sGameState::isPersonBusy() const
{
    // A task still waiting in the list counts as busy, even when the farmer stands idle and has
    // not set out.
    return !m_tasks.empty() || isFarmerUnderway() || m_person_mode != kModeIdle;
}

bool sGameState::isScytheJob() const
{
    return m_job_kind >= kHoldsFirstScythe && m_job_kind <= kHoldsFirstScythe + 2;
}

std::int32_t sGameState::getTotalStock() const
{
    std::int32_t total = 0;
    // Adding with addSaturated keeps the total from wrapping to a negative number when stocks are
    // very large: two stocks of 2000000000 would exceed 32 bits.
    for (const sProductState& product : m_products)
        total = addSaturated(total, product.stock);
    return total;
}

// ---- the save stream -----------------------------------------------------------------------------
//
// Records are written field by field at their stated sizes; padding, reserved words and view links
// are zeros, and links read back null.

namespace
{

// These are the sizes of one record as written by writeObject, writeCustomer and writeTask, and
// the readers hand them to readCount together with the cap. A change in a writer has to be matched
// here. A task takes 8 bytes for its position and 4 for its target, which makes 12.
constexpr std::size_t kObjectBytes = 136;
constexpr std::size_t kCustomerBytes = 236;
constexpr std::size_t kTaskBytes = 12;
constexpr std::int32_t kHighestJobKind = 10;
constexpr std::int32_t kLastBuildingLevel = 2;

// Both ends belong to the range, so callers pass the last legal value, such as kCropCount - 1, and
// not the count.
bool inRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

// A count or amount that cannot be negative; a negative one becomes 0 (logged).
std::int32_t readNonNegative(cSaveReader& in, const char* what)
{
    const std::int32_t value = in.readInt();
    if (value >= 0)
        return value;
    in.repaired(std::string(what) + " was negative");
    return 0;
}

// Writes 44 bytes: nine values of 4 bytes, two flags and six zeros. Nothing in the stream names a
// field, so readField must take them in exactly this order.
void writeField(cSaveWriter& out, const sFieldState& field)
{
    out.writeFloat(field.water);
    out.writeFloat(field.fertiliser);
    out.writeInt(field.state);
    out.writeInt(field.crop);
    out.writeFloat(field.stage_timer);
    out.writeFloat(field.growth_time);
    out.writeFloat(field.water_use);
    out.writeFloat(field.fertiliser_use);
    out.writeInt(field.hotbed);
    out.writeByte(field.under_hotbed);
    out.writeByte(field.sprinkled);
    // Two bytes of padding after the two flags, then four in place of the link to the view.
    out.writeZeros(2 + 4);
}

void readField(cSaveReader& in, sFieldState& field)
{
    field.water = in.readFiniteFloat(0.0f, "a plot's water");
    field.fertiliser = in.readFiniteFloat(100.0f, "a plot's fertiliser");
    field.state = in.readInt();
    field.crop = in.readInt();
    field.stage_timer = in.readFiniteFloat(0.0f, "a plot's stage timer");
    field.growth_time = in.readFiniteFloat(0.0f, "a plot's growth time");
    field.water_use = in.readFiniteFloat(0.0f, "a plot's water use");
    field.fertiliser_use = in.readFiniteFloat(0.0f, "a plot's fertiliser use");
    // Taken as it stands, because the placed objects come later in the stream; checkLinks tests
    // the uid once they are known.
    field.hotbed = in.readInt();
    field.under_hotbed = in.readByte();
    field.sprinkled = in.readByte();
    in.skip(2 + 4);
    // The record being filled is a copy of the running game, so an old view pointer would
    // otherwise remain in it.
    field.view = nullptr;
    // State 4 is in the gap that isKnownState leaves, and crop 13 is one past the last kind.
    // Either of them resets state, crop and both timers together, so that they fit each other;
    // water, fertiliser and hotbed are kept.
    if (!sFieldState::isKnownState(field.state) || !inRange(field.crop, sFieldState::kNoCrop, kCropCount - 1))
    {
        in.repaired("a plot of state " + std::to_string(field.state) + " and crop " + std::to_string(field.crop) +
                    " became dry grass");
        field.state = sFieldState::kDry;
        field.crop = 0;
        field.stage_timer = 0.0f;
        field.growth_time = 0.0f;
    }
}

// Must put out exactly kObjectBytes in the order readObject takes them. One field more or less
// here would shift everything that follows in the file.
void writeObject(cSaveWriter& out, const sPlacedObject& object)
{
    out.writeInt(object.model);
    out.writeInt(object.uid);
    out.writeInt(object.kind);
    out.writeVector(object.position);
    out.writeInt(object.drag_state);
    out.writeInt(object.seed_kind);
    out.writeByte(object.paid);
    out.writeZeros(3);
    out.writeInt(object.uses_left);
    out.writeInt(object.max_uses);
    out.writeInt(object.capacity);
    for (std::int32_t units : object.harvest)
        out.writeInt(units);
    out.writeInt(object.hotbed_anchor);
    out.writeInt(object.sprinkle_anchor);
    out.writeFloat(object.expand_timer);
    out.writeFloat(object.life_timer);
    // Zeros for the link to the view and for the spare slots, which readObject sets anew without
    // looking at these bytes.
    out.writeZeros(4 + 20);
}

// Models each kind has: 3 spades, 4 scythes; the other kinds are numbered at most like crop kinds.
bool isKnownModel(std::int32_t kind, std::int32_t model)
{
    switch (kind)
    {
    case sPlacedObject::kSpade: return inRange(model, 0, 2);
    case sPlacedObject::kScythe: return inRange(model, 0, 3);
    default: return inRange(model, 0, kCropCount - 1);
    }
}

// False when the object cannot be kept (it is dropped).
bool readObject(cSaveReader& in, sPlacedObject& object)
{
    // The whole record is read before anything is judged, so that a dropped object still leaves
    // the reader at the start of the next one.
    object.model = in.readInt();
    object.uid = in.readInt();
    object.kind = in.readInt();
    object.position = in.readFiniteVector(Vector2(256.0f, 256.0f), "a placed object's position");
    object.drag_state = in.readInt();
    object.seed_kind = in.readInt();
    object.paid = in.readByte();
    in.skip(3);
    object.uses_left = in.readInt();
    object.max_uses = in.readInt();
    object.capacity = in.readInt();
    for (std::int32_t& units : object.harvest)
        units = std::max(in.readInt(), 0);
    object.hotbed_anchor = in.readInt();
    object.sprinkle_anchor = in.readInt();
    object.expand_timer = in.readFiniteFloat(0.0f, "a placed object's start timer");
    object.life_timer = in.readFiniteFloat(0.0f, "a placed object's life timer");
    in.skip(4 + 20);
    object.view = nullptr;
    object.spare = {};

    // A uid below 0 is refused because links such as m_carried_object use -1 for no object, and an
    // object with that uid would be taken for none.
    if (!sPlacedObject::isKnownKind(object.kind) || !isKnownModel(object.kind, object.model) || object.uid < 0)
    {
        in.repaired("a placed object of kind " + std::to_string(object.kind) + ", model " +
                    std::to_string(object.model) + " and uid " + std::to_string(object.uid) + " was dropped");
        return false;
    }
    const bool seeds = object.kind == sPlacedObject::kSeedPackage;
    // The rule depends on the kind: a seed package needs a crop kind from 0 to kCropCount - 1, any
    // other object needs -1. A package with a bad kind is dropped, since nothing tells which seed
    // it held; another object just gets its -1 back and stays.
    if (seeds ? !inRange(object.seed_kind, 0, kCropCount - 1) : object.seed_kind != -1)
    {
        if (seeds)
        {
            in.repaired("a seed package of seed kind " + std::to_string(object.seed_kind) + " was dropped");
            return false;
        }
        object.seed_kind = -1;
    }
    // An unknown drag state costs the object nothing but the state: it lies where it was, and no
    // log entry is made.
    if (!inRange(object.drag_state, sPlacedObject::kLying, sPlacedObject::kNewlyBought))
        object.drag_state = sPlacedObject::kLying;
    return true;
}

void writeProduct(cSaveWriter& out, const sProductState& product)
{
    out.writeInt(product.stock);
    out.writeInt(product.price);
    out.writeInt(product.base_price);
    out.writeFloat(product.demand);
    out.writeZeros(4);
}

void readProduct(cSaveReader& in, sProductState& product)
{
    product.stock = readNonNegative(in, "a product's stock");
    product.price = in.readInt();
    product.base_price = in.readInt();
    product.demand = in.readFiniteFloat(0.0f, "a product's demand");
    in.skip(4);
}

void writePlace(cSaveWriter& out, const sProductionPlace& place)
{
    out.writeInt(place.state);
    out.writeInt(place.type);
    out.writeInt(place.level);
    out.writeVector(place.position);
    out.writeInt(place.loaded);
    out.writeInt(place.loaded2);
    out.writeFloat(place.progress);
    // Stands for the two spare floats, as the four zeros further on stand for the spare byte and
    // its padding.
    out.writeZeros(4 + 4);
    out.writeInt(place.price);
    out.writeZeros(1 + 3);
}

void readPlace(cSaveReader& in, sProductionPlace& place)
{
    place.state = in.readInt();
    place.type = in.readInt();
    place.level = in.readInt();
    place.position = in.readFiniteVector(Vector2(), "a production place's position");
    place.loaded = readNonNegative(in, "a production place's first input");
    place.loaded2 = readNonNegative(in, "a production place's second input");
    place.progress = in.readFiniteFloat(0.0f, "a production place's progress");
    in.skip(4 + 4);
    place.price = in.readInt();
    in.skip(1 + 3);
    // The stream carries nothing for these, and the place being filled is a copy from the running
    // game, so they have to be cleared by hand.
    place.spare = 0.0f;
    place.spare2 = 0.0f;
    place.spare_byte = 0;

    // The type has to be settled first, because the legal levels and the clearing of the inputs
    // below depend on it.
    if (!inRange(place.type, sProductionPlace::kEmpty, kBuildingTypeCount - 1))
    {
        in.repaired("a production place of building type " + std::to_string(place.type) + " was emptied");
        place.type = sProductionPlace::kEmpty;
    }
    // For an empty place the range shrinks to -1 alone, for a building it is 0 to 2. An empty
    // place of level 2 therefore becomes -1, and a building of level 5 becomes 2.
    const std::int32_t lowest = place.type == sProductionPlace::kEmpty ? -1 : 0;
    const std::int32_t highest = place.type == sProductionPlace::kEmpty ? -1 : kLastBuildingLevel;
    if (!inRange(place.level, lowest, highest))
    {
        in.repaired("a production place's building level " + std::to_string(place.level) + " was corrected");
        place.level = std::clamp(place.level, lowest, highest);
    }
    // This also catches a place that was emptied a few lines above for its unknown type, whose
    // inputs had already been read from the file.
    if (place.type == sProductionPlace::kEmpty)
    {
        place.loaded = 0;
        place.loaded2 = 0;
        place.progress = 0.0f;
    }
}

void writeCounter(cSaveWriter& out, const sCounterState& counter)
{
    out.writeInt(counter.stage);
    out.writeInt(counter.owner);
    out.writeInt(counter.index);
    out.writeInt(counter.price);
    out.writeInt(counter.shelves);
    for (const sShelf& shelf : counter.shelf)
    {
        out.writeInt(shelf.count);
        out.writeInt(shelf.product);
        out.writeInt(shelf.capacity);
        out.writeZeros(4);
        out.writeInt(shelf.price);
    }
    out.writeInt(counter.shelf_level);
    // Bytes after the terminator are zeros.
    bool ended = false;
    for (std::size_t i = 0; i < sCounterState::kNameBytes; ++i)
    {
        // Turns true at the first zero byte, or at the last byte whatever it holds, and stays
        // true. The name abc gives three letters and 125 zeros, so leftovers of a longer name do
        // not reach the file, and a name filling the array loses its last byte.
        ended = ended || counter.name[i] == '\0' || i + 1 == sCounterState::kNameBytes;
        out.writeByte(ended ? 0 : static_cast<std::uint8_t>(counter.name[i]));
    }
    out.writeZeros(4);
}

// The caller passes the counter's place in the array, and that place decides the index. The other
// values out of range are mended and logged, so a counter is kept in any case.
void readCounter(cSaveReader& in, sCounterState& counter, std::int32_t index)
{
    counter.stage = in.readInt();
    counter.owner = in.readInt();
    // Read just to compare it with the place in the array; a difference is logged and the stored
    // number is then ignored.
    const std::int32_t stored_index = in.readInt();
    counter.price = in.readInt();
    counter.shelves = in.readInt();
    for (sShelf& shelf : counter.shelf)
    {
        shelf.count = readNonNegative(in, "a shelf's count");
        shelf.product = in.readInt();
        shelf.capacity = in.readInt();
        in.skip(4);
        shelf.price = in.readInt();
        shelf.spare = 0;
        // -1 is legal and means an empty shelf. For an unknown product the count goes to 0 as
        // well, so that no units of nothing remain on the shelf.
        if (!inRange(shelf.product, -1, kProductCount - 1))
        {
            in.repaired("a shelf of product " + std::to_string(shelf.product) + " was emptied");
            shelf.product = -1;
            shelf.count = 0;
        }
    }
    counter.shelf_level = in.readInt();
    for (char& c : counter.name)
        c = static_cast<char>(in.readByte());
    in.skip(4);
    counter.spare = 0;

    // A name that fills its 128 bytes is cut to keep its terminator.
    if (std::find(counter.name.begin(), counter.name.end(), '\0') == counter.name.end())
        in.repaired("counter " + std::to_string(index) + "'s trader name had no end and was cut to " +
                    std::to_string(sCounterState::kNameBytes - 1) + " bytes");
    // Done for any name, not just for one without an end, so code that reads it as a
    // zero-terminated string stops within the array.
    counter.name.back() = '\0';
    if (stored_index != index)
        in.repaired("counter " + std::to_string(index) + " carried the index " + std::to_string(stored_index));
    counter.index = index;
    if (!inRange(counter.stage, sCounterState::kEmptyPlace, sCounterState::kTopStage))
    {
        in.repaired("counter " + std::to_string(index) + " had the stage " + std::to_string(counter.stage));
        counter.stage = std::clamp(counter.stage, sCounterState::kEmptyPlace, sCounterState::kTopStage);
    }
    if (!inRange(counter.owner, sCounterState::kCompetitor, sCounterState::kTrader))
    {
        in.repaired("counter " + std::to_string(index) + " had the owner " + std::to_string(counter.owner));
        // Not clamped like the stage: the nearest legal owner would hand the counter to a
        // competitor for -5 and to a trader for 7. A free counter belongs to nobody.
        counter.owner = sCounterState::kFree;
    }
    if (!inRange(counter.shelves, 0, kShelfCount))
    {
        in.repaired("counter " + std::to_string(index) + " had " + std::to_string(counter.shelves) + " shelves");
        counter.shelves = std::clamp<std::int32_t>(counter.shelves, 0, kShelfCount);
    }
    if (!inRange(counter.shelf_level, 0, sCounterState::kTopStage))
    {
        in.repaired("counter " + std::to_string(index) + " had the shelf level " + std::to_string(counter.shelf_level));
        counter.shelf_level = std::clamp(counter.shelf_level, 0, sCounterState::kTopStage);
    }
}

// Must put out exactly kCustomerBytes, 236, in the order readCustomer takes them. Runs of zeros
// after the flags bring the next value back to a multiple of four bytes.
void writeCustomer(cSaveWriter& out, const sCustomerState& customer)
{
    out.writeInt(customer.lookup_key);
    // 72 spare bytes, three spare flags and one byte of padding.
    out.writeZeros(72 + 3 + 1);
    out.writeInt(customer.id);
    out.writeInt(customer.type);
    out.writeInt(customer.look);
    out.writeInt(customer.pose);
    out.writeVector(customer.position);
    out.writeVector(customer.velocity);
    out.writeVector(customer.direction);
    out.writeFloat(customer.turn_left);
    out.writeFloat(customer.turn_speed);
    out.writeFloat(customer.heading);
    out.writeInt(customer.state);
    out.writeInt(customer.waypoint);
    out.writeVector(customer.waypoint_point);
    out.writeInt(customer.start_waypoint);
    out.writeVector(customer.start_point);
    out.writeInt(customer.goal);
    out.writeVector(customer.goal_point);
    out.writeFloat(customer.leg_timer);
    out.writeByte(customer.to_counter);
    out.writeZeros(3);
    out.writeInt(customer.product);
    out.writeByte(customer.served);
    out.writeZeros(3);
    out.writeInt(customer.task_count);
    out.writeInt(customer.task_price);
    out.writeZeros(4);
    out.writeFloat(customer.offer_timer);
    out.writeFloat(customer.time_left);
    out.writeByte(customer.accepted);
    out.writeByte(customer.is_task);
    out.writeZeros(2);
    out.writeInt(customer.lookup_key2);
    out.writeZeros(4);
    out.writeFloat(customer.offer_time);
    out.writeFloat(customer.total_time);
    out.writeZeros(1 + 2);
    out.writeByte(customer.offer_warned);
    out.writeByte(customer.time_warned);
    out.writeByte(customer.fail_played);
    out.writeByte(customer.gone_played);
    out.writeZeros(1);
}

// False when the customer cannot be kept (it is dropped).
bool readCustomer(cSaveReader& in, sCustomerState& customer)
{
    // Starting from the defaults clears the spare members, for which the stream is merely skipped
    // below.
    customer = sCustomerState();
    customer.lookup_key = in.readInt();
    in.skip(72 + 3 + 1);
    customer.id = in.readInt();
    customer.type = in.readInt();
    customer.look = in.readInt();
    customer.pose = in.readInt();
    // Position, waypoint point and goal point are read without a fallback, so that the test
    // further down can drop a customer for whom one of them is not finite. Velocity and direction
    // fall back to zero and do not cost him his record.
    customer.position = in.readVector();
    customer.velocity = in.readFiniteVector(Vector2(), "a customer's velocity");
    customer.direction = in.readFiniteVector(Vector2(), "a customer's direction");
    customer.turn_left = in.readFiniteFloat(0.0f, "a customer's turn");
    customer.turn_speed = in.readFiniteFloat(0.0f, "a customer's turn speed");
    customer.heading = in.readFiniteFloat(0.0f, "a customer's heading");
    customer.state = in.readInt();
    customer.waypoint = in.readInt();
    customer.waypoint_point = in.readVector();
    customer.start_waypoint = in.readInt();
    customer.start_point = in.readFiniteVector(Vector2(), "a customer's start point");
    customer.goal = in.readInt();
    customer.goal_point = in.readVector();
    customer.leg_timer = in.readFiniteFloat(0.0f, "a customer's leg timer");
    customer.to_counter = in.readFlag();
    in.skip(3);
    customer.product = in.readInt();
    customer.served = in.readFlag();
    in.skip(3);
    customer.task_count = in.readInt();
    customer.task_price = in.readInt();
    in.skip(4);
    customer.offer_timer = in.readFiniteFloat(0.0f, "a customer's offer timer");
    customer.time_left = in.readFiniteFloat(0.0f, "a customer's time left");
    customer.accepted = in.readFlag();
    customer.is_task = in.readFlag();
    in.skip(2);
    customer.lookup_key2 = in.readInt();
    in.skip(4);
    customer.offer_time = in.readFiniteFloat(0.0f, "a customer's offer time");
    customer.total_time = in.readFiniteFloat(0.0f, "a customer's total time");
    in.skip(1 + 2);
    customer.offer_warned = in.readFlag();
    customer.time_warned = in.readFlag();
    customer.fail_played = in.readFlag();
    customer.gone_played = in.readFlag();
    in.skip(1);

    const auto finite = [](const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    // The type, look, product and state have no sensible replacement, so a value out of range
    // drops the whole customer. As the record has been read to its end, the next customer is still
    // found in its place.
    if (!inRange(customer.type, 0, sCustomerState::kTypeCount - 1) ||
        !inRange(customer.look, 0, sCustomerState::kLookCount - 1) ||
        !inRange(customer.product, 0, kProductCount - 1) ||
        !inRange(customer.state, sCustomerState::kWalking, sCustomerState::kLastState) ||
        !finite(customer.position) || !finite(customer.waypoint_point) || !finite(customer.goal_point))
    {
        in.repaired("customer " + std::to_string(customer.id) + " of type " + std::to_string(customer.type) +
                    ", look " + std::to_string(customer.look) + ", product " + std::to_string(customer.product) +
                    " and state " + std::to_string(customer.state) + " was dropped");
        return false;
    }
    // Legal are -1, before the first stop, and the standing animations 4 to 7. Anything else, such
    // as 2, becomes 4.
    if (customer.pose != -1 && !inRange(customer.pose, 4, 7))
        customer.pose = 4;
    // A record asking for goods is a contract whatever its flag says; a contract customer walking away
    // after his delivery asks for nothing and keeps his flag.
    if (customer.isContract())
        customer.is_task = 1;
    return true;
}

void writeTask(cSaveWriter& out, const sTask& task)
{
    out.writeVector(task.position);
    out.writeInt(task.target);
}

void readTask(cSaveReader& in, sTask& task)
{
    // The mark is not part of the stream. A fresh task rids the record of the one it held before,
    // which matters for m_current_task, a copy from the running game.
    task = sTask();
    task.position = in.readFiniteVector(Vector2(), "a task's position");
    task.target = in.readInt();
}

void writeAward(cSaveWriter& out, const sAwardStat& award)
{
    out.writeByte(award.earned);
    out.writeByte(award.shown);
    out.writeZeros(2);
    out.writeInt(award.progress);
    out.writeZeros(4);
}

void readAward(cSaveReader& in, sAwardStat& award)
{
    award.earned = in.readFlag();
    award.shown = in.readFlag();
    in.skip(2);
    award.progress = in.readInt();
    in.skip(4);
    // Cleared by hand because its four bytes are skipped in the stream.
    award.spare = 0;
}

// Reads a counted list of records; a record that cannot be kept, or whose key (uid, id) an earlier
// record holds, is dropped.
template <class Record, class ReadRecord, class KeyOf>
void readUniqueList(cSaveReader& in, std::vector<Record>& list, std::size_t cap, std::size_t record_bytes,
                    const char* what, ReadRecord readRecord, KeyOf keyOf)
{
    // count is the number of records in the file; the list ends up shorter when some are dropped.
    // Records have a fixed size, so a dropped one does not disturb the rest.
    const std::uint32_t count = in.readCount(static_cast<std::uint32_t>(cap), record_bytes, what);
    list.clear();
    list.reserve(count);
    std::set<std::int32_t> keys;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Record record;
        if (!readRecord(in, record))
            continue;
        // The key is noted only for a record that readRecord kept, so a dropped one does not block
        // a later record with the same key. Of two with equal keys the first stays: keys 7, 9, 7
        // leave 7 and 9.
        if (!keys.insert(keyOf(record)).second)
        {
            in.repaired(std::string("a second record of ") + what + " with the key " + std::to_string(keyOf(record)) +
                        " was dropped");
            continue;
        }
        list.push_back(record);
    }
}

// Has to remain the last thing written and to come to exactly kTailBytes, since readStream
// compares the bytes left with that number before reading it. One more award would add 12 bytes,
// one more tutorial value 4.
void writeTail(cSaveWriter& out, const sGameState& state)
{
    for (std::int32_t value : state.m_tutorial_states)
        out.writeInt(value);
    for (std::int32_t value : state.m_tutorial_values)
        out.writeInt(value);
    for (const sAwardStat& award : state.m_award_stats)
        writeAward(out, award);
}

} // namespace

// The order of these calls is the file format: there are no tags or lengths besides the counts of
// the lists. A field added, moved or resized here needs the same change in readStream, or the
// values after it are read from the wrong bytes.
void sGameState::write(cSaveWriter& out) const
{
    out.writeByte(m_person_variant);
    out.writeFloat(m_scenario_clock);
    out.writeInt(m_money);
    out.writeInt(m_bonus_money);
    out.writeInt(m_bonus_market_experience);
    out.writeInt(m_bonus_farm_experience);
    out.writeInt(m_bonus_manufacture_experience);
    out.writeVector(m_person_position);
    out.writeFloat(m_walk_time);
    out.writeFloat(m_walk_duration);
    out.writeVector(m_walk_start);
    out.writeVector(m_walk_target);
    out.writeFloat(m_person_angle);
    // The file keeps the start before the clock, and the job kind before the worker state.
    out.writeFloat(m_job_clock_start);
    out.writeFloat(m_job_clock);
    // Zeros in place of the four spare job members, of which the second is a single byte.
    out.writeZeros(4 + 1 + 4 + 4);
    out.writeInt(m_job_kind);
    out.writeInt(m_person_mode);
    out.writeFloat(m_job_timer);
    out.writeInt(m_target_field);
    out.writeFloat(m_pot_water);
    out.writeInt(m_carried_object);
    out.writeInt(m_next_object);
    for (const sUpgradeLimit& limit : m_upgrade_limits)
    {
        out.writeInt(limit.first);
        out.writeInt(limit.second);
    }
    out.writeZeros(1);
    for (std::int32_t value : m_level_states)
        out.writeInt(value);
    for (const sFieldState& field : m_fields)
        writeField(out, field);
    out.writeInt(m_owned_field_count);
    out.writeInt(m_field_limit);
    for (std::int32_t stock : m_seed_stock)
        out.writeInt(stock);
    // Lists are written up to the caps the reader accepts.
    const std::size_t objects = std::min(m_objects.size(), kMaxObjects);
    // The count written is the capped one, matching the loop below. With the full size of a longer
    // list the reader would expect records that are not there.
    out.writeUInt(static_cast<std::uint32_t>(objects));
    for (std::size_t i = 0; i < objects; ++i)
        writeObject(out, m_objects[i]);

    // Section 1: counts, products, places, counters.
    out.writeInt(m_sprinkle_count);
    out.writeInt(m_hotbed_count);
    for (const sProductState& product : m_products)
        writeProduct(out, product);
    for (const sProductState& product : m_competitor_products)
        writeProduct(out, product);
    out.writeZeros(3 * 8);
    for (const sProductionPlace& place : m_places)
        writePlace(out, place);
    for (const sCounterState& counter : m_counters)
        writeCounter(out, counter);
    out.writeInt(m_counter_limit);

    // Sections 2 to 5: customers, tasks, the task in progress, the customer timers.
    const std::size_t customers = std::min(m_customers.size(), kMaxCustomers);
    out.writeUInt(static_cast<std::uint32_t>(customers));
    for (std::size_t i = 0; i < customers; ++i)
        writeCustomer(out, m_customers[i]);
    const std::size_t tasks = std::min(m_tasks.size(), kMaxTasks);
    out.writeUInt(static_cast<std::uint32_t>(tasks));
    for (std::size_t i = 0; i < tasks; ++i)
        writeTask(out, m_tasks[i]);
    // The word says whether a task follows: 0 stands alone, 1 is followed by the 12 bytes of the
    // task. readStream rejects any other number.
    if (m_current_task.isActive())
    {
        out.writeUInt(1);
        writeTask(out, m_current_task);
    }
    else
    {
        out.writeUInt(0);
    }
    out.writeFloat(m_customer_interval);
    out.writeFloat(m_customer_timer);

    // Section 6: the current level.
    m_level.write(out);

    // Sections 7 to 9.
    for (const sLevelGoal& goal : m_level_goals)
        goal.write(out);
    out.writeByte(m_level_announced);
    out.writeByte(m_level_accepted);
    out.writeFloat(m_level_clock);
    out.writeFloat(m_price_revision_timer);
    // The seven flags have no names in the file, so this list and the list of pointers in
    // readStream must keep the same order.
    for (std::int32_t flag : {m_market_flag, m_manufacture_flag, m_building_shop_flag, m_luxury_flag, m_seeds_flag,
                              m_tools_flag, m_cargo_flag})
        out.writeInt(flag);
    for (std::uint8_t mark : m_new_marks)
        out.writeByte(mark);
    out.writeInt(m_completed_levels);
    out.writeByte(m_all_watered);
    out.writeFloat(m_all_watered_time);
    out.writeByte(m_all_producing);
    out.writeFloat(m_all_producing_time);
    out.writeZeros(1 + 4);
    out.writeByte(m_task_streak);
    out.writeInt(m_market_experience);
    out.writeInt(m_farm_experience);
    out.writeInt(m_manufacture_experience);

    // Section 10 and the tail.
    const std::size_t experience = std::min(m_product_experience.size(), kMaxProductExperience);
    out.writeUInt(static_cast<std::uint32_t>(experience));
    for (std::size_t i = 0; i < experience; ++i)
        out.writeInt(m_product_experience[i]);
    writeTail(out, *this);
}

void sGameState::read(cSaveReader& in)
{
    // Everything goes into a copy first, so that a damaged file leaves the record as it was.
    sGameState loaded = *this;
    // Members that the stream does not hold, such as the texts and the stars, keep their present
    // values, because the record being filled began as a copy of this one.
    loaded.readStream(in);
    *this = std::move(loaded);
    // Only a file that loads reports what was mended in it.
    in.logRepairs();
    // Must run before the bonuses are paid: it recognises the waiting level by the unpaid amounts,
    // which payPendingBonuses sets to 0.
    countLevelEndedUntaken();
    payPendingBonuses();
}

void sGameState::countLevelEndedUntaken()
{
    // A save written while a finished level's window waited for its Take holds the level's bonuses
    // unpaid and the level not yet counted (the Take counts it). The game comes back without that
    // window: the level counts as the Take would have, else its letter would come again and its bonus
    // be paid twice.
    const bool bonus_waits = m_bonus_money > 0 || m_bonus_market_experience > 0 || m_bonus_farm_experience > 0 ||
                             m_bonus_manufacture_experience > 0;
    // With four levels completed and level 4 current, a waiting bonus raises the count to 5. After
    // that the two numbers differ, so a second call would not count the level again. A level
    // already announced or accepted is left alone.
    if (bonus_waits && !m_level_announced && !m_level_accepted && m_level.level_number == m_completed_levels)
        ++m_completed_levels;
}

// Takes the fields in the order in which write puts them out and checks each as it comes. Values
// that refer to placed objects wait until the objects have been read; the last of them are tested
// in checkLinks at the end. Harmless faults are mended and noted through repaired, while a stream
// whose shape is wrong goes to fail.
void sGameState::readStream(cSaveReader& in)
{
    // Supplies the fallbacks for numbers that are not finite, so that a mended value equals that
    // of a new game.
    const sGameState& fresh = newGameValues();

    m_person_variant = in.readByte();
    if (m_person_variant > 1)
    {
        in.repaired("the farmer's look " + std::to_string(m_person_variant) + " became 1");
        m_person_variant = 1;
    }
    m_scenario_clock = in.readFiniteFloat(fresh.m_scenario_clock, "the scenario clock");
    m_money = readNonNegative(in, "the money");
    m_bonus_money = readNonNegative(in, "the money bonus");
    m_bonus_market_experience = readNonNegative(in, "the market experience bonus");
    m_bonus_farm_experience = readNonNegative(in, "the farm experience bonus");
    m_bonus_manufacture_experience = readNonNegative(in, "the manufacture experience bonus");
    m_person_position = in.readFiniteVector(fresh.m_person_position, "the farmer's position");
    m_walk_time = in.readFiniteFloat(fresh.m_walk_time, "the farmer's walk time");
    m_walk_duration = in.readFiniteFloat(fresh.m_walk_duration, "the farmer's walk duration");
    // Both ends of the walk fall back to the position just read, and not to that of a new game, so
    // the position has to be read before them.
    m_walk_start = in.readFiniteVector(m_person_position, "the start of the farmer's walk");
    m_walk_target = in.readFiniteVector(m_person_position, "the end of the farmer's walk");
    m_person_angle = in.readFiniteFloat(fresh.m_person_angle, "the farmer's facing");
    m_job_clock_start = in.readFiniteFloat(fresh.m_job_clock_start, "the job clock's start");
    m_job_clock = in.readFiniteFloat(fresh.m_job_clock, "the job clock");
    in.skip(4 + 1 + 4 + 4);
    m_job_spare = 0;
    m_job_spare_byte = 0;
    m_job_spare2 = 0;
    m_job_spare3 = 0;
    m_job_kind = in.readInt();
    m_person_mode = in.readInt();
    m_job_timer = in.readFiniteFloat(fresh.m_job_timer, "the job timer");
    m_target_field = in.readInt();
    m_pot_water = in.readFiniteFloat(fresh.m_pot_water, "the pot's water");
    m_carried_object = in.readInt();
    m_next_object = in.readInt();
    // A leg that cannot be walked (no duration) ends where it stands: the farmer is placed at its end.
    if (m_walk_duration <= 0.0f && m_person_position != m_walk_target)
    {
        in.repaired("the farmer's walk had no duration; he stands at its end");
        m_person_position = m_walk_target;
        m_walk_time = 0.0f;
    }
    if (!inRange(m_job_kind, kHoldsNothing, kHighestJobKind))
    {
        in.repaired("the farmer held the unknown tool " + std::to_string(m_job_kind));
        m_job_kind = kHoldsNothing;
    }
    // Idle has a test of its own beside the range of working states from 0 to kModeWateringHose,
    // so both have to be kept when a state is added.
    if (!inRange(m_person_mode, 0, kModeWateringHose) && m_person_mode != kModeIdle)
    {
        in.repaired("the farmer's unknown worker state " + std::to_string(m_person_mode) + " became idle");
        m_person_mode = kModeIdle;
    }
    // -1 is legal and means no plot, so it is let through together with the plot numbers.
    if (!inRange(m_target_field, -1, kFieldCount - 1))
    {
        in.repaired("the farmer's target plot " + std::to_string(m_target_field) + " was cleared");
        m_target_field = -1;
    }

    for (sUpgradeLimit& limit : m_upgrade_limits)
    {
        limit.first = in.readInt();
        limit.second = in.readInt();
    }
    in.skip(1);
    m_level_states_spare = 0;
    for (std::int32_t& value : m_level_states)
        value = in.readInt();
    for (sFieldState& field : m_fields)
        readField(in, field);
    // Both numbers are forced into 0 to kFieldCount without a log entry, as they may serve as
    // bounds for the plots.
    m_owned_field_count = std::clamp<std::int32_t>(in.readInt(), 0, kFieldCount);
    m_field_limit = std::clamp<std::int32_t>(in.readInt(), 0, kFieldCount);
    for (std::int32_t& stock : m_seed_stock)
        stock = readNonNegative(in, "a seed stock");

    readUniqueList(in, m_objects, kMaxObjects, kObjectBytes, "placed objects", readObject,
                   [](const sPlacedObject& object) { return object.uid; });
    // Has to follow the object list and come before the tasks: a task or a link naming the uid of
    // a tool put back here then finds its object and is kept.
    restoreStartingTools(in);

    // Section 1.
    m_sprinkle_count = readNonNegative(in, "the sprinkler count");
    m_hotbed_count = readNonNegative(in, "the hotbed count");
    for (sProductState& product : m_products)
        readProduct(in, product);
    for (sProductState& product : m_competitor_products)
        readProduct(in, product);
    in.skip(3 * 8);
    for (sProductionPlace& place : m_places)
        readPlace(in, place);
    for (std::size_t i = 0; i < kCounterCount; ++i)
        readCounter(in, m_counters[i], static_cast<std::int32_t>(i));
    m_counter_limit = in.readInt();

    // Section 2: customers.
    readUniqueList(in, m_customers, kMaxCustomers, kCustomerBytes, "customers", readCustomer,
                   [](const sCustomerState& customer) { return customer.id; });

    // Sections 3 and 4: tasks, by the id of their target.
    const std::uint32_t task_count = in.readCount(kMaxTasks, kTaskBytes, "tasks");
    m_tasks.clear();
    m_tasks.reserve(task_count);
    for (std::uint32_t i = 0; i < task_count; ++i)
    {
        sTask task;
        readTask(in, task);
        // Works because the placed objects are already in m_objects; read earlier, a task aimed at
        // a tool would be dropped.
        if (isTaskTarget(task.target))
            m_tasks.push_back(task);
        else
            in.repaired("a task aimed at the unknown target " + std::to_string(task.target) + " was dropped");
    }
    const std::uint32_t in_progress = in.readUInt();
    // This word cannot be mended like a single field: with a value of 2 it is unknown whether the
    // 12 bytes of a task follow, and a wrong guess would shift all the rest.
    if (in_progress > 1)
        in.fail("the word of the task in progress is " + std::to_string(in_progress));
    m_current_task = sTask();
    if (in_progress == 1)
    {
        readTask(in, m_current_task);
        if (!isTaskTarget(m_current_task.target))
        {
            in.repaired("the task in progress aimed at the unknown target " + std::to_string(m_current_task.target));
            m_current_task = sTask();
            // He stands idle where he is rather than going on with a job at nothing.
            m_person_mode = kModeIdle;
            m_walk_target = m_person_position;
        }
    }
    m_customer_interval = in.readFiniteFloat(fresh.m_customer_interval, "the customer interval");
    m_customer_timer = in.readFiniteFloat(fresh.m_customer_timer, "the customer timer");

    // Section 6: the current level.
    m_level.read(in);

    // Sections 7 to 9.
    for (sLevelGoal& goal : m_level_goals)
        goal.read(in);
    m_level_announced = in.readFlag();
    m_level_accepted = in.readFlag();
    m_level_clock = in.readFiniteFloat(0.0f, "the level clock");
    m_price_revision_timer = in.readFiniteFloat(fresh.m_price_revision_timer, "the price revision timer");
    // Pointers let the loop fill seven separate members; their order must be that of the list in
    // write.
    for (std::int32_t* flag : {&m_market_flag, &m_manufacture_flag, &m_building_shop_flag, &m_luxury_flag,
                               &m_seeds_flag, &m_tools_flag, &m_cargo_flag})
        *flag = in.readInt();
    for (std::uint8_t& mark : m_new_marks)
        mark = in.readFlag();
    m_completed_levels = readNonNegative(in, "the completed levels");
    m_all_watered = in.readFlag();
    m_all_watered_time = in.readFiniteFloat(0.0f, "the watering award's time");
    m_all_producing = in.readFlag();
    m_all_producing_time = in.readFiniteFloat(0.0f, "the production award's time");
    in.skip(1 + 4);
    m_award_spare_flag = fresh.m_award_spare_flag;
    m_award_spare_time = 0.0f;
    m_task_streak = in.readFlag();
    m_market_experience = readNonNegative(in, "the market experience");
    m_farm_experience = readNonNegative(in, "the farm experience");
    m_manufacture_experience = readNonNegative(in, "the manufacture experience");

    // Section 10: production-building experience, at least one entry per product.
    const std::uint32_t experience_count = in.readCount(kMaxProductExperience, 4, "production experience entries");
    // The larger of the two sizes is used. With 69 products, a file of 40 entries gives 69, the
    // last 29 of them 0, and a file of 80 entries keeps its 80.
    m_product_experience.assign(std::max<std::size_t>(experience_count, kProductCount), 0);
    for (std::uint32_t i = 0; i < experience_count; ++i)
        m_product_experience[i] = readNonNegative(in, "a production experience");
    if (experience_count < kProductCount)
        in.repaired("the production experience of " + std::to_string(experience_count) + " entries was padded to " +
                    std::to_string(kProductCount));

    // The tail: exactly the last 768 bytes.
    if (in.left() != kTailBytes)
        in.fail(std::to_string(in.left()) + " bytes follow the production experience instead of the " +
                std::to_string(kTailBytes) + "-byte tail");
    readTail(in);

    // Comes last, when the objects, the tools in hand and the plots are all loaded and can be
    // compared with each other.
    checkLinks(in);
}

void sGameState::readTail(cSaveReader& in)
{
    for (std::int32_t& value : m_tutorial_states)
        value = in.readInt();
    for (std::int32_t& value : m_tutorial_values)
        value = in.readInt();
    for (sAwardStat& award : m_award_stats)
        readAward(in, award);
}

// Takes over the tutorial and the awards alone, the same members that writeTail saves, and leaves
// the rest of the record untouched.
void sGameState::takeTail(const sGameState& other)
{
    m_tutorial_states = other.m_tutorial_states;
    m_tutorial_values = other.m_tutorial_values;
    m_award_stats = other.m_award_stats;
}

// One number serves for three sorts of target: the warehouse and the water source by their own
// constants, plots by their index, and objects by uid. The answer for objects depends on
// m_objects, so that list has to be loaded first.
bool sGameState::isTaskTarget(std::int32_t target) const
{
    return target == sTask::kWarehouse || target == sTask::kWaterSource || inRange(target, 0, kFieldCount - 1) ||
           hasObject(target);
}

// Makes sure that a loaded farm has a spade and a scythe of model 0. It runs after the object list
// has been read and logs each tool it adds.
void sGameState::restoreStartingTools(cSaveReader& in)
{
    const struct
    {
        std::int32_t kind;
        std::int32_t uid;
        Vector2 position;
    } tools[] = {{sPlacedObject::kSpade, kStartSpadeUid, kStartSpadePlace},
                 {sPlacedObject::kScythe, kStartScytheUid, kStartScythePlace}};
    for (const auto& tool : tools)
    {
        // Any object of the kind with model 0 counts, whatever its uid. A better spade alone does
        // not, so the simple one is added beside it.
        const bool kept = std::any_of(m_objects.begin(), m_objects.end(), [&](const sPlacedObject& object)
                                      { return object.kind == tool.kind && object.model == 0; });
        // A full list wins over the tool: adding one would exceed the cap, and write would then
        // leave it out again.
        if (kept || m_objects.size() >= kMaxObjects)
            continue;
        std::int32_t uid = tool.uid;
        // The usual uid may belong to another object by now. Counting up finds the next free one:
        // if 10 and 11 are taken, a tool meant for 10 gets 12.
        while (hasObject(uid))
            ++uid;
        in.repaired("a starting tool of kind " + std::to_string(tool.kind) + " was missing and is back");
        m_objects.push_back(startingTool(uid, tool.kind, tool.position));
    }
}

void sGameState::checkLinks(cSaveReader& in)
{
    // Takes the uid by reference and mends it in place. -1 means no object and passes without a
    // log entry.
    const auto objectOrNone = [&](std::int32_t& uid, const char* what)
    {
        if (uid != -1 && !hasObject(uid))
        {
            in.repaired(std::string(what) + " named the missing object " + std::to_string(uid));
            uid = -1;
        }
    };
    objectOrNone(m_carried_object, "the carried tool");
    objectOrNone(m_next_object, "the next tool");
    for (sFieldState& field : m_fields)
    {
        // The flag has to go together with the uid, or the plot would still count as covered by a
        // hotbed that does not exist. These plots are mended without a log entry.
        if (field.hotbed != -1 && !hasObject(field.hotbed))
        {
            field.hotbed = -1;
            field.under_hotbed = 0;
        }
    }
}

// Built once, on the first call, and const from then on. The values come from reset on a local
// record, so the fallbacks used in loading follow any change to the new-game values by themselves.
const sGameState& sGameState::newGameValues()
{
    static const sGameState fresh = []
    {
        sGameState state;
        state.reset(false);
        return state;
    }();
    return fresh;
}

void sGameState::readSaveTail()
{
    // The save is loaded into a record of its own, so that the running game receives nothing but
    // the tail. If loading reports failure, the whole running record goes back to new-game values,
    // with the texts kept.
    sGameState saved;
    if (loadSavedGame(saved))
        takeTail(saved);
    else
        reset(false);
}

// ---- levels ------------------------------------------------------------------------------------------

std::int32_t sGameState::getFarmLevel() const
{
    // The level is not stored but worked out from the experience on each call, so it needs no
    // update when experience is added. It is 0 as long as there is no cGame to ask.
    const cGame* game = cGame::getInstance();
    return game ? game->farmLevelOf(m_farm_experience) : 0;
}

std::int32_t sGameState::getMarketLevel() const
{
    const cGame* game = cGame::getInstance();
    return game ? game->marketLevelOf(m_market_experience) : 0;
}

std::int32_t sGameState::getManufactureLevel() const
{
    const cGame* game = cGame::getInstance();
    return game ? game->manufactureLevelOf(m_manufacture_experience) : 0;
}

std::int32_t sGameState::getProductBuildingLevel(std::int32_t product) const
{
    const cGame* game = cGame::getInstance();
    if (!game)
        return 0;
    // The vector can be longer than the number of products after a load, so the test uses its real
    // size. An unknown product is treated as one with an experience of 0 and gets whatever level
    // cGame assigns to that.
    const bool known = product >= 0 && product < static_cast<std::int32_t>(m_product_experience.size());
    return game->prodBuildingLevelOf(known ? m_product_experience[product] : 0);
}

std::int32_t sGameState::getSpareLevel() const
{
    const cGame* game = cGame::getInstance();
    return game ? game->spareLevelOf(m_spare_experience) : 0;
}
