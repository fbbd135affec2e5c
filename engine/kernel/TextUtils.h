#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Conversions between the engine's wide texts (std::wstring, one code point per wchar_t) and the
// encodings at its boundaries: UTF-8 for file names, logs and libraries, UTF-16 for stored files.

// Wide text to a narrow (UTF-8) string. Invalid code points (lone surrogates, values above
// U+10FFFF) become U+FFFD.
std::string wideToNarrow(const std::wstring& text);
// Narrow (UTF-8) string to wide text; an invalid byte sequence becomes one U+FFFD.
std::wstring narrowToWide(const std::string& text);
// narrowToWide of a NUL-terminated narrow text; an empty text for a null pointer.
std::wstring toWString(const char* text);

// UTF-8 <-> wide, both ending at the first NUL. Invalid sequences become U+FFFD.
std::wstring utf8ToWide(const std::string& text);
std::string wideToUtf8(const std::wstring& text);

// UTF-16 code units <-> wide text. Surrogate pairs join into one code point; a lone surrogate
// becomes U+FFFD. Code points above U+FFFF are written as surrogate pairs.
std::wstring utf16ToWide(const std::u16string& units);
std::u16string wideToUtf16(const std::wstring& text);

// Lower-case in place: only A-Z change.
void toLowerW(std::wstring& text);
void toLowerA(std::string& text);

// Decimal text of a number, a minus sign for negative values, no padding.
std::wstring intToWString(int value);

// Every two-character sequence "/n" becomes one line feed, in place.
void expandLineBreaks(std::wstring& text);

// Replaces & ' > < " by their XML entities (the ampersand first, so nothing is escaped twice).
std::wstring escapeXml(const std::wstring& text);
