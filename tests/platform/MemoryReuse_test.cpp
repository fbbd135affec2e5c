#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/MemoryReuse.h"

namespace
{

// A large block freed stays with the program for the next allocation, instead of going back to the
// system (and coming back with page faults).
TEST(MemoryReuse, AFreedLargeBlockStaysWithTheProgram)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps a heap of its own";
#else
    platform::keepFreedMemoryForReuse();
    constexpr std::size_t kSize = 8u << 20;
    void* block = std::malloc(kSize);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kSize);
    const struct mallinfo2 held = mallinfo2();
    std::free(block);
    const struct mallinfo2 freed = mallinfo2();
    EXPECT_GE(freed.fordblks, held.fordblks + kSize) << "the freed block is kept as free heap memory";
    EXPECT_EQ(freed.hblkhd, held.hblkhd) << "it was not a mapping of its own";
#endif
}

} // namespace
