// The game's player dialogs: confirming a player (OK or Enter) makes sure the player has a saved game,
// on a running engine over the shipped data with the players in a temporary user folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Program.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iFileManager.h"
#include "engine/ui/cListBox.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/state/SaveGame.h"
#include "game/screens/cGameNewProfile.h"
#include "game/screens/cGameSelectProfile.h"
#include "game/state/sGameState.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TempDir.h"
#include "tests/support/KeyCodes.h"

namespace
{

namespace fs = std::filesystem;
using test::ProgramRoad;

using test::kEnter;

// onConfirmed is passed to the dialogs as a plain function address and has no object to store
// results in, so its findings go into these two globals. SetUp clears both, which makes a count of
// 1 mean one call within the current test.
int g_confirmed = 0;
bool g_save_existed_at_confirmation = false;

// The opener's continuation: by now the player has a save.
void onConfirmed()
{
    ++g_confirmed;
    // The look at the disk happens inside the callback, so it tests the order: a save written
    // after the continuation would leave this false even though the file exists once the test goes
    // on.
    g_save_existed_at_confirmation = fs::exists(ProgramRoad::userFile(savePath()));
}

class PlayerDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_confirmed = 0;
        g_save_existed_at_confirmation = false;
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        road.copyShippedData();
        Engine::createEngine(&road.params());
    }
    void TearDown() override { shutdown(); }

    fs::path saveOf(int id) const
    {
        // Built from the id, not the player's name: saveOf(1) is the file of the first player made
        // in the temporary folder.
        return road.userFolder() / "farm-game/profiles" / (Engine::cProfile::idText(id) + ".save");
    }

    // A player with a save of some progress, then no current player.
    void makePlayerWithSave(const std::wstring& name, int money)
    {
        // The new profile is not kept in a variable: getInstance() hands it out again for the
        // delete at the end, and deleting null is harmless when no player was current. The reset
        // comes before the money is set, so the amount passed in is what gets saved.
        delete Engine::cProfile::getInstance();
        new Engine::cProfile(name);
        sGameState::instance()->reset(false);
        sGameState::instance()->m_money = money;
        ASSERT_TRUE(saveGame());
        delete Engine::cProfile::getInstance();
    }

    // Confirms by the OK button or by Enter.
    void confirm(Engine::cTextAnimButton* ok, bool by_enter)
    {
        ProgramRoad::runSeconds(0.5f);
        if (by_enter)
        {
            // The key needs a frame to be handled, since callers check g_confirmed right after
            // this returns.
            ProgramRoad::pressKey(kEnter);
            ProgramRoad::frame();
        }
        else
            road.click(ok);
    }

    ProgramRoad road;
};

// The parameter goes to confirm() as by_enter: false clicks OK, true presses Enter.
class NewPlayer : public PlayerDialogs, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NewPlayer, ANewNameGetsTheSaveOfANewGameBeforeTheContinuation)
{
    // Leftovers that differ from a new game's values (money 0, variant 1), so a save made from the
    // record as it stood would fail the checks below.
    sGameState::instance()->m_money = 1234;
    sGameState::instance()->m_person_variant = 0;
    auto* dialog = new cGameNewProfile();
    dialog->setOnOk(&onConfirmed);
    dialog->show();
    dialog->enable();
    ProgramRoad::type(L"Anna");
    confirm(dialog->getOkButton(), GetParam());

    EXPECT_EQ(g_confirmed, 1);
    EXPECT_TRUE(g_save_existed_at_confirmation);
    ASSERT_TRUE(fs::exists(saveOf(1)));
    // Overwritten again before loading, so the 0 expected next has to come from the file and not
    // from what the dialog left in memory.
    sGameState::instance()->m_money = 99;
    ASSERT_TRUE(loadSavedGame(*sGameState::instance()));
    EXPECT_EQ(sGameState::instance()->m_money, 0) << "a new game, not what the record held before";
    EXPECT_EQ(sGameState::instance()->m_person_variant, 1) << "the man's farmer look";
}

