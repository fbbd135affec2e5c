#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
class iFile;
}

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

// Writes count wide characters from the buffer to the open file as UTF-16 little-endian code units
// (two bytes each; a character above U+FFFF takes two units). Answers the file's write result: the
// number of bytes written, or -1 when the write failed.
std::int32_t writeWideCharacters(Engine::iFile& file, const wchar_t* characters, std::size_t count);

// Reads a text stored as an unsigned 32-bit little-endian count n followed by n UTF-16 code units
// (the wide form) or n bytes (the narrow form) from the first size bytes. Answers the bytes taken,
// 4 + 2n or 4 + n, with the text in out; a count of 0 takes 4 bytes and leaves out unchanged. When
// the bytes end before the count or the text, nothing is taken: the answer is 0 and out is unchanged.
std::size_t readCountedText(const std::uint8_t* bytes, std::size_t size, std::wstring& out);
std::size_t readCountedText(const std::uint8_t* bytes, std::size_t size, std::string& out);
