/*
 * Runs cRealFile against real files and a named pipe, covering how it opens and creates, reads,
 * writes, seeks and reports its size, and what its calls return after closing. gtest builds a new
 * RealFileTest object for each test, so each test has its own m_dir and shares no files with the
 * others. Content is put in place by test::writeFile or by cRealFile itself and then compared with
 * what was written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cRealFile.h"
#include "engine/kernel/cString.h"
#include "tests/support/TempDir.h"

using Engine::cRealFile;
using Engine::iFile;

namespace
{

constexpr std::uint32_t kReadWrite = cRealFile::kAccessRead | cRealFile::kAccessWrite;

// The letters repeat every 26 bytes (offset 27 holds 'b'), so data read from a wrong offset
// differs unless the error is a multiple of 26.
std::string bytesOfLength(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

class RealFileTest : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    test::TempDir m_dir;
};

TEST_F(RealFileTest, OpeningAMissingFileThatMustExistThrowsNamingIt)
{
    const std::string missing = path("missing.bin");
    try
    {
        cRealFile file(missing, cRealFile::kAccessRead, cRealFile::kOpenExisting);
        FAIL() << "no exception";
    }
    catch (const Engine::cString& error)
    {
        // The exception and the engine's error text must carry the same message, with the path
        // exactly as it was passed in.
        EXPECT_EQ(error.narrow(), "Can't open file \"" + missing + "\".");
        EXPECT_EQ(Engine::errorText(), error.narrow());
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(RealFileTest, CreateAlwaysMakesAnEmptyOwnerOnlyFileOrTruncatesAnExistingOne)
{
    cRealFile fresh(path("new.bin"), kReadWrite, cRealFile::kCreateAlways);
    EXPECT_EQ(fresh.getSize(), 0u);
    struct stat info
    {
    };
    ASSERT_EQ(stat(path("new.bin").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    test::writeFile(m_dir / "old.bin", "previous content");
    cRealFile truncated(path("old.bin"), kReadWrite, cRealFile::kCreateAlways);
    EXPECT_EQ(truncated.getSize(), 0u);
    EXPECT_EQ(test::readFile(m_dir / "old.bin"), "");
}

TEST_F(RealFileTest, WideAndNarrowPathsOpenTheSameFile)
{
    test::writeFile(m_dir / "ö.bin", "xyz");
    cRealFile file(Engine::cString(path("ö.bin")).wide(), cRealFile::kAccessRead, cRealFile::kOpenExisting);
    // Zero filling ends the three bytes read with a null, which EXPECT_STREQ needs.
    char buffer[8] = {};
    EXPECT_EQ(file.read(buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "xyz");
}

TEST_F(RealFileTest, SizeLeavesThePositionWhereItWas)
{
    const std::string content = bytesOfLength(100);
    test::writeFile(m_dir / "f.bin", content);
    cRealFile file(path("f.bin"), cRealFile::kAccessRead, cRealFile::kOpenExisting);
    char buffer[10];
    ASSERT_EQ(file.read(buffer, 10), 10);
    EXPECT_EQ(file.getSize(), 100u);
    // Ten bytes are consumed, so the next one must be content[10], 'k'; a getSize that moved the
    // position would give another result.
    ASSERT_EQ(file.read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], content[10]);
}

TEST_F(RealFileTest, SeekFollowsItsOrigin)
{
    test::writeFile(m_dir / "f.bin", bytesOfLength(1000));
    struct Case
    {
        std::int32_t start;
        std::int32_t offset;
        int origin;
        std::int32_t expected;
    };
    // With 1000 bytes, -768 from the end lands on 232. The last case would land before the start,
    // so it returns -1.
    const Case cases[] = {
        {0, -768, iFile::kSeekEnd, 232},
        {0, 0, iFile::kSeekEnd, 1000},
        {0, 5, 7, 5}, // an unknown origin counts from the start
        {0, 5, iFile::kSeekBegin, 5},
        {100, 10, iFile::kSeekCurrent, 110},
        {100, -100, iFile::kSeekCurrent, 0},
        {100, -1, iFile::kSeekBegin, -1},
    };
    cRealFile file(path("f.bin"), cRealFile::kAccessRead, cRealFile::kOpenExisting);
    for (const Case& c : cases)
    {
        // Starting from an absolute position keeps each case independent of where the one before
        // left the file.
        ASSERT_EQ(file.seek(c.start, iFile::kSeekBegin), c.start);
        EXPECT_EQ(file.seek(c.offset, c.origin), c.expected)
            << "offset " << c.offset << " origin " << c.origin << " from " << c.start;
    }
}

TEST_F(RealFileTest, ReadStopsAtTheEnd)
{
    test::writeFile(m_dir / "f.bin", bytesOfLength(1000));
    cRealFile file(path("f.bin"), cRealFile::kAccessRead, cRealFile::kOpenExisting);
    std::string buffer(4096, '\0');
    ASSERT_EQ(file.seek(-100, iFile::kSeekEnd), 900);
    EXPECT_EQ(file.read(buffer.data(), 4096), 100);
    EXPECT_EQ(file.read(buffer.data(), 4096), 0);
    EXPECT_EQ(file.read(buffer.data(), 0), 0);
}

// A pipe hands its data over in pieces; a read must gather them all until the writer is done.
TEST_F(RealFileTest, ReadGathersDataThatArrivesInPieces)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string content = bytesOfLength(3000);
    // Opening one end of a FIFO blocks until the other end is opened, so writer and reader need
    // separate threads.
    std::thread writer(
        [&]
        {
            // The read below asks for more than is sent, so it ends only when this object goes out
            // of scope and the write end closes.
            cRealFile out(fifo, cRealFile::kAccessWrite, cRealFile::kOpenExisting);
            for (size_t at = 0; at < content.size(); at += 700)
            {
                // 3000 bytes make four pieces of 700 and a last one of 200.
                const auto piece = static_cast<std::uint32_t>(std::min<size_t>(700, content.size() - at));
                out.write(content.data() + at, piece);
                // Let the reader see a partial pipe; the result does not depend on the pause.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    cRealFile in(fifo, cRealFile::kAccessRead, cRealFile::kOpenExisting);
    std::string buffer(4096, '\0');
    const std::int32_t got = in.read(buffer.data(), 4096);
    // Join before the assertion: a failing ASSERT returns at once, and destroying a joinable
    // thread ends the program.
    writer.join();
    ASSERT_EQ(got, 3000);
    EXPECT_EQ(buffer.substr(0, 3000), content);
}

TEST_F(RealFileTest, WriteThenReadBack)
{
    cRealFile file(path("w.bin"), kReadWrite, cRealFile::kCreateAlways);
    const std::string content = bytesOfLength(5000);
    EXPECT_EQ(file.write(content.data(), 5000), 5000);
    EXPECT_EQ(file.getSize(), 5000u);
    // Reading and writing share one position, which stands at 5000 after the write.
    ASSERT_EQ(file.seek(0, iFile::kSeekBegin), 0);
    std::string back(5000, '\0');
    EXPECT_EQ(file.read(back.data(), 5000), 5000);
    EXPECT_EQ(back, content);
}

TEST_F(RealFileTest, WritingAReadOnlyFileFails)
{
    test::writeFile(m_dir / "r.bin", "abc");
    cRealFile file(path("r.bin"), cRealFile::kAccessRead, cRealFile::kOpenExisting);
    EXPECT_EQ(file.write("xyz", 3), -1);
    EXPECT_EQ(test::readFile(m_dir / "r.bin"), "abc");
}

TEST_F(RealFileTest, AClosedFileAnswersHarmlessly)
{
    test::writeFile(m_dir / "c.bin", "abc");
    cRealFile file(path("c.bin"), cRealFile::kAccessRead, cRealFile::kOpenExisting);
    // Only the first close succeeds. Afterwards size and seek answer 0, while read and write
    // answer -1.
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(file.close(), -1);
    EXPECT_EQ(file.getSize(), 0u);
    EXPECT_EQ(file.seek(1, iFile::kSeekBegin), 0);
    char c;
    EXPECT_EQ(file.read(&c, 1), -1);
    EXPECT_EQ(file.write(&c, 1), -1);
}

} // namespace
