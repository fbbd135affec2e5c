/*
 * Maps a zip archive read-only and lets minizip read it through callbacks that copy from the
 * mapping. A walk starts with packFindFirst and goes on with packFindNext; both move the one walk
 * handle and have describeCurrent turn the record under it into an sPackEntry. While describing a
 * record, resolveZip64 stores the real values of its zip64 fields in m_corrections, and memoryRead
 * lays them over the bytes handed to any handle of the archive. An entry with zip64 fields
 * therefore has to be walked before another handle reads its record. Handles for readers come from
 * a small pool apart from the walk.
 */
#include "engine/kernel/cPackArchive.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/FileDescriptorIo.h"
#include "engine/kernel/cString.h"

namespace Engine
{

namespace
{

// The read position of one minizip handle over the mapped archive.
struct sMemoryStream
{
    // Not owned: the archive has to outlive the stream, which is why the destructor closes its
    // handles before it unmaps the file.
    const cPackArchive* archive;
    const unsigned char* data;
    ZPOS64_T size;
    ZPOS64_T position;
};

constexpr std::uint32_t kZip64Marker = 0xFFFFFFFFu;
// The fixed part of a directory record; the name starts right after it, followed by the extra
// fields.
constexpr std::size_t kRecordSize = 46;

// Zip numbers are little-endian and may sit at odd addresses, so they are put together byte by
// byte: 34 12 gives 0x1234. The caller makes sure that the bytes exist.
std::uint32_t word16(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0] | (at[1] << 8));
}

std::uint32_t word32(const unsigned char* at)
{
    return word16(at) | (word16(at + 2) << 16);
}

std::uint64_t word64(const unsigned char* at)
{
    return word32(at) | (static_cast<std::uint64_t>(word32(at + 4)) << 32);
}

// The opaque pointer is the archive that openHandle passed in. The file name is ignored because
// the bytes are already mapped, and any mode but plain reading is refused. Each call makes a
// stream with its own position, so handles do not disturb each other.
voidpf ZCALLBACK memoryOpen(voidpf opaque, const void* /*filename*/, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    const auto* archive = static_cast<const cPackArchive*>(opaque);
    if (archive == nullptr)
        return nullptr;
    return new (std::nothrow) sMemoryStream{archive, archive->bytes(), archive->byteSize(), 0};
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<sMemoryStream*>(stream);
    // A read that reaches past the end is shortened, and one at the end returns 0, as with a file.
    const ZPOS64_T left = s->position < s->size ? s->size - s->position : 0;
    const ZPOS64_T count = size < left ? size : left;
    if (count > 0)
    {
        std::memcpy(buffer, s->data + s->position, static_cast<size_t>(count));
        // The corrections go into the copy, since the mapping itself is read-only.
        s->archive->overlayCorrections(static_cast<unsigned char*>(buffer), s->position,
                                       static_cast<size_t>(count));
    }
    s->position += count;
    return static_cast<uLong>(count);
}

// Reports that nothing was written, whatever the request.
uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<sMemoryStream*>(stream)->position;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<sMemoryStream*>(stream);
    ZPOS64_T target;
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        target = offset;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        // Offsets are unsigned, so a step back arrives as a huge number and the sum wraps to the
        // right place: from position 100, an offset of 2^64 - 10 gives 90.
        target = s->position + offset;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        target = s->size + offset;
        break;
    default:
        return -1;
    }
    // The end itself is a valid position. A refused seek leaves the old position in place.
    if (target > s->size)
        return -1;
    s->position = target;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf stream)
{
    delete static_cast<sMemoryStream*>(stream);
    return 0;
}

// No error state is kept; failures show only in the results of the calls, as a short count or -1.
int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

} // namespace

