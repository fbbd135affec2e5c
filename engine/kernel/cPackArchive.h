#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct unz_file_info64_s;

namespace Engine
{

// One directory record of a pack archive, as the walk finds it.
struct sPackEntry
{
    // The name as stored in the archive: narrow, "/" between folders, original case.
    std::string name;
    // Where the record sits in the central directory, so that the entry can be opened without a
    // search.
    std::uint64_t directory_offset = 0;
    std::uint64_t file_number = 0;
    std::uint64_t size = 0;
    std::uint64_t compressed_size = 0;
    // 0 stored, 8 deflated; anything else cannot be read.
    int method = 0;
    bool encrypted = false;
    // The stored name is longer than kMaxNameLength; name holds its beginning only.
    bool name_cut = false;
    // The record says its sizes or its data offset are kept in a zip64 extra field, and no such
    // field gives them below 4 GiB.
    bool zip64_unreadable = false;
};

// A pack archive: an ordinary zip file whose name has the extension "pack". The file is mapped
// into memory once and minizip reads it through memory callbacks, so walking a large central
// directory costs no system calls, and every entry opened from it gets a handle of its own. The
// archive is read-only; it must not be truncated while the program runs.
//
// Zip tools that write from a stream keep an entry's sizes (and some tools its data offset) in the
// zip64 extra field of its directory record, with 0xFFFFFFFF in the 32-bit fields. The minizip
// build of this system does not read that field on 64-bit machines, so the walk reads it and the
// memory callbacks show minizip the record with the real values in the 32-bit fields; minizip then
// reads, bounds and checksums such entries like any other.
class cPackArchive
{
public:
    // Largest uncompressed entry the engine reads (512 MiB); bigger ones are refused.
    static constexpr std::uint64_t kMaxEntrySize = 512ull * 1024 * 1024;
    // Longest entry name accepted, in bytes; longer names are left out, never cut.
    static constexpr std::size_t kMaxNameLength = 255;

    // Maps the file at path and reads its central directory. Throws Engine::cString
    // "<path> cannot be opened." (also in errorText()) when the file is missing, empty or not a
    // zip archive.
    static std::shared_ptr<cPackArchive> openPackForSearch(const std::string& path);
    ~cPackArchive();
    cPackArchive(const cPackArchive&) = delete;
    cPackArchive& operator=(const cPackArchive&) = delete;

    // Moves the walk to the first directory record and describes it; false when the archive has
    // no entries. Throws Engine::cString naming the archive when its directory is damaged.
    bool packFindFirst(sPackEntry& entry);
    // Moves to the next record; false after the last one. Throws as packFindFirst.
    bool packFindNext(sPackEntry& entry);
    // Walks every record once, so that entries with zip64 sizes can be found by name. Throws as
    // packFindFirst.
    void walkAll();

    // The entry described by minizip's record of it (the name as read, cut to kMaxNameLength).
    static sPackEntry entryFromInfo(const unz_file_info64_s& info, const char* name);

    // Why a record must stay out of the index, or an empty text when it may be read: a name that
    // is empty, holds a backslash, "..", a leading "/" or a drive prefix, or is too long; an entry
    // larger than kMaxEntrySize or whose compressed data exceed the archive; zip64 sizes that
    // cannot be read; an encrypted entry; a compression method other than stored or deflated.
    std::string rejectReason(const sPackEntry& entry) const;
    // The name rule of rejectReason alone.
    static bool isSafeEntryName(const std::string& name);

    const std::string& path() const { return m_path; }
    // Lays the corrected directory fields over bytes read from the archive at offset.
    void overlayCorrections(unsigned char* bytes, std::uint64_t offset, std::size_t count) const;
    // The mapped bytes of the archive file.
    const unsigned char* bytes() const { return m_data; }
    std::size_t byteSize() const { return m_size; }

    // A minizip handle (unzFile) over the archive for one reader alone, independent of the walk
    // and of every other handle; null on failure. Opening a handle makes minizip search the end of
    // the archive for its directory, so handles handed back are kept for the next reader. The
    // caller keeps the archive alive while it holds the handle, and hands it back with
    // releaseHandle (with no entry open in it).
    void* acquireHandle() const;
    void releaseHandle(void* handle) const;

private:
    cPackArchive(std::string path, const unsigned char* data, std::size_t size);
    bool describeCurrent(sPackEntry& entry);
    // Reads the zip64 extra field of the record at offset for each of its 32-bit fields that holds
    // 0xFFFFFFFF, and keeps the real values as corrections of those fields.
    void resolveZip64(std::uint64_t record, sPackEntry& entry);
    // Whether the file is the end record of an archive without entries, and nothing else.
    bool isEmptyArchive() const;

    // A new handle; null when minizip refuses the archive.
    void* openHandle() const;

    // Handles kept for reuse.
    static constexpr std::size_t kSpareHandles = 4;

    std::string m_path;
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    void* m_walk = nullptr;
    mutable std::vector<void*> m_spare;
    // 32-bit directory fields shown to minizip with another value: file offset -> value.
    std::map<std::uint64_t, std::uint32_t> m_corrections;
};

} // namespace Engine
