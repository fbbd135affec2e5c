#pragma once

#include <memory>
#include <string>

namespace platform
{

// Keeps a second copy of the program from running: the first copy holds a lock file and listens
// on a local socket, both named after the program's window class and the user id; a later copy
// finds the lock taken and asks the first one, through the socket, to come to the front.
class InstanceLock
{
public:
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock for the name; empty when another process of this user holds it.
    static std::unique_ptr<InstanceLock> acquire(const std::string& name);
    // Asks the process holding the lock for the name to come to the front; false when none answers.
    static bool notifyRunning(const std::string& name);

    // Whether another copy has asked this one to come to the front since the last call.
    bool takeRaiseRequest();

private:
    InstanceLock(int lock_fd, int socket_fd) : m_lock_fd(lock_fd), m_socket_fd(socket_fd) {}

    int m_lock_fd;
    int m_socket_fd;
};

} // namespace platform
