#pragma once

namespace Engine
{

// One named text log: a dated header line, then one numbered, time-stamped line per message.
class iLog
{
public:
    virtual ~iLog() = default;
    // printf-style narrow (UTF-8) format.
    virtual void printA(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // printf-style wide format (wide strings as %ls).
    virtual void print(const wchar_t* format, ...) = 0;
};

} // namespace Engine
