/*
 * Swaps a file's content by filling a temporary copy and renaming it over the target, so the path
 * leads to either the old bytes or the new. The first step that fails sets the reason, which stops
 * the later steps and has the temporary copy removed. Results return as text, empty for success.
 */
#include "game/state/cSaveDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/kernel/FileDescriptorIo.h"

std::string cSaveDisk::rename(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return std::string();
    return "\"" + from + "\" can't be renamed to \"" + to + "\".";
}

std::string cSaveDisk::replace(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The copy sits in the target's own folder because a rename cannot cross file systems.
    std::string temporary = folder + "." + base + ".XXXXXX";
    const int fd = base.empty() ? -1 : mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return "Can't write file \"" + path + "\": no new copy can be made; the previous copy is kept.";
    fchmod(fd, 0600);

    const char* failure = nullptr;
    if (!Engine::descriptorWriteAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        failure = "a write failed";
    else if (!sync(fd))
        failure = "the data could not be synced";
    // An interrupted close is no failure, as the data were synced before; an earlier reason is
    // kept, being the cause.
    if (::close(fd) != 0 && errno != EINTR && failure == nullptr)
        failure = "the data could not be closed";
    if (failure == nullptr && std::rename(temporary.c_str(), path.c_str()) != 0)
        failure = "the new copy could not replace it";
    if (failure != nullptr)
    {
        ::unlink(temporary.c_str());
        return "Can't write file \"" + path + "\": " + failure + "; the previous copy is kept.";
    }
    // The rename itself reaches the disk with the folder.
    const int folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0)
    {
        // The result is ignored: the new file is already in place under its name.
        sync(folder_fd);
        ::close(folder_fd);
    }
    return std::string();
}

bool cSaveDisk::sync(int fd)
{
    return fsync(fd) == 0;
}
