#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/Image.h"

namespace platform::text
{
class FontFace;
}

namespace font_baker
{

// A bitmap font made from a TrueType face: the engine's font file and its texture.
struct BakedFont
{
    // The font file: tag "tnof", ranges (first, last, first glyph), glyphs (left u, top, right u, bottom,
    // advance), little-endian.
    std::vector<std::uint8_t> font_file;
    // White glyphs whose alpha is their coverage, on clear.
    platform::images::Image texture;
    // The pen advance of a space in pixels (the SpaceWidth the text lines of this font want).
    int space_advance = 0;
    std::size_t glyph_count = 0;
};

// Draws every character of the ranges that the face has into one texture and writes the font file.
// Characters the face lacks are left out (ranges are split around them). Each glyph's cell is as wide as
// its advance, widened equally on both sides where the glyph's ink reaches beyond it, and as high as
// the tallest line any glyph needs, the baseline at the same height in every cell; so a text line that
// centres each cell on its pen's half advance puts every glyph on one baseline. Cells lie one pixel
// apart. False with the reason in error when a glyph cannot be drawn or no character of the ranges is
// in the face.
bool bakeFont(const platform::text::FontFace& face, const std::vector<std::pair<char32_t, char32_t>>& ranges,
              BakedFont& out, std::string& error);

} // namespace font_baker
