// The game saves itself while it is played, with the writer of the save on leaving: after every five
// minutes of game time, once in a long pause, and at the frame after a level's end. The frames are the
// engine's on the fake clock, run fast (the clock's speed), and the save is read from the disk. The frame
// that saves takes the game's bytes; the file is written on a thread of its own, and the frames go on
// while the disk syncs it (a disk lent to the game holds its syncs until the test lets them go).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/iTime.h"
#include "game/controls/ViewDeletion.h"
#include "game/screens/cPreload.h"
#include "game/play/cGame.h"
#include "game/state/SaveGame.h"
#include "game/state/cSaveDisk.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/game/play/GameFixture.h"

namespace
{

using test::ProgramRoad;

// A game as the bytes it saves as, once read back: the view links and padding of the record, which
// the save carries but no game reads, drop out, and pending bonuses are paid on both sides alike.
std::string savedGame(const std::vector<std::uint8_t>& bytes)
{
    sGameState game;
    cSaveReader in(bytes, "save", bytes.size());
    game.read(in);
    cSaveWriter out;
    game.write(out);
    return std::string(out.bytes().begin(), out.bytes().end());
}

std::string savedGame(const sGameState& game)
{
    cSaveWriter out;
    game.write(out);
    return savedGame(out.bytes());
}

// A disk lent to the game for its saves during play, whose syncs wait until the test lets them go, or,
// when the test asks, until the game waits for them. A sync made on the game's own thread (the test's) is
// not held, which would stop the game, but noted. A sync never let go would stop the test: after a long
// grace it goes through by itself, and says so.
class HeldDisk : public cSaveDisk
{
public:
    HeldDisk() { lendSaveDisk(this); }
    ~HeldDisk() override
    {
        letGo();
        lendSaveDisk(nullptr);
    }

    // Until a sync is held (true), or one was made on the game's thread; false when none came in a
    // long grace (the save never reached this disk).
    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30),
                                  [this] { return m_held > 0 || m_synced_on_game_thread; }) &&
               m_held > 0;
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_let_go = true;
        m_changed.notify_all();
    }
    // From now on the held syncs go on as soon as the game waits for them, and not before.
    void letGoOnceTheGameWaits() { m_let_go_once_the_game_waits = true; }
    void gameWaitsForTheWrite() override
    {
        if (m_let_go_once_the_game_waits)
            letGo();
    }
    bool syncedOnTheGameThread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_synced_on_game_thread;
    }
    bool wentThroughByItself()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_went_through_by_itself;
    }

protected:
    bool sync(int fd) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (std::this_thread::get_id() == m_game_thread)
                m_synced_on_game_thread = true;
            else
            {
                ++m_held;
                m_changed.notify_all();
                if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_let_go; }))
                    m_went_through_by_itself = true;
            }
        }
        return cSaveDisk::sync(fd);
    }

private:
    const std::thread::id m_game_thread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_let_go = false;
    // Set and read on the game's thread only.
    bool m_let_go_once_the_game_waits = false;
    bool m_synced_on_game_thread = false;
    bool m_went_through_by_itself = false;
};

// A disk lent to the game whose syncs fail, as a full or failing disk's do.
class FailingDisk : public cSaveDisk
{
public:
    FailingDisk() { lendSaveDisk(this); }
    ~FailingDisk() override { lendSaveDisk(nullptr); }

protected:
    bool sync(int) override { return false; }
};

