#pragma once

#include <string>

namespace platform
{

using MessageBoxSink = void (*)(const std::string& title, const std::string& text);

// Shows a warning box (UTF-8 title and text) and returns when it has been closed. The text always goes
// to stderr as "title: text"; a window is shown as well when a display can be used
// (messageBoxCanUseDisplay). A box window that fails to show is ignored.
void showMessageBox(const std::string& title, const std::string& text);

// Whether showMessageBox may open a window: BRONTEL_MESSAGEBOX is not "stderr", SDL_VIDEODRIVER is
// not "dummy" or "offscreen", and DISPLAY or WAYLAND_DISPLAY is set.
bool messageBoxCanUseDisplay();

// Sends every box to the sink instead of stderr and the screen (tests); null restores the normal way.
void setMessageBoxSink(MessageBoxSink sink);

} // namespace platform
