/*
 * Measures the log file's size at construction, then rereads the file on demand and returns what
 * lies past that offset.
 */
#pragma once

// The text added to the process's "error" log while the object lives.

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/kernel/cLog.h"
#include "engine/kernel/cLogManager.h"
#include "tests/support/TempDir.h"

namespace test
{

class ErrorLogCapture
{
public:
    ErrorLogCapture()
        : m_path(dynamic_cast<Engine::cLog&>(Engine::logManager().getLog(L"error", false)).path()),
          m_start(sizeNow())
    {
    }

    std::string text() const
    {
        const std::string all = readFile(std::filesystem::path(m_path));
        // If the log has shrunk since construction, the answer is "", where substr would throw
        // std::out_of_range.
        return all.size() > m_start ? all.substr(m_start) : std::string();
    }
    bool mentions(const std::string& part) const { return text().find(part) != std::string::npos; }

private:
    std::size_t sizeNow() const
    {
        std::error_code ignored;
        const auto size = std::filesystem::file_size(std::filesystem::path(m_path), ignored);
        return ignored ? 0 : static_cast<std::size_t>(size);
    }

    // Must stay declared before m_start, whose initializer calls sizeNow(), which reads this path.
    std::wstring m_path;
    std::size_t m_start;
};

} // namespace test
