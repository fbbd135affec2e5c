#pragma once

#include <string>

namespace platform::gpu
{

// Linked GL programs kept on disk as the driver's own binaries, so that a later start loads them
// instead of compiling their GLSL: on a software driver the first compile of a process alone costs
// tens of milliseconds before the first frame. A program is known by its sources and the driver
// (vendor, renderer and versions); a file that is damaged, or that the driver refuses, is ignored,
// the program is compiled and the file is written anew. Nothing here is needed for drawing: when the
// folder cannot be written every program is simply compiled.
class ProgramBinaryCache
{
public:
    // folder: where the files go (empty: nothing is kept); driver: names the driver that made them.
    ProgramBinaryCache(std::string folder, std::string driver);

    // $XDG_CACHE_HOME (else ~/.cache), then the program file's name and "gl-programs"; empty when
    // no home is known.
    static std::string defaultFolder();

    // Loads the kept binary of the sources into the program object; false when there is none or the
    // driver does not take it (the program is then as new).
    bool load(unsigned program, const std::string& sources) const;
    // Keeps the binary of a linked program (linked with GL_PROGRAM_BINARY_RETRIEVABLE_HINT set).
    void store(unsigned program, const std::string& sources) const;

    // The file the sources' binary is kept in.
    std::string filePath(const std::string& sources) const;

private:
    std::string m_folder;
    std::string m_driver;
};

} // namespace platform::gpu
