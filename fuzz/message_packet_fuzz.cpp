// Fuzz target of the message client's incoming packets: any bytes arriving over a connection in splits
// of any size (the first input byte seeds the split sizes) must be cut into whole messages, each read
// field by field to its end, or end as a lost connection; never a crash, a read past a body or a body
// bigger than its length allows.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>

#include "engine/devices/cSockRecvPacket.h"

namespace
{

// Reads whole messages until the socket has nothing more for now; false once the connection ended.
bool receiveAll(Engine::cSockRecvPacket& packet)
{
    for (;;)
    {
        const int result = packet.receiveFramed();
        if (result < 0)
            return false;
        if (result == 0)
        {
            if (!packet.isPartlyReceived() || packet.getError() != 0)
                return true;
            continue;
        }
        const bool closing = packet.getLength() == 0;
        if (packet.getLength() < 0 || packet.getLength() > static_cast<std::int32_t>(packet.kMaxBodyLength))
            std::abort();
        // Fields of 1, 2, 4 and 8 bytes in turn, then past the end.
        std::uint8_t field[8];
        for (std::uint32_t width = 1; !packet.isAtEnd(); width = width % 8 + 1)
            packet.transfer(field, width);
        packet.transfer(field, sizeof(field));
        packet.seek(packet.getLength() / 2);
        packet.transfer(field, sizeof(field));
        packet.reset();
        if (closing)
            return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        std::abort();
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    Engine::cSockRecvPacket packet;
    packet.setSocket(ends[0]);

    std::uint32_t seed = size > 0 ? data[0] : 0;
    std::size_t at = std::min<std::size_t>(size, 1);
    bool open = true;
    while (at < size && open)
    {
        seed = seed * 1103515245u + 12345u;
        const std::size_t split = std::min<std::size_t>(size - at, 1 + (seed >> 16) % 97);
        if (write(ends[1], data + at, split) != static_cast<ssize_t>(split))
            std::abort();
        at += split;
        open = receiveAll(packet);
    }
    ::close(ends[1]);
    if (open)
        receiveAll(packet);
    ::close(ends[0]);
    return 0;
}
