/*
 * Puts one SDL2 window behind the Window interface and turns SDL's events into WindowMessage
 * values. pollMessage pulls events from SDL through translate, which shows each to the hook and
 * then appends zero or more messages to m_pending, from which they leave in order. Repaint needs
 * travel separately, as a flag that takeRepaintRequest reads and clears; it is only updated while
 * pollMessage is draining events. Full screen has two forms, SDL's own mode or a window stretched
 * over the display, and isFullscreen answers for both. The constructor starts SDL's video and
 * event subsystems and the destructor gives them back after destroying the window.
 */
#include <SDL.h>

#include <cstdlib>
#include <deque>
#include <stdexcept>

#include "platform/SdlWindow.h"
#include "platform/VirtualKeys.h"

// Last: Xlib's macros (None, Bool, ...) must not reach the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform
{
namespace
{

// Appends the UTF-16 code units of a UTF-8 text; invalid bytes are skipped.
void appendUtf16Units(const char* text, std::deque<WindowMessage>& out)
{
    // Unsigned bytes keep the comparisons and masks below free of sign extension for values from
    // 0x80 up.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes)
    {
        char32_t code = 0;
        int extra = 0;
        if (*bytes < 0x80)
            code = *bytes;
        else if ((*bytes & 0xE0) == 0xC0)
            code = *bytes & 0x1F, extra = 1;
        else if ((*bytes & 0xF0) == 0xE0)
            code = *bytes & 0x0F, extra = 2;
        else if ((*bytes & 0xF8) == 0xF0)
            code = *bytes & 0x07, extra = 3;
        else
        {
            // A stray continuation byte or an impossible lead byte is dropped alone, and decoding
            // resumes at the next byte.
            ++bytes;
            continue;
        }
        ++bytes;
        bool valid = true;
        for (int i = 0; i < extra; ++i, ++bytes)
        {
            // The terminating zero fails this test too, so a sequence cut short at the end of the
            // text never reads past it. The failing byte is not consumed: the outer loop looks at
            // it again as a possible lead byte.
            if ((*bytes & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            code = (code << 6) | (*bytes & 0x3F);
        }
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            continue;
        WindowMessage message{MessageKind::Char};
        if (code >= 0x10000)
        {
            // Code points beyond 16 bits become two Char messages, high surrogate first. For
            // U+1F600 the remainder is 0xF600: its top bits give 0xD800 + 0x3D = 0xD83D, its low
            // ten bits 0xDC00 + 0x200 = 0xDE00.
            code -= 0x10000;
            message.unit = char16_t(0xD800 + (code >> 10));
            out.push_back(message);
            message.unit = char16_t(0xDC00 + (code & 0x3FF));
        }
        else
            message.unit = char16_t(code);
        out.push_back(message);
    }
}

} // namespace

// Looks for the property that a running window manager sets on the X root window, and accepts it
// only when it holds one window id.
bool windowManagerRuns(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the structure, so it must be set
    // before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // True asks for the atom only if it already exists. When no client has ever named it on this
    // server, no window manager can have set the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &left, &data) == Success &&
        data)
    {
        found = type == XA_WINDOW && count == 1;
        // Xlib allocated the data, so it is released here whether or not the type and count
        // matched.
        XFree(data);
    }
    return found;
}

SdlWindow::SdlWindow(const std::string& title, const std::string& class_name, int width, int height)
{
    // The class name becomes the window's class on the desktop (WM_CLASS).
    setenv("SDL_VIDEO_X11_WMCLASS", class_name.c_str(), 1);
    // Comes after the class name is put in the environment, because SDL's X11 driver picks it up
    // while starting.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("No display could be opened: ") + SDL_GetError());
    // SDL falls back to a window nobody can see when there is no display; only a run that asks
    // for such a driver by name (tests, servers) gets one.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested))
    {
        // The destructor does not run when a constructor throws, so each failure after the start
        // of SDL gives the subsystems back itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("No display could be opened: set DISPLAY or WAYLAND_DISPLAY.");
    }
    m_headless = driver == "offscreen" || driver == "dummy";
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    // The window's own buffer has no depth or stencil: frames drawn straight into it shade a fifth to a
    // third faster without them on Mesa's software renderer. A frame with masks or meshes, which use
    // them, is drawn in the frame's own buffer, which has both.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // These attributes apply to windows created afterwards, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                flags | SDL_WINDOW_OPENGL);
    if (!m_window)
    {
        // SDL's own defaults, which the context is then made with as well.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, flags | SDL_WINDOW_OPENGL);
    }
    // Recorded before the plain fallback below, so that a window made without SDL_WINDOW_OPENGL
    // leaves it false; drawableSize relies on this.
    m_opengl = m_window != nullptr;
    if (!m_window) // a display without OpenGL (the dummy driver) still gets a window
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, flags);
    if (!m_window)
    {
        // The text is copied before the shutdown, which may change SDL's current error.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("The window could not be created: " + error);
    }
    // translate compares this id with the one in window events.
    m_id = SDL_GetWindowID(m_window);
}

SdlWindow::~SdlWindow()
{
    // The window has to go while the video subsystem that made it is still running.
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::pollMessage(WindowMessage& out)
{
    SDL_Event event;
    // One SDL event may yield no message, as with an unknown key, or several, as with a line of
    // text. The loop therefore goes on until something is queued or SDL has no more events, and
    // SDL is left alone while earlier messages are still waiting.
    while (m_pending.empty() && SDL_PollEvent(&event))
        translate(event);
    if (m_pending.empty())
        return false;
    out = m_pending.front();
    m_pending.pop_front();
    return true;
}

void SdlWindow::waitForMessage(int timeout_ms)
{
    // A queued message makes the wait return at once. The null event leaves whatever arrives in
    // SDL's own queue, so the next pollMessage still translates it.
    if (m_pending.empty())
        SDL_WaitEventTimeout(nullptr, timeout_ms);
}

void SdlWindow::postQuit()
{
    // Goes behind the messages already pending, but is delivered ahead of events that SDL still
    // holds.
    m_pending.push_back(WindowMessage{MessageKind::Quit});
}
void SdlWindow::show()
{
    SDL_ShowWindow(m_window);
}
void SdlWindow::hide()
{
    SDL_HideWindow(m_window);
}
bool SdlWindow::isVisible() const
{
    return SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN;
}
bool SdlWindow::isMinimized() const
{
    return SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED;
}
void SdlWindow::restore()
{
    SDL_RestoreWindow(m_window);
}
void SdlWindow::raise()
{
    SDL_RaiseWindow(m_window);
}
void SdlWindow::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(m_window, title.c_str());
}
void SdlWindow::setCursorVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

WindowPoint SdlWindow::cursorPosition() const
{
    WindowPoint point;
    SDL_GetMouseState(&point.x, &point.y);
    return point;
}

WindowPoint SdlWindow::clientSize() const
{
    WindowPoint size;
    SDL_GetWindowSize(m_window, &size.x, &size.y);
    return size;
}

void SdlWindow::setClientSize(int width, int height)
{
    SDL_SetWindowSize(m_window, width, height);
}

WindowPoint SdlWindow::drawableSize() const
{
    WindowPoint size;
    // On a high-density display the drawable is counted in pixels and can be larger than the
    // window's size in points. A window without OpenGL has no GL drawable to ask about, so its
    // window size is used.
    if (m_opengl)
        SDL_GL_GetDrawableSize(m_window, &size.x, &size.y);
    else
        SDL_GetWindowSize(m_window, &size.x, &size.y);
    return size;
}

WindowPoint SdlWindow::clientPosition() const
{
    WindowPoint position;
    SDL_GetWindowPosition(m_window, &position.x, &position.y);
    return position;
}

void SdlWindow::setClientPosition(int x, int y)
{
    SDL_SetWindowPosition(m_window, x, y);
}

WindowPoint SdlWindow::desktopSize() const
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    // A negative index means that SDL could not tell the window's display; the first display
    // stands in. If that has no mode either, the window's own size is the answer.
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0)
        return clientSize();
    return {mode.w, mode.h};
}

