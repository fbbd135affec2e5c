#pragma once

// Font files of the engine's format built in tests: ranges and glyph records, or raw counts that do not
// match what follows.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test
{

class FontFileBuilder
{
public:
    struct Range
    {
        std::uint16_t first, last, first_glyph;
    };

    FontFileBuilder& tag(std::uint32_t value)
    {
        m_tag = value;
        return *this;
    }
    FontFileBuilder& range(std::uint16_t first, std::uint16_t last, std::uint16_t first_glyph)
    {
        m_ranges.push_back({first, last, first_glyph});
        return *this;
    }
    // count glyphs; glyph i has left u = i / 1000 and advance (i + 1) / 1000.
    FontFileBuilder& glyphs(std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            glyph(float(i) / 1000.0f, 1.0f, float(i) / 1000.0f + 0.01f, 0.9f, float(i + 1) / 1000.0f);
        return *this;
    }
    // One glyph record: left u, top, right u, bottom (upwards from the bottom edge), advance.
    FontFileBuilder& glyph(float left, float top, float right, float bottom, float advance)
    {
        m_records.push_back({left, top, right, bottom, advance});
        return *this;
    }
    // Counts written in place of the true ones (the records stay as built).
    FontFileBuilder& claimRanges(std::uint32_t count)
    {
        m_claimed_ranges = count;
        m_claim_ranges = true;
        return *this;
    }
    FontFileBuilder& claimGlyphs(std::uint32_t count)
    {
        m_claimed_glyphs = count;
        m_claim_glyphs = true;
        return *this;
    }

    std::string bytes() const
    {
        std::string out;
        u32(out, m_tag);
        u32(out, m_claim_ranges ? m_claimed_ranges : std::uint32_t(m_ranges.size()));
        for (const Range& range : m_ranges)
        {
            u16(out, range.first);
            u16(out, range.last);
            u16(out, range.first_glyph);
        }
        u32(out, m_claim_glyphs ? m_claimed_glyphs : std::uint32_t(m_records.size()));
        for (const auto& record : m_records)
            for (float value : record)
                f32(out, value);
        return out;
    }

private:
    static void u16(std::string& out, unsigned value)
    {
        out.push_back(char(value & 0xFF));
        out.push_back(char((value >> 8) & 0xFF));
    }
    static void u32(std::string& out, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(char((value >> shift) & 0xFF));
    }
    static void f32(std::string& out, float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(out, bits);
    }

    std::uint32_t m_tag = 0x666F6E74;
    std::vector<Range> m_ranges;
    std::vector<std::array<float, 5>> m_records;
    std::uint32_t m_claimed_ranges = 0;
    std::uint32_t m_claimed_glyphs = 0;
    bool m_claim_ranges = false;
    bool m_claim_glyphs = false;
};

} // namespace test
