#include "platform/gpu/ProgramBinaryCache.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Paths.h"

namespace platform::gpu
{
namespace
{

// The file: this header, then the driver's binary.
struct sHeader
{
    char magic[8];
    std::uint64_t key;      // the driver and the sources, so that a file under the wrong name is not taken
    std::uint64_t checksum; // of the binary
    std::uint32_t format;   // the driver's binary format
    std::uint32_t length;   // of the binary
};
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

} // namespace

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

bool ProgramBinaryCache::load(unsigned program, const std::string& sources) const
{
    if (m_folder.empty())
        return false;
    std::ifstream in(filePath(sources), std::ios::binary);
    if (!in)
        return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sHeader header;
    if (bytes.size() < sizeof(header))
        return false;
    std::memcpy(&header, bytes.data(), sizeof(header));
    const char* binary = bytes.data() + sizeof(header);
    // The driver checks its binaries too, but a damaged one must never reach it.
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 || header.key != keyOf(m_driver, sources, 0) ||
        header.length != bytes.size() - sizeof(header) || header.checksum != fnv1a(binary, header.length))
        return false;
    glProgramBinary(program, header.format, binary, static_cast<GLsizei>(header.length));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok == GL_TRUE;
}

void ProgramBinaryCache::store(unsigned program, const std::string& sources) const
{
    if (m_folder.empty() || !makeFolders(m_folder))
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0)
        return;
    binary.resize(static_cast<std::size_t>(written));
    sHeader header;
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.key = keyOf(m_driver, sources, 0);
    header.checksum = fnv1a(binary.data(), binary.size());
    header.format = format;
    header.length = static_cast<std::uint32_t>(binary.size());
    // Written aside and renamed, so that a reader never sees half a file.
    const std::string path = filePath(sources);
    // Named for this process, so that two copies storing the same program do not write into one file.
    const std::string partial = path + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
        if (!out.flush())
        {
            out.close();
            std::remove(partial.c_str());
            return;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0)
        std::remove(partial.c_str());
}

} // namespace platform::gpu
