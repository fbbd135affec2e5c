/*
 * Parses the static part of a mesh file into byte copies and makes device buffers from them. The
 * constructor checks tags, sizes and indices before it touches the device, and registers for
 * device loss only once the buffers exist. Later remakes go through createBuffers, which reads the
 * kept copies, so the file is not needed again. Each use of the stored device pointer outside the
 * constructor follows a deviceAlive check, since a mesh may outlive its device.
 */
#include "engine/devices/graphics/cMesh.h"

#include "engine/devices/graphics/ByteReading.h"
#include "engine/devices/graphics/iGraphResourceCreator.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iLogManager.h"

namespace Engine
{

using ByteReading::fits;
using ByteReading::u32At;

template <unsigned Format>
cMesh<Format>::cMesh(const std::uint8_t* data, std::size_t size, const std::string& file_name)
    : m_file_name(file_name)
{
    constexpr std::uint64_t stride = vertexSize();
    // Checks that four bytes remain at the offset before reading them, then compares them with the
    // tag. fail does not return, so parsing goes on only past a good tag.
    const auto tagAt = [&](std::uint64_t offset)
    {
        if (!fits(size, offset, 4))
            fail("Unexpected end of source");
        if (u32At(data + offset) != kMeshTag)
            fail("Invalid resource format");
    };
    tagAt(0);
    if (!fits(size, 8, 8))
        fail("Unexpected end of source");
    const std::uint64_t vertex_count = u32At(data + 8);
    // Division drops an incomplete last triangle: an index count of 7 gives 2 triangles, and the
    // closing tag is then expected right after their 12 bytes.
    const std::uint64_t triangle_count = u32At(data + 12) / 3;
    tagAt(16);
    // Sizes in 64 bits: a count near 2^32 must fail the size test, not wrap past it.
    const std::uint64_t vertex_bytes = vertex_count * stride;
    if (!fits(size, 20, vertex_bytes))
        fail("Unexpected end of source");
    m_vertex_data.assign(data + 20, data + 20 + vertex_bytes);
    // With 2 vertices of 24 bytes and 1 triangle, the second block's tag is at 68, the indices at
    // 72, the closing tag at 78, and parsing ends at 82.
    std::uint64_t offset = 20 + vertex_bytes;
    tagAt(offset);
    offset += 4;
    const std::uint64_t index_bytes = triangle_count * 6;
    if (!fits(size, offset, index_bytes))
        fail("Unexpected end of source");
    m_index_data.assign(data + offset, data + offset + index_bytes);
    offset += index_bytes;
    tagAt(offset);
    m_parsed_end = static_cast<std::size_t>(offset + 4);
    m_vertex_count = static_cast<std::uint32_t>(vertex_count);
    m_triangle_count = static_cast<std::uint32_t>(triangle_count);

    // An index beyond the vertices would have the device read past the vertex buffer.
    for (std::size_t i = 0; i + 1 < m_index_data.size(); i += 2)
    {
        // Joins two little-endian bytes, so 34 12 gives 0x1234. For the message, i / 6 turns the
        // byte position into a triangle number: byte 14 belongs to triangle 2.
        const unsigned index = m_index_data[i] | (m_index_data[i + 1] << 8);
        if (index >= m_vertex_count)
            fail("Invalid resource format (index " + std::to_string(index) + " of triangle " +
                 std::to_string(i / 6) + " is not below the vertex count " + std::to_string(m_vertex_count) +
                 ")");
    }

    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator)
        fail("there is no graphics device to make it on");
    m_device = &creator->getDevice();
    std::string error;
    if (!createBuffers(error))
    {
        // The destructor does not run when a constructor throws, so a buffer made before the
        // failure must be freed here.
        releaseBuffers();
        fail(error);
    }
    m_loaded = true;
    // Registration comes after the checks that can fail, so that the device is not left holding a
    // pointer to a mesh that was never completed.
    m_device->addVolatile(this);
}

template <unsigned Format> cMesh<Format>::~cMesh()
{
    // If the device is gone or was replaced, m_device must not be called, only compared.
    if (deviceAlive())
        m_device->removeVolatile(this);
    releaseBuffers();
}

