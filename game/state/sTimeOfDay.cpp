/*
 * Converts between text, a count of seconds, saved data and the three fields of a time. Parsing
 * moves one position through the word: the helpers read a number or step over a colon, and each
 * format error is thrown from one place. Reading and writing a save must keep the same field
 * order.
 */
#include "game/state/sTimeOfDay.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"

namespace
{

std::wstring twoDigits(std::uint32_t value)
{
    return (value < 10 ? L"0" : L"") + std::to_wstring(value);
}

// Reads an unsigned number at pos, saturating; false when no digit stands there.
bool readNumber(const std::string& word, std::size_t& pos, std::uint32_t& out)
{
    const std::size_t start = pos;
    std::uint64_t value = 0;
    while (pos < word.size() && word[pos] >= '0' && word[pos] <= '9')
    {
        // Clamping at each digit keeps value at 4294967295 or less, so the next value * 10 + 9
        // cannot overflow 64 bits however long the number is.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(word[pos] - '0'), UINT32_MAX);
        ++pos;
    }
    if (pos == start)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

[[noreturn]] void invalidFormat()
{
    throw Engine::cString(std::string("Invalid time format"));
}

void expectSeparator(const std::string& word, std::size_t& pos)
{
    if (pos >= word.size() || word[pos] != ':')
        invalidFormat();
    ++pos;
}

} // namespace

void sTimeOfDay::parse(const Engine::iXML& node, std::wstring_view attribute)
{
    parse(node.getAttribute(attribute));
}

void sTimeOfDay::parse(const std::wstring& text)
{
    const std::string word = parseWord(text);
    std::size_t pos = 0;
    std::uint32_t read_hours = 0;
    std::uint32_t read_minutes = 0;
    // A missing number leaves nothing for the separator after it to follow.
    if (!readNumber(word, pos, read_hours))
        invalidFormat();
    expectSeparator(word, pos);
    if (!readNumber(word, pos, read_minutes))
        invalidFormat();
    // Stored only once both numbers are read, so a throw before this leaves the time unchanged. A
    // wrong separator after the minutes throws with hours and minutes already replaced.
    hours = read_hours;
    minutes = read_minutes;
    // "12:30" names no seconds: they stay as they were.
    if (pos == word.size())
        return;
    expectSeparator(word, pos);
    readNumber(word, pos, seconds);
}

float sTimeOfDay::toSeconds() const
{
    // The double constants keep the products from wrapping in 32 bits; as a float, whole seconds
    // are exact up to 16777216.
    return static_cast<float>(hours * 3600.0 + minutes * 60.0 + seconds);
}

void sTimeOfDay::setSeconds(float x)
{
    // Beyond this, hours no longer fit their field.
    constexpr double kLongest = 4294967295.0 * 3600.0;
    const double total = std::isfinite(x) && x > 0.0f ? std::min<double>(x, kLongest) : 0.0;
    hours = static_cast<std::uint32_t>(total / 3600.0);
    // For x = 3725.5: hours 1, rest 125.5, minutes 2, seconds 5.
    const double rest = total - hours * 3600.0;
    minutes = static_cast<std::uint32_t>(rest / 60.0);
    seconds = static_cast<std::uint32_t>(rest - minutes * 60.0);
}

bool sTimeOfDay::isEarlier(const sTimeOfDay& other) const
{
    // Compares fields, not lengths: 0:90:0 is earlier than 1:0:0 although it holds more seconds.
    return std::tie(hours, minutes, seconds) < std::tie(other.hours, other.minutes, other.seconds);
}

std::wstring sTimeOfDay::toText(bool hide_hours) const
{
    std::wstring text = twoDigits(minutes) + L":" + twoDigits(seconds);
    return hide_hours ? text : twoDigits(hours) + L":" + text;
}

void sTimeOfDay::read(cSaveReader& in)
{
    hours = in.readUInt();
    minutes = in.readUInt();
    seconds = in.readUInt();
}

void sTimeOfDay::write(cSaveWriter& out) const
{
    out.writeUInt(hours);
    out.writeUInt(minutes);
    out.writeUInt(seconds);
}
