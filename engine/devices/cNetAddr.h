#pragma once

namespace Engine
{

// A socket address of some family, with the length of its system form.
class cNetAddr
{
public:
    virtual ~cNetAddr() = default;
    // Sets the length to that of an IPv4 address (16 bytes).
    virtual void resetLength() { m_length = 16; }
    int getLength() const { return m_length; }

protected:
    int m_length = 16;
};

} // namespace Engine
