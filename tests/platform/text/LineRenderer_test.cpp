/*
 * Checks text drawing in layers: finding a font file for a family or a character, opening it as a
 * face and drawing single glyphs, then drawing whole lines. The line tests use the lower layers as
 * their yardstick, comparing a line's size and ink with glyphs drawn one by one from the same
 * family, weight and size. Images are coverage bytes stored row by row, width times height of
 * them. The expected file names and sizes rely on the DejaVu fonts being installed.
 */
#include "platform/text/LineRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/text/FontFace.h"

namespace
{

using platform::text::FontFace;
using platform::text::GlyphImage;
using platform::text::LineImage;

// Only the name is compared, since the directory fonts live in differs between systems.
std::string fileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// A pixel counts as inked at any coverage above zero, so faint edge pixels weigh as much as full
// ones.
int inkedPixels(const std::vector<std::uint8_t>& coverage)
{
    return int(std::count_if(coverage.begin(), coverage.end(), [](std::uint8_t value) { return value > 0; }));
}

TEST(FaceFiles, AMissingFamilyFallsBackToDejaVuSansMono)
{
    // The misspelt family is deliberate input. The bold flag survives the fallback: true gives the
    // Bold file, false the regular one.
    EXPECT_EQ(fileName(platform::text::findFaceFile("Curier New", true)), "DejaVuSansMono-Bold.ttf");
    EXPECT_EQ(fileName(platform::text::findFaceFile("No Such Family At All", false)), "DejaVuSansMono.ttf");
    EXPECT_EQ(fileName(platform::text::findFaceFile("DejaVu Serif", false)), "DejaVuSerif.ttf")
        << "an installed family is used as it is";
}

TEST(FaceFiles, ACharacterIsFoundInAnInstalledFontThatHasIt)
{
    std::string error;
    const std::string latin = platform::text::findFaceFileFor(U'A', false);
    ASSERT_FALSE(latin.empty());
    const std::unique_ptr<FontFace> opened = FontFace::open(latin, 13, error);
    ASSERT_TRUE(opened) << error;
    EXPECT_TRUE(opened->hasGlyph(U'A'));
    EXPECT_EQ(platform::text::findFaceFileFor(U'\U0010FFFD', false), "") << "a private character no font has";
    int advance = 0;
    // A false result with an empty error means no font has the character; a real failure would
    // leave a text in error.
    EXPECT_FALSE(platform::text::glyphAdvance(U'\U0010FFFD', "DejaVu Sans Mono", true, 13, advance, error));
    EXPECT_EQ(error, "") << "no font has it: nothing failed";
}

TEST(FontFaces, AFileThatIsNoFontIsRefused)
{
    std::string error;
    // This file exists and can be read, so the refusal comes from its content, and the error must
    // name the path.
    EXPECT_EQ(FontFace::open("/proc/self/status", 12, error), nullptr);
    EXPECT_NE(error.find("/proc/self/status"), std::string::npos) << error;
    // A size of 0 is refused even for a good font file.
    EXPECT_EQ(FontFace::open(platform::text::findFaceFile("DejaVu Sans", false), 0, error), nullptr);
}

TEST(FontFaces, AGlyphWithRowsButNoColumnsIsAnEmptyPicture)
{
    // A font whose one glyph FreeType draws at 1 pixel as 19 rows of no columns, with no buffer at all.
    std::string error;
    const std::unique_ptr<FontFace> face = FontFace::open(
        std::string(FARM_TEST_FIXTURES) + "/fuzz/font_face_fuzz/zero_width_glyph.ttf", 1, error);
    ASSERT_TRUE(face) << error;
    bool empty_glyph = false;
    // The test does not assume which code leads to the odd glyph. It tries several, skips those
    // that fail to draw, and needs just one with rows but no columns.
    for (char32_t code : {U'A', U'g', U' ', U'\u263A', U'\U0010FFFF', char32_t(1)})
    {
        GlyphImage glyph;
        if (!face->renderGlyph(code, glyph, error))
            continue;
        // The size rule holds for the empty picture too: 0 columns by 19 rows is 0 bytes.
        EXPECT_EQ(glyph.coverage.size(), std::size_t(glyph.width) * glyph.height);
        empty_glyph |= glyph.width == 0 && glyph.height > 0;
    }
    EXPECT_TRUE(empty_glyph) << "the font's glyph is drawn, empty";
}

// Lines drawn with DejaVu Sans Mono Bold at 13 pixels.
class Lines : public ::testing::Test
{
protected:
    // Each line drawn here is also checked for having exactly width times height coverage bytes,
    // which the tests rely on when they index it.
    LineImage draw(const std::string& utf8)
    {
        LineImage line;
        std::string error;
        EXPECT_TRUE(platform::text::renderLine(utf8, "DejaVu Sans Mono", true, 13, line, error)) << error;
        EXPECT_EQ(line.coverage.size(), std::size_t(line.width) * line.height);
        return line;
    }