class SavesDuringPlay : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        startGame();
        // The program's splash stands beside the game; at its end it would make the player current again
        // and with that start a new game in the record.
        deleteViewLater(currentSplash());
        // Half a game second a frame: five minutes in 600 frames.
        Engine::iTime::getInstance()->setSpeed(30.0f);
        ProgramRoad::frame();
    }

    cGame& game() { return *cGame::getInstance(); }

    // A change to the game that only the test makes (the experience of the last product, which nothing
    // produces here), so that the saves tell the moments apart.
    static void mark(int value) { state().m_product_experience.back() = value; }

    std::string onDisk() const
    {
        const std::string bytes = test::readFile(saveFile());
        return savedGame(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    std::string backupOnDisk() const
    {
        std::filesystem::path backup = saveFile();
        backup += ".bak";
        const std::string bytes = test::readFile(backup);
        return savedGame(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    // Frames until the game says its next frame saves, at most the given game seconds; the game seconds
    // it took, or -1.
    float gameSecondsToNextSave(float most)
    {
        const float start = game().getGameTime();
        while (!game().isSaveDue())
        {
            if (game().getGameTime() - start > most)
                return -1.0f;
            ProgramRoad::frame();
        }
        return game().getGameTime() - start;
    }

    // Frames up to the one that saves (the next one in which the game plays: while a view fades, nothing
    // does), which begins the save.
    static void runUntilTheSaveBegins() { ProgramRoad::runUntil([] { return isGameBeingSaved(); }, 5.0f); }

    // The frame that saves, and the disk's write on its own thread: the disk then holds the game as it
    // stood before the frame.
    void expectSavedByTheNextFrame(const std::string& what)
    {
        ASSERT_TRUE(game().isSaveDue()) << what;
        const std::string before = savedGame(state());
        const std::string previous = onDisk();
        EXPECT_TRUE(previous != before) << what << ": the test changes the game before a save";
        runUntilTheSaveBegins();
        ASSERT_TRUE(game().isSaveDue()) << what << ": the save is under way until a frame finds it written";
        // However long the disk takes, the frames after it go on; the test waits for the disk.
        finishSavingGame(true);
        EXPECT_TRUE(onDisk() == before) << what << ": the save holds the game as it stood";
        EXPECT_TRUE(backupOnDisk() == previous) << what << ": the save before is kept as the backup";
        EXPECT_FALSE(game().isSaveDue()) << what;
    }
};

TEST_F(SavesDuringPlay, TheGameIsSavedAfterEveryFiveMinutesOfGameTime)
{
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE("interval " + std::to_string(round));
        mark(1000 + round);
        const std::string before = onDisk();
        const float waited = gameSecondsToNextSave(400.0f);
        // Due within a frame (half a second) of the five minutes.
        EXPECT_GE(waited, 299.0f);
        EXPECT_LE(waited, 300.5f);
        EXPECT_TRUE(onDisk() == before) << "nothing is written before the five minutes are up";
        expectSavedByTheNextFrame("five minutes");
    }
}

TEST_F(SavesDuringPlay, APausedGameIsSavedOnceAndAgainWhenItPlaysOn)
{
    // The in-game menu, a modal panel or a shop holds the game.
    game().setPause(true);
    mark(2001);
    EXPECT_GT(gameSecondsToNextSave(400.0f), 0.0f);
    expectSavedByTheNextFrame("the first point in the pause");
    const std::string paused = onDisk();

    // A shop sells while the game stands; further points in the same pause write nothing.
    mark(2002);
    EXPECT_EQ(gameSecondsToNextSave(900.0f), -1.0f) << "a second save in one pause";
    EXPECT_TRUE(onDisk() == paused) << "the pause saved once";

    game().setPause(false);
    ProgramRoad::frame();
    expectSavedByTheNextFrame("the first frame played after the pause");
}

TEST_F(SavesDuringPlay, TheFrameAfterALevelEndsSavesIt)
{
    struct Case
    {
        const char* what;
        std::function<void(cGame&)> end;
    };
    const Case cases[] = {
        {"the last goods of the level's goals",
         [](cGame& game)
         {
             sGameState& s = state();
             s.m_level_announced = s.m_level_accepted = 1;
             s.m_level.tutorial_type = -1;
             s.m_level.tasks.fill(sLevelGoal{0, -1});
             s.m_level.tasks[0] = {3, 2};
             s.m_level.bonuses = {{{1, 500}, {4, 50}}};
             game.countLevelProduct(2, 3);
             EXPECT_EQ(s.m_level_announced, 0) << "the level is over";
         }},
        {"a lesson whose events are over",
         [](cGame&)
         {
             sGameState& s = state();
             s.m_level_announced = s.m_level_accepted = 1;
             s.m_level.tutorial_type = 0;
             s.m_level.nested_events.clear();
             s.m_level.next_nested = 0;
             s.m_level.bonuses = {{{1, 70}, {0, 0}}};
             // Without the tutorial a lesson ends with its events.
             s.m_level.update(0.1f);
             EXPECT_EQ(s.m_level_announced, 0) << "the lesson is over";
         }},
    };
    for (const Case& c : cases)
    {
        ProgramRoad::frame();
        ASSERT_FALSE(game().isSaveDue()) << c.what;
        c.end(game());
        // The frame the level ended in settles the save; the one after writes it.
        ProgramRoad::frame();
        expectSavedByTheNextFrame(c.what);
    }
}

TEST_F(SavesDuringPlay, AGameWithoutAPlayerIsNeitherSavedNorComplainsAtItsSavePoints)
{
    delete cGame::getInstance();
    delete Engine::cProfile::getInstance();
    const uitest::ErrorLogCapture log;
    new cGame;
    Engine::iTime::getInstance()->setSpeed(30.0f);
    ProgramRoad::frame();
    ASSERT_GT(gameSecondsToNextSave(400.0f), 0.0f);
    ProgramRoad::frame();
    EXPECT_FALSE(game().isSaveDue()) << "the point is passed";
    EXPECT_FALSE(log.mentions("not saved")) << log.text();
}

TEST_F(SavesDuringPlay, TheFramesGoOnWhileTheDiskSyncsTheSave)
{
    HeldDisk disk;
    mark(3001);
    ASSERT_GT(gameSecondsToNextSave(400.0f), 0.0f);
    const std::string before = savedGame(state());
    const std::string previous = onDisk();

    runUntilTheSaveBegins();
    ASSERT_TRUE(disk.waitUntilHeld()) << "the disk's sync was not reached on a thread of its own";
    const float start = game().getGameTime();
    for (int frame = 0; frame < 10; ++frame)
        ProgramRoad::frame();
    EXPECT_GT(game().getGameTime(), start) << "the game plays on while the save is synced";
    EXPECT_TRUE(game().isSaveDue()) << "the save is under way";
    EXPECT_TRUE(backupOnDisk() == previous) << "a kill now finds the last good save";

    disk.letGo();
    ProgramRoad::runUntil([this] { return !game().isSaveDue(); }, 5.0f);
    finishSavingGame(true);
    EXPECT_TRUE(onDisk() == before) << "the save holds the game as the frame that saved found it";
    EXPECT_TRUE(backupOnDisk() == previous);
    EXPECT_FALSE(disk.syncedOnTheGameThread());
    EXPECT_FALSE(disk.wentThroughByItself()) << "a frame waited for the held sync";
}

TEST_F(SavesDuringPlay, LeavingTheGameWaitsForTheSaveUnderWayAndSavesAfterIt)
{
    HeldDisk disk;
    mark(3101);
    ASSERT_GT(gameSecondsToNextSave(400.0f), 0.0f);
    const std::string during_play = savedGame(state());
    runUntilTheSaveBegins();
    ASSERT_TRUE(disk.waitUntilHeld());
    mark(3102);
    const std::string left = savedGame(state());

    // The held save goes on only once the game waits for it: a game that left without waiting has written
    // its save on leaving by then, and the held one lands over it afterwards.
    disk.letGoOnceTheGameWaits();
    delete cGame::getInstance();
    disk.letGo();
    finishSavingGame(true);
    EXPECT_TRUE(onDisk() == left) << "the save on leaving is the last one written";
    EXPECT_TRUE(backupOnDisk() == during_play) << "the save during play landed before it";
    EXPECT_FALSE(disk.wentThroughByItself());
}

TEST_F(SavesDuringPlay, AWriteThatFailsIsReportedAndTheLastGoodSaveIsFound)
{
    const std::string previous = onDisk();
    mark(3201);
    {
        FailingDisk disk;
        ASSERT_GT(gameSecondsToNextSave(400.0f), 0.0f);
        const uitest::ErrorLogCapture log;
        runUntilTheSaveBegins();
        ProgramRoad::runUntil([this] { return !game().isSaveDue(); }, 5.0f);
        finishSavingGame(true);
        EXPECT_TRUE(log.mentions("The game was not saved to \"" + savePath() + "\"")) << log.text();
        EXPECT_TRUE(log.mentions("the data could not be synced; the previous copy is kept.")) << log.text();
    }
    sGameState found;
    ASSERT_TRUE(loadSavedGame(found));
    EXPECT_TRUE(savedGame(found) == previous) << "the last good save is found";

    // The next save point, on a disk that works, writes the game; the last good save stays its backup.
    mark(3202);
    ASSERT_GT(gameSecondsToNextSave(400.0f), 0.0f);
    const std::string next = savedGame(state());
    runUntilTheSaveBegins();
    finishSavingGame(true);
    EXPECT_TRUE(onDisk() == next);
    EXPECT_TRUE(backupOnDisk() == previous);
}

} // namespace
