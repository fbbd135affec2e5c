/*
 * Turns picture files, or bare sizes, into device textures and keeps them usable across a lost
 * device. Both load and create have the renderer make a texture and pass it to adopt, which drops
 * the former one, registers for device loss and derives the sizes. The recorded source then
 * decides what reload and restoreDeviceObjects make again. Changes of handle or extents are
 * announced through noteDeviceChange, and surface bytes are counted on the renderer that made the
 * texture.
 */
#include "engine/devices/graphics/cTexture.h"

#include <memory>
#include <vector>

#include "engine/devices/graphics/iGraphResourceCreator.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"

namespace Engine
{

namespace
{

// The bytes of the file being loaded: one buffer for every texture load, kept between loads.
std::vector<std::uint8_t>& textureFileBuffer()
{
    // The initializer runs once, at the first call, and sets aside 1 MiB so that files up to that
    // size need no growth. The bytes are good only until the next load reads into the buffer, so a
    // caller must be done with them by then.
    static std::vector<std::uint8_t> buffer = []
    {
        std::vector<std::uint8_t> reserved;
        reserved.reserve(1024 * 1024);
        return reserved;
    }();
    return buffer;
}

[[noreturn]] void refuseTexture(const std::string& file_name, const std::string& reason)
{
    failWithError("Can't load texture \"" + file_name + "\": " + reason);
}

} // namespace

cTexture::cTexture() = default;

// A destructor does not run for an object whose constructor threw. Load registers with the device
// only after the picture has become a texture, so a failed read or decode leaves no pointer to
// this object there.
cTexture::cTexture(const std::string& file_name)
{
    load(file_name);
}

cTexture::~cTexture()
{
    releaseTexture();
    // The sizes survive releaseTexture, so the count can still be taken back here. The cast comes
    // before the minus because the sizes are unsigned: 256 x 128 gives -131072.
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (creator && creator == m_counted_by)
        creator->addTextureMemory(-std::int64_t(m_surface_width) * m_surface_height * 4);
}

int cTexture::getKind() const
{
    return ResourceKind::kTexture;
}

// The stored pointer is only compared, not followed, until the current renderer proves to own that
// same device; it may outlive the device it points to.
platform::gpu::Device* cTexture::liveDevice() const
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!m_device || !creator || &creator->getDevice() != m_device)
        return nullptr;
    return m_device;
}

void cTexture::releaseTexture()
{
    if (platform::gpu::Device* device = liveDevice())
    {
        device->removeVolatile(this);
        if (m_texture)
            device->destroyTexture(m_texture);
    }
    if (m_texture)
        noteDeviceChange();
    m_texture = 0;
    m_device = nullptr;
}

void cTexture::adopt(iGraphResourceCreator& creator, platform::gpu::TextureId texture, unsigned image_width,
                     unsigned image_height)
{
    // This must come first: it clears the handle and device that the next lines set, and it takes
    // the old registration away before a new one is made.
    releaseTexture();
    m_device = &creator.getDevice();
    m_texture = texture;
    m_device->addVolatile(this);
    setSizes(image_width, image_height);
}

// Needs m_device and m_texture already set, since the device is asked for the real size; a size it
// reports as 0 falls back to the picture's. A picture 200 wide on a surface 256 wide gets a u
// extent of 0.78125 and a half texel of 0.5 / 256.
void cTexture::setSizes(unsigned image_width, unsigned image_height)
{
    int surface_width = 0, surface_height = 0;
    m_device->textureSize(m_texture, surface_width, surface_height);
    m_surface_width = surface_width > 0 ? unsigned(surface_width) : image_width;
    m_surface_height = surface_height > 0 ? unsigned(surface_height) : image_height;
    m_image_width = image_width;
    m_image_height = image_height;
    const float u_extent = m_surface_width ? float(image_width) / float(m_surface_width) : 1.0f;
    const float v_extent = m_surface_height ? float(image_height) / float(m_surface_height) : 1.0f;
    if (u_extent != m_u_extent || v_extent != m_v_extent)
        noteDeviceChange();
    m_u_extent = u_extent;
    m_v_extent = v_extent;
    m_half_texel_u = m_surface_width ? 0.5f / float(m_surface_width) : 0.0f;
    m_half_texel_v = m_surface_height ? 0.5f / float(m_surface_height) : 0.0f;
}

void cTexture::setEmptySize(unsigned width, unsigned height)
{
    releaseTexture();
    // With no source, reload does nothing and restoreDeviceObjects returns early.
    m_source = Source::None;
    m_surface_width = m_image_width = width;
    m_surface_height = m_image_height = height;
    if (m_u_extent != 1.0f || m_v_extent != 1.0f)
        noteDeviceChange();
    m_u_extent = m_v_extent = 1.0f;
    m_half_texel_u = width ? 0.5f / float(width) : 0.0f;
    m_half_texel_v = height ? 0.5f / float(height) : 0.0f;
}

