#include "platform/gpu/SharedPagePacker.h"

#include <algorithm>
#include <cstddef>

namespace platform::gpu
{

SharedPagePacker::SharedPagePacker(int page_width, int page_height, int most_pages)
    : m_width(page_width), m_height(page_height), m_most_pages(most_pages)
{
}

std::optional<SharedPagePacker::Spot> SharedPagePacker::place(int width, int height)
{
    if (width <= 0 || height <= 0 || width > m_width || height > m_height)
        return std::nullopt;
    for (auto room = m_free.begin(); room != m_free.end(); ++room)
        if (room->width == width && room->height == height)
        {
            const Spot spot = room->spot;
            m_free.erase(room);
            ++m_pages[spot.page].live;
            return spot;
        }
    for (int page = 0; page < int(m_pages.size()); ++page)
        if (auto spot = placeOn(page, width, height))
            return spot;
    if (int(m_pages.size()) >= m_most_pages)
        return std::nullopt;
    m_pages.emplace_back();
    return placeOn(int(m_pages.size()) - 1, width, height);
}

std::optional<SharedPagePacker::Spot> SharedPagePacker::placeOn(int page_index, int width, int height)
{
    Page& page = m_pages[page_index];
    if (page.skyline.empty())
        page.skyline.push_back({0, 0, m_width});
    std::vector<Stretch>& skyline = page.skyline;
    // The lowest place where the rectangle's left edge starts a stretch (the leftmost of equals, as the
    // stretches run left to right): it rests on the highest stretch it spans.
    std::size_t best = skyline.size();
    int best_y = m_height;
    for (std::size_t first = 0; first < skyline.size() && skyline[first].x + width <= m_width; ++first)
    {
        int y = 0;
        for (std::size_t i = first; i < skyline.size() && skyline[i].x < skyline[first].x + width; ++i)
            y = std::max(y, skyline[i].y);
        if (y + height <= m_height && y < best_y)
        {
            best = first;
            best_y = y;
        }
    }
    if (best == skyline.size())
        return std::nullopt;
    // The stretches under the rectangle give way to one at its top; the last of them, where the
    // rectangle covers it in part, keeps the rest.
    const int x = skyline[best].x, right = x + width;
    std::size_t last = best;
    while (last < skyline.size() && skyline[last].x < right)
        ++last;
    Stretch& covered = skyline[last - 1];
    if (covered.x + covered.width > right)
    {
        covered = {right, covered.y, covered.x + covered.width - right};
        --last;
    }
    skyline.erase(skyline.begin() + std::ptrdiff_t(best), skyline.begin() + std::ptrdiff_t(last));
    skyline.insert(skyline.begin() + std::ptrdiff_t(best), Stretch{x, best_y + height, width});
    // Neighbours at one height are one stretch.
    for (std::size_t i = 1; i < skyline.size();)
        if (skyline[i - 1].y == skyline[i].y)
        {
            skyline[i - 1].width += skyline[i].width;
            skyline.erase(skyline.begin() + std::ptrdiff_t(i));
        }
        else
            ++i;
    ++page.live;
    return Spot{page_index, x, best_y};
}

void SharedPagePacker::release(const Spot& spot, int width, int height)
{
    if (spot.page < 0 || spot.page >= int(m_pages.size()))
        return;
    Page& page = m_pages[spot.page];
    if (page.live == 0)
        return;
    if (--page.live > 0)
    {
        m_free.push_back({spot, width, height});
        return;
    }
    page = Page{};
    std::erase_if(m_free, [&](const FreeRoom& room) { return room.spot.page == spot.page; });
}

} // namespace platform::gpu
