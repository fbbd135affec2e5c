#pragma once

#include <cstddef>

#include "platform/net/TcpSocket.h"

namespace Engine
{

class cNetAddrIn;

// Error codes of the message client's socket calls, as the socket stand-in reports them.
namespace SockError
{
inline constexpr int kWouldBlock = platform::net::SocketError::kWouldBlock;
inline constexpr int kNetworkDown = platform::net::SocketError::kNetworkDown;
inline constexpr int kNetworkReset = platform::net::SocketError::kNetworkReset;
inline constexpr int kConnectionAborted = platform::net::SocketError::kConnectionAborted;
inline constexpr int kConnectionReset = platform::net::SocketError::kConnectionReset;
inline constexpr int kNotConnected = platform::net::SocketError::kNotConnected;
inline constexpr int kShutDown = platform::net::SocketError::kShutDown;
inline constexpr int kTimedOut = platform::net::SocketError::kTimedOut;
} // namespace SockError

// Whether the error means the connection is gone (network down or reset, aborted, reset by the peer,
// shut down, timed out).
bool isConnectionLost(int error);

// One non-blocking TCP socket of the message client: its handle (-1 when closed) and the error of its
// last call (0 after a success). Every operation stores the error and answers success.
struct sSocket
{
    int handle = -1;
    int error = 0;

    bool create();
    bool setNonBlocking();
    bool setNoDelay();
    bool connect(const cNetAddrIn& address);
    // Bytes sent or received; receive answers 0 when the peer closed the connection; -1 on failure.
    long send(const void* bytes, std::size_t count);
    long receive(void* bytes, std::size_t count);
    bool close();
    // Readiness without waiting.
    bool canWrite();
    bool canRead();
    bool isOpen() const { return handle >= 0; }
};

} // namespace Engine
