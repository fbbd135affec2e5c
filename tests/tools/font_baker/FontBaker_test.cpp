/*
 * Starts the font_baker program as a child process on small manifests and judges it by its exit
 * code, its error text and the files it leaves. A test calls run() first, because font() and
 * texture() read back what that run wrote under out/, and errors holds the messages of the latest
 * run. Metrics come back through the engine's own cFont and are compared with the pixels of the
 * texture baked beside them, so the two outputs must agree with each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/devices/graphics/cFont.h"
#include "platform/images/PngCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;

// Runs the baker on a manifest of the given text over the DejaVu faces, writing into a fresh folder.
class FontBaker : public ::testing::Test
{
protected:
    // The folder lasts as long as the test, so repeated runs share one out/, while the manifest
    // and errors are replaced by each call.
    int run(const std::string& manifest_text)
    {
        test::writeFile(folder / "fonts.txt", manifest_text);
        test::ChildProcess child(std::string(FARM_BINARY_DIR) + "/tool_programs/font_baker",
                                 {(folder / "fonts.txt").string(), "/usr/share/fonts/truetype/dejavu",
                                  (folder / "out").string()});
        const int code = child.wait();
        errors = child.errorOutput();
        return code;
    }

    platform::images::Image texture(const std::string& name)
    {
        const std::string bytes = test::readFile(folder / "out" / name);
        platform::images::Image image;
        std::string error;
        // A failed decode is recorded but does not stop the test; the caller still gets an image
        // back.
        EXPECT_TRUE(platform::images::decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                bytes.size(), image, error))
            << error;
        return image;
    }

    std::unique_ptr<Engine::cFont> font(const std::string& name)
    {
        const std::string bytes = test::readFile(folder / "out" / name);
        return std::make_unique<Engine::cFont>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                               name);
    }

    // The pixels of the glyph's cell that have any alpha.
    static int inkInCell(const platform::images::Image& image, const Engine::sGlyph& glyph)
    {
        // Glyph edges are fractions of the texture, and rounding takes up the float error. The
        // vertical ones count upwards from the bottom, so they are flipped: with a height of 64, a
        // top of 0.75 gives row 16. The right and lower edges are left out of the loops, so cells
        // that merely touch share no pixel.
        const int x0 = int(std::lround(glyph.left * float(image.width)));
        const int x1 = int(std::lround(glyph.right * float(image.width)));
        const int y0 = int(std::lround((1.0f - glyph.top) * float(image.height)));
        const int y1 = int(std::lround((1.0f - glyph.bottom) * float(image.height)));
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += image.rgba[(std::size_t(y) * image.width + std::size_t(x)) * 4 + 3] > 0;
        return ink;
    }

    static int inkTotal(const platform::images::Image& image)
    {
        int ink = 0;
        // Pixels are four bytes with alpha last, so the alphas sit at 3, 7, 11 and so on.
        for (std::size_t i = 3; i < image.rgba.size(); i += 4)
            ink += image.rgba[i] > 0;
        return ink;
    }

    test::TempDir folder;
    std::string errors;
};

TEST_F(FontBaker, GlyphCellsHoldAllTheInkOnOneBaseline)
{
    ASSERT_EQ(run("# digits and a few letters\n\nui/small DejaVuSans.ttf 16 0x30-0x39 65-70 32 0x416\n"), 0)
        << errors;
    const auto baked = font("ui/small.fnt");
    const platform::images::Image image = texture("ui/small.png");
    // Ten digits, A to F from 65-70, the space and U+0416 make 18, which also shows that hex and
    // decimal codes can share a line.
    EXPECT_EQ(baked->getGlyphCount(), 10u + 6u + 1u + 1u);

    int ink = 0;
    float height = -1.0f;
    // The escape has to stay last: a hex escape takes in all hex digits that follow it, so a
    // letter such as A behind it would join the number.
    const std::wstring characters = L"0123456789ABCDEF \x416";
    for (wchar_t character : characters)
    {
        Engine::sGlyph glyph;
        ASSERT_TRUE(baked->getGlyph(character, glyph)) << int(character);
        const int cell_ink = inkInCell(image, glyph);
        // The space has a cell and an advance like the others but must leave no pixel.
        EXPECT_EQ(cell_ink > 0, character != L' ') << int(character);
        ink += cell_ink;
        // Every cell is as high as every other, so the baselines line up.
        if (height < 0.0f)
            height = glyph.top - glyph.bottom;
        EXPECT_FLOAT_EQ(glyph.top - glyph.bottom, height) << int(character);
        // The cell is the advance widened equally on both sides.
        EXPECT_GE((glyph.right - glyph.left) * float(image.width) + 0.01f, glyph.advance * float(image.width));
    }
    // A pixel inside two cells would be counted twice and one outside them not at all, so either
    // fault would make the sums differ.
    EXPECT_EQ(ink, inkTotal(image)) << "no ink outside the cells, no cell overlapping another";
    EXPECT_FALSE(baked->hasGlyph(L'G'));

    // Glyphs are white; only alpha varies.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        if (image.rgba[i + 3] > 0)
        {
            ASSERT_EQ(image.rgba[i], 255);
        }
}

TEST_F(FontBaker, CharactersTheFaceLacksSplitTheRanges)
{
    // DejaVu Sans has no glyphs for U+0378 and U+0379 (unassigned).
    ASSERT_EQ(run("greek DejaVuSans.ttf 12 0x376-0x37B\n"), 0) << errors;
    const auto baked = font("greek.fnt");
    EXPECT_TRUE(baked->hasGlyph(0x377));
    EXPECT_FALSE(baked->hasGlyph(0x378));
    EXPECT_FALSE(baked->hasGlyph(0x379));
    EXPECT_TRUE(baked->hasGlyph(0x37A));
    // The range spans six code points, 0x376 to 0x37B; without the two gaps four glyphs remain.
    EXPECT_EQ(baked->getGlyphCount(), 4u);
}

TEST_F(FontBaker, AWrongLineStopsTheBakerNamingTheLine)
{
    const struct
    {
        const char* manifest;
        // A part of the expected error text; for the missing face it stops after the line number.
        const char* message;
    } cases[] = {
        {"ok DejaVuSans.ttf 12 65\nbad DejaVuSans.ttf 12 70-65\n", "line 2: bad character range \"70-65\""},
        {"big DejaVuSans.ttf 500 65\n", "line 1: the pixel size must be 6 to 128"},
        {"../up DejaVuSans.ttf 12 65\n", "line 1: bad font name"},
        {"twice DejaVuSans.ttf 12 65\ntwice DejaVuSans.ttf 12 66\n", "line 2: the font \"twice\" is listed twice"},
        {"wide DejaVuSans.ttf 12 0x10000\n", "line 1: bad character range"},
        {"none DejaVuSans.ttf 12\n", "line 1: no character range"},
        {"lost NoSuchFace.ttf 12 65\n", "line 1:"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(run(c.manifest), 1) << c.manifest;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
    EXPECT_FALSE(fs::exists(folder / "out" / "ok.fnt")) << "nothing is written after a wrong manifest";
}

} // namespace
