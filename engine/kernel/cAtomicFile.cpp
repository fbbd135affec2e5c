/*
 * Collects a new version of a file in a temporary one and swaps it in with rename once the data is
 * synced. An m_fd of -1 marks the object as closed, and reads, writes, seeks and close() test it
 * first. A failed write sets m_failed, which is not reset, so a later commit fails too. close()
 * commits and throws on failure; the destructor commits if that has not happened yet, or discards
 * during unwinding.
 */
#include "engine/kernel/cAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/FileDescriptorIo.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iLogManager.h"

namespace Engine
{

namespace
{

// Copies the whole of one descriptor into another; false on any read or write error.
bool copyAll(int from, int to)
{
    std::vector<char> buffer(128 * 1024);
    for (;;)
    {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        if (!descriptorWriteAll(to, buffer.data(), static_cast<size_t>(got)))
            return false;
    }
}

// A rename is an entry in the folder, so the folder needs its own fsync to make it last through a
// power loss. Errors are ignored, since the target is already replaced by then. "a.txt" gives ".",
// "/a.txt" gives "/" and "/x/a.txt" gives "/x".
void syncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}

} // namespace

cAtomicFile::cAtomicFile(const std::string& target, bool keepContent, Committed onCommitted)
    : m_target(target), m_uncaught(std::uncaught_exceptions()), m_on_committed(std::move(onCommitted))
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty())
        failWithError("Can't open file \"" + target + "\".");

    int source = -1;
    if (keepContent)
    {
        // Opened before the temporary file is made, so a missing target leaves nothing to clean
        // up.
        source = descriptorOpen(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (source < 0)
            failWithError("Can't open file \"" + target + "\".");
    }

    // The same folder means the same file system, which rename needs. mkostemp overwrites the X
    // characters in place, so pattern then holds the real name.
    std::string pattern = folder + "." + base + ".XXXXXX";
    m_fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
    {
        if (source >= 0)
            ::close(source);
        failWithError("Can't open file \"" + target + "\".");
    }
    m_temporary = pattern;
    fchmod(m_fd, 0600);

    if (source >= 0)
    {
        const bool copied = copyAll(source, m_fd);
        ::close(source);
        // The copy leaves the offset at the end; callers start at 0.
        if (!copied || lseek(m_fd, 0, SEEK_SET) != 0)
        {
            // The destructor does not run for a constructor that throws, so the temporary file has
            // to go here.
            dropTemporary();
            failWithError("Can't open file \"" + target + "\".");
        }
    }
}

cAtomicFile::~cAtomicFile()
{
    if (m_fd < 0)
        return;
    // Compared with the count at construction rather than with 0, so an object made and destroyed
    // inside another unwinding (1 then, 1 now) still commits.
    if (std::uncaught_exceptions() > m_uncaught)
    {
        discard();
        return;
    }
    try
    {
        commit();
    }
    catch (const cString& error)
    {
        logErrorLine(error.narrow());
    }
    catch (...)
    {
        logErrorLine("Can't write file \"" + m_target + "\".");
    }
}

std::uint32_t cAtomicFile::getSize()
{
    return m_fd < 0 ? 0 : descriptorSize(m_fd);
}

std::int32_t cAtomicFile::seek(std::int32_t offset, int origin)
{
    return m_fd < 0 ? 0 : descriptorSeek(m_fd, offset, origin);
}

std::int32_t cAtomicFile::read(void* buffer, std::uint32_t count)
{
    return m_fd < 0 ? -1 : descriptorRead(m_fd, buffer, count);
}

std::int32_t cAtomicFile::write(const void* buffer, std::uint32_t count)
{
    if (m_fd < 0 || m_failed)
        return -1;
    // A count above INT32_MAX would not fit the return type. After a partial write the content is
    // incomplete, so the flag blocks the commit.
    if (count > INT32_MAX || !descriptorWriteAll(m_fd, static_cast<const char*>(buffer), count))
    {
        m_failed = true;
        return -1;
    }
    return static_cast<std::int32_t>(count);
}

int cAtomicFile::close()
{
    if (m_fd < 0)
        return -1;
    commit();
    return 0;
}

void cAtomicFile::discard()
{
    if (m_fd >= 0)
        dropTemporary();
}

void cAtomicFile::commit()
{
    const char* failure = nullptr;
    if (m_failed)
        failure = "a write failed";
    else if (fsync(m_fd) != 0)
        failure = "the data could not be synced";
    if (failure == nullptr)
    {
        const int closed = ::close(m_fd);
        // Cleared whatever close returned, so that dropTemporary cannot close a number that may
        // already belong to another file.
        m_fd = -1;
        if (closed != 0 && errno != EINTR)
            failure = "the data could not be closed";
        else if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            failure = "the new copy could not replace it";
    }
    if (failure != nullptr)
    {
        dropTemporary();
        failWithError("Can't write file \"" + m_target + "\": " + failure + "; the previous copy is kept.");
    }
    // The temporary name no longer exists after the rename, so it is forgotten before the callback
    // runs.
    m_temporary.clear();
    syncFolderOf(m_target);
    if (m_on_committed)
        m_on_committed();
}

void cAtomicFile::dropTemporary()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty())
    {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace Engine
