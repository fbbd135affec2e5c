// Fuzz target of the scenario loader: any bytes read as "Gameplay.xml" build a timeline over a new
// game, which then runs a few hundred frames a minute apart, with every level it announces accepted
// and played. Loading must end in a clear error or a timeline; no event may crash or write outside
// the game state.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "game/state/sGameState.h"
#include "game/scenario/cGameplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sGameState& state = *sGameState::instance();
    state.reset(true);
    try
    {
        const auto root =
            Engine::cXML::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size), "Gameplay.xml");
        cGameplay timeline(*root);
        for (int frame = 0; frame < 300; ++frame)
        {
            if (!state.m_level_announced)
            {
                state.m_scenario_clock += 60.0f;
                timeline.update();
                continue;
            }
            state.m_level_accepted = 1;
            state.m_level_clock += 60.0f;
            state.m_level.update();
        }
    }
    catch (const Engine::cString&)
    {
        // Not an XML text, or a malformed time: the loader names the file and the event.
    }
    return 0;
}
