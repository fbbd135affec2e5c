#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/kernel/cResource.h"

namespace Engine
{

class iResourceManager;

// One glyph of a bitmap font: where it lies in the font texture and how far it moves the pen. u runs
// left to right over the texture's width; top and bottom are measured upwards from the texture's bottom
// edge as fractions of its height (the texture v is 1 minus them). The advance is a fraction of the font
// texture's effective width (its width in pixels times its u extent).
struct sGlyph
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float advance = 0.0f;
};

// The bitmap font resource (kind 2, files with the extension "fnt"): which characters (UTF-16 code
// units) a font texture holds and where each glyph lies in it. The texture itself is an ordinary texture
// that the text widgets name beside the font.
//
// The file, little-endian: the tag 0x666F6E74 (the bytes "tnof"), a u32 range count N, N ranges of
// three u16 (first character, last character, glyph index of the first character), a u32 glyph count M,
// and M glyph records of five 32-bit floats (sGlyph in field order).
//
// Loading checks every count against the bytes of the file: a file too short for its counts, or
// without glyphs, is refused with a cString naming the file. A range whose first character lies after
// its last, or whose glyphs reach past the glyph table, is dropped and reported to the "error" log; a
// file left without any range is refused. Of two ranges with the same last character the later one
// counts.
class cFont final : public cResource
{
public:
    // At most this many ranges and glyphs are read from a file.
    static constexpr std::uint32_t kMaxRanges = 65536;
    static constexpr std::uint32_t kMaxGlyphs = 131072;

    // Reads the whole file through the file manager and parses it. Throws cString naming the file when
    // the file is missing (the file manager's message), has no font tag ("Specified resourse (<name>) is
    // not font.") or is damaged (see above).
    explicit cFont(const std::string& file_name);
    // Parses a font file already in memory; file_name names it in errors.
    cFont(const std::uint8_t* bytes, std::size_t size, const std::string& file_name);

    int getKind() const override { return ResourceKind::kFont; }

    // The glyph of the character: false when no range holds it.
    bool getGlyph(wchar_t character, sGlyph& out) const;
    bool hasGlyph(wchar_t character) const;
    std::size_t getGlyphCount() const { return m_glyphs.size(); }

    // Installs the loader of kind 2 into the resource manager.
    static void registerLoader(iResourceManager& resources);
    // The font of the path through the resource manager (counted like every request: end with decRef).
    // Throws "Wrong resource type." for a path cached as another kind, and what the load throws.
    static cFont* get(iResourceManager& resources, const std::string& path);

private:
    struct sRange
    {
        std::uint16_t first = 0;
        std::uint16_t last = 0;
        std::uint16_t first_glyph = 0;
    };

    void parse(const std::uint8_t* bytes, std::size_t size, const std::string& file_name);
    // The glyph index of the character, or -1.
    long findGlyph(wchar_t character) const;

    // Keyed by the last character of each range.
    std::map<std::uint16_t, sRange> m_ranges;
    std::vector<sGlyph> m_glyphs;
};

} // namespace Engine
