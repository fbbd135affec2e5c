#pragma once

#include <cstdint>
#include <string>

#include "engine/devices/graphics/iDeviceTexture.h"
#include "engine/kernel/cResource.h"
#include "platform/gpu/Device.h"

namespace Engine
{

class iGraphResourceCreator;
class iResourceManager;

// The texture resource (kind 0): a picture file made into a device texture by the renderer's
// createTexture, with the extents that tell the sprite batcher how much of the texture the picture covers
// (our device pads nothing, so they are 1 unless a subclass says otherwise).
//
// Lost device: the texture registers with the device (platform::gpu::Volatile). When the device loses its
// objects the texture forgets its handle; when the device is back it reads its file again and makes the
// texture anew (a blank texture from create() comes back blank; subclasses that draw into their texture
// override restoreDeviceObjects and draw again). If the file cannot be read or decoded any more, the
// texture comes back transparent black of its old size and the reason goes to the "error" log, so nothing
// is left without a texture.
//
// Texture memory: every load and create adds surface width x height x 4 bytes to the renderer's counter;
// unload subtracts nothing, destruction subtracts the surface size once (when the renderer that counted
// it still exists). Recovery after a lost device adds nothing.
class cTexture : public cResource, public iDeviceTexture, public platform::gpu::Volatile
{
public:
    // An empty texture (no device texture) for create() or for subclasses that fill it themselves.
    cTexture();
    // Loads the file at once (load); throws as load does, and then nothing is left behind.
    explicit cTexture(const std::string& file_name);
    // Releases the device texture; subtracts the surface size from the texture memory.
    ~cTexture() override;

    int getKind() const override;
    // Releases the device texture (the sizes stay).
    void unload() override;
    // Loads again from the texture's own file (or makes the blank texture of create() again).
    void reload() override;

    // Reads the whole file through the file manager and has the renderer make the texture of its picture;
    // the sizes, extents and half texels follow the texture made. Throws Engine::cString naming the file
    // when there is no renderer, the file is missing (the file manager's "File \"<name>\" not found.") or
    // the picture cannot be decoded or made into a texture; the texture is then left without a device
    // texture.
    void load(const std::string& file_name);
    // A transparent black texture of the size; image and surface sizes are both that size; value is kept
    // with the texture. Throws Engine::cString when the texture cannot be made.
    virtual void create(unsigned width, unsigned height, unsigned value);

    // iDeviceTexture
    platform::gpu::TextureId getDeviceTexture() const override { return m_texture; }
    float getUExtent() const override { return m_u_extent; }
    float getVExtent() const override { return m_v_extent; }

    // 0.5 / surface width, 0.5 / surface height.
    float getHalfTexelU() const { return m_half_texel_u; }
    float getHalfTexelV() const { return m_half_texel_v; }
    // The size of the device texture.
    unsigned getSurfaceWidth() const { return m_surface_width; }
    unsigned getSurfaceHeight() const { return m_surface_height; }
    // The size of the picture in the file.
    unsigned getImageWidth() const { return m_image_width; }
    unsigned getImageHeight() const { return m_image_height; }
    // Set by the resource manager on a texture that holds an atlas of named pictures; a region's place in
    // it comes from the atlas table, in pixels of the image size above.
    bool isAtlas() const { return m_atlas; }
    void setAtlas(bool atlas) { m_atlas = atlas; }
    // The value given to create().
    unsigned getCreateValue() const { return m_create_value; }
    // The file the texture was loaded from ("" for an empty or created texture).
    const std::string& getFileName() const { return m_file_name; }

    // Installs the loader of kind 0 into the resource manager.
    static void registerLoader(iResourceManager& resources);
    // The texture of the path through the resource manager (counted like every request: end with decRef).
    // When an atlas table exists and the path is one of its regions, the atlas texture, marked as an
    // atlas (the region's place comes from the table's getAtlasEntry). Throws "Wrong resource type." for a
    // path cached as another kind, and what the load throws.
    static cTexture* get(iResourceManager& resources, const std::string& path);

    // platform::gpu::Volatile: the device lost its objects / works again.
    void releaseDeviceObjects() override;
    void restoreDeviceObjects() override;

protected:
    // Takes a texture made on the renderer's device: registers for lost-device recovery and sets the
    // sizes, extents and half texels from the texture and the picture size.
    void adopt(iGraphResourceCreator& creator, platform::gpu::TextureId texture, unsigned image_width,
               unsigned image_height);
    // Destroys the device texture (when its device still exists) and leaves the device's registry.
    void releaseTexture();
    // Sizes, extents and half texels from the device texture's size and the picture's size.
    void setSizes(unsigned image_width, unsigned image_height);
    // Releases the device texture and takes the size without one: image and surface size width x height,
    // extents 1, half texels 0.5 / width and 0.5 / height. Nothing is made again after a lost device.
    void setEmptySize(unsigned width, unsigned height);

private:
    enum class Source
    {
        None,  // nothing to make again
        File,  // m_file_name
        Blank, // create()
    };

    // The renderer's device when it is the one this texture was made on, else null.
    platform::gpu::Device* liveDevice() const;
    // Makes the device texture again after a lost device; false when the file no longer yields one.
    bool remakeFromFile(iGraphResourceCreator& creator, std::string& error);

    platform::gpu::TextureId m_texture = 0;
    float m_u_extent = 1.0f;
    float m_v_extent = 1.0f;
    float m_half_texel_u = 0.0f;
    float m_half_texel_v = 0.0f;
    unsigned m_surface_width = 0;
    unsigned m_surface_height = 0;
    unsigned m_image_width = 0;
    unsigned m_image_height = 0;
    bool m_atlas = false;

    unsigned m_create_value = 0;
    Source m_source = Source::None;
    std::string m_file_name;
    // The device the texture lives on (null when it has none) and the renderer whose texture memory
    // counts it (null before the first load).
    platform::gpu::Device* m_device = nullptr;
    iGraphResourceCreator* m_counted_by = nullptr;
};

} // namespace Engine
