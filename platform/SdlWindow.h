#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/Window.h"

struct SDL_Window;
union SDL_Event;

namespace platform
{

// The real window on SDL2, hidden until shown. Made with OpenGL support when the video driver has it;
// the graphics device makes its context on handle().
// Whether a window manager runs on the window's X display (the one that would answer a full-screen
// request). Other video drivers leave the mode to the desktop, as if one ran.
bool windowManagerRuns(SDL_Window* window);

class SdlWindow : public Window
{
public:
    // Throws std::runtime_error with a clear text when no display can be opened.
    SdlWindow(const std::string& title, const std::string& class_name, int width, int height);
    ~SdlWindow() override;

    bool pollMessage(WindowMessage& out) override;
    void waitForMessage(int timeout_ms) override;
    void postQuit() override;
    bool takeRepaintRequest() override;
    void show() override;
    void hide() override;
    bool isVisible() const override;
    bool isMinimized() const override;
    void restore() override;
    void raise() override;
    void setTitle(const std::string& title) override;
    void setCursorVisible(bool visible) override;
    WindowPoint cursorPosition() const override;
    WindowPoint clientSize() const override;
    void setClientSize(int width, int height) override;
    WindowPoint drawableSize() const override;
    WindowPoint clientPosition() const override;
    void setClientPosition(int x, int y) override;
    WindowPoint desktopSize() const override;
    WindowRect workArea() const override;
    WindowBorders borders() const override;
    void setFullscreen(bool fullscreen) override;
    bool isFullscreen() const override;
    bool hasClipboardText() const override;
    std::string clipboardText() const override;
    int keyboardLanguage() const override;

    SDL_Window* handle() const { return m_window; }
    // Whether the window was made with OpenGL support.
    bool hasOpenGl() const { return m_opengl; }
    // Whether the run asked for a video driver without a display (dummy or offscreen: tests, servers).
    bool isHeadless() const { return m_headless; }

    // Called with every SDL event the window takes from SDL, before it becomes a message (the input
    // devices read their events here). One hook at a time; null removes it.
    using EventHook = void (*)(const SDL_Event& event, void* user);
    void setEventHook(EventHook hook, void* user)
    {
        m_event_hook = hook;
        m_event_hook_user = user;
    }

private:
    void translate(const SDL_Event& event);
    void translateWindowEvent(std::uint8_t kind);

    // Without a window manager nobody answers a full-screen request: the window then covers the display
    // by itself (placed at its top left, given its size).
    void coverDisplay();

    SDL_Window* m_window = nullptr;
    std::uint32_t m_id = 0;
    // The window covers the display by itself in place of a full-screen mode.
    bool m_covering_display = false;
    bool m_opengl = false;
    bool m_headless = false;
    std::deque<WindowMessage> m_pending;
    bool m_needs_repaint = false;
    EventHook m_event_hook = nullptr;
    void* m_event_hook_user = nullptr;
};

} // namespace platform
