#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "engine/kernel/sAtlasEntry.h"

namespace Engine
{

class iFileManager;
class iResource;
class iResourceManager;

// The texture atlases: textures that hold many small pictures, each picture (region) known by the path
// under which pictures ask for it. A request for a region's path gets the atlas texture instead, and
// the region's place in it comes from getAtlasEntry.
//
// Read once, right after the resource manager exists and before any texture is requested, from the
// atlas list "atlases.xml": under a document element of any name, one element per atlas (any name), in
// the order of the tree's children; its child Path holds the atlas texture's path and Map the path of
// its map file. A map file holds, under a document element of any name, one element per region with
// the children Name (the region's path), Pos (its top-left corner, "x,y" as parseVector2 reads it) and
// Size (its width and height, the same way). An absent Pos or Size keeps the value of the region
// before it in the same map ((0, 0) for the first). A name listed by two atlases belongs to the first.
//
// Paths and names are kept lower-cased with "/" separators, and every one is checked before use (no
// absolute paths, no "..", see isSafeResourcePath). The list and map trees stay in the resource cache.
class cAtlasTable : public cSingleton<cAtlasTable>
{
public:
    static constexpr const char* kListFile = "atlases.xml";

    // Reads the atlas list when the file manager has it (without one there are no atlases). A map file
    // that is missing throws the file manager's "File \"<name>\" not found."; a path or region name
    // that is not a valid resource name throws Engine::cString naming the file; an XML error throws
    // what the XML reader throws. A second table throws "Object already exist.".
    cAtlasTable(iResourceManager& resources, iFileManager& files, const std::string& list_file = kListFile);

    // The atlas texture paths in atlas-number order.
    const std::vector<std::string>& getAtlasTextures() const { return m_textures; }
    std::size_t getRegionCount() const { return m_regions.size(); }

    // Whether the path (any case) is one of the atlas texture paths.
    bool isAtlasPath(const std::string& path) const;
    // Whether the texture resource is cached under an atlas texture path; false for none.
    bool isAtlasTexture(const iResource* texture) const;
    // Whether the resource is cached under a region's name; false for none or an uncached resource.
    bool isAtlasRegion(const iResource* resource) const;
    // Whether the path (any case, "\" or "/") is a region's name.
    bool hasAtlasEntry(const std::string& path) const;
    // The region's entry, or a shared entry of zeros (atlas 0, position and size (0, 0)) when the path
    // is no region's name.
    const sAtlasEntry& getAtlasEntry(const std::string& path) const;

    // The path a texture request for path loads: the atlas texture's path for a region's name (region
    // then true), else the path as given (region false).
    std::string resolveTexturePath(const std::string& path, bool* region = nullptr) const;
    // The texture for path through the resource manager (counted; end with decRef): the atlas texture
    // for a region's name. Throws as the resource manager does.
    iResource* getTexture(const std::string& path, bool* region = nullptr) const;

private:
    void readMap(const std::string& map_file, int atlas);

    iResourceManager& m_resources;
    std::vector<std::string> m_textures;
    std::map<std::string, sAtlasEntry> m_regions;
};

} // namespace Engine
