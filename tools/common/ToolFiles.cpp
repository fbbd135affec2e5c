/*
 * Reads and writes whole files for the command line tools, reporting failure by return value.
 * Writing goes to a neighbouring temporary file first, and only a completely written one is
 * renamed to the real name.
 */
#include "tools/common/ToolFiles.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace tools
{

bool readText(const std::filesystem::path& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream text;
    // An empty file sets the fail bit on text, not on file, so it still counts as read and gives
    // an empty out.
    text << file.rdbuf();
    out = text.str();
    return !file.bad();
}

bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    if (code)
    {
        error = "cannot make the folder " + path.parent_path().string() + ": " + code.message();
        return false;
    }
    std::filesystem::path temporary = path;
    // Staying in the target's folder keeps the rename within one file system.
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a full disk shows up in the check below rather than after
        // the rename.
        file.close();
        if (!file)
        {
            std::filesystem::remove(temporary, code);
            error = "cannot write " + path.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        std::filesystem::remove(temporary, code);
        error = "cannot write " + path.string() + ": " + code.message();
        return false;
    }
    return true;
}

} // namespace tools