std::shared_ptr<cPackArchive> cPackArchive::openPackForSearch(const std::string& path)
{
    const std::string message = path + " cannot be opened.";
    const int fd = descriptorOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWithError(message);
    struct stat info
    {
    };
    // An empty file is turned away here because mmap does not accept a length of 0.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
    {
        ::close(fd);
        failWithError(message);
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // The mapping stays valid after the descriptor is closed, so no descriptor is held for the
    // archive's life.
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED)
        failWithError(message);
    // Only a hint to read the pages ahead, so its result does not matter.
    madvise(mapping, size, MADV_WILLNEED);

    // From here on the object owns the mapping, and its destructor releases it when a later step
    // throws. The constructor is private, which rules out make_shared.
    std::shared_ptr<cPackArchive> archive(
        new cPackArchive(path, static_cast<const unsigned char*>(mapping), size));
    archive->m_walk = archive->openHandle();
    // A null walk handle is accepted for an archive without entries only; the find methods then
    // report no entries.
    if (archive->m_walk == nullptr && !archive->isEmptyArchive())
        failWithError(message + " (Not a zip archive, or its directory is damaged.)");
    return archive;
}

cPackArchive::cPackArchive(std::string path, const unsigned char* data, std::size_t size)
    : m_path(std::move(path)), m_data(data), m_size(size)
{
}

cPackArchive::~cPackArchive()
{
    // Closes the pooled handles only. One still held by a reader is not known here, so readers
    // must hand theirs back while the archive lives.
    for (void* handle : m_spare)
        unzClose(static_cast<unzFile>(handle));
    if (m_walk != nullptr)
        unzClose(static_cast<unzFile>(m_walk));
    if (m_data != nullptr)
        munmap(const_cast<unsigned char*>(m_data), m_size);
}

void* cPackArchive::acquireHandle() const
{
    if (m_spare.empty())
        return openHandle();
    void* handle = m_spare.back();
    m_spare.pop_back();
    return handle;
}

void cPackArchive::releaseHandle(void* handle) const
{
    // Null is accepted, so the result of a failed acquireHandle can be passed back unchecked.
    if (handle == nullptr)
        return;
    // With four handles already waiting, a fifth is closed instead of kept.
    if (m_spare.size() < kSpareHandles)
        m_spare.push_back(handle);
    else
        unzClose(static_cast<unzFile>(handle));
}

void* cPackArchive::openHandle() const
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell64_file = memoryTell;
    functions.zseek64_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    // memoryOpen gets this pointer back and uses it as const; the cast is there only because the
    // field is a plain void pointer.
    functions.opaque = const_cast<cPackArchive*>(this);
    return unzOpen2_64(m_path.c_str(), &functions);
}

bool cPackArchive::describeCurrent(sPackEntry& entry)
{
    auto* handle = static_cast<unzFile>(m_walk);
    unz64_file_pos position{};
    if (unzGetFilePos64(handle, &position) != UNZ_OK)
        return false;
    entry.directory_offset = position.pos_in_zip_directory;
    entry.file_number = position.num_of_file;

    // minizip has just read this directory record; take its fields straight from the mapping
    // rather than have it parse the record a second time for the name. An archive with data in
    // front of it (where record offsets are shifted) goes through minizip.
    const std::uint64_t at = position.pos_in_zip_directory;
    // The offset is compared with the size before the subtraction, which would otherwise wrap. The
    // signature shows whether the offset really points at a directory record in the mapping.
    if (at <= m_size && m_size - at >= kRecordSize && std::memcmp(m_data + at, "PK\x01\x02", 4) == 0)
    {
        const unsigned char* record = m_data + at;
        const size_t nameLength = word16(record + 28);
        if (m_size - at - kRecordSize >= nameLength)
        {
            // A name of 300 bytes is stored as its first 255 with the flag set, and rejectReason
            // then refuses the entry.
            entry.name_cut = nameLength > kMaxNameLength;
            entry.name.assign(reinterpret_cast<const char*>(record + kRecordSize),
                              entry.name_cut ? kMaxNameLength : nameLength);
            entry.size = word32(record + 24);
            entry.compressed_size = word32(record + 20);
            entry.zip64_unreadable = false;
            entry.method = static_cast<int>(word16(record + 10));
            entry.encrypted = (word16(record + 8) & 1u) != 0;
            // Comes after the plain 32-bit fields are set, because it replaces only those that
            // hold the marker.
            resolveZip64(at, entry);
            return true;
        }
    }

    // One byte more than the longest accepted name leaves room for the terminator. A longer name
    // fills the buffer without one, so entryFromInfo goes by the recorded length.
    char name[kMaxNameLength + 1];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    const sPackEntry described = entryFromInfo(info, name);
    entry.name = described.name;
    entry.name_cut = described.name_cut;
    entry.size = described.size;
    entry.compressed_size = described.compressed_size;
    entry.zip64_unreadable = described.zip64_unreadable;
    entry.method = described.method;
    entry.encrypted = described.encrypted;
    return true;
}

