#pragma once

#include <cstdint>
#include <string>

#include "platform/images/Image.h"

namespace picture_maker
{

// A built-in bitmap font of 5 x 7 pixel glyphs for printable ASCII (32 to 126), one pixel between
// letters. Other characters are drawn as "?".
class TinyFont
{
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6;

    // Width and height of the text in pixels at the scale (whole pixels per font pixel).
    static int textWidth(const std::string& text, int scale);
    static int textHeight(int scale) { return kGlyphHeight * scale; }

    // Whether the font pixel (column 0..4, row 0..6) of the character is set.
    static bool pixel(char character, int column, int row);

    // Draws the text with its top left at (x, y), each font pixel a scale x scale square of the colour
    // (0xRRGGBBAA); what falls outside the image is dropped.
    static void draw(platform::images::Image& image, const std::string& text, int x, int y, int scale,
                     std::uint32_t rgba);
};

} // namespace picture_maker
