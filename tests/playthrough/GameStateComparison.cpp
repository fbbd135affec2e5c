/*
 * Compares two game states member by member and turns the differences into one test result that
 * names them. Each listed member goes through a collector, either as a single value or as a list
 * whose first differing element is reported. Members that hold links to views are first copied
 * with those links cleared, since two games never share view objects and the pointers would differ
 * for equal states. The level record is compared through the bytes its own save routine writes.
 * Expected comes before actual throughout, in the arguments and in the report.
 */
#include "tests/playthrough/GameStateComparison.h"

#include <sstream>
#include <string>
#include <vector>

#include "game/state/cSaveWriter.h"
#include "game/state/sCustomerState.h"
#include "game/state/sGameState.h"

namespace test
{

namespace
{

// These declarations must stand before Differences. compareList calls detail on types known only
// later, and the compiler would not find overloads of this namespace declared after the template.
// For a plot or a customer the plain function wins over the template; other elements get the empty
// text.
template <class Element> std::string detail(const Element&, const Element&);
std::string detail(const sFieldState& e, const sFieldState& a);
std::string detail(const sCustomerState& e, const sCustomerState& a);

// The differing members, one line each.
class Differences
{
public:
    // Reports the name alone, without values, so any type with an == will do.
    template <class Value> void compare(const char* name, const Value& expected, const Value& actual)
    {
        if (!(expected == actual))
            m_lines.push_back(name);
    }

    // A list: its size, then the first element that differs, by index.
    template <class List> void compareList(const char* name, const List& expected, const List& actual)
    {
        // Lists of different length are not compared further, as one inserted element would shift
        // all that follow. With 3 expected and 2 found the line reads "m_tasks: 3 elements, not
        // 2".
        if (expected.size() != actual.size())
        {
            m_lines.push_back(std::string(name) + ": " + std::to_string(expected.size()) + " elements, not " +
                              std::to_string(actual.size()));
            return;
        }
        // Stops at the first difference to keep the report short; later elements may differ as
        // well. The index counts from 0.
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!(expected[i] == actual[i]))
            {
                m_lines.push_back(std::string(name) + "[" + std::to_string(i) + "]" + detail(expected[i], actual[i]));
                return;
            }
    }

    void add(const std::string& line) { m_lines.push_back(line); }

