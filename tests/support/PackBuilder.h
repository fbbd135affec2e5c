#pragma once

#include <minizip/zip.h>
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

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

    zipFile m_zip;
};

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
