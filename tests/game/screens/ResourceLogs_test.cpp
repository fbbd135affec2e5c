// The shipped resource logs against the real screens: after each loading screen the screen that follows
// loads nothing its log leaves out, and every entry is a shipped file.
//
// The same road writes the logs anew from the screens as they are (see data/README.md, "Resource logs"):
//     FARM_WRITE_RESOURCE_LOGS=$PWD/data build-test/farm_tests --gtest_filter='ShippedResourceLogs.*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cResourceLog.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cPreload.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/KeyCodes.h"

namespace
{

namespace fs = std::filesystem;
using test::ProgramRoad;

using test::kEnter;

const char* const kLogs[] = {cLogLoad::kMainMenuLog, cLogLoad::kGameLog, cLogLoad::kBackToMenuLog};

std::set<std::string> cachedNames()
{
    std::set<std::string> names;
    Engine::iResourceManager::getInstance()->getCachedNames(names);
    return names;
}

// The folder to write the logs into, or empty when the logs are checked.
std::string writeFolder()
{
    const char* folder = std::getenv("FARM_WRITE_RESOURCE_LOGS");
    return folder ? folder : "";
}

class ShippedResourceLogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        cPreload::setKeyToggle(true);
        road.copyShippedData();
        if (writing())
            for (const char* log : kLogs)
                fs::remove(road.dataFolder() / log);
    }
    void TearDown() override { shutdown(); }

    static bool writing() { return !writeFolder().empty(); }

    // Runs frames through a loading screen and until the next screen is up. Checks that what the next
    // screen loaded is listed in the log; when writing, writes the log from what is cached once the
    // screen is up instead.
    template <class Ready> void passLoadingScreen(const char* log, Ready ready, bool purge_before_writing)
    {
        std::set<std::string> before = cachedNames();
        for (int frames = 0; frames < 100000 && cLogLoad::getInstance(); ++frames)
        {
            before = cachedNames();
            ProgramRoad::frame();
        }
        ASSERT_TRUE(ProgramRoad::runUntil(ready, 20.0f)) << "the screen after " << log;
        // A few frames more: whatever the screen loads while it settles counts too.
        ProgramRoad::runSeconds(1.0f);
        const std::set<std::string> after = cachedNames();

        Engine::iResourceManager& resources = *Engine::iResourceManager::getInstance();
        if (writing())
        {
            if (purge_before_writing)
                resources.purgeUnreferenced();
            std::wstring text = Engine::cResourceLog::text(resources);
            const std::wstring declaration = L"encoding=\"UTF-16\"";
            text.replace(text.find(declaration), declaration.size(), L"encoding=\"utf-8\"");
            std::ofstream(fs::path(writeFolder()) / log, std::ios::binary) << wideToUtf8(text) << "\n";
            return;
        }

        const std::set<std::string> listed = entries(log);
        for (const std::string& name : after)
            if (!before.contains(name))
            {
                EXPECT_TRUE(listed.contains(name)) << log << " leaves out \"" << name
                                                   << "\", which the next screen loads; write the logs again";
            }
    }

    // The paths a shipped log lists.
    std::set<std::string> entries(const char* log)
    {
        std::set<std::string> names;
        Engine::iXML* root = Engine::iResourceManager::getInstance()->getXML(log);
        for (std::size_t i = 0; i < Engine::cResourceLog::entryCount(*root); ++i)
        {
            Engine::iXML* entry = nullptr;
            if (root->getChildAt(i, entry) && entry)
                names.insert(wideToNarrow(entry->getAttribute(L"Path")));
        }
        root->release();
        return names;
    }

    ProgramRoad road;
};

TEST_F(ShippedResourceLogs, EachLoadingScreenPreloadsWhatTheNextScreenUses)
{
    startProgram(road.params());
    ProgramRoad::skipSplash();
    if (writing())
        Engine::iResourceManager::getInstance()->purgeUnreferenced();

    // The first run: the menu log serves the new-player dialog and then the menu.
    passLoadingScreen(
        cLogLoad::kMainMenuLog, [] { return Engine::cNewProfile::getInstance() != nullptr; }, false);
    const std::set<std::string> before_menu = cachedNames();
    ProgramRoad::type(L"Anna");
    ProgramRoad::pressKey(kEnter);
    ProgramRoad::frame();
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cMainMenu::getInstance() != nullptr; }));
    ProgramRoad::runSeconds(1.0f);
    if (!writing())
    {
        // The menu after the dialog is listed too: a later start goes straight to it.
        const std::set<std::string> listed = entries(cLogLoad::kMainMenuLog);
        for (const std::string& name : cachedNames())
            if (!before_menu.contains(name))
            {
                EXPECT_TRUE(listed.contains(name))
                    << cLogLoad::kMainMenuLog << " leaves out \"" << name << "\"";
            }
    }
    else
        passLoadingScreen(
            cLogLoad::kMainMenuLog, [] { return true; }, false);

    // Start, as its click does, so that the loading screen's first frame is this test's.
    ASSERT_NE(road.findElement("UI/MainMenu.xml", "StartButton"), nullptr);
    cMainMenu::onStart(nullptr);
    passLoadingScreen(
        cLogLoad::kGameLog, [] { return cGame::getInstance() != nullptr; }, true);

    // Back to the menu, as the in-game menu's question does.
    cGameMenu* game_menu = cGameMenu::getInstance();
    ASSERT_NE(game_menu, nullptr) << "the HUD makes the in-game menu";
    cGame::getInstance()->setPause(true);
    game_menu->fadeIn();
    game_menu->enable();
    ProgramRoad::runSeconds(1.0f);
    road.click(game_menu->getButton(cGameMenu::MainMenu));
    ProgramRoad::pressKey(kEnter);
    ProgramRoad::frame();
    EXPECT_EQ(cGameMenu::getInstance(), nullptr) << "the in-game menu went with the game's HUD";
    passLoadingScreen(
        cLogLoad::kBackToMenuLog, [] { return cMainMenu::getInstance() != nullptr; }, true);
}

TEST_F(ShippedResourceLogs, EveryEntryIsAShippedFile)
{
    if (writing())
        GTEST_SKIP() << "the logs are being written";
    startProgram(road.params());
    for (const char* log : kLogs)
    {
        ASSERT_TRUE(fs::exists(road.dataFolder() / log)) << log;
        const std::set<std::string> names = entries(log);
        EXPECT_FALSE(names.empty()) << log;
        for (const std::string& name : names)
        {
            bool shipped = false;
            for (const auto& file : fs::recursive_directory_iterator(road.dataFolder()))
            {
                std::string relative = fs::relative(file.path(), road.dataFolder()).generic_string();
                toLowerA(relative);
                shipped = shipped || relative == name;
            }
            EXPECT_TRUE(shipped) << log << " lists \"" << name << "\", which is not shipped";
        }
    }
}

} // namespace
