#include "engine/kernel/XmlEscape.h"

#include <expat.h>

#include "engine/kernel/TextUtils.h"

namespace
{

bool isXmlChar(wchar_t c)
{
    const auto cp = static_cast<unsigned long>(c);
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// escapeXml, then the characters that need a reference or cannot be written. escapeXml's output
// holds no such character but the ones of the text, so nothing is replaced twice.
std::wstring escape(const std::wstring& text, bool keepTabAndLineFeed)
{
    const std::wstring entities = escapeXml(text);
    std::wstring out;
    out.reserve(entities.size());
    for (const wchar_t c : entities)
    {
        if ((c == L'\t' || c == L'\n') && keepTabAndLineFeed)
            out.push_back(c);
        else if (c == L'\t')
            out += L"&#9;";
        else if (c == L'\n')
            out += L"&#10;";
        else if (c == L'\r')
            out += L"&#13;";
        else if (!isXmlChar(c))
            out.push_back(L'\uFFFD');
        else
            out.push_back(c);
    }
    return out;
}

bool isAsciiNameChar(wchar_t c, bool first)
{
    const bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L':';
    return letter || (!first && ((c >= L'0' && c <= L'9') || c == L'-' || c == L'.'));
}

// Whether expat, reading UTF-16 little-endian as the engine's writers produce it, takes "<name/>"
// as a document. Only asked for names without ASCII syntax characters, so the answer is about the
// name alone.
bool expatTakesName(const std::wstring& name)
{
    const std::u16string units = wideToUtf16(L"<" + name + L"/>");
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units)
    {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    XML_Parser parser = XML_ParserCreate("UTF-16LE");
    if (!parser)
        return false;
    const bool parsed =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed;
}

} // namespace

std::wstring escapeXmlAttribute(const std::wstring& text)
{
    return escape(text, false);
}

std::wstring escapeXmlText(const std::wstring& text)
{
    return escape(text, true);
}

bool isXmlName(const std::wstring& text)
{
    if (text.empty())
        return false;
    bool ascii = true;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (static_cast<unsigned long>(text[i]) >= 0x80)
            ascii = false;
        else if (!isAsciiNameChar(text[i], i == 0))
            return false;
    }
    return ascii || expatTakesName(text);
}
