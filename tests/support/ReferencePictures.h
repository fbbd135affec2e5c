#pragma once

#include <cstdlib>
#include <string>

namespace test
{

// Whether the tests that keep reference pictures (the contact sheet, the README's screenshots) write them
// anew instead of comparing: scripts/update-reference-pictures sets FARM_UPDATE_REFERENCES=1.
inline bool updatingReferencePictures()
{
    const char* update = std::getenv("FARM_UPDATE_REFERENCES");
    return update && std::string(update) == "1";
}

} // namespace test
