/*
 * Answers which pose lies closest to a point and which plots a sprinkler reaches. All three
 * functions work on plain positions without game state, and the two plot functions share one reach
 * test so that they agree at the edges.
 */
#include "game/farm/SprinkleReach.h"

#include <algorithm>

namespace
{

bool inReach(const Vector2& plot, const Vector2& centre, float radius)
{
    // With centre 100 and radius 50, x runs from 50 up to but not including 150.
    return plot.x >= centre.x - radius && plot.x < centre.x + radius && plot.y >= centre.y - radius &&
           plot.y < centre.y + radius;
}

} // namespace

int findNearestPose(const std::vector<Vector2>& poses, const Vector2& point, std::int32_t radius)
{
    // Squared distances below R² + 1 count: a pose exactly at the radius still takes the sprinkler.
    float best = static_cast<float>(radius) * static_cast<float>(radius) + 1.0f;
    int found = -1;
    for (std::size_t i = 0; i < poses.size(); ++i)
    {
        const float dx = poses[i].x - point.x;
        const float dy = poses[i].y - point.y;
        const float d = dx * dx + dy * dy;
        // With radius 10 the starting limit is 101, so a pose at distance 10 (100) passes. The
        // strict comparison keeps the earlier of two equally near poses.
        if (d < best)
        {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

void collectPlotsInReach(const std::vector<Vector2>& plot_centres, const Vector2& centre, std::int32_t radius,
                         std::vector<std::size_t>& out)
{
    const float reach = static_cast<float>(radius);
    for (std::size_t i = 0; i < plot_centres.size(); ++i)
        if (inReach(plot_centres[i], centre, reach))
            out.push_back(i);
}

void markSprinkledPlots(const std::vector<Vector2>& plot_centres, const std::vector<Vector2>& sprinklers,
                        std::int32_t radius, std::vector<std::uint8_t>& sprinkled)
{
    // Old marks are wiped first, so a plot that no sprinkler reaches any more ends at 0.
    sprinkled.assign(plot_centres.size(), 0);
    const float reach = static_cast<float>(radius);
    for (const Vector2& sprinkler : sprinklers)
        for (std::size_t i = 0; i < plot_centres.size(); ++i)
            if (inReach(plot_centres[i], sprinkler, reach))
                sprinkled[i] = 1;
}
