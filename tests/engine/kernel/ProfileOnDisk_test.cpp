// Player profiles with the real file manager over a temporary user folder: the files on disk, the
// backup and a damaged list, and a writer killed at many moments of its writes, after which a
// readable list with every player must remain.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cConstants.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cProfileProperties.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cXML.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

using Engine::cProfile;
namespace fs = std::filesystem;

namespace
{

// The shipped data folder installed in a temporary program folder, the user folder in a temporary
// XDG tree; each run builds the file manager, the resource cache and the constants afresh.
class ProfileOnDisk : public ::testing::Test
{
protected:
    ProfileOnDisk()
    {
        fs::create_directories(m_install.path() / "Data");
        fs::copy(fs::path(FARM_DATA_DIR) / "sys", m_install.path() / "Data" / "sys",
                 fs::copy_options::recursive);
        m_params.data_folder = "Data";
        // The user folder named by the shipped constants ("farm-game"), checked again by run().
        m_profiles = m_xdg.path() / "farm-game" / "profiles";
    }

    void run(const std::function<void()>& body)
    {
        Engine::cFileManager files(m_params, m_install.path().wstring());
        m_profiles = fs::path(wideToNarrow(files.getUserFolder())) / "profiles";
        Engine::cResourceManager resources;
        Engine::cConstants constants("sys/constants.xml");
        body();
    }

    // The names in the profiles folder, sorted.
    std::vector<std::string> folder() const
    {
        std::vector<std::string> names;
        if (fs::exists(m_profiles))
            for (const auto& entry : fs::directory_iterator(m_profiles))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::vector<std::wstring> names(const cProfile& profile)
    {
        std::vector<std::wstring> out;
        profile.getProfileNames(out);
        return out;
    }

    test::TempDir m_install;
    test::ScopedXdgHome m_xdg;
    sEngineStartParams m_params;
    fs::path m_profiles;
};

TEST_F(ProfileOnDisk, PlayersTheirBackupAndADamagedListOnDisk)
{
    run([] { cProfile anna(L"Anna"); });
    run([] { cProfile bob(L"Bob"); });
    EXPECT_EQ(folder(),
              (std::vector<std::string>{"00000001.xml", "00000002.xml", "profiles.xml", "profiles.xml.bak"}));
    struct stat info
    {
    };
    ASSERT_EQ(stat((m_profiles / "profiles.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string backup = test::readFile(m_profiles / "profiles.xml.bak");

    test::writeFile(m_profiles / "profiles.xml", "\xFF\xFE<Profiles");
    run(
        []
        {
            EXPECT_EQ(cProfile::readCurrentUser(), L"Bob");
            cProfile bob(L"Bob");
            EXPECT_EQ(bob.getId(), "00000002");
            EXPECT_EQ(names(bob), (std::vector<std::wstring>{L"Anna", L"Bob"}));
        });
    EXPECT_EQ(test::readFile(m_profiles / "profiles.xml.corrupt"), "\xFF\xFE<Profiles");
    EXPECT_EQ(test::readFile(m_profiles / "profiles.xml.bak").substr(0, 2), "\xFF\xFE");

    test::writeFile(m_profiles / "00000002.save", "saved game");
    run(
        []
        {
            cProfile bob(L"Bob");
            bob.deleteProfile(L"Bob");
            EXPECT_EQ(bob.getName(), L"Anna");
        });
    EXPECT_EQ(folder(), (std::vector<std::string>{"00000001.xml", "profiles.xml", "profiles.xml.bak",
                                                  "profiles.xml.corrupt"}));
    run([] { EXPECT_EQ(cProfile::readCurrentUser(), L"Anna"); });
}

TEST_F(ProfileOnDisk, AWriterKilledAtAnyMomentLeavesAReadableListWithEveryPlayer)
{
    const std::string writer = std::string(FARM_TEST_PROGRAMS) + "/profile_writer";
    const std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0",
                                                  "XDG_DATA_HOME=" + m_xdg.path().string()};
    constexpr int kRuns = 30;
    for (int attempt = 0; attempt < kRuns; ++attempt)
    {
        SCOPED_TRACE("run " + std::to_string(attempt));
        {
            test::ChildProcess child(writer, {m_install.path().string()}, environment);
            ASSERT_TRUE(child.waitForLine("ready")) << child.errorOutput();
            // Spreads the kills over the writes the child makes one after another.
            std::this_thread::sleep_for(std::chrono::microseconds((attempt * 7919) % 40000));
            child.sendSignal(SIGKILL);
            ASSERT_EQ(child.wait(), 128 + SIGKILL) << child.errorOutput();
        }

        // The list itself, not only its backup, is whole after every kill.
        const std::string list = test::readFile(m_profiles / "profiles.xml");
        ASSERT_NO_THROW(Engine::cXML::fromBytes(list, "profiles.xml")) << list.size() << " bytes";
        for (const std::string& name : folder())
            ASSERT_EQ(name.find(".corrupt"), std::string::npos) << name;

        run(
            [&]
            {
                const std::wstring current = cProfile::readCurrentUser();
                EXPECT_TRUE(current == L"Anna" || current == L"Bob" || current == L"Cleo")
                    << wideToNarrow(current);
                for (const auto& [name, id] : {std::pair<std::wstring, std::string>{L"Anna", "00000001"},
                                               {L"Bob", "00000002"},
                                               {L"Cleo", "00000003"}})
                {
                    cProfile profile(name);
                    EXPECT_EQ(profile.getId(), id);
                    EXPECT_EQ(names(profile), (std::vector<std::wstring>{L"Anna", L"Bob", L"Cleo"}));
                    EXPECT_EQ(profile.getNextId(), 4);
                }
            });
        for (const std::string& name : folder())
            ASSERT_EQ(name.find(".corrupt"), std::string::npos) << "a property file was damaged: " << name;
    }
}

} // namespace
