/*
 * Holds a directed graph of waypoints and finds ways through it. load() hands the entries it reads
 * to assign(), which takes over a new graph only after index() has built the successor lists and
 * checked that every waypoint can reach every other. A search has two steps: labelLayers() numbers
 * layers outward from the start, then choosePredecessor() is followed back from the target. Both
 * leave marks in the shared waypoints, so searches change the graph and each one first wipes the
 * marks of the last. Random draws and contract places use the same points without searching.
 */
#include "game/economy/cWayPointGraph.h"

#include <cmath>
#include <limits>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/Angles.h"
#include "game/simulation/GameRandom.h"

namespace
{


[[noreturn]] void refuseWayPoints(const std::string& file, const std::string& what)
{
    Engine::failWithError("\"" + file + "\": WayPointList " + what);
}

std::string entryName(std::size_t index)
{
    return "entry " + std::to_string(index);
}

// Reads one entry without checking its neighbour numbers against the graph; that has to wait for
// index(), when all the waypoints are there.
sWayPoint readWayPoint(const Engine::iXML& entry, std::size_t index, const std::string& file)
{
    sWayPoint point;
    parseVector2(point.pos, entry.getAttribute(L"pos"));
    parseInt(point.counter, entry.getAttribute(L"counter"));
    parseBool(point.spawn, entry.getAttribute(L"spawn"));
    parseBool(point.kontract, entry.getAttribute(L"kontract"));
    parseFloat(point.radius, entry.getAttribute(L"radius"));
    parseInt(point.inner, entry.getAttribute(L"inner"));
    if (!std::isfinite(point.pos.x) || !std::isfinite(point.pos.y))
        refuseWayPoints(file, entryName(index) + " has no usable \"pos\"");
    // A radius that is not a number or negative puts customers on the point itself.
    if (!(point.radius >= 0.0f) || !std::isfinite(point.radius))
        point.radius = 0.0f;

    Engine::iXML* near = nullptr;
    if (entry.getChild("NearList", near) && near)
    {
        if (near->getChildCount() > cWayPointGraph::kMaxNeighbours)
            refuseWayPoints(file, entryName(index) + " lists more than " + std::to_string(cWayPointGraph::kMaxNeighbours) +
                           " neighbours");
        for (std::size_t n = 0; n < near->getChildCount(); ++n)
        {
            Engine::iXML* neighbour = nullptr;
            if (!near->getChildAt(n, neighbour) || !neighbour)
                continue;
            int other = -1;
            parseInt(other, neighbour->getAttribute(L"i"));
            point.near.push_back(other);
        }
    }
    return point;
}

} // namespace

void cWayPointGraph::load(const Engine::iXML& list, const std::string& file)
{
    // The limit is tested before any entry is read.
    if (list.getChildCount() > kMaxWayPoints)
        refuseWayPoints(file, "holds " + std::to_string(list.getChildCount()) + " waypoints, more than " +
                       std::to_string(kMaxWayPoints));
    std::vector<sWayPoint> points;
    for (std::size_t i = 0; i < list.getChildCount(); ++i)
    {
        Engine::iXML* entry = nullptr;
        // Entries that cannot be had are skipped and the rest close up, so a waypoint's index is
        // its place in points, which may differ from its place in the XML. NearList numbers mean
        // the former.
        if (list.getChildAt(i, entry) && entry)
            points.push_back(readWayPoint(*entry, points.size(), file));
    }
    assign(std::move(points), file);
}

void cWayPointGraph::assign(std::vector<sWayPoint> points, const std::string& file)
{
    // The work is done on a separate graph, so a refused list leaves the present one as it was. A
    // list that passes replaces everything, including which contract places are taken.
    cWayPointGraph checked;
    checked.m_points = std::move(points);
    checked.index(file);
    *this = std::move(checked);
}

void cWayPointGraph::clear()
{
    *this = cWayPointGraph();
}

