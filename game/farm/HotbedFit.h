#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/kernel/Vector2.h"

// Where a hotbed may stand: over exactly four owned plots that no other hotbed holds, anchored to the
// owned plot nearest to its foot. size and offset are those of the hotbed row 0 of the balance tables:
// the plots under a hotbed centred at q are those whose centre lies in the rectangle of that size around
// q (left and top edges inside), and a hotbed anchored to plot f stands with its centre at f − offset.

struct sHotbedPlot
{
    Vector2 centre;
    // Uid of the hotbed holding the plot, -1 none.
    std::int32_t hotbed = -1;
    bool under_hotbed = false;
    bool owned = false;
};

// Appends the indices of the plots under a hotbed centred at centre.
void collectPlotsUnderHotbed(const std::vector<sHotbedPlot>& plots, const Vector2& centre, const Vector2& size,
                             std::vector<std::size_t>& out);

// The anchor plot of hotbed uid set down with its centre at point, or -1 when it may not stand there:
// not exactly four plots under it, one of them unowned or held by another hotbed, or no owned plot
// within sense_radius of point + offset.
int fitHotbed(const std::vector<sHotbedPlot>& plots, const Vector2& point, const Vector2& size, const Vector2& offset,
              float sense_radius, std::int32_t uid);
