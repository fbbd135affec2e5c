/*
 * Keeps the running game's state in one global object and provides the operations that reset,
 * query and change it. A new game goes through reset, which writes starting values into the
 * farmer, fields, objects, counters, customers and progress figures. Placed objects and customers
 * live in vectors and are looked up by uid or id, and the finders hand out pointers straight into
 * those vectors, so a pointer must not be kept across an insertion or removal. Removing an object
 * also drops the tasks aimed at it, while adding or removing a customer works together with the
 * market scene.
 */
#include "game/core/sGameState.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/TextUtils.h"
#include "game/core/CounterChoice.h"
#include "game/core/GameRandom.h"
#include "game/core/SaturatingAdd.h"
#include "game/core/ViewDeletion.h"
#include "game/economy/iMarket.h"

namespace
{

// Constructed before the program entry runs and destroyed after it returns.
sGameState g_game_state;

constexpr Vector2 kStartPosition{256.0f, 256.0f};

// Fills in what the two starting tools have in common. Members not set here, such as model, keep
// what default initialisation of sPlacedObject gives them.
sPlacedObject startingTool(std::int32_t uid, std::int32_t kind, const Vector2& position)
{
    sPlacedObject tool;
    tool.uid = uid;
    tool.kind = kind;
    tool.position = position;
    tool.drag_state = sPlacedObject::kLying;
    tool.seed_kind = -1;
    tool.paid = 1;
    tool.uses_left = -1;
    return tool;
}

} // namespace

sGameState* sGameState::instance()
{
    // The same static object is returned on each call, so the result is never null and callers
    // must not delete it. Static constructors in other source files must not rely on it, because
    // C++ does not fix the construction order between files.
    return &g_game_state;
}

// Works on the existing object in place, so what is not assigned here survives from the previous
// game. With with_names false, the texts handled in the block below are kept, which lets the same
// player start over without entering them again.
void sGameState::reset(bool with_names)
{
    m_person_variant = 1;
    m_scenario_clock = 0.0f;
    m_money = 0;
    m_person_position = kStartPosition;
    m_walk_time = 0.0f;
    m_walk_duration = 0.0f;
    // Target and start are set to the position, and the mode to idle. Together with the emptied
    // task list further down, this makes isPersonBusy return false for a fresh game.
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
        // These indexes count from zero, so index 6 is the text that getText7Utf8 returns.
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

    for (std::size_t row = 0; row < kUpgradeLimitCount; ++row)
    {
        // The rows fall into three bands: below kWarehouseLimit, from there up to but not
        // including kFirstLuxuryLimit, and the rest. The tests must stay in ascending order, since
        // the second relies on the first having taken the low rows.
        if (row < kWarehouseLimit)
            m_upgrade_limits[row] = {2, -1};
        else if (row < kFirstLuxuryLimit)
            m_upgrade_limits[row] = {0, 0};
        else
            m_upgrade_limits[row] = {3, -1};
    }

    m_level_states_spare = 0;
    m_level_states[0] = 3;

    for (sProductionPlace& place : m_places)
    {
        // The whole-object assignment has to come first, because it would overwrite the state set
        // on the next line.
        place = sProductionPlace();
        place.state = 2;
    }

    // Unlike the production places, fields are reset member by member. A member added to
    // sFieldState needs its own line here, or it carries over from the previous game. The view
    // pointer is just dropped, not deleted.
    for (sFieldState& field : m_fields)
    {
        field.water = 0.0f;
        field.fertiliser = 100.0f;
        field.state = sFieldState::kDry;
        field.crop = 0;
        field.stage_timer = 0.0f;
        field.growth_time = 0.0f;
        field.water_use = 0.0f;
        field.fertiliser_use = 0.0f;
        field.view = nullptr;
        field.hotbed = -1;
        field.under_hotbed = 0;
        field.sprinkled = 0;
    }

    m_field_limit = 0;
    m_owned_field_count = 0;
    m_seed_stock.fill(0);

    // Clearing before adding keeps the two fixed uids unique; lookups by uid return the first
    // match, so a duplicate would stay hidden behind it.
    m_objects.clear();
    m_objects.push_back(startingTool(kStartSpadeUid, sPlacedObject::kSpade, Vector2(155.0f, 270.0f)));
    m_objects.push_back(startingTool(kStartScytheUid, sPlacedObject::kScythe, Vector2(100.0f, 350.0f)));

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

    for (std::size_t i = 0; i < kCounterCount; ++i)
    {
        sCounterState& counter = m_counters[i];
        counter.index = static_cast<std::int32_t>(i);
        counter.price = 0;
        counter.shelf_level = 0;
        // Counter 0 starts as the player's with one shelf, counters 1 to 3 are free without
        // shelves, and those from 4 on belong to the competitor at the top stage with three
        // shelves.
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
        // Each slot of the array is emptied, including those beyond the shelves count. The product
        // is -1 because 0 is a valid product index.
        for (sShelf& shelf : counter.shelf)
        {
            shelf.count = 0;
            shelf.capacity = 0;
            shelf.product = -1;
        }
    }
    m_counter_limit = 0;

    // The mark view belongs to the scene, which deletes it with the farm.
    m_current_task = sTask();
    m_customer_interval = 1000.0f;
    m_customer_timer = 1000.0f;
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
    m_award_spare_flag = 1;
    m_award_spare_time = 0.0f;
    m_task_streak = 0;
    m_stars = 0;
    m_market_experience = 0;
    m_farm_experience = 0;
    m_manufacture_experience = 0;
    m_spare_experience = 0;
    // assign sets the length as well as the values, so the vector has one entry per product
    // whatever size it had before.
    m_product_experience.assign(kProductCount, 0);
}