void cWayPointGraph::index(const std::string& file)
{
    const std::int32_t count = size();
    m_successors.assign(m_points.size(), {});
    for (std::int32_t k = 0; k < count; ++k)
    {
        sWayPoint& point = m_points[k];
        // Marks that came in with the points are dropped: contract places start free, and the
        // first labelLayers() has an empty queue and would not wipe old labels itself.
        point.taken = false;
        point.level = -1;
        point.predecessor = -1;
        point.cost = std::numeric_limits<float>::infinity();
        for (const std::int32_t d : point.near)
        {
            if (!contains(d))
                refuseWayPoints(file, entryName(k) + ": its NearList names " + std::to_string(d) + ", which is no waypoint");
            // NearList names the waypoints that lead here, not the ones that follow: entry 3
            // listing 1 makes a way from 1 to 3, so 3 joins the successors of 1. A way in both
            // directions needs both entries to list each other.
            m_successors[d].push_back(k);
        }
        if (point.spawn)
            m_spawns.push_back(k);
        if (point.inner != 0)
            m_inners.push_back(k);
    }
    // This also turns away an empty list, so waypoint 0 exists when the checks below start from
    // it.
    if (m_spawns.empty())
        refuseWayPoints(file, "has no spawn point");
    // With two, randomInnerPoint() still has one to give after leaving out the excluded one.
    if (m_inners.size() < 2)
        refuseWayPoints(file, "has " + std::to_string(m_inners.size()) + " inner points; customers need two or more");

    // Every waypoint can be reached from every other one: all are reached from waypoint 0, and waypoint
    // 0 from all of them.
    labelLayers(0, -1);
    for (std::int32_t k = 0; k < count; ++k)
        if (m_points[k].level < 0)
            refuseWayPoints(file, entryName(k) + " cannot be reached from entry 0");
    // This search follows near, against the direction of travel, so each waypoint it finds has a
    // way to waypoint 0. Together with the labels above, any waypoint can reach any other by way
    // of 0.
    std::vector<bool> reaches(m_points.size(), false);
    std::vector<std::int32_t> pending = {0};
    reaches[0] = true;
    while (!pending.empty())
    {
        const std::int32_t k = pending.back();
        pending.pop_back();
        for (const std::int32_t d : m_points[k].near)
            if (!reaches[d])
            {
                reaches[d] = true;
                pending.push_back(d);
            }
    }
    for (std::int32_t k = 0; k < count; ++k)
        if (!reaches[k])
            refuseWayPoints(file, "entry 0 cannot be reached from " + entryName(k));
}

// ---- searches ---------------------------------------------------------------------------------------

void cWayPointGraph::labelLayers(std::int32_t start, std::int32_t target)
{
    // Only the waypoints the last search labelled carry its marks.
    for (const std::int32_t k : m_queue)
    {
        m_points[k].level = -1;
        m_points[k].predecessor = -1;
        m_points[k].cost = std::numeric_limits<float>::infinity();
    }
    m_points[start].level = 0;
    m_points[start].predecessor = start;
    m_queue.clear();
    m_queue.push_back(start);
    // Breadth first: a layer is labelled whole before the first of its waypoints is taken, so once the
    // target is labelled every waypoint of the layers before it is, and the choice of predecessors
    // along the path sees all of them.
    for (std::size_t next = 0; next < m_queue.size(); ++next)
    {
        const std::int32_t d = m_queue[next];
        for (const std::int32_t k : m_successors[d])
        {
            if (m_points[k].level >= 0)
                continue;
            m_points[k].level = m_points[d].level + 1;
            // Queued before the target test, because m_queue is also the list of marks to wipe: a
            // target left out would carry its level into the next search.
            m_queue.push_back(k);
            if (k == target)
                return;
        }
    }
}

// The cost is the squared length, with no root taken: a step of 3 across and 4 down costs 25, not
// 5. Unless plain is set, a contract place at either end multiplies it by kContractWeight.
float cWayPointGraph::edgeCost(std::int32_t from, std::int32_t to, bool plain) const
{
    const Vector2 step = m_points[to].pos - m_points[from].pos;
    const float cost = step.x * step.x + step.y * step.y;
    if (!plain && (m_points[from].kontract || m_points[to].kontract))
        return cost * kContractWeight;
    return cost;
}

// Needs the labels of a labelLayers() call. Among the neighbours one layer nearer the start it
// takes the cheapest last step: for a waypoint in layer 3, with neighbours in layer 2 at costs 25
// and 16 and one in layer 3, it takes the one at 16. Only this single step is compared, so a way
// has the fewest steps but not always the lowest total cost.
std::int32_t cWayPointGraph::choosePredecessor(std::int32_t index, bool plain)
{
    sWayPoint& point = m_points[index];
    for (const std::int32_t d : point.near)
    {
        if (m_points[d].level != point.level - 1)
            continue;
        // On equal costs the neighbour listed first stays.
        const float cost = edgeCost(d, index, plain);
        // The first candidate is kept whatever it costs, so that no waypoint is left without a way.
        if (point.predecessor == -1 || cost < point.cost)
        {
            point.cost = cost;
            point.predecessor = d;
        }
    }
    return point.predecessor;
}

