#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Files of the content generators.
namespace tools
{

// The whole file as bytes in a string. False when it cannot be read.
bool readText(const std::filesystem::path& path, std::string& out);

// Writes the bytes through a temporary file beside the target, renamed over it, making the folders as
// needed. False with the reason in error; no temporary file is left behind.
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error);

} // namespace tools
