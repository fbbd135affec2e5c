#include "game/core/sGameState.h"

namespace
{

// Constructed before the program entry runs and destroyed after it returns.
sGameState g_game_state;

} // namespace

sGameState* sGameState::instance()
{
    return &g_game_state;
}

void sGameState::reset(bool with_names)
{
    m_person_variant = 1;
    m_scenario_clock = 0.0f;
    m_money = 0;
    m_person_position = Vector2(256.0f, 256.0f);
    m_walk_time = 0.0f;
    m_walk_duration = 0.0f;
    m_walk_target = m_person_position;
    m_walk_start = m_person_position;
    m_person_angle = 0.0f;
    m_job_kind = 0;
    m_person_mode = 11;
    m_job_timer = 0.0f;
    m_target_field = -1;
    m_pot_water = 0.0f;
    m_carried_object = -1;
    m_next_object = -1;
    // The level bonuses not yet paid are kept.

    if (with_names)
    {
        for (std::size_t index : {1u, 2u, 3u, 6u})
            m_texts[index].clear();
        m_name_spare = 0;
        m_texts[kUidText] = L"00000000-00000000-00000000-00000000";
    }

    m_job_clock_start = -1.0f;
    m_job_clock = 0.0f;
    m_job_spare.fill(0);
}
