#include "engine/kernel/cLog.h"

#include <cerrno>
#include <cstdarg>
#include <ctime>
#include <cwchar>
#include <exception>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "platform/Paths.h"

namespace Engine
{

namespace
{

// One numbering for every log of the process.
int s_line_number = 0;

constexpr size_t kNarrowBufferSize = 2048;
// Upper bound for one wide message; beyond it the format text itself is written.
constexpr size_t kWideLimit = size_t{1} << 20;

std::FILE* openLogFile(const std::string& path, bool truncate)
{
    // "e": the descriptor is not inherited by programs the game starts.
    return std::fopen(path.c_str(), truncate ? "we" : "ae");
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return parts;
}

// Length of text[0, length) without a multi-byte character that the cut left incomplete at its end.
size_t wholeCharactersLength(const char* text, size_t length)
{
    size_t start = length;
    while (start > 0 && length - start < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    size_t expected = 1;
    if (lead >= 0xF0 && lead <= 0xF7)
        expected = 4;
    else if (lead >= 0xE0)
        expected = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC0)
        expected = 2;
    const size_t present = length - (start - 1);
    return present < expected ? start - 1 : length;
}

} // namespace

cLog::cLog(const std::wstring& name, bool truncate)
{
    const std::string file_name = wideToUtf8(name) + ".log";
    std::string path = "./" + file_name;
    if (platform::isFolderWritable("."))
        m_file = openLogFile(path, truncate);
    if (!m_file)
    {
        // The current folder may be read-only (an installed game) or gone: use the user's data folder.
        try
        {
            const std::string fallback = platform::dataHomeFolder() + "/" + file_name;
            path = fallback;
            m_file = openLogFile(path, truncate);
        }
        catch (const std::exception&)
        {
        }
    }
    if (!m_file)
        throw cString(utf8ToWide(errorText()) + L"Unable to open [" + utf8ToWide(path) + L"] log file.\n");
    m_path = utf8ToWide(path);

    const std::tm now = localNow();
    std::fprintf(m_file,
                 "%02d/%02d/%04d - %02d:%02d:%02d "
                 "--------------------------------------------------------\n",
                 now.tm_mday, now.tm_mon + 1, now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
    std::fflush(m_file);
}

cLog::~cLog()
{
    if (m_file)
        std::fclose(m_file);
}

void cLog::printA(const char* format, ...)
{
    char buffer[kNarrowBufferSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    size_t length = 0;
    if (written >= static_cast<int>(sizeof buffer))
        length = wholeCharactersLength(buffer, sizeof buffer - 1);
    else if (written > 0)
        length = static_cast<size_t>(written);
    writeLine(std::string(buffer, length));
}

void cLog::print(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    std::wstring text;
    bool formatted = false;
    while (buffer.size() <= kWideLimit)
    {
        va_list args;
        va_start(args, format);
        errno = 0;
        const int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written >= 0)
        {
            text.assign(buffer.data(), static_cast<size_t>(written));
            formatted = true;
            break;
        }
        // -1 means either "too small" or a narrow argument that is not valid in the current locale.
        if (errno == EILSEQ)
            break;
        buffer.resize(buffer.size() * 2);
    }
    if (!formatted)
        text = format;
    writeLine(wideToUtf8(text));
}

void cLog::writeLine(const std::string& text)
{
    const std::tm now = localNow();
    std::fprintf(m_file, "[%02d:%02d:%02d - %05d]\t", now.tm_hour, now.tm_min, now.tm_sec, s_line_number++);
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

} // namespace Engine
