#pragma once

#include <cstddef>
#include <string>

namespace Engine
{

class iFileManager;
class iResourceManager;
class iXML;

// Resource logs: XML lists of resources by path and kind. The resource cache can be written out as
// one, and a loading screen preloads the resources a log lists, a slice at a time, so that its progress
// bar moves while the next screen's resources come into the cache (the shipped logs
// "reslog_mainmenu.xml", "menureslog.xml" and "GameResLog.xml").
//
// Format: the document element ResourceLog holds one empty element per resource,
//     <Tag Path="ui/buttons/ok.png" Type="0" />
// Path is the resource's path as cached (lower-case, "/" separators); Type its kind number in decimal
// (ResourceKind).
class cResourceLog
{
public:
    // The log's text: the XML declaration (encoding UTF-16), then one Tag per cached resource in path
    // order, each on its own line. Paths are escaped for XML.
    static std::wstring text(const iResourceManager& resources);

    // Writes the log of every cached resource into the user file file_name, as UTF-16 little-endian
    // without byte-order mark. Throws Engine::cString naming the file when it cannot be written (the
    // previous copy then stays).
    static void write(const iResourceManager& resources, iFileManager& files, const std::string& file_name);

    // The number of entries of a log (its document element's children).
    static std::size_t entryCount(const iXML& log);

    // Preloads the entries with index first up to, not including, last (clipped to the entries there
    // are; first not below last does nothing), in the order of the tree's children. Each entry's
    // resource is requested by its kind and its reference given back at once, so it stays cached with
    // no reference of the log's own: textures (through the atlas table when there is one), XML trees,
    // fonts, vertex shaders, sounds, meshes, animations. Entries of any other kind, or without a
    // readable Type, are passed over. A Path that is not a valid resource name throws Engine::cString
    // naming log_name and the entry; a failing load throws what the resource manager throws.
    static void load(iResourceManager& resources, const iXML& log, std::size_t first, std::size_t last,
                     const std::string& log_name = "resource log");
};

} // namespace Engine
