#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "game/economy/sWayPoint.h"

namespace Engine
{
class iXML;
}

// The market's path graph and every query about it: spawn and inner points, contract places, the
// next step on a path and the length of a path.
//
// A path is a shortest path in hops over the edges "d to k" for every d in k's NearList; among the
// neighbours of the previous breadth-first layer each waypoint keeps the one with the cheapest edge
// (the squared distance, a hundred times that where the edge touches a contract place unless the
// search is plain), the first in its NearList on equal costs. Every waypoint keeps a predecessor
// whatever its edge costs.
class cWayPointGraph
{
public:
    // Caps of a graph read from a file.
    static constexpr std::size_t kMaxWayPoints = 1024;
    static constexpr std::size_t kMaxNeighbours = 64;
    // The weight of edges touching a contract place in a search that keeps off them.
    static constexpr float kContractWeight = 100.0f;

    // Reads the entries of "WayPointList" and checks them: every NearList index names a waypoint,
    // there is a spawn point and there are two inner points or more, and every waypoint can be reached
    // from every other one. Throws Engine::cString naming the file and the entry; the graph is left
    // as it was then.
    void load(const Engine::iXML& list, const std::string& file);
    // Takes the waypoints as they are, with the same checks as load.
    void assign(std::vector<sWayPoint> points, const std::string& file);
    void clear();

    std::int32_t size() const { return static_cast<std::int32_t>(m_points.size()); }
    bool contains(std::int32_t index) const { return index >= 0 && index < size(); }
    const sWayPoint& get(std::int32_t index) const { return m_points[index]; }
    const std::vector<std::int32_t>& getSpawnList() const { return m_spawns; }
    const std::vector<std::int32_t>& getInnerList() const { return m_inners; }

    // The lowest waypoint whose counter is the one given; -1 when none.
    std::int32_t findCounterWayPoint(std::int32_t counter) const;
    // A spawn point drawn with equal chances; -1 without spawn points.
    std::int32_t randomSpawnPoint() const;
    // An inner point other than the excluded one (-1: none excluded), drawn with equal chances; -1
    // when none is left.
    std::int32_t randomInnerPoint(std::int32_t excluded) const;
    // pos + (cos a, sin a) x d with d drawn from 0 to the radius and a from 0 to 2 pi.
    Vector2 randomPointNear(std::int32_t index) const;

    // The waypoint after from on the path to to; from itself when they are equal.
    std::int32_t nextWayPointToward(std::int32_t from, std::int32_t to, bool plain);
    // The summed edge costs of the plain path without its first step; 0 when from equals to.
    float pathLength(std::int32_t from, std::int32_t to);
    // The spawn point with the smallest path length from from, the first of the spawn list among
    // equals; -1 only without spawn points.
    std::int32_t nearestSpawnPoint(std::int32_t from);

    // Contract places: the lowest free one, now taken (-1 when all are taken); release and occupy one;
    // release them all.
    std::int32_t reserveKontraktPlace();
    void releaseKontraktPlace(std::int32_t index);
    void occupyKontraktPlace(std::int32_t index);
    void releaseAllKontraktPlaces();

private:
    // Labels the breadth-first layers from start until the layer of target is complete (the whole
    // reachable graph for target -1).
    void labelLayers(std::int32_t start, std::int32_t target);
    // The chosen predecessor of a labelled waypoint other than the start, with its edge cost.
    std::int32_t choosePredecessor(std::int32_t index, bool plain);
    float edgeCost(std::int32_t from, std::int32_t to, bool plain) const;
    // Checks the graph and builds the spawn, inner and successor lists; throws naming the file.
    void index(const std::string& file);

    std::vector<sWayPoint> m_points;
    std::vector<std::int32_t> m_spawns;
    std::vector<std::int32_t> m_inners;
    // For every waypoint, the waypoints whose NearList names it (the ways on from it).
    std::vector<std::vector<std::int32_t>> m_successors;
    std::vector<std::int32_t> m_queue;
};
