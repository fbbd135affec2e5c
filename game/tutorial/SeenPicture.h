#pragma once

#include <memory>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{
class cControl;
}

// Where a control's picture is seen on screen: the pixels of its picture file that are at least half
// opaque, of the part of the file its frame on show takes, laid over the rectangle it is drawn on. An
// arrow that names the control ends there, not on the transparent corners or the soft edge round it.
class SeenPicture
{
public:
    // By column then row over the whole file: whether the pixel is seen.
    using Cells = std::vector<std::vector<bool>>;

    // Reads the picture of the control as it stands now (its frame, mirroring and place).
    explicit SeenPicture(const Engine::cControl& control);

    // Whether the picture is seen at the point.
    bool covers(const Vector2& point) const;
    // Whether it is seen at the point and at the distance from it across and down, both ways: a point
    // inside the picture rather than on its edge.
    bool coversAround(const Vector2& point, float distance) const;

private:
    RectF m_place;
    // The frame's part of the file, in units of the file (swapped where the picture is mirrored).
    RectF m_texture_rect;
    // Shared by every SeenPicture of the same file; null when its pixels could not be read, and the
    // control then counts as seen all over its rectangle.
    std::shared_ptr<const Cells> m_cells;
};
