// Wide text written as a UTF-16 little-endian user file with a byte-order mark.

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/Utf16File.h"
#include "tests/engine/kernel/ConfigTestHelpers.h"
#include "tests/support/FakeFileManager.h"

namespace
{

struct Utf16Case
{
    const char* label;
    std::wstring text;
    std::string bytes;
};

TEST(Utf16File, WritesTheMarkThenEachCodeUnitLowByteFirst)
{
    const Utf16Case cases[] = {
        {"Empty", L"", std::string("\xFF\xFE", 2)},
        {"Ascii", L"<a/>", std::string("\xFF\xFE<\0a\0/\0>\0", 10)},
        {"Bmp", L"\u20AC", std::string("\xFF\xFE\xAC\x20", 4)},
        {"SurrogatePair", L"\U0001F600", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)},
    };
    for (const Utf16Case& c : cases)
    {
        test::FakeFileManager files;
        EXPECT_EQ(writeUtf16File(c.text, "Sub/File.xml"), c.bytes.size()) << c.label;
        EXPECT_EQ(files.userContent("sub/file.xml"), c.bytes) << c.label;
        const auto inMemory = utf16FileBytes(c.text);
        EXPECT_EQ(std::string(inMemory.begin(), inMemory.end()), c.bytes) << c.label;
    }
}

TEST(Utf16File, AFileThatCannotBeWrittenThrowsNamingItAndKeepsTheOldOne)
{
    for (const auto fault : {configtest::WriteFault::CreateThrowsError, configtest::WriteFault::WriteFails,
                             configtest::WriteFault::CloseThrows})
    {
        configtest::FailingFileManager files(fault);
        files.addUser("list.xml", "old");
        try
        {
            writeUtf16File(L"new", "list.xml");
            ADD_FAILURE() << configtest::faultName(fault) << ": no error";
        }
        catch (const Engine::cString& error)
        {
            EXPECT_NE(error.narrow().find("\"list.xml\""), std::string::npos) << error.narrow();
        }
        EXPECT_EQ(files.userContent("list.xml"), "old") << configtest::faultName(fault);
    }
}

} // namespace