// Moves the pending bonuses into the real totals and then zeroes them, so a repeated call pays
// nothing more. With 200 money and a bonus of 50, the first call gives 250 and a second leaves it
// at 250.
void sGameState::payPendingBonuses()
{
    m_money = addSaturated(m_money, m_bonus_money);
    m_market_experience = addSaturated(m_market_experience, m_bonus_market_experience);
    m_farm_experience = addSaturated(m_farm_experience, m_bonus_farm_experience);
    m_manufacture_experience = addSaturated(m_manufacture_experience, m_bonus_manufacture_experience);
    m_bonus_money = 0;
    m_bonus_market_experience = 0;
    m_bonus_farm_experience = 0;
    m_bonus_manufacture_experience = 0;
}

// ---- plain accessors -----------------------------------------------------------------------------

namespace
{

// Accepts 0 to kProductCount - 1. The getters below and addCustomer use it before a product number
// may serve as an array index.
bool isProduct(std::int32_t product)
{
    return product >= 0 && product < static_cast<std::int32_t>(kProductCount);
}

// Turns an index into a pointer, or null when it is out of range. For an array of 4, index 3 gives
// the last element, while 4 and -1 give null. The sign is tested before the cast, as a negative
// number would become a huge unsigned one.
template <class Array> auto* elementOrNull(Array& array, std::int32_t n)
{
    return n >= 0 && static_cast<std::size_t>(n) < array.size() ? &array[n] : nullptr;
}

} // namespace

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

// An invalid product yields 0, so a caller cannot tell it from a product that is out of stock. The
// two price getters below follow the same rule.
std::int32_t sGameState::getStock(std::int32_t product) const
{
    return isProduct(product) ? m_products[product].stock : 0;
}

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
    if (value == m_money)
        return;
    // The HUD's income and expense texts join with the HUD.
    (void)animate;
    m_money = value;
    // Progress is the current balance, not the sum earned: going from 500 to 300 lowers it to 300.
    // An unchanged value returned earlier and leaves the award statistics alone.
    m_award_stats[kMoneyAwardA].progress = value;
    m_award_stats[kMoneyAwardB].progress = value;
}

void sGameState::setStars(std::int32_t value, bool animate)
{
    if (value == m_stars)
        return;
    (void)animate;
    m_stars = value;
}

// ---- placed objects ------------------------------------------------------------------------------

namespace
{

// Returns the first match in vector order, or null. The pointer refers to the element itself, so
// changes through it reach the game state, and it becomes invalid once the vector reallocates or
// the element is erased.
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
        // Testing for a missing best first avoids reading through null and lets the first object
        // of the kind in, whatever its model. The strict comparison keeps the earlier one on ties:
        // models 1, 3, 3 give the second object.
        if (object.kind == kind && (!best || object.model > best->model))
            best = &object;
    }
    return best;
}

