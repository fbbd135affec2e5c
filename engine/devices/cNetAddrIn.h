#pragma once

#include <cstdint>
#include <string>

#include "engine/devices/cNetAddr.h"

namespace Engine
{

// An IPv4 server address from a dotted numeric host text and a port. Host names are never resolved: a
// text that is empty, holds anything but digits and dots, or is not an address (the all-ones address
// included) throws std::invalid_argument "0 == EDefaultAddress for cNetAddrIn".
class cNetAddrIn : public cNetAddr
{
public:
    cNetAddrIn(const std::string& host, std::uint16_t port);

    // Host byte order.
    std::uint32_t getAddress() const { return m_address; }
    std::uint16_t getPort() const { return m_port; }

private:
    std::uint32_t m_address = 0;
    std::uint16_t m_port = 0;
};

} // namespace Engine
