/*
 * Opens an SDL window whose OpenGL context is current from construction on; if another context is
 * made current later, makeCurrent has to run before clearAndSwap.
 */
#include "platform/gpu/BareGlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace platform::gpu
{

BareGlWindow::BareGlWindow(int width, int height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and context, so they are set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
    if (!m_context)
    {
        // Copied before the cleanup calls, which may replace SDL's error text. The destructor does
        // not run when a constructor throws, so everything is released here.
        const std::string reason = SDL_GetError();
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("no OpenGL window: " + reason);
    }
    // Presents as the device's do: following the display where the driver waits for it.
    if (SDL_GL_SetSwapInterval(1) != 0)
        SDL_GL_SetSwapInterval(0);
}

BareGlWindow::~BareGlWindow()
{
    // Detaches the context before deleting it, then undoes the constructor's steps in reverse.
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BareGlWindow::makeCurrent()
{
    SDL_GL_MakeCurrent(m_window, m_context);
}

void BareGlWindow::show(bool shown)
{
    if (shown)
        SDL_ShowWindow(m_window);
    else
        SDL_HideWindow(m_window);
}

void BareGlWindow::clearAndSwap()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(m_window);
}

} // namespace platform::gpu

namespace platform::gpu
{

void BareGlWindow::waitForEvents(int timeout_ms)
{
    SDL_Event event;
    // The wait itself removes the first event and returns early with it; the loop discards the
    // rest without waiting.
    if (SDL_WaitEventTimeout(&event, timeout_ms))
        while (SDL_PollEvent(&event))
        {
        }
}

} // namespace platform::gpu
