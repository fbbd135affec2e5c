#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::net
{

// Error codes of the socket calls below, the numbers the engine's message client knows. 0 means success.
namespace SocketError
{
inline constexpr int kNone = 0;
inline constexpr int kInvalidArgument = 10022;
inline constexpr int kNotSocket = 10038;
inline constexpr int kWouldBlock = 10035; // also a connect still in progress
inline constexpr int kNetworkDown = 10050;
inline constexpr int kNetworkUnreachable = 10051;
inline constexpr int kNetworkReset = 10052;
inline constexpr int kConnectionAborted = 10053;
inline constexpr int kConnectionReset = 10054; // also a write to a connection the peer has closed
inline constexpr int kNotConnected = 10057;
inline constexpr int kShutDown = 10058;
inline constexpr int kTimedOut = 10060;
inline constexpr int kConnectionRefused = 10061;
inline constexpr int kHostUnreachable = 10065;
inline constexpr int kOther = 10101; // any other failure of the system call
} // namespace SocketError

// The engine's code for a POSIX errno value.
int mapErrno(int error);

// A dotted numeric IPv4 address ("127.0.0.1", also the short forms the system parser takes) in host
// byte order. False when the parser rejects it or it is the all-ones address.
bool parseIPv4(const std::string& text, std::uint32_t& address);

// Non-blocking IPv4 TCP sockets over POSIX calls. Each call stores its error code (0 on success) in
// error and answers whether it succeeded; nothing throws and no call waits. Sends never raise SIGPIPE.
// A handle is a file descriptor, -1 for none.
int openStream(int& error);
bool setNonBlocking(int handle, int& error);
bool setNoDelay(int handle, int& error);
// Starts connecting to address:port (host byte order). A connection still being made is a failure with
// kWouldBlock, as with any non-blocking connect.
bool connectTo(int handle, std::uint32_t address, std::uint16_t port, int& error);
// Bytes sent (maybe fewer than asked), or -1.
long sendBytes(int handle, const void* bytes, std::size_t count, int& error);
// Bytes received, 0 when the peer has closed the connection, or -1.
long receiveBytes(int handle, void* bytes, std::size_t count, int& error);
bool closeSocket(int handle, int& error);
// Whether a send would not wait (a connection being made is not writable yet). A failed connection is not
// writable: its error is stored.
bool canWrite(int handle, int& error);
// Whether a receive would not wait: data, the peer's close or an error to collect.
bool canRead(int handle, int& error);

} // namespace platform::net
