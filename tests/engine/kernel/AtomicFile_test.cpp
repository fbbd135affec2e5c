/*
 * Checks that a file replaced through cAtomicFile ends up with either its complete new content or
 * its old one. The tests write through the handle, end the write by close(), discard() or
 * destruction, and then read the target back from disk. Counting the files in the folder shows
 * whether a temporary file was left behind. Failures are forced with a file size limit, a missing
 * source or a folder in the target's place. A failed write answers -1, while a failed construction
 * or commit throws a cString.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/kernel/cAtomicFile.h"
#include "engine/kernel/cString.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TempDir.h"

using Engine::cAtomicFile;
using Engine::iFile;

namespace
{

class AtomicFileTest : public ::testing::Test
{
protected:
    std::string target() const { return (m_dir / "settings.xml").string(); }
    // Every file in the folder: a failed commit must leave no temporary file behind.
    size_t filesInFolder() const
    {
        size_t count = 0;
        // Folders are not counted and subfolders are not entered, so a folder in the target's
        // place adds nothing.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }
    std::int32_t put(iFile& file, const std::string& bytes)
    {
        return file.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    test::TempDir m_dir;
};

TEST_F(AtomicFileTest, TheTargetChangesOnlyWhenClosed)
{
    test::writeFile(target(), "old");
    cAtomicFile file(target(), false);
    ASSERT_EQ(put(file, "new content"), 11);
    EXPECT_EQ(test::readFile(target()), "old");
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(test::readFile(target()), "new content");
    EXPECT_EQ(filesInFolder(), 1u);
    // The first close() has already committed, so a second one has nothing to do and answers -1.
    EXPECT_EQ(file.close(), -1);
}

TEST_F(AtomicFileTest, NewFilesAreOwnerOnly)
{
    cAtomicFile file(target(), false);
    put(file, "x");
    file.close();
    struct stat info
    {
    };
    ASSERT_EQ(stat(target().c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, KeepingContentStartsFromTheCurrentFile)
{
    test::writeFile(target(), "0123456789");
    cAtomicFile file(target(), true);
    EXPECT_EQ(file.getSize(), 10u);
    // Zero-filled and one byte longer than the read, so the three bytes end as a C string.
    char head[4] = {};
    EXPECT_EQ(file.read(head, 3), 3);
    EXPECT_STREQ(head, "012");
    // seek() answers the new position. The read left it at 3, so without this step "AB" would not
    // go to the end.
    EXPECT_EQ(file.seek(0, iFile::kSeekEnd), 10);
    put(file, "AB");
    file.close();
    EXPECT_EQ(test::readFile(target()), "0123456789AB");
}

TEST_F(AtomicFileTest, KeepingContentOfAMissingFileThrowsNamingIt)
{
    try
    {
        // With true the current content is needed, so a missing target is an error already here.
        // With false it is simply created.
        cAtomicFile file(target(), true);
        FAIL() << "no exception";
    }
    catch (const Engine::cString& error)
    {
        EXPECT_NE(error.narrow().find(target()), std::string::npos) << error.narrow();
    }
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndCloseThrows)
{
    const std::string old(100, 'o');
    test::writeFile(target(), old);
    cAtomicFile file(target(), false);
    {
        // 10000 bytes do not fit into 4096. The limit ends with this block, so the -1 for "tail"
        // below comes from the earlier failure, not from the limit.
        test::ScopedFileSizeLimit limit(4096);
        EXPECT_EQ(put(file, std::string(10000, 'n')), -1);
    }
    // Later writes cannot repair the version: it is never committed.
    EXPECT_EQ(put(file, "tail"), -1);
    try
    {
        file.close();
        FAIL() << "no exception";
    }
    catch (const Engine::cString& error)
    {
        EXPECT_NE(error.narrow().find(target()), std::string::npos) << error.narrow();
    }
    EXPECT_EQ(test::readFile(target()), old);
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(AtomicFileTest, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile)
{
    // A folder in the target's place cannot be replaced by a file.
    std::filesystem::create_directory(target());
    // The file inside makes the folder non-empty and shows afterwards that it was not touched.
    test::writeFile(std::filesystem::path(target()) / "inside", "kept");
    cAtomicFile file(target(), false);
    put(file, "data");
    EXPECT_THROW(file.close(), Engine::cString);
    EXPECT_EQ(test::readFile(std::filesystem::path(target()) / "inside"), "kept");
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(AtomicFileTest, DestructionCommitsButNotWhileAnExceptionUnwinds)
{
    test::writeFile(target(), "old");
    {
        cAtomicFile file(target(), false);
        put(file, "committed by the destructor");
    }
    EXPECT_EQ(test::readFile(target()), "committed by the destructor");

    try
    {
        cAtomicFile file(target(), false);
        put(file, "half");
        // Thrown while the file is still open, so its destructor runs during unwinding and has to
        // drop "half".
        throw std::runtime_error("writer gave up");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(test::readFile(target()), "committed by the destructor");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(AtomicFileTest, DiscardKeepsTheTarget)
{
    test::writeFile(target(), "old");
    cAtomicFile file(target(), false);
    put(file, "new");
    file.discard();
    EXPECT_EQ(test::readFile(target()), "old");
    // Counted while the handle still lives, so discard() itself has removed the temporary file.
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(AtomicFileTest, TheCommitHookRunsOnceAfterSuccessOnly)
{
    int commits = 0;
    {
        cAtomicFile file(target(), false, [&] { ++commits; });
        put(file, "x");
        file.close();
    }
    // Both close() and the destructor have run by now, and the hook was still called only once.
    EXPECT_EQ(commits, 1);

    cAtomicFile failing(target(), false, [&] { ++commits; });
    {
        test::ScopedFileSizeLimit limit(10);
        put(failing, std::string(100, 'y'));
    }
    EXPECT_THROW(failing.close(), Engine::cString);
    EXPECT_EQ(commits, 1);
}

} // namespace
