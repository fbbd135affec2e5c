// The game killed (SIGKILL) at random moments of play. Each time a child process starts the game headless
// on the shipped data (the engine, the player's profile, the game object, which loads the save) and plays
// with random clicks until it is killed. After every kill the profile list and the current player's save
// (or its backup) must load, hold one of the games the child saved last, and the next child must resume
// from exactly that game. No file may ever be found damaged.
//
// Two roads: 200 games that save again and again, now and then leaving the game (which saves) and
// switching players (which rewrites the profile list); and 60 games that are never left, kept only by
// the game's own saves during play (every five minutes of game time and at a level's end), most of them
// killed while such a save is written. The child announces every save, its own and the game's, before
// it begins ("saving") and once it is done ("saved"), with the game it holds.
//
// The children are forks of the test process (no program start-up to pay), so the kills stay cheap.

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
#include "engine/kernel/iTime.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cView.h"
#include "game/effects/cFlyText.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWaterSource.h"
#include "game/play/cGameView.h"
#include "game/simulation/GameRandom.h"
#include "game/state/SaveGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "platform/FakeClock.h"
#include "platform/ScriptedWindow.h"
#include "tests/support/RisingWords.h"
#include "tests/support/FarmIds.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace
{

constexpr int kKills = 200;
constexpr int kKillsOfGamesNeverLeft = 60;
// Kills that struck while a save was being written, which the game never left must see: a kill lands
// mid-write only now and then, less often on a busy machine, so the game is played on until enough did.
constexpr int kKillsWhileSavingWanted = 5;
constexpr int kMostKillsOfGamesNeverLeft = 4 * kKillsOfGamesNeverLeft;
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

// What a child says to the test, a line at a time; a child that cannot say it ends.
class ChildVoice
{
public:
    explicit ChildVoice(int out) : m_out(out) {}
    void say(const std::string& line) const
    {
        const std::string text = line + "\n";
        if (write(m_out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            _exit(3);
    }

private:
    int m_out;
};

// One frame of the child's play. The game's own save, due at the next frame in which the game plays
// (while a view fades, nothing does), is announced as the child's saves are: the game settles it at
// the frame before, and the child reads no input until it is written, so the game saved is the one the
// child sees now.
void frameAnnouncingSaves(const ChildVoice& voice)
{
    const cGame* game = cGame::getInstance();
    if (!game || !game->isSaveDue())
    {
        test::ProgramRoad::frame();
        return;
    }
    const std::string fingerprint = fingerprintOf(*sGameState::instance());
    voice.say("saving " + fingerprint);
    for (int frames = 0; frames < 100000 && cGame::getInstance() == game && game->isSaveDue(); ++frames)
        test::ProgramRoad::frame();
    // The frame took the game's bytes; a thread of its own writes them. Saved is said once they are on
    // the disk, however long a busy machine makes the writing take.
    finishSavingGame(true);
    voice.say("saved " + fingerprint);
}

// A due save of the game is written by a frame of its own, before input comes.
void saveWhenDue(const ChildVoice& voice)
{
    while (cGame::getInstance() && cGame::getInstance()->isSaveDue())
        frameAnnouncingSaves(voice);
}

// Frames until the frame clock has moved the seconds on.
void playFor(float seconds, const ChildVoice& voice)
{
    const float end = test::ProgramRoad::now() + seconds;
    for (int frames = 0; frames < 1000000 && test::ProgramRoad::now() < end; ++frames)
        frameAnnouncingSaves(voice);
}

// A click of the player's (the move, the press and the release, a frame each).
void clickAt(test::ProgramRoad& road, const Vector2& point, const ChildVoice& voice)
{
    saveWhenDue(voice);
    road.moveMouse(point);
    saveWhenDue(voice);
    road.pressMouse();
    saveWhenDue(voice);
    road.releaseMouse();
}

// The engine of a child, started on the road's data, silent.
void startChildEngine(test::ProgramRoad& road, unsigned seed)
{
    sEngineStartParams& params = road.params();
    params.no_sound = 1;
    Engine::iEngine* engine = Engine::createEngine(&params);
    (void)engine;
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
        Engine::cSound::registerLoader(*resources);
    Engine::setNewGameCallback(&newGameReset);
    seedGameRandom(seed);
}

// The child's part of the road that saves again and again, in the forked process: never returns.
[[noreturn]] void playUntilKilled(test::ProgramRoad& road, int out, unsigned seed)
{
    const ChildVoice voice(out);
    const auto say = [&voice](const std::string& line) { voice.say(line); };
    try
    {
        std::mt19937 random(seed);
        startChildEngine(road, seed);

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
                    clickAt(road, Vector2(float(random() % 800), float(random() % 600)), voice);
                    playFor(0.5f, voice);
                }
                saveWhenDue(voice);
                const std::string fingerprint = fingerprintOf(*sGameState::instance());
                say("saving " + fingerprint);
                if (!saveGame())
                    say("failed");
                say("saved " + fingerprint);
            }
            // Leaving the game saves it.
            saveWhenDue(voice);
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

// The child's part of the road of games never left, in the forked process: never returns. The player
// clicks and waits at random; the frames go at the speed of 30 (half a game second each), so that the
// five minutes between the game's saves pass in 600 frames.
[[noreturn]] void playWithoutLeaving(test::ProgramRoad& road, int out, unsigned seed)
{
    const ChildVoice voice(out);
    try
    {
        std::mt19937 random(seed);
        startChildEngine(road, seed);
        const std::wstring player = kPlayers[0];
        Engine::cProfile profile(player);
        sGameState resumed;
        voice.say("resumed " + wideToUtf8(player) + " " +
                  (loadSavedGame(resumed) ? fingerprintOf(resumed) : std::string("none")));
        new cGame;
        Engine::iTime::getInstance()->setSpeed(30.0f);
        for (;;)
        {
            if (!cGame::getInstance())
                voice.say("failed: the game was left");
            if (random() % 3 == 0)
                clickAt(road, Vector2(float(random() % 800), float(random() % 600)), voice);
            else
                playFor(float(random() % 100) / 100.0f, voice);
        }
    }
    catch (...)
    {
        voice.say("failed: " + Engine::currentExceptionText());
    }
    _exit(2);
}


// ---- games killed while the farmer works ----------------------------------------------------------------

constexpr int kKillsOfBusyFarmers = 16;
// The kill strikes at most this many frames after a save made while the farmer works, while he works on.
constexpr int kMostFramesFromTheSaveToTheKill = 30;
// What the child says when it stands at the frame chosen for the kill, which it then waits for.
const std::string kWaitsForTheKill = "waits for the kill, at work";

// Frames until the condition holds or the seconds of game time have passed; saves announced.
bool playUntil(const std::function<bool()>& condition, float seconds, const ChildVoice& voice)
{
    const float end = test::ProgramRoad::now() + seconds;
    for (int frames = 0; frames < 1000000 && !condition() && test::ProgramRoad::now() < end; ++frames)
        frameAnnouncingSaves(voice);
    return condition();
}

// A click on a view of the game, the cursor then resting off the farm, saves announced.
void clickView(test::ProgramRoad& road, const Engine::cControl* view, const ChildVoice& voice)
{
    saveWhenDue(voice);
    road.click(view);
    saveWhenDue(voice);
    road.moveMouse(test::kRest);
}

// Free: he stands, works at nothing and has nothing queued.
bool farmerIsFree()
{
    const sGameState& s = *sGameState::instance();
    return !s.isPersonBusy() && !s.m_current_task.target_view;
}

std::string farmerReport()
{
    const sGameState& s = *sGameState::instance();
    return "worker state " + std::to_string(s.m_person_mode) + ", holding " + std::to_string(s.m_job_kind) + ", " +
           std::to_string(s.m_tasks.size()) + " queued, task " + std::to_string(s.m_current_task.target) +
           (s.isFarmerUnderway() ? ", underway" : "");
}

// The words over the HUD that say from which save the game came back; empty when none show.
std::wstring resumeNotice()
{
    cGameView* hud = cGameView::getInstance();
    return hud ? test::risingWordsOn(*hud, L"Resumed from the save of ") : std::wstring();
}

// A first game whose first level is taken up, so that the well gives water.
void prepareFirstGame()
{
    sGameState& s = *sGameState::instance();
    s.reset(true);
    s.m_level.level_number = 1;
    s.m_level.tasks[0] = {1000, test::kWheat};
    s.m_level_announced = 1;
    s.m_level_accepted = 1;
    if (!saveGame())
        throw "the first game was not saved";
}

// The child of the road of farmers killed at work, in the forked process: never returns. It resumes the
// game, which must go on: the farmer finishes what the save had him doing (or stands free at once),
// with no progress bar left over him, and the words say from which save the game came back. Then he must
// carry out an order. Then, again and again, the player gives him a tool and plots to work, and the game is
// saved at a random moment of that work; once a save was made while he works, the child plays on a random
// few frames of that work and waits there for the kill.
[[noreturn]] void playOrdersUntilKilled(test::ProgramRoad& road, int out, unsigned seed)
{
    const ChildVoice voice(out);
    try
    {
        std::mt19937 random(seed);
        startChildEngine(road, seed);
        Engine::cProfile profile(kPlayers[0]);
        sGameState resumed;
        std::uint32_t play_save_time = 0;
        if (!loadSavedGame(resumed, play_save_time))
            prepareFirstGame();
        new cGame;
        sGameState& s = *sGameState::instance();
        voice.say(std::string("resumed ") + (farmerIsFree() ? "free" : "busy") + " " + std::to_string(play_save_time));
        if (play_save_time != 0)
        {
            const std::wstring notice = resumeNotice();
            voice.say(notice.empty() ? "failed: nothing says from which save the game came back"
                                     : "notice " + wideToUtf8(notice));
        }
        if (!playUntil(&farmerIsFree, 120.0f, voice))
            voice.say("failed: the resumed farmer never came free: " + farmerReport());
        cPerson* farmer = cPerson::getInstance();
        if (farmer && farmer->getUseBar()->isShown() && s.m_job_kind != sGameState::kHoldsPot)
            voice.say("failed: a progress bar stands over the free farmer");

        cFarm& farm = *cFarm::getInstance();
        std::vector<cFarmField*> plots;
        for (cFarmField* plot : farm.getFieldViews())
            if (plot->isOwned())
                plots.push_back(plot);
        if (plots.empty())
            voice.say("failed: no plot of the player's");
        for (int order = 0;; ++order)
        {
            // The order: take the well's water or the spade; he must do it.
            const bool well = (order + int(seed)) % 2 == 0;
            const sPlacedObject* spade = s.findObjectOrNull(sGameState::kStartSpadeUid);
            if (well)
                clickView(road, cWaterSource::getInstance(), voice);
            else if (spade && spade->view)
                clickView(road, spade->view, voice);
            const bool done = playUntil(
                [&]
                {
                    return well ? s.m_job_kind == sGameState::kHoldsPot
                                : s.m_carried_object == sGameState::kStartSpadeUid;
                },
                60.0f, voice);
            voice.say(done ? "order done" : "failed: the order was not carried out: " + farmerReport());
            // Work for him on one to three plots, and a save at some moment of it: after a while, or as he
            // turns toward his next plot (a save point is settled at a frame's end, so it is asked for at
            // every frame until one ends with him turning).
            for (int click = 1 + int(random() % 3); click > 0; --click)
                clickView(road, plots[random() % plots.size()], voice);
            if (random() % 2 == 0)
                playFor(float(random() % 40) / 10.0f, voice);
            else
                playUntil(
                    [&]
                    {
                        cGame::getInstance()->requestSave();
                        return cGame::getInstance()->isSaveDue() && s.m_person_turning != 0;
                    },
                    20.0f, voice);
            cGame::getInstance()->requestSave();
            const bool saved_at_work = !farmerIsFree();
            voice.say(std::string("at work ") + (saved_at_work ? "yes" : "no"));
            saveWhenDue(voice);
            if (saved_at_work)
            {
                const int frames_to_the_kill = int(random() % (kMostFramesFromTheSaveToTheKill + 1));
                for (int frame = 0; frame < frames_to_the_kill && !farmerIsFree(); ++frame)
                    frameAnnouncingSaves(voice);
                if (!farmerIsFree())
                {
                    voice.say(kWaitsForTheKill);
                    for (;;)
                        pause();
                }
            }
            if (!playUntil(&farmerIsFree, 120.0f, voice))
                voice.say("failed: the farmer never came free: " + farmerReport());
        }
    }
    catch (...)
    {
        voice.say("failed: " + Engine::currentExceptionText());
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
    using Child = void (*)(test::ProgramRoad& road, int out, unsigned seed);

    // When the kill strikes.
    struct sKillMoment
    {
        // The line the test waits for, and how many times (none: from the child's start).
        std::string after;
        int times = 1;
        // Then a random wait below this, microseconds.
        unsigned within_us = 0;
    };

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

    // Starts a child on the road, kills it at the moment and answers what it said (empty, with a failure,
    // when it ended by itself).
    std::vector<std::string> playAndKill(Child child, unsigned seed, const sKillMoment& moment)
    {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
        {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(pipe_ends[0]);
            child(*road, pipe_ends[1], seed);
        }
        close(pipe_ends[1]);
        std::string said;
        if (!moment.after.empty())
            waitForLine(pipe_ends[0], said, moment.after, moment.times, 60000);
        if (moment.within_us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % moment.within_us));
        kill(pid, SIGKILL);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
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
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << (lines.empty() ? "" : lines.back());
        return lines;
    }

    // After a kill: the profile list is whole, and each player's save loads and holds one of the games the
    // killed child was saving from its last save on; the game the child resumed from is the one the last
    // kill left on disk; no file was found damaged.
    void examineKill(int round, const std::vector<std::string>& lines)
    {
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
                ++saves_seen;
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

    std::unique_ptr<test::ProgramRoad> road = makeRoadInMemory();
    std::mt19937 random{36};
    // The game each player's save held after the last kill.
    std::map<std::string, std::string> last_saved;
    // What the children said of each player, for the report of a failure.
    std::map<std::string, std::string> history;
    int resumed_checked = 0;
    int kills_while_saving = 0;
    int saves_seen = 0;
};

TEST_F(KilledGame, EveryKillLeavesAProfileListAndASaveThatLoadAndTheGameResumesFromIt)
{
    road->copyShippedData();
    for (int round = 0; round < kKills && !HasFailure(); ++round)
    {
        SCOPED_TRACE("kill " + std::to_string(round));
        // The kills strike while the game starts, while it plays, and right after a save began.
        sKillMoment moment;
        switch (random() % 5)
        {
        case 0:
            moment.within_us = 300000;
            break;
        case 1:
        case 2:
            moment = {"resumed ", 1, 400000};
            break;
        default:
            moment = {"saving ", 1 + int(random() % 3), 3000};
            break;
        }
        const std::vector<std::string> lines = playAndKill(&playUntilKilled, unsigned(round) + 1, moment);
        examineKill(round, lines);
    }
    std::printf("%d kills, %d resumes compared with the last save, %d kills while a save was written\n", kKills,
                resumed_checked, kills_while_saving);
    EXPECT_GT(resumed_checked, kKills / 2);
}

// A game that is played and never left keeps what was played up to its last save point: the game's own
// saves during play are the only ones, and most kills strike while one is written.
TEST_F(KilledGame, AGameNeverLeftIsFoundAsItsLastSavePointLeftIt)
{
    road->copyShippedData();
    int rounds = 0;
    // Rounds killed after the child announced a second save: it said the first was written whole before
    // it began the second, however slowly the machine ran it.
    int kills_after_a_whole_save = 0;
    for (; (rounds < kKillsOfGamesNeverLeft || kills_while_saving < kKillsWhileSavingWanted) &&
           rounds < kMostKillsOfGamesNeverLeft && !HasFailure();
         ++rounds)
    {
        const int round = rounds;
        SCOPED_TRACE("kill " + std::to_string(round));
        sKillMoment moment;
        switch (random() % 4)
        {
        case 0:
            moment = {"resumed ", 1, 500000};
            break;
        default:
            moment = {"saving ", 1 + int(random() % 2), 2000};
            break;
        }
        const int saves_before = saves_seen;
        const std::vector<std::string> lines = playAndKill(&playWithoutLeaving, unsigned(round) + 1, moment);
        examineKill(round, lines);
        if (moment.after == "saving " && moment.times > 1)
        {
            ++kills_after_a_whole_save;
            EXPECT_GE(saves_seen - saves_before, moment.times - 1) << "a save was begun and never finished";
        }
    }
    std::printf("%d kills, %d resumes compared with the last save, %d saves during play, %d kills while one was "
                "written, %d after a whole save\n",
                rounds, resumed_checked, saves_seen, kills_while_saving, kills_after_a_whole_save);
    // Every child resumes a known game, but the first and, if the first was killed before its new game was
    // written, the second.
    EXPECT_GE(resumed_checked, rounds - 2);
    // The game saves on its own during play: at least the saves the kills waited out were written whole.
    EXPECT_GT(kills_after_a_whole_save, 0);
    EXPECT_GE(saves_seen, kills_after_a_whole_save);
    EXPECT_GE(kills_while_saving, kKillsWhileSavingWanted);
}

// A game killed while the farmer works goes on from its last save: he finishes what it had him doing or
// stands free, no progress bar is left standing over him, the words say from which save it came back,
// and the next order is carried out.
TEST_F(KilledGame, AFarmerKilledAtWorkGoesOnFromTheSaveAndTakesTheNextOrder)
{
    road->copyShippedData();
    int resumed_at_work = 0;
    int notices = 0;
    for (int round = 0; round < kKillsOfBusyFarmers && !HasFailure(); ++round)
    {
        SCOPED_TRACE("kill " + std::to_string(round));
        // The kill strikes after a save made while he works, as he works on.
        const sKillMoment moment{kWaitsForTheKill, 1, 0};
        const std::vector<std::string> lines = playAndKill(&playOrdersUntilKilled, unsigned(round) + 1, moment);
        std::string said;
        for (const std::string& line : lines)
            said += "  " + line + "\n";
        for (const std::string& line : lines)
            ASSERT_EQ(line.find("failed"), std::string::npos) << said;
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.front().rfind("resumed ", 0), 0u) << said;
        if (round > 0)
        {
            // Every save of this road is made during play: the game says so.
            EXPECT_NE(lines.front().substr(lines.front().rfind(' ') + 1), "0") << said;
            notices += std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.rfind("notice Resumed from the save of ", 0) == 0; });
            resumed_at_work += lines.front().rfind("resumed busy", 0) == 0 ? 1 : 0;
        }
        EXPECT_NE(std::find(lines.begin(), lines.end(), "order done"), lines.end()) << said;
        EXPECT_EQ(lines.back(), kWaitsForTheKill) << "the kill struck elsewhere than at work:\n" << said;
    }
    std::printf("%d kills, %d resumed with the farmer at work, %d told from which save\n", kKillsOfBusyFarmers,
                resumed_at_work, notices);
    EXPECT_EQ(notices, kKillsOfBusyFarmers - 1);
    EXPECT_EQ(resumed_at_work, kKillsOfBusyFarmers - 1) << "every kill struck while he worked";
}

} // namespace