void cTexture::load(const std::string& file_name)
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator)
        refuseTexture(file_name, "there is no graphics device");
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        refuseTexture(file_name, "there is no file manager");

    std::vector<std::uint8_t>& bytes = textureFileBuffer();
    files->readAll(file_name, bytes);
    platform::gpu::TextureId texture = 0;
    sImageInfo info;
    try
    {
        creator->createTexture(bytes.data(), bytes.size(), texture, ePool::Managed, &info, 0, 0);
    }
    catch (const cString& failure)
    {
        refuseTexture(file_name, failure.narrow());
    }
    // The picture's size comes from info, filled in while decoding; the zeros passed above ask for
    // no particular size.
    adopt(*creator, texture, info.width, info.height);
    m_source = Source::File;
    m_file_name = file_name;
    creator->addTextureMemory(std::int64_t(m_surface_width) * m_surface_height * 4);
    m_counted_by = creator;
}

void cTexture::create(unsigned width, unsigned height, unsigned value)
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator)
        throw cString(std::string("Can't create a texture: there is no graphics device"));
    platform::gpu::TextureId texture = 0;
    creator->createTexture(nullptr, 0, texture, ePool::Managed, nullptr, width, height);
    adopt(*creator, texture, width, height);
    m_source = Source::Blank;
    m_file_name.clear();
    // The value is only stored, so that reload can pass it on again; it plays no part in making
    // the texture.
    m_create_value = value;
    creator->addTextureMemory(std::int64_t(m_surface_width) * m_surface_height * 4);
    m_counted_by = creator;
}

void cTexture::unload()
{
    releaseTexture();
}

void cTexture::reload()
{
    if (m_source == Source::File)
        load(m_file_name);
    else if (m_source == Source::Blank)
        create(m_surface_width, m_surface_height, m_create_value);
}

// Keeps m_device and the registration, because restoreDeviceObjects compares that device with the
// renderer's before making anything.
void cTexture::releaseDeviceObjects()
{
    // The handle is dead with the device's objects; it is only forgotten.
    m_texture = 0;
    noteDeviceChange();
}

// Sets the handle directly instead of going through adopt, as the object is still registered and
// its old handle is already forgotten. Failures become a false result with the reason in error, so
// the caller can fall back to a blank texture.
bool cTexture::remakeFromFile(iGraphResourceCreator& creator, std::string& error)
{
    try
    {
        iFileManager* files = iFileManager::getInstance();
        if (!files)
        {
            error = "there is no file manager";
            return false;
        }
        std::vector<std::uint8_t>& bytes = textureFileBuffer();
        files->readAll(m_file_name, bytes);
        sImageInfo info;
        platform::gpu::TextureId texture = 0;
        creator.createTexture(bytes.data(), bytes.size(), texture, ePool::Managed, &info, 0, 0);
        // Only a change in size reaches the counter: a file that was 64 x 64 and is now 128 x 64
        // adds 32768 - 16384 = 16384 bytes.
        const std::int64_t old_bytes = std::int64_t(m_surface_width) * m_surface_height * 4;
        m_texture = texture;
        setSizes(info.width, info.height);
        const std::int64_t new_bytes = std::int64_t(m_surface_width) * m_surface_height * 4;
        if (m_counted_by == &creator && new_bytes != old_bytes)
            creator.addTextureMemory(new_bytes - old_bytes);
        return true;
    }
    catch (const cString& failure)
    {
        error = failure.narrow();
    }
    catch (const char* failure)
    {
        error = failure;
    }
    return false;
}

// A blank source goes straight to the last step, while a file source gets there only after its
// remake failed. The source stays File in that case, so a later reload or device loss tries the
// file again.
void cTexture::restoreDeviceObjects()
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator || &creator->getDevice() != m_device || m_source == Source::None)
        return;
    std::string error;
    if (m_source == Source::File && remakeFromFile(*creator, error))
        return;
    if (m_source == Source::File)
        logErrorLine("Texture \"" + m_file_name + "\" could not be made again after the device was lost (" +
                     error + "); it stays transparent until it is loaded again.");
    // A blank texture of the old size: the texture is never left without a device texture.
    m_texture = m_device->createTexture(int(m_surface_width), int(m_surface_height), nullptr);
    noteDeviceChange();
}

void cTexture::registerLoader(iResourceManager& resources)
{
    resources.registerLoader(ResourceKind::kTexture,
                             [](const std::string& path) -> std::unique_ptr<iResource>
                             { return std::make_unique<cTexture>(path); });
}

cTexture* cTexture::get(iResourceManager& resources, const std::string& path)
{
    // Stays false without an atlas table, so the texture is then not marked.
    bool region = false;
    const cAtlasTable* atlases = cAtlasTable::getInstance();
    iResource* resource =
        atlases ? atlases->getTexture(path, &region) : resources.getResource(path, ResourceKind::kTexture);
    auto* texture = dynamic_cast<cTexture*>(resource);
    if (!texture)
    {
        // The caller gets no pointer to release when this throws, so the reference just taken is
        // given back here. A null resource also ends in the throw, with nothing to give back.
        if (resource)
            resource->decRef();
        throw "Wrong resource type.";
    }
    if (region)
        texture->setAtlas(true);
    return texture;
}

} // namespace Engine
