#pragma once

#include <cstdint>
#include <vector>

#include "engine/kernel/Matrix4.h"
#include "engine/kernel/cResource.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// A mesh resource (kind 5): one indexed triangle list in a vertex buffer and a 16-bit index buffer on the
// graphics device, read from a mesh file. The classes are cMesh<format> for static meshes and
// cAniMesh<4380> for skinned meshes, which also carry one bind matrix per bone.
class iMesh : public cResource
{
public:
    int getKind() const override { return ResourceKind::kMesh; }

    // The file's vertex format: 18, 258, 274 or 4380.
    virtual unsigned getVertexFormat() const = 0;
    // The device buffers (0 while the mesh is unloaded or has no vertices).
    virtual platform::gpu::BufferId getVertexBuffer() const = 0;
    virtual platform::gpu::BufferId getIndexBuffer() const = 0;
    virtual unsigned getTriangleCount() const = 0;
    virtual unsigned getVertexCount() const = 0;
    // 24, 20, 32 or 48 bytes by format.
    virtual unsigned getVertexSize() const = 0;
    // The bind matrix of each bone of a skinned mesh; null for a static mesh.
    virtual const std::vector<Matrix4>* getBones() const = 0;
    // How the device reads the vertices.
    virtual platform::gpu::VertexLayout getVertexLayout() const = 0;
};

} // namespace Engine
