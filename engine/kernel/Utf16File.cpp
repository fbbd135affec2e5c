#include "engine/kernel/Utf16File.h"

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
