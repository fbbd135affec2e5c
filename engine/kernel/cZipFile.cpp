/*
 * Reads one pack entry as a file by inflating it through minizip. Both constructors end in
 * openEntry(), which takes a handle from the archive, places it on the entry, checks the record
 * and opens the data. After that read() moves m_position forward, seek() is built on read() and
 * restart(), and close() gives the handle back. m_entry_open tells whether minizip has the entry
 * open, which ends once the last byte is read, and m_damaged makes reads fail until a seek reopens
 * the entry.
 */
#include "engine/kernel/cZipFile.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"

namespace Engine
{

namespace
{

// unzLocateFile's mode that folds ASCII letters before comparing.
constexpr int kCaseInsensitive = 2;

} // namespace

cZipFile::cZipFile(const std::string& entryName, const std::string& archivePath) : m_entry_name(entryName)
{
    try
    {
        std::shared_ptr<cPackArchive> archive = cPackArchive::openPackForSearch(archivePath);
        // A walk reads the zip64 sizes, which a search by name needs.
        archive->walkAll();
        m_archive = std::move(archive);
    }
    catch (const cString&)
    {
        failWithError("Can't open pack file '" + archivePath + "'");
    }
    openEntry(entryName, true, nullptr);
}

cZipFile::cZipFile(std::shared_ptr<const cPackArchive> archive, const sPackEntry& entry)
    : m_archive(std::move(archive)), m_entry_name(entry.name)
{
    openEntry(entry.name, false, &entry);
}

void cZipFile::openEntry(const std::string& entryName, bool searchByName, const sPackEntry* entry)
{
    const std::string& path = m_archive->path();
    const std::string openMessage = "Can't open file '" + entryName + "' in the '" + path + "' pack";
    m_handle = m_archive->acquireHandle();
    if (m_handle == nullptr)
        failWithError("Can't open pack file '" + path + "'");
    auto* handle = static_cast<unzFile>(m_handle);

    if (searchByName)
    {
        if (unzLocateFile(handle, entryName.c_str(), kCaseInsensitive) != UNZ_OK)
        {
            // The destructor does not run when a constructor throws, so each failure path here
            // must give the handle back before it reports.
            close();
            failWithError("Can't find file '" + entryName + "' in the '" + path + "' pack.");
        }
    }
    else
    {
        const unz64_file_pos position{entry->directory_offset, entry->file_number};
        if (unzGoToFilePos64(handle, &position) != UNZ_OK)
        {
            close();
            failWithError(openMessage + ".");
        }
    }

    // The record is read again from this handle: it is what minizip will go by.
    char name[cPackArchive::kMaxNameLength + 1];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
    {
        close();
        failWithError(openMessage + ".");
    }
    const sPackEntry found = cPackArchive::entryFromInfo(info, name);
    const std::string reason = m_archive->rejectReason(found);
    if (!reason.empty())
    {
        close();
        failWithError(openMessage + ": " + reason + ".");
    }
    // Catches a pack that changed since the walk. A search by name has no entry to compare with,
    // and its spelling may differ in case.
    if (entry != nullptr && found.name != entry->name)
    {
        close();
        failWithError(openMessage + ": its directory record changed.");
    }
    m_size = static_cast<std::uint32_t>(found.size);

    if (unzOpenCurrentFile(handle) != UNZ_OK)
    {
        close();
        failWithError(openMessage + ": its local header is damaged.");
    }
    m_entry_open = true;
}

cZipFile::~cZipFile()
{
    close();
}

std::uint32_t cZipFile::getSize()
{
    return m_handle != nullptr ? m_size : 0;
}

void cZipFile::markDamaged(const std::string& cause)
{
    m_damaged = true;
    m_failure =
        "The entry '" + m_entry_name + "' of the pack '" + m_archive->path() + "' is damaged: " + cause + ".";
}

std::int32_t cZipFile::read(void* buffer, std::uint32_t count)
{
    if (m_handle == nullptr || m_damaged)
        return -1;
    if (count == 0)
        return 0;
    auto* handle = static_cast<unzFile>(m_handle);
    // Cannot wrap, as m_position never passes m_size. With size 100 and position 90, a request for
    // 64 bytes is cut to 10.
    const std::uint32_t left = m_size - m_position;
    if (count > left)
        count = left;
    int got = 0;
    if (count > 0)
    {
        if (!m_entry_open)
            return -1;
        got = unzReadCurrentFile(handle, buffer, count);
        // minizip inflates until the count is met; less means the data ended before the size
        // that the record claims. A read of the archive that fails means its data are cut off.
        if (got == UNZ_ERRNO || (got >= 0 && static_cast<std::uint32_t>(got) < count))
        {
            // With size 1000 and position 600, a request for 400 that yields 150 reports 750 of
            // 1000. A negative result counts as 0 bytes arrived.
            const std::uint32_t arrived = m_position + static_cast<std::uint32_t>(std::max(got, 0));
            markDamaged("truncated, its data end after " + std::to_string(arrived) + " of " +
                        std::to_string(m_size) + " bytes");
            return -1;
        }
        if (got < 0)
        {
            markDamaged("its compressed data are invalid (unzip error " + std::to_string(got) + ")");
            return -1;
        }
        m_position += static_cast<std::uint32_t>(got);
    }
    // An empty entry gets here too, on its first read with a nonzero count. Clearing m_entry_open
    // keeps later reads at the end from closing it twice; they return 0.
    if (m_position == m_size && m_entry_open)
    {
        // The whole entry has been inflated: closing it compares the checksum.
        m_entry_open = false;
        if (unzCloseCurrentFile(handle) != UNZ_OK)
        {
            markDamaged("checksum mismatch");
            return -1;
        }
    }
    return got;
}

// Inflating only runs forward, so going back means starting again at byte 0. A failure leaves the
// entry marked damaged, and the next seek tries again.
bool cZipFile::restart()
{
    auto* handle = static_cast<unzFile>(m_handle);
    if (m_entry_open)
        unzCloseCurrentFile(handle);
    m_entry_open = false;
    m_position = 0;
    m_damaged = false;
    m_failure.clear();
    if (unzOpenCurrentFile(handle) != UNZ_OK)
    {
        markDamaged("its local header cannot be read again");
        return false;
    }
    m_entry_open = true;
    return true;
}

std::int32_t cZipFile::seek(std::int32_t offset, int origin)
{
    if (m_handle == nullptr)
        return 0;
    // 64 bits keep the sum of a 32-bit position or size and a signed offset from overflowing
    // before the range check.
    std::int64_t target = offset;
    if (origin == kSeekCurrent)
        target += m_position;
    else if (origin == kSeekEnd)
        target += m_size;
    if (target < 0 || target > m_size)
        return -1;
    const auto wanted = static_cast<std::uint32_t>(target);
    // Damage forces a restart even for a forward seek, since the state of the inflater is no
    // longer usable.
    if (wanted < m_position || m_damaged)
    {
        if (!restart())
            return -1;
    }
    std::vector<char> scratch;
    while (m_position < wanted)
    {
        const std::uint32_t step = std::min<std::uint32_t>(wanted - m_position, 64 * 1024);
        scratch.resize(step);
        // Skipping 150000 bytes takes steps of 65536, 65536 and 18928. A skip that reaches the end
        // also checks the checksum, so such a seek can fail.
        if (read(scratch.data(), step) != static_cast<std::int32_t>(step))
            return -1;
    }
    return static_cast<std::int32_t>(m_position);
}

std::int32_t cZipFile::write(const void*, std::uint32_t count)
{
    return count == 0 ? 0 : -1;
}

int cZipFile::close()
{
    if (m_handle == nullptr)
        return -1;
    auto* handle = static_cast<unzFile>(m_handle);
    if (m_entry_open)
        unzCloseCurrentFile(handle);
    m_entry_open = false;
    m_archive->releaseHandle(handle);
    // The null handle marks the object closed, so the destructor's own close() after an explicit
    // one does nothing.
    m_handle = nullptr;
    return 0;
}

} // namespace Engine
