#pragma once

#include <string>

namespace Engine
{

// The engine's exception: one message, kept both as narrow (UTF-8) and as wide text.
class cString
{
public:
    explicit cString(const std::string& text);
    explicit cString(const std::wstring& text);

    const std::string& narrow() const { return m_narrow; }
    const std::wstring& wide() const { return m_wide; }

private:
    std::string m_narrow;
    std::wstring m_wide;
};

} // namespace Engine
