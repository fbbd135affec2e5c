#pragma once

#include <cstdint>
#include <vector>

#include "tools/mesh_maker/MeshManifest.h"

namespace mesh_maker
{

// The bytes of the mesh or animation file the line describes.
std::vector<std::uint8_t> buildFile(const ModelRecipe& recipe);

} // namespace mesh_maker
