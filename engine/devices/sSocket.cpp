/*
 * Passes each operation of the message client's TCP socket on to the platform layer, handing over
 * the stored handle and the error field for the call to report into. A handle must come from
 * create before the other operations have a socket to work on, and close ends its use.
 * isConnectionLost sorts the error codes afterwards.
 */
#include "engine/devices/sSocket.h"

#include "engine/devices/cNetAddrIn.h"
#include "platform/net/TcpSocket.h"

namespace Engine
{

bool isConnectionLost(int error)
{
    switch (error)
    {
    // kWouldBlock and kNotConnected are left to the default, so neither counts as a lost
    // connection.
    case SockError::kNetworkDown:
    case SockError::kNetworkReset:
    case SockError::kConnectionAborted:
    case SockError::kConnectionReset:
    case SockError::kShutDown:
    case SockError::kTimedOut:
        return true;
    default:
        return false;
    }
}

bool sSocket::create()
{
    handle = platform::net::openStream(error);
    return handle >= 0;
}

bool sSocket::setNonBlocking()
{
    return platform::net::setNonBlocking(handle, error);
}

bool sSocket::setNoDelay()
{
    return platform::net::setNoDelay(handle, error);
}

bool sSocket::connect(const cNetAddrIn& address)
{
    return platform::net::connectTo(handle, address.getAddress(), address.getPort(), error);
}

long sSocket::send(const void* bytes, std::size_t count)
{
    return platform::net::sendBytes(handle, bytes, count, error);
}

long sSocket::receive(void* bytes, std::size_t count)
{
    return platform::net::receiveBytes(handle, bytes, count, error);
}

bool sSocket::close()
{
    const bool closed = platform::net::closeSocket(handle, error);
    // Dropped even when closing failed, so isOpen answers false from here on.
    handle = -1;
    return closed;
}

bool sSocket::canWrite()
{
    return platform::net::canWrite(handle, error);
}

bool sSocket::canRead()
{
    return platform::net::canRead(handle, error);
}

} // namespace Engine
