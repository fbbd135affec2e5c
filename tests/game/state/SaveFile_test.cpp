// The saved game on disk: its name, creating it for a new profile, saving and loading a full game,
// the backup of the previous save, the pending bonuses, and reading only the tail.

#include <gtest/gtest.h>

#include "engine/kernel/cProfile.h"
#include "game/state/SaveGame.h"
#include "game/state/cSaveReader.h"
#include "tests/game/state/SaveTestSupport.h"
#include "tests/support/SampleGame.h"

using namespace savetest;

namespace
{

// The bytes of each nested event, to compare events of any kind.
std::vector<std::string> nestedBytes(const sLevelAvailableEvent& level)
{
    // The events are held through pointers, so comparing two lists directly would compare
    // addresses. Writing each event out turns it into a value that can be compared, whatever its
    // kind.
    std::vector<std::string> out;
    for (const auto& event : level.nested_events)
    {
        // A fresh writer for each event keeps one string per event, so a failure shows which event
        // differs and a byte cannot slip unnoticed from one event into the next.
        cSaveWriter writer;
        event->write(writer);
        out.emplace_back(writer.bytes().begin(), writer.bytes().end());
    }
    return out;
}

// The subclass adds nothing but the suite's name. GoogleTest builds a new fixture object for each
// test, so the tests do not depend on their order.
class SaveFile : public SaveFixture
{
};

TEST_F(SaveFile, IsNamedAfterTheProfileInTheProfilesFolder)
{
    EXPECT_EQ(savePath(), kSave);
    EXPECT_EQ(savePathFor("00000042"), "profiles/00000042.save");
    // The constant is set with a capital letter and a trailing slash. The expected path is
    // lower-cased and has a single slash, so both forms of the folder must be normalised.
    constants.set(L"game", L"profiles", L"Saves/");
    EXPECT_EQ(savePathFor("00000042"), "saves/00000042.save");
    constants.erase(L"game", L"profiles");
    EXPECT_EQ(savePathFor("00000042"), "00000042.save") << "no folder constant: the user folder itself";
}

TEST_F(SaveFile, LoadingAProfileWithoutASaveCreatesANewGame)
{
    // These values differ from a new game's, so a load that left the record alone would fail.
    // Paying the old bonus after the reset would give 300, and before it 800, while 0 is expected.
    state.m_money = 500;
    state.m_person_variant = 0;
    state.m_bonus_money = 300;
    state.m_texts[1] = L"kept";
    loadGame();
    EXPECT_EQ(state.m_money, 0) << "a new game, not the previous player's money or bonus";
    EXPECT_EQ(state.m_person_variant, 1);
    EXPECT_EQ(state.m_texts[1], L"kept") << "a reset without names";
    ASSERT_TRUE(files.hasUser(kSave));
    // Loading has already written the new game: the file equals the record in memory without any
    // call to saveGame here. There was no earlier file, hence no backup.
    EXPECT_EQ(save(), bytesOf(state));
    EXPECT_FALSE(files.hasUser(kBackup));
}

TEST_F(SaveFile, AFullGameSurvivesSavingAndLoading)
{
    // The last number is the count of nested events. 26 gives two of each of the 13 kinds.
    test::fillSampleGame(state, {40, 30, 20, 26});
    const sGameState original = state;
    ASSERT_TRUE(saveGame());
    // Wiping the record first means that whatever matches below must have come from the file.
    state.reset(true);
    loadGame();

    EXPECT_EQ(state.m_objects, original.m_objects);
    EXPECT_EQ(state.m_customers, original.m_customers);
    EXPECT_EQ(state.m_tasks, original.m_tasks);
    EXPECT_EQ(state.m_current_task, original.m_current_task);
    EXPECT_EQ(state.m_fields, original.m_fields);
    EXPECT_EQ(state.m_counters, original.m_counters);
    EXPECT_EQ(state.m_level.level_text, original.m_level.level_text);
    EXPECT_EQ(state.m_level.short_level_text, original.m_level.short_level_text);
    EXPECT_EQ(state.m_level.bonuses, original.m_level.bonuses);
    EXPECT_EQ(state.m_level.tasks, original.m_level.tasks);
    EXPECT_EQ(state.m_level.level_time, original.m_level.level_time);
    EXPECT_EQ(state.m_level.next_nested, original.m_level.next_nested);
    EXPECT_EQ(nestedBytes(state.m_level), nestedBytes(original.m_level)) << "every nested kind, twice";
    EXPECT_EQ(state.m_award_stats, original.m_award_stats);
    EXPECT_EQ(state.m_tutorial_states, original.m_tutorial_states);
    // The whole record is compared last, which also covers written fields not listed above. The
    // separate checks before it tell which part differs.
    EXPECT_EQ(bytesOf(state), bytesOf(original));
}

TEST_F(SaveFile, ContractCustomersStayContractCustomers)
{
    // The two customers separate the two ways of being a contract customer. The first has the flag
    // but a count of 0, and keeps the flag. The second has a count of 15 but no flag, and gets the
    // flag on loading.
    sCustomerState delivered;
    delivered.id = 1;
    delivered.is_task = 1;
    delivered.served = 1;
    delivered.task_count = 0;
    sCustomerState unflagged;
    unflagged.id = 2;
    unflagged.task_count = 15;
    unflagged.is_task = 0;
    state.m_customers = {delivered, unflagged};
    ASSERT_TRUE(saveGame());
    state.reset(true);
    loadGame();
    ASSERT_EQ(state.m_customers.size(), 2u);
    EXPECT_EQ(state.m_customers[0].is_task, 1) << "a contract customer leaving after his delivery";
    EXPECT_EQ(state.m_customers[1].is_task, 1) << "a record asking for goods";
}

TEST_F(SaveFile, EmptyListsAndNoTaskInProgressReadBackAsSuch)
{
    // The first save holds a task with target 201, the second none (-1). The load must give the
    // second state, with nothing left of the first.
    state.m_current_task.target = 201;
    ASSERT_TRUE(saveGame());
    state.m_current_task.target = -1;
    ASSERT_TRUE(saveGame());
    // Leftovers are put in memory after the save, so the load has to clear the lists and the task,
    // not merely add to them.
    state.m_customers.push_back(sCustomerState());
    state.m_tasks.push_back(sTask());
    state.m_current_task.target = 5;
    loadGame();
    EXPECT_TRUE(state.m_customers.empty());
    EXPECT_TRUE(state.m_tasks.empty());
    EXPECT_EQ(state.m_current_task.target, -1);
    EXPECT_FALSE(state.m_current_task.isActive());
}

TEST_F(SaveFile, PendingBonusesArePaidAtTheNextLoad)
{
    // The bonus is saved beside the money, not yet added to it. The load adds them, 100 + 250 =
    // 350, and sets the bonus to 0 so that a later load cannot pay it again.
    state.m_money = 100;
    state.m_bonus_money = 250;
    state.m_bonus_market_experience = 10;
    state.m_bonus_farm_experience = 20;
    state.m_bonus_manufacture_experience = 30;
    ASSERT_TRUE(saveGame());
    state.reset(false);
    loadGame();
    EXPECT_EQ(state.m_money, 350);
    EXPECT_EQ(state.m_market_experience, 10);
    EXPECT_EQ(state.m_farm_experience, 20);
    EXPECT_EQ(state.m_manufacture_experience, 30);
    EXPECT_EQ(state.m_bonus_money, 0);
    EXPECT_EQ(state.m_bonus_manufacture_experience, 0);
}

// A save made under a finished level's window (its bonus waiting for the Take) comes back with that
// level counted, once; any other record keeps its count.
TEST_F(SaveFile, ALevelEndedButNotTakenCountsOnceAtTheNextLoad)
{
    // The count goes up only when a bonus is waiting, the level is neither announced nor accepted,
    // and its number equals the completed count. So 7, 7 with a bonus of 200 gives 8, while 5, 7
    // with the same bonus stays 7.
    const struct
    {
        const char* name;
        std::int32_t level_number;
        std::int32_t completed;
        std::int32_t bonus;
        bool announced;
        bool accepted;
        std::int32_t completed_after;
    } cases[] = {
        {"the first lesson ended, its window up", 0, 0, 50, false, false, 1},
        {"a later level ended, its window up", 7, 7, 200, false, false, 8},
        {"a new game", 0, 0, 0, false, false, 0},
        {"a level taken, the next to come", 7, 8, 0, false, false, 8},
        {"a level running", 7, 7, 0, true, true, 7},
        {"a bonus beside a level still running", 7, 7, 200, true, true, 7},
        {"a bonus of another level than the count's", 5, 7, 200, false, false, 7},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        // The rows share one record, so each starts from a reset. The second reset, after saving,
        // makes the load the only source of the values checked.
        state.reset(false);
        state.m_money = 100;
        state.m_level.level_number = row.level_number;
        state.m_completed_levels = row.completed;
        state.m_bonus_money = row.bonus;
        state.m_level_announced = row.announced ? 1 : 0;
        state.m_level_accepted = row.accepted ? 1 : 0;
        ASSERT_TRUE(saveGame());
        state.reset(false);
        loadGame();
        EXPECT_EQ(state.m_completed_levels, row.completed_after);
        EXPECT_EQ(state.m_money, 100 + row.bonus) << "the bonus is paid once";
        // Loaded again (the save written after it), the level is not counted twice.
        ASSERT_TRUE(saveGame());
        loadGame();
        EXPECT_EQ(state.m_completed_levels, row.completed_after);
        EXPECT_EQ(state.m_money, 100 + row.bonus);
    }
}

TEST_F(SaveFile, EachSaveKeepsThePreviousOneAsBackup)
{
    state.m_money = 1;
    ASSERT_TRUE(saveGame());
    const std::string first = save();
    EXPECT_FALSE(files.hasUser(kBackup));
    state.m_money = 2;
    ASSERT_TRUE(saveGame());
    EXPECT_EQ(files.userContent(kBackup), first);
    const std::string second = save();
    // Saving twice without a change must give identical bytes, so nothing in the file may vary by
    // itself from one save to the next.
    ASSERT_TRUE(saveGame());
    EXPECT_EQ(save(), second) << "an unchanged record saves to the same bytes";
}

TEST_F(SaveFile, ASaveThatCannotBeWrittenKeepsThePreviousOne)
{
    state.m_money = 1;
    ASSERT_TRUE(saveGame());
    const std::string first = save();
    // The backup is made before the new file is created, so it holds the first save even though
    // the second fails. Memory still holds 2 at that point, so the 1 after loading can only come
    // from disk.
    files.refuseCreating(kSave);
    state.m_money = 2;
    EXPECT_FALSE(saveGame());
    EXPECT_EQ(files.userContent(kBackup), first);
    loadGame();
    EXPECT_EQ(state.m_money, 1);
}

TEST_F(SaveFile, WithoutAProfileNothingIsSaved)
{
    // With no profile the path is empty and saving reports failure. Loading still resets the
    // record but leaves no file behind.
    profile.reset();
    EXPECT_EQ(savePath(), "");
    EXPECT_FALSE(saveGame());
    state.m_money = 9;
    loadGame();
    EXPECT_EQ(state.m_money, 0) << "a new game in memory";
    EXPECT_FALSE(files.hasUser(kSave));
}

TEST_F(SaveFile, TheTailAloneIsReadForTheMainMenu)
{
    test::fillSampleGame(state);
    ASSERT_TRUE(saveGame());
    state.reset(true);
    // Two markers are set after the reset: the tail must replace the 9 with the saved 2, and must
    // leave the 123 alone because money lies in the head of the file.
    state.m_money = 123;
    state.m_tutorial_states[0] = 9;
    state.readSaveTail();
    EXPECT_EQ(state.m_tutorial_states[0], 2);
    EXPECT_EQ(state.m_tutorial_values[5], 15);
    EXPECT_EQ(state.m_award_stats[3].progress, 300);
    EXPECT_EQ(state.m_money, 123) << "nothing but the tail";
    EXPECT_TRUE(state.m_customers.empty());
}

TEST_F(SaveFile, TheTailOfAProfileWithoutASaveIsANewGame)
{
    // With no file to read, the whole record is reset, money included, and not just the fields of
    // the tail. Unlike loadGame, this does not create the save.
    state.m_tutorial_states[0] = 2;
    state.m_money = 5;
    state.m_texts[1] = L"kept";
    state.readSaveTail();
    EXPECT_EQ(state.m_tutorial_states[0], 0);
    EXPECT_EQ(state.m_money, 0);
    EXPECT_EQ(state.m_texts[1], L"kept");
    EXPECT_FALSE(files.hasUser(kSave)) << "reading the tail writes nothing";
}

TEST_F(SaveFile, DeletingTheProfileRemovesItsSaveAndBackup)
{
    // Two saves are needed: the first creates the file and the second turns it into the backup, so
    // that both exist before the profile is deleted.
    ASSERT_TRUE(saveGame());
    ASSERT_TRUE(saveGame());
    ASSERT_TRUE(files.hasUser(kBackup));
    profile->deleteProfile(L"Anna");
    EXPECT_FALSE(files.hasUser(kSave));
    EXPECT_FALSE(files.hasUser(kBackup));
}

} // namespace