// Adds to the set without clearing it, so a caller can gather several kinds in one set by calling
// the collectors in turn. The stored pointers are subject to the same lifetime limits as those
// from findFirst.
void collectKind(std::vector<sPlacedObject>& objects, std::int32_t kind, std::set<sPlacedObject*>& out)
{
    for (sPlacedObject& object : objects)
    {
        if (object.kind == kind)
            out.insert(&object);
    }
}

// An object matches when its kind fits and at least one of the spare slots 0, 3 and 4 equals the
// key. If several objects qualify, the earliest in the vector wins.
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

sPlacedObject& sGameState::findObject(std::int32_t uid)
{
    sPlacedObject* object = findObjectOrNull(uid);
    // For callers that know the object exists; others should use findObjectOrNull. The thrown
    // value is a string literal, so a handler for std::exception does not catch it, but one for
    // const char* does. findCustomer works the same way.
    if (!object)
        throw "not found uid";
    return *object;
}

sPlacedObject* sGameState::findObjectOrNull(std::int32_t uid)
{
    return findFirst(m_objects, [uid](const sPlacedObject& object) { return object.uid == uid; });
}

// Runs its own search because findFirst takes a non-const vector, which this const method cannot
// pass.
bool sGameState::hasObject(std::int32_t uid) const
{
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [uid](const sPlacedObject& object) { return object.uid == uid; });
}

// Needs an exact model match, whereas findBestScythe takes the highest model present. Both return
// null when nothing fits.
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

std::int32_t sGameState::getCarriedHarvest()
{
    // Call this just while something is carried: reset stores -1 as the carried uid, and
    // findObject throws if no object has the stored uid.
    const sPlacedObject& carried = findObject(m_carried_object);
    std::int32_t load = 0;
    // Adds up the units of all entries, so a harvest of 3, 0 and 5 gives a load of 8.
    for (std::int32_t units : carried.harvest)
        load = addSaturated(load, units);
    return load;
}

// Removes the object along with the tasks that target it and their marks. An unknown uid returns
// before any task is touched.
void sGameState::removeObject(std::int32_t uid)
{
    auto found = std::find_if(m_objects.begin(), m_objects.end(),
                              [uid](const sPlacedObject& object) { return object.uid == uid; });
    if (found == m_objects.end())
        return;

    auto aimed = [uid](const sTask& task) { return task.target == uid; };
    // The marks need a pass of their own before the erase, because remove_if leaves unspecified
    // values in the tail and the mark pointers could no longer be read from there.
    for (const sTask& task : m_tasks)
    {
        if (aimed(task))
            deleteViewLater(task.mark);
    }
    // The remaining tasks keep their order: with targets 7, 9, 7, 4, removing 7 leaves 9, 4.
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), aimed), m_tasks.end());
    // A task in progress must not keep aiming at an object that is gone.
    if (aimed(m_current_task))
    {
        // The mark must be handed over before the assignment below, which overwrites the pointer
        // to it.
        deleteViewLater(m_current_task.mark);
        m_current_task = sTask();
    }
    // The iterator found above is still valid, since just the tasks have changed in between.
    // Erasing shifts the later objects down, so pointers to them no longer refer to the same
    // object.
    m_objects.erase(found);
}

// ---- customers -----------------------------------------------------------------------------------

