/*
 * Decides where a hotbed may stand by testing plot centres against its rectangle, then looks for
 * an anchor among the owned plots. The result is an index into the caller's plots.
 */
#include "game/farm/HotbedFit.h"

void collectPlotsUnderHotbed(const std::vector<sHotbedPlot>& plots, const Vector2& centre, const Vector2& size,
                             std::vector<std::size_t>& out)
{
    const float left = centre.x - size.x * 0.5f;
    const float top = centre.y - size.y * 0.5f;
    for (std::size_t i = 0; i < plots.size(); ++i)
    {
        const Vector2& c = plots[i].centre;
        // Right and bottom edges are outside: at centre 100 and width 40, x 80 counts and x 120
        // does not.
        if (c.x >= left && c.x < left + size.x && c.y >= top && c.y < top + size.y)
            out.push_back(i);
    }
}

int fitHotbed(const std::vector<sHotbedPlot>& plots, const Vector2& point, const Vector2& size, const Vector2& offset,
              float sense_radius, std::int32_t uid)
{
    std::vector<std::size_t> under;
    collectPlotsUnderHotbed(plots, point, size, under);
    if (under.size() != 4)
        return -1;
    for (std::size_t i : under)
    {
        const sHotbedPlot& plot = plots[i];
        // Plots it already holds do not block a hotbed, so it may overlap its own place.
        const bool held_by_this = plot.hotbed == uid;
        if (!plot.owned || (!held_by_this && (plot.hotbed != -1 || plot.under_hotbed)))
            return -1;
    }
    // A hotbed that senses no owned plot would have no anchor to snap to or to be restored at.
    const Vector2 foot(point.x + offset.x, point.y + offset.y);
    // Distances stay squared. A radius of 10 starts at 101, so a plot exactly 10 away passes the
    // strict comparison; of equally near plots the first wins.
    float best = sense_radius * sense_radius + 1.0f;
    int anchor = -1;
    for (std::size_t i = 0; i < plots.size(); ++i)
    {
        if (!plots[i].owned)
            continue;
        const float dx = plots[i].centre.x - foot.x;
        const float dy = plots[i].centre.y - foot.y;
        const float d = dx * dx + dy * dy;
        if (d < best)
        {
            best = d;
            anchor = static_cast<int>(i);
        }
    }
    return anchor;
}
