#pragma once

#include <cstdint>
#include <vector>

#include "engine/devices/iArch.h"

namespace Engine
{

// An incoming message: a two-byte little-endian body length, then the body, gathered over as many
// non-blocking reads as it takes, then read field by field through transfer.
class cSockRecvPacket : public iArch
{
public:
    // The largest body a two-byte length can announce; nothing larger is ever buffered.
    static constexpr std::uint32_t kMaxBodyLength = 0xFFFF;
    // Buffer size after a reset.
    static constexpr std::uint32_t kInitialCapacity = 1024;

    cSockRecvPacket() : iArch(kReading) {}

    // One read step. 1 when a body is complete, also the empty body of a peer that closed the connection
    // between messages (the order to close); 0 when more is needed or the read failed for now; -1 when the
    // connection was reset, or the peer closed it inside a length or a body (the message is lost: the
    // error becomes a reset). A length of 0 is skipped. On completion the read position returns to 0 and
    // the owner's state word becomes 1.
    int receiveFramed();

    // Copies what is left of the body, at most count bytes; the owner's state word becomes 2 at the end.
    void transfer(void* bytes, std::uint32_t count) override;
    std::int32_t getPosition() const override { return static_cast<std::int32_t>(m_position); }
    std::int32_t getLength() const override { return static_cast<std::int32_t>(m_expected); }
    // Moves the read position, kept inside the body (at 0 for an empty one).
    void seek(std::int32_t position) override;

    // Ready for the next message: empty buffer of kInitialCapacity bytes, nothing received.
    void reset();
    // Whether part of a message (some of its length or body) has arrived and the rest has not.
    bool isPartlyReceived() const;
    bool isComplete() const { return m_complete; }

    void setSocket(int handle) { m_socket = handle; }
    int getSocket() const { return m_socket; }
    int getError() const { return m_error; }
    void setOwnerState(int* state) { m_owner_state = state; }
    const std::vector<std::uint8_t>& body() const { return m_buffer; }

private:
    void complete();

    std::vector<std::uint8_t> m_buffer = std::vector<std::uint8_t>(kInitialCapacity);
    std::uint32_t m_received = 0;
    std::uint32_t m_expected = 0;
    std::uint32_t m_position = 0;
    int* m_owner_state = nullptr;
    int m_socket = -1;
    int m_error = 0;
    // The length prefix as it arrives, byte by byte.
    std::uint8_t m_prefix[2] = {0, 0};
    std::uint32_t m_prefix_received = 0;
    bool m_complete = false;
};

} // namespace Engine
