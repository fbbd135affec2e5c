#pragma once

// Shared set-up of the pack benchmarks: a temporary install folder whose data folder holds one
// pack of many deflated entries, and a temporary user data home.

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/RecordingReporter.h"
#include "engine/kernel/sEngineStartParams.h"

namespace bench
{

constexpr int kEntries = 10000;

// The name and content of entry i: an XML-like text of about 2 KB, different for every entry.
inline std::string entryName(int i)
{
    char name[64];
    std::snprintf(name, sizeof(name), "data/group%02d/Entry%05d.xml", i % 50, i);
    return name;
}

inline std::string entryContent(int i)
{
    std::string text = "<?xml version=\"1.0\"?>\n<entry id=\"" + std::to_string(i) + "\">\n";
    unsigned seed = static_cast<unsigned>(i) * 2654435761u + 1u;
    while (text.size() < 2048)
    {
        seed = seed * 1103515245u + 12345u;
        text += "  <item name=\"field" + std::to_string(seed % 97) + "\" value=\"" +
                std::to_string(seed % 100000) + "\" weight=\"" + std::to_string((seed >> 8) % 1000) +
                "\"/>\n";
    }
    return text + "</entry>\n";
}

// A temporary install folder (program folder with Data/sys/constants.xml and Data/big.pack) and
// XDG_DATA_HOME pointing at a temporary folder; both removed at the end.
class PackFixture
{
public:
    PackFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "farm-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
        std::filesystem::create_directories(m_root / "install/Data/sys");
        std::filesystem::create_directories(m_root / "home");
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        std::ofstream(m_root / "install/Data/sys/constants.xml")
            << "<constants><game app_directory=\"BenchGame\"/></constants>\n";

        zipFile zip = zipOpen64(packPath().c_str(), 0);
        if (zip == nullptr)
            throw std::runtime_error("cannot write " + packPath());
        for (int i = 0; i < kEntries; ++i)
        {
            const std::string content = entryContent(i);
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zip, entryName(i).c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        m_params.data_folder = "Data";
    }
    ~PackFixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::string packPath() const { return (m_root / "install/Data/big.pack").string(); }
    std::wstring installFolder() const { return (m_root / "install").wstring() + L"/"; }
    const sEngineStartParams& params() const { return m_params; }

private:
    std::filesystem::path m_root;
    sEngineStartParams m_params;
};

} // namespace bench
