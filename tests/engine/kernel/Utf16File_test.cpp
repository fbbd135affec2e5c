// Wide text written as a UTF-16 little-endian user file with a byte-order mark.

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/Utf16File.h"
#include "tests/engine/kernel/ConfigTestHelpers.h"
#include "tests/support/FakeFileManager.h"

namespace
{

struct Utf16FileCase
{
    const char* label;
    std::wstring text;
    // Built with an explicit length, because the expected bytes hold zeros at which a plain
    // literal would end.
    std::string bytes;
};

TEST(Utf16File, WritesTheMarkThenEachCodeUnitLowByteFirst)
{
    // U+1F600 minus 0x10000 is 0xF600. Its top ten bits give 0xD83D and its low ten 0xDE00, so the
    // bytes are 3D D8 00 DE.
    const Utf16FileCase cases[] = {
        {"Empty", L"", std::string("\xFF\xFE", 2)},
        {"Ascii", L"<a/>", std::string("\xFF\xFE<\0a\0/\0>\0", 10)},
        {"Bmp", L"\u20AC", std::string("\xFF\xFE\xAC\x20", 4)},
        {"SurrogatePair", L"\U0001F600", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)},
    };
    for (const Utf16FileCase& c : cases)
    {
        test::FakeFileManager files;
        // The count returned includes the two bytes of the mark, so an empty text gives 2.
        EXPECT_EQ(writeUtf16File(c.text, "Sub/File.xml"), c.bytes.size()) << c.label;
        // The path is written in mixed case and looked up in lower case, so the two spellings must
        // name the same user file.
        EXPECT_EQ(files.userContent("sub/file.xml"), c.bytes) << c.label;
        const auto inMemory = utf16FileBytes(c.text);
        EXPECT_EQ(std::string(inMemory.begin(), inMemory.end()), c.bytes) << c.label;
    }
}

TEST(Utf16File, AFileThatCannotBeWrittenThrowsNamingItAndKeepsTheOldOne)
{
    // The faults strike at creating, writing and closing, so the old content has to survive even
    // when the new text has already been written.
    for (const auto fault : {configtest::WriteFault::CreateThrowsError, configtest::WriteFault::WriteFails,
                             configtest::WriteFault::CloseThrows})
    {
        configtest::FailingFileManager files(fault);
        files.addUser("list.xml", "old");
        try
        {
            writeUtf16File(L"new", "list.xml");
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the other faults still run.
            ADD_FAILURE() << configtest::faultName(fault) << ": no error";
        }
        catch (const Engine::cString& error)
        {
            EXPECT_NE(error.narrow().find("\"list.xml\""), std::string::npos) << error.narrow();
        }
        EXPECT_EQ(files.userContent("list.xml"), "old") << configtest::faultName(fault);
    }
}

TEST(Utf16File, WideCharactersGoToAnOpenFileAsCodeUnits)
{
    test::FakeFileManager files;
    {
        auto file = files.create("chars.bin", true);
        // Where wchar_t holds a whole code point, the count of 3 stops before the b: 2 + 2 + 4
        // bytes make 8.
        const wchar_t text[] = L"a\u20AC\U0001F600b";
        // Three characters: the pair of the last is two units.
        EXPECT_EQ(writeWideCharacters(*file, text, 3), 8);
        EXPECT_EQ(writeWideCharacters(*file, text, 0), 0);
        file->close();
    }
    EXPECT_EQ(files.userContent("chars.bin"), std::string("a\0\xAC\x20\x3D\xD8\x00\xDE", 8));
}

struct CountedCase
{
    const char* label;
    std::string bytes;
    // Bytes consumed, including the four of the count. 0 means the read failed, while an empty
    // text gives 4.
    std::size_t wide_taken;
    std::wstring wide;
    std::size_t narrow_taken;
    std::string narrow;
};

// The text starts as "kept": what a count of 0 or a failed read leaves.
TEST(Utf16File, CountedTextsAreReadWithinTheBytesGiven)
{
    // The count is in characters of the target type. TextPastTheEnd claims 3 with 3 bytes left:
    // wide text needs 6 and fails, narrow text needs 3 and takes 4 + 3 = 7.
    const CountedCase cases[] = {
        {"TwoUnits", std::string("\x02\0\0\0h\0i\0", 8), 8, L"hi", 6, std::string("h\0", 2)},
        {"SurrogatePair", std::string("\x02\0\0\0\x3D\xD8\x00\xDE", 8), 8, L"\U0001F600", 6, "\x3D\xD8"},
        {"ZeroCount", std::string("\0\0\0\0rest", 8), 4, L"kept", 4, "kept"},
        {"TrailingBytesStay", std::string("\x01\0\0\0x\0yz", 8), 6, L"x", 5, "x"},
        {"ShortCount", std::string("\x01\0\0", 3), 0, L"kept", 0, "kept"},
        {"TextPastTheEnd", std::string("\x03\0\0\0ab\0", 7), 0, L"kept", 7, std::string("ab\0", 3)},
        {"HugeCount",
         std::string("\xFF\xFF\xFF\xFF"
                     "ab",
                     6),
         0, L"kept", 0, "kept"},
    };
    for (const CountedCase& c : cases)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        std::wstring wide = L"kept";
        EXPECT_EQ(readCountedText(bytes, c.bytes.size(), wide), c.wide_taken) << c.label;
        EXPECT_EQ(wide, c.wide) << c.label;
        std::string narrow = "kept";
        EXPECT_EQ(readCountedText(bytes, c.bytes.size(), narrow), c.narrow_taken) << c.label;
        EXPECT_EQ(narrow, c.narrow) << c.label;
    }
}

} // namespace
