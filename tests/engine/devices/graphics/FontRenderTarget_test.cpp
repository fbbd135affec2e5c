/*
 * Draws lines of text into device textures and checks their size, pixels and number after
 * construction, after setText and after a lost device. The reference image comes from
 * platform::text::renderLine, called with the target's own face name and pixel height, so no pixel
 * values are fixed here. Results are read back from the fixture's device, which also counts the
 * live textures.
 */
#include "engine/devices/graphics/cFontRenderTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "platform/text/LineRenderer.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"

namespace
{

using Engine::cFontRenderTarget;

class TextTextures : public test::GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        start();
    }

    std::vector<std::uint8_t> devicePixels(const cFontRenderTarget& texture)
    {
        // An id the device does not hold gives an empty vector, so a size check fails before any
        // pixel is read.
        const auto* stored = device->texture(texture.getDeviceTexture());
        return stored ? stored->rgba : std::vector<std::uint8_t>();
    }

    // The line as the system stand-in draws it with the render target's face and size.
    static platform::text::LineImage expected(const std::wstring& text)
    {
        platform::text::LineImage line;
        std::string error;
        EXPECT_TRUE(platform::text::renderLine(wideToUtf8(text), cFontRenderTarget::kFaceName, true,
                                               cFontRenderTarget::kPixelHeight, line, error))
            << error;
        return line;
    }
};

TEST_F(TextTextures, AnEmptyTextHasNoTextureAndTheSizeOneByOne)
{
    // Without a texture the size still counts as 1, which keeps half a texel at 0.5 / 1 = 0.5
    // instead of a division by zero.
    cFontRenderTarget texture(L"");
    EXPECT_EQ(texture.getKind(), 7);
    EXPECT_EQ(texture.getDeviceTexture(), 0u);
    EXPECT_EQ(texture.getImageWidth(), 1u);
    EXPECT_EQ(texture.getImageHeight(), 1u);
    EXPECT_EQ(texture.getSurfaceWidth(), 1u);
    EXPECT_EQ(texture.getSurfaceHeight(), 1u);
    EXPECT_FLOAT_EQ(texture.getHalfTexelU(), 0.5f);
    EXPECT_FLOAT_EQ(texture.getHalfTexelV(), 0.5f);
    EXPECT_EQ(device->textureCount(), 0u);
}

TEST_F(TextTextures, TheTextIsWhiteWithItsCoverageAsAlpha)
{
    cFontRenderTarget texture(L"Harvest 42");
    const platform::text::LineImage line = expected(L"Harvest 42");
    ASSERT_NE(texture.getDeviceTexture(), 0u);
    EXPECT_EQ(texture.getImageWidth(), line.width);
    EXPECT_EQ(texture.getImageHeight(), line.height);
    EXPECT_EQ(texture.getSurfaceWidth(), line.width);
    EXPECT_FLOAT_EQ(texture.getUExtent(), 1.0f);
    EXPECT_FLOAT_EQ(texture.getHalfTexelU(), 0.5f / float(line.width));

    const std::vector<std::uint8_t> pixels = devicePixels(texture);
    // Four bytes stand for one coverage byte; the loop below indexes by that ratio, so a wrong
    // size has to stop the test.
    ASSERT_EQ(pixels.size(), line.coverage.size() * 4);
    int inked = 0;
    for (std::size_t i = 0; i < line.coverage.size(); ++i)
    {
        const std::uint8_t value = line.coverage[i];
        ASSERT_EQ(pixels[4 * i + 3], value) << i;
        // Red carries the coverage too: a pixel covered by 128 is stored with 128 in both red and
        // alpha.
        ASSERT_EQ(pixels[4 * i], value) << i;
        inked += value > 0;
    }
    // An entirely blank line would pass the comparison above, so some ink is demanded.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(graphics->getTextureMemory(), 0) << "text textures are not counted";
}

TEST_F(TextTextures, ANewTextReplacesTheTextureAndEmptyingItFreesIt)
{
    cFontRenderTarget texture(L"a");
    const unsigned narrow = texture.getImageWidth();
    texture.setText(L"a much longer text");
    EXPECT_EQ(texture.getText(), L"a much longer text");
    // Eighteen characters against one; a factor of five leaves room for narrow letters.
    EXPECT_GT(texture.getImageWidth(), narrow * 5);
    EXPECT_EQ(device->textureCount(), 1u) << "the old texture is gone";
    texture.setText(L"");
    EXPECT_EQ(texture.getDeviceTexture(), 0u);
    EXPECT_EQ(device->textureCount(), 0u);
    EXPECT_EQ(texture.getImageWidth(), 1u);
}

TEST_F(TextTextures, ALostDeviceDrawsTheTextAgain)
{
    cFontRenderTarget texture(L"Barn");
    const std::vector<std::uint8_t> before = devicePixels(texture);
    device->injectLoss();
    // The text is not set again after the loss, so the frames alone have to bring the texture
    // back.
    frame([] {});
    frame([] {});
    ASSERT_NE(texture.getDeviceTexture(), 0u);
    EXPECT_EQ(devicePixels(texture), before);
    EXPECT_EQ(device->textureCount(), 1u);
}

} // namespace
