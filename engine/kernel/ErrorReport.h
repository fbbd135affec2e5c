#pragma once

#include <string>

namespace Engine
{

// The process-wide error text (UTF-8): failing code leaves its description here before it throws,
// and the crash path appends its own message. Empty at first use; nothing clears it.
std::string& errorText();

// Leaves the message in errorText() and throws it as a cString: how loaders report a failure.
[[noreturn]] void failWithError(const std::string& message);

// Writes one line to the log "error" (to stderr while there is no log manager). A log that cannot be
// opened is no reason to fail: nothing is thrown.
void logErrorLine(const std::string& text) noexcept;

// Registers what posts the quit message to the program's window (the engine sets this when its window
// exists); null removes it.
void setQuitPoster(void (*post_quit)());

// The fatal-error report: appends the text to the log "error", shows errorText() in a warning box
// titled "Error" and waits for it to be closed, posts the quit message and, when the engine exists,
// dispatches the messages still queued until the quit message. Each step runs even when an earlier one
// failed (no writable log folder, for one); nothing is thrown.
void fatalError(const std::string& text) noexcept;

// The text of the exception being handled (call it inside a catch block): a cString's, a plain
// text's or a standard exception's message, "unknown error" for anything else.
std::string currentExceptionText();

// The system's description of the calling thread's last error (errno), or "" when there is none.
std::string lastErrorText();

// The folder for data shared by every run of the game: the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), created when missing. Throws cString when it cannot be created.
std::wstring commonAppDataFolder();

} // namespace Engine
