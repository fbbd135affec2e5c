/*
 * Loads, saves, copies and runs a scenario level. Its loadData fills it from XML and sorts the
 * nested events by due time; execute copies it into the game state's m_level, and update moves the
 * level clock on and fires the nested events through next_nested. After the last one, an accepted
 * tutorial lesson waits for its tutorial step, and for some types the farm, before its bonuses
 * become pending. The read and write methods must keep the same field order, and next_nested must
 * not pass nested_events.size().
 */
#include "game/scenario/sLevelAvailableEvent.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/play/cGame.h"
#include "game/farm/cFarm.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/play/cWindowOpenings.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/controls/FrameTime.h"

namespace
{

// A nested event's kind code and base record.
constexpr std::size_t kSmallestNestedRecord = 4 + 20;

// Tutorial steps that end the lessons 0 to 6.
constexpr int kLessonSteps[] = {6, 11, 19, 26, 31, 33, 42};

// The lessons that end on what the farmer does: watering, mowing and sowing.
bool endsOnTheFarmersDeed(std::int32_t type)
{
    // Types 2, 4, 5 and 6 end on their tutorial step alone.
    return type == 0 || type == 1 || type == 3;
}

// Accepts -1, the normal level, besides 0 to 6; both loaders turn anything else, such as 7, into
// -1.
bool isTutorialType(std::int32_t type)
{
    return type >= -1 && type <= sLevelAvailableEvent::kLastLessonType;
}

// The first `limit` children of the element called name, in the tree's order.
std::vector<Engine::iXML*> firstChildren(const Engine::iXML& data, std::string_view name, std::size_t limit)
{
    std::vector<Engine::iXML*> children;
    Engine::iXML* list = nullptr;
    // A missing element gives an empty list, so the loops in loadData simply do nothing.
    if (!data.getChild(name, list))
        return children;
    for (const auto& [child_name, child] : list->getChildMap())
    {
        if (children.size() == limit)
            break;
        // The tree keeps ownership: these raw pointers hold only as long as data does.
        children.push_back(child.get());
    }
    return children;
}

} // namespace

sLevelAvailableEvent::sLevelAvailableEvent(const sLevelAvailableEvent& other) : sBaseEvent(other)
{
    // The nested events sit in unique pointers, which cannot be copied member by member, so assign
    // clones them.
    assign(other);
}

sLevelAvailableEvent& sLevelAvailableEvent::operator=(const sLevelAvailableEvent& other)
{
    if (this != &other)
    {
        sBaseEvent::operator=(other);
        assign(other);
    }
    return *this;
}

std::unique_ptr<sBaseEvent> sLevelAvailableEvent::clone() const
{
    auto copy = std::make_unique<sLevelAvailableEvent>();
    copy->assign(*this);
    return copy;
}

void sLevelAvailableEvent::assign(const sLevelAvailableEvent& other)
{
    // Without this check, clearing nested_events below would also empty the source before it is
    // cloned.
    if (this == &other)
        return;
    level_time = other.level_time;
    index = other.index;
    level_number = other.level_number;
    pic_index = other.pic_index;
    level_text = other.level_text;
    manufacture_level = other.manufacture_level;
    market_level = other.market_level;
    farm_level = other.farm_level;
    tutorial_type = other.tutorial_type;
    short_level_text = other.short_level_text;
    bonuses = other.bonuses;
    tasks = other.tasks;
    nested_events.clear();
    for (const std::unique_ptr<sBaseEvent>& event : other.nested_events)
        nested_events.push_back(event->clone());
    // The clones keep their order, so the position still points at the same event.
    next_nested = other.next_nested;
}

void sLevelAvailableEvent::clear()
{
    // Resetting through assign means a new field has to be added to that one list only, for copies
    // and for clearing alike.
    assign(sLevelAvailableEvent());
    // assign leaves the due time alone; a cleared level keeps nothing of the game before.
    time = sTimeOfDay();
}

void sLevelAvailableEvent::write(cSaveWriter& out) const
{
    // Bonuses and tasks are written without a count, so the sizes of the two arrays are part of
    // the save format.
    for (const sBonus& bonus : bonuses)
    {
        out.writeInt(bonus.award_type);
        out.writeInt(bonus.count);
    }
    level_time.write(out);
    for (const sLevelGoal& task : tasks)
        task.write(out);
    out.writeInt(level_number);
    out.writeInt(pic_index);
    out.writeText(level_text);
    out.writeText(short_level_text);
    out.writeInt(tutorial_type);
    out.writeInt(manufacture_level);
    out.writeInt(market_level);
    out.writeInt(farm_level);
    // Written up to the cap the reader accepts.
    const std::size_t count = std::min<std::size_t>(nested_events.size(), kMaxNestedEvents);
    out.writeUInt(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        out.writeInt(nested_events[i]->type);
        nested_events[i]->write(out);
    }
    // The position is cut along with the list: 1030 events with all fired are saved as a count of
    // 1024 and a position of 1024, which the reader accepts unchanged.
    out.writeUInt(static_cast<std::uint32_t>(std::min(next_nested, count)));
}

