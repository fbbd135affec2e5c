/*
 * Maps access bits and a disposition to POSIX open flags and forwards file operations to the
 * descriptor helpers. A negative m_fd marks the closed state, in which size and seek give 0 while
 * read, write and close give -1.
 */
#include "engine/kernel/cRealFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/FileDescriptorIo.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"

namespace Engine
{

namespace
{

// O_CLOEXEC keeps the descriptor from being inherited by a program started through exec.
int openFlags(std::uint32_t access, int disposition)
{
    const bool r = (access & cRealFile::kAccessRead) != 0;
    const bool w = (access & cRealFile::kAccessWrite) != 0;
    int flags = O_CLOEXEC;
    if (r && w)
        flags |= O_RDWR;
    else if (w)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // Any other disposition adds no flag, so opening then fails when the file does not exist.
    if (disposition == cRealFile::kCreateAlways)
        flags |= O_CREAT | O_TRUNC;
    return flags;
}

[[noreturn]] void throwOpenFailure(const std::string& path)
{
    failWithError("Can't open file \"" + path + "\".");
}

} // namespace

cRealFile::cRealFile(const std::string& path, std::uint32_t access, int disposition)
{
    m_fd = descriptorOpen(path.c_str(), openFlags(access, disposition));
    if (m_fd < 0)
        throwOpenFailure(path);
}

cRealFile::cRealFile(const std::wstring& path, std::uint32_t access, int disposition)
    : cRealFile(wideToNarrow(path), access, disposition)
{
}

cRealFile::~cRealFile()
{
    close();
}

std::uint32_t cRealFile::getSize()
{
    return m_fd < 0 ? 0 : descriptorSize(m_fd);
}

std::int32_t cRealFile::seek(std::int32_t offset, int origin)
{
    return m_fd < 0 ? 0 : descriptorSeek(m_fd, offset, origin);
}

std::int32_t cRealFile::read(void* buffer, std::uint32_t count)
{
    return m_fd < 0 ? -1 : descriptorRead(m_fd, buffer, count);
}

std::int32_t cRealFile::write(const void* buffer, std::uint32_t count)
{
    // The count is returned as a signed 32-bit number, so one above 2147483647 is refused before
    // anything is written.
    if (m_fd < 0 || count > INT32_MAX || !descriptorWriteAll(m_fd, static_cast<const char*>(buffer), count))
        return -1;
    return static_cast<std::int32_t>(count);
}

int cRealFile::close()
{
    if (m_fd < 0)
        return -1;
    int result = ::close(m_fd);
    // On Linux the descriptor is released even when close reports EINTR; retrying could close a
    // descriptor another part of the program has opened since.
    if (result != 0 && errno == EINTR)
        result = 0;
    // Reset even after a failed close, so that a second call, such as the destructor's, returns
    // early instead of closing a reused descriptor number.
    m_fd = -1;
    return result;
}

} // namespace Engine
