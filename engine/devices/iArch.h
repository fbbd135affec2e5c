#pragma once

#include <cstdint>

namespace Engine
{

// A byte stream that message contents are written into or read from, one field after another.
class iArch
{
public:
    // Bit of the mode word that marks a stream being read.
    static constexpr std::uint32_t kReading = 4;

    virtual ~iArch() = default;
    // Moves count bytes between the caller's memory and the stream (in the stream's direction).
    virtual void transfer(void* bytes, std::uint32_t count) {}
    virtual void reserved2(void*, std::uint32_t) {}
    virtual std::int32_t getPosition() const { return -1; }
    virtual std::int32_t getLength() const { return -1; }
    // True when the position is known and not below the length.
    virtual bool isAtEnd() const
    {
        const std::int32_t position = getPosition();
        return position != -1 && position >= getLength();
    }
    virtual void seek(std::int32_t position) {}
    virtual void reserved1(void*) {}
    virtual void reserved0() {}
    bool isReading() const { return (m_mode & kReading) != 0; }

protected:
    explicit iArch(std::uint32_t mode = 0) : m_mode(mode) {}
    std::uint32_t m_mode = 0;
};

} // namespace Engine
