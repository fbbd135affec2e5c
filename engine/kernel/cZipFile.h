#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/kernel/cPackArchive.h"
#include "engine/kernel/iFile.h"

namespace Engine
{

// One entry of a pack archive, open for reading. Each object has a minizip handle of its own, so
// any number of entries of one archive can be open and read in any order.
//
// The checksum is checked when the last byte has been read: a mismatch makes that read fail.
// Seeking works: forward by inflating and skipping, backward by reopening the entry.
class cZipFile : public iFile
{
public:
    // Opens the named entry, looked up ignoring ASCII case, of the archive at archivePath (of two
    // records of one name, the first). Throws Engine::cString (also in errorText()): "Can't open
    // pack file '<path>'" when the archive cannot be opened, "Can't find file '<entry>' in the
    // '<path>' pack." when it holds no such entry, "Can't open file '<entry>' in the '<path>'
    // pack: <reason>." when the entry cannot be read (a refused record, see
    // cPackArchive::rejectReason, gives its reason).
    cZipFile(const std::string& entryName, const std::string& archivePath);
    // Opens an entry found by a walk of the archive, without searching its directory. Throws the
    // open message above.
    cZipFile(std::shared_ptr<const cPackArchive> archive, const sPackEntry& entry);
    ~cZipFile() override;
    cZipFile(const cZipFile&) = delete;
    cZipFile& operator=(const cZipFile&) = delete;

    // The uncompressed size; 0 when closed.
    std::uint32_t getSize() override;
    // Positions outside 0..size are refused (-1).
    std::int32_t seek(std::int32_t offset, int origin) override;
    // Bytes read (fewer than count only at the end of the entry); -1 when the entry is damaged:
    // its data cannot be inflated, end before its recorded size or fail the checksum (failureText
    // then tells which). A closed entry reads -1.
    std::int32_t read(void* buffer, std::uint32_t count) override;
    // "The entry '<entry>' of the pack '<path>' is damaged: <cause>." after a failed read, where
    // the cause says "checksum mismatch", "truncated, ..." or that the compressed data are invalid;
    // empty otherwise.
    std::string failureText() const override { return m_failure; }
    // Entries are read-only: -1 (0 for a count of 0).
    std::int32_t write(const void* buffer, std::uint32_t count) override;
    int close() override;

private:
    void openEntry(const std::string& entryName, bool searchByName, const sPackEntry* entry);
    bool restart();
    void markDamaged(const std::string& cause);

    std::shared_ptr<const cPackArchive> m_archive;
    void* m_handle = nullptr;
    std::string m_entry_name;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
    bool m_entry_open = false;
    bool m_damaged = false;
    std::string m_failure;
};

} // namespace Engine
