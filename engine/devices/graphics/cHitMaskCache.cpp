/*
 * Answers a repeated request for a file's hit mask with a kept copy and calls the decoder only on
 * a miss. Each load first checks whether the resource manager changed, because that empties the
 * map before the name is looked up. Every hit or insertion takes the next number of one counter,
 * and eviction removes the entry with the lowest.
 */
#include "engine/devices/graphics/cHitMaskCache.h"

#include <algorithm>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iResourceManager.h"

namespace Engine
{

namespace
{

std::size_t cellsOf(const cHitMaskCache::Mask& mask)
{
    // The first column's length stands for all columns: 32 columns of 16 give 512 cells.
    return mask.empty() ? 0 : mask.size() * mask.front().size();
}

} // namespace

void cHitMaskCache::load(const std::string& file_name, Mask& mask, const Decoder& decode)
{
    dropIfStale();
    std::string key = file_name;
    toLowerA(key);
    if (auto found = m_masks.find(key); found != m_masks.end())
    {
        found->second.last_use = ++m_uses;
        mask = found->second.mask;
        return;
    }

    Mask decoded;
    if (!decode(file_name, decoded))
        return;
    const std::size_t cells = cellsOf(decoded);
    if (cells <= kMaxCells)
    {
        evictFor(cells);
        m_cells += cells;
        m_masks[key] = sEntry{decoded, cells, ++m_uses};
    }
    mask = std::move(decoded);
}

void cHitMaskCache::clear()
{
    m_masks.clear();
    m_cells = 0;
}

void cHitMaskCache::dropIfStale()
{
    const iResourceManager* resources = iResourceManager::getInstance();
    const std::uint64_t serial = resources ? resources->getSerial() : 0;
    const std::uint64_t stale = resources ? resources->getStaleCount() : 0;
    if (serial != m_resources_serial || stale != m_stale_count)
        clear();
    m_resources_serial = serial;
    m_stale_count = stale;
}

void cHitMaskCache::evictFor(std::size_t cells)
{
    // load asks only for sizes within kMaxCells, so the loop ends at the latest with an empty map
    // and m_cells at 0.
    while (!m_masks.empty() && (m_masks.size() >= kMaxMasks || m_cells + cells > kMaxCells))
    {
        auto oldest = std::min_element(m_masks.begin(), m_masks.end(), [](const auto& a, const auto& b)
                                       { return a.second.last_use < b.second.last_use; });
        m_cells -= oldest->second.cells;
        m_masks.erase(oldest);
    }
}

} // namespace Engine
