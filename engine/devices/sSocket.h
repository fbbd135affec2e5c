#pragma once

#include <cstddef>

namespace Engine
{

class cNetAddrIn;

// Error codes of the message client's socket calls (platform::net::SocketError uses the same numbers).
namespace SockError
{
inline constexpr int kWouldBlock = 10035;
inline constexpr int kNetworkDown = 10050;
inline constexpr int kNetworkReset = 10052;
inline constexpr int kConnectionAborted = 10053;
inline constexpr int kConnectionReset = 10054;
inline constexpr int kNotConnected = 10057;
inline constexpr int kShutDown = 10058;
inline constexpr int kTimedOut = 10060;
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
