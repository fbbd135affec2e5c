#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/devices/graphics/iMesh.h"

namespace Engine
{

class iResourceManager;

// The mesh of a file, read whole through the file manager, with a count of 1: the class is chosen by the
// file's vertex format. Throws Engine::cString: "Invalid mesh format. File:<name>" when the file does not
// open with the tag, "Undefined vertex format. Resource:<name>" for a format other than 18, 258, 274 and
// 4380, "Unexpected end of source. File:<name>" for a file too short to hold both, and what the mesh's
// parser throws.
std::unique_ptr<iMesh> createMeshResource(const std::string& file_name);
// The same from bytes already read (file_name only names the mesh in errors).
std::unique_ptr<iMesh> createMeshResource(const std::uint8_t* data, std::size_t size,
                                          const std::string& file_name);

// Installs the loaders of meshes (kind 5) and animations (kind 6) into the resource manager.
void registerMeshLoaders(iResourceManager& resources);

} // namespace Engine
