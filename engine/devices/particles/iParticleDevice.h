#pragma once

#include <cstdint>
#include <memory>

namespace Engine
{

// Vertex format flags of the particle library's vertex buffers.
namespace ParticleVertexFormat
{
inline constexpr unsigned kPosition = 0x1;    // x, y, z
inline constexpr unsigned kTransformed = 0x4; // x, y, z, rhw (already in screen pixels)
inline constexpr unsigned kDiffuse = 0x8;     // colour 0xAARRGGBB
inline constexpr unsigned kTex1 = 0x10000;    // one texture coordinate pair
inline constexpr unsigned kTex2 = 0x20000;
inline constexpr unsigned kTex3 = 0x40000;
inline constexpr unsigned kTex4 = 0x80000;
} // namespace ParticleVertexFormat

// Blend codes of the particle library (source and destination factors).
namespace ParticleBlend
{
inline constexpr int kZero = 0;
inline constexpr int kOne = 1;
inline constexpr int kDestColor = 2;
inline constexpr int kInvDestColor = 3;
inline constexpr int kSrcAlpha = 4;
inline constexpr int kInvSrcAlpha = 5;
inline constexpr int kDestAlpha = 6;
inline constexpr int kInvDestAlpha = 7;
inline constexpr int kSrcAlphaSat = 8;
} // namespace ParticleBlend

// Render states the particle library sets.
namespace ParticleRenderState
{
inline constexpr unsigned kAlphaBlend = 0;
} // namespace ParticleRenderState

// An object the particle library made on the graphics device; deleting it frees it.
class iParticleDeviceObject
{
public:
    virtual ~iParticleDeviceObject() = default;
};

class iParticleVertexBuffer : public iParticleDeviceObject
{
public:
    // Writes size bytes at offset; 0, or the device's failure code.
    virtual int setData(const void* data, unsigned offset, unsigned size) = 0;
};

class iParticleIndexBuffer : public iParticleDeviceObject
{
public:
    // Opens the whole buffer for writing (16-bit indices); 0 or a failure code.
    virtual int lock() = 0;
    // Hands the written indices to the device; 0 or a failure code.
    virtual int unlock() = 0;
    // The open buffer, or null while it is not locked.
    virtual std::uint16_t* getPointer() = 0;
};

class iParticleTexture : public iParticleDeviceObject
{
};

// Pixels handed to createTexture: 4 bytes per pixel, red, green, blue, alpha, rows from the top.
struct sParticleBitmap
{
    const std::uint8_t* pixels = nullptr;
    unsigned width = 0;
    unsigned height = 0;
};

// The graphics device the particle library draws through; the program implements it on its renderer.
// Results are 0 on success, negative on failure.
class iParticleDevice
{
public:
    virtual ~iParticleDevice() = default;

    // ParticleRenderState::kAlphaBlend switches blending on (value != 0) or off; other states do nothing.
    virtual int setRenderState(unsigned state, unsigned value) = 0;
    // Blend factors from ParticleBlend codes; a code outside 0 .. 8 changes nothing and answers 0.
    virtual int setBlend(int source, int destination) = 0;
    // A buffer of vertices x stride bytes in the ParticleVertexFormat flags.
    virtual int createVertexBuffer(std::unique_ptr<iParticleVertexBuffer>& out, unsigned vertices,
                                   unsigned stride, unsigned format) = 0;
    // A buffer of 6 16-bit indices per quad (the first argument is not used).
    virtual int createIndexBuffer(std::unique_ptr<iParticleIndexBuffer>& out, unsigned unused,
                                  unsigned quads) = 0;
    virtual int createTexture(std::unique_ptr<iParticleTexture>& out, const sParticleBitmap& bitmap) = 0;
    // The texture of a stage (only stage 0 is drawn with); null draws the vertex colours alone.
    virtual int setTexture(unsigned stage, iParticleTexture* texture) = 0;
    // Draws quads first .. first + count - 1 of the buffer, four vertices each, corners in turn around
    // the quad, as the triangles (0, 2, 3) and (0, 1, 2).
    virtual int renderQuads(iParticleVertexBuffer& buffer, unsigned first, unsigned count) = 0;
};

} // namespace Engine
