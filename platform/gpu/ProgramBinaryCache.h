#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gpu
{

// Linked GL programs kept on disk as the driver's own binaries, so that a later start loads them
// instead of compiling their GLSL: on a software driver the first compile of a process alone costs
// tens of milliseconds before the first frame. A program is known by its sources and the driver
// (vendor, renderer and versions); a file that is damaged, too large, or that the driver refuses, is
// not used and is removed, the program is compiled and the file is written anew. Nothing here is
// needed for drawing: when the folder cannot be written every program is simply compiled.
class ProgramBinaryCache
{
public:
    // The largest file kept or read. The files lie in the player's cache folder, which anything may
    // have written: a file is read whole before it is checked, so its size is bounded first. The
    // game's programs come to 5 to 7 KB each on Mesa's software driver; 4 MiB leaves room for drivers
    // that keep far more of a program.
    static constexpr std::size_t kMostFileBytes = 4u << 20;

    // A file's header: a magic text, a key of the driver and the sources (so that a file under the
    // wrong name is not taken), a checksum of the binary, the driver's format and the binary's length,
    // in the machine's byte order.
    static constexpr std::size_t kHeaderBytes = 32;

    // A kept binary, as read back.
    struct Kept
    {
        std::uint32_t format = 0;
        std::vector<char> binary;
    };

    // folder: where the files go (empty: nothing is kept); driver: names the driver that made them.
    ProgramBinaryCache(std::string folder, std::string driver);

    // $XDG_CACHE_HOME (else ~/.cache), then the program file's name and "gl-programs"; empty when
    // no home is known.
    static std::string defaultFolder();

    // Loads the kept binary of the sources into the program object; false when there is none or the
    // driver does not take it (the program is then as new). A file that cannot be used is removed.
    bool load(unsigned program, const std::string& sources) const;
    // Keeps the binary of a linked program (linked with GL_PROGRAM_BINARY_RETRIEVABLE_HINT set).
    void store(unsigned program, const std::string& sources) const;

    // The file kept for the sources, checked: false when there is none, or when it is no regular file
    // (a named pipe is refused without waiting for a writer), larger than kMostFileBytes, damaged, or
    // made for other sources or another driver.
    bool read(const std::string& sources, Kept& kept) const;
    // Writes the file of the sources' binary aside and renames it into place, so that a reader never
    // sees half a file; false when it cannot, or when the file would be larger than kMostFileBytes.
    bool write(const std::string& sources, std::uint32_t format, const std::vector<char>& binary) const;

    // The file the sources' binary is kept in.
    std::string filePath(const std::string& sources) const;

private:
    std::string m_folder;
    std::string m_driver;
};

} // namespace platform::gpu
