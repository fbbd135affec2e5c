// The game killed (SIGKILL) at random moments of play, 200 times: each time a child process starts the
// game headless on the shipped data (the engine, the player's profile, the game object, which loads the
// save), plays with random clicks and saves again and again, now and then leaving the game (which saves)
// and switching players (which rewrites the profile list), until it is killed. After every kill the
// profile list and the current player's save (or its backup) must load, hold one of the games the child
// saved last, and the next child must resume from exactly that game. No file may ever be found damaged.
//
// The children are forks of the test process (no program start-up to pay), so the 200 kills stay cheap.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/cSound.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/ui/cView.h"
#include "game/simulation/GameRandom.h"
#include "game/state/SaveGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "platform/FakeClock.h"
#include "platform/ScriptedWindow.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace
{

constexpr int kKills = 200;
const std::wstring kPlayers[] = {L"Anna", L"Bob"};

// A short fingerprint of a game: the bytes it saves as, once read back (reading pays pending bonuses).
std::string fingerprintOfSaveBytes(const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    sGameState game;
    cSaveReader in(bytes, name, bytes.size());
    game.read(in);
    cSaveWriter out;
    game.write(out);
    const std::string written(out.bytes().begin(), out.bytes().end());
    return std::to_string(out.bytes().size()) + "-" + std::to_string(std::hash<std::string>()(written));
}

std::string fingerprintOf(const sGameState& game)
{
    cSaveWriter out;
    game.write(out);
    return fingerprintOfSaveBytes(out.bytes(), "game");
}

// The child's part, in the forked process: never returns.
[[noreturn]] void playUntilKilled(test::ProgramRoad& road, int out, unsigned seed)
{
    const auto say = [out](const std::string& line)
    {
        const std::string text = line + "\n";
        if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            _exit(3);
    };
    try
    {
        std::mt19937 random(seed);
        sEngineStartParams& params = road.params();
        params.no_sound = 1;
        Engine::iEngine* engine = Engine::createEngine(&params);
        (void)engine;
        if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
            Engine::cSound::registerLoader(*resources);
        Engine::setNewGameCallback(&newGameReset);
        seedGameRandom(seed);

        std::wstring player = Engine::cProfile::readCurrentUser();
        if (player.empty() || random() % 4 == 0)
            player = kPlayers[random() % 2];
        auto profile = std::make_unique<Engine::cProfile>(player);
        for (;;)
        {
            sGameState resumed;
            say("resumed " + wideToUtf8(player) + " " +
                (loadSavedGame(resumed) ? fingerprintOf(resumed) : std::string("none")));
            auto* game = new cGame;
            const int rounds = 1 + int(random() % 6);
            for (int round = 0; round < rounds; ++round)
            {
                for (int click = 0; click < 5; ++click)
                {
                    road.clickAt(Vector2(float(random() % 800), float(random() % 600)));
                    test::ProgramRoad::runSeconds(0.5f);
                }
                const std::string fingerprint = fingerprintOf(*sGameState::instance());
                say("saving " + fingerprint);
                if (!saveGame())
                    say("failed");
                say("saved " + fingerprint);
            }
            // Leaving the game saves it.
            const std::string left = fingerprintOf(*sGameState::instance());
            say("saving " + left);
            delete game;
            Engine::cView::deleteQueued();
            say("saved " + left);
            if (random() % 3 == 0)
            {
                profile.reset();
                player = kPlayers[random() % 2];
                profile = std::make_unique<Engine::cProfile>(player);
            }
        }
    }
    catch (...)
    {
        say("failed: " + Engine::currentExceptionText());
    }
    _exit(2);
}

// What a killed child said, line by line.
std::vector<std::string> readLines(int in)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(in, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(got));
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Reads what the child says until it has said a line beginning with the word `count` times (true), or
// the time is up.
bool waitForLine(int in, std::string& said, const std::string& word, int count, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const auto times = [&]
    {
        int found = 0;
        for (std::size_t at = said.find(word); at != std::string::npos; at = said.find(word, at + 1))
            found += at == 0 || said[at - 1] == '\n' ? 1 : 0;
        return found;
    };
    while (times() < count)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{in, POLLIN, 0};
        if (poll(&wait, 1, int(left.count())) <= 0)
            return false;
        char buffer[256];
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        said.append(buffer, std::size_t(got));
    }
    return true;
}

// The user folder in memory where the machine has one (/dev/shm): a kill loses nothing the disk cache
// holds, so the saves' syncs to the disk only cost time here.
std::unique_ptr<test::ProgramRoad> makeRoadInMemory()
{
    const char* before = std::getenv("TMPDIR");
    const std::string kept = before ? before : "";
    if (fs::is_directory("/dev/shm"))
        setenv("TMPDIR", "/dev/shm", 1);
    auto road = std::make_unique<test::ProgramRoad>();
    if (before)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    return road;
}

class KilledGame : public ::testing::Test
{
protected:
    void SetUp() override { setenv("BRONTEL_MESSAGEBOX", "stderr", 1); }

    fs::path profilesFolder() const { return road->userFolder() / "farm-game" / "profiles"; }

    // The profile list (or its backup, while a kill struck between the two) as it is on disk: it must
    // read, and it gives each player's id; empty when there is none yet.
    std::map<std::string, std::string> readProfileList() const
    {
        std::map<std::string, std::string> ids;
        fs::path list = profilesFolder() / "profiles.xml";
        if (!fs::exists(list))
            list = profilesFolder() / "profiles.xml.bak";
        if (!fs::exists(list))
            return ids;
        const std::unique_ptr<Engine::cXML> root = Engine::cXML::fromBytes(test::readFile(list), "profiles.xml");
        Engine::iXML* entry = nullptr;
        for (std::size_t i = 0; root->getChildAt(i, entry); ++i)
        {
            char id[16];
            std::snprintf(id, sizeof id, "%08u", unsigned(std::stoul(wideToUtf8(entry->getAttribute(L"ID")))));
            ids[wideToUtf8(entry->getAttribute(L"Name"))] = id;
        }
        return ids;
    }

