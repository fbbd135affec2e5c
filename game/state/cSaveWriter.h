#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"

// Builds the bytes of a saved game field by field: little-endian integers and floats, text as a
// u32 count of UTF-16 code units followed by the units. Padding, reserved words and view links are
// written as zeros.
class cSaveWriter
{
public:
    // Longest text written, in UTF-16 code units (what the reader accepts).
    static constexpr std::size_t kMaxTextUnits = 65535;

    void writeByte(std::uint8_t value) { m_bytes.push_back(value); }
    void writeInt(std::int32_t value) { writeUInt(static_cast<std::uint32_t>(value)); }
    void writeUInt(std::uint32_t value);
    void writeFloat(float value);
    void writeVector(const Vector2& value);
    void writeZeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    // A bool as one byte, 0 or 1.
    void writeFlag(bool value) { writeByte(value ? 1 : 0); }
    // Characters beyond U+FFFF take two units; text beyond kMaxTextUnits units is cut.
    void writeText(const std::wstring& text);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};