void sLevelAvailableEvent::read(cSaveReader& in)
{
    for (sBonus& bonus : bonuses)
    {
        bonus.award_type = in.readInt();
        bonus.count = in.readInt();
        // Both numbers have been read by now, so clearing the bonus does not put the reader out of
        // step with the record.
        if (bonus.award_type < kBonusNone || bonus.award_type > kBonusMarketExperience)
        {
            in.repaired("a level bonus of unknown kind " + std::to_string(bonus.award_type) + " was cleared");
            bonus = sBonus();
        }
    }
    level_time.read(in);
    for (sLevelGoal& task : tasks)
        task.read(in);
    level_number = in.readInt();
    // Valid numbers are 0 to 99, as the game state keeps a state per level.
    if (level_number < 0 || level_number >= kMaxLevels)
    {
        in.repaired("the level number " + std::to_string(level_number) + " became 0");
        level_number = 0;
    }
    pic_index = in.readInt();
    level_text = in.readText("the level text");
    short_level_text = in.readText("the short level text");
    tutorial_type = in.readInt();
    if (!isTutorialType(tutorial_type))
    {
        in.repaired("the tutorial type " + std::to_string(tutorial_type) + " became -1");
        tutorial_type = -1;
    }
    manufacture_level = in.readInt();
    market_level = in.readInt();
    farm_level = in.readInt();

    const std::uint32_t count = in.readCount(kMaxNestedEvents, kSmallestNestedRecord, "nested events");
    nested_events.clear();
    nested_events.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::int32_t kind = in.readInt();
        std::unique_ptr<sBaseEvent> event = createNested(kind);
        // An unknown kind cannot be skipped as in loadData: the length of its record is unknown,
        // and everything after it would be misread.
        if (!event)
            in.fail("a nested event has the unknown kind " + std::to_string(kind));
        event->read(in);
        nested_events.push_back(std::move(event));
    }
    const std::uint32_t next = in.readUInt();
    next_nested = next;
    // A position equal to count is valid and means that all have fired. With 3 events, 3 stays and
    // 5 becomes 3.
    if (next > count)
    {
        in.repaired("the next nested event " + std::to_string(next) + " was past the last one");
        next_nested = count;
    }
}

void sLevelAvailableEvent::loadData(const Engine::iXML& data)
{
    // Without the attribute, level_time keeps the value it had.
    if (!data.getAttribute(L"LevelTime").empty())
        level_time.parse(data, L"LevelTime");
    pic_index = intAttribute(data, L"PicIndex", 0);
    manufacture_level = intAttribute(data, L"manufactureLevel", 1);
    market_level = intAttribute(data, L"marketLevel", 1);
    farm_level = intAttribute(data, L"farmLevel", 1);
    tutorial_type = intAttribute(data, L"tutorialType", -1);
    if (!isTutorialType(tutorial_type))
    {
        Engine::logErrorLine("A level has the tutorial type " + std::to_string(tutorial_type) +
                             ": it is played as a normal level.");
        tutorial_type = -1;
    }
    data.getChildText("LevelText", level_text);
    data.getChildText("ShortLevelText", short_level_text);

    const std::vector<Engine::iXML*> bonus_nodes = firstChildren(data, "Bonus", bonuses.size());
    // The list was cut to the size of the array, so i stays in range however many children the XML
    // has.
    for (std::size_t i = 0; i < bonus_nodes.size(); ++i)
    {
        bonuses[i].award_type = intAttribute(*bonus_nodes[i], L"awardType", kBonusNone);
        bonuses[i].count = intAttribute(*bonus_nodes[i], L"count", 0);
    }
    const std::vector<Engine::iXML*> task_nodes = firstChildren(data, "TaskList", kGoalCount);
    for (std::size_t i = 0; i < task_nodes.size(); ++i)
    {
        tasks[i].count = intAttribute(*task_nodes[i], L"count", 0);
        tasks[i].product = intAttribute(*task_nodes[i], L"countType", sLevelGoal::kMoney);
        // The whole goal is reset, its count too, so no amount is left behind for a product that
        // does not exist.
        if (!tasks[i].isValid())
        {
            Engine::logErrorLine("A level task asks for the unknown product " + std::to_string(tasks[i].product) +
                                 ": it is no task.");
            tasks[i] = sLevelGoal();
        }
    }

    nested_events.clear();
    for (Engine::iXML* node : firstChildren(data, "Events", kMaxNestedEvents))
    {
        int kind = -1;
        std::unique_ptr<sBaseEvent> event = createNested(parseInt(kind, node->getAttribute(L"Type")));
        // A kind that cannot be nested costs only its own node, since each XML node stands alone.
        if (!event)
            continue;
        event->load(*node);
        // The search finds the first event due later, so equal times keep the order they were read
        // in: a new event due at 10 goes into 5, 10, 20 between the 10 and the 20. The update
        // method needs this order, as it looks only at the next event.
        const auto later = std::upper_bound(nested_events.begin(), nested_events.end(), event->time,
                                            [](const sTimeOfDay& due, const std::unique_ptr<sBaseEvent>& other)
                                            { return due.isEarlier(other->time); });
        nested_events.insert(later, std::move(event));
    }
    // Numbered after the sorting, because each insertion may shift the events behind it.
    for (std::size_t i = 0; i < nested_events.size(); ++i)
        nested_events[i]->index = static_cast<std::int32_t>(i);
    next_nested = 0;
}

