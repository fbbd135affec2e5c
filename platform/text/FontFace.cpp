/*
 * Loads one font face through FreeType at a fixed pixel size and turns characters into 8-bit
 * coverage images. open() does all the setup and either returns a ready face or null with a
 * message. Each FontFace has its own FreeType library, held with the face in Impl, and every glyph
 * is drawn in the face's single glyph slot.
 */
#include "platform/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace platform::text
{

struct FontFace::Impl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face goes before the library that made it. Null checks let a half-finished open() clean
    // up by simply returning.
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace
{

std::string freetypeError(const char* call, FT_Error code)
{
    // FreeType returns null here when it was built without error texts, so the number is shown
    // instead.
    const char* text = FT_Error_String(code);
    return std::string(call) + " failed (" + (text ? text : "error " + std::to_string(code)) + ")";
}

// 26.6 fixed point to whole pixels, rounded up so that nothing is cut.
int ceilPixels(FT_Pos value)
{
    // Units are 1/64 pixel: 64 gives 127 >> 6 = 1, and 65 gives 128 >> 6 = 2.
    return int((value + 63) >> 6);
}

} // namespace

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::open(const std::string& path, unsigned pixel_size, std::string& error)
{
    if (pixel_size < 1 || pixel_size > 1024)
    {
        error = "pixel size " + std::to_string(pixel_size) + " is outside 1 ... 1024";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (FT_Error code = FT_Init_FreeType(&impl->library))
    {
        error = freetypeError("FT_Init_FreeType", code);
        return nullptr;
    }
    if (FT_Error code = FT_New_Face(impl->library, path.c_str(), 0, &impl->face))
    {
        error = "\"" + path + "\": " + freetypeError("FT_New_Face", code);
        return nullptr;
    }
    // A width of 0 means the same as the height.
    if (FT_Error code = FT_Set_Pixel_Sizes(impl->face, 0, pixel_size))
    {
        error = "\"" + path + "\": " + freetypeError("FT_Set_Pixel_Sizes", code);
        return nullptr;
    }
    // The metrics belong to FreeType's face, so the reference stays good when impl is moved below.
    const FT_Size_Metrics& metrics = impl->face->size->metrics;
    std::unique_ptr<FontFace> face(new FontFace(std::move(impl)));
    face->m_ascender = ceilPixels(metrics.ascender);
    // FreeType's descender is normally negative, below the baseline; it is stored as a positive
    // depth, or 0 if the font puts it above.
    face->m_descender = std::max(0, ceilPixels(-metrics.descender));
    if (face->m_impl->face->family_name)
        face->m_family = face->m_impl->face->family_name;
    return face;
}

bool FontFace::hasGlyph(char32_t code) const
{
    // Index 0 is the font's missing-glyph picture. renderGlyph does not refuse it, so ask here
    // first to tell a real character from the substitute.
    return FT_Get_Char_Index(m_impl->face, FT_ULong(code)) != 0;
}

bool FontFace::renderGlyph(char32_t code, GlyphImage& out, std::string& error) const
{
    FT_Face face = m_impl->face;
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    if (FT_Error failure = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
    {
        error = freetypeError("FT_Load_Glyph", failure);
        return false;
    }
    // The next load overwrites this slot, so the pixels are copied out, and one face must not
    // render on two threads at once.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = bitmap.width;
    out.height = bitmap.rows;
    // Rounded to the nearest pixel, unlike the line metrics: 95/64 gives 1 and 96/64 gives 2.
    out.advance = int((slot->advance.x + 32) >> 6);
    // Rows are packed without padding, so the image's stride is its width, whatever FreeType's
    // pitch.
    out.coverage.assign(std::size_t(out.width) * out.height, 0);
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && out.coverage.size() > 0)
    {
        error = "FreeType drew the glyph in an unexpected pixel mode";
        return false;
    }
    // A glyph of no columns or no rows (FreeType then leaves the buffer null) has nothing to copy.
    if (out.coverage.empty())
        return true;
    for (unsigned row = 0; row < out.height; ++row)
    {
        // The pitch is negative for bitmaps stored bottom-up.
        const unsigned char* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        // With 3 rows and a pitch of -8, row 0 is read from byte 16 and row 2 from byte 0, which
        // puts the top row first.
        if (bitmap.pitch < 0)
            source = bitmap.buffer + std::ptrdiff_t(out.height - 1 - row) * -bitmap.pitch;
        std::memcpy(out.coverage.data() + std::size_t(row) * out.width, source, out.width);
    }
    return true;
}

} // namespace platform::text
