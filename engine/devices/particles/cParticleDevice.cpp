/*
 * Carries the particle library's buffers, textures and draws over to the renderer's device. Each
 * object made here registers itself in m_objects and keeps its content in memory, so a lost device
 * is handled by dropping all handles and later uploading the copies again. Objects reach the
 * adaptor through a shared link that is set to null when the adaptor goes, which lets them be
 * destroyed in either order. Blend and texture calls only change the pending state between
 * beginBatch and endBatch; renderQuads combines it with the shared quad indices into a draw call.
 */
#include "engine/devices/particles/cParticleDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/devices/particles/cParticleException.h"

namespace Engine
{

using platform::gpu::BlendFactor;
using platform::gpu::BufferKind;
using platform::gpu::BufferUsage;

// An object on the device: keeps what it needs to make itself again after a lost device.
class cParticleDevice::cObject
{
public:
    // Registers a plain pointer, so the object must stay at its address until its destructor takes
    // it off the list.
    explicit cObject(const std::shared_ptr<cParticleDevice*>& link) : m_link(link)
    {
        (*m_link)->m_objects.push_back(this);
    }
    virtual ~cObject()
    {
        // By now the derived destructor has already freed the device handle; only the list entry
        // is left to remove.
        if (cParticleDevice* owner = *m_link)
            owner->forget(this);
    }

    // The device lost its objects: forget the handle.
    virtual void drop() = 0;
    // Make the object again on the device.
    virtual void remake() = 0;
    // Free the object on the device (the adaptor goes).
    virtual void free() = 0;

protected:
    // Null once the adaptor is gone, which is why the callers below test it before they use the
    // device.
    platform::gpu::Device* device() const { return *m_link ? &(*m_link)->m_device : nullptr; }

private:
    std::shared_ptr<cParticleDevice*> m_link;
};

class cParticleDevice::cVertexObject : public cObject, public iParticleVertexBuffer
{
public:
    cVertexObject(const std::shared_ptr<cParticleDevice*>& link, std::size_t bytes, unsigned stride)
        : cObject(link), m_bytes(bytes, 0), m_stride(stride)
    {
        // Runs after the members are initialised, because it uploads m_bytes. A failed creation
        // shows as a zero handle, which createVertexBuffer checks.
        remake();
    }
    // Called here and not in the base destructor, where the override and its handle would no
    // longer exist.
    ~cVertexObject() override { free(); }

    int setData(const void* data, unsigned offset, unsigned size) override
    {
        platform::gpu::Device* gpu = device();
        // The sum is formed in size_t and may equal the buffer size but not exceed it. A call that
        // fails leaves the copy unchanged.
        if (!gpu || !m_buffer || !data || std::size_t(offset) + size > m_bytes.size())
            return kFailed;
        // The copy is updated along with the device buffer, so that remake can restore the latest
        // vertices.
        std::memcpy(m_bytes.data() + offset, data, size);
        gpu->updateBuffer(m_buffer, offset, data, size, false);
        return 0;
    }

    // No destroy call: the device has already lost the buffer, and the old handle must not be used
    // again.
    void drop() override { m_buffer = 0; }
    void remake() override
    {
        if (platform::gpu::Device* gpu = device())
        {
            m_buffer = gpu->createBuffer(BufferKind::Vertex, m_bytes.size(), BufferUsage::Dynamic);
            if (m_buffer)
                gpu->updateBuffer(m_buffer, 0, m_bytes.data(), m_bytes.size(), true);
        }
    }
    void free() override
    {
        if (platform::gpu::Device* gpu = device(); gpu && m_buffer)
            gpu->destroyBuffer(m_buffer);
        m_buffer = 0;
    }

