#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;

// The real program, started from a temporary current folder (where its logs go).
class ProgramRun : public ::testing::Test
{
protected:
    // Each run uses a copy of the program under a name of its own, so that runs side by side (or a
    // game the developer is playing) never count as a running copy of each other.
    std::unique_ptr<test::ChildProcess> startFarm(std::vector<std::string> environment)
    {
        const std::string name = std::string("farm_") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(getpid());
        const fs::path program = m_dir / name;
        fs::copy_file(fs::path(FARM_BINARY_DIR) / "farm", program);
        if (!fs::exists(m_dir / "Data"))
            fs::create_directory_symlink(FARM_DATA_DIR, m_dir / "Data");
        environment.push_back("XDG_DATA_HOME=" + (m_dir.path() / "xdg").string());
        // Display libraries may keep memory until the process ends; that is not the program's leak.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        return std::make_unique<test::ChildProcess>(program.string(),
                                                     std::vector<std::string>{}, environment, m_dir.path().string());
    }

    test::TempDir m_dir;
};

TEST_F(ProgramRun, WithoutADisplayTheCrashPathReportsAndExitsWithOne)
{
    auto farm = startFarm({"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "BRONTEL_MESSAGEBOX=stderr"});
    EXPECT_EQ(farm->wait(), 1);

    const std::string log = test::readFile(m_dir / "error.log");
    EXPECT_NE(log.find("No display could be opened"), std::string::npos) << log;
    EXPECT_NE(log.find("Restart the game please."), std::string::npos) << log;
    const std::string& box = farm->errorOutput();
    EXPECT_NE(box.find("Error"), std::string::npos) << box;
    EXPECT_NE(box.find("Restart the game please."), std::string::npos) << box;
}

TEST_F(ProgramRun, ClosingTheWindowEndsTheProgramWithZero)
{
    auto farm = startFarm({"SDL_VIDEODRIVER=dummy"});
    // The program turns the termination request into a close of its window.
    ASSERT_TRUE(farm->waitUntilCatching(SIGTERM));
    farm->sendSignal(SIGTERM);
    EXPECT_EQ(farm->wait(), 0) << farm->errorOutput();
    EXPECT_FALSE(fs::exists(m_dir / "error.log")) << "a clean run writes no error log";
}

} // namespace