sPackEntry cPackArchive::entryFromInfo(const unz_file_info64& info, const char* name)
{
    sPackEntry entry;
    entry.name_cut = info.size_filename > kMaxNameLength;
    entry.name.assign(name, entry.name_cut ? kMaxNameLength : info.size_filename);
    entry.size = info.uncompressed_size;
    entry.compressed_size = info.compressed_size;
    // The extra field is not searched here: a size at or above the marker is simply reported as
    // unreadable.
    entry.zip64_unreadable = info.uncompressed_size >= kZip64Marker || info.compressed_size >= kZip64Marker;
    entry.method = static_cast<int>(info.compression_method);
    entry.encrypted = (info.flag & 1u) != 0;
    return entry;
}

// Needs the fixed part and the name of the record to lie inside the mapping, which describeCurrent
// has checked. It reads the raw mapping, never the corrected bytes, so walking a record again
// gives the same result.
void cPackArchive::resolveZip64(std::uint64_t at, sPackEntry& entry)
{
    // The zip64 extra field holds, in this order, each of these 32-bit fields that reads 0xFFFFFFFF.
    constexpr size_t kFieldOffsets[] = {24, 20, 42}; // size, compressed size, local header offset
    const unsigned char* record = m_data + at;
    bool needed = false;
    for (size_t offset : kFieldOffsets)
        needed = needed || word32(record + offset) == kZip64Marker;
    if (!needed)
        return;

    // Find the field (id 1) among the record's extra fields, all of them inside the mapping.
    const std::uint64_t extraStart = at + kRecordSize + word16(record + 28);
    // The recorded length of the extra fields may run past the file, so the end is capped at the
    // mapping.
    const std::uint64_t extraEnd = std::min<std::uint64_t>(extraStart + word16(record + 30), m_size);
    std::uint64_t cursor = 0;
    std::uint64_t fieldEnd = 0;
    // Each block is a 2-byte id and a 2-byte length, then that many bytes of data. The step is at
    // least 4, so the loop ends even on blocks of length 0.
    for (std::uint64_t block = extraStart; block + 4 <= extraEnd;)
    {
        const std::uint64_t blockEnd = block + 4 + word16(m_data + block + 2);
        if (word16(m_data + block) == 1)
        {
            cursor = block + 4;
            fieldEnd = std::min(blockEnd, extraEnd);
            break;
        }
        block = blockEnd;
    }

    // Values are gathered here first and copied to m_corrections only when all marked fields were
    // read, so a half-readable record leaves no corrections behind.
    std::map<std::uint64_t, std::uint32_t> found;
    for (size_t offset : kFieldOffsets)
    {
        if (word32(record + offset) != kZip64Marker)
            continue;
        // A cursor of 0 means that no block with id 1 was found; a real one lies beyond the
        // record's fixed part. Each value takes 8 bytes but must fit the 32-bit field it replaces,
        // so one of 0xFFFFFFFF or more counts as unreadable.
        if (cursor == 0 || cursor + 8 > fieldEnd || word64(m_data + cursor) >= kZip64Marker)
        {
            entry.zip64_unreadable = true;
            return;
        }
        // Fields without the marker take no space in the block. If size and local header offset
        // are marked but compressed size is not, the first 8 bytes go to record + 24 and the next
        // 8 to record + 42.
        found[at + offset] = static_cast<std::uint32_t>(word64(m_data + cursor));
        cursor += 8;
    }
    for (const auto& [offset, value] : found)
        m_corrections[offset] = value;
    entry.size = word32(record + 24) == kZip64Marker ? found[at + 24] : entry.size;
    entry.compressed_size = word32(record + 20) == kZip64Marker ? found[at + 20] : entry.compressed_size;
}

