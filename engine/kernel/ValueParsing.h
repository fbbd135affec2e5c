#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/Vector3.h"

// Text-to-value rules shared by the configuration stores, the XML readers and every widget that
// reads an attribute. A parser never throws: a text that cannot be read leaves the target as it
// was, so the caller's default survives. Each returns the target.

float& parseFloat(float& target, const std::wstring& text);
double& parseDouble(double& target, const std::wstring& text);
int& parseInt(int& target, const std::wstring& text);
unsigned int& parseUInt(unsigned int& target, const std::wstring& text);
long& parseLong(long& target, const std::wstring& text);
long long& parseLongLong(long long& target, const std::wstring& text);
std::uint16_t& parseUInt16(std::uint16_t& target, const std::wstring& text);
// Hexadecimal after a leading "0x" (lower-case x only), decimal otherwise.
unsigned long& parseULong(unsigned long& target, const std::wstring& text);
// The whole text as one hexadecimal number, blanks and an "0x" or "0X" in front allowed; false, and
// value unchanged, when it holds none.
bool readHexadecimal(const std::wstring& text, unsigned long& value);
// "0" false, "1" true, anything else leaves the target.
bool& parseBool(bool& target, const std::wstring& text);
// RRGGBB (alpha kept) or AARRGGBB, hexadecimal, optional "0x".
DXColor& parseDXColor(DXColor& target, const std::wstring& text);
// x, one separator character, y (and z).
Vector2& parseVector2(Vector2& target, const std::wstring& text);
Vector3& parseVector3(Vector3& target, const std::wstring& text);
// The first white-space-delimited word, as a narrow string.
std::string parseWord(const std::wstring& text);
