#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/platform/images/ImageFixtures.h"
#include "tests/support/FakeFileManager.h"

namespace
{

using namespace test::images;
using Engine::cTexture;
using test::rectQuad;

// The renderer on the recording device with the picture decoders and the texture loader installed, a
// resource manager and in-memory files.
class Textures : public test::PictureTest
{
protected:
    void TearDown() override
    {
        atlases.reset();
        PictureTest::TearDown();
    }

    cTexture* get(const std::string& path) { return cTexture::get(*resources, path); }

    // The device's pixels of the texture's device texture.
    Bytes devicePixels(const cTexture& texture)
    {
        const auto* stored = device->texture(texture.getDeviceTexture());
        return stored ? stored->rgba : Bytes();
    }

    // The message of what body throws, "(nothing thrown)" when it does not.
    static std::string thrown(const std::function<void()>& body)
    {
        try
        {
            body();
        }
        catch (const Engine::cString& failure)
        {
            return failure.narrow();
        }
        catch (const char* failure)
        {
            return failure;
        }
        return "(nothing thrown)";
    }

    test::FakeFileManager files;
    std::unique_ptr<Engine::cAtlasTable> atlases;
    const Image picture = pattern(3, 2);
};

TEST_F(Textures, LoadThroughTheResourceManager)
{
    files.addShipped("ui/seed.png", text(pngOf(picture)));
    cTexture* texture = get("UI/Seed.PNG");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getKind(), Engine::ResourceKind::kTexture);
    EXPECT_EQ(texture->getImageWidth(), 3u);
    EXPECT_EQ(texture->getImageHeight(), 2u);
    EXPECT_EQ(texture->getSurfaceWidth(), 3u);
    EXPECT_EQ(texture->getSurfaceHeight(), 2u);
    EXPECT_EQ(texture->getUExtent(), 1.0f);
    EXPECT_EQ(texture->getVExtent(), 1.0f);
    EXPECT_FLOAT_EQ(texture->getHalfTexelU(), 0.5f / 3);
    EXPECT_FLOAT_EQ(texture->getHalfTexelV(), 0.25f);
    EXPECT_FALSE(texture->isAtlas());
    EXPECT_EQ(devicePixels(*texture), picture.rgba);
    EXPECT_EQ(graphics->getTextureMemory(), 3 * 2 * 4);

    // The same object for the same path in any case; the file is read once.
    cTexture* again = get("ui/seed.png");
    EXPECT_EQ(again, texture);
    EXPECT_EQ(texture->getRefCount(), 2);
    EXPECT_EQ(files.readCount("ui/seed.png"), 1);
    EXPECT_EQ(graphics->getTextureMemory(), 3 * 2 * 4);
}

TEST_F(Textures, TheGenericGetterLoadsTexturesByExtension)
{
    files.addShipped("ui/barn.bmp", text(pngOf(picture))); // the content decides, not the name
    Engine::iResource* resource = resources->get("ui/barn.bmp");
    ASSERT_NE(dynamic_cast<cTexture*>(resource), nullptr);
    EXPECT_EQ(static_cast<cTexture*>(resource)->getImageWidth(), 3u);
}

struct TextureFormatCase
{
    const char* name;
    std::function<Bytes(const Image&)> file;
};

class TextureFormats : public Textures, public ::testing::WithParamInterface<TextureFormatCase>
{
};