    platform::gpu::BufferId handle() const { return m_buffer; }
    unsigned stride() const { return m_stride; }
    // Whole quads only: 960 bytes at a stride of 24 hold 40 vertices, so 10 quads.
    unsigned quads() const { return unsigned(m_bytes.size() / (std::size_t(m_stride) * 4)); }

private:
    std::vector<std::uint8_t> m_bytes;
    unsigned m_stride;
    platform::gpu::BufferId m_buffer = 0;
};

class cParticleDevice::cIndexObject : public cObject, public iParticleIndexBuffer
{
public:
    cIndexObject(const std::shared_ptr<cParticleDevice*>& link, std::size_t indices)
        : cObject(link), m_indices(indices, 0)
    {
        remake();
    }
    ~cIndexObject() override { free(); }

    // Locking gives access to the copy in memory, not to device memory. What is written there
    // reaches the device at unlock.
    int lock() override
    {
        if (!m_buffer)
            return kFailed;
        m_locked = true;
        return 0;
    }
    int unlock() override
    {
        platform::gpu::Device* gpu = device();
        if (!m_locked || !gpu || !m_buffer)
            return kFailed;
        // Indices are 16-bit, hence two bytes each. The entire buffer is uploaded, whatever part
        // was changed.
        gpu->updateBuffer(m_buffer, 0, m_indices.data(), m_indices.size() * 2, true);
        m_locked = false;
        return 0;
    }
    // Null outside a lock, so indices cannot be written without an unlock to follow.
    std::uint16_t* getPointer() override { return m_locked ? m_indices.data() : nullptr; }

    void drop() override { m_buffer = 0; }
    void remake() override
    {
        if (platform::gpu::Device* gpu = device())
        {
            m_buffer = gpu->createBuffer(BufferKind::Index, m_indices.size() * 2, BufferUsage::Static);
            if (m_buffer)
                gpu->updateBuffer(m_buffer, 0, m_indices.data(), m_indices.size() * 2, true);
        }
    }
    void free() override
    {
        if (platform::gpu::Device* gpu = device(); gpu && m_buffer)
            gpu->destroyBuffer(m_buffer);
        m_buffer = 0;
    }

    platform::gpu::BufferId handle() const { return m_buffer; }

private:
    std::vector<std::uint16_t> m_indices;
    platform::gpu::BufferId m_buffer = 0;
    bool m_locked = false;
};

class cParticleDevice::cTextureObject : public cObject, public iParticleTexture
{
public:
    // Copies width x height x 4 bytes, so the caller may release its pixels afterwards. The size
    // and the pointer must be checked before, as createTexture does.
    cTextureObject(const std::shared_ptr<cParticleDevice*>& link, const sParticleBitmap& bitmap)
        : cObject(link), m_width(int(bitmap.width)), m_height(int(bitmap.height)),
          m_pixels(bitmap.pixels, bitmap.pixels + std::size_t(bitmap.width) * bitmap.height * 4)
    {
        remake();
    }
    ~cTextureObject() override { free(); }

    void drop() override { m_texture = 0; }
    void remake() override
    {
        if (platform::gpu::Device* gpu = device())
            m_texture = gpu->createTexture(m_width, m_height, m_pixels.data());
    }
    void free() override
    {
        if (platform::gpu::Device* gpu = device(); gpu && m_texture)
            gpu->destroyTexture(m_texture);
        m_texture = 0;
    }

