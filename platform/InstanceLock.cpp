/*
 * Lets one process per user and name hold a lock, and lets later ones signal it. acquire takes a
 * file lock first, then binds a listening socket; the object owns both descriptors, and closing
 * them frees the name. A process whose acquire gave null can call notifyRunning, which connects to
 * that socket; the holder learns of it when it polls takeRaiseRequest.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform
{
namespace
{

std::string userTag() { return std::to_string(getuid()); }

std::string lockFilePath(const std::string& name)
{
    std::string folder = "/tmp";
    // The variable counts only as an absolute path this process can write to and enter; otherwise
    // /tmp serves, where the user id in the file name keeps users apart.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' &&
                                                               access(runtime, W_OK | X_OK) == 0)
        folder = runtime;
    return folder + "/" + name + "-" + userTag() + ".lock";
}

// An abstract socket address (Linux): nothing on disk, gone with the process.
socklen_t socketAddress(const std::string& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    const std::string text = name + "-" + userTag();
    // The zero byte at sun_path[0] marks an abstract name, so the text starts at index 1 and is
    // cut to fit. The returned length must be exact, since trailing zeros would belong to the
    // name: "game-1000" gives 2 + 1 + 9 = 12.
    const size_t length = std::min(text.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, text.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

} // namespace

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& name)
{
    const int lock_fd = open(lockFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a held lock fail at once instead of waiting for its holder to exit.
    if (lock_fd >= 0 && flock(lock_fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(lock_fd);
        return nullptr;
    }
    // Without a usable lock file the socket alone decides: binding fails while another copy listens.
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_fd >= 0)
    {
        sockaddr_un address;
        const socklen_t length = socketAddress(name, address);
        if (bind(socket_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(socket_fd, 4) != 0)
        {
            close(socket_fd);
            if (lock_fd < 0)
                return nullptr;
            // The file lock already proves ownership, so the instance lives on without a socket
            // and takeRaiseRequest answers false.
            return std::unique_ptr<InstanceLock>(new InstanceLock(lock_fd, -1));
        }
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(lock_fd, socket_fd));
}

bool InstanceLock::notifyRunning(const std::string& name)
{
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0)
        return false;
    sockaddr_un address;
    const socklen_t length = socketAddress(name, address);
    bool sent = false;
    if (connect(socket_fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
        sent = send(socket_fd, "raise\n", 6, MSG_NOSIGNAL) == 6;
    close(socket_fd);
    return sent;
}

bool InstanceLock::takeRaiseRequest()
{
    if (m_socket_fd < 0)
        return false;
    bool requested = false;
    // The listening socket is non-blocking, so accept4 fails once the queue is empty and ends the
    // loop; several waiting requests become one true.
    for (;;)
    {
        const int peer = accept4(m_socket_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            break;
        // Any connection is a request to come to the front; what it says is not needed.
        requested = true;
        close(peer);
    }
    return requested;
}

InstanceLock::~InstanceLock()
{
    if (m_socket_fd >= 0)
        close(m_socket_fd);
    if (m_lock_fd >= 0)
        close(m_lock_fd);
}

} // namespace platform
