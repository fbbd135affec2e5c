#pragma once

// The shipped constants run the tutorial. A test's own copy of the data folder plays without it (the
// program road switches it off when it copies the shipped data) unless the test switches it on again.

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace test
{

// Sets the tutorial's switch in the constants of the data folder, for the engine started next.
inline void setTutorialSwitchIn(const std::filesystem::path& data_folder, bool on)
{
    const std::filesystem::path constants = data_folder / "sys/constants.xml";
    std::string text = readFile(constants);
    const std::string from = on ? "<Tutorial enable=\"0\"/>" : "<Tutorial enable=\"1\"/>";
    if (const std::size_t at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), on ? "<Tutorial enable=\"1\"/>" : "<Tutorial enable=\"0\"/>");
    writeFile(constants, text);
}

// Turns the tutorial on in the constants of the data folder.
inline void switchTutorialOnIn(const std::filesystem::path& data_folder)
{
    setTutorialSwitchIn(data_folder, true);
}

// Turns the tutorial off in the constants of the data folder.
inline void switchTutorialOffIn(const std::filesystem::path& data_folder)
{
    setTutorialSwitchIn(data_folder, false);
}

} // namespace test