template <unsigned Format> void cMesh<Format>::fail(const std::string& reason) const
{
    failWithError(reason + ". File:" + m_file_name);
}

template <unsigned Format> platform::gpu::VertexLayout cMesh<Format>::getVertexLayout() const
{
    switch (Format)
    {
    case MeshFormat::kPositionNormal:
        return platform::gpu::VertexLayout::PositionNormal;
    case MeshFormat::kPositionTexture:
        return platform::gpu::VertexLayout::PositionTexture;
    case MeshFormat::kPositionNormalTexture:
        return platform::gpu::VertexLayout::PositionNormalTexture;
    default:
        // Of the four formats instantiated below, only kSkinned gets here.
        return platform::gpu::VertexLayout::Skinned;
    }
}

template <unsigned Format> bool cMesh<Format>::deviceAlive() const
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    return m_device && creator && &creator->getDevice() == m_device;
}

template <unsigned Format> bool cMesh<Format>::createBuffers(std::string& error)
{
    // The old handles are overwritten, not freed, so callers must have released them or lost them
    // with the device.
    m_vertex_buffer = m_index_buffer = 0;
    // An empty mesh draws nothing and needs no buffers.
    if (m_vertex_count == 0 || m_triangle_count == 0)
        return true;
    if (!deviceAlive())
    {
        error = "the graphics device is gone";
        return false;
    }
    iGraphResourceCreator& creator = *iGraphResourceCreator::getInstance();
    // The second buffer is not tried when the first fails, but an index buffer may remain when the
    // vertex buffer fails. Callers therefore call releaseBuffers after a false answer.
    if (!creator.createIndexBuffer(m_triangle_count * 3, m_index_buffer, ePool::Managed) ||
        !creator.createVertexBuffer(m_vertex_count, vertexSize(), getVertexLayout(), m_vertex_buffer,
                                    ePool::Managed))
    {
        error = "the device cannot make buffers for " + std::to_string(m_vertex_count) + " vertices and " +
                std::to_string(m_triangle_count) + " triangles";
        return false;
    }
    m_device->updateBuffer(m_vertex_buffer, 0, m_vertex_data.data(), m_vertex_data.size(), false);
    m_device->updateBuffer(m_index_buffer, 0, m_index_data.data(), m_index_data.size(), false);
    return true;
}

template <unsigned Format> void cMesh<Format>::releaseBuffers()
{
    if (deviceAlive())
    {
        if (m_vertex_buffer)
            m_device->destroyBuffer(m_vertex_buffer);
        if (m_index_buffer)
            m_device->destroyBuffer(m_index_buffer);
    }
    m_vertex_buffer = m_index_buffer = 0;
}

template <unsigned Format> void cMesh<Format>::unload()
{
    m_loaded = false;
    releaseBuffers();
}

template <unsigned Format> void cMesh<Format>::reload()
{
    releaseBuffers();
    // Set before the attempt, so that after a failed reload a restored device still tries to make
    // the buffers.
    m_loaded = true;
    std::string error;
    if (!createBuffers(error))
    {
        releaseBuffers();
        logErrorLine("Mesh \"" + m_file_name + "\": " + error);
    }
}

template <unsigned Format> void cMesh<Format>::releaseDeviceObjects()
{
    // The device dropped the buffers with everything else; the handles name nothing now.
    m_vertex_buffer = m_index_buffer = 0;
}

template <unsigned Format> void cMesh<Format>::restoreDeviceObjects()
{
    // An unloaded mesh stays without buffers until reload is called.
    if (!m_loaded)
        return;
    std::string error;
    if (!createBuffers(error))
    {
        releaseBuffers();
        logErrorLine("Mesh \"" + m_file_name + "\": " + error);
    }
}

// The member bodies are visible only in this source file, so each format must be instantiated
// here. A new format needs a line here and a matching extern line in the header.
template class cMesh<MeshFormat::kPositionNormal>;
template class cMesh<MeshFormat::kPositionTexture>;
template class cMesh<MeshFormat::kPositionNormalTexture>;
template class cMesh<MeshFormat::kSkinned>;

} // namespace Engine
