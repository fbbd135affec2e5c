#include "game/state/SaveGame.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "game/state/cBackgroundSave.h"
#include "game/state/cSaveDisk.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"

namespace
{

// Larger than the fullest game the caps allow (about 2 MB); a bigger file is damaged.
constexpr std::uint32_t kMaxSaveBytes = 4u << 20;
// Where a save made during play keeps the clock time it was made: a word of the file's head that the
// game record does not use (a save on leaving, and every older save, holds 0 there).
constexpr std::size_t kPlaySaveTimeOffset = 69;

void stampPlaySaveTime(std::vector<std::uint8_t>& bytes, std::uint32_t time)
{
    if (bytes.size() < kPlaySaveTimeOffset + 4)
        return;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[kPlaySaveTimeOffset + i] = static_cast<std::uint8_t>(time >> (8 * i));
}

std::uint32_t playSaveTimeOf(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < kPlaySaveTimeOffset + 4)
        return 0;
    std::uint32_t time = 0;
    for (std::size_t i = 0; i < 4; ++i)
        time |= std::uint32_t(bytes[kPlaySaveTimeOffset + i]) << (8 * i);
    return time;
}

Engine::iFileManager& fileManager()
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (!files)
        throw Engine::cString("No file manager for the saved game.");
    return *files;
}

std::vector<std::uint8_t> readSaveBytes(const std::string& name)
{
    std::unique_ptr<Engine::iFile> file = fileManager().open(name);
    const std::uint32_t size = file->getSize();
    if (size > kMaxSaveBytes)
        Engine::failWithError("The saved game \"" + name + "\" is damaged: it holds " + std::to_string(size) + " bytes.");
    std::vector<std::uint8_t> bytes(size);
    if (size != 0 && file->read(bytes.data(), size) != static_cast<std::int32_t>(size))
        Engine::failWithError("The saved game \"" + name + "\" cannot be read.");
    return bytes;
}

// Reads the file into the record; answers its play-save time.
std::uint32_t readSaveFile(const std::string& name, sGameState& into, bool quiet)
{
    const std::vector<std::uint8_t> bytes = readSaveBytes(name);
    cSaveReader in(bytes, name, bytes.size());
    in.setQuiet(quiet);
    into.read(in);
    return playSaveTimeOf(bytes);
}

void writeSaveFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::unique_ptr<Engine::iFile> file = fileManager().create(name, true);
    if (file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != static_cast<std::int32_t>(bytes.size()))
        throw Engine::cString("Can't write file \"" + name + "\".");
    file->close();
}

void logBackupNotKept(const std::string& save, const std::string& reason)
{
    Engine::logErrorLine("The saved game \"" + save + "\" was not kept as a backup: " + reason);
}

// Whether the save that is about to be replaced is worth keeping as the backup: it is there and still
// reads back (a damaged save is no backup: the older one is worth more). Why not goes to the log.
bool isWorthABackup(const std::string& save)
{
    if (!fileManager().isUserFile(save))
        return false;
    try
    {
        const std::vector<std::uint8_t> bytes = readSaveBytes(save);
        cSaveReader check(bytes, save, bytes.size());
        check.setQuiet(true);
        sGameState scratch;
        scratch.read(check);
        return true;
    }
    catch (...)
    {
        logBackupNotKept(save, Engine::currentExceptionText());
        return false;
    }
}

// Keeps the save that is about to be replaced as the backup, when it is worth it. The file is renamed,
// not copied: its data are on disk already, and a crash before the new save is committed leaves the
// backup, which loading takes.
void keepBackup(const std::string& save)
{
    if (!isWorthABackup(save))
        return;
    Engine::iFileManager& files = fileManager();
    try
    {
        const std::string folder = wideToNarrow(files.getUserFolder());
        files.moveFile(folder + save, folder + backupPathOf(save));
    }
    catch (...)
    {
        logBackupNotKept(save, Engine::currentExceptionText());
    }
}

// The save on its way to the disk on its own thread, with the names the file manager knows its files by.
struct sSaveUnderWay
{
    // The real disk, unless a test lends another.
    cSaveDisk disk;
    cSaveDisk* lent_disk = nullptr;
    std::string save;
    cBackgroundSave writer;
};

sSaveUnderWay& saveUnderWay()
{
    static sSaveUnderWay under_way;
    return under_way;
}

// The bytes of the game state as it stands, with the clock time of a save during play.
std::vector<std::uint8_t> snapshot(std::uint32_t clock_time)
{
    cSaveWriter out;
    sGameState::instance()->write(out);
    std::vector<std::uint8_t> bytes = out.bytes();
    stampPlaySaveTime(bytes, clock_time);
    return bytes;
}

