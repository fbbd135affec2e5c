#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/graphics/cMesh.h"

namespace Engine
{

// A skinned mesh: the static mesh of its format, then the bone count B, B bind matrices (16 floats each,
// row by row, translation in the last row) and a tag. Every vertex's four bone numbers must lie below B.
template <unsigned Format> class cAniMesh : public cMesh<Format>
{
public:
    // Throws like cMesh, also when a vertex names a bone beyond the bone count.
    cAniMesh(const std::uint8_t* data, std::size_t size, const std::string& file_name);

    const std::vector<Matrix4>* getBones() const override { return &m_bones; }

private:
    std::vector<Matrix4> m_bones;
};

extern template class cAniMesh<MeshFormat::kSkinned>;

} // namespace Engine
