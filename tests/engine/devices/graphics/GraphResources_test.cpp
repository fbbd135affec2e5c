/*
 * Drives the renderer's resource calls on a recording device and reads the result back from that
 * device. Textures are made blank or from bytes in a tiny format that decodeTestImage understands
 * and image() writes, so each expected pixel can be worked out by hand. GraphResources starts the
 * renderer; ImageQueries adds a fake file manager and the decoder for the calls that take a file
 * name. Failures arrive as a thrown Engine::cString or a false result, and the tests check what
 * the output arguments hold afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/support/FakeFileManager.h"

namespace
{

using Engine::ePool;
using Engine::sDecodedImage;

// A tiny image format for these tests: "IMG", width, height (one byte each), then RGBA8 pixels.
// "NOPIX" is recognised but carries no pixels; anything else is refused with a reason.
bool decodeTestImage(const std::uint8_t* bytes, std::size_t size, sDecodedImage& out, std::string& error)
{
    // Returns false with error left empty. That empty reason separates "no pixels" from a refusal,
    // which always fills error.
    if (size >= 5 && std::memcmp(bytes, "NOPIX", 5) == 0)
        return false;
    // The size test comes first, so the compare and the reads of bytes[3] and bytes[4] stay inside
    // the input.
    if (size < 5 || std::memcmp(bytes, "IMG", 3) != 0)
    {
        error = "not an image";
        return false;
    }
    out.width = bytes[3];
    out.height = bytes[4];
    // A 2 x 1 picture needs 5 + 2 * 1 * 4 = 13 bytes. A 0 x 0 picture needs just the 5 header
    // bytes, so it decodes successfully with no pixels; longer input is accepted and its tail
    // ignored.
    if (size < 5 + std::size_t(out.width) * out.height * 4)
    {
        error = "short image";
        return false;
    }
    out.rgba.assign(bytes + 5, bytes + 5 + std::size_t(out.width) * out.height * 4);
    return true;
}

// Each side must fit in one byte, so at most 255. The pixel count is not checked against the sides
// here; decodeTestImage refuses a picture that is too short.
std::string image(unsigned width, unsigned height, const std::vector<std::uint8_t>& rgba)
{
    std::string bytes = "IMG";
    bytes += char(width);
    bytes += char(height);
    bytes.append(rgba.begin(), rgba.end());
    return bytes;
}

class GraphResources : public test::GraphicsTest
{
protected:
    void SetUp() override
    {
        // The base sets params.window, which start() needs to build the renderer, so this order
        // matters.
        GraphicsTest::SetUp();
        start();
    }
    // Opaque red, then blue with alpha 1. Byte 4, the second pixel's red, is 0, which the lock
    // test relies on.
    const std::vector<std::uint8_t> two_pixels{255, 0, 0, 255, 0, 0, 255, 1};
};

TEST_F(GraphResources, ABlankTextureIsTransparentBlackOfTheGivenSize)
{
    platform::gpu::TextureId id = 0;
    Engine::sImageInfo info;
    graphics->createTexture(nullptr, 0, id, ePool::Managed, &info, 3, 2);
    ASSERT_NE(id, 0u);
    const auto* texture = device->texture(id);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    // 3 * 2 pixels of 4 bytes make 24 zero bytes.
    EXPECT_EQ(texture->rgba, std::vector<std::uint8_t>(24, 0));
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 2u);
}

TEST_F(GraphResources, ImageBytesBecomeATextureThroughTheDecoder)
{
    graphics->setImageDecoder(decodeTestImage);
    const std::string bytes = image(2, 1, two_pixels);
    platform::gpu::TextureId id = 0;
    Engine::sImageInfo info;
    // The requested size is 0 x 0, so the 2 x 1 reported below comes from the decoded picture.
    graphics->createTexture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), id,
                            ePool::Managed, &info, 0, 0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(device->texture(id)->rgba, two_pixels);
    EXPECT_EQ(info.width, 2u);
    EXPECT_EQ(info.height, 1u);
}

struct TextureFailureCase
{
    const char* name;
    bool with_decoder;
    std::string bytes;
    std::string message;
};

class TextureFailure : public GraphResources, public ::testing::WithParamInterface<TextureFailureCase>
{
};

TEST_P(TextureFailure, NamesTheCallAndTheReason)
{
    if (GetParam().with_decoder)
        graphics->setImageDecoder(decodeTestImage);
    // Starts non-zero so that the 0 expected at the end proves the failing call cleared it.
    platform::gpu::TextureId id = 77;
    const std::string& bytes = GetParam().bytes;
    try
    {
        graphics->createTexture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), id,
                                ePool::Managed, nullptr, 0, 0);
        // FAIL returns from the test instead of throwing, so the catch below does not swallow it.
        FAIL() << "expected a failure";
    }
    catch (const Engine::cString& failure)
    {
        EXPECT_EQ(failure.narrow(), "Graphics device call failed\ncreateTexture\n" + GetParam().message);
    }
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(device->textureCount(), 0u);
}

// The no_decoder bytes are a whole 1 x 1 picture, so the missing decoder is the sole reason to
// fail. The empty_picture string passes its length, since a plain literal would end at the first
// zero byte; it decodes, and the refusal comes from making the texture.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureFailure,
    ::testing::Values(TextureFailureCase{"no_decoder", false, "IMG\1\1abcd", "no image decoder is installed"},
                      TextureFailureCase{"refused", true, "GIF89a", "not an image"},
                      TextureFailureCase{"no_pixels", true, "NOPIX", "the image has no pixels to show"},
                      TextureFailureCase{"empty_picture", true, std::string("IMG\0\0", 5),
                                         "a texture of 0x0 cannot be made"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphResources, ALockedTextureIsWrittenBackWhenUnlocked)
{
    test::DeviceTexture texture(*device, 2, 1, two_pixels);
    Engine::sLockedTexture locked = graphics->lockTexture(&texture);
    ASSERT_NE(locked.pixels, nullptr);
    EXPECT_EQ(locked.width, 2u);
    EXPECT_EQ(locked.height, 1u);
    // One row is 2 pixels of 4 bytes, so 8 bytes.
    EXPECT_EQ(locked.pitch, 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(locked.pixels, locked.pixels + 8), two_pixels);
    locked.pixels[4] = 99;
    EXPECT_EQ(device->texture(texture.getDeviceTexture())->rgba[4], 0) << "written only on unlock";
    graphics->unlockTexture(&texture);
    EXPECT_EQ(device->texture(texture.getDeviceTexture())->rgba[4], 99);
}

TEST_F(GraphResources, ATextureWithoutDeviceTextureCannotBeLocked)
{
    test::DeviceTexture texture(*device, 2, 1, two_pixels);
    // The object stays alive but its device id becomes 0, which lockTexture answers with null
    // pixels, just as for a null pointer.
    texture.releaseDeviceObjects();
    EXPECT_EQ(graphics->lockTexture(&texture).pixels, nullptr);
    EXPECT_EQ(graphics->lockTexture(nullptr).pixels, nullptr);
    graphics->unlockTexture(&texture); // nothing locked: nothing happens
}

TEST_F(GraphResources, BuffersAndShadersAreMadeOnTheDevice)
{
    platform::gpu::BufferId indices = 0, vertices = 0;
    EXPECT_TRUE(graphics->createIndexBuffer(30, indices, ePool::Default));
    EXPECT_TRUE(
        graphics->createVertexBuffer(10, 24, platform::gpu::VertexLayout::Sprite, vertices, ePool::Managed));
    ASSERT_TRUE(device->buffer(indices) && device->buffer(vertices));
    // 30 indices of two bytes take 60 bytes, and 10 vertices of 24 bytes take 240. The Default
    // pool gives a dynamic buffer, Managed a static one.
    EXPECT_EQ(device->buffer(indices)->bytes.size(), 60u);
    EXPECT_EQ(device->buffer(indices)->usage, platform::gpu::BufferUsage::Dynamic);
    EXPECT_EQ(device->buffer(vertices)->bytes.size(), 240u);
    EXPECT_EQ(device->buffer(vertices)->usage, platform::gpu::BufferUsage::Static);
    EXPECT_FALSE(graphics->createIndexBuffer(0, indices, ePool::Default));

    platform::gpu::ProgramId program = 0;
    std::string error;
    ASSERT_TRUE(graphics->createVertexShader("void main() { gl_Position = c[0]; }", program, error));
    EXPECT_NE(device->programSource(program), nullptr);
    graphics->deleteVertexShader(program);
    EXPECT_EQ(program, 0u);
    EXPECT_EQ(device->programCount(), 0u);

    // From here the device refuses any source containing this word, which reaches the failure path
    // without a real compiler.
    device->failProgramsContaining("broken");
    EXPECT_FALSE(graphics->createVertexShader("broken", program, error));
    EXPECT_EQ(program, 0u);
    EXPECT_FALSE(error.empty());
}

TEST_F(GraphResources, TextureMemoryIsCountedByTheTextures)
{
    graphics->addTextureMemory(128 * 64 * 4);
    // Amounts are signed, so a texture can take back what it added: 32768 - 16 leaves 32752.
    graphics->addTextureMemory(-16);
    EXPECT_EQ(graphics->getTextureMemory(), 128 * 64 * 4 - 16);
}

class ImageQueries : public GraphResources
{
protected:
    void SetUp() override
    {
        GraphResources::SetUp();
        graphics->setImageDecoder(decodeTestImage);
        // 2 x 2: opaque, alpha 1, alpha 0, alpha 128
        files.addShipped("ui/mask.png", image(2, 2, {1, 2, 3, 255, 4, 5, 6, 1, 7, 8, 9, 0, 255, 0, 51, 128}));
        files.addShipped("ui/nopix.pvr", "NOPIX");
        files.addShipped("ui/broken.png", "garbage");
    }
    test::FakeFileManager files;
};

TEST_F(ImageQueries, HitMaskMarksEveryPixelWithAnyAlpha)
{
    std::vector<std::vector<int>> mask;
    graphics->loadHitMask("ui/mask.png", mask);
    // The mask is indexed [x][y]. Column 0 holds alphas 255 and 0, giving {1, 0}; column 1 holds 1
    // and 128, giving {1, 1}. Alpha 1 already counts as a hit.
    EXPECT_EQ(mask, (std::vector<std::vector<int>>{{1, 0}, {1, 1}})) << "columns of rows";
}

TEST_F(ImageQueries, AHitMaskIsDecodedOnceAndAgainAfterItsFileWasRewritten)
{
    Engine::cResourceManager resources;
    std::vector<std::vector<int>> mask;
    graphics->loadHitMask("ui/mask.png", mask);
    graphics->loadHitMask("UI/Mask.png", mask);
    // The second load differs just in letter case and must not read the file again.
    EXPECT_EQ(files.readCount("ui/mask.png"), 1);
    EXPECT_EQ(mask, (std::vector<std::vector<int>>{{1, 0}, {1, 1}}));

    // A new copy of the file (a rewritten user file): the resource manager forgets the name.
    files.addShipped("ui/mask.png", image(1, 1, {0, 0, 0, 0}));
    // Forgetting the name makes the kept mask stale, so the next load is the second read and sees
    // the new single transparent pixel.
    resources.forget("ui/mask.png");
    graphics->loadHitMask("ui/mask.png", mask);
    EXPECT_EQ(mask, (std::vector<std::vector<int>>{{0}}));

    // Another decoder may read the file differently.
    graphics->setImageDecoder(decodeTestImage);
    // Installing a decoder, even the same one, discards kept masks, hence the third read.
    graphics->loadHitMask("ui/mask.png", mask);
    EXPECT_EQ(files.readCount("ui/mask.png"), 3);
}

TEST_F(ImageQueries, ImagePixelsAreColoursRowByRow)
{
    std::vector<DXColor> pixels;
    unsigned width = 0, height = 0;
    graphics->loadImagePixels("ui/mask.png", pixels, width, height);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    ASSERT_EQ(pixels.size(), 4u);
    // Index 3 is the second pixel of the second row: bytes 255, 0, 51, 128 divided by 255 give 1,
    // 0, 0.2 and 128 / 255.
    EXPECT_EQ(pixels[3], DXColor(1.0f, 0.0f, 0.2f, 128 / 255.0f));
    EXPECT_EQ(pixels[1].a, 1 / 255.0f);
}

TEST_F(ImageQueries, AnImageWithoutPixelsLeavesTheOutputsAlone)
{
    // The 7 here and the 5 and 6 below are values no load would produce, so any write to the
    // outputs shows.
    std::vector<std::vector<int>> mask{{7}};
    graphics->loadHitMask("ui/nopix.pvr", mask);
    EXPECT_EQ(mask, (std::vector<std::vector<int>>{{7}}));
    std::vector<DXColor> pixels(1);
    unsigned width = 5, height = 6;
    graphics->loadImagePixels("ui/nopix.pvr", pixels, width, height);
    EXPECT_EQ(pixels.size(), 1u);
    EXPECT_EQ(width, 5u);
    EXPECT_EQ(height, 6u);
}

TEST_F(ImageQueries, AnUndecodableImageThrowsNamingTheFile)
{
    std::vector<std::vector<int>> mask;
    try
    {
        graphics->loadHitMask("ui/broken.png", mask);
        FAIL() << "expected a failure";
    }
    catch (const Engine::cString& failure)
    {
        // "garbage" is long enough but lacks the "IMG" mark, so the decoder's own reason must
        // follow the file name.
        EXPECT_NE(failure.narrow().find("ui/broken.png: not an image"), std::string::npos)
            << failure.narrow();
    }
}

} // namespace
