/*
 * Turns numbers, vectors and text into bytes appended to one growing buffer; floats, vectors and
 * the text's count pass through writeUInt.
 */
#include "game/state/cSaveWriter.h"

#include <cstring>

#include "engine/kernel/TextUtils.h"

void cSaveWriter::writeUInt(std::uint32_t value)
{
    // Shifting sends the lowest byte first whatever the host's order: 0x01020304 is appended as 04
    // 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void cSaveWriter::writeFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeUInt(bits);
}

void cSaveWriter::writeVector(const Vector2& value)
{
    writeFloat(value.x);
    writeFloat(value.y);
}

void cSaveWriter::writeText(const std::wstring& text)
{
    std::u16string units = wideToUtf16(text);
    // The readers take at most kMaxTextUnits units; a longer text is cut, never a pair split.
    if (units.size() > kMaxTextUnits)
    {
        // A high surrogate in the last kept place would lose its partner, so the cut falls at
        // 65534 instead.
        const bool pair_split = units[kMaxTextUnits - 1] >= 0xD800 && units[kMaxTextUnits - 1] <= 0xDBFF;
        units.resize(pair_split ? kMaxTextUnits - 1 : kMaxTextUnits);
    }
    writeUInt(static_cast<std::uint32_t>(units.size()));
    for (char16_t unit : units)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(unit));
        m_bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}
