#include "platform/text/LineRenderer.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <utility>
#include <memory>
#include <tuple>

#include "platform/images/Image.h"
#include "platform/text/FontFace.h"

namespace platform::text
{
namespace
{

constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kFallbackBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// The four-iterator std::equal also compares lengths, so "DejaVu Sans" does not match "DejaVu Sans
// Mono". The casts are needed because std::tolower is undefined for negative values, which bytes
// outside ASCII can be where char is signed.
bool sameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y)
                      { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// The file of fontconfig's best match for the pattern (which it takes over), when accepts says the match
// is what was asked for: fontconfig always answers something, whatever family or characters it has.
template <class Accepts> std::string bestMatchFile(FcPattern* pattern, Accepts accepts)
{
    // FcFontMatch expects both substitutions first: this one applies the configuration's rules,
    // the next fills in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};
    std::string file;
    FcChar8* found_file = nullptr;
    if (accepts(match) && FcPatternGetString(match, FC_FILE, 0, &found_file) == FcResultMatch)
        file = reinterpret_cast<const char*>(found_file);
    // Only now, because found_file points into the match; file holds its own copy by this time.
    FcPatternDestroy(match);
    return file;
}

// The file of an installed font whose family is exactly the one asked for.
std::string matchFamily(const std::string& family, bool bold)
{
    if (!FcInit())
        return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    return bestMatchFile(pattern,
                         [&family](FcPattern* match)
                         {
                             // For an unknown family fontconfig answers with a substitute whose
                             // name differs, so the result stays empty and findFaceFile goes on to
                             // its next choice.
                             FcChar8* found_family = nullptr;
                             return FcPatternGetString(match, FC_FAMILY, 0, &found_family) == FcResultMatch &&
                                    sameName(reinterpret_cast<const char*>(found_family), family);
                         });
}

// Decodes UTF-8; a byte that does not start a valid sequence becomes U+FFFD.
std::u32string decodeUtf8(const std::string& text)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = (unsigned char)text[i];
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a sequence. E2 82 AC has the lead 1110 0010, so extra is 2 and code starts
        // as 2, then becomes 0x82 and at last 0x20AC, the euro sign.
        int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
        char32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // The last continuation byte must lie inside the text, so a sequence cut off at the end is
        // rejected before the loop reads past it.
        bool valid = extra >= 0 && i + std::size_t(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; valid && k <= extra; ++k)
        {
            const unsigned char next = (unsigned char)text[i + std::size_t(k)];
            valid = (next >> 6) == 2;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid || code > 0x10FFFF)
        {
            // Only the one byte is skipped, so a good character right after a broken lead byte
            // survives: E2 41 gives U+FFFD and then "A". A text ending in E2 82 gives two U+FFFD.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += std::size_t(extra) + 1;
    }
    return out;
}

} // namespace

namespace
{

// The face of the file at the size, opened once and kept: a frame may draw several lines (the overlay
// does), and opening a face reads and parses its file. Only faces that opened are kept, so a failure is
// tried again next time.
const FontFace* openFaceFile(const std::string& file, unsigned pixel_size, std::string& error)
{
    using Key = std::pair<std::string, unsigned>;
    // Entries are never erased and the map holds pointers, so a returned face stays at its address
    // while others are added. Callers borrow it and must not delete it.
    static std::map<Key, std::unique_ptr<FontFace>> faces;
    Key key{file, pixel_size};
    if (auto found = faces.find(key); found != faces.end())
        return found->second.get();
    std::unique_ptr<FontFace> face = FontFace::open(file, pixel_size, error);
    if (!face)
        return nullptr;
    return faces.emplace(std::move(key), std::move(face)).first->second.get();
}

const FontFace* openFace(const std::string& family, bool bold, unsigned pixel_size, std::string& error)
{
    // The lookup runs on each call, while the opened face is cached by file and size. An empty
    // answer means that the fallback family and the fixed files were tried too.
    const std::string file = findFaceFile(family, bold);
    if (file.empty())
    {
        error = "no font file for \"" + family + "\" nor for \"" + kFallbackFamily + "\"";
        return nullptr;
    }
    return openFaceFile(file, pixel_size, error);
}

// A face that draws the character the line's own face lacks (another script's letters), or null.
const FontFace* standInFace(char32_t code, bool bold, unsigned pixel_size)
{
    // Empty answers are kept as well, so a character no font has costs one fontconfig search, not
    // one for each time it is drawn. The size is no part of the key because the file does not
    // depend on it.
    static std::map<std::pair<char32_t, bool>, std::string> files;
    auto found = files.find({code, bold});
    if (found == files.end())
        found = files.emplace(std::make_pair(code, bold), findFaceFileFor(code, bold)).first;
    if (found->second.empty())
        return nullptr;
    std::string ignored;
    return openFaceFile(found->second, pixel_size, ignored);
}

} // namespace

