#pragma once

#include <deque>

#include "platform/Window.h"

namespace platform
{

// A window for tests: messages come from the test, and every request made of the window is
// recorded so that the test can check it.
class ScriptedWindow : public Window
{
public:
    ScriptedWindow() = default;

    // Queues a message as if the desktop had sent it.
    void push(const WindowMessage& message) { m_queue.push_back(message); }
    void push(MessageKind kind) { m_queue.push_back(WindowMessage{kind}); }
    // Called when the pump waits on an empty queue; lets a test script what happens next.
    void setOnWait(void (*on_wait)(ScriptedWindow&, void*), void* user)
    {
        m_on_wait = on_wait;
        m_on_wait_user = user;
    }
    void setMinimized(bool minimized) { m_minimized = minimized; }
    // The device drawn on keeps only the latest frame's draws in its log (for long runs that read no
    // older frame); read once, when the device is made.
    void setDrawLogLatestFrameOnly(bool only) { m_draw_log_latest_frame_only = only; }
    bool drawLogLatestFrameOnly() const { return m_draw_log_latest_frame_only; }
    // The desktop asks for the window's picture again (as when it was uncovered).
    void requestRepaint() { m_repaint_requested = true; }
    // The desktop the window is on: display size, usable area, decorations, device pixels per point.
    void setDesktop(int width, int height) { m_desktop = {width, height}; }
    void setWorkArea(const WindowRect& area) { m_work_area = area; }
    void setBorders(const WindowBorders& borders) { m_borders = borders; }
    void setPixelRatio(float ratio) { m_pixel_ratio = ratio; }
    void setCursor(int x, int y) { m_cursor = {x, y}; }
    // What the clipboard holds (UTF-8); clearClipboard empties it.
    void setClipboardText(const std::string& text_utf8)
    {
        m_clipboard = text_utf8;
        m_has_clipboard = true;
    }
    // The language of the keyboard layout (0: unknown).
    void setKeyboardLanguage(int language) { m_keyboard_language = language; }
    void clearClipboard()
    {
        m_clipboard.clear();
        m_has_clipboard = false;
    }

    bool pollMessage(WindowMessage& out) override;
    void waitForMessage(int timeout_ms) override;
    void postQuit() override { push(MessageKind::Quit); }
    bool takeRepaintRequest() override
    {
        const bool requested = m_repaint_requested;
        m_repaint_requested = false;
        return requested;
    }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }
    bool isVisible() const override { return m_visible; }
    bool isMinimized() const override { return m_minimized; }
    void restore() override;
    void raise() override { ++m_raise_count; }
    void setTitle(const std::string& title_utf8) override { m_title = title_utf8; }
    void setCursorVisible(bool visible) override { m_cursor_visible = visible; }
    WindowPoint cursorPosition() const override { return m_cursor; }
    WindowPoint clientSize() const override { return m_fullscreen ? m_desktop : m_size; }
    void setClientSize(int width, int height) override { m_size = {width, height}; }
    WindowPoint drawableSize() const override;
    WindowPoint clientPosition() const override { return m_fullscreen ? WindowPoint{} : m_position; }
    void setClientPosition(int x, int y) override { m_position = {x, y}; }
    WindowPoint desktopSize() const override { return m_desktop; }
    WindowRect workArea() const override { return m_work_area; }
    WindowBorders borders() const override { return m_fullscreen ? WindowBorders{} : m_borders; }
    void setFullscreen(bool fullscreen) override { m_fullscreen = fullscreen; }
    bool isFullscreen() const override { return m_fullscreen; }
    bool hasClipboardText() const override { return m_has_clipboard; }
    std::string clipboardText() const override { return m_clipboard; }
    int keyboardLanguage() const override { return m_keyboard_language; }

    int raiseCount() const { return m_raise_count; }
    int restoreCount() const { return m_restore_count; }
    int waitCount() const { return m_wait_count; }
    // The longest the pump was willing to wait in its last wait, in milliseconds.
    int lastWaitMs() const { return m_last_wait_ms; }
    const std::string& title() const { return m_title; }
    bool cursorVisible() const { return m_cursor_visible; }

private:
    bool m_repaint_requested = false;
    std::deque<WindowMessage> m_queue;
    void (*m_on_wait)(ScriptedWindow&, void*) = nullptr;
    void* m_on_wait_user = nullptr;
    bool m_visible = false;
    bool m_minimized = false;
    bool m_draw_log_latest_frame_only = false;
    bool m_cursor_visible = true;
    int m_raise_count = 0;
    int m_restore_count = 0;
    int m_wait_count = 0;
    int m_last_wait_ms = 0;
    std::string m_title;
    WindowPoint m_cursor;
    WindowPoint m_size{800, 600};
    WindowPoint m_position;
    WindowPoint m_desktop{1280, 1024};
    WindowRect m_work_area{0, 0, 1280, 1024};
    WindowBorders m_borders;
    float m_pixel_ratio = 1.0f;
    bool m_fullscreen = false;
    std::string m_clipboard;
    bool m_has_clipboard = false;
    int m_keyboard_language = 0;
};

} // namespace platform
