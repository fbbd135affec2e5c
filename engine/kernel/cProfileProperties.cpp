#include "engine/kernel/cProfileProperties.h"

#include <locale>
#include <sstream>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/XmlEscape.h"
#include "engine/kernel/iXML.h"

namespace Engine
{

namespace
{

// The stream's default form in the classic locale, so a file reads the same everywhere.
template <class T> std::wstring formatNumber(T value)
{
    // The default precision rounds floating-point values to 6 significant digits, so 0.1234567 is
    // written as 0.123457. The classic locale keeps the point as decimal mark and adds no digit
    // grouping.
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::wstring formatColor(const DXColor& value)
{
    // Hexadecimal output is lower-case and not padded: a packed value of 0x00FF0000 becomes
    // "0xff0000".
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << L"0x" << std::hex << value.toARGB();
    return out.str();
}

// Appends one prop element per entry of the table.
template <class T, class Format>
void writeTable(std::wstring& out, const cProfileProperties::Table<T>& table, const wchar_t* type,
                Format format)
{
    // Name and value are escaped but the type is appended as it is, so callers must pass a type
    // text without markup characters.
    for (const auto& [name, value] : table)
    {
        out += L"<prop Name=\"";
        out += escapeXmlAttribute(narrowToWide(name));
        out += L"\" Val=\"";
        out += escapeXmlAttribute(format(value));
        out += L"\" Type=\"";
        out += type;
        out += L"\" />";
    }
}

// Parses the value into a zeroed temporary (the parsers leave it alone on an empty or unreadable
// text) and stores it under the name.
template <class T, class Parse>
void store(cProfileProperties::Table<T>& table, const std::string& name, const std::wstring& text,
           Parse parse)
{
    T value{};
    parse(value, text);
    table[name] = value;
}

} // namespace

// Assigning a fresh object also covers tables added later, whereas empty() lists its tables by
// hand and must be extended with each new one.
void cProfileProperties::clear()
{
    *this = cProfileProperties();
}

bool cProfileProperties::empty() const
{
    return floats.empty() && doubles.empty() && ints.empty() && uints.empty() && longs.empty() &&
           ulongs.empty() && longlongs.empty() && colors.empty() && bools.empty() && uint16s.empty() &&
           vectors.empty() && strings.empty() && wstrings.empty();
}

void cProfileProperties::read(const iXML& root)
{
    iXML* element = nullptr;
    for (std::size_t index = 0; root.getChildAt(index, element); ++index)
        readProperty(*element);
}

void cProfileProperties::readProperty(const iXML& element)
{
    const std::string name = wideToNarrow(element.getAttribute(L"Name"));
    const std::string type = wideToNarrow(element.getAttribute(L"Type"));
    const std::wstring& text = element.getAttribute(L"Val");

    // Numeric types go through store, so Type "Int" with Val "12" ends as 12 in ints. The two text
    // types skip it because the text itself is the value.
    if (type == "Float")
        store(floats, name, text, parseFloat);
    else if (type == "Double")
        store(doubles, name, text, parseDouble);
    else if (type == "Int")
        store(ints, name, text, parseInt);
    else if (type == "UInt")
        store(uints, name, text, parseUInt);
    else if (type == "Long")
        store(longs, name, text, parseLong);
    else if (type == "ULong")
        store(ulongs, name, text, parseULong);
    else if (type == "LongLong")
        store(longlongs, name, text, parseLongLong);
    else if (type == "DXColor")
        store(colors, name, text, parseDXColor);
    else if (type == "Bool")
        store(bools, name, text, parseBool);
    else if (type == "UInt16")
        store(uint16s, name, text, parseUInt16);
    else if (type == "Vector2")
        store(vectors, name, text, parseVector2);
    else if (type == "String")
        strings[name] = wideToNarrow(text);
    else if (type == "WString")
        wstrings[name] = text;
}

std::wstring cProfileProperties::toDocument() const
{
    // The result is still wide text; although the declaration names UTF-16, encoding the bytes and
    // adding the byte-order mark is left to the caller.
    std::wstring out = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props>";
    writeTable(out, floats, L"Float", formatNumber<float>);
    writeTable(out, doubles, L"Double", formatNumber<double>);
    writeTable(out, ints, L"Int", formatNumber<int>);
    writeTable(out, uints, L"UInt", formatNumber<unsigned int>);
    writeTable(out, longs, L"Long", formatNumber<long>);
    writeTable(out, ulongs, L"ULong", formatNumber<unsigned long>);
    writeTable(out, longlongs, L"LongLong", formatNumber<long long>);
    writeTable(out, colors, L"DXColor", formatColor);
    writeTable(out, bools, L"Bool", [](bool value) { return std::wstring(value ? L"1" : L"0"); });
    writeTable(out, uint16s, L"UInt16", [](std::uint16_t value) { return formatNumber<unsigned>(value); });
    // Both parts are formatted separately and joined by one blank, so (1.5, -2) becomes "1.5 -2".
    writeTable(out, vectors, L"Vector2",
               [](const Vector2& value) { return formatNumber(value.x) + L" " + formatNumber(value.y); });
    writeTable(out, strings, L"String", [](const std::string& value) { return narrowToWide(value); });
    writeTable(out, wstrings, L"WString", [](const std::wstring& value) { return value; });
    out += L"</Props>";
    return out;
}

} // namespace Engine
