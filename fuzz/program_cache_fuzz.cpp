// Fuzz target of the kept GL programs' reader: any bytes lying in the cache folder as a program's file are
// either refused or read back as the binary they carry behind a header that holds its length; never a
// crash, a read past the file or an allocation beyond the file's bound. The bytes are tried as a whole file
// and again behind a good file's magic and key, so that the checks past the key are reached. A binary
// written is read back the same. No GL is needed: the reader checks a file before any driver sees it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gpu/ProgramBinaryCache.h"

namespace
{

using platform::gpu::ProgramBinaryCache;

const std::string kSources = "fuzz vertex\nfuzz fragment";

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// The cache folder, made once and removed when the run ends.
struct sScratchFolder
{
    std::string path;
    ~sScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const ProgramBinaryCache& cache()
{
    static const sScratchFolder folder{[]
                                       {
                                           char pattern[] = "/tmp/farm-program-cache-fuzz-XXXXXX";
                                           const char* made = mkdtemp(pattern);
                                           if (made == nullptr)
                                               std::abort();
                                           return std::string(made);
                                       }()};
    static const ProgramBinaryCache programs(folder.path, "fuzz vendor\nfuzz renderer\n3.3\n3.30");
    return programs;
}

void writeFile(const std::string& path, const std::vector<char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
}

std::vector<char> readFile(const std::string& path)
{
    std::vector<char> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

// The file holding bytes is read: refused, or its binary is the bytes after the header.
void readAsFile(const std::vector<char>& bytes)
{
    writeFile(cache().filePath(kSources), bytes);
    ProgramBinaryCache::Kept kept;
    if (!cache().read(kSources, kept))
        return;
    require(bytes.size() > ProgramBinaryCache::kHeaderBytes);
    require(kept.binary.size() == bytes.size() - ProgramBinaryCache::kHeaderBytes);
    require(std::memcmp(kept.binary.data(), bytes.data() + ProgramBinaryCache::kHeaderBytes,
                        kept.binary.size()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<char> input(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    readAsFile(input);

    // Written, the input is the binary of a file that reads back to it. An empty binary is not kept, nor
    // one whose file would be larger than the reader's bound.
    const std::uint32_t format = size >= 4 ? std::uint32_t(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3]
                                           : 0x5A5A;
    const std::string path = cache().filePath(kSources);
    const bool written = cache().write(kSources, format, input);
    require(written ==
            (!input.empty() && input.size() <= ProgramBinaryCache::kMostFileBytes - ProgramBinaryCache::kHeaderBytes));
    if (written)
    {
        ProgramBinaryCache::Kept kept;
        require(cache().read(kSources, kept));
        require(kept.format == format && kept.binary == input);

        // The input behind the written file's magic and key: its first bytes stand for the checksum,
        // the format and the length.
        std::vector<char> behind_key = readFile(path);
        require(behind_key.size() == ProgramBinaryCache::kHeaderBytes + input.size());
        behind_key.resize(16);
        behind_key.insert(behind_key.end(), input.begin(), input.end());
        readAsFile(behind_key);
    }
    std::remove(path.c_str());
    return 0;
}
