#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// File helpers shared by the content generators.
namespace tools
{

// Reads a whole file as bytes into out; false when it cannot be read.
bool readText(const std::filesystem::path& path, std::string& out);

// Writes bytes to path through a temporary file renamed over it, making the folders as needed, so a
// failed run never leaves half a file under the real name. False with error set on any failure.
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error);

} // namespace tools
