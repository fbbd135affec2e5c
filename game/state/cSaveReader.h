#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"

// Reads a saved game field by field from its bytes, the reverse of cSaveWriter. Nothing in the
// bytes is trusted: a field past the end, a count above its cap or above what the bytes left can
// hold, fail with an Engine::cString naming the file and the byte
// offset. Repairs that keep the game playable (an index out of range, a float that is not finite)
// are the callers'; they report them through repaired(), and the lines wait for logRepairs(), called
// once the whole file was read: a file refused in the end logs its refusal, not what was mended before.
class cSaveReader
{
public:
    // Longest text, in UTF-16 code units.
    static constexpr std::uint32_t kMaxTextUnits = 65535;

    // The reader keeps a reference to the bytes; fileName names the file in messages.
    cSaveReader(const std::vector<std::uint8_t>& bytes, std::string fileName, std::size_t end);

    std::uint8_t readByte();
    // A byte read as a flag: any value other than 0 is true.
    bool readFlag() { return readByte() != 0; }
    std::int32_t readInt();
    std::uint32_t readUInt();
    // A float as stored, not a number included: the callers decide what a bad value becomes.
    float readFloat();
    // A float that must be finite; otherwise `fallback`, reported as a repair.
    float readFiniteFloat(float fallback, const char* what);
    Vector2 readVector();
    Vector2 readFiniteVector(const Vector2& fallback, const char* what);
    void skip(std::size_t count);
    // A list count: at most `cap`, and `count` items of itemSize bytes must fit in the bytes left.
    std::uint32_t readCount(std::uint32_t cap, std::size_t itemSize, const char* what);
    // A u32 count of UTF-16 units and the units, as wide text; a lone surrogate becomes U+FFFD
    // (a repair).
    std::wstring readText(const char* what);

    // Notes a repair of the save, naming the field (unless quiet).
    void repaired(const std::string& what);
    // Writes the repairs noted so far to the error log, each naming the file, and forgets them.
    void logRepairs();
    // A quiet reader only checks a file: it logs nothing.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    [[noreturn]] void fail(const std::string& problem) const;

    std::size_t position() const { return m_pos; }
    std::size_t left() const { return m_end - m_pos; }
    const std::string& fileName() const { return m_file_name; }

private:
    const std::uint8_t* take(std::size_t count, const char* what);

    const std::vector<std::uint8_t>& m_bytes;
    std::string m_file_name;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_quiet = false;
    std::vector<std::string> m_repairs;
};
