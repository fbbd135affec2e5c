// Fuzz target of the market's waypoint graph: any text read as "GameUI/Market.xml". The graph is
// refused with an error or accepted; an accepted graph answers every query between every pair of
// waypoints, and walking the next steps from one waypoint reaches any other within as many steps as
// the graph has waypoints.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "game/economy/cWayPointGraph.h"

namespace
{

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Keeps the pairs' work bounded for large inputs.
constexpr std::int32_t kPairLimit = 64;

void runQueries(cWayPointGraph& graph)
{
    const std::int32_t count = std::min(graph.size(), kPairLimit);
    for (std::int32_t from = 0; from < count; ++from)
    {
        require(graph.getSpawnList().empty() || graph.contains(graph.nearestSpawnPoint(from)));
        require(graph.contains(graph.randomSpawnPoint()));
        const std::int32_t inner = graph.randomInnerPoint(from);
        require(inner != from && graph.contains(inner));
        for (std::int32_t to = 0; to < count; ++to)
        {
            graph.pathLength(from, to);
            for (const bool plain : {false, true})
            {
                std::int32_t at = from;
                for (std::int32_t steps = 0; at != to; ++steps)
                {
                    require(steps < graph.size());
                    const std::int32_t next = graph.nextWayPointToward(at, to, plain);
                    require(graph.contains(next) && next != at);
                    at = next;
                }
            }
        }
    }
    while (graph.reserveKontraktPlace() != -1)
    {
    }
    graph.releaseAllKontraktPlaces();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try
    {
        const auto root = Engine::cXML::fromBytes(bytes, "GameUI/Market.xml");
        Engine::iXML* list = nullptr;
        if (!root->getChild("WayPointList", list) || !list)
            return 0;
        cWayPointGraph graph;
        graph.load(*list, "GameUI/Market.xml");
        runQueries(graph);
    }
    catch (const Engine::cString&)
    {
        // Not XML, or a graph the market refuses: both are reported naming the file.
    }
    return 0;
}
