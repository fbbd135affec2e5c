#pragma once

// The shipped constants keep the tutorial off; a test data folder can have it on.

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace test
{

// Turns the tutorial on in the constants of the data folder, for the engine started next.
inline void switchTutorialOnIn(const std::filesystem::path& data_folder)
{
    const std::filesystem::path constants = data_folder / "sys/constants.xml";
    std::string text = readFile(constants);
    const std::string off = "<Tutorial enable=\"0\"/>";
    if (const std::size_t at = text.find(off); at != std::string::npos)
        text.replace(at, off.size(), "<Tutorial enable=\"1\"/>");
    writeFile(constants, text);
}

} // namespace test
