#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"

// The one record of a game's mutable state. A plain record: one static object lives for the whole run,
// across games and profile switches, reached through sGameState::instance.
//
// So far it holds the farmer's record, the profile texts and the job clock that the new-game reset
// sets; the plots, stocks, places and the rest join it with the game core.
struct sGameState
{
    // Index of the uid text among m_texts.
    static constexpr std::size_t kUidText = 5;

    // The one record.
    static sGameState* instance();

    // Puts the record into the state of a new game. with_names also clears the profile texts and
    // sets the uid text to four groups of eight zero digits.
    void reset(bool with_names);
    void readSaveTail();

    std::array<std::wstring, 7> m_texts;
    // Farmer look: 1 the man's animation sets, 0 the woman's.
    std::uint8_t m_person_variant = 1;
    std::int32_t m_name_spare = 0;
    float m_scenario_clock = 0.0f;
    std::int32_t m_money = 0;
    std::int32_t m_bonus_money = 0;
    std::int32_t m_bonus_market_experience = 0;
    std::int32_t m_bonus_farm_experience = 0;
    std::int32_t m_bonus_manufacture_experience = 0;
    Vector2 m_person_position{256.0f, 256.0f};
    float m_walk_time = 0.0f;
    float m_walk_duration = 0.0f;
    Vector2 m_walk_start{256.0f, 256.0f};
    Vector2 m_walk_target{256.0f, 256.0f};
    float m_person_angle = 0.0f;
    float m_job_clock = 0.0f;
    float m_job_clock_start = -1.0f;
    std::array<std::int32_t, 4> m_job_spare{};
    // Worker state: 11 idle.
    std::int32_t m_person_mode = 11;
    float m_job_timer = 0.0f;
    // Plot of the job in progress, -1 none.
    std::int32_t m_target_field = -1;
    // What the farmer holds: 0 nothing.
    std::int32_t m_job_kind = 0;
    float m_pot_water = 0.0f;
    // Uid of the carried placed object, -1 none.
    std::int32_t m_carried_object = -1;
    std::int32_t m_next_object = -1;

    // Advice indices the loading screens have shown in this run; neither saved nor reset.
    std::vector<std::int32_t> m_shown_suggestions;
};
