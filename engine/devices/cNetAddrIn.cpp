/*
 * Checks the characters before parsing, so a host name is rejected without any lookup;
 * construction either yields a parsed address or throws.
 */
#include "engine/devices/cNetAddrIn.h"

#include <stdexcept>

#include "platform/net/TcpSocket.h"

namespace Engine
{

cNetAddrIn::cNetAddrIn(const std::string& host, std::uint16_t port) : m_port(port)
{
    resetLength();
    const bool numeric = !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
    if (!numeric || !platform::net::parseIPv4(host, m_address))
        throw std::invalid_argument("0 == EDefaultAddress for cNetAddrIn");
}

} // namespace Engine
