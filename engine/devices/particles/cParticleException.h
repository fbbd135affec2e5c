#pragma once

#include <stdexcept>
#include <string>

namespace Engine
{

// What the particle library throws: a message, and for failures of the graphics device the device's
// result code (0 otherwise).
class cParticleException : public std::runtime_error
{
public:
    explicit cParticleException(const std::string& message, int code = 0)
        : std::runtime_error(message), m_code(code)
    {
    }

    int getCode() const { return m_code; }

private:
    int m_code;
};

} // namespace Engine
