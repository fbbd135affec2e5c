#pragma once

#include <algorithm>

#include "platform/gpu/Device.h"

namespace platform::gpu
{

// The part of a back buffer that clears and draws changed since it was last shown: nothing, one
// rectangle around every change, or the whole buffer. A present needs to show only that part.
class DrawnArea
{
public:
    // A clear or a draw under the clip rectangle, or (clip null) over the whole buffer.
    void add(const PixelRect* clip)
    {
        if (!clip)
        {
            m_whole = true;
            return;
        }
        if (clip->width <= 0 || clip->height <= 0)
            return;
        if (m_rect.width <= 0 || m_rect.height <= 0)
        {
            m_rect = *clip;
            return;
        }
        const int right = std::max(m_rect.x + m_rect.width, clip->x + clip->width);
        const int bottom = std::max(m_rect.y + m_rect.height, clip->y + clip->height);
        m_rect.x = std::min(m_rect.x, clip->x);
        m_rect.y = std::min(m_rect.y, clip->y);
        m_rect.width = right - m_rect.x;
        m_rect.height = bottom - m_rect.y;
    }
    void addWhole() { m_whole = true; }
    void forget()
    {
        m_whole = false;
        m_rect = {};
    }
    bool isWhole() const { return m_whole; }
    bool isEmpty() const { return !m_whole && (m_rect.width <= 0 || m_rect.height <= 0); }
    // The rectangle of the changes (meaningful when neither whole nor empty).
    const PixelRect& rect() const { return m_rect; }

private:
    bool m_whole = false;
    PixelRect m_rect;
};

} // namespace platform::gpu
