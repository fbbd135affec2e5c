#include "platform/gpu/PixelRects.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace platform::gpu
{

namespace
{

// Rectangles that never overlap one another, and where a new one goes among them.
class RectFolder
{
public:
    // Past most_apart rectangles kept apart, adding fails; past most_pieces pieces cut, overlapping
    // rectangles are folded instead of cut (cutting again and again costs the square of the pieces).
    RectFolder(std::size_t most_apart, std::size_t most_pieces, std::int64_t allowed_waste)
        : m_most_apart(most_apart), m_pieces_left(most_pieces), m_allowed_waste(allowed_waste)
    {
    }

    // Adds the rectangle: folded into the kept ones close enough, else cut into its parts outside the
    // kept ones it overlaps, each added in turn. False once more than the most apart are kept.
    bool add(const PixelRect& rect)
    {
        m_pending.assign(1, rect);
        while (!m_pending.empty())
        {
            PixelRect next = m_pending.back();
            m_pending.pop_back();
            if (std::any_of(m_kept.begin(), m_kept.end(), [&](const PixelRect& kept) { return contains(kept, next); }))
                continue;
            next = foldWithNearest(next);
            const auto hit = std::find_if(m_kept.begin(), m_kept.end(),
                                          [&](const PixelRect& kept) { return overlaps(kept, next); });
            if (hit == m_kept.end())
            {
                m_kept.push_back(next);
                if (m_kept.size() > m_most_apart)
                    return false;
                continue;
            }
            if (m_pieces_left < 4)
            {
                // Cut often enough, the rest folds as it comes: into the one around it and all it overlaps.
                next = foldedWith(next, std::size_t(hit - m_kept.begin()));
                takeOutMarked();
                m_pending.push_back(next);
                continue;
            }
            PixelRect pieces[4];
            const int count = cutAway(next, *hit, pieces);
            m_pieces_left -= count;
            m_pending.insert(m_pending.end(), pieces, pieces + count);
        }
        return true;
    }

    // Folds the two kept rectangles whose rectangle wastes the least.
    void foldClosestPair()
    {
        std::size_t best_i = 0, best_j = 1;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < m_kept.size(); ++i)
            for (std::size_t j = i + 1; j < m_kept.size(); ++j)
                if (const std::int64_t waste = wasteOfUniting(m_kept[i], m_kept[j]); waste < best)
                {
                    best = waste;
                    best_i = i;
                    best_j = j;
                }
        const PixelRect first = m_kept[best_i];
        const PixelRect box = foldedWith(first, best_j);
        takeOutMarked();
        add(box);
    }

    std::vector<PixelRect>& kept() { return m_kept; }

private:
    // The rectangle grown over the kept ones whose folding wastes the least, while that is within the
    // allowed waste; the kept ones it took in are gone. It then overlaps none of those left.
    PixelRect foldWithNearest(PixelRect rect)
    {
        for (;;)
        {
            // The nearest by the rectangle around the two alone; the rectangle may take in more kept ones
            // and waste too much, so the next nearest are tried in turn.
            m_near.clear();
            for (std::size_t i = 0; i < m_kept.size(); ++i)
                if (const std::int64_t waste = wasteOfUniting(m_kept[i], rect); waste <= m_allowed_waste)
                    m_near.emplace_back(waste, i);
            std::sort(m_near.begin(), m_near.end());
            const auto fits = std::find_if(m_near.begin(), m_near.end(), [&](const auto& near) {
                return wasteOfFolding(rect, near.second) <= m_allowed_waste;
            });
            if (fits == m_near.end())
                return rect;
            rect = foldedWith(rect, fits->second);
            takeOutMarked();
        }
    }

    // The pixels that folding the rectangle with the kept one at `index` adds: the rectangle around both
    // takes in every kept one it then overlaps.
    std::int64_t wasteOfFolding(const PixelRect& rect, std::size_t index)
    {
        std::int64_t held = areaOf(rect);
        const PixelRect box = foldedWith(rect, index, &held);
        return areaOf(box) - held;
    }

    // The rectangle around `rect` and the kept one at `index`, grown until it overlaps no other kept one;
    // the kept ones inside it are marked. `held` (when given) gains the pixels they add to `rect`'s.
    PixelRect foldedWith(const PixelRect& rect, std::size_t index, std::int64_t* held = nullptr)
    {
        m_marked.assign(m_kept.size(), 0);
        PixelRect box = rect;
        const auto take = [&](std::size_t i) {
            m_marked[i] = true;
            box = unite(box, m_kept[i]);
            if (held)
                *held += areaOf(m_kept[i]) - areaOf(intersectionOf(m_kept[i], rect));
        };
        take(index);
        // Grown, the box may reach kept ones it passed: look at them all again until it stops growing.
        for (bool grown = true; grown;)
        {
            grown = false;
            for (std::size_t i = 0; i < m_kept.size(); ++i)
                if (!m_marked[i] && overlaps(box, m_kept[i]))
                {
                    take(i);
                    grown = true;
                }
        }
        return box;
    }

    void takeOutMarked()
    {
        std::size_t left = 0;
        for (std::size_t i = 0; i < m_kept.size(); ++i)
            if (!m_marked[i])
                m_kept[left++] = m_kept[i];
        m_kept.resize(left);
    }

    std::size_t m_most_apart;
    std::size_t m_pieces_left;
    std::int64_t m_allowed_waste;
    std::vector<PixelRect> m_kept;
    std::vector<PixelRect> m_pending;
    std::vector<char> m_marked;
    std::vector<std::pair<std::int64_t, std::size_t>> m_near;
};

} // namespace

void foldRects(std::vector<PixelRect>& rects, std::size_t max_count, std::int64_t allowed_waste)
{
    // The large ones first: the small ones overlapping them are then the ones cut.
    std::erase_if(rects, isEmptyRect);
    std::stable_sort(rects.begin(), rects.end(),
                     [](const PixelRect& a, const PixelRect& b) { return areaOf(a) > areaOf(b); });
    // Folding pair by pair costs the cube of the count: many rectangles apart become the one around them.
    const std::size_t most_apart = 4 * std::max<std::size_t>(max_count, 1);
    RectFolder folder(most_apart, 2 * most_apart, allowed_waste);
    for (const PixelRect& rect : rects)
        if (!folder.add(rect))
        {
            rects.assign(1, boundsOf(rects));
            return;
        }
    while (folder.kept().size() > max_count && folder.kept().size() > 1)
        folder.foldClosestPair();
    rects.swap(folder.kept());
    // In reading order, whatever order they were folded in.
    std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
}

} // namespace platform::gpu
