#pragma once

#include <cstdint>
#include <vector>

#include "engine/devices/iArch.h"

namespace Engine
{

// An outgoing message: the bytes written through transfer, sent on its socket exactly as written, in
// as many steps as the socket takes them.
class cSockSendPacket : public iArch
{
public:
    cSockSendPacket() = default;

    // Copies the bytes at the position, growing the buffer as needed; the length is the highest position
    // written.
    void transfer(void* bytes, std::uint32_t count) override;
    std::int32_t getPosition() const override { return static_cast<std::int32_t>(m_position); }
    std::int32_t getLength() const override { return static_cast<std::int32_t>(m_length); }
    // Moves the position (growing the buffer when it lies beyond it); the length stays.
    void seek(std::int32_t position) override;

    // Sends what is left of the message. 1 when everything has been sent (also when nothing was left);
    // 0 when the socket took nothing more for now (would block, or any other error); -1 when the socket is
    // not connected or the connection was reset. The error stays in getError().
    int sendPending();

    void setSocket(int handle) { m_socket = handle; }
    int getSocket() const { return m_socket; }
    int getError() const { return m_error; }
    std::uint32_t getSentCount() const { return m_sent; }
    std::size_t getCapacity() const { return m_buffer.size(); }
    // Sends the message again from its first byte.
    void rewind() { m_sent = 0; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::uint32_t m_position = 0;
    std::uint32_t m_sent = 0;
    std::uint32_t m_length = 0;
    int m_socket = -1;
    int m_error = 0;
};

} // namespace Engine
