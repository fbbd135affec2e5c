// Fuzz target of the font faces FreeType opens (the faces typed text is measured and drawn with): any
// bytes as a font file, opened at a size taken from the first byte, must either give a face whose every
// glyph asked for (letters, a code point from the input, one it surely lacks) draws to exactly width x
// height coverage bytes, or fail with a reason; never crash, hang or read past the file.
// The file lies in one temporary folder for the whole run.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/DrawnControls.h"
#include "platform/text/FontFace.h"

using fuzzcheck::require;

namespace
{

const std::string& faceFile()
{
    static const std::string file = []
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("font_face_fuzz." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return (folder / "face.ttf").string();
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(faceFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Sizes from 1 to 64 pixels: larger ones only make each glyph slower to draw.
    const unsigned pixels = size > 0 ? 1u + data[0] % 64u : 16u;
    std::string error;
    std::unique_ptr<platform::text::FontFace> face =
        platform::text::FontFace::open(faceFile(), pixels, error);
    if (!face)
    {
        require(!error.empty());
        return 0;
    }
    require(face->descender() >= 0);
    const char32_t from_input =
        size >= 4 ? char32_t(data[1]) | char32_t(data[2]) << 8 | char32_t(data[3]) << 16 : 0;
    for (char32_t code :
         {char32_t('A'), char32_t('g'), char32_t(' '), char32_t(0x263A), char32_t(0x10FFFF), from_input})
    {
        face->hasGlyph(code);
        platform::text::GlyphImage glyph;
        if (face->renderGlyph(code, glyph, error))
            require(glyph.coverage.size() == std::size_t(glyph.width) * glyph.height);
    }
    return 0;
}
