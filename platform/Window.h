#pragma once

#include <memory>
#include <string>

namespace platform
{

// What the window tells the engine, in the engine's own terms.
enum class MessageKind
{
    Quit,       // the pump should end
    Close,      // the user asked to close the window
    Activate,   // the window got the keyboard focus
    Deactivate, // the window lost the keyboard focus
    Minimize,
    Restore,    // back from minimized or maximized
    Maximize,   // the maximize control was used
    KeyDown,    // key: virtual-key code
    SysKeyDown, // a key pressed while Alt is held; key: virtual-key code
    Char,       // unit: one typed UTF-16 code unit
    MouseMove,  // x, y: window-client pixels
    Raise,      // another copy of the program asked this one to come to the front
};

struct WindowMessage
{
    MessageKind kind = MessageKind::Quit;
    int key = 0;
    char16_t unit = 0;
    int x = 0;
    int y = 0;
};

struct WindowPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const WindowPoint&) const = default;
};

// A rectangle on the desktop, in desktop pixels.
struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// How far the window's decorations reach beyond its client area on each side.
struct WindowBorders
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The program's one top-level window and its message queue.
class Window
{
public:
    virtual ~Window() = default;

    // Takes the next queued message without waiting; false when the queue is empty.
    virtual bool pollMessage(WindowMessage& out) = 0;
    // Sleeps until a message is queued or the time is up; leaves the message queued.
    virtual void waitForMessage(int timeout_ms) = 0;
    // Queues the quit message.
    virtual void postQuit() = 0;
    // Whether the desktop asked for the window's picture again (it was uncovered or resized) since the
    // last call; a window that keeps its picture never asks.
    virtual bool takeRepaintRequest() { return false; }

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual bool isMinimized() const = 0;
    // Back to the normal state from minimized or maximized.
    virtual void restore() = 0;
    // Brings the window to the front.
    virtual void raise() = 0;
    virtual void setTitle(const std::string& title_utf8) = 0;
    virtual void setCursorVisible(bool visible) = 0;
    // Cursor position relative to the client area, in pixels.
    virtual WindowPoint cursorPosition() const = 0;
    virtual WindowPoint clientSize() const = 0;
    virtual void setClientSize(int width, int height) = 0;

    // The size of the drawing surface in device pixels; larger than the client size on a high-density
    // display.
    virtual WindowPoint drawableSize() const = 0;
    // Where the client area's top left corner is on the desktop.
    virtual WindowPoint clientPosition() const = 0;
    // Moves the window so that its client area starts at the desktop position.
    virtual void setClientPosition(int x, int y) = 0;
    // The display mode of the desktop the window is on (its size in pixels).
    virtual WindowPoint desktopSize() const = 0;
    // The part of the desktop that windows may use (without panels and docks).
    virtual WindowRect workArea() const = 0;
    // The decorations' extent; zero while the window has none (full screen, or not yet shown).
    virtual WindowBorders borders() const = 0;
    // Full screen at the desktop's size, or back to a window.
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual bool isFullscreen() const = 0;

    // Whether the desktop's clipboard holds text, and that text as UTF-8 (empty when it holds none).
    virtual bool hasClipboardText() const = 0;
    virtual std::string clipboardText() const = 0;

    // The language of the keyboard layout in use as the desktop's language identifier
    // (kLanguageHebrew, ...), or 0 when it cannot be told.
    virtual int keyboardLanguage() const = 0;
};

// Language identifiers of keyboard layouts.
constexpr int kLanguageHebrew = 0x040D;

// The real window on SDL2 (hidden until shown). The class name names the window to the desktop.
// Throws std::runtime_error with a clear text when no display can be opened.
std::unique_ptr<Window> createSdlWindow(const std::string& title_utf8, const std::string& class_name,
                                        int width, int height);

} // namespace platform
