#pragma once

#include <string>

// Helpers for the files the engine writes as XML text (the settings file, the missing-text dump), so
// that whatever text a caller stored reads back the same through the engine's XML reader.

// An attribute value: & ' > < " become their entities (escapeXml), tab, line feed and carriage
// return become character references (a reader would otherwise turn them into blanks), and
// characters that XML 1.0 cannot carry at all (other control characters, U+FFFE, U+FFFF, lone
// surrogates) become U+FFFD.
std::wstring escapeXmlAttribute(const std::wstring& text);

// Element text: as escapeXmlAttribute, except that tab and line feed are kept as they are.
std::wstring escapeXmlText(const std::wstring& text);

// Whether the text can be written as an element or attribute name and read back: ASCII letters, "_"
// and ":", after the first character also digits, "-" and "."; a name with other characters only
// when the XML reader (expat) accepts it, which it does for the letters of most scripts but for no
// character outside the Basic Multilingual Plane.
bool isXmlName(const std::wstring& text);
