#include "engine/kernel/TextUtils.h"

#include <cstring>

// Invalid input never stops a conversion: each bad piece becomes U+FFFD and the rest is kept.
// For UTF-8 the bad pieces are the "maximal subparts" of the Unicode standard (the same choice as
// the WHATWG decoder): a lead byte followed by fewer valid continuation bytes than it announces
// yields one U+FFFD for the lead and the valid continuations seen so far; the byte that broke the
// sequence is then read afresh. A byte that can never start a sequence (80-BF, C0, C1, F5-FF)
// yields one U+FFFD on its own. Overlong forms, encoded surrogates (ED A0-BF ..) and values above
// U+10FFFF are caught on their second byte.

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(std::uint32_t cp)
{
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// A code point that can be encoded: not a surrogate and not above U+10FFFF.
std::uint32_t validCodePoint(wchar_t c)
{
    const auto cp = static_cast<std::uint32_t>(c);
    if (cp > 0x10FFFF || isSurrogate(cp))
    {
        return kReplacement;
    }
    return cp;
}

// Decodes the UTF-8 bytes [data, data + size); with stopAtNul the result ends before the first
// NUL byte (a NUL is never part of a valid sequence, so it also ends any open one).
std::wstring decodeUtf8(const char* data, std::size_t size, bool stopAtNul)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::wstring out;
    // Every code point takes at least one byte, so the size is an upper bound.
    out.resize(size);
    wchar_t* dst = out.data();
    std::size_t i = 0;
    while (i < size)
    {
        // Plain ASCII eight bytes at a time.
        while (i + 8 <= size)
        {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, bytes + i, sizeof chunk);
            if ((chunk & 0x8080808080808080ull) != 0)
            {
                break;
            }
            if (stopAtNul && ((chunk - 0x0101010101010101ull) & ~chunk & 0x8080808080808080ull) != 0)
            {
                break; // a NUL among them: take the slow path
            }
            for (int k = 0; k < 8; ++k)
            {
                *dst++ = static_cast<wchar_t>(bytes[i + k]);
            }
            i += 8;
        }
        if (i >= size)
        {
            break;
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            if (lead == 0 && stopAtNul)
            {
                break;
            }
            *dst++ = static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        int need = 0;
        std::uint32_t cp = 0;
        unsigned char low = 0x80; // allowed range of the first continuation byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            need = 1;
            cp = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            need = 2;
            cp = lead & 0x0Fu;
            if (lead == 0xE0)
            {
                low = 0xA0; // below: overlong
            }
            else if (lead == 0xED)
            {
                high = 0x9F; // above: surrogates
            }
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            need = 3;
            cp = lead & 0x07u;
            if (lead == 0xF0)
            {
                low = 0x90; // below: overlong
            }
            else if (lead == 0xF4)
            {
                high = 0x8F; // above: beyond U+10FFFF
            }
        }
        else
        {
            *dst++ = static_cast<wchar_t>(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < need; ++k, ++j)
        {
            if (j >= size)
            {
                complete = false;
                break;
            }
            const unsigned char c = bytes[j];
            if (c < low || c > high)
            {
                complete = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3Fu);
            low = 0x80;
            high = 0xBF;
        }
        *dst++ = static_cast<wchar_t>(complete ? cp : kReplacement);
        i = j;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

// Bytes the UTF-8 form of c takes, U+FFFD (three bytes) standing in for an invalid value.
// Branch-free so the counting loop vectorises: surrogates already count three, values above
// U+10FFFF (negative ones included) count four less one.
std::size_t utf8Length(wchar_t c)
{
    const auto cp = static_cast<std::uint32_t>(c);
    return 1u + (cp >= 0x80u) + (cp >= 0x800u) + (cp >= 0x10000u) - (cp > 0x10FFFFu);
}

// Encodes the wide text as UTF-8; with stopAtNul the result ends before the first NUL.
std::string encodeUtf8(const std::wstring& text, bool stopAtNul)
{
    std::size_t count = text.size();
    if (stopAtNul)
    {
        const std::size_t nul = text.find(L'\0');
        if (nul != std::wstring::npos)
        {
            count = nul;
        }
    }
    const wchar_t* src = text.data();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        bytes += utf8Length(src[i]);
    }
    std::string out;
    out.resize(bytes);
    char* dst = out.data();
    std::size_t i = 0;
    while (i < count)
    {
        // A run of ASCII without the checks below.
        while (i < count && static_cast<std::uint32_t>(src[i]) < 0x80u)
        {
            *dst++ = static_cast<char>(src[i++]);
        }
        if (i == count)
        {
            break;
        }
        const std::uint32_t cp = validCodePoint(src[i++]);
        if (cp < 0x800)
        {
            *dst++ = static_cast<char>(0xC0 | (cp >> 6));
            *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            *dst++ = static_cast<char>(0xE0 | (cp >> 12));
            *dst++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
        else
        {
            *dst++ = static_cast<char>(0xF0 | (cp >> 18));
            *dst++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *dst++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string wideToNarrow(const std::wstring& text)
{
    return encodeUtf8(text, false);
}

std::wstring narrowToWide(const std::string& text)
{
    return decodeUtf8(text.data(), text.size(), false);
}

std::wstring toWString(const char* text)
{
    if (text == nullptr)
    {
        return {};
    }
    return decodeUtf8(text, std::strlen(text), false);
}

std::wstring utf8ToWide(const std::string& text)
{
    return decodeUtf8(text.data(), text.size(), true);
}

std::string wideToUtf8(const std::wstring& text)
{
    return encodeUtf8(text, true);
}

std::wstring utf16ToWide(const std::u16string& units)
{
    std::wstring out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
        {
            const std::uint32_t lowUnit = units[i + 1];
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lowUnit - 0xDC00)));
            ++i;
        }
        else if (isSurrogate(u))
        {
            out.push_back(static_cast<wchar_t>(kReplacement));
        }
        else
        {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

std::u16string wideToUtf16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t c : text)
    {
        const std::uint32_t cp = validCodePoint(c);
        if (cp >= 0x10000)
        {
            const std::uint32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

void toLowerW(std::wstring& text)
{
    for (wchar_t& c : text)
    {
        if (c >= L'A' && c <= L'Z')
        {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
}

void toLowerA(std::string& text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

std::wstring intToWString(int value)
{
    return std::to_wstring(value);
}

void expandLineBreaks(std::wstring& text)
{
    std::size_t write = 0;
    std::size_t read = 0;
    const std::size_t size = text.size();
    while (read < size)
    {
        if (text[read] == L'/' && read + 1 < size && text[read + 1] == L'n')
        {
            text[write++] = L'\n';
            read += 2;
        }
        else
        {
            text[write++] = text[read++];
        }
    }
    text.resize(write);
}

std::wstring escapeXml(const std::wstring& text)
{
    // One pass gives the same result as replacing "&" first and then each other character: no
    // entity contains any of the five characters except the ampersand.
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text)
    {
        switch (c)
        {
        case L'&':
            out += L"&amp;";
            break;
        case L'\'':
            out += L"&apos;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        default:
            out.push_back(c);
            break;
        }
    }
    return out;
}
