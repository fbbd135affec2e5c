#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Wide text stored as a UTF-16 little-endian file with a byte-order mark, the form of the user
// files the engine writes as XML text (the profile list and the profile property files).

// The bytes of such a file: FF FE (left out when byte_order_mark is false), then each UTF-16 code unit
// of the text, low byte first.
std::vector<std::uint8_t> utf16FileBytes(const std::wstring& text, bool byte_order_mark = true);

// Writes the text as such a file into the user folder (Engine::iFileManager::create, truncating;
// the file replaces its previous version in one step) and answers the number of bytes written,
// 2 + 2 x the text's UTF-16 length (without the mark, 2 less). Throws Engine::cString naming the file when it cannot be created,
// written or committed; the previous version is then kept.
std::size_t writeUtf16File(const std::wstring& text, const std::string& name, bool byte_order_mark = true);