// Renames a save that cannot be read aside and says so.
void quarantine(const std::string& name, const std::string& reason)
{
    std::string aside;
    const bool moved = fileManager().quarantineUserFile(name, &aside);
    Engine::logErrorLine("The saved game \"" + name + "\" cannot be read (" + reason + ")" +
                         (moved ? "; it was renamed to \"" + aside + "\"." : "."));
}

} // namespace

std::string savePathFor(const std::string& id)
{
    return Engine::cProfile::getProfilesFolder() + id + ".save";
}

std::string savePath()
{
    const Engine::cProfile* profile = Engine::cProfile::getInstance();
    if (!profile || profile->getName().empty())
        return std::string();
    return savePathFor(profile->getId());
}

std::string backupPathOf(const std::string& save)
{
    return save + ".bak";
}

bool saveGame()
{
    return saveGameDuringPlay(0);
}

namespace
{

// Saves the current profile's game through `write` (given the save's path): a save still under way lands
// first, so the saves reach the disk in the order they were made; a failure is logged, never thrown.
template <class Write> bool saveCurrentProfile(Write write)
{
    finishSavingGame(true);
    std::string path;
    try
    {
        path = savePath();
        if (path.empty())
        {
            Engine::logErrorLine("The game was not saved: no profile is current.");
            return false;
        }
        return write(path);
    }
    catch (...)
    {
        Engine::logErrorLine("The game was not saved to \"" + path + "\": " + Engine::currentExceptionText());
        return false;
    }
}

} // namespace

bool saveGameDuringPlay(std::uint32_t clock_time)
{
    return saveCurrentProfile(
        [clock_time](const std::string& path)
        {
            const std::vector<std::uint8_t> bytes = snapshot(clock_time);
            keepBackup(path);
            writeSaveFile(path, bytes);
            return true;
        });
}

bool beginSavingGame(std::uint32_t clock_time)
{
    return saveCurrentProfile(
        [clock_time](const std::string& path)
        {
            Engine::iFileManager& files = fileManager();
            cBackgroundSave::sJob job;
            job.save = files.userFilePath(path);
            if (job.save.empty())
                return saveGameDuringPlay(clock_time);
            job.bytes = snapshot(clock_time);
            if (isWorthABackup(path))
                job.backup = files.userFilePath(backupPathOf(path));
            sSaveUnderWay& under_way = saveUnderWay();
            under_way.save = path;
            cSaveDisk& disk = under_way.lent_disk ? *under_way.lent_disk : under_way.disk;
            // Without a thread of its own the save is written at once rather than not at all.
            return under_way.writer.start(std::move(job), disk) || saveGameDuringPlay(clock_time);
        });
}

bool isGameBeingSaved()
{
    return saveUnderWay().writer.isBusy();
}

void finishSavingGame(bool wait)
{
    sSaveUnderWay& under_way = saveUnderWay();
    if (!under_way.writer.isBusy() || (!wait && !under_way.writer.hasEnded()))
        return;
    const cBackgroundSave::sOutcome outcome = under_way.writer.finish();
    // The index learns what the writer did to the two files.
    if (Engine::iFileManager* files = Engine::iFileManager::getInstance())
    {
        files->refreshUserFile(under_way.save);
        files->refreshUserFile(backupPathOf(under_way.save));
    }
    if (!outcome.backup_failure.empty())
        logBackupNotKept(under_way.save, outcome.backup_failure);
    if (!outcome.failure.empty())
        Engine::logErrorLine("The game was not saved to \"" + under_way.save + "\": " + outcome.failure);
}

void lendSaveDisk(cSaveDisk* disk)
{
    finishSavingGame(true);
    saveUnderWay().lent_disk = disk;
}

bool loadSavedGame(sGameState& into)
{
    std::uint32_t play_save_time = 0;
    return loadSavedGame(into, play_save_time);
}

bool loadSavedGame(sGameState& into, std::uint32_t& play_save_time)
{
    finishSavingGame(true);
    const std::string save = savePath();
    if (save.empty())
        return false;
    Engine::iFileManager& files = fileManager();
    for (const std::string& name : {save, backupPathOf(save)})
    {
        if (!files.exists(name))
            continue;
        try
        {
            play_save_time = readSaveFile(name, into, false);
            if (name != save)
                Engine::logErrorLine("The saved game \"" + save + "\" is missing or damaged; its backup \"" + name +
                                     "\" was loaded.");
            return true;
        }
        catch (...)
        {
            quarantine(name, Engine::currentExceptionText());
        }
    }
    return false;
}

std::uint32_t loadGame()
{
    sGameState& state = *sGameState::instance();
    std::uint32_t play_save_time = 0;
    if (loadSavedGame(state, play_save_time))
        return play_save_time;
    state.reset(false);
    if (!savePath().empty() && !saveGame())
        throw Engine::cString("The new game cannot be saved to \"" + savePath() + "\".");
    return 0;
}
