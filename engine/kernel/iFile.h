#pragma once

#include <cstdint>
#include <string>

namespace Engine
{

// An open file: a disk file (cRealFile), a user file written atomically (cAtomicFile) or a
// read-only entry of a pack archive (cZipFile). The object belongs to whoever received it; deleting
// it closes the file.
class iFile
{
public:
    // Origins of seek.
    static constexpr int kSeekBegin = 0;
    static constexpr int kSeekCurrent = 1;
    static constexpr int kSeekEnd = 2;

    virtual ~iFile() = default;

    // Size in bytes; the position is left where it was. 0 when the file is closed.
    virtual std::uint32_t getSize() = 0;

    // Moves the position: origin kSeekCurrent relative to the current position, kSeekEnd relative
    // to the end (seek(-768, kSeekEnd) on a 1000-byte file lands at 232), any other origin from
    // the start. Returns the new position, -1 when the move is refused (the position is then
    // unchanged), 0 without moving when the file is closed.
    virtual std::int32_t seek(std::int32_t offset, int origin) = 0;

    // Reads up to count bytes at the position. Returns the number of bytes placed in the buffer,
    // which is less than count only at the end of the file; -1 (or another negative value) when
    // the data cannot be read (a disk error, a damaged pack entry whose checksum does not match).
    // A count of 0 returns 0.
    virtual std::int32_t read(void* buffer, std::uint32_t count) = 0;

    // Why the last read failed, naming the file, when the file can tell (a damaged pack entry:
    // checksum, truncated data); empty otherwise.
    virtual std::string failureText() const { return {}; }

    // Writes count bytes at the position. Returns count on success, -1 on failure (a full disk, a
    // read-only file or pack entry); a partial write is a failure.
    virtual std::int32_t write(const void* buffer, std::uint32_t count) = 0;

    // Closes the file; 0 when everything went well. Closing a closed file does nothing and returns
    // -1. A user file written through iFileManager::create is committed here and throws
    // Engine::cString naming the file when it cannot be (the previous copy then stays in place).
    virtual int close() = 0;
};

} // namespace Engine
