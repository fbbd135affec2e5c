/*
 * Finds the running program's file and the folder for per-user data, and creates folders along a
 * path. dataHomeFolder picks its path from the environment and passes it through makeFolders, so a
 * path it returns was an existing folder at that moment.
 */
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace platform
{

std::string programFilePath()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so the string is built from the returned length.
    return std::string(buffer.data(), static_cast<size_t>(length));
}

bool makeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    std::string partial;
    size_t position = 0;
    while (position != std::string::npos)
    {
        // Searching from position + 1 passes over a leading slash: "/a/b" gives "/a", then "/a/b",
        // whose npos ends the loop.
        position = path.find('/', position + 1);
        partial = path.substr(0, position);
        if (partial.empty())
            continue;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also reported for a plain file, so the final stat decides.
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string dataHomeFolder()
{
    std::string folder;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        folder = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        folder = std::string(home) + "/.local/share";
    else
        folder = "/tmp/.local-share-" + std::to_string(getuid());
    if (!makeFolders(folder))
        throw std::runtime_error("Unable to create the data folder " + folder);
    return folder;
}

bool isFolderWritable(const std::string& path) { return access(path.c_str(), W_OK | X_OK) == 0; }

} // namespace platform
