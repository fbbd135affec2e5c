#include "engine/devices/graphics/cModelRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/devices/graphics/DeviceValues.h"
#include "engine/devices/graphics/cAnimation.h"
#include "engine/devices/graphics/iDeviceTexture.h"
#include "engine/devices/graphics/iMesh.h"
#include "engine/devices/iGraphics.h"

namespace Engine
{

using platform::gpu::DrawState;
using platform::gpu::Filter;

namespace
{

platform::gpu::Material deviceMaterial(const sMaterial& material)
{
    platform::gpu::Material out;
    copyColor(material.diffuse, out.diffuse);
    copyColor(material.ambient, out.ambient);
    copyColor(material.specular, out.specular);
    copyColor(material.emissive, out.emissive);
    out.power = material.power;
    return out;
}

} // namespace

void cModelRenderer::applyLights(const sLightTable& table, const Matrix4& screen_transform)
{
    m_device.setAmbient(table.ambient.toARGB());
    const unsigned count =
        static_cast<unsigned>(std::min<std::size_t>(table.lights.size(), platform::gpu::kMaxLights));
    // Lights are given in virtual units, but vertices reach the device through the screen transform
    // (back-buffer pixels in full screen): positions, ranges and distance attenuation follow it, so a
    // scene is lit alike in a window and in full screen.
    const auto& m = screen_transform.m;
    const float k = std::sqrt(std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
    for (unsigned i = 0; i < count; ++i)
    {
        platform::gpu::Light light = table.lights[i];
        const float x = light.position[0], y = light.position[1], z = light.position[2];
        for (int c = 0; c < 3; ++c)
            light.position[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
        if (k > 0.0f && std::isfinite(k))
        {
            light.range *= k;
            light.attenuation1 /= k;
            light.attenuation2 /= k * k;
        }
        m_device.setLight(i, light);
        m_device.enableLight(i, true);
    }
    // A light of an earlier, larger table would otherwise still shine on this model.
    for (unsigned i = count; i < m_enabled_lights; ++i)
        m_device.enableLight(i, false);
    m_enabled_lights = count;
}

unsigned cModelRenderer::draw(const sMeshDrawRecord& record, unsigned flags, const DrawState& batch_state,
                              bool mask_pass, const Matrix4& screen_transform, bool wireframe)
{
    if (!record.mesh)
        return 0;
    const iMesh& mesh = *record.mesh;
    if (!mesh.getVertexBuffer() || !mesh.getIndexBuffer() || !mesh.getTriangleCount())
        return 0;

    DrawState state = batch_state;
    // Models filter by their flags alone (the scaled-display override is for sprites).
    const Filter filter = (flags & RenderFlag::kLinear)        ? Filter::Linear
                          : (flags & RenderFlag::kAnisotropic) ? Filter::Anisotropic
                                                               : Filter::Point;
    state.minFilter = state.magFilter = filter;
    state.lighting = false;
    if (!mask_pass)
    {
        state.cull = platform::gpu::Cull::CounterClockwise;
        state.depthTest = state.depthWrite = true;
        if (record.lighting && record.lightTable < m_tables.size())
        {
            applyLights(m_tables[record.lightTable], screen_transform);
            state.lighting = true;
        }
        m_device.setMaterial(deviceMaterial(record.material));
    }

    platform::gpu::DrawCall call;
    call.texture = record.texture && !wireframe ? record.texture->getDeviceTexture() : 0;
    call.vertices = mesh.getVertexBuffer();
    call.indices = mesh.getIndexBuffer();
    call.layout = mesh.getVertexLayout();
    call.stride = mesh.getVertexSize();
    call.vertexCount = mesh.getVertexCount();
    call.triangleCount = mesh.getTriangleCount();

    const Matrix4 placement = Matrix4::multiply(record.world, screen_transform);
    // Only a mesh with bones can be skinned.
    if (record.animation && mesh.getBones() && call.layout == platform::gpu::VertexLayout::Skinned)
    {
        cAnimation& animation = *record.animation;
        animation.evaluate(record.time, mesh.getBones());
        const unsigned count = std::min(animation.getBoneCount(), platform::gpu::kMaxBones);
        const float weight = record.previousPoseWeight;
        // Every bone the mesh names gets a matrix: bones the animation lacks stay at the placement,
        // never at what an earlier draw left in the palette.
        const unsigned mesh_bones =
            std::min(static_cast<unsigned>(mesh.getBones()->size()), platform::gpu::kMaxBones);
        const platform::gpu::Mat4 at_placement = toDevice(placement);
        const unsigned palette_size = std::max(count, mesh_bones);
        std::fill_n(m_palette.begin(), palette_size, at_placement);
        for (unsigned i = 0; i < count; ++i)
        {
            Matrix4 bone = animation.getBoneMatrix(i);
            if (weight > 0.0f && i < record.previousPose.size())
            {
                Matrix4 previous = record.previousPose[i];
                previous *= weight;
                bone *= 1.0f - weight;
                bone += previous;
            }
            m_palette[i] = toDevice(Matrix4::multiply(bone, placement));
        }
        m_device.setBoneMatrices(0, m_palette.data(), palette_size);
        state.vertexBlend = true;
    }
    else
        m_device.setTransform(platform::gpu::Transform::World, toDevice(placement));
    call.state = state;
    m_device.draw(call);

    // Back to the sprite states.
    m_device.setTransform(platform::gpu::Transform::World, platform::gpu::Mat4{});
    if (!mask_pass)
        m_device.setMaterial(platform::gpu::Material{});
    return call.triangleCount;
}

} // namespace Engine
