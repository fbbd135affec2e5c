#pragma once

// Helpers shared by the fuzz targets: the input as an exactly sized copy (so that a read one byte past
// the end is caught even when libFuzzer hands in a larger buffer), and a resource cache whose loaders
// for the device kinds make an empty resource for every file that exists, so that tables naming
// textures, sounds or meshes can be loaded without a device.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iResource.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "tests/support/PlainResource.h"

namespace fuzz
{

inline std::vector<std::uint8_t> exactCopy(const std::uint8_t* data, std::size_t size)
{
    return std::vector<std::uint8_t>(data, data + size);
}

inline std::string asText(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Part n (0 to 2) of a text cut at its first two 0x01 bytes; empty past the last cut.
inline std::string partOfThree(const std::string& text, int n)
{
    std::size_t start = 0;
    for (int cut = 0; cut < n; ++cut)
    {
        const std::size_t at = text.find('\x01', start);
        if (at == std::string::npos)
            return std::string();
        start = at + 1;
    }
    const std::size_t end = n < 2 ? text.find('\x01', start) : std::string::npos;
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A file of the source tree (a shipped layout a target builds over without fuzzing it), read once.
inline std::string sourceFile(const std::string& relative_path)
{
    std::ifstream file(std::string(FARM_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Frames of the engine's absolute and ordinary update passes over every view, each ended by the deletion
// of the views queued for it.
inline void runUpdateFrames(int count)
{
    Engine::cViewRegistry& views = Engine::cViewRegistry::get();
    for (int frame = 0; frame < count; ++frame)
    {
        views.runAbsoluteUpdatePass();
        views.runUpdatePass();
        Engine::cView::deleteQueued();
    }
}

// Registers, for every kind but XML, a loader that makes a plain resource for a file the file manager
// knows and throws its not-found text otherwise.
inline void registerEmptyLoaders(Engine::cResourceManager& resources, Engine::iFileManager& files)
{
    for (int kind :
         {Engine::ResourceKind::kTexture, Engine::ResourceKind::kFont, Engine::ResourceKind::kShader,
          Engine::ResourceKind::kSound, Engine::ResourceKind::kMesh, Engine::ResourceKind::kAnimation})
    {
        resources.registerLoader(kind,
                                 [&files, kind](const std::string& path) -> std::unique_ptr<Engine::iResource>
                                 {
                                     if (!files.exists(path))
                                         throw Engine::cString("File \"" + path + "\" not found.");
                                     return std::make_unique<test::PlainResource>(kind);
                                 });
    }
}

} // namespace fuzz
