// Fuzz target of pack archives as the file manager meets them: any bytes, lying in the data folder as a
// pack, must either be indexed, every entry opened and read whole (and again after seeking back), or be
// refused with Engine::cString naming the pack; never a crash, hang, huge allocation or read past the
// archive. The program folder and the user folder live in one temporary folder for the whole run.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFile.h"
#include "engine/kernel/sEngineStartParams.h"

namespace
{

// The program folder (with Data/sys/constants.xml) and the user data folder, made once and removed
// when the run ends.
struct sScratchFolder
{
    std::string root;
    ~sScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

const std::string& programFolder()
{
    static const sScratchFolder folder{
        []
        {
            char pattern[] = "/tmp/farm-pack-fuzz-XXXXXX";
            const char* made = mkdtemp(pattern);
            if (made == nullptr)
                std::abort();
            const std::string root = std::string(made) + "/";
            std::system(("mkdir -p '" + root + "Data/sys' '" + root + "xdg'").c_str());
            std::ofstream(root + "Data/sys/constants.xml") << "<main><game app_directory=\"fuzz\" /></main>";
            setenv("XDG_DATA_HOME", (root + "xdg").c_str(), 1);
            return root;
        }()};
    return folder.root;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

void readWhole(Engine::iFile& file)
{
    const std::uint32_t size = file.getSize();
    std::vector<char> buffer(64 * 1024);
    std::uint64_t done = 0;
    while (done < size)
    {
        const std::int32_t got = file.read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        if (got <= 0)
            return;
        done += static_cast<std::uint32_t>(got);
    }
    if (done > size)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& root = programFolder();
    writeFile(root + "Data/content.pack", data, size);

    sEngineStartParams params;
    try
    {
        Engine::cFileManager files(params, std::wstring(root.begin(), root.end()));
        std::vector<std::string> names;
        files.findIndexed("", names, true);
        for (const std::string& name : names)
        {
            try
            {
                std::unique_ptr<Engine::iFile> file = files.open(name);
                readWhole(*file);
                if (file->seek(0, Engine::iFile::kSeekBegin) == 0)
                    readWhole(*file);
                file->seek(-1, Engine::iFile::kSeekEnd);
            }
            catch (const Engine::cString&)
            {
            }
        }
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