INSTANTIATE_TEST_SUITE_P(Game, NewPlayer, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "enter" : "ok_button"); });

struct ChoiceCase
{
    const char* name;
    bool remove_save;
    // Read only together with remove_save; the save_kept cases have false here and still keep
    // their backup.
    bool keep_backup;
    bool by_enter;
};

class ChosenPlayer : public PlayerDialogs, public ::testing::WithParamInterface<ChoiceCase>
{
};

// Each case ends in one of three branches: the save was left alone, only the backup was left, or
// both were removed. The continuation has to run once in all of them, whether or not a save had to
// be made.
TEST_P(ChosenPlayer, KeepsItsSaveOrItsBackupAndGetsOneOnlyWhenBothAreGone)
{
    const ChoiceCase& c = GetParam();
    // The same name twice means the same player, id 1. The save ends up with 700 and the backup
    // with 500, so the amount loaded later tells which file it came from: 500 is the backup, 0 a
    // new game.
    makePlayerWithSave(L"Anna", 500);
    makePlayerWithSave(L"Anna", 700); // the first save is now the backup
    const fs::path save = saveOf(1);
    const fs::path backup = save.string() + ".bak";
    ASSERT_TRUE(fs::exists(backup));
    // Removed through the file manager, as files gone before the program started are not indexed.
    Engine::iFileManager& files = *Engine::iFileManager::getInstance();
    // The file manager takes a name relative to its own user folder, while save and backup above
    // are full paths for the direct checks on disk.
    const std::string save_name = "profiles/" + Engine::cProfile::idText(1) + ".save";
    if (c.remove_save)
        files.removeUserFile(save_name);
    if (c.remove_save && !c.keep_backup)
        files.removeUserFile(save_name + ".bak");
    // A removed file reads as an empty string here. That string is not compared with anything:
    // save_before is used only when the save was kept, backup_before only when the backup was the
    // one file left.
    const std::string save_before = fs::exists(save) ? test::readFile(save) : "";
    const std::string backup_before = fs::exists(backup) ? test::readFile(backup) : "";

    // makePlayerWithSave left no current player, so one is made before the dialog opens. Anna is
    // the only player in the temporary folder, which makes row 0 hers.
    new Engine::cProfile(L"Anna");
    auto* dialog = new cGameSelectProfile(false);
    dialog->setOkCallback(&onConfirmed);
    dialog->show();
    dialog->enable();
    road.click(dialog->getList()->getRow(0));
    confirm(dialog->getOkButton(), c.by_enter);
    EXPECT_EQ(g_confirmed, 1);

    if (!c.remove_save)
    {
        EXPECT_EQ(test::readFile(save), save_before) << "an existing save stays byte for byte";
    }
    else if (c.keep_backup)
    {
        EXPECT_FALSE(fs::exists(save)) << "the backup is the progress: no new game replaces it";
        EXPECT_EQ(test::readFile(backup), backup_before);
        // The save itself is gone at this point, so the 500 can come only from the .bak file; the
        // removed save held 700.
        loadGame();
        EXPECT_EQ(sGameState::instance()->m_money, 500) << "the loader recovers the backup";
    }
    else
    {
        ASSERT_TRUE(fs::exists(save)) << "a listed player without a save gets a fresh one";
        ASSERT_TRUE(loadSavedGame(*sGameState::instance()));
        // Neither 700 nor 500: the fresh save carries nothing over from the two removed files.
        EXPECT_EQ(sGameState::instance()->m_money, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Game, ChosenPlayer,
                         ::testing::Values(ChoiceCase{"save_kept", false, false, false},
                                           ChoiceCase{"save_kept_enter", false, false, true},
                                           ChoiceCase{"only_backup_left", true, true, false},
                                           ChoiceCase{"save_and_backup_removed", true, false, false},
                                           ChoiceCase{"save_and_backup_removed_enter", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
