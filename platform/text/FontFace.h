#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::text
{

// One glyph drawn as coverage (0 clear ... 255 full), rows from the top, placed relative to the pen:
// its top-left pixel lies left pixels right of the pen and top pixels above the baseline.
struct GlyphImage
{
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned height = 0;
    // How far the pen moves after the glyph, in whole pixels.
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

// A TrueType (or any FreeType-readable) font file opened at one pixel size, antialiased.
class FontFace
{
public:
    // Opens the file with the em size in pixels (1 ... 1024). Null with the reason in error when the file
    // cannot be read or is not a font.
    static std::unique_ptr<FontFace> open(const std::string& path, unsigned pixel_size, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Pixels from the baseline up to the top of the line, and down to its bottom (both positive).
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; }
    int lineHeight() const { return m_ascender + m_descender; }
    // The family name the file declares.
    const std::string& familyName() const { return m_family; }

    // Whether the font maps the Unicode code point to a glyph of its own.
    bool hasGlyph(char32_t code) const;
    // Draws the code point's glyph (the font's missing-glyph box when it has none). False with the reason
    // in error when FreeType fails.
    bool renderGlyph(char32_t code, GlyphImage& out, std::string& error) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
    int m_ascender = 0;
    int m_descender = 0;
    std::string m_family;
};

} // namespace platform::text