    platform::gpu::TextureId handle() const { return m_texture; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    platform::gpu::TextureId m_texture = 0;
};

namespace
{

// Library blend codes 0 .. 8. The saturated source alpha has no factor of its own here; source alpha
// is the nearest.
constexpr BlendFactor kBlendFactors[] = {
    BlendFactor::Zero,         BlendFactor::One,          BlendFactor::DestColor,
    BlendFactor::InvDestColor, BlendFactor::SrcAlpha,     BlendFactor::InvSrcAlpha,
    BlendFactor::DestAlpha,    BlendFactor::InvDestAlpha, BlendFactor::SrcAlpha,
};

// Leaves out untouched when the code is unknown.
bool mapBlend(int code, BlendFactor& out)
{
    if (code < 0 || code > 8)
        return false;
    out = kBlendFactors[code];
    return true;
}

} // namespace

cParticleDevice::cParticleDevice(platform::gpu::Device& device, unsigned quads)
    : m_device(device), m_link(std::make_shared<cParticleDevice*>(this))
{
    // At the cap the last quad starts at vertex 65528 and ends at 65531, which still fits a 16-bit
    // index.
    m_quads = std::clamp(quads, 1u, kMaxQuads);
    const int result = createIndexBuffer(m_quad_indices, 0, m_quads);
    if (result != 0 || !m_quad_indices || m_quad_indices->lock() != 0)
    {
        // Destroyed while the link still leads here, so that its device buffer is freed and its
        // list entry removed.
        m_quad_indices.reset();
        *m_link = nullptr;
        // A failed lock comes with a result of 0, so the exception then carries kFailed instead.
        throw cParticleException("Can't create quad index buffer", result ? result : kFailed);
    }
    std::uint16_t* index = m_quad_indices->getPointer();
    // Quad k: the triangles (b, b + 2, b + 3) and (b, b + 1, b + 2) over its vertices b = 4 k.
    for (unsigned k = 0; k < m_quads; ++k)
    {
        const std::uint16_t b = std::uint16_t(4 * k);
        *index++ = b;
        *index++ = std::uint16_t(b + 2);
        *index++ = std::uint16_t(b + 3);
        *index++ = b;
        *index++ = std::uint16_t(b + 1);
        *index++ = std::uint16_t(b + 2);
    }
    m_quad_indices->unlock();
    // Registered last: a constructor that fails leaves nothing behind with the device.
    m_device.addVolatile(this);
}

cParticleDevice::~cParticleDevice()
{
    // Goes before the loop, because its destructor erases it from m_objects, which must not happen
    // during the walk. The free calls in the loop leave the list alone.
    m_quad_indices.reset();
    // Objects the library still holds free their device objects now and nothing later.
    for (cObject* object : m_objects)
        object->free();
    m_objects.clear();
    *m_link = nullptr;
    // Until this call the device could still ask for a release or restore; by now the list is
    // empty.
    m_device.removeVolatile(this);
}

void cParticleDevice::forget(cObject* object)
{
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
}

// The shared quad indices are in the list too, so one pass covers them together with the library's
// own objects.
void cParticleDevice::releaseDeviceObjects()
{
    for (cObject* object : m_objects)
        object->drop();
}

// An object that cannot be remade keeps a zero handle. Drawing with it or writing to it then
// returns kFailed, and its owner may create a new one.
void cParticleDevice::restoreDeviceObjects()
{
    for (cObject* object : m_objects)
        object->remake();
}

platform::gpu::BufferId cParticleDevice::getIndexBuffer() const
{
    // The cast holds because m_quad_indices is filled only by createIndexBuffer, which makes no
    // other type.
    return m_quad_indices ? static_cast<cIndexObject&>(*m_quad_indices).handle() : 0;
}

// States other than alpha blending are accepted and ignored, with success as the answer.
int cParticleDevice::setRenderState(unsigned state, unsigned value)
{
    if (state == ParticleRenderState::kAlphaBlend)
        m_state.blend = value != 0;
    return 0;
}

int cParticleDevice::setBlend(int source, int destination)
{
    BlendFactor source_factor, destination_factor;
    // Both codes must be known before either is stored, so the state never mixes a new source
    // factor with an old destination. With 4 and 9 nothing changes, and the call still returns 0.
    if (!mapBlend(source, source_factor) || !mapBlend(destination, destination_factor))
        return 0;
    m_state.srcBlend = source_factor;
    m_state.dstBlend = destination_factor;
    return 0;
}

int cParticleDevice::createVertexBuffer(std::unique_ptr<iParticleVertexBuffer>& out, unsigned vertices,
                                        unsigned stride, unsigned format)
{
    using namespace ParticleVertexFormat;
    out.reset();
    // The device draws one layout: position, colour and one texture coordinate pair in 24 bytes.
    const unsigned wanted = kPosition | kDiffuse | kTex1;
    if (format != wanted || stride != sizeof(platform::gpu::SpriteVertex) || vertices == 0 ||
        vertices > kMaxQuads * 4)
        return kFailed;
    auto buffer = std::make_unique<cVertexObject>(m_link, std::size_t(vertices) * stride, stride);
    // A buffer without a handle is destroyed on return and takes itself off the list; out stays
    // null.
    if (!buffer->handle())
        return kFailed;
    out = std::move(buffer);
    return 0;
}

int cParticleDevice::createIndexBuffer(std::unique_ptr<iParticleIndexBuffer>& out, unsigned, unsigned quads)
{
    out.reset();
    if (quads == 0 || quads > kMaxQuads)
        return kFailed;
    // Six indices per quad, for its two triangles.
    auto buffer = std::make_unique<cIndexObject>(m_link, std::size_t(quads) * 6);
    if (!buffer->handle())
        return kFailed;
    out = std::move(buffer);
    return 0;
}

int cParticleDevice::createTexture(std::unique_ptr<iParticleTexture>& out, const sParticleBitmap& bitmap)
{
    out.reset();
    if (!bitmap.pixels || bitmap.width == 0 || bitmap.height == 0 || bitmap.width > 8192 ||
        bitmap.height > 8192)
        return kFailed;
    auto texture = std::make_unique<cTextureObject>(m_link, bitmap);
    if (!texture->handle())
        return kFailed;
    out = std::move(texture);
    return 0;
}

int cParticleDevice::setTexture(unsigned stage, iParticleTexture* texture)
{
    if (stage != 0)
        return 0;
    // A null texture or one of another type selects handle 0. The handle is copied, so the texture
    // has to outlive the draws that use it.
    auto* own = dynamic_cast<cTextureObject*>(texture);
    m_texture = own ? own->handle() : 0;
    return 0;
}

int cParticleDevice::renderQuads(iParticleVertexBuffer& buffer, unsigned first, unsigned count)
{
    if (count == 0)
        return 0;
    auto* vertices = dynamic_cast<cVertexObject*>(&buffer);
    if (!vertices || !vertices->handle() || !getIndexBuffer())
        return kFailed;
    // Never past the end of either buffer.
    const unsigned last = std::min(vertices->quads(), m_quads);
    // Also keeps the subtraction below from wrapping around.
    if (first >= last)
        return kFailed;
    // A request that runs past the end is shortened: with 12 quads available, first 10 and count 5
    // draw 2 quads, which are 8 vertices and 4 triangles from index 60 on.
    count = std::min(count, last - first);

    platform::gpu::DrawCall call;
    call.state = m_state;
    call.texture = m_texture;
    call.vertices = vertices->handle();
    call.indices = getIndexBuffer();
    call.layout = platform::gpu::VertexLayout::Sprite;
    call.stride = vertices->stride();
    call.firstVertex = 4 * first;
    call.vertexCount = 4 * count;
    call.firstIndex = 6 * first;
    call.triangleCount = 2 * count;
    m_device.draw(call);
    m_triangles += 2 * count;
    return 0;
}

void cParticleDevice::beginBatch(const platform::gpu::DrawState& state)
{
    // The batch state is kept apart from the working one, which setBlend and setRenderState
    // overwrite.
    m_batch_state = state;
    m_state = state;
    m_texture = 0;
}

void cParticleDevice::endBatch()
{
    m_state = m_batch_state;
    m_texture = 0;
}

// Reading resets the counter, so two readers would each see only part of the total.
unsigned cParticleDevice::takeTriangles()
{
    const unsigned triangles = m_triangles;
    m_triangles = 0;
    return triangles;
}

} // namespace Engine
