#include "platform/gpu/SharedPagePacker.h"

namespace platform::gpu
{

SharedPagePacker::SharedPagePacker(int page_side, int most_pages)
    : m_side(page_side), m_most_pages(most_pages)
{
}

std::optional<SharedPagePacker::Spot> SharedPagePacker::place(int width, int height)
{
    if (width <= 0 || height <= 0 || width > m_side || height > m_side)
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
    // A row up to a half taller than the rectangle takes it; a much taller one would waste its height.
    for (Shelf& shelf : page.shelves)
        if (shelf.height >= height && shelf.height * 2 <= height * 3 && shelf.used + width <= m_side)
        {
            const Spot spot{page_index, shelf.used, shelf.y};
            shelf.used += width;
            ++page.live;
            return spot;
        }
    if (page.bottom + height > m_side)
        return std::nullopt;
    page.shelves.push_back({page.bottom, height, width});
    page.bottom += height;
    ++page.live;
    return Spot{page_index, 0, page.shelves.back().y};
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
