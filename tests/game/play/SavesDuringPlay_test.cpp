// The game saves itself while it is played, with the writer of the save on leaving: after every five
// minutes of game time, once in a long pause, and at the frame after a level's end. The frames are the
// engine's on the fake clock, run fast (the clock's speed), and the save is read from the disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/iTime.h"
#include "game/controls/ViewDeletion.h"
#include "game/screens/cPreload.h"
#include "game/play/cGame.h"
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

    // The frame that saves (the next one in which the game plays: while a view fades, nothing does): the
    // disk then holds the game as it stood before the frame.
    void expectSavedByTheNextFrame(const std::string& what)
    {
        ASSERT_TRUE(game().isSaveDue()) << what;
        const std::string before = savedGame(state());
        const std::string previous = onDisk();
        EXPECT_TRUE(previous != before) << what << ": the test changes the game before a save";
        ProgramRoad::runUntil([this] { return !game().isSaveDue(); }, 5.0f);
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

} // namespace
