#pragma once

#include <array>
#include <vector>

#include "engine/devices/graphics/sLightTable.h"
#include "engine/devices/graphics/sMeshDrawRecord.h"
#include "engine/kernel/Matrix4.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// Draws the model batches of the frame: a mesh, lit by one of the light tables and skinned by its
// animation, placed by its world matrix and the screen transform, with depth test and counter-clockwise
// culling. The sprite states (identity world, default material) are back when it returns.
class cModelRenderer
{
public:
    explicit cModelRenderer(platform::gpu::Device& device) : m_device(device) {}
    cModelRenderer(const cModelRenderer&) = delete;
    cModelRenderer& operator=(const cModelRenderer&) = delete;

    void setLightTables(std::vector<sLightTable> tables) { m_tables = std::move(tables); }
    const std::vector<sLightTable>& getLightTables() const { return m_tables; }

    // Draws the record's mesh with the batch's blend and alpha states (state) and its render flags (the
    // filters). mask_pass: the stencil-marking pass, drawn without lights and material. Answers the
    // triangles drawn (0 for a mesh without buffers).
    unsigned draw(const sMeshDrawRecord& record, unsigned flags, const platform::gpu::DrawState& state,
                  bool mask_pass, const Matrix4& screen_transform, bool wireframe);

private:
    // Sets and enables the table's lights and disables those an earlier, larger table left enabled.
    void applyLights(const sLightTable& table, const Matrix4& screen_transform);

    platform::gpu::Device& m_device;
    std::vector<sLightTable> m_tables;
    // Lights 0 .. m_enabled_lights - 1 are enabled on the device.
    unsigned m_enabled_lights = 0;
    // The bone palette of the skinned draw being made (kept, so that no draw allocates one).
    std::array<platform::gpu::Mat4, platform::gpu::kMaxBones> m_palette{};
};

} // namespace Engine