TEST_P(TextureFormats, EveryPictureFormatMakesATexture)
{
    const Image source = filled(5, 4, 10, 200, 90);
    files.addShipped("pictures/one", text(GetParam().file(source)));
    cTexture* texture = get("pictures/one");
    EXPECT_EQ(texture->getImageWidth(), 5u);
    EXPECT_EQ(texture->getImageHeight(), 4u);
    Image back;
    back.width = 5;
    back.height = 4;
    back.rgba = devicePixels(*texture);
    expectNearImage(back, source, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TextureFormats,
    ::testing::Values(TextureFormatCase{"png", pngOf}, TextureFormatCase{"jpeg", [](const Image& i) { return jpegOf(i); }},
                      TextureFormatCase{"jng",
                                 [](const Image& i)
                                 {
                                     JngFile jng;
                                     jng.width = i.width;
                                     jng.height = i.height;
                                     jng.colour = jpegOf(i);
                                     return jng.bytes();
                                 }},
                      TextureFormatCase{"dds",
                                 [](const Image& i)
                                 {
                                     Bytes f = ddsHeader(i.width, i.height, 0x40, nullptr, 24, 0xFF0000,
                                                         0xFF00, 0xFF);
                                     for (std::size_t p = 0; p < i.rgba.size(); p += 4)
                                         f.insert(f.end(), {i.rgba[p + 2], i.rgba[p + 1], i.rgba[p]});
                                     return f;
                                 }},
                      TextureFormatCase{"tga",
                                 [](const Image& i)
                                 {
                                     Bytes f = tgaHeader(2, i.width, i.height, 24, 0x20);
                                     for (std::size_t p = 0; p < i.rgba.size(); p += 4)
                                         f.insert(f.end(), {i.rgba[p + 2], i.rgba[p + 1], i.rgba[p]});
                                     return f;
                                 }},
                      TextureFormatCase{"bmp",
                                 [](const Image& i)
                                 {
                                     Bytes f = bmpHeader(std::int32_t(i.width), -std::int32_t(i.height), 32,
                                                         0, std::uint32_t(i.rgba.size()));
                                     for (std::size_t p = 0; p < i.rgba.size(); p += 4)
                                         f.insert(f.end(), {i.rgba[p + 2], i.rgba[p + 1], i.rgba[p], 255});
                                     return f;
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextureLoadFailureCase
{
    const char* name;
    std::string path;
    std::function<std::string()> content; // null: no such file
    std::vector<std::string> message_parts;
};

class TextureFailures : public Textures, public ::testing::WithParamInterface<TextureLoadFailureCase>
{
};

TEST_P(TextureFailures, NameTheFileAndLeaveNothingBehind)
{
    const TextureLoadFailureCase& c = GetParam();
    if (c.content)
        files.addShipped(c.path, c.content());
    const std::string message = thrown([&] { get(c.path); });
    for (const std::string& part : c.message_parts)
        EXPECT_NE(message.find(part), std::string::npos) << message;
    EXPECT_EQ(resources->lookup(c.path), nullptr) << "nothing cached";
    EXPECT_EQ(device->textureCount(), 0u) << "no device texture made";
    EXPECT_EQ(graphics->getTextureMemory(), 0);
}

Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    Bytes header;
    put32be(header, width);
    put32be(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Bytes out = kPngSignature;
    append(out, chunk("IHDR", header));
    append(out, chunk("IDAT", deflated(Bytes(16, 0))));
    append(out, chunk("IEND", {}));
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureFailures,
    ::testing::Values(
        TextureLoadFailureCase{"missing", "ui/missing.png", nullptr, {"File \"ui/missing.png\" not found."}},
        TextureLoadFailureCase{"pvr",
                    "ui/old.pvr",
                    []
                    {
                        std::string bytes(64, '\0');
                        bytes.replace(44, 4, "PVR!");
                        return bytes;
                    },
                    {"\"ui/old.pvr\"", "PVR pictures are not supported"}},
        TextureLoadFailureCase{"garbage",
                    "ui/notes.png",
                    [] { return std::string("these are not the pixels you are looking for"); },
                    {"\"ui/notes.png\"", "not a picture in a known format"}},
        TextureLoadFailureCase{"empty", "ui/empty.png", [] { return std::string(); }, {"\"ui/empty.png\"", "empty"}},
        TextureLoadFailureCase{"damaged",
                    "ui/cut.png",
                    []
                    {
                        const std::string whole = text(pngOf(pattern(8, 8)));
                        return whole.substr(0, whole.size() - 30);
                    },
                    {"\"ui/cut.png\"", "damaged PNG"}},
        TextureLoadFailureCase{"too_large",
                    "ui/huge.png",
                    [] { return text(pngHeaderOnly(12000, 12000)); },
                    {"\"ui/huge.png\"", "too large"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A device whose textures have sides of powers of two, the picture in the top left corner.
class PaddingDevice : public platform::gpu::RecordingDevice
{
public:
    platform::gpu::TextureId createTexture(int width, int height, const std::uint8_t* rgba) override
    {
        const int surface_width = padded(width), surface_height = padded(height);
        if (!rgba)
            return RecordingDevice::createTexture(surface_width, surface_height, nullptr);
        Bytes surface(std::size_t(surface_width) * surface_height * 4, 0);
        for (int y = 0; y < height; ++y)
            std::copy_n(rgba + std::size_t(y) * width * 4, std::size_t(width) * 4,
                        surface.begin() + std::ptrdiff_t(std::size_t(y) * surface_width * 4));
        return RecordingDevice::createTexture(surface_width, surface_height, surface.data());
    }

private:
    static int padded(int side)
    {
        int size = 1;
        while (size < side)
            size *= 2;
        return size;
    }
};

TEST_F(Textures, ExtentsAndMemoryFollowAPaddedSurface)
{
    resources.reset();
    graphics.reset();
    graphics = std::make_unique<test::RecordingGraphics>(params, std::make_unique<PaddingDevice>());
    device = &dynamic_cast<platform::gpu::RecordingDevice&>(graphics->getDevice());
    resources = std::make_unique<Engine::cResourceManager>();
    Engine::installPictureSupport(graphics.get(), resources.get());

    files.addShipped("ui/photo.jpg", text(jpegOf(filled(100, 60, 50, 60, 70))));
    cTexture* texture = get("ui/photo.jpg");
    EXPECT_EQ(texture->getImageWidth(), 100u);
    EXPECT_EQ(texture->getImageHeight(), 60u);
    EXPECT_EQ(texture->getSurfaceWidth(), 128u);
    EXPECT_EQ(texture->getSurfaceHeight(), 64u);
    EXPECT_FLOAT_EQ(texture->getUExtent(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getVExtent(), 0.9375f);
    EXPECT_FLOAT_EQ(texture->getHalfTexelU(), 0.5f / 128);
    EXPECT_FLOAT_EQ(texture->getHalfTexelV(), 0.5f / 64);
    EXPECT_EQ(graphics->getTextureMemory(), 128 * 64 * 4);

    // The batcher maps the whole picture onto the padded part of the texture.
    const auto draws = frame([&] { graphics->drawQuad(rectQuad(0, 0, 100, 60), texture, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    float u_max = 0, v_max = 0;
    for (const auto& vertex : draws[0].vertices)
        u_max = std::max(u_max, vertex.u), v_max = std::max(v_max, vertex.v);
    EXPECT_FLOAT_EQ(u_max, 0.78125f);
    EXPECT_FLOAT_EQ(v_max, 0.9375f);
}

TEST_F(Textures, TextureMemoryFollowsLoadsAndDestruction)
{
    files.addShipped("a.png", text(pngOf(pattern(4, 2))));
    files.addShipped("b.png", text(pngOf(pattern(2, 2))));
    cTexture* a = get("a.png");
    cTexture* b = get("b.png");
    EXPECT_EQ(graphics->getTextureMemory(), 32 + 16);

    // Unloading frees the device texture but not the count; loading again counts again.
    a->unload();
    EXPECT_EQ(a->getDeviceTexture(), 0u);
    EXPECT_EQ(device->textureCount(), 1u);
    EXPECT_EQ(graphics->getTextureMemory(), 32 + 16);
    a->reload();
    EXPECT_NE(a->getDeviceTexture(), 0u);
    EXPECT_EQ(devicePixels(*a), pattern(4, 2).rgba);
    EXPECT_EQ(graphics->getTextureMemory(), 32 + 32 + 16);

    // Destruction (a purge of an unreferenced texture) subtracts the surface size once.
    b->decRef();
    resources->purgeUnreferenced();
    EXPECT_EQ(graphics->getTextureMemory(), 32 + 32);
    EXPECT_EQ(device->textureCount(), 1u);
}

TEST_F(Textures, ReloadingKeepsTheOldTextureWhenTheFileNoLongerLoads)
{
    files.addUser("ui/swap.png", text(pngOf(picture)));
    cTexture* texture = get("ui/swap.png");
    const auto id = texture->getDeviceTexture();
    files.addUser("ui/swap.png", "broken now");
    EXPECT_NE(thrown([&] { texture->reload(); }).find("\"ui/swap.png\""), std::string::npos);
    EXPECT_EQ(texture->getDeviceTexture(), id);
    EXPECT_EQ(devicePixels(*texture), picture.rgba);
}

TEST_F(Textures, ABlankTextureHasItsSizeAndIsCounted)
{
    cTexture texture;
    EXPECT_EQ(texture.getDeviceTexture(), 0u);
    texture.create(16, 8, 42);
    EXPECT_EQ(texture.getImageWidth(), 16u);
    EXPECT_EQ(texture.getSurfaceHeight(), 8u);
    EXPECT_EQ(texture.getCreateValue(), 42u);
    EXPECT_EQ(devicePixels(texture), Bytes(16 * 8 * 4, 0));
    EXPECT_EQ(graphics->getTextureMemory(), 16 * 8 * 4);
}

class TexturesAfterLoss : public Textures
{
protected:
    void SetUp() override
    {
        Textures::SetUp();
        files.addShipped("ui/seed.png", text(pngOf(picture)));
        files.addUser("ui/water.png", text(pngOf(pattern(2, 2))));
        seed = get("ui/seed.png");
        water = get("ui/water.png");
        blank.create(4, 4, 0);
        frame([] {});
    }

    // Two textured quads and one blank one.
    std::vector<Draw> drawAll()
    {
        return frame(
            [&]
            {
                graphics->drawQuad(rectQuad(0, 0, 10, 10), seed, 0, 0);
                graphics->drawQuad(rectQuad(20, 0, 10, 10), water, 0, 0);
                graphics->drawQuad(rectQuad(40, 0, 10, 10), &blank, 0, 0);
            });
    }

    static void expectAllDrawn(const std::vector<Draw>& draws,
                               const std::vector<platform::gpu::TextureId>& textures)
    {
        ASSERT_EQ(draws.size(), textures.size());
        for (std::size_t i = 0; i < draws.size(); ++i)
        {
            EXPECT_EQ(draws[i].deadHandles, 0) << "draw " << i;
            EXPECT_EQ(draws[i].call.texture, textures[i]) << "draw " << i;
            EXPECT_NE(draws[i].call.texture, 0u) << "draw " << i;
        }
    }

    cTexture* seed = nullptr;
    cTexture* water = nullptr;
    cTexture blank;
};

TEST_F(TexturesAfterLoss, TexturesAreMadeAgainFromTheirFilesAndDrawn)
{
    const auto old_seed = seed->getDeviceTexture();
    const std::int64_t memory = graphics->getTextureMemory();
    device->injectLoss();
    const auto draws = drawAll();

    EXPECT_NE(seed->getDeviceTexture(), old_seed);
    EXPECT_EQ(devicePixels(*seed), picture.rgba);
    EXPECT_EQ(devicePixels(*water), pattern(2, 2).rgba);
    EXPECT_EQ(devicePixels(blank), Bytes(4 * 4 * 4, 0));
    EXPECT_EQ(files.readCount("ui/seed.png"), 2) << "the file is decoded again";
    EXPECT_EQ(device->textureCount(), 3u) << "nothing of the lost device lingers";
    EXPECT_EQ(graphics->getTextureMemory(), memory) << "recovery is no new load";
    EXPECT_EQ(seed->getImageWidth(), 3u);
    expectAllDrawn(draws, {seed->getDeviceTexture(), water->getDeviceTexture(), blank.getDeviceTexture()});
}

TEST_F(TexturesAfterLoss, FramesWhileLostDrawNothingAndTheFirstAfterDrawsEverything)
{
    device->injectLoss(2, 1);
    EXPECT_TRUE(drawAll().empty());
    EXPECT_TRUE(drawAll().empty());
    const auto draws = drawAll(); // a reset fails once, the next succeeds within the frame
    expectAllDrawn(draws, {seed->getDeviceTexture(), water->getDeviceTexture(), blank.getDeviceTexture()});
}

TEST_F(TexturesAfterLoss, AFileThatNoLongerLoadsComesBackTransparentOfItsSize)
{
    files.removeUserFile("ui/water.png");
    device->injectLoss();
    const auto draws = drawAll();
    EXPECT_EQ(devicePixels(*water), Bytes(2 * 2 * 4, 0));
    EXPECT_EQ(devicePixels(*seed), picture.rgba);
    expectAllDrawn(draws, {seed->getDeviceTexture(), water->getDeviceTexture(), blank.getDeviceTexture()});
}

TEST_F(TexturesAfterLoss, AnUnloadedTextureStaysUnloaded)
{
    water->unload();
    device->injectLoss();
    frame([] {});
    EXPECT_EQ(water->getDeviceTexture(), 0u);
    EXPECT_EQ(device->textureCount(), 2u);
    water->reload();
    EXPECT_EQ(devicePixels(*water), pattern(2, 2).rgba);
}

TEST_F(TexturesAfterLoss, AModeSwitchKeepsEveryTexture)
{
    const std::vector<platform::gpu::TextureId> before{seed->getDeviceTexture(), water->getDeviceTexture(),
                                                       blank.getDeviceTexture()};
    settings.setBool(L"graphics", L"fullscreen", true);
    graphics->requestModeReset(true);
    const auto all = drawAll();
    ASSERT_TRUE(graphics->isFullscreen());
    // In full screen the letterbox bars follow the quads.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().vertices.size(), 12u);
    expectAllDrawn(std::vector<Draw>(all.begin(), all.end() - 1), before);
    EXPECT_EQ(files.readCount("ui/seed.png"), 1);
}

TEST_F(Textures, ATextureMayOutliveTheRenderer)
{
    files.addShipped("ui/seed.png", text(pngOf(picture)));
    get("ui/seed.png");
    auto loose = std::make_unique<cTexture>("ui/seed.png");
    graphics.reset();
    // Destroying them now touches no device (the sanitizer build would catch it).
    loose.reset();
    resources.reset();
    SUCCEED();
}

TEST_F(Textures, WithoutARendererNothingLoads)
{
    files.addShipped("ui/seed.png", text(pngOf(picture)));
    graphics.reset();
    EXPECT_EQ(thrown([&] { get("ui/seed.png"); }),
              "Can't load texture \"ui/seed.png\": there is no graphics device");
}

TEST_F(Textures, AtlasRegionsGetTheAtlasTextureMarked)
{
    files.addShipped("ui/atlas.png", text(pngOf(pattern(8, 8))));
    files.addShipped("ui/plain.png", text(pngOf(picture)));
    files.addShipped("atlases.xml",
                     "<atlases><one><Path>ui/atlas.png</Path><Map>ui/atlas_map.xml</Map></one></atlases>");
    files.addShipped("ui/atlas_map.xml",
                     "<map><r><Name>ui/icons/seed.png</Name><Pos>2,4</Pos><Size>3,2</Size></r></map>");
    atlases = std::make_unique<Engine::cAtlasTable>(*resources, files);

    cTexture* region = get("UI/Icons/Seed.png");
    EXPECT_TRUE(region->isAtlas());
    EXPECT_EQ(region->getImageWidth(), 8u);
    EXPECT_EQ(region, get("ui/atlas.png"));
    EXPECT_FALSE(get("ui/plain.png")->isAtlas());
}

// Hit masks and pixel queries decode the file with the same decoders.
class PictureQueries : public Textures
{
protected:
    void SetUp() override
    {
        Textures::SetUp();
        // 3 x 2: alpha 255, 1, 0 on the top row; 0, 128, 255 below.
        Image image = filled(3, 2, 10, 20, 30);
        const std::uint8_t alphas[6] = {255, 1, 0, 0, 128, 255};
        for (int i = 0; i < 6; ++i)
            image.rgba[i * 4 + 3] = alphas[i];
        image.rgba[4 * 4] = 255; // the pixel (1, 1) is red
        files.addShipped("ui/button.png", text(pngOf(image)));
        files.addShipped("ui/photo.jpg", text(jpegOf(filled(2, 3, 9, 9, 9))));
        std::string pvr(60, '\0');
        pvr.replace(44, 4, "PVR!");
        files.addShipped("ui/old.png", pvr);
    }
};

TEST_F(PictureQueries, HitMaskIsSolidWhereverAlphaIsAboveZero)
{
    std::vector<std::vector<int>> mask;
    graphics->loadHitMask("ui/button.png", mask);
    EXPECT_EQ(mask, (std::vector<std::vector<int>>{{1, 0}, {1, 1}, {0, 1}})) << "columns of rows";
    graphics->loadHitMask("ui/photo.jpg", mask);
    EXPECT_EQ(mask, (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 1}}))
        << "pictures without alpha are solid";
}

TEST_F(PictureQueries, PixelsAreColoursRowByRow)
{
    std::vector<DXColor> pixels;
    unsigned width = 0, height = 0;
    graphics->loadImagePixels("ui/button.png", pixels, width, height);
    ASSERT_EQ(width, 3u);
    ASSERT_EQ(height, 2u);
    ASSERT_EQ(pixels.size(), 6u);
    EXPECT_EQ(pixels[4], DXColor(1.0f, 20 / 255.0f, 30 / 255.0f, 128 / 255.0f));
    EXPECT_EQ(pixels[1].a, 1 / 255.0f);
}

TEST_F(PictureQueries, UnsupportedPicturesFailNamingTheFile)
{
    std::vector<std::vector<int>> mask{{7}};
    const std::string message = thrown([&] { graphics->loadHitMask("ui/old.png", mask); });
    EXPECT_NE(message.find("ui/old.png"), std::string::npos) << message;
    EXPECT_NE(message.find("PVR pictures are not supported"), std::string::npos) << message;
    EXPECT_EQ(mask, (std::vector<std::vector<int>>{{7}}));
}

} // namespace
