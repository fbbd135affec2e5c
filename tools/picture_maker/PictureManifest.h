#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_maker
{

enum class Shape
{
    Rect,    // the whole picture, outlined
    Round,   // a rectangle with rounded corners
    Ellipse, // the largest ellipse in the picture
    Diamond, // corners at the middles of the sides
    Frame,   // a rectangle with a wide border; the inside takes the fill colour (often clear)
};

// One picture of the manifest.
struct PictureRecipe
{
    int line = 0;     // in the manifest, for messages
    std::string path; // relative to the output folder, "/" separators, ".png" or ".jpg"
    int width = 0;
    int height = 0;
    Shape shape = Shape::Rect;
    std::uint32_t fill = 0;    // 0xRRGGBBAA
    std::uint32_t outline = 0; // 0xRRGGBBAA
    std::string label;         // printable ASCII, may be empty
};

// The picture manifest, a text file: one picture per line,
//
//   path width height shape fill outline [label text to the end of the line]
//
// path: relative, "/" separators, ending in ".png" or ".jpg", no "." or ".." parts; width and height: 1 to
// 4096; shape: rect, round, ellipse, diamond or frame; colours: #RRGGBB, #RRGGBBAA or "none" (clear). Blank
// lines and lines beginning with "#" are skipped. A path may appear once.
//
// False with "line N: reason" in error at the first bad line.
bool parseManifest(const std::string& text, std::vector<PictureRecipe>& out, std::string& error);

// Whether the picture is written as JPEG (its path ends in ".jpg"); otherwise it is a PNG.
bool isJpegPath(const std::string& path);

// A colour field: true with 0xRRGGBBAA in out.
bool parseColour(const std::string& field, std::uint32_t& out);

} // namespace picture_maker
