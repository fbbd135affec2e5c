#pragma once

// Scenario texts for the benchmarks: a timeline of many events of the kinds a scenario uses between its
// levels, all due at one time, so that a frame always finds the next one due.

#include <string>

namespace bench
{

// The "Data" of one event of the i-th kind in a round of unlocking and trading events.
inline std::string scenarioEventData(int i)
{
    switch (i % 8)
    {
    case 0:
        return "<Data><P ProductType=\"1\" Value=\"12\" Demand=\"0.2\"/><P ProductType=\"2\" Value=\"14\" "
               "Demand=\"0.2\"/><P ProductType=\"51\" Value=\"26\" Demand=\"0.1\"/></Data>";
    case 1:
        return "<Data Value=\"5\"/>";
    case 2:
        return "<Data DepotType=\"" + std::to_string(i % 10) + "\" upgrade=\"1\"/>";
    case 3:
        return "<Data DepotType=\"" + std::to_string(i % 2) + "\" upgrade=\"2\"/>";
    case 4:
        return "<Data upgrade=\"2\"/>";
    case 5:
        return "<Data index=\"" + std::to_string(1 + i % 5) + "\" price=\"900\"/>";
    case 6:
        return "<Data index=\"" + std::to_string(i % 10) + "\" price=\"700\"/>";
    default:
        return "<Data upgrade=\"" + std::to_string(i % 9) + "\"/>";
    }
}

// The kind code that goes with scenarioEventData(i): prices and demand, money, a building level, a farm
// building level, the counter stage, a counter for sale, a place for sale, plots.
inline int scenarioEventKind(int i)
{
    constexpr int kKinds[] = {0, 1, 4, 5, 7, 8, 9, 11};
    return kKinds[i % 8];
}

// A "Gameplay.xml" of count events, every one due at 0:0:1.
inline std::string scenarioText(int count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Gameplay>\n  <Events>\n";
    for (int i = 0; i < count; ++i)
        text += "    <Event Type=\"" + std::to_string(scenarioEventKind(i)) + "\" Time=\"0:0:1\">" +
                scenarioEventData(i) + "</Event>\n";
    return text + "  </Events>\n</Gameplay>\n";
}

// The record of a level with count nested events of those kinds, all due when the level starts.
inline std::string levelText(int count)
{
    std::string text = "<Event Type=\"10\" Time=\"0:0:1\"><Data><LevelText>Bench</LevelText><TaskList>"
                       "<Task count=\"1000000\" countType=\"-1\"/></TaskList><Events>";
    for (int i = 0; i < count; ++i)
        text += "<Event Type=\"" + std::to_string(scenarioEventKind(i)) + "\" Time=\"0:0:0\">" +
                scenarioEventData(i) + "</Event>";
    return text + "</Events></Data></Event>";
}

} // namespace bench
