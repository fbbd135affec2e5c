#pragma once

#include <string>

namespace platform
{

// The running program's file, as the system reports it (/proc/self/exe); empty when unknown.
std::string programFilePath();

// The per-user data folder: $XDG_DATA_HOME, else ~/.local/share. Created (0700) when missing.
// Throws std::runtime_error naming the folder when it cannot be created.
std::string dataHomeFolder();

// Creates a folder and its missing parents with mode 0700; true when it exists afterwards.
bool makeFolders(const std::string& path);

// Whether the process may create files in the folder.
bool isFolderWritable(const std::string& path);

} // namespace platform
