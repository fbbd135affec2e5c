#pragma once

#include <cstddef>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/PixelRects.h"

namespace platform::gpu
{

// The part of a back buffer that clears and draws changed since it was last shown: nothing, a few
// rectangles that do not overlap, or the whole buffer. A present needs to show only that part.
class DrawnArea
{
public:
    // Past this many rectangles, the nearest are folded together.
    static constexpr std::size_t kMaxRects = 16;

    // A clear or a draw under the clip rectangle, or (clip null) over the whole buffer.
    void add(const PixelRect* clip)
    {
        if (!clip)
        {
            m_whole = true;
            return;
        }
        if (m_whole || isEmptyRect(*clip))
            return;
        // Most draws of a frame fall under a clip rectangle already taken.
        for (const PixelRect& rect : m_rects)
            if (contains(rect, *clip))
                return;
        // A draw that overlaps a kept rectangle widens it into the one around both: folding alone would
        // cut the draw into its parts outside, each one more pass of the present.
        PixelRect drawn = *clip;
        for (std::size_t i = 0; i < m_rects.size();)
        {
            if (overlaps(m_rects[i], drawn))
            {
                drawn = unite(drawn, m_rects[i]);
                m_rects[i] = m_rects.back();
                m_rects.pop_back();
                i = 0;
            }
            else
            {
                ++i;
            }
        }
        m_rects.push_back(drawn);
        foldRects(m_rects, kMaxRects, 0);
    }
    void addWhole() { m_whole = true; }
    void forget()
    {
        m_whole = false;
        m_rects.clear();
    }
    bool isWhole() const { return m_whole; }
    bool isEmpty() const { return !m_whole && m_rects.empty(); }
    // The rectangle around all the changes (meaningful when neither whole nor empty).
    PixelRect rect() const { return boundsOf(m_rects); }
    // The changes, none overlapping another (meaningful when not whole).
    const std::vector<PixelRect>& rects() const { return m_rects; }

private:
    bool m_whole = false;
    std::vector<PixelRect> m_rects;
};

} // namespace platform::gpu
