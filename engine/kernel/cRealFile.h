#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/iFile.h"

namespace Engine
{

// A file on disk behind a POSIX descriptor, opened in binary mode.
class cRealFile : public iFile
{
public:
    // Access bits.
    static constexpr std::uint32_t kAccessRead = 0x80000000u;
    static constexpr std::uint32_t kAccessWrite = 0x40000000u;
    // Dispositions: create the file or truncate it to zero length (new files get mode 0600); open
    // a file that must exist.
    static constexpr int kCreateAlways = 2;
    static constexpr int kOpenExisting = 3;

    // Opens the path: read-write with both access bits, write-only with the write bit alone,
    // read-only otherwise. Throws Engine::cString "Can't open file \"<path>\"." (also stored in
    // errorText()) when it cannot be opened.
    cRealFile(const std::string& path, std::uint32_t access, int disposition);
    cRealFile(const std::wstring& path, std::uint32_t access, int disposition);
    ~cRealFile() override;
    cRealFile(const cRealFile&) = delete;
    cRealFile& operator=(const cRealFile&) = delete;

    std::uint32_t getSize() override;
    std::int32_t seek(std::int32_t offset, int origin) override;
    // Loops until every byte arrived, the file ended or a real error occurred (then -1).
    std::int32_t read(void* buffer, std::uint32_t count) override;
    // Loops until every byte is written; -1 when the disk refuses part of it.
    std::int32_t write(const void* buffer, std::uint32_t count) override;
    int close() override;

    // The descriptor, -1 when closed.
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace Engine
