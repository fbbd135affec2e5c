// Fuzz target of the texture atlases: any bytes as an atlas map file (and, for odd-sized inputs, as the
// atlas list itself) must either give a table whose regions answer every query or fail with
// Engine::cString, never crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fuzz::asText(data, size);
    test::FakeFileManager files;
    files
        .addShipped("atlases.xml", size % 2 == 1
                                       ? bytes
                                       : "<atlases><a><Path>ui/atlas.png</Path><Map>ui/map.xml</Map>"
                                         "</a></atlases>")
        .addShipped("ui/atlas.png", "-")
        .addShipped("ui/map.xml", bytes);
    Engine::cResourceManager resources;
    fuzz::registerEmptyLoaders(resources, files);
    try
    {
        Engine::cAtlasTable atlases(resources, files);
        for (const std::string& texture : atlases.getAtlasTextures())
            atlases.isAtlasPath(texture);
        for (const char* name : {"ui/button.png", "UI\\Button.png", "", "ui/atlas.png"})
        {
            bool region = false;
            atlases.hasAtlasEntry(name);
            atlases.getAtlasEntry(name);
            atlases.resolveTexturePath(name, &region);
        }
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
