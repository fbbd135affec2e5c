#pragma once

#include <memory>
#include <vector>

#include "engine/devices/particles/iParticleDevice.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// The device the particle library draws through, on the renderer's device: vertex buffers, a shared
// buffer of quad indices and textures of its own, and draws made with the state the renderer hands over
// for a particle batch, changed only by the library's blend and texture calls.
//
// Its objects keep a copy of their content and are made again after a lost device. They may outlive the
// adaptor: they then free nothing and draw nothing.
class cParticleDevice : public iParticleDevice, private platform::gpu::Volatile
{
public:
    // Quads the index buffer holds at most: four vertices each must stay within 16-bit indices.
    static constexpr unsigned kMaxQuads = 16383;
    // Failure code of the calls (the device answers no code of its own).
    static constexpr int kFailed = -1;

    // Makes the quad index buffer for the library's quad count, capped to kMaxQuads. Throws
    // cParticleException("Can't create quad index buffer", kFailed) when the device cannot make it.
    cParticleDevice(platform::gpu::Device& device, unsigned quads);
    ~cParticleDevice() override;
    cParticleDevice(const cParticleDevice&) = delete;
    cParticleDevice& operator=(const cParticleDevice&) = delete;

    int setRenderState(unsigned state, unsigned value) override;
    int setBlend(int source, int destination) override;
    int createVertexBuffer(std::unique_ptr<iParticleVertexBuffer>& out, unsigned vertices, unsigned stride,
                           unsigned format) override;
    int createIndexBuffer(std::unique_ptr<iParticleIndexBuffer>& out, unsigned unused,
                          unsigned quads) override;
    int createTexture(std::unique_ptr<iParticleTexture>& out, const sParticleBitmap& bitmap) override;
    int setTexture(unsigned stage, iParticleTexture* texture) override;
    int renderQuads(iParticleVertexBuffer& buffer, unsigned first, unsigned count) override;

    // Opens a particle batch: draws start from this state (the renderer's state for the batch).
    void beginBatch(const platform::gpu::DrawState& state);
    // Closes it: what the library changed does not reach the next batch.
    void endBatch();

    // Quads the shared index buffer holds.
    unsigned getQuadCapacity() const { return m_quads; }
    const platform::gpu::DrawState& getState() const { return m_state; }
    platform::gpu::BufferId getIndexBuffer() const;
    // Triangles drawn since the last call.
    unsigned takeTriangles();
    // Objects of the adaptor alive.
    std::size_t getObjectCount() const { return m_objects.size(); }

private:
    class cObject;
    class cVertexObject;
    class cIndexObject;
    class cTextureObject;

    void releaseDeviceObjects() override;
    void restoreDeviceObjects() override;
    void forget(cObject* object);

    platform::gpu::Device& m_device;
    // Shared with the objects: null once the adaptor is gone.
    std::shared_ptr<cParticleDevice*> m_link;
    std::vector<cObject*> m_objects;
    std::unique_ptr<iParticleIndexBuffer> m_quad_indices;
    unsigned m_quads = 0;
    platform::gpu::DrawState m_batch_state;
    platform::gpu::DrawState m_state;
    platform::gpu::TextureId m_texture = 0;
    unsigned m_triangles = 0;
};

} // namespace Engine
