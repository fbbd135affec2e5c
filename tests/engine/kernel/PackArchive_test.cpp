/*
 * Checks how packs, which are zip archives, are walked, looked up and read through cPackArchive
 * and cZipFile. Each test writes its packs into a temporary folder, either with the zip tool or
 * record by record with the builders, then opens them by path and compares names, sizes, bytes or
 * error texts. A walk goes through packFindFirst and packFindNext on one sPackEntry, and that
 * entry can be judged with rejectReason or opened as a cZipFile; an entry can also be opened
 * directly by name. Failure to open is reported by throwing an Engine::cString, failure while
 * reading by a result of -1 with the reason in failureText.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cPackArchive.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cZipFile.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TempDir.h"

using Engine::cPackArchive;
using Engine::cZipFile;
using Engine::iFile;
using Engine::sPackEntry;

namespace
{

// Gives the same bytes for the same n, so expected content can be rebuilt instead of kept in a
// file. The i / 13 term shifts the sequence by one every 13 bytes, so data read from a wrong
// offset is likely to differ. For example, byte 13 is 91 + 1 = 92 and byte 36 is (252 + 2) % 251 =
// 3.
std::string patterned(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 13) % 251);
    return bytes;
}

// Everything an entry yields, read in pieces of the given size.
std::string readWhole(iFile& file, std::uint32_t piece = 4096)
{
    std::string out;
    std::string buffer(piece, '\0');
    for (;;)
    {
        const std::int32_t got = file.read(buffer.data(), piece);
        // A negative count must be caught before the cast to size_t below, which would turn it
        // into a huge length. Tests that expect damage rely on this exception.
        if (got < 0)
            throw std::runtime_error("read failed");
        // Zero is the one normal way out. A short count only means a shorter piece, and reading
        // goes on.
        if (got == 0)
            return out;
        out.append(buffer.data(), static_cast<size_t>(got));
    }
}

// Returns the names in the order the archive yields them, rejected records included, since
// rejectReason is not asked. The same entry is filled again at each step, so its name is copied
// out before moving on. An archive without entries gives an empty list.
std::vector<std::string> walk(cPackArchive& archive)
{
    std::vector<std::string> names;
    sPackEntry entry;
    for (bool more = archive.packFindFirst(entry); more; more = archive.packFindNext(entry))
        names.push_back(entry.name);
    return names;
}

// gtest builds a new fixture object for each test, so packs with the same name in different tests
// don't meet. pack() gives the path as a string because the error texts quote it, and the tests
// compare those texts in full.
class PackArchiveTest : public ::testing::Test
{
protected:
    std::string pack(const std::string& name) const { return (m_dir / name).string(); }
    test::TempDir m_dir;
};

// A pack made by the zip tool: stored and deflated entries, nested folders with their folder
// records, upper-case names and an empty file.
class ZipToolPackTest : public PackArchiveTest
{
protected:
    void SetUp() override
    {
        const auto src = m_dir / "src";
        std::filesystem::create_directories(src / "Sys");
        std::filesystem::create_directories(src / "ui/deep/er");
        test::writeFile(src / "Sys/Strings.XML", "<strings/>");
        test::writeFile(src / "ui/deep/er/big.bin", m_big);
        test::writeFile(src / "ui/ten.txt", "0123456789");
        // An entry of zero bytes must still open, report size 0 and end on its first read.
        test::writeFile(src / "empty.txt", "");
        // Deflated where it pays, and one entry forced to be stored.
        ASSERT_EQ(test::runZip(src, "-r ../content.pack Sys ui empty.txt"), 0);
        // The second run updates the existing pack, replacing the record of ui/ten.txt with a
        // stored one instead of adding a duplicate. The walk test would otherwise list that name
        // twice.
        ASSERT_EQ(test::runZip(src, "-0 ../content.pack ui/ten.txt"), 0);
    }
    // Being a member initializer, this is ready before SetUp writes it to disk. At 300000 bytes it
    // takes readWhole many 4096-byte pieces to get through.
    const std::string m_big = patterned(300000);
};

TEST_F(ZipToolPackTest, TheWalkListsEveryRecordFolderRecordsIncluded)
{
    auto archive = cPackArchive::openPackForSearch(pack("content.pack"));
    std::vector<std::string> names = walk(*archive);
    // Sorting frees the test from the order in which the zip tool stored the records. Byte order
    // puts upper case first, hence Sys/ before empty.txt.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {
        "Sys/",     "Sys/Strings.XML", "empty.txt",          "ui/",
        "ui/deep/", "ui/deep/er/",     "ui/deep/er/big.bin", "ui/ten.txt"};
    EXPECT_EQ(names, expected);
}

TEST_F(ZipToolPackTest, EveryEntryReadsBackWhole)
{
    struct Case
    {
        const char* asked;
        std::string content;
    };
    const Case cases[] = {
        {"Sys/Strings.XML", "<strings/>"}, {"sys/strings.xml", "<strings/>"}, // the look-up ignores case
        {"ui/deep/er/big.bin", m_big},     {"ui/ten.txt", "0123456789"},      {"empty.txt", ""},
    };
    for (const Case& c : cases)
    {
        cZipFile file(c.asked, pack("content.pack"));
        EXPECT_EQ(file.getSize(), c.content.size()) << c.asked;
        EXPECT_EQ(readWhole(file), c.content) << c.asked;
        // Once the end has been reached, further reads keep returning 0 instead of failing or
        // starting over.
        EXPECT_EQ(readWhole(file, 1000), "") << c.asked;
    }
}

TEST_F(ZipToolPackTest, AShortEntryReadsWhatItHasThenNothing)
{
    cZipFile file("ui/ten.txt", pack("content.pack"));
    std::string buffer(4096, '\0');
    // Asking for more than is left gives a short count, not an error. The end shows only on the
    // next call, as 0.
    EXPECT_EQ(file.read(buffer.data(), 4096), 10);
    EXPECT_EQ(file.read(buffer.data(), 4096), 0);
}

TEST_F(ZipToolPackTest, EntriesAreReadOnly)
{
    const std::string before = test::readFile(m_dir / "content.pack");
    cZipFile file("ui/ten.txt", pack("content.pack"));
    // A refused write must leave no trace: the entry still reads from its start, and the pack on
    // disk stays byte for byte the same as before.
    EXPECT_EQ(file.write("xx", 2), -1);
    EXPECT_EQ(readWhole(file), "0123456789");
    EXPECT_EQ(test::readFile(m_dir / "content.pack"), before);
}

TEST_F(ZipToolPackTest, TwoOpenEntriesReadIndependently)
{
    cZipFile big("ui/deep/er/big.bin", pack("content.pack"));
    cZipFile ten("ui/ten.txt", pack("content.pack"));
    std::string first(1000, '\0');
    std::string digits(4, '\0');
    // The reads alternate on purpose. If both files shared one position in the pack, reading from
    // ten between the two reads of big would disturb the rest of big.
    ASSERT_EQ(big.read(first.data(), 1000), 1000);
    ASSERT_EQ(ten.read(digits.data(), 4), 4);
    EXPECT_EQ(digits, "0123");
    EXPECT_EQ(first + readWhole(big), m_big);
    EXPECT_EQ(readWhole(ten), "456789");
}

// The cases run in sequence on one open file, so each starts where the 16-byte probe before it
// stopped. After the first probe the position is 200016, and -150016 from there lands on 50000.
TEST_F(ZipToolPackTest, SeekMovesForwardBackwardAndFromTheEnd)
{
    cZipFile file("ui/deep/er/big.bin", pack("content.pack"));
    const auto size = static_cast<std::int32_t>(m_big.size());
    struct Case
    {
        std::int32_t offset;
        int origin;
        std::int32_t expected;
    };
    const Case cases[] = {
        {200000, iFile::kSeekBegin, 200000}, {-150016, iFile::kSeekCurrent, 50000},
        {-768, iFile::kSeekEnd, size - 768}, {5, 7, 5},
        {size + 1, iFile::kSeekBegin, -1},   {-1, iFile::kSeekBegin, -1},
        {0, iFile::kSeekEnd, size},
    };
    std::int32_t position = 0;
    for (const Case& c : cases)
    {
        const std::int32_t got = file.seek(c.offset, c.origin);
        EXPECT_EQ(got, c.expected) << c.offset << " / " << c.origin;
        // A refused seek must not move the file, so the old position is kept and the probe checks
        // it. After the seek to 5 and its probe the position is 21; the refused seek to size + 1
        // leaves it there, and the next probe reads from 21 to 37.
        if (got >= 0)
            position = got;
        std::string probe(16, '\0');
        const std::int32_t read = file.read(probe.data(), 16);
        ASSERT_GE(read, 0);
        // At the very end read is 0 and both sides are empty. substr accepts a start equal to the
        // length, so the last case does not throw.
        EXPECT_EQ(probe.substr(0, static_cast<size_t>(read)),
                  m_big.substr(static_cast<size_t>(position), 16));
        position += read;
    }
}

// An archive with bytes in front of it (self-extracting style) shifts every record offset; its
// entries read as in the plain archive.
TEST_F(ZipToolPackTest, LeadingBytesBeforeTheArchiveAreAllowed)
{
    test::writeFile(m_dir / "prefixed.pack", std::string(1000, '#') + test::readFile(m_dir / "content.pack"));
    auto plain = cPackArchive::openPackForSearch(pack("content.pack"));
    auto prefixed = cPackArchive::openPackForSearch(pack("prefixed.pack"));
    // Both walks are compared unsorted, so the order of the records has to match as well as their
    // names.
    EXPECT_EQ(walk(*prefixed), walk(*plain));
    cZipFile big("ui/deep/er/big.bin", pack("prefixed.pack"));
    EXPECT_EQ(readWhole(big), m_big);
}

// The zip tool's -fz keeps the sizes in the zip64 extra field, as it does when it packs a stream.
TEST_F(ZipToolPackTest, Zip64RecordsAreReadByTheirRealSizes)
{
    ASSERT_EQ(test::runZip(m_dir / "src", "-r -fz ../zip64.pack Sys ui empty.txt"), 0);
    const std::map<std::string, std::string> expected = {{"Sys/Strings.XML", "<strings/>"},
                                                         {"ui/deep/er/big.bin", m_big},
                                                         {"ui/ten.txt", "0123456789"},
                                                         {"empty.txt", ""}};
    auto archive = cPackArchive::openPackForSearch(pack("zip64.pack"));
    sPackEntry entry;
    size_t read = 0;
    for (bool more = archive->packFindFirst(entry); more; more = archive->packFindNext(entry))
    {
        // Folder records carry a trailing slash and have no content to compare, so they are left
        // out of the count too.
        if (entry.name.back() == '/')
            continue;
        // This has to stop the test, because expected.at() below would throw for an unknown name.
        ASSERT_EQ(expected.count(entry.name), 1u) << entry.name;
        EXPECT_EQ(archive->rejectReason(entry), "") << entry.name;
        EXPECT_EQ(entry.size, expected.at(entry.name).size()) << entry.name;
        // Opened from the record the walk has just filled, without a look-up by name. The archive
        // is still in the middle of its walk, so opening and reading an entry must not disturb the
        // next packFindNext.
        cZipFile file(archive, entry);
        EXPECT_EQ(readWhole(file), expected.at(entry.name)) << entry.name;
        ++read;
    }
    // Without the count, a walk that skipped files would pass, since the loop only checks what it
    // meets.
    EXPECT_EQ(read, expected.size());
    cZipFile byName("UI/DEEP/er/big.bin", pack("zip64.pack"));
    EXPECT_EQ(readWhole(byName), m_big);
}

// One way of building the streamed pack. The name becomes the suffix of the test's name, where
// gtest accepts only letters, digits and underscores.
struct StreamedCase
{
    const char* name;
    bool deflate;
    bool offset_in_zip64;
};

class StreamedZip64Pack : public PackArchiveTest, public ::testing::WithParamInterface<StreamedCase>
{
};

// Built here byte by byte: both sizes (and, for some tools, the local header offset) only in the zip64
// extra field, a data descriptor after each entry's data.
TEST_P(StreamedZip64Pack, EntriesAreIndexedAndReadByTheirRealSizes)
{
    const std::string big = patterned(70000);
    test::writeFile(m_dir / "stream.pack",
                    test::streamedZip64Archive({{"Data/Big.bin", big, GetParam().deflate},
                                                {"small.txt", "small", GetParam().deflate}},
                                               GetParam().offset_in_zip64));
    auto archive = cPackArchive::openPackForSearch(pack("stream.pack"));
    std::map<std::string, std::string> read;
    sPackEntry entry;
    for (bool more = archive->packFindFirst(entry); more; more = archive->packFindNext(entry))
    {
        EXPECT_EQ(archive->rejectReason(entry), "") << entry.name;
        cZipFile file(archive, entry);
        EXPECT_EQ(file.getSize(), entry.size);
        read[entry.name] = readWhole(file, 1000);
        // Back to the start and through once more.
        ASSERT_EQ(file.seek(0, iFile::kSeekBegin), 0);
        EXPECT_EQ(readWhole(file), read[entry.name]);
    }
    // Comparing whole maps also catches an entry that was missed or one too many.
    EXPECT_EQ(read, (std::map<std::string, std::string>{{"Data/Big.bin", big}, {"small.txt", "small"}}));
    cZipFile byName("data/big.BIN", pack("stream.pack"));
    EXPECT_EQ(byName.getSize(), big.size());
    EXPECT_EQ(readWhole(byName), big);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamedZip64Pack,
                         ::testing::Values(StreamedCase{"deflated", true, false},
                                           StreamedCase{"stored", false, false},
                                           StreamedCase{"deflated_offset_in_zip64", true, true},
                                           StreamedCase{"stored_offset_in_zip64", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Flipping one bit of the right checksum guarantees a mismatch while the data stay intact. Opening
// succeeds; the error appears only in the read. That single read takes the whole entry, so the
// check must happen as the last byte is reached and not wait for a further call that returns 0.
TEST_F(PackArchiveTest, AStreamedZip64EntryStillHasItsChecksumChecked)
{
    const std::string content = patterned(5000);
    test::writeFile(
        m_dir / "bad.pack",
        test::streamedZip64Archive({{"bad.bin", content, true, test::PackBuilder::crcOf(content) ^ 4}}));
    cZipFile file("bad.bin", pack("bad.pack"));
    std::string buffer(content.size(), '\0');
    EXPECT_EQ(file.read(buffer.data(), static_cast<std::uint32_t>(content.size())), -1);
    EXPECT_NE(file.failureText().find("checksum"), std::string::npos) << file.failureText();
}

TEST_F(PackArchiveTest, Zip64MarkersWithoutTheirExtraFieldAreRefusedWithTheirReason)
{
    test::writeFile(m_dir / "broken.pack", test::streamedZip64Archive({{"a.txt", "abc"}}, false, false));
    auto archive = cPackArchive::openPackForSearch(pack("broken.pack"));
    sPackEntry entry;
    // The walk still yields a record it cannot use. Whoever walks a pack has to ask rejectReason
    // before opening an entry, while opening by name throws with the same reason in its text.
    ASSERT_TRUE(archive->packFindFirst(entry));
    EXPECT_EQ(archive->rejectReason(entry), "its zip64 sizes cannot be read");
    try
    {
        cZipFile file("a.txt", pack("broken.pack"));
        FAIL() << "opened";
    }
    catch (const Engine::cString& error)
    {
        EXPECT_EQ(error.narrow(), "Can't open file 'a.txt' in the '" + pack("broken.pack") +
                                      "' pack: its zip64 sizes cannot be read.");
    }
}

TEST_F(PackArchiveTest, AMissingEntryThrowsNamingEntryAndPack)
{
    // The builder is a temporary, destroyed at the end of this statement, so it is gone before the
    // pack is opened below.
    test::PackBuilder(m_dir / "a.pack").add("one.txt", "1");
    try
    {
        cZipFile file("two.txt", pack("a.pack"));
        FAIL() << "no exception";
    }
    catch (const Engine::cString& error)
    {
        EXPECT_EQ(error.narrow(), "Can't find file 'two.txt' in the '" + pack("a.pack") + "' pack.");
    }
}

TEST_F(PackArchiveTest, ArchivesThatCannotBeOpenedAreNamed)
{
    std::string zip;
    {
        test::PackBuilder(m_dir / "good.pack").add("a.txt", patterned(5000));
    }
    zip = test::readFile(m_dir / "good.pack");
    test::writeFile(m_dir / "garbage.pack", std::string(4000, 'g'));
    // A zip archive keeps its directory at the end, so the first half of the file has lost the
    // list of its entries.
    test::writeFile(m_dir / "truncated.pack", zip.substr(0, zip.size() / 2));
    test::writeFile(m_dir / "empty.pack", "");
    // missing.pack is never written, which covers a path with no file behind it.
    for (const char* name : {"garbage.pack", "truncated.pack", "empty.pack", "missing.pack"})
    {
        try
        {
            cPackArchive::openPackForSearch(pack(name));
            // ADD_FAILURE lets the loop go on to the remaining names, where FAIL would leave the
            // test at the first.
            ADD_FAILURE() << name << " opened";
        }
        catch (const Engine::cString& error)
        {
            // Position 0 means the text starts with the path and this sentence. Whatever follows
            // it may differ from one kind of damage to another.
            EXPECT_EQ(error.narrow().find(pack(name) + " cannot be opened."), 0u) << error.narrow();
        }
        EXPECT_THROW(cZipFile("a.txt", pack(name)), Engine::cString) << name;
    }
}

TEST_F(PackArchiveTest, AnArchiveWithoutEntriesEndsTheWalkAtOnce)
{
    // Closing without adding anything leaves a valid archive with an empty directory. That opens
    // normally, unlike the zero-byte file in the test above.
    test::PackBuilder(m_dir / "none.pack").close();
    auto archive = cPackArchive::openPackForSearch(pack("none.pack"));
    sPackEntry entry;
    EXPECT_FALSE(archive->packFindFirst(entry));
}

// The sum is known only once all the data have passed, so bytes read earlier have already been
// handed out by the time a mismatch shows. Callers must not treat content as verified until they
// have read to the end.
TEST_F(PackArchiveTest, AChecksumMismatchFailsTheReadThatReachesTheEnd)
{
    const std::string content = patterned(20000);
    test::PackBuilder(m_dir / "bad.pack")
        .addLying("stored.bin", content, false, content.size(), test::PackBuilder::crcOf(content) ^ 1)
        .addLying("deflated.bin", content, true, content.size(), test::PackBuilder::crcOf(content) ^ 1)
        .add("fine.bin", content);
    for (const char* name : {"stored.bin", "deflated.bin"})
    {
        cZipFile file(name, pack("bad.pack"));
        std::string buffer(content.size(), '\0');
        EXPECT_EQ(file.read(buffer.data(), 100), 100) << name;
        // 19900 bytes are left and 20000 are asked for, so this read reaches the end. It returns
        // -1, not the count of bytes it got, and the next read fails too: the error stays with the
        // file.
        EXPECT_EQ(file.read(buffer.data(), static_cast<std::uint32_t>(content.size())), -1) << name;
        EXPECT_EQ(file.read(buffer.data(), 1), -1) << name;
        EXPECT_EQ(file.failureText(), "The entry '" + std::string(name) + "' of the pack '" +
                                          pack("bad.pack") + "' is damaged: checksum mismatch.");
    }
    // The damage belongs to single entries. Another entry of the same pack still reads whole.
    cZipFile fine("fine.bin", pack("bad.pack"));
    EXPECT_EQ(readWhole(fine), content);
}

TEST_F(PackArchiveTest, DataEndingBeforeTheRecordedSizeFailsTheRead)
{
    const std::string content = patterned(1000);
    test::PackBuilder(m_dir / "short.pack")
        .addLying("short.bin", content, true, 2000, test::PackBuilder::crcOf(content));
    // The entry is deflated, so the false size of 2000 shows only when the data run out, and
    // getSize repeats the recorded value until then. A stored entry with a wrong size is already
    // refused at opening.
    cZipFile file("short.bin", pack("short.pack"));
    EXPECT_EQ(file.getSize(), 2000u);
    std::string buffer(2000, '\0');
    // The 1000 bytes that do exist are not returned as a short read, which a caller could mistake
    // for a normal end.
    EXPECT_EQ(file.read(buffer.data(), 2000), -1);
    EXPECT_EQ(file.failureText(), "The entry 'short.bin' of the pack '" + pack("short.pack") +
                                      "' is damaged: truncated, its data end after 1000 of 2000 bytes.");
}

TEST_F(PackArchiveTest, DamagedBytesInsideAnEntryFailTheRead)
{
    const std::string content(5000, 'Q');
    test::PackBuilder(m_dir / "flip.pack").add("stored.bin", content, false);
    std::string zip = test::readFile(m_dir / "flip.pack");
    // The entry is stored, so its bytes stand in the pack as they are and a run of 100 Q can only
    // be its data. The change at offset 50 is well inside them and leaves the headers and the
    // recorded checksum alone.
    const size_t at = zip.find(std::string(100, 'Q'));
    ASSERT_NE(at, std::string::npos);
    zip[at + 50] = 'R';
    test::writeFile(m_dir / "flip.pack", zip);
    cZipFile file("stored.bin", pack("flip.pack"));
    EXPECT_THROW(readWhole(file), std::runtime_error);
}

// The rule works on whole path parts: a part that is exactly two dots is refused wherever it
// stands, even in a/.. which would not leave the top folder. Dots within a longer part are fine,
// as in a..b or a part of three dots. A leading slash, a backslash, a drive prefix and the empty
// name are refused as well.
TEST(PackEntryNames, OnlyNamesThatStayInsideTheirFoldersAreSafe)
{
    struct Case
    {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"ui/menu.xml", true},
        {"a..b/c", true},
        {"..hidden", true},
        {"dir/...", true},
        {"../evil", false},
        {"a/../../b", false},
        {"a/..", false},
        {"..", false},
        {"/etc/passwd", false},
        {"dir\\file.txt", false},
        {"C:/windows", false},
        {"c:evil", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cPackArchive::isSafeEntryName(c.name), c.safe) << '"' << c.name << '"';
}

TEST_F(PackArchiveTest, RecordsThatCannotBeReadSafelyGiveAReason)
{
    const std::string content = "payload";
    test::PackBuilder(m_dir / "mixed.pack")
        .add("good.txt", content)
        .add("../escape.txt", content)
        .add("/absolute.txt", content)
        .add("back\\slash.txt", content)
        .addLying("huge.bin", content, true, cPackArchive::kMaxEntrySize + 1, 0)
        .addLying("stored-mismatch.bin", content, false, 3, test::PackBuilder::crcOf(content));
    auto archive = cPackArchive::openPackForSearch(pack("mixed.pack"));
    std::map<std::string, bool> accepted;
    sPackEntry entry;
    for (bool more = archive->packFindFirst(entry); more; more = archive->packFindNext(entry))
        accepted[entry.name] = archive->rejectReason(entry).empty();
    const std::map<std::string, bool> expected = {
        {"good.txt", true},         {"../escape.txt", false}, {"/absolute.txt", false},
        {"back\\slash.txt", false}, {"huge.bin", false},      {"stored-mismatch.bin", false},
    };
    EXPECT_EQ(accepted, expected);
    // Opening such an entry by name is refused as well, with the reason.
    try
    {
        cZipFile file("huge.bin", pack("mixed.pack"));
        ADD_FAILURE() << "opened";
    }
    catch (const Engine::cString& error)
    {
        EXPECT_EQ(error.narrow(), "Can't open file 'huge.bin' in the '" + pack("mixed.pack") +
                                      "' pack: its size 536870913 is above the limit.");
    }
    EXPECT_THROW(cZipFile("../escape.txt", pack("mixed.pack")), Engine::cString);
}

// Names up to 255 bytes are kept whole; longer ones are left out, never cut.
TEST_F(PackArchiveTest, NamesLongerThan255BytesAreRefused)
{
    // 3 bytes of folder and 252 of name make exactly 255, the longest that is accepted. One more x
    // makes 256.
    const std::string longest = "ui/" + std::string(252, 'n');
    const std::string tooLong = longest + "x";
    test::PackBuilder(m_dir / "names.pack").add(longest, "kept").add(tooLong, "refused");
    auto archive = cPackArchive::openPackForSearch(pack("names.pack"));
    sPackEntry entry;
    ASSERT_TRUE(archive->packFindFirst(entry));
    EXPECT_EQ(entry.name, longest);
    EXPECT_EQ(archive->rejectReason(entry), "");
    // The walk does not skip the record with the long name. It is reported like the others, and
    // only rejectReason tells it apart.
    ASSERT_TRUE(archive->packFindNext(entry));
    EXPECT_EQ(archive->rejectReason(entry), "its name is too long");
    cZipFile kept(longest, pack("names.pack"));
    EXPECT_EQ(readWhole(kept), "kept");
}

// Of two records of one name (ignoring case), the first is the one opened, as other zip readers do.
TEST_F(PackArchiveTest, OfTwoRecordsOfOneNameTheFirstOpens)
{
    test::PackBuilder(m_dir / "twice.pack").add("a.txt", "first", false).add("A.TXT", "second");
    cZipFile file("a.txt", pack("twice.pack"));
    EXPECT_EQ(readWhole(file), "first");
}

// The archive and the entry both go out of scope before the first read, so the file must hold on
// to whatever it needs from them. The second record is used so that a file opened at the wrong
// walk position would return the other content.
TEST_F(PackArchiveTest, AnEntryOpensFromItsWalkPositionAndOutlivesTheWalker)
{
    test::PackBuilder(m_dir / "p.pack").add("a.txt", "first").add("b.txt", "second", false);
    std::unique_ptr<cZipFile> file;
    {
        auto archive = cPackArchive::openPackForSearch(pack("p.pack"));
        sPackEntry entry;
        ASSERT_TRUE(archive->packFindFirst(entry));
        ASSERT_TRUE(archive->packFindNext(entry));
        ASSERT_EQ(entry.name, "b.txt");
        file = std::make_unique<cZipFile>(archive, entry);
    }
    EXPECT_EQ(readWhole(*file), "second");
}

} // namespace
