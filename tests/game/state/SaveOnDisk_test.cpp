// The saved game with the real file manager over a temporary user folder: a writer killed at many
// moments of its saves leaves the old or the new save (as the save or its backup), whole, never a mix.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cConstants.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cResourceManager.h"
#include "game/state/SaveGame.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SampleGame.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace
{

std::vector<std::uint8_t> diskBytesOf(const sGameState& state)
{
    cSaveWriter out;
    state.write(out);
    return out.bytes();
}

TEST(SaveOnDisk, AWriterKilledAtAnyMomentLeavesAWholeSave)
{
    test::TempDir install;
    test::ScopedXdgHome xdg;
    fs::create_directories(install.path() / "Data");
    fs::copy(fs::path(FARM_DATA_DIR) / "sys", install.path() / "Data" / "sys", fs::copy_options::recursive);
    sEngineStartParams params;
    params.data_folder = "Data";

    const std::string writer = std::string(FARM_TEST_PROGRAMS) + "/save_writer";
    const std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0", "XDG_DATA_HOME=" + xdg.path().string()};
    sGameState& state = *sGameState::instance();
    sGameState expected;
    test::fillSampleGame(expected, {40, 30, 20, 20});

    int last_round = 0;
    constexpr int kRuns = 25;
    for (int attempt = 0; attempt < kRuns; ++attempt)
    {
        SCOPED_TRACE("run " + std::to_string(attempt));
        {
            test::ChildProcess child(writer, {install.path().string()}, environment);
            ASSERT_TRUE(child.waitForLine("ready")) << child.errorOutput();
            // Spreads the kills over the saves the child makes one after another.
            std::this_thread::sleep_for(std::chrono::microseconds((attempt * 7919) % 30000));
            child.sendSignal(SIGKILL);
            ASSERT_EQ(child.wait(), 128 + SIGKILL) << child.errorOutput();
        }

        Engine::cFileManager files(params, install.path().wstring());
        Engine::cResourceManager resources;
        Engine::cConstants constants("sys/constants.xml");
        Engine::cProfile profile(L"Anna");
        state.reset(true);
        loadGame();

        // One round's save as a whole: its money and clock agree, everything else is the game's.
        const int round = state.m_money;
        ASSERT_GE(round, 1);
        EXPECT_EQ(state.m_scenario_clock, static_cast<float>(round));
        expected.m_money = round;
        expected.m_scenario_clock = static_cast<float>(round);
        EXPECT_EQ(diskBytesOf(state), diskBytesOf(expected));
        last_round = round;

        const fs::path folder = fs::path(wideToNarrow(files.getUserFolder())) / "profiles";
        for (const auto& entry : fs::directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
        }
        EXPECT_TRUE(fs::exists(folder / "00000001.save") || fs::exists(folder / "00000001.save.bak"));
    }
    EXPECT_GE(last_round, 1);
    state.reset(true);
}

} // namespace
