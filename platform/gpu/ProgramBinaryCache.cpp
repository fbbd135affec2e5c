#include "platform/gpu/ProgramBinaryCache.h"

#include <epoxy/gl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace platform::gpu
{
namespace
{

constexpr char kMagic[8] = {'F', 'A', 'R', 'M', 'P', 'R', 'G', '1'};

std::uint64_t fnv1a(const void* data, std::size_t bytes, std::uint64_t hash = 14695981039346656037ull)
{
    const auto* byte = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i)
        hash = (hash ^ byte[i]) * 1099511628211ull;
    return hash;
}

std::uint64_t keyOf(const std::string& driver, const std::string& sources, std::uint64_t seed)
{
    const std::uint64_t hash = fnv1a(driver.data(), driver.size(), seed);
    return fnv1a(sources.data(), sources.size(), fnv1a("\n", 1, hash));
}

// Takes a file's fields in order, each only from the bytes left.
class FieldReader
{
public:
    FieldReader(const char* bytes, std::size_t size) : m_next(bytes), m_left(size) {}

    template <typename T>
    bool take(T& value)
    {
        if (m_left < sizeof(value))
            return false;
        std::memcpy(&value, m_next, sizeof(value));
        m_next += sizeof(value);
        m_left -= sizeof(value);
        return true;
    }
    const char* next() const { return m_next; }
    std::size_t left() const { return m_left; }

private:
    const char* m_next;
    std::size_t m_left;
};

// The whole of a regular file of at most kMostFileBytes. Anything else lying under the name (a named
// pipe, a device, a folder, a link) is refused without waiting: a pipe opened for reading in the usual
// way waits for a writer that may never come, before the first frame.
bool readRegularFile(const std::string& path, std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status{};
    // The size first: nothing larger than the bound is read, nor anything that grows past it meanwhile.
    bool whole = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
                 static_cast<std::uint64_t>(status.st_size) <= ProgramBinaryCache::kMostFileBytes;
    if (whole)
    {
        // One byte more than the size, to see the end where the size said.
        bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                whole = got == 0;
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        whole = whole && done == static_cast<std::size_t>(status.st_size);
        bytes.resize(whole ? done : 0);
    }
    ::close(fd);
    return whole;
}

template <typename T>
void append(std::vector<char>& bytes, const T& value)
{
    const auto* first = reinterpret_cast<const char*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof(value));
}

} // namespace

static_assert(ProgramBinaryCache::kHeaderBytes == sizeof(kMagic) + 2 * sizeof(std::uint64_t) +
                                                      2 * sizeof(std::uint32_t));

ProgramBinaryCache::ProgramBinaryCache(std::string folder, std::string driver)
    : m_folder(std::move(folder)), m_driver(std::move(driver))
{
}

std::string ProgramBinaryCache::defaultFolder()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.cache";
    else
        return {};
    const std::string program = programFilePath();
    const std::string name = program.substr(program.rfind('/') + 1);
    return base + "/" + (name.empty() ? std::string("farm") : name) + "/gl-programs";
}

std::string ProgramBinaryCache::filePath(const std::string& sources) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "%016llx.bin",
                  static_cast<unsigned long long>(keyOf(m_driver, sources, 14695981039346656037ull)));
    return m_folder + "/" + name;
}

bool ProgramBinaryCache::read(const std::string& sources, Kept& kept) const
{
    if (m_folder.empty())
        return false;
    std::vector<char> bytes;
    if (!readRegularFile(filePath(sources), bytes))
        return false;

    FieldReader fields(bytes.data(), bytes.size());
    char magic[sizeof(kMagic)];
    std::uint64_t key = 0;
    std::uint64_t checksum = 0;
    std::uint32_t format = 0;
    std::uint32_t length = 0;
    if (!fields.take(magic) || !fields.take(key) || !fields.take(checksum) || !fields.take(format) ||
        !fields.take(length))
        return false;
    // The driver checks its binaries too, but a damaged one must never reach it.
    if (std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || key != keyOf(m_driver, sources, 0) || length == 0 ||
        length != fields.left() || checksum != fnv1a(fields.next(), length))
        return false;
    kept.format = format;
    kept.binary.assign(fields.next(), fields.next() + length);
    return true;
}

bool ProgramBinaryCache::write(const std::string& sources, std::uint32_t format,
                               const std::vector<char>& binary) const
{
    if (m_folder.empty() || binary.empty() || binary.size() > kMostFileBytes - kHeaderBytes ||
        !makeFolders(m_folder))
        return false;
    std::vector<char> bytes;
    bytes.reserve(kHeaderBytes + binary.size());
    bytes.insert(bytes.end(), kMagic, kMagic + sizeof(kMagic));
    append(bytes, keyOf(m_driver, sources, 0));
    append(bytes, fnv1a(binary.data(), binary.size()));
    append(bytes, format);
    append(bytes, static_cast<std::uint32_t>(binary.size()));
    bytes.insert(bytes.end(), binary.begin(), binary.end());

    const std::string path = filePath(sources);
    // Named for this process, so that two copies storing the same program do not write into one file.
    const std::string partial = path + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
        {
            out.close();
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0)
    {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool ProgramBinaryCache::load(unsigned program, const std::string& sources) const
{
    Kept kept;
    if (!read(sources, kept))
    {
        // A file that is there but cannot be used would be read again at every start until a store
        // replaced it; a store may not come (the driver may give no binary).
        if (!m_folder.empty())
            std::remove(filePath(sources).c_str());
        return false;
    }
    glProgramBinary(program, kept.format, kept.binary.data(), static_cast<GLsizei>(kept.binary.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
        std::remove(filePath(sources).c_str());
    return ok == GL_TRUE;
}

void ProgramBinaryCache::store(unsigned program, const std::string& sources) const
{
    if (m_folder.empty())
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::size_t>(length) > kMostFileBytes - kHeaderBytes)
        return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0)
        return;
    binary.resize(static_cast<std::size_t>(written));
    write(sources, format, binary);
}

} // namespace platform::gpu
