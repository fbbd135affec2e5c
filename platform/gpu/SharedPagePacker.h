#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::gpu
{

// Places rectangles on pages of one size: a rectangle goes where one of its size was given back, or on
// the first page with room, as low as it fits on the page's skyline (the top edge of what was placed)
// and then as far left. A page that holds nothing is empty again. Pure bookkeeping: the caller owns the
// pixels.
class SharedPagePacker
{
public:
    struct Spot
    {
        int page = 0;
        int x = 0;
        int y = 0;
    };

    SharedPagePacker(int page_width, int page_height, int most_pages);

    // Where a rectangle of the size goes, opening a page when none has room; none when it is larger than a
    // page or every page is full.
    std::optional<Spot> place(int width, int height);
    // The rectangle of the size placed at the spot is gone: its room takes the next one of its size (a
    // picture made again, as screens load theirs), and a page that holds nothing is empty again.
    void release(const Spot& spot, int width, int height);

    int pageWidth() const { return m_width; }
    int pageHeight() const { return m_height; }
    int pageCount() const { return int(m_pages.size()); }
    // Whether the page holds no rectangle (true for a page never opened).
    bool holdsNothing(int page) const
    {
        return page < 0 || page >= int(m_pages.size()) || m_pages[std::size_t(page)].live == 0;
    }

private:
    // A stretch of the skyline: columns x .. x + width - 1 are taken up to row y.
    struct Stretch
    {
        int x = 0;
        int y = 0;
        int width = 0;
    };
    struct Page
    {
        std::vector<Stretch> skyline;
        int live = 0;
    };
    std::optional<Spot> placeOn(int page, int width, int height);
    struct FreeRoom
    {
        Spot spot;
        int width = 0;
        int height = 0;
    };

    int m_width;
    int m_height;
    int m_most_pages;
    std::vector<Page> m_pages;
    std::vector<FreeRoom> m_free;
};

} // namespace platform::gpu
