#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;

// Each test runs its own copy of the probe under a name of its own, so that tests running side by
// side never see each other's copies.
class SingleInstance : public ::testing::Test
{
protected:
    // Beside the copy lies the shipped data folder, as beside an installed program.
    std::string probeNamed(const std::string& name)
    {
        if (!fs::exists(m_dir / "Data"))
            fs::create_directory_symlink(FARM_DATA_DIR, m_dir / "Data");
        const fs::path copy = m_dir / (name + "_" + std::to_string(getpid()));
        fs::copy_file(fs::path(FARM_TEST_PROGRAMS) / "instance_probe", copy);
        return copy.string();
    }

    std::unique_ptr<test::ChildProcess> start(const std::string& program, std::vector<std::string> arguments = {})
    {
        return std::make_unique<test::ChildProcess>(
            program, arguments,
            std::vector<std::string>{"ASAN_OPTIONS=detect_leaks=0", "XDG_DATA_HOME=" + (m_dir / "xdg").string()});
    }

    test::TempDir m_dir;
};

TEST_F(SingleInstance, SecondCopyRaisesTheRunningOneAndExitsZero)
{
    const std::string probe = probeNamed("probe_raise");
    auto first = start(probe);
    ASSERT_TRUE(first->waitForLine("running"));

    auto second = start(probe);
    EXPECT_EQ(second->wait(), 0);
    std::string line;
    EXPECT_FALSE(second->readLine(line, 100)) << "the second copy started: " << line;
    EXPECT_TRUE(first->waitForLine("raised"));

    first->closeInput();
    EXPECT_EQ(first->wait(), 0);
}

TEST_F(SingleInstance, SecondCopyRestoresAMinimizedRunningCopy)
{
    const std::string probe = probeNamed("probe_restore");
    auto first = start(probe, {"--minimized"});
    ASSERT_TRUE(first->waitForLine("running"));

    auto second = start(probe);
    EXPECT_EQ(second->wait(), 0);
    // The minimized copy's frames stand still, and it must still hear the knock.
    const bool restored = first->waitForLine("restored", 20000);
    EXPECT_TRUE(restored);
    if (!restored)
        first->sendSignal(SIGKILL); // its frames, which end it when its input closes, never ran again

    first->closeInput();
    const int code = first->wait();
    if (restored)
    {
        EXPECT_EQ(code, 0);
    }
}

TEST_F(SingleInstance, CopiesUnderOtherNamesOrWithoutTheCheckRunSideBySide)
{
    const std::string probe = probeNamed("probe_side");
    const std::string other = probeNamed("probe_other");
    auto first = start(probe);
    ASSERT_TRUE(first->waitForLine("running"));

    auto renamed = start(other);
    EXPECT_TRUE(renamed->waitForLine("running"));
    auto unchecked = start(probe, {"--no-single"});
    EXPECT_TRUE(unchecked->waitForLine("running"));

    for (auto* process : {first.get(), renamed.get(), unchecked.get()})
    {
        process->closeInput();
        EXPECT_EQ(process->wait(), 0);
    }
}

TEST_F(SingleInstance, TheLockIsFreedWhenTheFirstCopyEnds)
{
    const std::string probe = probeNamed("probe_again");
    {
        auto first = start(probe);
        ASSERT_TRUE(first->waitForLine("running"));
        first->closeInput();
        ASSERT_EQ(first->wait(), 0);
    }
    auto next = start(probe);
    EXPECT_TRUE(next->waitForLine("running"));
    next->closeInput();
    EXPECT_EQ(next->wait(), 0);
}

} // namespace
