/*
 * Gathers one length-prefixed message, with at most one socket read per receiveFramed call, then
 * hands its body out in pieces. While m_expected is 0 the two length bytes are still being
 * collected; after that the body is. A finished packet reports 1 on every further call until reset
 * makes it ready for the next message.
 */
#include "engine/devices/cSockRecvPacket.h"

#include <algorithm>
#include <cstring>

#include "engine/devices/sSocket.h"

namespace Engine
{

void cSockRecvPacket::reset()
{
    m_buffer.assign(kInitialCapacity, 0);
    m_received = 0;
    m_expected = 0;
    m_position = 0;
    m_prefix_received = 0;
    m_complete = false;
}

bool cSockRecvPacket::isPartlyReceived() const
{
    // A length of 0 leaves both counters at 0, so a skipped empty message does not count as partly
    // received.
    return !m_complete && (m_prefix_received > 0 || m_expected > 0);
}

void cSockRecvPacket::complete()
{
    // m_expected is kept, because getLength and transfer still need the body's size.
    m_position = 0;
    m_received = 0;
    m_complete = true;
    if (m_owner_state)
        *m_owner_state = 1;
}

int cSockRecvPacket::receiveFramed()
{
    sSocket socket{m_socket, 0};
    if (m_complete)
        return 1;
    if (m_expected == 0)
    {
        // The length may arrive one byte at a time: both bytes are gathered before it is used.
        const long got = socket.receive(m_prefix + m_prefix_received, 2 - m_prefix_received);
        m_error = socket.error;
        if (got < 0)
            return m_error == SockError::kConnectionReset ? -1 : 0;
        if (got == 0)
        {
            if (m_prefix_received == 0)
            {
                // Closed between messages: an empty body, the server's order to close.
                m_buffer.clear();
                complete();
                return 1;
            }
            m_error = SockError::kConnectionReset;
            return -1;
        }
        m_prefix_received += static_cast<std::uint32_t>(got);
        if (m_prefix_received < 2)
            return 0;
        m_prefix_received = 0;
        // The low byte comes first: bytes 0x05 0x01 give 5 + 256 = 261.
        const std::uint32_t length = std::uint32_t(m_prefix[0]) | (std::uint32_t(m_prefix[1]) << 8);
        // Two bytes can announce no more than the cap; zero lengths are skipped.
        m_expected = std::min(length, kMaxBodyLength);
        m_received = 0;
        m_buffer.assign(m_expected, 0);
        // The body is left to the next call, so a message with a body takes at least two.
        return 0;
    }

    const long got = socket.receive(m_buffer.data() + m_received, m_expected - m_received);
    m_error = socket.error;
    if (got < 0)
        return m_error == SockError::kConnectionReset ? -1 : 0;
    if (got == 0)
    {
        // A body cut short is a lost message, never a complete one.
        m_error = SockError::kConnectionReset;
        return -1;
    }
    m_received += static_cast<std::uint32_t>(got);
    if (m_received < m_expected)
        return 0;
    complete();
    return 1;
}

void cSockRecvPacket::transfer(void* bytes, std::uint32_t count)
{
    const std::uint32_t length =
        std::min<std::uint32_t>(m_expected, static_cast<std::uint32_t>(m_buffer.size()));
    // With a body of 10 bytes and the position at 8, a request for 4 copies 2; the rest of the
    // caller's memory stays untouched.
    const std::uint32_t left = m_position < length ? length - m_position : 0;
    const std::uint32_t n = std::min(count, left);
    if (n > 0 && bytes)
        std::memcpy(bytes, m_buffer.data() + m_position, n);
    m_position += n;
    if (m_position >= length && m_owner_state)
        *m_owner_state = 2;
}

void cSockRecvPacket::seek(std::int32_t position)
{
    if (position < 0)
        position = 0;
    // The last reachable position is the last byte: in a body of 5, seeking to 9 gives 4.
    if (std::uint32_t(position) >= m_expected)
        position = m_expected > 0 ? static_cast<std::int32_t>(m_expected - 1) : 0;
    m_position = static_cast<std::uint32_t>(position);
}

} // namespace Engine
