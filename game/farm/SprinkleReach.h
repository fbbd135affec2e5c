#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/kernel/Vector2.h"

// Where sprinklers stand and which plots they keep watered. A sprinkler stands on one of the poses its
// layout gives; it reaches the plots whose centre lies in the square of side 2 x radius around it
// (left and top edges inside, right and bottom outside).

// The pose nearest to the point whose squared distance is at most radius²; the first of equally near
// poses wins. -1 when none is near enough.
int findNearestPose(const std::vector<Vector2>& poses, const Vector2& point, std::int32_t radius);

// Appends the indices of the plots (by their centres) within reach of a sprinkler at centre.
void collectPlotsInReach(const std::vector<Vector2>& plot_centres, const Vector2& centre, std::int32_t radius,
                         std::vector<std::size_t>& out);

// The sprinkled mark of every plot: true when some working sprinkler (by its centre) reaches it.
// sprinkled has one entry per plot centre.
void markSprinkledPlots(const std::vector<Vector2>& plot_centres, const std::vector<Vector2>& sprinklers,
                        std::int32_t radius, std::vector<std::uint8_t>& sprinkled);