    std::unique_ptr<test::ProgramRoad> road = makeRoadInMemory();
};

TEST_F(KilledGame, EveryKillLeavesAProfileListAndASaveThatLoadAndTheGameResumesFromIt)
{
    road->copyShippedData();
    std::mt19937 random(36);
    // The game each player's save held after the last kill.
    std::map<std::string, std::string> last_saved;
    // What the children said of each player, for the report of a failure.
    std::map<std::string, std::string> history;
    int resumed_checked = 0;
    int kills_while_saving = 0;
    for (int round = 0; round < kKills && !HasFailure(); ++round)
    {
        SCOPED_TRACE("kill " + std::to_string(round));
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipe_ends[0]);
            playUntilKilled(*road, pipe_ends[1], unsigned(round) + 1);
        }
        close(pipe_ends[1]);
        // The kills strike while the game starts, while it plays, and right after a save began.
        std::string said;
        switch (random() % 5)
        {
        case 0:
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300000));
            break;
        case 1:
        case 2:
            waitForLine(pipe_ends[0], said, "resumed ", 1, 60000);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 400000));
            break;
        default:
            waitForLine(pipe_ends[0], said, "saving ", 1 + int(random() % 3), 60000);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            break;
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = said.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(said.substr(start, end - start));
        if (const std::size_t cut = said.rfind('\n'); cut != std::string::npos)
            said.erase(0, cut + 1);
        std::vector<std::string> rest = readLines(pipe_ends[0]);
        if (!rest.empty() && !said.empty())
            rest.front() = said + rest.front();
        lines.insert(lines.end(), rest.begin(), rest.end());
        close(pipe_ends[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << (lines.empty() ? "" : lines.back());

        // The profile list is whole.
        std::map<std::string, std::string> ids;
        ASSERT_NO_THROW(ids = readProfileList());

        // What the child said: the player it resumed (and the game it found), then its saves. Each player's
        // save may hold any of the games from the last one saved whole on.
        std::map<std::string, std::vector<std::string>> candidates;
        // The game each player resumes from: the last save before this child, then this child's own.
        std::map<std::string, std::string> known = last_saved;
        std::string player;
        for (const std::string& line : lines)
        {
            ASSERT_EQ(line.find("failed"), std::string::npos) << line;
            if (line.rfind("resumed ", 0) == 0)
            {
                const std::size_t space = line.find(' ', 8);
                player = line.substr(8, space - 8);
                const std::string found = line.substr(space + 1);
                history[player] += "kill " + std::to_string(round) + ":\n";
                if (known.count(player))
                {
                    const std::string& before = history[player];
                    EXPECT_EQ(found, known[player])
                        << "the game of " << player << " did not resume from its last save; the children said:\n"
                        << before.substr(before.size() > 1500 ? before.size() - 1500 : 0);
                    ++resumed_checked;
                }
                // A player without a save gets a new game saved at once, which the child cannot name.
                candidates[player] = {found};
            }
            else if (line.rfind("saving ", 0) == 0)
                candidates[player].push_back(line.substr(7));
            else if (line.rfind("saved ", 0) == 0)
            {
                candidates[player] = {line.substr(6)};
                known[player] = line.substr(6);
            }
            if (!player.empty())
                history[player] += "  " + line + "\n";
        }
        if (!lines.empty() && lines.back().rfind("saving ", 0) == 0)
            ++kills_while_saving;

        for (const auto& [name, games] : candidates)
        {
            SCOPED_TRACE("player " + name);
            if (!ids.count(name))
            {
                // Killed while the player was being registered: nothing of the player was saved yet.
                EXPECT_EQ(games, std::vector<std::string>{"none"});
                continue;
            }
            // The save, or its backup when the kill struck between the two, loads and holds one of the
            // games the child was saving.
            const fs::path save = profilesFolder() / (ids[name] + ".save");
            const fs::path backup = profilesFolder() / (ids[name] + ".save.bak");
            const fs::path loaded = fs::exists(save) ? save : backup;
            if (!fs::exists(loaded))
            {
                EXPECT_EQ(games, std::vector<std::string>{"none"}) << "the save is gone";
                continue;
            }
            const std::string bytes = test::readFile(loaded);
            std::string fingerprint;
            ASSERT_NO_THROW(fingerprint = fingerprintOfSaveBytes(
                                std::vector<std::uint8_t>(bytes.begin(), bytes.end()), loaded.filename().string()));
            if (games.front() != "none")
            {
                EXPECT_NE(std::find(games.begin(), games.end(), fingerprint), games.end())
                    << "the save holds none of the games saved last";
            }
            last_saved[name] = fingerprint;
            history[name] += "  on disk: " + fingerprint + " from " + loaded.filename().string() + "\n";
        }
        // (Killed before anything was written, there is no folder yet.)
        std::error_code no_folder;
        for (const auto& entry : fs::directory_iterator(profilesFolder(), no_folder))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos)
                << entry.path().filename();
    }
    std::printf("%d kills, %d resumes compared with the last save, %d kills while a save was written\n", kKills,
                resumed_checked, kills_while_saving);
    EXPECT_GT(resumed_checked, kKills / 2);
}

} // namespace
