#include "platform/MemoryReuse.h"

#include <malloc.h>

namespace platform
{

namespace
{

// Free memory at the top of the heap is given back to the system only past this much.
constexpr int kKeptFreeBytes = 64 * 1024 * 1024;
// Blocks up to this size come from the heap, where a freed block is reused, rather than from a
// mapping of their own that the system takes back at each free (the largest the C library allows).
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;

} // namespace

void keepFreedMemoryForReuse()
{
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
}

} // namespace platform
