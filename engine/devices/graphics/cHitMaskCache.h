#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine
{

class iResourceManager;

// Decoded hit masks by picture file, so that buttons built again (every tool and building of every
// farm scene) do not decode their pictures again.
//
// Bounded: at most kMaxMasks masks of kMaxCells pixels between them; the mask used longest ago goes
// first, and a mask larger than the whole budget is not kept. Files are named in any case, as the file
// manager finds them. Everything kept is dropped when the resource manager reports its files may be
// stale (a file rewritten, the textures read again, unused resources purged), as textures are.
class cHitMaskCache
{
public:
    // mask[x][y] = 1 where the pixel is opaque.
    using Mask = std::vector<std::vector<int>>;
    // Decodes the file's mask; false when the file has none (nothing is kept then). May throw.
    using Decoder = std::function<bool(const std::string& file_name, Mask& mask)>;

    static constexpr std::size_t kMaxMasks = 64;
    static constexpr std::size_t kMaxCells = std::size_t(4) << 20;

    // Copies the file's mask into mask: the kept one, else decode's, which is kept for next time.
    // Leaves mask untouched when decode answers false or throws.
    void load(const std::string& file_name, Mask& mask, const Decoder& decode);

    // Forgets every mask.
    void clear();

    std::size_t size() const { return m_masks.size(); }
    std::size_t cells() const { return m_cells; }

private:
    struct sEntry
    {
        Mask mask;
        std::size_t cells = 0;
        std::uint64_t last_use = 0;
    };

    // Drops everything when the resource manager (told by its serial, since a new one may take the
    // address of the old), or its stale count, changed since the last call.
    void dropIfStale();
    // Makes room for a mask of that many cells.
    void evictFor(std::size_t cells);

    std::map<std::string, sEntry> m_masks; // by lower-cased file name
    std::size_t m_cells = 0;
    std::uint64_t m_uses = 0;
    std::uint64_t m_resources_serial = 0; // 0: no manager
    std::uint64_t m_stale_count = 0;
};

} // namespace Engine
