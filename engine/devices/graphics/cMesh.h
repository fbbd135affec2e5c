#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/graphics/iMesh.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// Mesh file vertex formats (the number is also the class's template argument).
namespace MeshFormat
{
inline constexpr unsigned kPositionNormal = 18;         // 24 bytes
inline constexpr unsigned kPositionTexture = 258;       // 20 bytes
inline constexpr unsigned kPositionNormalTexture = 274; // 32 bytes
inline constexpr unsigned kSkinned = 4380;              // 48 bytes, four bone numbers per vertex
} // namespace MeshFormat

// The four-character tag that opens a mesh or animation file and closes each of its blocks ("bron" as a
// little-endian number: the bytes 6E 6F 72 62).
inline constexpr std::uint32_t kMeshTag = 0x62726F6E;

// A static mesh of one vertex format. Mesh file (little-endian): tag, format, vertex count V, index count
// I, tag, V vertices, tag, I / 3 triangles of three u16 indices, tag; a skinned mesh goes on (cAniMesh).
//
// Every count is checked against the bytes left in 64 bits, and every index must name one of the V
// vertices. The mesh keeps copies of its vertices and indices, so it can make its buffers again after
// unload() or a lost device (it registers with the device for that).
template <unsigned Format> class cMesh : public iMesh, private platform::gpu::Volatile
{
public:
    // Parses the file's bytes and makes the device buffers. Throws Engine::cString naming the file:
    // "Unexpected end of source. File:<name>" when a block reaches past the end, "Invalid resource format.
    // File:<name>" for a wrong tag or an index beyond the vertices, or when the device cannot make the
    // buffers.
    cMesh(const std::uint8_t* data, std::size_t size, const std::string& file_name);
    ~cMesh() override;

    // Frees the device buffers (the kept copies stay for reload).
    void unload() override;
    // Makes the device buffers again from the kept copies (those held are freed first).
    void reload() override;

    unsigned getVertexFormat() const override { return Format; }
    platform::gpu::BufferId getVertexBuffer() const override { return m_vertex_buffer; }
    platform::gpu::BufferId getIndexBuffer() const override { return m_index_buffer; }
    unsigned getTriangleCount() const override { return m_triangle_count; }
    unsigned getVertexCount() const override { return m_vertex_count; }
    unsigned getVertexSize() const override { return vertexSize(); }
    const std::vector<Matrix4>* getBones() const override { return nullptr; }
    platform::gpu::VertexLayout getVertexLayout() const override;

    // The kept copies of the file's vertices and indices.
    const std::vector<std::uint8_t>& getVertexData() const { return m_vertex_data; }
    const std::vector<std::uint8_t>& getIndexData() const { return m_index_data; }
    const std::string& getFileName() const { return m_file_name; }

    static constexpr unsigned vertexSize()
    {
        return Format == MeshFormat::kPositionNormal          ? 24
               : Format == MeshFormat::kPositionTexture       ? 20
               : Format == MeshFormat::kPositionNormalTexture ? 32
                                                              : 48;
    }

protected:
    // Where the parsed static part of the file ends (a skinned mesh reads on from there).
    std::size_t parsedEnd() const { return m_parsed_end; }
    [[noreturn]] void fail(const std::string& reason) const;

private:
    void releaseDeviceObjects() override;
    void restoreDeviceObjects() override;
    // Makes and fills the buffers; false with the reason when the device cannot.
    bool createBuffers(std::string& error);
    void releaseBuffers();
    bool deviceAlive() const;

    platform::gpu::BufferId m_vertex_buffer = 0;
    platform::gpu::BufferId m_index_buffer = 0;
    std::uint32_t m_triangle_count = 0;
    std::uint32_t m_vertex_count = 0;
    std::vector<std::uint8_t> m_index_data;
    std::vector<std::uint8_t> m_vertex_data;
    std::string m_file_name;
    std::size_t m_parsed_end = 0;
    platform::gpu::Device* m_device = nullptr;
    // False between unload() and reload(): a restored device gets no buffers then.
    bool m_loaded = false;
};

extern template class cMesh<MeshFormat::kPositionNormal>;
extern template class cMesh<MeshFormat::kPositionTexture>;
extern template class cMesh<MeshFormat::kPositionNormalTexture>;
extern template class cMesh<MeshFormat::kSkinned>;

} // namespace Engine