void sLevelAvailableEvent::execute()
{
    sGameState& state = *sGameState::instance();
    // The game state gets its own clones, so playing the level leaves the nested events of this
    // one untouched.
    state.m_level.assign(*this);
    // The copy took over this level's position; it has to start from its first nested event.
    state.m_level.next_nested = 0;
    state.m_level_goals = tasks;
    state.m_level_announced = 1;
    state.m_level_accepted = 0;
}

int sLevelAvailableEvent::lessonStep(std::int32_t type)
{
    // Type 2 gives step 19; type -1 gives -1, which update takes as no lesson. The range is tested
    // before the table is indexed.
    return type >= 0 && type <= kLastLessonType ? kLessonSteps[type] : -1;
}

// Kinds the level does not name keep their pending amount. If both bonuses are of one kind the
// second stands: money 500 and then money 200 leave 200 pending.
void sLevelAvailableEvent::setPendingBonuses() const
{
    sGameState& state = *sGameState::instance();
    for (const sBonus& bonus : bonuses)
        switch (bonus.award_type)
        {
        case kBonusMoney:
            state.m_bonus_money = bonus.count;
            break;
        case kBonusFarmExperience:
            state.m_bonus_farm_experience = bonus.count;
            break;
        case kBonusManufactureExperience:
            state.m_bonus_manufacture_experience = bonus.count;
            break;
        case kBonusMarketExperience:
            state.m_bonus_market_experience = bonus.count;
            break;
        default:
            break;
        }
}

void sLevelAvailableEvent::update()
{
    update(frameTime());
}

void sLevelAvailableEvent::update(float dt)
{
    sGameState& state = *sGameState::instance();
    const float clock = state.m_level_clock;
    // A clock that is negative or no number restarts from 0. A NaN would otherwise stay NaN with
    // each addition, and no due time would ever compare as reached.
    state.m_level_clock = (std::isfinite(clock) && clock > 0.0f ? clock : 0.0f) + dt;
    if (cAim* aim = cAim::getInstance())
        aim->refreshTasks();

    // While events remain, the call ends in this block, so a lesson can complete at the earliest
    // one call after its last event. Two events both due at 30 with the clock at 31 take two
    // calls.
    if (next_nested < nested_events.size())
    {
        sBaseEvent& next = *nested_events[next_nested];
        if (next.time.toSeconds() <= state.m_level_clock)
        {
            // Moved on before execute, so the event already counts as fired while it runs.
            ++next_nested;
            next.execute();
        }
        return;
    }

    const int step = lessonStep(tutorial_type);
    // Normal levels leave here. The accepted flag also keeps a lesson from completing twice, as it
    // is cleared below.
    if (step < 0 || !state.m_level_accepted)
        return;
    // Without the tutorial no step is ever marked done: the lesson ends with its events.
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    const bool tutorial_on = tutorial && tutorial->isEnabled();
    if (tutorial_on && !cTutorialManager::isStepDone(step))
        return;
    // A lesson that ends on the farmer's deed ends once the deed shows: the fourth plot drawn wet, the
    // sheaves in the warehouse, the crop in the ground, and the farmer done with it.
    if (tutorial_on && endsOnTheFarmersDeed(tutorial_type))
        if (const cFarm* farm = cFarm::getInstance(); farm && !farm->isFarmersWorkShown())
            return;
    // Bonuses and both flags are set before the save is requested, so a save made from then on
    // holds the lesson as completed. The lesson also completes when the game, the aim display or
    // the window does not exist.
    setPendingBonuses();
    state.m_level_accepted = 0;
    state.m_level_announced = 0;
    if (cGame* game = cGame::getInstance())
        game->requestSave();
    if (cAim* aim = cAim::getInstance())
        aim->refreshTasks();
    if (cLevelInfoTutorialLessonComplete* window = cLevelInfoTutorialLessonComplete::getInstance())
        cWindowOpenings::openOverPlay(*window);
}
