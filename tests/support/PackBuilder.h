#pragma once

#include <minizip/zip.h>
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace test
{

// Writes a zip archive entry by entry through minizip's zip side. Besides ordinary stored and
// deflated entries it writes records that lie (any name, a claimed size or checksum that does not
// match the data), which the zip tool refuses to make.
class PackBuilder
{
public:
    explicit PackBuilder(const std::filesystem::path& path) : m_zip(zipOpen64(path.c_str(), 0))
    {
        if (m_zip == nullptr)
            throw std::runtime_error("zipOpen64 failed for " + path.string());
    }
    ~PackBuilder() { close(); }
    PackBuilder(const PackBuilder&) = delete;
    PackBuilder& operator=(const PackBuilder&) = delete;

    // An honest entry, deflated or stored.
    PackBuilder& add(const std::string& name, const std::string& bytes, bool deflate = true)
    {
        zip_fileinfo info{};
        check(zipOpenNewFileInZip64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    deflate ? Z_DEFLATED : 0, deflate ? Z_DEFAULT_COMPRESSION : 0, 0));
        if (!bytes.empty())
            check(zipWriteInFileInZip(m_zip, bytes.data(), static_cast<unsigned>(bytes.size())));
        check(zipCloseFileInZip(m_zip));
        return *this;
    }

    // An entry whose record claims the given uncompressed size and checksum, whatever the data.
    PackBuilder& addLying(const std::string& name, const std::string& bytes, bool deflate,
                          std::uint64_t claimedSize, std::uint32_t claimedCrc)
    {
        const std::string data = deflate ? rawDeflate(bytes) : bytes;
        zip_fileinfo info{};
        check(zipOpenNewFileInZip2_64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      deflate ? Z_DEFLATED : 0, deflate ? Z_DEFAULT_COMPRESSION : 0, 1, 0));
        if (!data.empty())
            check(zipWriteInFileInZip(m_zip, data.data(), static_cast<unsigned>(data.size())));
        check(zipCloseFileInZipRaw64(m_zip, claimedSize, claimedCrc));
        return *this;
    }

    static std::string rawDeflate(const std::string& bytes)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&stream, bytes.size()) + 16, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }

    static std::uint32_t crcOf(const std::string& bytes)
    {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    }

    void close()
    {
        if (m_zip != nullptr)
            zipClose(m_zip, nullptr);
        m_zip = nullptr;
    }

private:
    static void check(int result)
    {
        if (result != ZIP_OK)
            throw std::runtime_error("minizip zip error " + std::to_string(result));
    }

    zipFile m_zip;
};

// One entry of a streamed zip64 archive.
struct StreamedEntry
{
    // A constructor rather than an aggregate, so that entries may leave out the fields that have a
    // default without a missing-initializer warning at every such entry.
    StreamedEntry(std::string entry_name, std::string entry_content, bool deflated = true,
                  std::optional<std::uint32_t> written_crc = std::nullopt)
        : name(std::move(entry_name)), content(std::move(entry_content)), deflate(deflated), crc(written_crc)
    {
    }

    std::string name;
    std::string content;
    bool deflate = true;
    // The checksum written; by default the content's.
    std::optional<std::uint32_t> crc;
};

// The bytes of a zip archive as tools that write from a stream make it: each entry's local header
// with unknown sizes and a data descriptor after the data, and a central record with 0xFFFFFFFF in
// its 32-bit size fields and the real sizes in its zip64 extra field; with offsetInZip64, the local
// header offset is kept there too. zip64Field false leaves the extra field out (a damaged record).
inline std::string streamedZip64Archive(const std::vector<StreamedEntry>& entries, bool offsetInZip64 = false,
                                        bool zip64Field = true)
{
    const auto u16 = [](std::string& out, unsigned value)
    {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    };
    const auto u32 = [&u16](std::string& out, std::uint32_t value)
    {
        u16(out, value & 0xFFFF);
        u16(out, value >> 16);
    };
    const auto u64 = [&u32](std::string& out, std::uint64_t value)
    {
        u32(out, static_cast<std::uint32_t>(value));
        u32(out, static_cast<std::uint32_t>(value >> 32));
    };
    std::string archive;
    std::string directory;
    for (const StreamedEntry& entry : entries)
    {
        const std::string data = entry.deflate ? PackBuilder::rawDeflate(entry.content) : entry.content;
        const std::uint32_t crc = entry.crc.value_or(PackBuilder::crcOf(entry.content));
        const unsigned method = entry.deflate ? Z_DEFLATED : 0;
        const std::uint64_t offset = archive.size();

        archive += "PK\x03\x04";
        u16(archive, 45);
        u16(archive, 8); // sizes and checksum follow the data
        u16(archive, method);
        u32(archive, 0); // time and date
        u32(archive, 0);
        u32(archive, 0xFFFFFFFFu);
        u32(archive, 0xFFFFFFFFu);
        u16(archive, static_cast<unsigned>(entry.name.size()));
        u16(archive, 20);
        archive += entry.name;
        u16(archive, 1);
        u16(archive, 16);
        u64(archive, 0);
        u64(archive, 0);
        archive += data;
        archive += "PK\x07\x08";
        u32(archive, crc);
        u64(archive, data.size());
        u64(archive, entry.content.size());

        std::string extra;
        if (zip64Field)
        {
            u16(extra, 1);
            u16(extra, offsetInZip64 ? 24 : 16);
            u64(extra, entry.content.size());
            u64(extra, data.size());
            if (offsetInZip64)
                u64(extra, offset);
        }
        directory += "PK\x01\x02";
        u16(directory, 0x032D);
        u16(directory, 45);
        u16(directory, 8);
        u16(directory, method);
        u32(directory, 0);
        u32(directory, crc);
        u32(directory, 0xFFFFFFFFu);
        u32(directory, 0xFFFFFFFFu);
        u16(directory, static_cast<unsigned>(entry.name.size()));
        u16(directory, static_cast<unsigned>(extra.size()));
        u16(directory, 0); // comment
        u16(directory, 0); // disk
        u16(directory, 0); // internal attributes
        u32(directory, 0); // external attributes
        u32(directory, offsetInZip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(offset));
        directory += entry.name;
        directory += extra;
    }
    const std::uint64_t directoryOffset = archive.size();
    archive += directory;
    archive += "PK\x05\x06";
    u16(archive, 0);
    u16(archive, 0);
    u16(archive, static_cast<unsigned>(entries.size()));
    u16(archive, static_cast<unsigned>(entries.size()));
    u32(archive, static_cast<std::uint32_t>(directory.size()));
    u32(archive, static_cast<std::uint32_t>(directoryOffset));
    u16(archive, 0);
    return archive;
}

// Runs the zip tool in a folder ("zip -q -X <arguments>"); returns its exit status.
inline int runZip(const std::filesystem::path& folder, const std::string& arguments)
{
    const std::string command = "cd '" + folder.string() + "' && zip -q -X " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

// Lowers the largest file this process may write for the life of the object, so a write past it
// fails (EFBIG) like a full disk would; SIGXFSZ is ignored meanwhile.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_old_handler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_old_handler)(int) = nullptr;
};

} // namespace test
