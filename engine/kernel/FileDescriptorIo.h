#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine
{

// The file operations that disk files and atomically written files share, over an open POSIX
// descriptor. Each retries on EINTR/EAGAIN and keeps the iFile conventions for sizes and results.

// Opens the path (mode for a file it creates), retrying on EINTR/EAGAIN; the descriptor, or -1 with errno.
int descriptorOpen(const char* path, int flags, unsigned mode = 0600);
// The file's size in bytes; 0 when it cannot be told.
std::uint32_t descriptorSize(int fd);
// Moves the position (origin iFile::kSeekBegin, kSeekCurrent or kSeekEnd); the new position, or -1
// when it fails or lies beyond 2 GB.
std::int32_t descriptorSeek(int fd, std::int32_t offset, int origin);
// Reads up to count bytes (at most 2 GB); the number read (less only at the end of the file), or -1.
std::int32_t descriptorRead(int fd, void* buffer, std::uint32_t count);
// Writes every byte; false on the first error.
bool descriptorWriteAll(int fd, const char* bytes, std::size_t count);

} // namespace Engine
