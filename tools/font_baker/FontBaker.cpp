/*
 * Turns the glyphs of a font face into one texture and a binary table that locates them. Glyphs
 * are first rendered into cells, then a common cell height is found, the cells are laid out in
 * rows, and finally the pixels and the table are written. The order of the cells must not change
 * after the first step, since each run refers to its glyphs by index.
 */
#include "tools/font_baker/FontBaker.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/text/FontFace.h"

namespace font_baker
{
namespace
{

constexpr int kGap = 1;

// The first pass fills in the glyph, pad and width; x and y stay 0 until the layout pass, which
// needs every width.
struct Cell
{
    char32_t code = 0;
    platform::text::GlyphImage glyph;
    int pad = 0; // added on each side of the advance
    int width = 0;
    int x = 0;
    int y = 0;
};

void putU16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t((value >> 8) & 0xFF));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t((value >> shift) & 0xFF));
}

// Copies the bit pattern rather than converting the value: 1.0f is 0x3F800000 and goes out as 00
// 00 80 3F.
void putFloat(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}

} // namespace

bool bakeFont(const platform::text::FontFace& face, const std::vector<std::pair<char32_t, char32_t>>& ranges,
              BakedFont& out, std::string& error)
{
    out = BakedFont();
    std::vector<Cell> cells;
    // Runs of consecutive characters the face has: (first, last, first glyph index).
    std::vector<std::array<unsigned, 3>> runs;
    for (const auto& [first, last] : ranges)
        for (char32_t code = first; code <= last; ++code)
        {
            // A space in the ranges is kept even if the face lacks it, so that it still gets a
            // cell and sets space_advance.
            if (!face.hasGlyph(code) && code != U' ')
                continue;
            Cell cell;
            cell.code = code;
            if (!face.renderGlyph(code, cell.glyph, error))
            {
                error = "character " + std::to_string(unsigned(code)) + ": " + error;
                return false;
            }
            const platform::text::GlyphImage& glyph = cell.glyph;
            const int advance = std::max(glyph.advance, 0);
            // The larger overhang is used on both sides. With advance 10, left -2 and width 11 the
            // ink spans -2 to 9, so pad is 2 and the cell 14 wide.
            if (glyph.width > 0)
                cell.pad = std::max({0, -glyph.left, glyph.left + int(glyph.width) - advance});
            cell.width = advance + 2 * cell.pad;
            // A run grows while codes are consecutive, even across two ranges. If 65 and 67 exist
            // but 66 does not, the runs are (65, 65, 0) and (67, 67, 1). The index is taken before
            // the cell is pushed and must fit the 16 bits it is written in.
            if (!runs.empty() && runs.back()[1] + 1 == unsigned(code))
                runs.back()[1] = unsigned(code);
            else if (cells.size() > 0xFFFF)
                return error = "more than 65536 glyphs", false;
            else
                runs.push_back({unsigned(code), unsigned(code), unsigned(cells.size())});
            if (code == U' ')
                out.space_advance = advance;
            cells.push_back(std::move(cell));
        }
    if (cells.empty())
    {
        error = "the face has none of the characters asked for";
        return false;
    }

    // The line every cell shares: from the highest ink (or the ascender) down to the lowest ink (or the
    // descender).
    int above = face.ascender();
    // Counted downwards from the baseline as a positive distance, so that above + below is the
    // full height.
    int below = face.descender();
    for (const Cell& cell : cells)
        if (cell.glyph.height > 0)
        {
            above = std::max(above, cell.glyph.top);
            below = std::max(below, int(cell.glyph.height) - cell.glyph.top);
        }
    const int cell_height = above + below;

    // Shelves left to right, top to bottom.
    int width = 256;
    // The widest cell must fit with a gap on each side, because a cell moved to a new row is not
    // checked again. A 300 pixel cell makes the width 512.
    for (const Cell& cell : cells)
        while (cell.width + 2 * kGap > width)
            width *= 2;
    if (face.lineHeight() > 24)
        width = std::max(width, 512);
    int x = kGap, y = kGap;
    for (Cell& cell : cells)
    {
        if (x + cell.width + kGap > width)
        {
            x = kGap;
            y += cell_height + kGap;
        }
        cell.x = x;
        cell.y = y;
        x += cell.width + kGap;
    }
    const int height = y + cell_height + kGap;
    std::string size_error;
    // Checked before allocating, and the last failure possible, so a false return leaves the
    // texture and font file empty.
    if (!platform::images::checkImageSize(unsigned(width), unsigned(height), size_error))
    {
        error = "the texture would be too large: " + size_error;
        return false;
    }
    platform::images::allocateImage(out.texture, unsigned(width), unsigned(height));

    for (const Cell& cell : cells)
    {
        const platform::text::GlyphImage& glyph = cell.glyph;
        const int left = cell.x + cell.pad + glyph.left;
        // The baseline lies above rows below the cell's top. With above 14, a glyph whose top is
        // 10 starts 4 rows down.
        const int top = cell.y + above - glyph.top;
        for (unsigned row = 0; row < glyph.height; ++row)
            for (unsigned column = 0; column < glyph.width; ++column)
            {
                std::uint8_t* pixel =
                    &out.texture.rgba[(std::size_t(top + int(row)) * unsigned(width) + unsigned(left + int(column))) * 4];
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = glyph.coverage[std::size_t(row) * glyph.width + column];
            }
    }

    std::vector<std::uint8_t>& file = out.font_file;
    putU32(file, 0x666F6E74);
    putU32(file, std::uint32_t(runs.size()));
    for (const auto& run : runs)
    {
        // putU16 keeps the low 16 bits only, so characters must not exceed 0xFFFF, the limit
        // parseRange also sets.
        putU16(file, run[0]);
        putU16(file, run[1]);
        putU16(file, run[2]);
    }
    putU32(file, std::uint32_t(cells.size()));
    const float w = float(width);
    const float h = float(height);
    for (const Cell& cell : cells)
    {
        putFloat(file, float(cell.x) / w);
        // v runs upwards while y runs down: in a texture 64 high, y = 1 becomes 1 - 1/64 =
        // 0.984375.
        putFloat(file, 1.0f - float(cell.y) / h);
        putFloat(file, float(cell.x + cell.width) / w);
        putFloat(file, 1.0f - float(cell.y + cell_height) / h);
        putFloat(file, float(std::max(cell.glyph.advance, 0)) / w);
    }
    out.glyph_count = cells.size();
    return true;
}

} // namespace font_baker
