#pragma once

#include <cstdio>
#include <string>

#include "engine/kernel/iLog.h"

namespace Engine
{

// A log file "<name>.log" in the current folder, or in the user's data folder when the current folder
// cannot take it. The text is UTF-8 with plain line feeds; every write is flushed at once.
class cLog : public iLog
{
public:
    // Opens the file, truncating it when asked, and writes the dated header line. Throws cString
    // (the process-wide error text, then "Unable to open [<path>] log file.\n") when neither folder
    // takes the file.
    cLog(const std::wstring& name, bool truncate);
    ~cLog() override;
    cLog(const cLog&) = delete;
    cLog& operator=(const cLog&) = delete;

    // Formats into a buffer of 2048 bytes; a longer text is cut at the last whole character that fits.
    void printA(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Formats with the wide printf rules (wide strings as %ls, narrow ones as %s).
    void print(const wchar_t* format, ...) override;

    // Where the file was opened.
    const std::wstring& path() const { return m_path; }

private:
    // Writes the time-stamped, numbered prefix, the text and a line feed, then flushes.
    void writeLine(const std::string& text);

    std::wstring m_path;
    std::FILE* m_file = nullptr;
};

} // namespace Engine
