#include "engine/kernel/ValueParsing.h"

#include <locale>
#include <sstream>

#include "engine/kernel/TextUtils.h"

// Every parser reads through a wide string stream in the classic "C" locale, so the results do not
// depend on the user's locale (decimal point, digit grouping). A value is stored only when the
// extraction succeeds.

namespace
{

std::wistringstream makeStream(const std::wstring& text)
{
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    return in;
}

template <typename T> T& parseNumber(T& target, const std::wstring& text)
{
    if (text.empty())
    {
        return target;
    }
    std::wistringstream in = makeStream(text);
    T value{};
    if (in >> value)
    {
        target = value;
    }
    return target;
}

bool startsWithHexPrefix(const std::wstring& text)
{
    return text.size() >= 2 && text[0] == L'0' && text[1] == L'x';
}

} // namespace

float& parseFloat(float& target, const std::wstring& text)
{
    return parseNumber(target, text);
}

double& parseDouble(double& target, const std::wstring& text)
{
    return parseNumber(target, text);
}

int& parseInt(int& target, const std::wstring& text)
{
    return parseNumber(target, text);
}

unsigned int& parseUInt(unsigned int& target, const std::wstring& text)
{
    return parseNumber(target, text);
}

long& parseLong(long& target, const std::wstring& text)
{
    return parseNumber(target, text);
}

long long& parseLongLong(long long& target, const std::wstring& text)
{
    return parseNumber(target, text);
}

std::uint16_t& parseUInt16(std::uint16_t& target, const std::wstring& text)
{
    return parseNumber(target, text);
}

unsigned long& parseULong(unsigned long& target, const std::wstring& text)
{
    if (text.empty())
    {
        return target;
    }
    std::wistringstream in = makeStream(startsWithHexPrefix(text) ? text.substr(2) : text);
    if (startsWithHexPrefix(text))
    {
        in >> std::hex;
    }
    unsigned long value = 0;
    if (in >> value)
    {
        target = value;
    }
    return target;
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
    if (text.empty())
    {
        return target;
    }
    std::wistringstream in = makeStream(startsWithHexPrefix(text) ? text.substr(2) : text);
    unsigned long value = 0;
    if (!(in >> std::hex >> value))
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

// Once a part cannot be read the stream stays failed, so the parts after it keep their values too.
Vector2& parseVector2(Vector2& target, const std::wstring& text)
{
    std::wistringstream in = makeStream(text);
    float value = 0.0f;
    if (in >> value)
    {
        target.x = value;
    }
    in.get();
    if (in >> value)
    {
        target.y = value;
    }
    return target;
}

Vector3& parseVector3(Vector3& target, const std::wstring& text)
{
    std::wistringstream in = makeStream(text);
    float value = 0.0f;
    if (in >> value)
    {
        target.x = value;
    }
    in.get();
    if (in >> value)
    {
        target.y = value;
    }
    in.get();
    if (in >> value)
    {
        target.z = value;
    }
    return target;
}

std::string parseWord(const std::wstring& text)
{
    std::istringstream in(wideToNarrow(text));
    in.imbue(std::locale::classic());
    std::string word;
    in >> word;
    return word;
}
