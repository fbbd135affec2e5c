/*
 * Collects an outgoing message in a growing buffer and sends it in as many calls as the socket
 * needs. Writing moves m_position and may raise m_length, while sending moves only m_sent, so an
 * interrupted send resumes where it stopped.
 */
#include "engine/devices/cSockSendPacket.h"

#include <algorithm>
#include <cstring>

#include "engine/devices/sSocket.h"

namespace Engine
{

void cSockSendPacket::transfer(void* bytes, std::uint32_t count)
{
    if (count == 0 || !bytes)
        return;
    const std::size_t end = std::size_t(m_position) + count;
    if (m_buffer.size() < end)
        m_buffer.resize(end + 256);
    std::memcpy(m_buffer.data() + m_position, bytes, count);
    m_position = static_cast<std::uint32_t>(end);
    // Overwriting after a seek back must not shorten the message: at length 10, writing 2 bytes at
    // 0 leaves 10.
    m_length = std::max(m_length, m_position);
}

void cSockSendPacket::seek(std::int32_t position)
{
    if (position < 0)
        position = 0;
    if (std::size_t(position) >= m_buffer.size())
        m_buffer.resize(std::size_t(position) + 256);
    m_position = static_cast<std::uint32_t>(position);
}

int cSockSendPacket::sendPending()
{
    sSocket socket{m_socket, 0};
    while (m_sent < m_length)
    {
        const long sent = socket.send(m_buffer.data() + m_sent, m_length - m_sent);
        m_error = socket.error;
        if (sent > 0)
        {
            m_sent += static_cast<std::uint32_t>(sent);
            continue;
        }
        if (sent < 0 && (m_error == SockError::kNotConnected || m_error == SockError::kConnectionReset))
            return -1;
        return 0;
    }
    return 1;
}

} // namespace Engine
