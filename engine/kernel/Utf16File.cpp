/*
 * Converts between wide text and little-endian bytes, for whole files and for counted texts inside
 * a buffer. Both writers get their bytes from utf16FileBytes, and both readers let readCount check
 * the size before they touch the text or the output.
 */
#include "engine/kernel/Utf16File.h"

#include <climits>
#include <cstdint>
#include <memory>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"

std::vector<std::uint8_t> utf16FileBytes(const std::wstring& text, bool byte_order_mark)
{
    const std::u16string units = wideToUtf16(text);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + units.size() * 2);
    if (byte_order_mark)
    {
        bytes.push_back(0xFF);
        bytes.push_back(0xFE);
    }
    // U+1F600 becomes the units D83D DE00, stored as 3D D8 00 DE. Shifting and masking fix this
    // order whatever the byte order of the machine.
    for (const char16_t unit : units)
    {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::size_t writeUtf16File(const std::wstring& text, const std::string& name, bool byte_order_mark)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (!files)
        throw Engine::cString("Can't write file \"" + name + "\": there is no file manager.");
    const std::vector<std::uint8_t> bytes = utf16FileBytes(text, byte_order_mark);
    std::unique_ptr<Engine::iFile> file = files->create(name, true);
    // A failed write leaves the new version uncommitted: the exception unwinds past the file, which
    // throws that version away and keeps the previous one.
    if (file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) !=
        static_cast<std::int32_t>(bytes.size()))
        throw Engine::cString("Can't write file \"" + name + "\".");
    if (file->close() != 0)
        throw Engine::cString("Can't close file \"" + name + "\".");
    return bytes.size();
}

std::int32_t writeWideCharacters(Engine::iFile& file, const wchar_t* characters, std::size_t count)
{
    const std::vector<std::uint8_t> bytes = utf16FileBytes(std::wstring(characters, count), false);
    // The result is a signed 32-bit count, so a larger buffer could not be reported and is refused
    // before anything is written.
    if (bytes.size() > INT32_MAX)
        return -1;
    return file.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

namespace
{

// The count of a counted text, and whether the bytes hold it and unitSize bytes for each unit.
bool readCount(const std::uint8_t* bytes, std::size_t size, std::size_t unitSize, std::uint32_t& count)
{
    if (bytes == nullptr || size < 4)
        return false;
    // The top byte is widened to unsigned before its shift, since 0x80 or more moved up 24 bits
    // does not fit an int.
    count = static_cast<std::uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) |
            (static_cast<std::uint32_t>(bytes[3]) << 24);
    // Dividing the space left avoids a product that could overflow. With size 9 and unitSize 2, 5
    // / 2 gives 2 units, so a count of 3 is refused.
    return (size - 4) / unitSize >= count;
}

} // namespace

std::size_t readCountedText(const std::uint8_t* bytes, std::size_t size, std::wstring& out)
{
    std::uint32_t count = 0;
    if (!readCount(bytes, size, 2, count))
        return 0;
    if (count > 0)
    {
        std::u16string units(count, u'\0');
        // Units are built from single bytes, so the text may start at an odd address.
        for (std::size_t n = 0; n < count; ++n)
            units[n] = static_cast<char16_t>(bytes[4 + 2 * n] | (bytes[5 + 2 * n] << 8));
        out = utf16ToWide(units);
    }
    // Widened before the addition, so a count near the 32-bit limit does not wrap where size_t is
    // 64 bits.
    return 4 + 2 * std::size_t(count);
}

std::size_t readCountedText(const std::uint8_t* bytes, std::size_t size, std::string& out)
{
    std::uint32_t count = 0;
    if (!readCount(bytes, size, 1, count))
        return 0;
    // The bytes are copied undecoded, NULs included.
    if (count > 0)
        out.assign(reinterpret_cast<const char*>(bytes + 4), count);
    return 4 + std::size_t(count);
}
