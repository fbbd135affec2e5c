/*
 * Walks a cursor through the bytes of a save, with the typed readers built on take(), which checks
 * the bytes left before it moves the cursor. Fields carry no tags, so they must be read in the
 * order they were written. Damage that breaks the layout ends in fail(), which throws; a bad value
 * that leaves the layout intact is replaced, and its note waits in m_repairs for logRepairs().
 */
#include "game/state/cSaveReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"

cSaveReader::cSaveReader(const std::vector<std::uint8_t>& bytes, std::string fileName, std::size_t end)
    : m_bytes(bytes), m_file_name(std::move(fileName)), m_end(end < bytes.size() ? end : bytes.size())
{
}

const std::uint8_t* cSaveReader::take(std::size_t count, const char* what)
{
    // Compared with what is left rather than by adding to m_pos, so a huge count cannot wrap past
    // the check.
    if (count > left())
        fail(std::string("the file ends inside ") + what);
    const std::uint8_t* data = m_bytes.data() + m_pos;
    m_pos += count;
    return data;
}

std::uint8_t cSaveReader::readByte()
{
    return *take(1, "a byte field");
}

std::uint32_t cSaveReader::readUInt()
{
    // Lowest byte first, whatever the machine's own order: 2C 01 00 00 gives 300.
    const std::uint8_t* data = take(4, "a 32-bit field");
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

std::int32_t cSaveReader::readInt()
{
    return static_cast<std::int32_t>(readUInt());
}

float cSaveReader::readFloat()
{
    const std::uint32_t bits = readUInt();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float cSaveReader::readFiniteFloat(float fallback, const char* what)
{
    const float value = readFloat();
    if (std::isfinite(value))
        return value;
    repaired(std::string(what) + " was not a finite number");
    return fallback;
}

Vector2 cSaveReader::readVector()
{
    // Two statements fix the order, x before y; as arguments of one call they could be read in
    // either order.
    const float x = readFloat();
    const float y = readFloat();
    return Vector2(x, y);
}

Vector2 cSaveReader::readFiniteVector(const Vector2& fallback, const char* what)
{
    const Vector2 value = readVector();
    if (std::isfinite(value.x) && std::isfinite(value.y))
        return value;
    repaired(std::string(what) + " was not a finite point");
    return fallback;
}

void cSaveReader::skip(std::size_t count)
{
    take(count, "reserved bytes");
}

std::uint32_t cSaveReader::readCount(std::uint32_t cap, std::size_t itemSize, const char* what)
{
    const std::size_t at = m_pos;
    const std::uint32_t count = readUInt();
    if (count > cap)
    {
        // Steps back over the count, so that fail() reports the offset where it starts.
        m_pos = at;
        fail(std::string("the count of ") + what + " " + std::to_string(count) + " is above " +
             std::to_string(cap));
    }
    // Dividing avoids an overflowing product: with 10 bytes left and items of 4, 10 / 4 = 2, so a
    // count of 3 is refused. An item size of 0 skips the check.
    if (itemSize != 0 && count > left() / itemSize)
    {
        m_pos = at;
        fail(std::string("the count of ") + what + " " + std::to_string(count) + " does not fit in the file");
    }
    return count;
}

std::wstring cSaveReader::readText(const char* what)
{
    const std::uint32_t count = readCount(kMaxTextUnits, 2, what);
    const std::uint8_t* data = take(std::size_t(count) * 2, what);
    std::u16string units(count, u'\0');
    for (std::uint32_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    std::wstring text = utf16ToWide(units);
    // The conversion turns each lone surrogate into U+FFFD; any other U+FFFD was in the file already.
    const auto replacements = [](const auto& string) { return std::count(string.begin(), string.end(), 0xFFFD); };
    // With one U+FFFD stored and one lone surrogate, 2 - 1 = 1 repair is noted.
    if (const auto lone = replacements(text) - replacements(units); lone > 0)
        repaired(std::string(what) + " held " + std::to_string(lone) + " lone surrogate" + (lone == 1 ? "" : "s") +
                 ", each now U+FFFD");
    return text;
}

void cSaveReader::repaired(const std::string& what)
{
    if (!m_quiet)
        m_repairs.push_back(what);
}

void cSaveReader::logRepairs()
{
    for (const std::string& what : m_repairs)
        Engine::logErrorLine("The saved game \"" + m_file_name + "\" was repaired: " + what + ".");
    // Emptied so that a second call does not log the same repairs again.
    m_repairs.clear();
}

void cSaveReader::fail(const std::string& problem) const
{
    Engine::failWithError("The saved game \"" + m_file_name + "\" is damaged: " + problem + " (byte " +
                          std::to_string(m_pos) + ").");
}
