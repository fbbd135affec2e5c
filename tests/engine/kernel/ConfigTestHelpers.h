#pragma once

// Helpers shared by the tests of the constants, the settings and the string manager: reading the
// shipped data folder, UTF-16 bytes, and a file manager whose user files cannot be written.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/TempDir.h"

namespace configtest
{

// The first line of the profile and settings files.
inline const std::wstring kDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// A file of the data folder the build assembled beside the program.
inline std::string shippedFile(const std::string& name)
{
    return test::readFile(std::filesystem::path(FARM_DATA_DIR) / name);
}

// UTF-16 little-endian bytes, without byte-order mark, as wide text.
inline std::wstring fromUtf16le(const std::string& bytes)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                              static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return utf16ToWide(units);
}

// How creating a user file goes wrong.
enum class WriteFault
{
    CreateThrowsError, // the file manager refuses the file (Engine::cString)
    CreateThrowsText,  // ... with a plain text
    WriteFails,        // write() answers -1
    CloseThrows,       // the commit fails (Engine::cString from close())
};

inline std::string faultName(WriteFault fault)
{
    switch (fault)
    {
    case WriteFault::CreateThrowsError:
        return "CreateThrowsError";
    case WriteFault::CreateThrowsText:
        return "CreateThrowsText";
    case WriteFault::WriteFails:
        return "WriteFails";
    case WriteFault::CloseThrows:
        return "CloseThrows";
    }
    return "Unknown";
}

// The in-memory file manager, except that files from create() fail as told and never reach the
// user layer; reading works as usual.
class FailingFileManager : public test::FakeFileManager
{
public:
    explicit FailingFileManager(WriteFault fault) : m_fault(fault) {}

    std::unique_ptr<Engine::iFile> create(const std::string& name, bool) override
    {
        ++creates;
        if (m_fault == WriteFault::CreateThrowsError)
            throw Engine::cString("Can't open file \"" + name + "\".");
        if (m_fault == WriteFault::CreateThrowsText)
            throw "Disk full.";
        return std::make_unique<File>(m_fault, name);
    }

    int creates = 0;

private:
    class File : public Engine::iFile
    {
    public:
        File(WriteFault fault, std::string name) : m_fault(fault), m_name(std::move(name)) {}
        std::uint32_t getSize() override { return 0; }
        std::int32_t seek(std::int32_t, int) override { return 0; }
        std::int32_t read(void*, std::uint32_t) override { return -1; }
        std::int32_t write(const void*, std::uint32_t count) override
        {
            return m_fault == WriteFault::WriteFails ? -1 : static_cast<std::int32_t>(count);
        }
        int close() override
        {
            if (m_fault == WriteFault::CloseThrows)
                throw Engine::cString("Can't replace file \"" + m_name + "\".");
            return 0;
        }

    private:
        WriteFault m_fault;
        std::string m_name;
    };

    WriteFault m_fault;
};

} // namespace configtest
