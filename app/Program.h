#pragma once

#include <string>

// What the player is told when the program fails, and where more help would be.
struct sCrashMessage
{
    std::string text;
    std::string link;
};

// The program's whole road: start the engine, run the pump, shut down. Any failure on the way is
// caught here and reported. Returns the process exit code: 0 after a normal close, 1 after a crash.
int runProgram();

// Stops the frame and deletes the game's objects and then the engine; never throws.
void shutdown();

// Appends the crash text to the process-wide error text and reports it in the "error" log and a
// message box, so both show the same words.
void showCrashMessage(const sCrashMessage& message);

// Opens the crash link in the desktop's browser when there is one.
void openCrashLink(const sCrashMessage& message);
