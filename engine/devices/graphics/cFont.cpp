/*
 * Turns the bytes of a font file into a glyph table and a map of character ranges, then answers
 * which glyph belongs to a character. Both constructors end in the same parsing step, which checks
 * each count against the bytes left before using it and throws on damage it cannot work around.
 * Look-ups go from character to range to glyph index, and rely on parsing having kept only ranges
 * that stay inside the glyph table. The resource manager creates fonts through the registered
 * loader and hands them out by path.
 */
#include "engine/devices/graphics/cFont.h"

#include <cstring>
#include <memory>

#include "engine/devices/graphics/ByteReading.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"

namespace Engine
{
namespace
{

constexpr std::uint32_t kFontTag = 0x666F6E74;
constexpr std::size_t kRangeBytes = 6;
constexpr std::size_t kGlyphBytes = 20;

// The bytes of the font being loaded: one buffer for every font load, kept between loads.
std::vector<std::uint8_t>& fontFileBuffer()
{
    static std::vector<std::uint8_t> buffer;
    return buffer;
}

// Does not return, so the parsing code after each check can rely on that check having passed.
[[noreturn]] void damaged(const std::string& file_name, const std::string& reason)
{
    failWithError("Font file \"" + file_name + "\" is damaged: " + reason + ".");
}

} // namespace

using ByteReading::f32At;
using ByteReading::u16At;
using ByteReading::u32At;

cFont::cFont(const std::string& file_name)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        failWithError("Font file \"" + file_name + "\": there is no file manager to read it with.");
    // The buffer is shared by all font loads; parsing copies out what the font keeps, so no
    // pointer into it outlives the constructor.
    std::vector<std::uint8_t>& bytes = fontFileBuffer();
    files->readAll(file_name, bytes);
    parse(bytes.data(), bytes.size(), file_name);
}

cFont::cFont(const std::uint8_t* bytes, std::size_t size, const std::string& file_name)
{
    parse(bytes, size, file_name);
}

void cFont::parse(const std::uint8_t* bytes, std::size_t size, const std::string& file_name)
{
    if (size < 4 || u32At(bytes) != kFontTag)
        failWithError("Specified resourse (" + file_name + ") is not font.");
    if (size < 8)
        damaged(file_name, "it ends before its range count");
    const std::uint32_t range_count = u32At(bytes + 4);
    std::size_t offset = 8;
    const std::size_t ranges_room = (size - offset) / kRangeBytes;
    // Bounding the count by the room left keeps the later size - offset from wrapping below zero.
    // A 20-byte file has (20 - 8) / 6 = 2 ranges at most.
    if (range_count > kMaxRanges || range_count > ranges_room)
        damaged(file_name, "it declares " + std::to_string(range_count) +
                               " character ranges, but holds room for " + std::to_string(ranges_room));
    const std::uint8_t* ranges = bytes + offset;
    offset += std::size_t(range_count) * kRangeBytes;

    if (size - offset < 4)
        damaged(file_name, "it ends before its glyph count");
    const std::uint32_t glyph_count = u32At(bytes + offset);
    offset += 4;
    const std::size_t glyphs_room = (size - offset) / kGlyphBytes;
    if (glyph_count > kMaxGlyphs || glyph_count > glyphs_room)
        damaged(file_name, "it declares " + std::to_string(glyph_count) + " glyphs, but holds room for " +
                               std::to_string(glyphs_room));
    if (glyph_count == 0)
        damaged(file_name, "it has no glyphs");

    // Allocated only after the count has been bounded, so a damaged count cannot ask for a huge
    // table.
    m_glyphs.resize(glyph_count);
    for (sGlyph& glyph : m_glyphs)
    {
        const std::uint8_t* record = bytes + offset;
        glyph.left = f32At(record);
        glyph.top = f32At(record + 4);
        glyph.right = f32At(record + 8);
        glyph.bottom = f32At(record + 12);
        glyph.advance = f32At(record + 16);
        offset += kGlyphBytes;
    }

    // Ranges that name glyphs the file does not have are left out, so a look-up never reads past the
    // glyph table.
    std::uint32_t dropped = 0;
    for (std::uint32_t i = 0; i < range_count; ++i)
    {
        const std::uint8_t* record = ranges + std::size_t(i) * kRangeBytes;
        sRange range;
        range.first = u16At(record);
        range.last = u16At(record + 2);
        range.first_glyph = u16At(record + 4);
        // The backwards test comes first so that the subtraction is not negative. Characters
        // 65..90 starting at glyph 10 end at glyph 10 + 25 = 35, so the file needs at least 36
        // glyphs.
        if (range.first > range.last ||
            std::uint32_t(range.first_glyph) + (range.last - range.first) >= glyph_count)
        {
            ++dropped;
            continue;
        }
        // Keyed by the last character, as findGlyph's search needs; a later range with the same
        // last character replaces the earlier one.
        m_ranges[range.last] = range;
    }
    if (m_ranges.empty())
        damaged(file_name, "none of its " + std::to_string(range_count) + " character ranges fits its " +
                               std::to_string(glyph_count) + " glyphs");
    if (dropped > 0)
        logErrorLine("Font file \"" + file_name + "\": " + std::to_string(dropped) + " of its " +
                     std::to_string(range_count) +
                     " character ranges lie backwards or reach past its glyphs and were left out.");
}

long cFont::findGlyph(wchar_t character) const
{
    // Range keys have 16 bits: without this test 0x10041 would be cut to 0x41 and find the wrong
    // glyph.
    if (character < 0 || character > 0xFFFF)
        return -1;
    const auto code = std::uint16_t(character);
    // Finds the first range ending at or after the code; the code may still lie in the gap before
    // it. With ranges 32..126 and 1024..1103, code 200 lands on the second and is rejected, as 200
    // < 1024.
    const auto found = m_ranges.lower_bound(code);
    if (found == m_ranges.end() || code < found->second.first)
        return -1;
    return long(code - found->second.first) + found->second.first_glyph;
}

// Copies the glyph into out, which stays untouched when the result is false.
bool cFont::getGlyph(wchar_t character, sGlyph& out) const
{
    const long index = findGlyph(character);
    if (index < 0)
        return false;
    out = m_glyphs[std::size_t(index)];
    return true;
}

bool cFont::hasGlyph(wchar_t character) const
{
    return findGlyph(character) >= 0;
}

void cFont::registerLoader(iResourceManager& resources)
{
    resources.registerLoader(ResourceKind::kFont,
                             [](const std::string& path) -> std::unique_ptr<iResource>
                             { return std::make_unique<cFont>(path); });
}

cFont* cFont::get(iResourceManager& resources, const std::string& path)
{
    iResource* resource = resources.getResource(path, ResourceKind::kFont);
    auto* font = dynamic_cast<cFont*>(resource);
    if (!font)
    {
        // The caller gets no font to release, so the reference is given back before the throw.
        if (resource)
            resource->decRef();
        throw "Wrong resource type.";
    }
    return font;
}

} // namespace Engine
