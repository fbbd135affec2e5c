/*
 * Wraps POSIX socket calls so that each result comes back as a return value plus a SocketError
 * code. The usual order is openStream, setNonBlocking, connectTo, then canWrite until the
 * connection is made, and after that sends and receives. No state is kept here; the caller owns
 * the descriptor until closeSocket.
 */
#include "platform/net/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net
{

int mapErrno(int error)
{
    switch (error)
    {
    case 0:
        return SocketError::kNone;
    // EAGAIN and EWOULDBLOCK are the same number on many systems, and a switch must not have the
    // same case twice, hence the preprocessor check.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    case EALREADY:
    // An interrupted call counts as one to try again later, like a full or empty buffer.
    case EINTR:
        return SocketError::kWouldBlock;
    case EINVAL:
        return SocketError::kInvalidArgument;
    case EBADF:
    case ENOTSOCK:
        return SocketError::kNotSocket;
    case ENETDOWN:
        return SocketError::kNetworkDown;
    case ENETUNREACH:
        return SocketError::kNetworkUnreachable;
    case ENETRESET:
        return SocketError::kNetworkReset;
    case ECONNABORTED:
        return SocketError::kConnectionAborted;
    case ECONNRESET:
    case EPIPE:
        return SocketError::kConnectionReset;
    case ENOTCONN:
        return SocketError::kNotConnected;
    case ESHUTDOWN:
        return SocketError::kShutDown;
    case ETIMEDOUT:
        return SocketError::kTimedOut;
    case ECONNREFUSED:
        return SocketError::kConnectionRefused;
    case EHOSTUNREACH:
        return SocketError::kHostUnreachable;
    default:
        return SocketError::kOther;
    }
}

namespace
{

// Reads errno, so it must come straight after the failed call, before anything else can change it.
// Returning false lets callers fail in one statement.
bool failed(int& error)
{
    error = mapErrno(errno);
    return false;
}

bool succeeded(int& error)
{
    error = SocketError::kNone;
    return true;
}

// The socket's pending error (a failed connect), mapped; kNone when there is none.
int pendingError(int handle)
{
    // Reading SO_ERROR also clears it, so a second look at the same failure finds kNone.
    int value = 0;
    socklen_t length = sizeof(value);
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &value, &length) != 0)
        return mapErrno(errno);
    return mapErrno(value);
}

bool pollFor(int handle, short events, int& error, short& revents)
{
    // poll skips negative descriptors without complaint, which would look like a socket that is
    // merely not ready.
    if (handle < 0)
    {
        error = SocketError::kNotSocket;
        return false;
    }
    pollfd entry{handle, events, 0};
    // A timeout of 0 only looks and returns. With nothing ready, revents is 0 and the call still
    // succeeds, so canRead and canWrite answer false with kNone.
    const int ready = poll(&entry, 1, 0);
    if (ready < 0)
        return failed(error);
    revents = entry.revents;
    if (revents & POLLNVAL)
    {
        error = SocketError::kNotSocket;
        return false;
    }
    return succeeded(error);
}

} // namespace

bool parseIPv4(const std::string& text, std::uint32_t& address)
{
    in_addr parsed{};
    // inet_aton takes the same forms as the classic parser, and tells the all-ones address from a failure.
    if (text.empty() || inet_aton(text.c_str(), &parsed) == 0 || parsed.s_addr == INADDR_NONE)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

int openStream(int& error)
{
    // The new socket is still blocking: without setNonBlocking, connecting, sending and receiving
    // could wait. SOCK_CLOEXEC keeps the descriptor out of programs the process starts.
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (handle < 0)
        failed(error);
    else
        succeeded(error);
    return handle;
}

bool setNonBlocking(int handle, int& error)
{
    // The present flags are read first so that adding O_NONBLOCK leaves the others as they are.
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) != 0)
        return failed(error);
    return succeeded(error);
}

bool setNoDelay(int handle, int& error)
{
    // Turns off the gathering of small writes, so short messages leave without waiting for earlier
    // data to be acknowledged.
    const int on = 1;
    if (setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) != 0)
        return failed(error);
    return succeeded(error);
}

bool connectTo(int handle, std::uint32_t address, std::uint16_t port, int& error)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(address);
    if (connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
        return failed(error);
    return succeeded(error);
}

long sendBytes(int handle, const void* bytes, std::size_t count, int& error)
{
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE, reported as kConnectionReset,
    // instead of a signal that would end the process by default. After a short count the caller
    // must send the rest itself.
    const ssize_t sent = send(handle, bytes, count, MSG_NOSIGNAL);
    if (sent < 0)
    {
        failed(error);
        return -1;
    }
    succeeded(error);
    return static_cast<long>(sent);
}

long receiveBytes(int handle, void* bytes, std::size_t count, int& error)
{
    const ssize_t received = recv(handle, bytes, count, 0);
    if (received < 0)
    {
        failed(error);
        return -1;
    }
    // Zero bytes also ends up here, so the peer's close shows only in the return value, with error
    // at kNone.
    succeeded(error);
    return static_cast<long>(received);
}

bool closeSocket(int handle, int& error)
{
    if (handle < 0)
    {
        error = SocketError::kNotSocket;
        return false;
    }
    if (close(handle) != 0)
        return failed(error);
    return succeeded(error);
}

bool canWrite(int handle, int& error)
{
    short revents = 0;
    if (!pollFor(handle, POLLOUT, error, revents))
        return false;
    // Checked before POLLOUT, because a failed connect can be reported as writable as well. If the
    // pending error is already collected, kConnectionReset stands in, so the failure still carries
    // a code.
    if (revents & (POLLERR | POLLHUP))
    {
        const int pending = pendingError(handle);
        error = pending != SocketError::kNone ? pending : SocketError::kConnectionReset;
        return false;
    }
    return (revents & POLLOUT) != 0;
}

bool canRead(int handle, int& error)
{
    short revents = 0;
    if (!pollFor(handle, POLLIN, error, revents))
        return false;
    // A hang-up or error counts as readable so that the caller goes on to receiveBytes, which
    // returns the 0 or the error code.
    return (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

} // namespace platform::net