    // Opens the family, weight and size that draw() uses; with others the measurements could not
    // be compared.
    std::unique_ptr<FontFace> face()
    {
        std::string error;
        auto opened = FontFace::open(platform::text::findFaceFile("DejaVu Sans Mono", true), 13, error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }
};

TEST_F(Lines, AnEmptyTextIsAnEmptyImage)
{
    // Empty text counts as success, so draw() passes and the image is 0 by 0.
    const LineImage line = draw("");
    EXPECT_EQ(line.width, 0u);
    EXPECT_EQ(line.height, 0u);
}

TEST_F(Lines, TheImageHoldsTheWholeLineAndEveryDrawnPixel)
{
    auto mono = face();
    const LineImage line = draw("Wheat_j");
    EXPECT_GE(line.height, unsigned(mono->lineHeight()));
    GlyphImage glyph;
    std::string error;
    int advance = 0, ink = 0;
    for (char c : std::string("Wheat_j"))
    {
        // The cast from char to a code point is enough because the sample text is plain ASCII.
        ASSERT_TRUE(mono->renderGlyph(char32_t(c), glyph, error));
        advance += glyph.advance;
        ink += inkedPixels(glyph.coverage);
    }
    EXPECT_GE(line.width, unsigned(advance));
    // Monospaced glyphs do not overlap, so every pixel of every glyph is in the line.
    EXPECT_EQ(inkedPixels(line.coverage), ink);
}

TEST_F(Lines, AGlyphReachingTheLastColumnIsNotCut)
{
    // The underscore spans its whole cell, so the last one reaches the image's last column.
    const LineImage line = draw("__");
    bool last_column = false;
    // The last pixel of row y is at y * width + width - 1: with width 16, row 2 ends at 2 * 16 +
    // 15 = 47.
    for (unsigned y = 0; y < line.height; ++y)
        last_column |= line.coverage[std::size_t(y) * line.width + line.width - 1] > 0;
    EXPECT_TRUE(last_column);
}

// Letters of another script (here two CJK ideographs DejaVu lacks) are drawn with an installed font that
// has them, so they show as themselves and not as two equal missing-glyph boxes.
TEST_F(Lines, LettersTheFamilyLacksAreDrawnWithAFontThatHasThem)
{
    const std::string stand_in = platform::text::findFaceFileFor(U'\u674E', true);
    if (stand_in.empty())
        GTEST_SKIP() << "no installed font has CJK ideographs";
    // Were the family to have this ideograph, the test would pass without any substitute font
    // being used.
    ASSERT_FALSE(face()->hasGlyph(U'\u674E'));
    const LineImage li = draw("\xE6\x9D\x8E");    // U+674E
    const LineImage wang = draw("\xE7\x8E\x8B");  // U+738B
    EXPECT_GT(inkedPixels(li.coverage), 0);
    // Two missing-glyph boxes would have equal coverage, so a difference shows that real letters
    // were drawn.
    EXPECT_NE(li.coverage, wang.coverage);
    int advance = 0;
    std::string error;
    EXPECT_TRUE(platform::text::glyphAdvance(U'\u674E', "DejaVu Sans Mono", true, 13, advance, error)) << error;
    EXPECT_GT(advance, 0) << "typed text is measured with the same font";
}

TEST_F(Lines, BrokenUtf8IsDrawnAsReplacementCharacters)
{
    // The byte FF never occurs in valid UTF-8. The line must be wider than the lone letter, so the
    // bad byte is drawn and not dropped.
    const LineImage broken = draw("a\xFF");
    const LineImage plain = draw("a");
    EXPECT_GT(broken.width, plain.width);
}

} // namespace
