/*
 * Picks the mesh class that matches a file's contents and hooks mesh and animation loading into
 * the resource manager. A load by name reads the file into one buffer shared by such loads, then
 * hands the bytes to the overload that checks the header and builds the mesh. Because that buffer
 * is reused, loads by name must run one after another.
 */
#include "engine/devices/graphics/MeshFactory.h"

#include <vector>

#include "engine/devices/graphics/ByteReading.h"
#include "engine/devices/graphics/cAniMesh.h"
#include "engine/devices/graphics/cAnimation.h"
#include "engine/devices/graphics/cMesh.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iResourceManager.h"

namespace Engine
{
namespace
{

// The bytes of the mesh being loaded: one buffer for every mesh load, kept between loads.
std::vector<std::uint8_t>& meshFileBuffer()
{
    static std::vector<std::uint8_t> buffer;
    return buffer;
}

} // namespace

std::unique_ptr<iMesh> createMeshResource(const std::uint8_t* data, std::size_t size,
                                          const std::string& file_name)
{
    // The size test comes first so that u32At is not reached with fewer than four bytes; an empty
    // file therefore reports an invalid format, not a short one.
    if (size < 4 || ByteReading::u32At(data) != kMeshTag)
        failWithError("Invalid mesh format. File:" + file_name);
    if (size < 8)
        failWithError("Unexpected end of source. File:" + file_name);
    switch (ByteReading::u32At(data + 4))
    {
    // The vertex format is a template argument, so the value read at run time has to be mapped to
    // a class case by case.
    case MeshFormat::kPositionNormal:
        return std::make_unique<cMesh<MeshFormat::kPositionNormal>>(data, size, file_name);
    case MeshFormat::kPositionTexture:
        return std::make_unique<cMesh<MeshFormat::kPositionTexture>>(data, size, file_name);
    case MeshFormat::kPositionNormalTexture:
        return std::make_unique<cMesh<MeshFormat::kPositionNormalTexture>>(data, size, file_name);
    case MeshFormat::kSkinned:
        return std::make_unique<cAniMesh<MeshFormat::kSkinned>>(data, size, file_name);
    default:
        failWithError("Undefined vertex format. Resource:" + file_name);
    }
}

std::unique_ptr<iMesh> createMeshResource(const std::string& file_name)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        failWithError("Mesh \"" + file_name + "\": there is no file manager to read it with.");
    std::vector<std::uint8_t>& bytes = meshFileBuffer();
    files->readAll(file_name, bytes);
    return createMeshResource(bytes.data(), bytes.size(), file_name);
}

void registerMeshLoaders(iResourceManager& resources)
{
    // The return type is spelled out so that the mesh pointer converts to the iResource pointer.
    resources.registerLoader(ResourceKind::kMesh,
                             [](const std::string& path) -> std::unique_ptr<iResource>
                             { return createMeshResource(path); });
    cAnimation::registerLoader(resources);
}

} // namespace Engine