void cPackArchive::overlayCorrections(unsigned char* bytes, std::uint64_t offset, std::size_t count) const
{
    if (m_corrections.empty())
        return;
    // A field that starts up to 3 bytes before the read still reaches into it. For a field at 100
    // and a read from 103, the search starts at 100 and only the field's last byte is written, to
    // bytes[0].
    for (auto it = m_corrections.lower_bound(offset >= 3 ? offset - 3 : 0);
         it != m_corrections.end() && it->first < offset + count; ++it)
    {
        for (std::uint64_t n = 0; n < 4; ++n)
        {
            const std::uint64_t place = it->first + n;
            // Reads may begin or end in the middle of a field, so each byte is checked on its own;
            // the shift picks the bytes lowest first, in zip order.
            if (place >= offset && place < offset + count)
                bytes[place - offset] = static_cast<unsigned char>(it->second >> (8 * n));
        }
    }
}

void cPackArchive::walkAll()
{
    sPackEntry entry;
    // The entries are thrown away; the gain is the corrections that describeCurrent records on the
    // way.
    for (bool more = packFindFirst(entry); more; more = packFindNext(entry))
    {
    }
}

bool cPackArchive::isEmptyArchive() const
{
    // minizip takes an end record at offset 0 for a missing one, so it refuses an archive that
    // holds nothing but that record.
    if (m_size < 22 || std::memcmp(m_data, "PK\x05\x06", 4) != 0)
        return false;
    // Both entry counts must be 0 and the archive comment must fill the rest of the file: with a
    // comment of 10 bytes the file has to be 32 bytes long.
    return word16(m_data + 8) == 0 && word16(m_data + 10) == 0 && 22 + word16(m_data + 20) == m_size;
}

bool cPackArchive::packFindFirst(sPackEntry& entry)
{
    if (m_walk == nullptr)
        return false; // an empty archive
    const int result = unzGoToFirstFile(static_cast<unzFile>(m_walk));
    if (result == UNZ_END_OF_LIST_OF_FILE)
        return false;
    if (result != UNZ_OK)
        failWithError("Pack finder raise error during begin of search. (" + m_path + ")");
    if (!describeCurrent(entry))
        failWithError("Pack finder raise error during begin of search. (File name can't be obtained.) (" +
                      m_path + ")");
    return true;
}

bool cPackArchive::packFindNext(sPackEntry& entry)
{
    if (m_walk == nullptr)
        return false;
    const int result = unzGoToNextFile(static_cast<unzFile>(m_walk));
    if (result == UNZ_END_OF_LIST_OF_FILE)
        return false;
    if (result != UNZ_OK)
        failWithError("Pack finder raise error during search. (" + m_path + ")");
    if (!describeCurrent(entry))
        failWithError("Pack finder raise error during search. (File name can't be obtained.) (" + m_path +
                      ")");
    return true;
}

bool cPackArchive::isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    // The name was taken by length, so it can hold a zero byte, at which C string functions would
    // stop and see a shorter name.
    if (name.find('\0') != std::string::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    size_t start = 0;
    // Compares whole parts between slashes: "a/../b" is refused at its second part, while "a..b"
    // passes. After a trailing slash the last part is empty and start then moves past the size,
    // which ends the loop.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The first matching reason wins, and the order matters: a cut name is not the real one, and
// unreadable zip64 sizes may still hold the marker, so both are ruled out before name or sizes are
// judged.
std::string cPackArchive::rejectReason(const sPackEntry& entry) const
{
    if (entry.name_cut)
        return "its name is too long";
    if (!isSafeEntryName(entry.name))
        return "its name leaves the archive's folders";
    if (entry.zip64_unreadable)
        return "its zip64 sizes cannot be read";
    if (entry.encrypted)
        return "it is encrypted";
    if (entry.method != 0 && entry.method != Z_DEFLATED)
        return "its compression method " + std::to_string(entry.method) + " is not supported";
    if (entry.size > kMaxEntrySize)
        return "its size " + std::to_string(entry.size) + " is above the limit";
    if (entry.compressed_size > m_size)
        return "its compressed size exceeds the archive";
    // Stored data are not compressed, so the two sizes have to be equal.
    if (entry.method == 0 && entry.compressed_size != entry.size)
        return "its stored size does not match";
    return {};
}

} // namespace Engine
