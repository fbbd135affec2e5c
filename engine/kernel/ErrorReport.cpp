#include "engine/kernel/ErrorReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cLogManager.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iEngine.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace Engine
{

namespace
{
void (*s_quit_poster)() = nullptr;
} // namespace

std::string& errorText()
{
    // Never destroyed: destructors of other statics may still report into it at process end.
    static std::string* const text = new std::string;
    return *text;
}

void failWithError(const std::string& message)
{
    errorText() = message;
    throw cString(message);
}

void logErrorLine(const std::string& text) noexcept
{
    try
    {
        if (iLogManager* logs = iLogManager::getInstance())
            logs->getLog(L"error", false).printA("%s", text.c_str());
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }
    catch (...)
    {
    }
}

void setQuitPoster(void (*post_quit)())
{
    s_quit_poster = post_quit;
}

void fatalError(const std::string& text) noexcept
{
    // Every step is guarded on its own: a log that cannot be opened must not keep the box from showing,
    // and nothing may leave this function.
    try
    {
        logManager().getLog(L"error", false).printA("%s", text.c_str());
    }
    catch (...)
    {
    }

    try
    {
        platform::showMessageBox("Error", errorText());
    }
    catch (...)
    {
    }

    try
    {
        if (s_quit_poster)
            s_quit_poster();
    }
    catch (...)
    {
    }

    try
    {
        if (iEngine* const engine = cSingleton<iEngine>::getInstance())
            engine->pumpUntilQuit();
    }
    catch (...)
    {
    }
}

std::string currentExceptionText()
{
    try
    {
        throw;
    }
    catch (const cString& error)
    {
        return error.narrow();
    }
    catch (const char* error)
    {
        return error ? error : "unknown error";
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    catch (...)
    {
        return "unknown error";
    }
}

std::string lastErrorText()
{
    const int code = errno;
    if (code == 0)
        return {};
    char buffer[256];
    // The GNU form: returns the text, which may or may not be in the buffer.
    const char* const description = strerror_r(code, buffer, sizeof buffer);
    return description ? std::string(description) : std::string();
}

std::wstring commonAppDataFolder()
{
    try
    {
        return utf8ToWide(platform::dataHomeFolder());
    }
    catch (const std::exception& failure)
    {
        errorText() += failure.what();
        errorText() += "\n";
        throw cString(std::string(failure.what()));
    }
}

} // namespace Engine
