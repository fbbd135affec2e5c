#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// Where an object is kept on the device.
enum class ePool
{
    Default, // per-frame objects: dropped by every reset, made again by their owner
    Managed, // kept across mode switches; an owner registers as platform::gpu::Volatile to survive a loss
};

// An image decoded to RGBA8 pixels, rows from the top.
struct sDecodedImage
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;
};

// Turns the bytes of an image file into pixels. False when the bytes are not an image it can decode;
// error then says why (empty: the format is recognised but carries no pixels).
using ImageDecoder = bool (*)(const std::uint8_t* bytes, std::size_t size, sDecodedImage& out,
                              std::string& error);

// The size of the picture a texture was made from.
struct sImageInfo
{
    unsigned width = 0;
    unsigned height = 0;
};

// The renderer's factory of device objects: buffers, vertex shaders, textures.
class iGraphResourceCreator : public cSingleton<iGraphResourceCreator>
{
public:
    virtual ~iGraphResourceCreator() = default;

    // A 16-bit index buffer of count indices. False when the device cannot make it.
    virtual bool createIndexBuffer(unsigned count, platform::gpu::BufferId& out, ePool pool) = 0;
    // A vertex buffer of count x stride bytes. False when the device cannot make it.
    virtual bool createVertexBuffer(unsigned count, unsigned stride, platform::gpu::VertexLayout layout,
                                    platform::gpu::BufferId& out, ePool pool) = 0;
    // A vertex program from GLSL (the conventions of platform::gpu::Device). False with the compiler's
    // message in error.
    virtual bool createVertexShader(const std::string& glsl, platform::gpu::ProgramId& out,
                                    std::string& error) = 0;
    // With bytes: decodes the image file through the image decoder and makes a texture of the picture
    // (width and height 0: the picture's size). Without bytes: a transparent black texture of width x
    // height. The texture's size is the picture's (the device pads nothing). info receives the picture's
    // size. Throws Engine::cString naming the call and the reason when it fails.
    virtual void createTexture(const std::uint8_t* bytes, std::size_t size, platform::gpu::TextureId& out,
                               ePool pool, sImageInfo* info, unsigned width, unsigned height) = 0;
    // Destroys the program and sets the handle to 0.
    virtual void deleteVertexShader(platform::gpu::ProgramId& program) = 0;

    // The device, for textures and programs that register for lost-device recovery and for updates.
    virtual platform::gpu::Device& getDevice() = 0;
    // The decoder createTexture, loadHitMask and loadImagePixels use (the picture loaders install it).
    virtual void setImageDecoder(ImageDecoder decoder) = 0;
    virtual ImageDecoder getImageDecoder() const = 0;
    // Bytes of texture memory in use, kept by the textures (surface width x height x 4 each).
    virtual std::int64_t getTextureMemory() const = 0;
    virtual void addTextureMemory(std::int64_t bytes) = 0;
};

} // namespace Engine
