#include "engine/devices/graphics/cAniMesh.h"

#include <cmath>
#include <string>

#include "engine/devices/graphics/ByteReading.h"
#include "platform/gpu/Device.h"

namespace Engine
{

using ByteReading::fits;
using ByteReading::u32At;

namespace
{

// Finite everywhere, with an upper 3 x 3 part that is not (nearly) singular.
bool isInvertibleBind(const Matrix4& bind)
{
    for (const auto& row : bind.m)
        for (const float value : row)
            if (!std::isfinite(value))
                return false;
    const auto& m = bind.m;
    const double det = double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
                       double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
                       double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

} // namespace

template <unsigned Format>
cAniMesh<Format>::cAniMesh(const std::uint8_t* data, std::size_t size, const std::string& file_name)
    : cMesh<Format>(data, size, file_name)
{
    std::uint64_t offset = this->parsedEnd();
    if (!fits(size, offset, 4))
        this->fail("Unexpected end of source");
    const std::uint64_t bone_count = u32At(data + offset);
    offset += 4;
    // The count is bounded by the bytes left before anything is made for it.
    if (!fits(size, offset, bone_count * 64))
        this->fail("Unexpected end of source");
    if (bone_count > platform::gpu::kMaxBones)
        this->fail("Invalid resource format (" + std::to_string(bone_count) + " bones, at most " +
                   std::to_string(platform::gpu::kMaxBones) + ")");
    m_bones.reserve(static_cast<std::size_t>(bone_count));
    for (std::uint64_t i = 0; i < bone_count; ++i, offset += 64)
    {
        m_bones.push_back(ByteReading::matrixAt(data + offset));
        // Skinning inverts each bind matrix: one that cannot be inverted would turn its vertices to NaN.
        if (!isInvertibleBind(m_bones.back()))
            this->fail("Invalid resource format (bind matrix of bone " + std::to_string(i) + ")");
    }
    if (!fits(size, offset, 4))
        this->fail("Unexpected end of source");
    if (u32At(data + offset) != kMeshTag)
        this->fail("Invalid resource format");

    // Four bone numbers per vertex, packed in the fourth blend value (bytes 24 .. 27).
    const std::vector<std::uint8_t>& vertices = this->getVertexData();
    constexpr std::size_t stride = cMesh<Format>::vertexSize();
    for (std::size_t v = 0; v + stride <= vertices.size(); v += stride)
        for (std::size_t k = 0; k < 4; ++k)
            if (vertices[v + 24 + k] >= bone_count)
                this->fail("Invalid resource format (vertex " + std::to_string(v / stride) + " names bone " +
                           std::to_string(vertices[v + 24 + k]) + " of " + std::to_string(bone_count) + ")");
}

template class cAniMesh<MeshFormat::kSkinned>;

} // namespace Engine
