#include "engine/kernel/ValueParsing.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "engine/kernel/TextUtils.h"

// The parsers read numbers by hand, by the rules a wide string stream follows in the classic "C"
// locale (what they were first built on, and what stored files were written for): blanks skipped, at
// most one sign, then digits; reading stops at the first character that cannot continue the number and
// the rest of the text is ignored. An unfinished number ("-", ".", "1e", "0x"), one that does not fit
// its type, and anything but decimal digits in a real number ("nan", "inf", "0x1p3" reads as 0) is no
// value: the target keeps its value. The user's locale plays no part.
//
// Layouts are read attribute by attribute when screens are built, so these run thousands of times per
// screen; a stream costs a locale and its facets per call, reading by hand costs a few comparisons.

namespace
{

// The part of the text not read yet.
struct sCursor
{
    const wchar_t* at;
    const wchar_t* end;

    explicit sCursor(const std::wstring& text) : at(text.data()), end(text.data() + text.size()) {}
    bool atEnd() const { return at == end; }
};

// The blanks of the "C" locale: space, tab, line feed, vertical tab, form feed, carriage return.
bool isBlank(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

void skipBlanks(sCursor& in)
{
    while (!in.atEnd() && isBlank(*in.at))
        ++in.at;
}

// Takes a '+' or '-' in front; true for '-'.
bool readSign(sCursor& in)
{
    if (in.atEnd() || (*in.at != L'+' && *in.at != L'-'))
        return false;
    return *in.at++ == L'-';
}

// The value of an ASCII digit in base 10 or 16, or -1.
int digitValue(wchar_t c, int base)
{
    if (c >= L'0' && c <= L'9')
        return static_cast<int>(c - L'0');
    if (base == 16 && c >= L'a' && c <= L'f')
        return static_cast<int>(c - L'a') + 10;
    if (base == 16 && c >= L'A' && c <= L'F')
        return static_cast<int>(c - L'A') + 10;
    return -1;
}

// Reads an integer of type T in base 10 or 16 (where an "0x" or "0X" in front of the digits is taken
// too). A minus in front of an unsigned type wraps the value round, as the stream does ("-1" is the
// largest value); a value past the type's range is no value.
template <typename T> bool readInteger(sCursor& in, int base, T& out)
{
    skipBlanks(in);
    const bool negative = readSign(in);

    // Leading zeros, and in hexadecimal one "0x" or "0X" prefix, which is no digit: "0x" alone is no
    // number, and an "x" after the prefix's digits ends the number ("0x0x5" reads as 0).
    bool sawDigit = false;
    for (; !in.atEnd(); ++in.at)
    {
        if (*in.at == L'0' && (!sawDigit || base == 10))
            sawDigit = true;
        else if (sawDigit && base == 16 && (*in.at == L'x' || *in.at == L'X'))
        {
            sawDigit = false;
            ++in.at;
            break;
        }
        else
            break;
    }

    using Wide = unsigned long long;
    const Wide limit = negative && std::is_signed_v<T> ? Wide(0) - static_cast<Wide>(std::numeric_limits<T>::min())
                                                       : static_cast<Wide>(std::numeric_limits<T>::max());
    Wide magnitude = 0;
    bool overflow = false;
    for (; !in.atEnd(); ++in.at)
    {
        const int digit = digitValue(*in.at, base);
        if (digit < 0)
            break;
        sawDigit = true;
        if (magnitude > limit / static_cast<Wide>(base))
            overflow = true;
        else
        {
            magnitude *= static_cast<Wide>(base);
            overflow = overflow || magnitude > limit - static_cast<Wide>(digit);
            magnitude += static_cast<Wide>(digit);
        }
    }
    if (!sawDigit || overflow)
        return false;
    out = negative ? static_cast<T>(Wide(0) - magnitude) : static_cast<T>(magnitude);
    return true;
}

// The "C" locale, for the rare number whose conversion falls outside the type's normal range.
locale_t classicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Converts the collected characters (ASCII: sign, digits, point, exponent) as strtof/strtod in the
// "C" locale would, with the stream's verdict: all characters must make the number, and a value too
// large for the type is no value, while one too small to tell from 0 reads as what strtod gives.
template <typename T> bool convertReal(std::string_view number, T& out)
{
    const char* first = number.data();
    const char* last = first + number.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;

    T value{};
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ptr != last || result.ec == std::errc::invalid_argument)
        return false;
    if (result.ec == std::errc::result_out_of_range)
    {
        const std::string terminated(number);
        if constexpr (std::is_same_v<T, float>)
            value = strtof_l(terminated.c_str(), nullptr, classicLocale());
        else
            value = strtod_l(terminated.c_str(), nullptr, classicLocale());
        if (std::isinf(value))
            return false;
    }
    out = value;
    return true;
}

// Reads a real number: an optional sign, digits with at most one point, and an exponent with its own
// optional sign after at least one digit.
template <typename T> bool readReal(sCursor& in, T& out)
{
    skipBlanks(in);
    std::string number;
    if (!in.atEnd() && (*in.at == L'+' || *in.at == L'-'))
        number += static_cast<char>(*in.at++);

    bool mantissa = false;
    for (; !in.atEnd() && *in.at == L'0'; ++in.at)
    {
        if (!mantissa)
            number += '0';
        mantissa = true;
    }

    bool point = false;
    bool exponent = false;
    while (!in.atEnd())
    {
        const wchar_t c = *in.at;
        if (c == L'.' && !point && !exponent)
        {
            number += '.';
            point = true;
        }
        else if ((c == L'e' || c == L'E') && !exponent && mantissa)
        {
            number += 'e';
            exponent = true;
            if (++in.at == in.end)
                break;
            if (*in.at != L'+' && *in.at != L'-')
                continue; // the exponent's digits are read by the loop
            number += static_cast<char>(*in.at);
        }
        else if (c >= L'0' && c <= L'9')
        {
            number += static_cast<char>(c);
            mantissa = true;
        }
        else
            break;
        ++in.at;
    }
    return convertReal(number, out);
}

template <typename T> T& parseInteger(T& target, const std::wstring& text)
{
    sCursor in(text);
    readInteger(in, 10, target);
    return target;
}

template <typename T> T& parseReal(T& target, const std::wstring& text)
{
    sCursor in(text);
    readReal(in, target);
    return target;
}

bool startsWithHexPrefix(const std::wstring& text)
{
    return text.size() >= 2 && text[0] == L'0' && text[1] == L'x';
}

// Reads the parts of a vector one after another, each after exactly one separator character; once a
// part cannot be read, the parts after it keep their values too.
template <std::size_t N> void readParts(const std::wstring& text, float* const (&parts)[N])
{
    sCursor in(text);
    for (std::size_t i = 0; i < N; ++i)
    {
        if (i > 0)
        {
            if (in.atEnd())
                return;
            ++in.at;
        }
        if (!readReal(in, *parts[i]))
            return;
    }
}

} // namespace

