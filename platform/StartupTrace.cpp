/*
 * Appends timed event lines to the trace file and offers a minimal OpenGL window run to compare
 * against. isTracing gates traceEvent, which keeps one file open for the life of the process, and
 * showBareWindowFrame reports its two milestones through it.
 */
#include "platform/StartupTrace.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform
{

bool isTracing()
{
    // The environment is read once, at the first call; later changes have no effect.
    static const bool tracing = std::getenv("FARM_TRACE") != nullptr;
    return tracing;
}

void traceEvent(const std::string& text, bool flush_now)
{
    if (!isTracing())
        return;
    // Opened once and written line by line: a present is traced without opening the file again.
    static std::FILE* const file = std::fopen(std::getenv("FARM_TRACE"), "a");
    if (!file)
        return;
    static double last_flush_ms = 0.0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double ms = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    std::fprintf(file, "%s %.3f\n", text.c_str(), ms);
    // With the last flush at 5000 ms, an unforced line at 5060 stays in the buffer and one at 5100
    // writes both out.
    if (flush_now || ms - last_flush_ms >= kTraceFlushMs)
    {
        std::fflush(file);
        last_flush_ms = ms;
    }
}

int showBareWindowFrame()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    // The context attributes must be set before the window and context are made.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800,
                                          600, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    traceEvent("gl-context");
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    // Waits for the GL commands to complete, so the time traced next includes the drawing.
    glFinish();
    traceEvent("present 000000");
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace platform
