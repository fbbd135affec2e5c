/*
 * Copies, clears, saves and restores a level's data, with its bonuses, tasks and owned nested
 * events. Copying, cloning and clearing run through assign, which clones the nested events because
 * unique_ptr cannot share them. The fields go out in write in the order read takes them in, so a
 * change to one needs the same change to the other. While reading, a bad bonus kind, level number
 * or nested position is repaired, but an unknown nested kind fails the load.
 */
#include "game/progression/sLevelAvailableEvent.h"

#include <algorithm>

#include "engine/kernel/iTime.h"
#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"
#include "game/core/sGameState.h"

namespace
{

// A nested event's kind code and base record.
constexpr std::size_t kSmallestNestedRecord = 4 + 20;

} // namespace

sLevelAvailableEvent::sLevelAvailableEvent(const sLevelAvailableEvent& other) : sBaseEvent(other)
{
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
    // Goes through assign, not the copy constructor, so sBaseEvent's own assignment does not run
    // here.
    auto copy = std::make_unique<sLevelAvailableEvent>();
    copy->assign(*this);
    return copy;
}

void sLevelAvailableEvent::assign(const sLevelAvailableEvent& other)
{
    // Without this check, clearing nested_events below would destroy the source's events before
    // they were cloned.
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
    next_nested = other.next_nested;
}

void sLevelAvailableEvent::clear()
{
    // A default-built temporary supplies the starting values, and the nested events held so far
    // are destroyed.
    assign(sLevelAvailableEvent());
}

void sLevelAvailableEvent::write(cSaveWriter& out) const
{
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
        // The kind goes ahead of the record because read must know which event to create before it
        // can read the rest.
        out.writeInt(nested_events[i]->type);
        nested_events[i]->write(out);
    }
    // Kept within the written count: with 5 events written, a position of 7 is saved as 5.
    out.writeUInt(static_cast<std::uint32_t>(std::min(next_nested, count)));
}

void sLevelAvailableEvent::read(cSaveReader& in)
{
    for (sBonus& bonus : bonuses)
    {
        bonus.award_type = in.readInt();
        bonus.count = in.readInt();
        // Both integers are already taken from the stream, so clearing the bonus leaves the next
        // read in the right place.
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
    if (level_number < 0 || level_number >= kMaxLevels)
    {
        in.repaired("the level number " + std::to_string(level_number) + " became 0");
        level_number = 0;
    }
    pic_index = in.readInt();
    level_text = in.readText("the level text");
    short_level_text = in.readText("the short level text");
    tutorial_type = in.readInt();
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
        // The event is used unchecked just below, so this relies on fail not returning.
        if (!event)
            in.fail("a nested event has the unknown kind " + std::to_string(kind));
        event->read(in);
        nested_events.push_back(std::move(event));
    }
    const std::uint32_t next = in.readUInt();
    next_nested = next;
    // A position equal to the count is accepted: with 3 events, 3 stays and 4 becomes 3.
    if (next > count)
    {
        in.repaired("the next nested event " + std::to_string(next) + " was past the last one");
        next_nested = count;
    }
}

void sLevelAvailableEvent::update()
{
    // Without a clock the level clock keeps its value.
    if (const Engine::iTime* clock = Engine::iTime::getInstance())
        sGameState::instance()->m_level_clock += clock->getDelta();
}
