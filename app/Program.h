#pragma once

#include <cstddef>

#include "engine/kernel/sEngineStartParams.h"

namespace Engine
{
class iEngine;
}

// What the player is told when the program fails, and where more help would be: two fixed buffers of
// zero-terminated text, cut to fit.
struct sCrashMessage
{
    static constexpr std::size_t kTextSize = 512;
    static constexpr std::size_t kLinkSize = 256;

    // Null stands for an empty text.
    sCrashMessage(const char* text, const char* link);

    // Copy at most 511 (255) characters; null empties the buffer.
    void setText(const char* text);
    void setLink(const char* link);

    char text[kTextSize];
    char link[kLinkSize];
};

class cPreload;

// The program's whole road with the start parameters of a real run (the data folder "Data").
int runProgram();
// The road with the given start parameters: start the engine, register the new-game reset, fade the
// splash in, run the pump, shut down. Any failure on the way is caught here and reported. Returns the
// process exit code: 0 after a normal close, 1 after a crash.
int runProgram(sEngineStartParams& params);

// The road up to the pump: the engine with all its services, the new-game reset registered with the
// profile service and the splash fading in. Unless params name work of their own for first_frame_shown,
// the splash's first logo is decoded on a worker thread from there on. Throws what the engine throws.
Engine::iEngine* startProgram(sEngineStartParams& params);

// The splash that startProgram made while it is still up; null once it has gone.
cPreload* currentSplash();

// Stops the frame and deletes the game object, the profile and then the engine; never throws. A splash
// still up (the window was closed during it) goes before the engine, while its picture can be released.
void shutdown();

// Appends the crash text to the process-wide error text and reports it in the "error" log and a
// message box, so both show the same words.
void showCrashMessage(const sCrashMessage& message);

// Opens the crash link in the desktop's browser when there is one.
void openCrashLink(const sCrashMessage& message);

// Reads the crash text and link from the constants ("Error", keys "ExceptionHandleText" and
// "ExceptionHandleLink"), each only when the key exists; "\n" in the text becomes a line break.
void loadCrashTexts(sCrashMessage& message);
