/*
 * Gives the graphics tests a texture and a quad they can make without image files or a resource
 * manager. DeviceTexture keeps its own copy of the pixels, uploads them on construction and stays
 * registered with the device until destroyed, so the device must outlive it. Releasing clears the
 * id and restoring uploads the kept pixels again, with both calls counted for tests to read.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/devices/graphics/iDeviceTexture.h"
#include "engine/devices/graphics/sQuad.h"
#include "platform/gpu/Device.h"

namespace test
{

// A texture made straight on the device, as the texture resource does it: it registers for lost-device
// recovery and makes its device texture again from the pixels it keeps.
class DeviceTexture : public Engine::iDeviceTexture, public platform::gpu::Volatile
{
public:
    DeviceTexture(platform::gpu::Device& device, int width, int height, std::vector<std::uint8_t> rgba,
                  float u_extent = 1.0f, float v_extent = 1.0f)
        : m_device(device), m_width(width), m_height(height), m_rgba(std::move(rgba)), m_u_extent(u_extent),
          m_v_extent(v_extent)
    {
        m_id = m_device.createTexture(m_width, m_height, m_rgba.data());
        m_device.addVolatile(this);
    }
    // One colour (0xAARRGGBB) everywhere.
    static std::vector<std::uint8_t> filled(int width, int height, std::uint32_t argb)
    {
        std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
        {
            // Reorders the colour into RGBA bytes: 0xFF00FF00 becomes 0, 255, 0, 255, opaque
            // green.
            rgba[i] = std::uint8_t(argb >> 16);
            rgba[i + 1] = std::uint8_t(argb >> 8);
            rgba[i + 2] = std::uint8_t(argb);
            rgba[i + 3] = std::uint8_t(argb >> 24);
        }
        return rgba;
    }
    ~DeviceTexture()
    {
        // Unregisters first, so the device holds no pointer to a dying object. After a release the
        // id is 0 and there is nothing to destroy.
        m_device.removeVolatile(this);
        if (m_id)
            m_device.destroyTexture(m_id);
    }

    platform::gpu::TextureId getDeviceTexture() const override { return m_id; }
    float getUExtent() const override { return m_u_extent; }
    float getVExtent() const override { return m_v_extent; }

    void releaseDeviceObjects() override
    {
        // Only the id is dropped; m_rgba stays, because restoreDeviceObjects needs it.
        m_id = 0;
        ++released;
    }
    void restoreDeviceObjects() override
    {
        // The new id may differ from the old one, so ask getDeviceTexture again after a restore.
        m_id = m_device.createTexture(m_width, m_height, m_rgba.data());
        ++restored;
    }

    int released = 0;
    int restored = 0;

private:
    platform::gpu::Device& m_device;
    platform::gpu::TextureId m_id = 0;
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_rgba;
    float m_u_extent;
    float m_v_extent;
};

// An axis-aligned quad in virtual units, one colour.
inline Engine::sQuad rectQuad(float x, float y, float width, float height, std::uint32_t argb = 0xFFFFFFFF)
{
    Engine::sQuad quad;
    // Corners run row by row, not around the edge: rectQuad(10, 20, 30, 40) gives (10, 20), (40,
    // 20), (10, 60), (40, 60).
    quad.corner[0] = {x, y, argb};
    quad.corner[1] = {x + width, y, argb};
    quad.corner[2] = {x, y + height, argb};
    quad.corner[3] = {x + width, y + height, argb};
    return quad;
}

} // namespace test