// Returns the first waypoint after from on the way to the target. It walks back from the target
// until the predecessor is from: on the way 2, 5, 7 it goes from 7 to 5, sees that 5 follows 2,
// and returns 5. An unknown index, equal ends or an unreachable target return from itself, so the
// caller stays where it is.
std::int32_t cWayPointGraph::nextWayPointToward(std::int32_t from, std::int32_t to, bool plain)
{
    if (!contains(from) || !contains(to) || from == to)
        return from;
    labelLayers(from, to);
    if (m_points[to].level < 0)
        return from;
    std::int32_t step = to;
    // Each predecessor lies one layer nearer the start, so the walk ends within the target's layer count.
    while (true)
    {
        const std::int32_t before = choosePredecessor(step, plain);
        if (before == from || before < 0)
            return step;
        step = before;
    }
}

// Follows the same way as nextWayPointToward() with plain set, so contract places weigh nothing
// extra. It adds squared step lengths, which makes the result a measure for comparing ways, not a
// distance. Equal ends or an unknown index give 0, an unreachable target infinity.
float cWayPointGraph::pathLength(std::int32_t from, std::int32_t to)
{
    if (!contains(from) || !contains(to) || from == to)
        return 0.0f;
    labelLayers(from, to);
    if (m_points[to].level < 0)
        return std::numeric_limits<float>::infinity();
    float length = 0.0f;
    std::int32_t step = to;
    while (true)
    {
        const std::int32_t before = choosePredecessor(step, true);
        if (before == from || before < 0)
            return length;
        length += m_points[step].cost;
        step = before;
    }
}

// Runs one search per spawn point and replaces the marks each time. On equal lengths the earlier
// spawn point wins; without any the result is -1.
std::int32_t cWayPointGraph::nearestSpawnPoint(std::int32_t from)
{
    std::int32_t nearest = -1;
    float best = 0.0f;
    for (const std::int32_t spawn : m_spawns)
    {
        const float length = pathLength(from, spawn);
        if (nearest == -1 || length < best)
        {
            nearest = spawn;
            best = length;
        }
    }
    return nearest;
}

// ---- lookups and draws ------------------------------------------------------------------------------

std::int32_t cWayPointGraph::findCounterWayPoint(std::int32_t counter) const
{
    // The lowest index wins when several waypoints name the same counter.
    for (std::int32_t k = 0; k < size(); ++k)
        if (m_points[k].counter == counter)
            return k;
    return -1;
}

std::int32_t cWayPointGraph::randomSpawnPoint() const
{
    if (m_spawns.empty())
        return -1;
    return m_spawns[randomIntInRange(0, static_cast<std::int32_t>(m_spawns.size()))];
}

std::int32_t cWayPointGraph::randomInnerPoint(std::int32_t excluded) const
{
    // A copy, so that leaving out the excluded point does not shorten m_inners for later draws.
    std::vector<std::int32_t> candidates = m_inners;
    std::erase(candidates, excluded);
    if (candidates.empty())
        return -1;
    return candidates[randomIntInRange(0, static_cast<std::int32_t>(candidates.size()))];
}

Vector2 cWayPointGraph::randomPointNear(std::int32_t index) const
{
    if (!contains(index))
        return Vector2();
    const sWayPoint& point = m_points[index];
    // Distance and angle are drawn separately, which keeps the place within the radius; a radius
    // of 0 gives the waypoint's own position.
    const float distance = randomFloatInRange(0.0f, point.radius);
    const float angle = randomFloatInRange(0.0f, kTwoPi);
    return point.pos + Vector2(std::cos(angle), std::sin(angle)) * distance;
}

// ---- contract places ----------------------------------------------------------------------------------

std::int32_t cWayPointGraph::reserveKontraktPlace()
{
    // Places are given out in index order, and the one returned stays taken until it is released.
    // The result is -1 when none is free.
    for (std::int32_t k = 0; k < size(); ++k)
        if (m_points[k].kontract && !m_points[k].taken)
        {
            m_points[k].taken = true;
            return k;
        }
    return -1;
}

void cWayPointGraph::releaseKontraktPlace(std::int32_t index)
{
    if (contains(index))
        m_points[index].taken = false;
}

// Marks a known place as taken without asking whether it was free, unlike reserveKontraktPlace(),
// which picks a free one itself.
void cWayPointGraph::occupyKontraktPlace(std::int32_t index)
{
    if (contains(index))
        m_points[index].taken = true;
}

void cWayPointGraph::releaseAllKontraktPlaces()
{
    for (sWayPoint& point : m_points)
        if (point.kontract)
            point.taken = false;
}
