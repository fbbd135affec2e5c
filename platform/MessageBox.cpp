/*
 * Reports a message through one of two routes: a sink, when set, takes it alone; otherwise it goes
 * to stderr and then, if the environment allows a window, to an SDL box.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{

MessageBoxSink s_sink = nullptr;

bool environmentIs(const char* name, const char* value)
{
    const char* const current = std::getenv(name);
    return current && std::strcmp(current, value) == 0;
}

bool environmentSet(const char* name)
{
    const char* const current = std::getenv(name);
    // A variable set to an empty string counts as not set.
    return current && current[0];
}

} // namespace

bool messageBoxCanUseDisplay()
{
    if (environmentIs("BRONTEL_MESSAGEBOX", "stderr"))
        return false;
    if (environmentIs("SDL_VIDEODRIVER", "dummy") || environmentIs("SDL_VIDEODRIVER", "offscreen"))
        return false;
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

void showMessageBox(const std::string& title, const std::string& text)
{
    if (s_sink)
    {
        s_sink(title, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    // Flushed first because the box blocks until it is closed, and the text should be readable
    // meanwhile.
    std::fflush(stderr);
    if (messageBoxCanUseDisplay())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr);
}

void setMessageBoxSink(MessageBoxSink sink)
{
    s_sink = sink;
}

} // namespace platform