std::string findFaceFile(const std::string& family, bool bold)
{
    std::string file = matchFamily(family, bold);
    if (file.empty())
        file = matchFamily(kFallbackFamily, bold);
    if (file.empty())
    {
        std::error_code ignored;
        // A missing bold file gives way to the regular one, so bold text may come out regular
        // rather than not at all. The error_code overload of exists returns false on failure
        // instead of throwing.
        file = bold ? kFallbackBoldFile : kFallbackFile;
        if (!std::filesystem::exists(file, ignored))
            file = kFallbackFile;
        if (!std::filesystem::exists(file, ignored))
            file.clear();
    }
    return file;
}

std::string findFaceFileFor(char32_t code, bool bold)
{
    if (!FcInit())
        return {};
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, FcChar32(code));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The pattern keeps its own reference to the set, so this one can be released at once.
    FcCharSetDestroy(wanted);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    return bestMatchFile(pattern,
                         [code](FcPattern* match)
                         {
                             FcCharSet* found = nullptr;
                             return FcPatternGetCharSet(match, FC_CHARSET, 0, &found) == FcResultMatch &&
                                    FcCharSetHasChar(found, FcChar32(code));
                         });
}

bool glyphAdvance(char32_t code, const std::string& family, bool bold, unsigned pixel_size, int& advance,
                  std::string& error)
{
    const FontFace* face = openFace(family, bold, pixel_size, error);
    if (!face)
        return false;
    const FontFace* drawing = face->hasGlyph(code) ? face : standInFace(code, bold, pixel_size);
    GlyphImage glyph;
    if (!drawing || !drawing->renderGlyph(code, glyph, error))
        return false;
    advance = glyph.advance;
    return true;
}

bool renderLine(const std::string& utf8, const std::string& family, bool bold, unsigned pixel_size,
                LineImage& out, std::string& error)
{
    out = LineImage();
    const std::u32string text = decodeUtf8(utf8);
    if (text.empty())
        return true;
    const FontFace* face = openFace(family, bold, pixel_size, error);
    if (!face)
        return false;

    // Glyphs and pen positions first, so that the image can take the size of everything drawn.
    std::vector<GlyphImage> glyphs(text.size());
    std::vector<long> pens(text.size());
    long pen = 0;
    // The box starts as the full line height at the pen's start and can only grow, so left and top
    // never exceed 0 and the differences below are never negative.
    long left = 0, right = 0, top = 0, bottom = face->lineHeight();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const FontFace* drawing = face;
        if (!face->hasGlyph(text[i]))
            if (const FontFace* stand_in = standInFace(text[i], bold, pixel_size))
                drawing = stand_in;
        if (!drawing->renderGlyph(text[i], glyphs[i], error))
            return false;
        const GlyphImage& glyph = glyphs[i];
        pens[i] = pen;
        if (glyph.width > 0 && glyph.height > 0)
        {
            // Rows count downwards from the line's top: with an ascender of 12, a glyph whose top
            // is 15 starts at row -3 and pushes top to -3. Blank glyphs such as spaces skip this
            // and only move the pen.
            const long glyph_top = face->ascender() - glyph.top;
            left = std::min(left, pen + glyph.left);
            right = std::max(right, pen + glyph.left + long(glyph.width));
            top = std::min(top, glyph_top);
            bottom = std::max(bottom, glyph_top + long(glyph.height));
        }
        pen += glyph.advance;
    }
    // Keeps the advance of trailing spaces, which have no pixels to widen the box.
    right = std::max(right, pen);

    std::string size_error;
    // Checked before the narrowing to unsigned and the allocation; out is still empty if this
    // fails.
    if (!images::checkImageSize(std::uint64_t(right - left), std::uint64_t(bottom - top), size_error))
    {
        error = "the text is too large to draw: " + size_error;
        return false;
    }
    out.width = unsigned(right - left);
    out.height = unsigned(bottom - top);
    out.coverage.assign(std::size_t(out.width) * out.height, 0);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const GlyphImage& glyph = glyphs[i];
        // Subtracting left and top moves the box's corner to 0,0: a first glyph with left -2 makes
        // left -2 and lands in column 0.
        const long x0 = pens[i] + glyph.left - left;
        const long y0 = face->ascender() - glyph.top - top;
        for (unsigned row = 0; row < glyph.height; ++row)
            for (unsigned column = 0; column < glyph.width; ++column)
            {
                std::uint8_t& pixel =
                    out.coverage[std::size_t(y0 + row) * out.width + std::size_t(x0 + column)];
                // The larger coverage wins where neighbouring glyphs overlap, so the empty part of
                // one does not erase the other.
                pixel = std::max(pixel, glyph.coverage[std::size_t(row) * glyph.width + column]);
            }
    }
    return true;
}

} // namespace platform::text
