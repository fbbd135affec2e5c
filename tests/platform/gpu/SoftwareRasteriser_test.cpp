/*
 * Checks that the call sets LP_NUM_THREADS to 0 when it is unset and leaves an existing value
 * alone, with a fixture that saves and restores the variable around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/gpu/SoftwareRasteriser.h"

namespace
{

// Puts the variable back as the test found it.
class SoftwareRasteriserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The value is copied into a string because later setenv or unsetenv calls may invalidate
        // the pointer from getenv.
        if (const char* value = std::getenv("LP_NUM_THREADS"))
            m_saved = value;
    }
    void TearDown() override
    {
        if (m_saved)
            setenv("LP_NUM_THREADS", m_saved->c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
    }

private:
    // Empty means the variable was not set, which TearDown must tell apart from a variable set to
    // an empty text.
    std::optional<std::string> m_saved;
};

TEST_F(SoftwareRasteriserTest, WithoutASettingTheRendererGetsNoWorkerThreads)
{
    unsetenv("LP_NUM_THREADS");
    platform::gpu::rasteriseOnDrawingThread();
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "0");
}

TEST_F(SoftwareRasteriserTest, TheUsersOwnSettingIsKept)
{
    setenv("LP_NUM_THREADS", "4", 1);
    platform::gpu::rasteriseOnDrawingThread();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "4");
}

} // namespace