    ::testing::AssertionResult result() const
    {
        // No collected line means the states agree; otherwise each line stands indented under the
        // heading.
        if (m_lines.empty())
            return ::testing::AssertionSuccess();
        std::ostringstream text;
        text << "the rebuilt game differs in";
        for (const std::string& line : m_lines)
            text << "\n  " << line;
        return ::testing::AssertionFailure() << text.str();
    }

private:
    std::vector<std::string> m_lines;
};

// What differs inside an element, where the element's members are worth naming.
template <class Element> std::string detail(const Element&, const Element&) { return ""; }

// Writes every pair as expected/actual, equal ones included, so the reader has to look for the
// pair that differs: water 5 expected and 4 found gives "water 5/4". The two use rates show 0/0
// for plots from sameSavedGameState, which clears them before comparing.
std::string detail(const sFieldState& e, const sFieldState& a)
{
    std::ostringstream text;
    // int() makes the flags print as numbers; a member of a character type would otherwise be
    // streamed as a character.
    text << ": water " << e.water << "/" << a.water << ", fertiliser " << e.fertiliser << "/" << a.fertiliser
         << ", state " << e.state << "/" << a.state << ", crop " << e.crop << "/" << a.crop << ", stage timer "
         << e.stage_timer << "/" << a.stage_timer << ", growth time " << e.growth_time << "/" << a.growth_time
         << ", water use " << e.water_use << "/" << a.water_use << ", fertiliser use " << e.fertiliser_use << "/"
         << a.fertiliser_use << ", hotbed " << e.hotbed << "/" << a.hotbed << ", under hotbed " << int(e.under_hotbed)
         << "/" << int(a.under_hotbed) << ", sprinkled " << int(e.sprinkled) << "/" << int(a.sprinkled);
    return text.str();
}

// Follows the same expected/actual pattern, with the parts of a position, velocity or key pair
// joined by commas on each side of the slash.
std::string detail(const sCustomerState& e, const sCustomerState& a)
{
    std::ostringstream text;
    text << ": id " << e.id << "/" << a.id << ", state " << e.state << "/" << a.state << ", position " << e.position.x
         << "," << e.position.y << "/" << a.position.x << "," << a.position.y << ", waypoint " << e.waypoint << "/"
         << a.waypoint << ", goal " << e.goal << "/" << a.goal << ", leg timer " << e.leg_timer << "/" << a.leg_timer
         << ", served " << int(e.served) << "/" << int(a.served) << ", task " << e.task_count << "/" << a.task_count
         << ", offer timer " << e.offer_timer << "/" << a.offer_timer << ", time left " << e.time_left << "/"
         << a.time_left << ", accepted " << int(e.accepted) << "/" << int(a.accepted) << ", warned "
         << int(e.offer_warned) << int(e.time_warned) << int(e.fail_played) << int(e.gone_played) << "/"
         << int(a.offer_warned) << int(a.time_warned) << int(a.fail_played) << int(a.gone_played) << ", turn "
         << e.turn_left << "/" << a.turn_left << ", heading " << e.heading << "/" << a.heading << ", pose " << e.pose
         << "/" << a.pose << ", is task " << int(e.is_task) << "/" << int(a.is_task) << ", total time " << e.total_time
         << "/" << a.total_time << ", offer time " << e.offer_time << "/" << a.offer_time << ", price " << e.task_price
         << "/" << a.task_price << ", to counter " << int(e.to_counter) << "/" << int(a.to_counter) << ", type "
         << e.type << "/" << a.type << ", look " << e.look << "/" << a.look << ", velocity " << e.velocity.x << ","
         << e.velocity.y << "/" << a.velocity.x << "," << a.velocity.y << ", keys " << e.lookup_key << ","
         << e.lookup_key2 << "/" << a.lookup_key << "," << a.lookup_key2 << ", spares " << e.spare << "," << e.spare2
         << "," << int(e.spare_byte) << "/" << a.spare << "," << a.spare2 << "," << int(a.spare_byte);
    return text.str();
}

// Copies without the links to views.
std::vector<sPlacedObject> withoutViews(std::vector<sPlacedObject> objects)
{
    // The parameter is taken by value, so the links are cleared in a copy and the game's own
    // objects keep theirs.
    for (sPlacedObject& object : objects)
        object.view = nullptr;
    return objects;
}

// Every game start draws the plots' water and fertiliser use afresh from their crop's range, so those
// two are not compared either.
template <std::size_t N> std::array<sFieldState, N> withoutViews(std::array<sFieldState, N> fields)
{
    for (sFieldState& field : fields)
    {
        // Clearing a member on both sides makes it compare equal, which is how it is left out
        // while the rest of the plot still counts.
        field.view = nullptr;
        field.water_use = 0.0f;
        field.fertiliser_use = 0.0f;
    }
    return fields;
}

// A task holds two links, its target view and its mark; both must go or equal tasks would differ.
// The list version below calls this one for each task, so it has to be declared above it.
sTask withoutViews(sTask task)
{
    task.target_view = nullptr;
    task.mark = nullptr;
    return task;
}

std::vector<sTask> withoutViews(const std::vector<sTask>& tasks)
{
    // The source list is const, so the stripped tasks are gathered in a new one in the same order,
    // and the reported indexes still fit the game's list.
    std::vector<sTask> plain;
    for (const sTask& task : tasks)
        plain.push_back(withoutViews(task));
    return plain;
}

// The level's own record as the save holds it: its nested events and their progress included.
std::vector<std::uint8_t> levelBytes(const sLevelAvailableEvent& level)
{
    // The comparison sees what write() puts out and nothing else: a level member it does not write
    // can differ without being noticed here.
    cSaveWriter out;
    level.write(out);
    // The bytes are copied into a vector of their own because the writer ends with this function.
    return std::vector<std::uint8_t>(out.bytes().begin(), out.bytes().end());
}

} // namespace

