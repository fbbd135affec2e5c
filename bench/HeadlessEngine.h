#pragma once

// What the benchmarks of game screens share: an engine without a display or sound over the build's data
// folder, with its user folder in a fresh temporary folder.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/kernel/sEngineStartParams.h"
#include "platform/FakeClock.h"
#include "platform/Paths.h"
#include "platform/ScriptedWindow.h"

namespace bench
{

// Points the engine's user folder (XDG_DATA_HOME) at a new folder /tmp/<name>_XXXXXX and answers its
// path (the benchmark removes it at the end); empty when none can be made.
inline std::string makeTemporaryUserFolder(const std::string& name)
{
    std::string folder = "/tmp/" + name + "_XXXXXX";
    if (!mkdtemp(folder.data()) || setenv("XDG_DATA_HOME", folder.c_str(), 1) != 0)
        return std::string();
    return folder;
}

// Start parameters of an engine with a scripted window, no sound and the given clock, reading the data
// folder the build assembles beside the benchmarks' folder.
inline sEngineStartParams headlessEngineParams(platform::FakeClock& clock)
{
    sEngineStartParams params;
    params.window = new platform::ScriptedWindow;
    params.data_folder = "../Data";
    params.single_instance = 0;
    params.no_sound = 1;
    params.clock = &clock;
    return params;
}

// The bytes of a file of the data folder the build assembles beside the benchmarks' folder; empty when
// it cannot be read.
inline std::string dataFileBytes(const std::string& name)
{
    const std::filesystem::path data =
        std::filesystem::path(platform::programFilePath()).parent_path().parent_path() / "Data";
    std::ifstream file(data / name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace bench