float& parseFloat(float& target, const std::wstring& text)
{
    return parseReal(target, text);
}

double& parseDouble(double& target, const std::wstring& text)
{
    return parseReal(target, text);
}

int& parseInt(int& target, const std::wstring& text)
{
    return parseInteger(target, text);
}

unsigned int& parseUInt(unsigned int& target, const std::wstring& text)
{
    return parseInteger(target, text);
}

long& parseLong(long& target, const std::wstring& text)
{
    return parseInteger(target, text);
}

long long& parseLongLong(long long& target, const std::wstring& text)
{
    return parseInteger(target, text);
}

std::uint16_t& parseUInt16(std::uint16_t& target, const std::wstring& text)
{
    return parseInteger(target, text);
}

unsigned long& parseULong(unsigned long& target, const std::wstring& text)
{
    sCursor in(text);
    if (startsWithHexPrefix(text))
    {
        in.at += 2;
        readInteger(in, 16, target);
    }
    else
        readInteger(in, 10, target);
    return target;
}

bool readHexadecimal(const std::wstring& text, unsigned long& value)
{
    sCursor in(text);
    return readInteger(in, 16, value);
}

bool& parseBool(bool& target, const std::wstring& text)
{
    int value = -1;
    parseInt(value, text);
    if (value == 0)
    {
        target = false;
    }
    else if (value == 1)
    {
        target = true;
    }
    return target;
}

// The length rule counts the whole text as given, "0x" included: "ff0000" and "0xff00" are read as
// RRGGBB, "80ff0000" and "0xff0000" as AARRGGBB.
DXColor& parseDXColor(DXColor& target, const std::wstring& text)
{
    sCursor in(text);
    if (startsWithHexPrefix(text))
        in.at += 2;
    unsigned long value = 0;
    if (!readInteger(in, 16, value))
    {
        return target;
    }
    const DXColor read = DXColor::fromARGB(static_cast<std::uint32_t>(value & 0xFFFFFFFFul));
    target.r = read.r;
    target.g = read.g;
    target.b = read.b;
    if (text.size() >= 7)
    {
        target.a = read.a;
    }
    return target;
}

Vector2& parseVector2(Vector2& target, const std::wstring& text)
{
    readParts(text, {&target.x, &target.y});
    return target;
}

Vector3& parseVector3(Vector3& target, const std::wstring& text)
{
    readParts(text, {&target.x, &target.y, &target.z});
    return target;
}

std::string parseWord(const std::wstring& text)
{
    const std::string narrow = wideToNarrow(text);
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t first = 0;
    while (first < narrow.size() && blank(narrow[first]))
        ++first;
    std::size_t last = first;
    while (last < narrow.size() && !blank(narrow[last]))
        ++last;
    return narrow.substr(first, last - first);
}
