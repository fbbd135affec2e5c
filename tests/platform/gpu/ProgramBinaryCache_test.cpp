// The kept GL programs' files, without a driver: what is written reads back, and a file that is damaged,
// made for other sources or another driver, or larger than the bound, is refused before any of its binary
// is used; nor is anything else lying under a file's name, such as a named pipe, which is refused without
// waiting for a writer. (ProgramBinaryCache_gltest.cpp drives the same files through a renderer.)

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/gpu/ProgramBinaryCache.h"
#include "tests/support/NamedPipes.h"
#include "tests/support/TempDir.h"

namespace
{

using platform::gpu::ProgramBinaryCache;

const std::string kDriver = "vendor\nrenderer\n3.3 core\n3.30";
const std::string kSources = "vertex program\nfragment program";
constexpr std::uint32_t kFormat = 0x8740;

std::vector<char> binaryOf(std::size_t size)
{
    std::vector<char> binary(size);
    for (std::size_t i = 0; i < size; ++i)
        binary[i] = static_cast<char>(i * 31 + 7);
    return binary;
}

// The 64-bit FNV-1a checksum the files carry of their binary.
std::uint64_t checksumOf(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    return hash;
}

template <typename T>
void put(std::string& bytes, std::size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// The header's fields, from the start of a file.
constexpr std::size_t kChecksumAt = 16;
constexpr std::size_t kLengthAt = 28;

// A file as it would be written for a binary: the good file's magic and key, then the binary's checksum,
// the format and the length.
std::string wellFormedFile(const std::string& good, const std::string& binary)
{
    std::string file = good.substr(0, ProgramBinaryCache::kHeaderBytes) + binary;
    put(file, kChecksumAt, checksumOf(binary));
    put(file, kLengthAt, static_cast<std::uint32_t>(binary.size()));
    return file;
}

class ProgramFiles : public ::testing::Test
{
protected:
    test::TempDir m_folder;
    ProgramBinaryCache m_cache{(m_folder / "gl-programs").string(), kDriver};

    std::string keptFile() const { return test::readFile(m_cache.filePath(kSources)); }
    bool readBack(ProgramBinaryCache::Kept& kept) const { return m_cache.read(kSources, kept); }
};

TEST_F(ProgramFiles, AWrittenBinaryReadsBackWithItsFormat)
{
    ProgramBinaryCache::Kept kept;
    EXPECT_FALSE(readBack(kept)) << "nothing is kept yet";

    const std::vector<char> binary = binaryOf(3000);
    ASSERT_TRUE(m_cache.write(kSources, kFormat, binary));
    ASSERT_TRUE(readBack(kept));
    EXPECT_EQ(kept.format, kFormat);
    EXPECT_EQ(kept.binary, binary);
    EXPECT_EQ(keptFile().size(), ProgramBinaryCache::kHeaderBytes + binary.size());

    // Other sources, or the same sources for another driver, find nothing.
    EXPECT_FALSE(m_cache.read(kSources + " ", kept));
    const ProgramBinaryCache other_driver((m_folder / "gl-programs").string(), kDriver + "2");
    EXPECT_FALSE(other_driver.read(kSources, kept));
}

TEST_F(ProgramFiles, BinariesThatWouldMakeAFileBeyondTheBoundOrNoneAreNotWritten)
{
    EXPECT_FALSE(m_cache.write(kSources, kFormat, {}));
    EXPECT_FALSE(m_cache.write(kSources, kFormat,
                               binaryOf(ProgramBinaryCache::kMostFileBytes - ProgramBinaryCache::kHeaderBytes + 1)));
    EXPECT_FALSE(std::filesystem::exists(m_cache.filePath(kSources)));

    const std::vector<char> largest = binaryOf(ProgramBinaryCache::kMostFileBytes - ProgramBinaryCache::kHeaderBytes);
    ASSERT_TRUE(m_cache.write(kSources, kFormat, largest));
    ProgramBinaryCache::Kept kept;
    ASSERT_TRUE(readBack(kept)) << "a file of exactly the bound is read";
    EXPECT_EQ(kept.binary, largest);
}

struct RefusedFile
{
    const char* name;
    // The file made from a good one.
    std::function<std::string(const std::string&)> make;
};

class RefusedProgramFiles : public ProgramFiles, public ::testing::WithParamInterface<RefusedFile>
{
};

TEST_P(RefusedProgramFiles, AreNotRead)
{
    ASSERT_TRUE(m_cache.write(kSources, kFormat, binaryOf(500)));
    const std::string good = keptFile();
    ASSERT_EQ(good.size(), ProgramBinaryCache::kHeaderBytes + 500);
    test::writeFile(m_cache.filePath(kSources), GetParam().make(good));

    ProgramBinaryCache::Kept kept;
    EXPECT_FALSE(readBack(kept));
    EXPECT_TRUE(kept.binary.empty()) << "a refused file gave bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedProgramFiles,
    ::testing::Values(
        RefusedFile{"Empty", [](const std::string&) { return std::string(); }},
        RefusedFile{"CutInTheHeader", [](const std::string& f) { return f.substr(0, kLengthAt + 2); }},
        RefusedFile{"HeaderOnly", [](const std::string& f) { return f.substr(0, ProgramBinaryCache::kHeaderBytes); }},
        RefusedFile{"CutInTheBinary", [](const std::string& f) { return f.substr(0, f.size() - 1); }},
        RefusedFile{"ALongerTail", [](const std::string& f) { return f + std::string(3, '\1'); }},
        RefusedFile{"LengthPastTheEnd",
                    [](const std::string& f)
                    {
                        std::string d = f;
                        put(d, kLengthAt, std::uint32_t(0xFFFFFFFF));
                        return d;
                    }},
        RefusedFile{"LengthShorterThanTheBinary",
                    [](const std::string& f)
                    {
                        // The checksum of the shorter binary, so that only the length gives it away.
                        std::string d = wellFormedFile(f, f.substr(ProgramBinaryCache::kHeaderBytes, 100));
                        return d + f.substr(ProgramBinaryCache::kHeaderBytes + 100);
                    }},
        RefusedFile{"NoBinary", [](const std::string& f) { return wellFormedFile(f, ""); }},
        RefusedFile{"AnotherMagic",
                    [](const std::string& f)
                    {
                        std::string d = f;
                        d[3] = 'X';
                        return d;
                    }},
        RefusedFile{"AnotherKey",
                    [](const std::string& f)
                    {
                        std::string d = f;
                        d[9] = static_cast<char>(d[9] ^ 1);
                        return d;
                    }},
        RefusedFile{"OneBinaryByteFlipped",
                    [](const std::string& f)
                    {
                        std::string d = f;
                        d[d.size() - 7] = static_cast<char>(d[d.size() - 7] ^ 0x5A);
                        return d;
                    }},
        // Every field right, the binary's checksum too: only its size gives it away.
        RefusedFile{"BeyondTheBound",
                    [](const std::string& f)
                    {
                        return wellFormedFile(
                            f, std::string(ProgramBinaryCache::kMostFileBytes - ProgramBinaryCache::kHeaderBytes + 1,
                                           '\3'));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what is not a regular file -------------------------------------------------------------------

struct OtherKindOfFile
{
    const char* name;
    // Puts it under the file's name.
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& folder)> make;
};

class NotARegularFile : public ProgramFiles, public ::testing::WithParamInterface<OtherKindOfFile>
{
protected:
    // Reads on a thread of its own. A reader that waits for a pipe's writer, or for its data, would wait
    // for ever: after a long grace the test lets it go with an end of file, again until it has ended, and
    // says that it waited.
    bool readWithoutWaiting(ProgramBinaryCache::Kept& kept, bool& waited) const
    {
        std::future<bool> read = std::async(std::launch::async, [&] { return readBack(kept); });
        waited = read.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
        while (read.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            test::letAWaitingPipeReaderGo(m_cache.filePath(kSources));
        return read.get();
    }
};

TEST_P(NotARegularFile, IsRefusedWithoutWaitingAndAWrittenFileTakesItsPlace)
{
    const std::filesystem::path file = m_cache.filePath(kSources);
    std::filesystem::create_directories(file.parent_path());
    GetParam().make(file, m_folder.path());

    ProgramBinaryCache::Kept kept;
    bool waited = false;
    EXPECT_FALSE(readWithoutWaiting(kept, waited));
    EXPECT_FALSE(waited) << "the reader waited for a writer";
    EXPECT_TRUE(kept.binary.empty());

    // What the renderer does next: it compiles the program, removes what lies there and keeps its binary.
    std::filesystem::remove(file);
    const std::vector<char> binary = binaryOf(700);
    ASSERT_TRUE(m_cache.write(kSources, kFormat, binary));
    ASSERT_TRUE(readBack(kept));
    EXPECT_EQ(kept.binary, binary);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    ::testing::Values(
        OtherKindOfFile{"ANamedPipe",
                        [](const std::filesystem::path& file, const std::filesystem::path&)
                        { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        OtherKindOfFile{"ALinkToANamedPipe",
                        [](const std::filesystem::path& file, const std::filesystem::path& folder)
                        {
                            ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
                            std::filesystem::create_symlink(folder / "pipe", file);
                        }},
        OtherKindOfFile{"AFolder",
                        [](const std::filesystem::path& file, const std::filesystem::path&)
                        { std::filesystem::create_directory(file); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