::testing::AssertionResult sameSavedGameState(const sGameState& e, const sGameState& a)
{
    Differences d;
// The macros turn the member's name into the reported text, so the two cannot drift apart. They
// rely on the local names d, e and a, and are undefined again after the list.
#define FARM_COMPARE(member) d.compare(#member, e.member, a.member)
#define FARM_COMPARE_LIST(member) d.compareList(#member, e.member, a.member)
    // The list is kept by hand. A member added to the state is compared only once it has a line
    // here, with the list form for containers so that the report gives an index.
    FARM_COMPARE(m_person_variant);
    FARM_COMPARE(m_scenario_clock);
    FARM_COMPARE(m_money);
    FARM_COMPARE(m_bonus_money);
    FARM_COMPARE(m_bonus_market_experience);
    FARM_COMPARE(m_bonus_farm_experience);
    FARM_COMPARE(m_bonus_manufacture_experience);
    FARM_COMPARE(m_person_position);
    FARM_COMPARE(m_walk_time);
    FARM_COMPARE(m_walk_duration);
    FARM_COMPARE(m_walk_start);
    FARM_COMPARE(m_walk_target);
    FARM_COMPARE(m_person_angle);
    FARM_COMPARE(m_job_clock);
    FARM_COMPARE(m_job_clock_start);
    FARM_COMPARE(m_person_mode);
    FARM_COMPARE(m_job_timer);
    FARM_COMPARE(m_target_field);
    FARM_COMPARE(m_job_kind);
    FARM_COMPARE(m_pot_water);
    FARM_COMPARE(m_carried_object);
    FARM_COMPARE(m_next_object);
    FARM_COMPARE_LIST(m_upgrade_limits);
    FARM_COMPARE_LIST(m_level_states);
    // Called directly because the macro would compare the raw plots, links and use rates included.
    // The name is therefore written out and has to be kept in step with the member.
    d.compareList("m_fields", withoutViews(e.m_fields), withoutViews(a.m_fields));
    FARM_COMPARE(m_owned_field_count);
    FARM_COMPARE(m_field_limit);
    FARM_COMPARE_LIST(m_seed_stock);
    d.compareList("m_objects", withoutViews(e.m_objects), withoutViews(a.m_objects));
    FARM_COMPARE(m_sprinkle_count);
    FARM_COMPARE(m_hotbed_count);
    FARM_COMPARE_LIST(m_products);
    FARM_COMPARE_LIST(m_competitor_products);
    FARM_COMPARE_LIST(m_places);
    FARM_COMPARE_LIST(m_award_stats);
    FARM_COMPARE_LIST(m_counters);
    FARM_COMPARE(m_counter_limit);
    // Customers are compared as they stand, with nothing cleared first.
    FARM_COMPARE_LIST(m_customers);
    FARM_COMPARE(m_customer_interval);
    FARM_COMPARE(m_customer_timer);
    d.compareList("m_tasks", withoutViews(e.m_tasks), withoutViews(a.m_tasks));
    // A single task, so a difference is reported by name only, without saying which of its members
    // differs.
    d.compare("m_current_task", withoutViews(e.m_current_task), withoutViews(a.m_current_task));
    // Also reported by name only: the differing bytes are not shown.
    d.compare("m_level", levelBytes(e.m_level), levelBytes(a.m_level));
    FARM_COMPARE_LIST(m_level_goals);
    FARM_COMPARE(m_level_announced);
    FARM_COMPARE(m_level_accepted);
    FARM_COMPARE(m_level_clock);
    FARM_COMPARE(m_price_revision_timer);
    FARM_COMPARE(m_market_flag);
    FARM_COMPARE(m_manufacture_flag);
    FARM_COMPARE(m_building_shop_flag);
    FARM_COMPARE(m_luxury_flag);
    FARM_COMPARE(m_seeds_flag);
    FARM_COMPARE(m_tools_flag);
    FARM_COMPARE(m_cargo_flag);
    FARM_COMPARE_LIST(m_new_marks);
    FARM_COMPARE(m_completed_levels);
    FARM_COMPARE_LIST(m_tutorial_states);
    FARM_COMPARE_LIST(m_tutorial_values);
    FARM_COMPARE(m_all_watered);
    FARM_COMPARE(m_all_watered_time);
    FARM_COMPARE(m_all_producing);
    FARM_COMPARE(m_all_producing_time);
    FARM_COMPARE(m_task_streak);
    FARM_COMPARE(m_market_experience);
    FARM_COMPARE(m_farm_experience);
    FARM_COMPARE(m_manufacture_experience);
    FARM_COMPARE_LIST(m_product_experience);
#undef FARM_COMPARE_LIST
#undef FARM_COMPARE
    // Nothing returns early, so one failed check reports all the listed members that differ.
    return d.result();
}

} // namespace test
