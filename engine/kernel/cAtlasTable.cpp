/*
 * Builds two tables once, in the constructor: the atlas texture paths, and a map from region name
 * to the atlas number and place of that region. The constructor walks the list file and calls
 * readMap for each atlas, which adds its regions under that number. Lookups pass the asked path
 * through the same normalizeResourcePath as the stored keys, so both sides compare equal.
 * getTexture relies on resolveTexturePath to swap a region name for its atlas texture before
 * asking the resource manager.
 */
#include "engine/kernel/cAtlasTable.h"

#include <algorithm>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ResourcePath.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iResource.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"

namespace Engine
{
namespace
{

// Ends the use of a cached tree however the reading ends.
struct TreeUse
{
    iXML* tree;
    ~TreeUse()
    {
        if (tree)
            tree->release();
    }
};

} // namespace

cAtlasTable::cAtlasTable(iResourceManager& resources, iFileManager& files, const std::string& list_file)
    : m_resources(resources)
{
    // A missing list is a normal case: both tables stay empty and no path counts as a region.
    if (!files.exists(list_file))
        return;
    TreeUse list{resources.getXML(list_file)};
    iXML* atlas = nullptr;
    for (std::size_t index = 0; list.tree->getChildAt(index, atlas); ++index)
    {
        std::wstring text;
        atlas->getChildText("Path", text);
        std::string texture = normalizeResourcePath(text);
        if (!isSafeResourcePath(texture))
            failWithError("Atlas list \"" + list_file + "\": atlas " + std::to_string(index) +
                 " has no valid texture path (\"" + texture + "\").");
        text.clear();
        atlas->getChildText("Map", text);
        const std::string map = normalizeResourcePath(text);
        if (!isSafeResourcePath(map))
            failWithError("Atlas list \"" + list_file + "\": atlas " + std::to_string(index) +
                 " has no valid map path (\"" + map + "\").");

        // The texture goes in before its map is read, so size() - 1 is this atlas's own number: 0
        // for the first, 1 for the second.
        m_textures.push_back(std::move(texture));
        readMap(map, static_cast<int>(m_textures.size() - 1));
    }
}

void cAtlasTable::readMap(const std::string& map_file, int atlas)
{
    TreeUse map{m_resources.getXML(map_file)};
    // Kept from one region to the next: a region without Pos or Size takes the one before it.
    Vector2 position;
    Vector2 size;
    iXML* region = nullptr;
    for (std::size_t index = 0; map.tree->getChildAt(index, region); ++index)
    {
        std::wstring text;
        region->getChildText("Name", text);
        std::string name = normalizeResourcePath(text);
        if (!isSafeResourcePath(name))
            failWithError("Atlas map \"" + map_file + "\": region " + std::to_string(index) +
                 " has no valid name (\"" + name + "\").");
        region->getChildVector2("Pos", position);
        region->getChildVector2("Size", size);
        // emplace leaves an existing entry alone, so a name repeated later, in this map or
        // another, changes nothing.
        m_regions.emplace(std::move(name), sAtlasEntry{atlas, position, size});
    }
}

bool cAtlasTable::isAtlasPath(const std::string& path) const
{
    const std::string key = normalizeResourcePath(path);
    return std::find(m_textures.begin(), m_textures.end(), key) != m_textures.end();
}

bool cAtlasTable::isAtlasTexture(const iResource* texture) const
{
    if (!texture)
        return false;
    const std::string* name = nullptr;
    // A const char* thrown by getName is taken as "not an atlas texture"; exceptions of other
    // types pass through to the caller.
    try
    {
        name = &m_resources.getName(texture);
    }
    catch (const char*)
    {
        return false;
    }
    return isAtlasPath(*name);
}

bool cAtlasTable::isAtlasRegion(const iResource* resource) const
{
    if (!resource)
        return false;
    try
    {
        return hasAtlasEntry(m_resources.getName(resource));
    }
    catch (const char*)
    {
        return false;
    }
}

bool cAtlasTable::hasAtlasEntry(const std::string& path) const
{
    return m_regions.count(normalizeResourcePath(path)) != 0;
}

const sAtlasEntry& cAtlasTable::getAtlasEntry(const std::string& path) const
{
    // Static, so the returned reference outlives the call. The result alone does not tell a miss
    // from a region at (0, 0) in atlas 0; hasAtlasEntry does.
    static const sAtlasEntry kNone;
    auto found = m_regions.find(normalizeResourcePath(path));
    return found == m_regions.end() ? kNone : found->second;
}

std::string cAtlasTable::resolveTexturePath(const std::string& path, bool* region) const
{
    // Without atlases every picture is its own texture; the name need not be normalised to say so.
    if (m_regions.empty())
    {
        if (region)
            *region = false;
        return path;
    }
    auto found = m_regions.find(normalizeResourcePath(path));
    // Atlas numbers come from the texture list as it was filled, so they are always in range.
    const bool is_region = found != m_regions.end();
    if (region)
        *region = is_region;
    // A region with atlas 1 yields m_textures[1], while a path that is no region comes back
    // exactly as passed in, not normalised.
    return is_region ? m_textures[static_cast<std::size_t>(found->second.atlas)] : path;
}

iResource* cAtlasTable::getTexture(const std::string& path, bool* region) const
{
    return m_resources.getResource(resolveTexturePath(path, region), ResourceKind::kTexture);
}

} // namespace Engine
