/*
 * Paints a recipe into an image pixel by pixel, then draws the label on top. Each pixel centre is
 * tested against the full shape and then against the same shape shrunk by the border width:
 * outside the first it is left alone, between the two it takes the outline colour, and within the
 * second the fill. Colours are 0xRRGGBBAA and replace the pixel without blending.
 */
#include "tools/picture_maker/PicturePainter.h"

#include <algorithm>
#include <cmath>

#include "tools/picture_maker/TinyFont.h"

namespace picture_maker
{

namespace
{

// Whether the pixel centre (px, py) lies inside the shape inset by `inset` pixels on every side.
bool inside(Shape shape, double px, double py, double width, double height, double inset)
{
    const double left = inset, top = inset, right = width - inset, bottom = height - inset;
    // A border that uses up the whole picture leaves no inside, so a tiny picture is all outline.
    // This also keeps rx and ry above zero for the divisions below.
    if (right <= left || bottom <= top)
        return false;
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = (right - left) / 2, ry = (bottom - top) / 2;
    const double dx = px - cx, dy = py - cy;
    switch (shape)
    {
    case Shape::Rect:
    case Shape::Frame:
        return std::abs(dx) <= rx && std::abs(dy) <= ry;
    case Shape::Ellipse:
        return (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0;
    case Shape::Diamond:
        return std::abs(dx) / rx + std::abs(dy) / ry <= 1.0;
    case Shape::Round:
    {
        // The radius shrinks with the inset, so outer and inner arcs share their centres. For 100
        // x 50 the radius is 10 and the inset 2: 50 - 10 and 48 - 8 both put the centre 40 from
        // the middle.
        const double radius = std::max(0.0, std::min(width, height) / 5 - inset);
        const double ox = std::abs(dx) - (rx - radius), oy = std::abs(dy) - (ry - radius);
        if (std::abs(dx) > rx || std::abs(dy) > ry)
            return false;
        // Only a pixel beyond the arc's centre in both directions lies in a corner and needs the
        // circle test.
        if (ox <= 0 || oy <= 0)
            return true;
        return ox * ox + oy * oy <= radius * radius;
    }
    }
    return false;
}

// There is no bounds check: x and y must lie within the image.
void put(platform::images::Image& image, int x, int y, std::uint32_t rgba)
{
    std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
    p[0] = std::uint8_t(rgba >> 24);
    p[1] = std::uint8_t(rgba >> 16);
    p[2] = std::uint8_t(rgba >> 8);
    p[3] = std::uint8_t(rgba);
}

std::uint32_t labelColour(const PictureRecipe& recipe)
{
    // Over a clear inside the label takes the outline's colour, so it shows on whatever lies beneath.
    if ((recipe.fill & 0xFF) < 128)
        return recipe.outline | 0xFF;
    const std::uint32_t fill = recipe.fill;
    // Weighted brightness from 0 to 255, green counting most. Pure green gives about 150 and gets
    // black text, pure red about 76 and gets white.
    const double luminance =
        0.299 * ((fill >> 24) & 0xFF) + 0.587 * ((fill >> 16) & 0xFF) + 0.114 * ((fill >> 8) & 0xFF);
    return luminance >= 140 ? 0x000000FFu : 0xFFFFFFFFu;
}

} // namespace

platform::images::Image paintPicture(const PictureRecipe& recipe)
{
    platform::images::Image image;
    platform::images::allocateImage(image, unsigned(recipe.width), unsigned(recipe.height));
    const double width = recipe.width, height = recipe.height;
    // Whole-number division: a shorter side of 50 gives 2, and one below 24 gives 0, which is
    // raised to 1.
    const double line = std::max(1, std::min(recipe.width, recipe.height) / 24);
    const double border = recipe.shape == Shape::Frame ? line * 3 : line;
    for (int y = 0; y < recipe.height; ++y)
        for (int x = 0; x < recipe.width; ++x)
        {
            const double px = x + 0.5, py = y + 0.5;
            if (!inside(recipe.shape, px, py, width, height, 0))
                continue;
            put(image, x, y,
                inside(recipe.shape, px, py, width, height, border) ? recipe.fill : recipe.outline);
        }

    if (!recipe.label.empty())
    {
        const int unscaled = TinyFont::textWidth(recipe.label, 1);
        // The largest whole scale that meets both limits: a height of 100 allows 30 pixels, so at
        // most 30 / 7 = 4. A long label at the minimum of 1 can be wider than the picture; x is
        // then negative and draw drops what sticks out.
        const int scale =
            std::max(1, std::min(int(width * 0.8) / unscaled, int(height * 0.3) / TinyFont::kGlyphHeight));
        const int x = (recipe.width - TinyFont::textWidth(recipe.label, scale)) / 2;
        const int y = (recipe.height - TinyFont::textHeight(scale)) / 2;
        TinyFont::draw(image, recipe.label, x, y, scale, labelColour(recipe));
    }
    return image;
}

} // namespace picture_maker
