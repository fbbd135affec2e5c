/*
 * Gives tests a folder, an environment variable and a current folder that last as long as an
 * object does: constructors change the process's surroundings and destructors put them back. Two
 * small functions read and write whole files as bytes.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test
{

TempDir::TempDir()
{
    // mkdtemp replaces the six X in place, so pattern holds the real name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "farm-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken rights away from the folder; without them its contents could not be
    // removed.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

ScopedXdgHome::ScopedXdgHome()
{
    if (const char* old = std::getenv("XDG_DATA_HOME"))
    {
        m_old = old;
        m_had_old = true;
    }
    setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
}

ScopedXdgHome::~ScopedXdgHome()
{
    if (m_had_old)
        setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir) : m_old(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code ignored;
    std::filesystem::current_path(m_old, ignored);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace test
