/*
 * Checks route finding, spawn lookup, contract places, random draws and file loading of a waypoint
 * graph on graphs small enough to work out by hand. Most tests build points in code with point()
 * and hand them to graphOf(), while the loading tests go through XML text and look at the error or
 * at the graph that remains. Costs are squared distances, and a route's first step is left out of
 * its length. Contract places and the random sequence are state that changes with each call, so
 * the order of calls matters in those tests.
 */
#include "game/economy/cWayPointGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "game/simulation/GameRandom.h"

namespace
{

// A waypoint of a fixture graph; near lists the waypoints it can be reached from.
sWayPoint point(float x, float y, std::vector<std::int32_t> near, bool spawn = false, int inner = 0,
                bool kontract = false)
{
    // Counter and radius keep their defaults here; a test that needs a counter sets it on the
    // point before assigning.
    sWayPoint p;
    p.pos = Vector2(x, y);
    p.near = std::move(near);
    p.spawn = spawn;
    p.inner = inner;
    p.kontract = kontract;
    return p;
}

// Links must be written on both points, since near holds only the ways in. The graphs built here
// also keep at least one spawn point and two inner points, the same rules the table of bad files
// checks for loading.
cWayPointGraph graphOf(std::vector<sWayPoint> points)
{
    cWayPointGraph graph;
    graph.assign(std::move(points), "fixture");
    return graph;
}

// 0 (0,0) - 1 (3,0) - 2 (3,4), linked both ways; 0 and 2 spawn, 1 and 2 inner.
cWayPointGraph line()
{
    return graphOf({point(0, 0, {1}, true), point(3, 0, {0, 2}, false, 1), point(3, 4, {1}, true, 1)});
}

// A diamond: 0 top; 1 (near, left) and 2 (far, right) in the middle layer; 3 bottom. 3 lists 2 first.
//        0
//      1   2
//        3
cWayPointGraph diamond(bool kontract_left = false)
{
    // Both steps on the left cost 1 + 25 = 26 and both on the right 16 + 25 = 41, so the left way
    // wins unless its contract place is weighted.
    return graphOf({point(0, 0, {1, 2}, true, 1), point(-1, 5, {0, 3}, false, 1, kontract_left),
                    point(4, 5, {0, 3}), point(0, 10, {2, 1}, true, 1)});
}

// ---- path queries, as a table ------------------------------------------------------------------------

struct sPathCase
{
    const char* what;
    // A function and not a graph, so each test builds a fresh one and the static table holds no
    // graph objects.
    cWayPointGraph (*graph)();
    std::int32_t from, to;
    bool plain;
    std::int32_t next;
    // pathLength is not told about plain, so the length stays 26 in the weighted row although the
    // next step there changes from 1 to 2.
    float length;
};

// A default argument is not part of a function's type, so diamond itself does not fit the table's
// pointer and needs these two wrappers.
cWayPointGraph plainDiamond() { return diamond(false); }
cWayPointGraph diamondWithContractLeft() { return diamond(true); }

const sPathCase kPathCases[] = {
    {"to itself: the start, length 0", line, 1, 1, false, 1, 0.0f},
    {"a neighbour: the neighbour, the first step not counted", line, 0, 1, false, 1, 0.0f},
    {"two steps: the cost of the second step only (16, not 25)", line, 0, 2, false, 1, 16.0f},
    {"back the other way", line, 2, 0, false, 1, 9.0f},
    {"the nearer predecessor of the previous layer wins", plainDiamond, 0, 3, false, 1, 26.0f},
    {"weighted contract place: the other predecessor", diamondWithContractLeft, 0, 3, false, 2, 26.0f},
    {"plain: the contract place is as near as its distance", diamondWithContractLeft, 0, 3, true, 1, 26.0f},
};

class WayPointPaths : public ::testing::TestWithParam<sPathCase>
{
};

TEST_P(WayPointPaths, AnswerTheNextStepAndTheLength)
{
    const sPathCase& c = GetParam();
    cWayPointGraph graph = c.graph();
    EXPECT_EQ(graph.nextWayPointToward(c.from, c.to, c.plain), c.next) << c.what;
    EXPECT_FLOAT_EQ(graph.pathLength(c.from, c.to), c.length) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, WayPointPaths, ::testing::ValuesIn(kPathCases));

// All four edges cost 9 + 16 = 25, so only the order of the near list can decide. Choosing the
// lowest index would give 1.
TEST(WayPointGraph, OnEqualCostsTheFirstOfTheNearListWins)
{
    // 3 is as far from 1 as from 2; it lists 2 first.
    cWayPointGraph graph = graphOf({point(0, 0, {1, 2}, true, 1), point(-3, 4, {0, 3}, false, 1),
                                    point(3, 4, {0, 3}), point(0, 8, {2, 1})});
    EXPECT_EQ(graph.nextWayPointToward(0, 3, true), 2);
}

// Cost decides only between routes with equally many hops. By cost alone the detour would win: it
// takes 25 + 100 + 25 = 150, while one step of 25 toward the contract place weighs 2500 at the
// hundredfold weight.
TEST(WayPointGraph, ContractWeightNeverMakesAPathLongerInHops)
{
    // 0 - 1 (contract) - 2 is two hops; 0 - 3 - 4 - 2 is three: the weighting keeps the short one.
    cWayPointGraph graph = graphOf({point(0, 0, {1, 3}, true, 1), point(5, 0, {0, 2}, false, 0, true),
                                    point(10, 0, {1, 4}, false, 1), point(0, 5, {0, 4}), point(10, 5, {3, 2})});
    EXPECT_EQ(graph.nextWayPointToward(0, 2, false), 1);
}

// A search that starts from a fixed "largest" cost would find no predecessor once an edge costs
// more than that number, and the route would be lost.
TEST(WayPointGraph, KeepsAPredecessorWhateverAnEdgeCosts)
{
    // Edges of 2000 units cost 4000000 squared, and 400000000 toward a contract place.
    cWayPointGraph graph = graphOf({point(0, 0, {1}, true, 1), point(2000, 0, {0, 2}, false, 1, true),
                                    point(4000, 0, {1}, true)});
    EXPECT_EQ(graph.nextWayPointToward(0, 2, false), 1);
    EXPECT_EQ(graph.nextWayPointToward(2, 0, false), 1);
    EXPECT_EQ(graph.nearestSpawnPoint(1), 0) << "a spawn point far away is still the nearest one";
    EXPECT_EQ(graph.nearestSpawnPoint(2), 2);
}

TEST(WayPointGraph, NearestSpawnPointIsTheCheapestAndTheFirstAmongEquals)
{
    cWayPointGraph graph = graphOf({point(0, 0, {1}, true), point(3, 0, {0, 2}, false, 1), point(6, 0, {1}, true, 1)});
    // From 1 both exits are neighbours (length 0): the first of the spawn list.
    EXPECT_EQ(graph.nearestSpawnPoint(1), 0);
    // Point 2 is a spawn point itself at length 0, while the way to 0 has a counted second step of
    // 9.
    EXPECT_EQ(graph.nearestSpawnPoint(2), 2);
}

TEST(WayPointGraph, FindsCounterWayPointsByTheLowestIndex)
{
    cWayPointGraph graph = line();
    // No point of line() has a counter, and the default of -1 must not be taken for counter 0.
    EXPECT_EQ(graph.findCounterWayPoint(0), -1);
    std::vector<sWayPoint> points = {point(0, 0, {1}, true), point(3, 0, {0, 2}, false, 1), point(3, 4, {1}, false, 1)};
    points[1].counter = 4;
    points[2].counter = 4;
    // Assigning again replaces the graph. Both points now claim counter 4, and the lower index
    // answers.
    graph.assign(points, "fixture");
    EXPECT_EQ(graph.findCounterWayPoint(4), 1);
}

// ---- contract places and draws ------------------------------------------------------------------------

TEST(WayPointGraph, HandsOutContractPlacesInIndexOrderThenNone)
{
    cWayPointGraph graph = graphOf({point(0, 0, {1, 2, 3}, true, 1), point(1, 0, {0}, false, 1, true),
                                    point(2, 0, {0}, false, 0, true), point(3, 0, {0}, false, 0, true)});
    // Each call marks the place it returns as taken, so the calls build on each other until -1
    // reports that none is free.
    EXPECT_EQ(graph.reserveKontraktPlace(), 1);
    EXPECT_EQ(graph.reserveKontraktPlace(), 2);
    EXPECT_EQ(graph.reserveKontraktPlace(), 3);
    EXPECT_EQ(graph.reserveKontraktPlace(), -1);
    graph.releaseKontraktPlace(2);
    EXPECT_EQ(graph.reserveKontraktPlace(), 2);
    graph.releaseAllKontraktPlaces();
    // Occupying takes a named place without drawing it, so the next reservation passes over 1 and
    // gives 2.
    graph.occupyKontraktPlace(1);
    EXPECT_EQ(graph.reserveKontraktPlace(), 2);
}

TEST(WayPointGraph, DrawsEverySpawnAndInnerPointButTheExcludedOne)
{
    // The fixed seed makes the draws repeatable. With 300 draws from at most three points, a point
    // that can be drawn will practically surely turn up.
    seedGameRandom(5);
    cWayPointGraph graph = graphOf({point(0, 0, {1, 2, 3}, true, 1), point(1, 0, {0}, true, 1), point(2, 0, {0}, true, 1),
                                    point(3, 0, {0})});
    std::set<std::int32_t> spawns, inners;
    for (int i = 0; i < 300; ++i)
    {
        spawns.insert(graph.randomSpawnPoint());
        inners.insert(graph.randomInnerPoint(1));
    }
    EXPECT_EQ(spawns, (std::set<std::int32_t>{0, 1, 2})) << "the last entry is drawn too";
    EXPECT_EQ(inners, (std::set<std::int32_t>{0, 2})) << "the point the customer stands on is never drawn";
    for (int i = 0; i < 50; ++i)
    {
        const Vector2 near = graph.randomPointNear(3);
        EXPECT_EQ(near, Vector2(3, 0)) << "radius 0: the point itself";
    }
}

// ---- the file's graph is checked ------------------------------------------------------------------------

std::string loadError(const std::string& body)
{
    // Answers the error text of loading body as a waypoint list, or an empty string if it loads.
    // An empty answer fails the checks in BadGraphs, so a bad graph that gets accepted does not go
    // unnoticed.
    const std::string text = "<WayPointList>" + body + "</WayPointList>";
    const auto root = Engine::cXML::fromBytes(text, "GameUI/Market.xml");
    cWayPointGraph graph;
    try
    {
        graph.load(*root, "GameUI/Market.xml");
    }
    catch (const Engine::cString& error)
    {
        return error.narrow();
    }
    return {};
}

struct sBadGraph
{
    const char* body;
    const char* names;
};

// The rows break one rule each: a link to an entry that does not exist, no spawn point, fewer than
// two inner points, an entry nobody lists and so a dead end, and an entry with an empty near list,
// which has no way in.
const sBadGraph kBadGraphs[] = {
    {R"(<P pos="0,0" spawn="1" inner="1"><NearList><N i="7"/></NearList></P><P pos="1,0" inner="1"/>)",
     "entry 0: its NearList names 7"},
    {R"(<P pos="0,0" inner="1"><NearList><N i="1"/></NearList></P><P pos="1,0" inner="1"><NearList><N i="0"/></NearList></P>)",
     "no spawn point"},
    {R"(<P pos="0,0" spawn="1" inner="1"><NearList><N i="1"/></NearList></P><P pos="1,0"><NearList><N i="0"/></NearList></P>)",
     "1 inner points"},
    {R"(<P pos="0,0" spawn="1" inner="1"><NearList><N i="1"/></NearList></P><P pos="1,0" inner="1"><NearList><N i="0"/></NearList></P><P pos="2,0"><NearList><N i="1"/></NearList></P>)",
     "cannot be reached from entry 2"},
    {R"(<P pos="0,0" spawn="1" inner="1"><NearList><N i="1"/></NearList></P><P pos="1,0" inner="1"><NearList><N i="0"/></NearList></P><P pos="2,0"/>)",
     "entry 2 cannot be reached"},
};

class BadGraphs : public ::testing::TestWithParam<sBadGraph>
{
};

// The message must carry both the file and the particular fault, so that whoever edits the layout
// can find the entry.
TEST_P(BadGraphs, AreRefusedNamingTheFileAndTheEntry)
{
    const std::string error = loadError(GetParam().body);
    EXPECT_NE(error.find("GameUI/Market.xml"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().names), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Table, BadGraphs, ::testing::ValuesIn(kBadGraphs));

// The keys left out fall back to defaults: no spawn, no counter. Entry 2 is linked both ways with
// entry 0, which the second half of the test undoes on one side.
TEST(WayPointGraph, ReadsTheFileKeysAndKeepsTheOldGraphOnAnError)
{
    const char* const good = R"(<WayPointList>
<P pos="0,0" spawn="1" inner="1"><NearList><N i="1"/><N i="2"/></NearList></P>
<P pos="10,0" inner="1"><NearList><N i="0"/></NearList></P>
<P pos="5,5" counter="3" radius="7" kontract="1"><NearList><N i="0"/></NearList></P></WayPointList>)";
    cWayPointGraph graph;
    graph.load(*Engine::cXML::fromBytes(good, "GameUI/Market.xml"), "GameUI/Market.xml");
    ASSERT_EQ(graph.size(), 3);
    EXPECT_EQ(graph.get(2).counter, 3);
    EXPECT_FLOAT_EQ(graph.get(2).radius, 7.0f);
    EXPECT_TRUE(graph.get(2).kontract);
    EXPECT_FALSE(graph.get(2).spawn) << "spawn defaults to 0";
    EXPECT_EQ(graph.get(0).counter, -1) << "a point without counter is no counter's";
    EXPECT_EQ(graph.getSpawnList(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(graph.getInnerList(), (std::vector<std::int32_t>{0, 1}));

    // 2 is reached from 0 but leads nowhere: refused, and the graph keeps what it had.
    const std::string bad = std::string(good).replace(std::string(good).find(R"(<N i="2"/>)"), 10, "");
    EXPECT_THROW(graph.load(*Engine::cXML::fromBytes(bad, "GameUI/Market.xml"), "GameUI/Market.xml"), Engine::cString);
    // The new points have to be checked before they replace the old ones, or the failed load would
    // leave a broken graph behind.
    EXPECT_EQ(graph.size(), 3);
}

} // namespace
