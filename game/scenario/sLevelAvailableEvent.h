#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "game/state/sLevelGoal.h"
#include "game/scenario/sBaseEvent.h"

// A level of the scenario: up to six delivery tasks, two bonuses paid on completion, the area levels
// the player needs to start it, its texts, and the events it fires on its own clock. The game state
// holds a copy of the current level.
//
// Its record in a saved game (without the base record): the bonuses (4 × i32), LevelTime (3 × u32),
// the tasks (12 × i32), level number, PicIndex, LevelText and ShortLevelText (each a u32 count of
// UTF-16 units and the units), tutorial type, the manufacture, market and farm levels needed
// (3 × i32), the nested events (u32 count, then per event its kind code and its record) and the
// position of the next nested event (u32).
struct sLevelAvailableEvent : sBaseEvent
{
    // Levels a scenario holds at most (the game state keeps a state per level).
    static constexpr std::int32_t kMaxLevels = 100;
    // Nested events a level holds at most.
    static constexpr std::uint32_t kMaxNestedEvents = 1024;
    static constexpr std::size_t kGoalCount = 6;
    static constexpr std::int32_t kLastLessonType = 6;
    // Bonus kinds: 0 none, 1 money, 2 farm, 3 manufacture, 4 market experience.
    static constexpr std::int32_t kBonusNone = 0;
    static constexpr std::int32_t kBonusMoney = 1;
    static constexpr std::int32_t kBonusFarmExperience = 2;
    static constexpr std::int32_t kBonusManufactureExperience = 3;
    static constexpr std::int32_t kBonusMarketExperience = 4;

    struct sBonus
    {
        std::int32_t award_type = kBonusNone;
        std::int32_t count = 0;

        bool operator==(const sBonus& other) const = default;
    };

    sLevelAvailableEvent() : sBaseEvent(kLevelAvailable) {}
    // Copies everything, the nested events as clones.
    sLevelAvailableEvent(const sLevelAvailableEvent& other);
    sLevelAvailableEvent& operator=(const sLevelAvailableEvent& other);

    // The level's "Data": LevelTime, PicIndex, the three needed levels, tutorialType (outside -1
    // to 6 it becomes -1, logged), the texts, the first 2 "Bonus" and 6 "TaskList" children and the
    // nested "Events" (kinds a level may nest; others are skipped), sorted like the timeline.
    void loadData(const Engine::iXML& data) override;
    // Makes this level the current one of the game state, announced and not yet accepted.
    void execute() override;

    // The level's own record (see above). Reading checks every count and index: a bonus of an
    // unknown kind, a goal naming no product and a level number out of range are cleared and
    // logged; an unknown nested kind or a count over its cap is a damaged file.
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override;

    // Takes the other level's contents (not its type and time); the nested events become clones.
    void assign(const sLevelAvailableEvent& other);
    // Back to a level with the defaults (its due time too) and no nested events.
    void clear();
    // One frame of the current level of the frame clock's length (Engine::iTime::getDelta).
    void update();
    // One frame of dt seconds: the level's clock (sGameState::m_level_clock) moves on, the next
    // nested event fires when due (one a frame), and once all have fired a tutorial lesson
    // completes when its tutorial step is done.
    void update(float dt);
    // The tutorial step that ends a lesson of that type (0 to 6), -1 for any other type.
    static int lessonStep(std::int32_t tutorial_type);
    // The bonuses become the pending bonuses of the game state (set, not added).
    void setPendingBonuses() const;

    std::int32_t manufacture_level = 1;
    std::int32_t market_level = 1;
    std::int32_t farm_level = 1;
    std::int32_t level_number = 0;
    sTimeOfDay level_time;
    std::wstring level_text;
    std::int32_t pic_index = 0;
    // -1 a normal level; 0 to 6 a tutorial lesson.
    std::int32_t tutorial_type = -1;
    std::wstring short_level_text;
    std::array<sBonus, 2> bonuses{};
    std::array<sLevelGoal, kGoalCount> tasks{};
    std::vector<std::unique_ptr<sBaseEvent>> nested_events;
    // Position of the next nested event to fire; nested_events.size() once all have fired.
    std::size_t next_nested = 0;
};
