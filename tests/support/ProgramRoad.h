#pragma once

#include <filesystem>
#include <string>

#include "engine/kernel/sEngineStartParams.h"
#include "platform/FakeClock.h"
#include "tests/support/TempDir.h"

namespace platform
{
class ScriptedWindow;
}

namespace test
{

// The start of the program's road for tests: a data folder of the test's own (copied piece by piece
// from the build's), a temporary user folder, a scripted window and a fake clock that moves by the
// frame clock's paced sleeps only. The single-instance check is off, so tests run side by side.
class ProgramRoad
{
public:
    ProgramRoad();
    ~ProgramRoad();

    // Copies a file or folder of the build's data folder into the test's (same relative name).
    void copyData(const std::string& name);
    // The files the engine needs to start: sys/constants.xml, sys/settings.xml, sys/strings.xml.
    void copyEngineData();
    std::filesystem::path dataFolder() const { return m_dir.path() / "Data"; }
    // The temporary XDG data folder: the engine's user folder lies beneath it.
    std::filesystem::path userFolder() const { return m_xdg.path(); }

    // Start parameters over the test's data folder, a scripted window (owned by the engine once it is
    // started; a new one unless given) and the fake clock.
    sEngineStartParams& params(platform::ScriptedWindow* window = nullptr);
    platform::ScriptedWindow& window() { return *m_window; }
    platform::FakeClock& clock() { return m_clock; }

    // One logic frame, as the pump runs it when the window's queue is empty.
    static void frame();
    // Logic frames until the frame clock has moved the given seconds on (at most a million frames).
    static void runSeconds(float seconds);
    // A key pressed and released, read by the next frame's input poll (code: set-1 scan code).
    static void pressKey(int code);
    static void holdKey(int code);

private:
    ScopedXdgHome m_xdg;
    TempDir m_dir;
    std::string m_data_folder;
    sEngineStartParams m_params;
    platform::ScriptedWindow* m_window = nullptr;
    platform::FakeClock m_clock;
};

} // namespace test