sCustomerState& sGameState::findCustomer(std::int32_t id)
{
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

// Fills the gap with the last customer instead of shifting the rest, so the order changes:
// removing 2 from 1, 2, 3, 4 leaves 1, 4, 3. A loop that removes while walking by index must look
// at the same index again.
void sGameState::removeCustomer(std::int32_t id)
{
    sCustomerState* customer = findCustomerOrNull(id);
    if (!customer)
        return;
    // Without a market there is no view to remove, but the customer's state is still dropped.
    if (iMarket* market = iMarket::getInstance())
        market->removeCustomerView(id);
    *customer = m_customers.back();
    m_customers.pop_back();
}

// Builds the customer in a local variable and appends it at the very end, so a false result leaves
// m_customers unchanged. A goal_waypoint of -1 asks this method to choose the destination; any
// other value is used together with goal_point as given.
bool sGameState::addCustomer(std::int32_t id, std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                             const Vector2& start_point, std::int32_t goal_waypoint, const Vector2& goal_point,
                             bool served, std::int32_t task_price, std::int32_t task_count, float total_time,
                             float offer_time, bool accepted)
{
    iMarket* market = iMarket::getInstance();
    // The market is tested first because it is dereferenced further down. A repeated id is refused
    // since lookups and removal find customers by id and would reach just the first one.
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
    customer.is_task = customer.isContract() ? 1 : 0;
    customer.time_left = total_time;
    customer.total_time = total_time;
    customer.offer_timer = offer_time;
    customer.offer_time = offer_time;
    customer.accepted = accepted ? 1 : 0;
    // One zero is enough to replace both running timers: a contract with offer_time 0 and
    // total_time 90 gets 60 in time_left and offer_timer, while the total_time member stays 90.
    if (customer.isContract() && (offer_time == 0.0f || total_time == 0.0f))
    {
        customer.time_left = 60.0f;
        customer.offer_timer = 60.0f;
    }
    customer.look = randomIntInRange(0, sCustomerState::kLookCount);
    customer.pose = -1;

    std::int32_t goal = goal_waypoint;
    Vector2 goal_at = goal_point;
    customer.to_counter = 1;
    if (goal == -1)
    {
        if (customer.isContract())
        {
            // The place is reserved after the checks at the top, so a customer refused there does
            // not take one. Once a place is obtained, no later step returns false.
            goal = market->reserveKontraktPlace();
            if (goal == -1)
                return false;
        }
        else
        {
            goal = findBestCounterWayPoint(customer);
        }
        if (goal != -1)
        {
            goal_at = market->randomPointNear(goal);
        }
        else
        {
            // No counter suits this customer, so it heads for a point inside the market instead.
            // The cleared flag also keeps it from getting the faster walk below.
            customer.to_counter = 0;
            goal = market->randomInnerPoint(-1);
            goal_at = market->randomPointNear(goal);
        }
    }
    customer.goal = goal;
    customer.goal_point = goal_at;
    // The goal is the final destination, while waypoint is the next stop on the way. Direction,
    // velocity and timer below describe this first leg, not the whole route.
    customer.waypoint = market->nextWayPointToward(start_waypoint, goal, true);
    customer.waypoint_point = market->randomPointNear(customer.waypoint);

    const Vector2 leg = customer.waypoint_point - start_point;
    const float length = std::sqrt(leg.x * leg.x + leg.y * leg.y);
    float speed = market->getCustomerWalkSpeed(type, customer.look);
    // The factor applies to ordinary customers heading for a counter; contract customers and those
    // without a counter walk at their base speed.
    if (customer.to_counter && !customer.isContract())
        speed *= market->getCustomerAccelerate();
    customer.state = sCustomerState::kWalking;
    // A leg of no length, or no speed, takes no time and moves nothing (no division by zero).
    if (length > 0.0f && std::isfinite(length) && speed > 0.0f && std::isfinite(speed))
    {
        // For a leg of (30, 40) the length is 50 and the direction (0.6, 0.8). At speed 25 the
        // velocity is (15, 20) and the leg lasts 2 time units.
        customer.direction = leg / length;
        customer.velocity = customer.direction * speed;
        customer.leg_timer = length / speed;
    }
    // Appending may reallocate the vector, so customer pointers obtained before this call must be
    // looked up again.
    m_customers.push_back(customer);
    return true;
}

std::int32_t sGameState::getFreeWarehouseSpace() const
{
    // The warehouse scene holds the capacity; until it is built there is no room.
    return 0;
}

// ---- farmer and stock ----------------------------------------------------------------------------

bool sGameState::isPersonBusy() const
{
    // Any one of three things makes the farmer busy: queued tasks, a walk not yet finished, or a
    // mode other than idle. Code that ends a walk has to leave position equal to target, or the
    // farmer stays busy.
    return !m_tasks.empty() || m_person_position != m_walk_target || m_person_mode != kModeIdle;
}

bool sGameState::isScytheJob() const
{
    // Covers three consecutive job kinds, both ends included, so the scythe values must stay
    // adjacent in their numbering.
    return m_job_kind >= kHoldsFirstScythe && m_job_kind <= kHoldsFirstScythe + 2;
}

std::int32_t sGameState::getTotalStock() const
{
    std::int32_t total = 0;
    // Counts the player's products; the competitor's stock is kept in a separate array and is not
    // included.
    for (const sProductState& product : m_products)
        total = addSaturated(total, product.stock);
    return total;
}