WindowRect SdlWindow::workArea() const
{
    SDL_Rect area{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area) != 0)
    {
        // Without usable bounds the whole desktop counts as free, starting at 0,0.
        const WindowPoint desktop = desktopSize();
        return {0, 0, desktop.x, desktop.y};
    }
    return {area.x, area.y, area.w, area.h};
}

WindowBorders SdlWindow::borders() const
{
    WindowBorders borders;
    // SDL's order here is top, left, bottom, right. On failure a fresh value is returned in place
    // of whatever the call left in the fields.
    if (SDL_GetWindowBordersSize(m_window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
        return {};
    return borders;
}

void SdlWindow::setFullscreen(bool fullscreen)
{
    if (!fullscreen)
    {
        // The caller gives the window its size and place again.
        m_covering_display = false;
        SDL_SetWindowFullscreen(m_window, 0);
        return;
    }
    // The headless test comes first, so a run without a display never gets as far as the window
    // manager query. The desktop variant of full screen keeps the display's current mode and
    // scales nothing.
    if (m_headless || windowManagerRuns(m_window))
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    else
        coverDisplay();
}

void SdlWindow::coverDisplay()
{
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
    {
        // No size to cover: the request is left to SDL as it stands.
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    m_covering_display = true;
    // The origin comes from the display's bounds, since a second monitor can begin at, say, 1920,0
    // and not at 0,0.
    SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_window, bounds.w, bounds.h);
}

bool SdlWindow::isFullscreen() const
{
    // The desktop flag is made of the plain full-screen bit and one more, so the masked value is
    // compared with the whole flag; a bare test for non-zero would also accept the plain mode.
    return m_covering_display ||
           (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlWindow::translate(const SDL_Event& event)
{
    // Runs ahead of the switch, so the hook also sees events that become no message.
    if (m_event_hook)
        m_event_hook(event, m_event_hook_user);
    switch (event.type)
    {
    case SDL_QUIT:
        // A request to end the program is reported as Close, like the window's close box; within
        // this class Quit comes only from postQuit.
        m_pending.push_back(WindowMessage{MessageKind::Close});
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == m_id)
            translateWindowEvent(event.window.event);
        break;
    case SDL_KEYDOWN:
    {
        const int key = virtualKeyFromSdl(event.key.keysym.sym);
        if (!key)
            break;
        const bool alt = event.key.keysym.mod & KMOD_ALT;
        WindowMessage message{alt ? MessageKind::SysKeyDown : MessageKind::KeyDown};
        message.key = key;
        m_pending.push_back(message);
        // Typing keys reach the text queue through SDL's text events; the control keys don't.
        if (const char16_t control = controlCharFromVirtualKey(key); control && !alt)
        {
            WindowMessage typed{MessageKind::Char};
            typed.unit = control;
            m_pending.push_back(typed);
        }
        break;
    }
    case SDL_TEXTINPUT:
        appendUtf16Units(event.text.text, m_pending);
        break;
    case SDL_MOUSEMOTION:
    {
        WindowMessage message{MessageKind::MouseMove};
        message.x = event.motion.x;
        message.y = event.motion.y;
        m_pending.push_back(message);
        break;
    }
    default:
        break;
    }
}

void SdlWindow::translateWindowEvent(std::uint8_t kind)
{
    switch (kind)
    {
    case SDL_WINDOWEVENT_CLOSE:
        m_pending.push_back(WindowMessage{MessageKind::Close});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_pending.push_back(WindowMessage{MessageKind::Activate});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_pending.push_back(WindowMessage{MessageKind::Deactivate});
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_pending.push_back(WindowMessage{MessageKind::Minimize});
        break;
    case SDL_WINDOWEVENT_RESTORED:
        m_pending.push_back(WindowMessage{MessageKind::Restore});
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_pending.push_back(WindowMessage{MessageKind::Maximize});
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Sets a flag in place of queueing a message, so a burst of exposures or size changes ends
        // in a single repaint request. pollMessage can thus return false and still have raised it.
        m_needs_repaint = true;
        break;
    default:
        break;
    }
}

bool SdlWindow::takeRepaintRequest()
{
    const bool needed = m_needs_repaint;
    m_needs_repaint = false;
    return needed;
}

std::unique_ptr<Window> createSdlWindow(const std::string& title, const std::string& class_name, int width,
                                        int height)
{
    return std::make_unique<SdlWindow>(title, class_name, width, height);
}

bool SdlWindow::hasClipboardText() const
{
    return SDL_HasClipboardText() == SDL_TRUE;
}

std::string SdlWindow::clipboardText() const
{
    // SDL hands over a string that the caller owns, so it is copied and then released with
    // SDL_free, which accepts null.
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

int SdlWindow::keyboardLanguage() const
{
    // The desktop names no language; the letter the A key types under the current layout tells it.
    const SDL_Keycode typed = SDL_GetKeyFromScancode(SDL_SCANCODE_A);
    // SDL key codes of printable keys are Unicode code points, and this range holds the Hebrew
    // letters. The standard Hebrew layout gives U+05E9 for this key, which lies inside it; a Latin
    // layout's 'a' (0x61) does not.
    if (typed >= 0x05D0 && typed <= 0x05EA)
        return kLanguageHebrew;
    return 0;
}

} // namespace platform
