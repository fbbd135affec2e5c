#pragma once

#include <optional>
#include <vector>

namespace platform::gpu
{

// Places rectangles on square pages in rows ("shelves"): a rectangle goes where one of its size was
// given back, or on the first row of the first page that is tall enough (but not much taller) and has
// room left, or opens a new row below the others. A page that holds nothing is empty again. Pure
// bookkeeping: the caller owns the pixels.
class SharedPagePacker
{
public:
    struct Spot
    {
        int page = 0;
        int x = 0;
        int y = 0;
    };

    SharedPagePacker(int page_side, int most_pages);

    // Where a rectangle of the size goes, opening a page when none has room; none when it is larger than a
    // page or every page is full.
    std::optional<Spot> place(int width, int height);
    // The rectangle of the size placed at the spot is gone: its room takes the next one of its size (a
    // picture made again, as screens load theirs), and a page that holds nothing is empty again.
    void release(const Spot& spot, int width, int height);

    int pageSide() const { return m_side; }
    int pageCount() const { return int(m_pages.size()); }

private:
    struct Shelf
    {
        int y = 0;
        int height = 0;
        int used = 0;
    };
    struct Page
    {
        std::vector<Shelf> shelves;
        int bottom = 0;
        int live = 0;
    };
    std::optional<Spot> placeOn(int page, int width, int height);
    struct FreeRoom
    {
        Spot spot;
        int width = 0;
        int height = 0;
    };

    int m_side;
    int m_most_pages;
    std::vector<Page> m_pages;
    std::vector<FreeRoom> m_free;
};

} // namespace platform::gpu
