/*
 * Wraps the POSIX descriptor calls so that interrupted or partial transfers are carried on by
 * loops here instead of by the callers. The functions keep no state of their own: the file
 * position lives in the descriptor, so seeks, reads and writes on one descriptor affect each
 * other.
 */
#include "engine/kernel/FileDescriptorIo.h"

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "engine/kernel/iFile.h"

namespace Engine
{

int descriptorOpen(const char* path, int flags, unsigned mode)
{
    int fd;
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    return fd;
}

std::uint32_t descriptorSize(int fd)
{
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || info.st_size < 0)
        return 0;
    return static_cast<std::uint32_t>(info.st_size);
}

std::int32_t descriptorSeek(int fd, std::int32_t offset, int origin)
{
    const int whence = origin == iFile::kSeekCurrent ? SEEK_CUR
                       : origin == iFile::kSeekEnd   ? SEEK_END
                                                     : SEEK_SET;
    // lseek moves before the limit is checked, so -1 for a position beyond INT32_MAX leaves the
    // descriptor at that new position.
    const off_t position = lseek(fd, offset, whence);
    if (position < 0 || position > INT32_MAX)
        return -1;
    return static_cast<std::int32_t>(position);
}

std::int32_t descriptorRead(int fd, void* buffer, std::uint32_t count)
{
    // The count read must fit the signed result, where -1 means failure.
    if (count > INT32_MAX)
        count = INT32_MAX;
    auto* bytes = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    while (done < count)
    {
        // One read may return less than asked, so only 0 counts as the end.
        const ssize_t got = ::read(fd, bytes + done, count - done);
        if (got > 0)
            done += static_cast<std::uint32_t>(got);
        else if (got == 0)
            break;
        else if (errno != EINTR && errno != EAGAIN)
            return -1;
    }
    return static_cast<std::int32_t>(done);
}

bool descriptorWriteAll(int fd, const char* bytes, std::size_t count)
{
    std::size_t done = 0;
    while (done < count)
    {
        // On failure, bytes from earlier rounds stay written.
        const ssize_t put = ::write(fd, bytes + done, count - done);
        if (put > 0)
            done += static_cast<std::size_t>(put);
        else if (put < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        else
            return false;
    }
    return true;
}

} // namespace Engine
