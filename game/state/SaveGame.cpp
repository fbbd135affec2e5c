#include "game/state/SaveGame.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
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

// Keeps the save that is about to be replaced as the backup, when it still reads back (a damaged
// save is no backup: the older one is worth more). The file is renamed, not copied: its data are on
// disk already, and a crash before the new save is committed leaves the backup, which loading takes.
void keepBackup(const std::string& save)
{
    Engine::iFileManager& files = fileManager();
    if (!files.isUserFile(save))
        return;
    try
    {
        const std::vector<std::uint8_t> bytes = readSaveBytes(save);
        cSaveReader check(bytes, save, bytes.size());
        check.setQuiet(true);
        sGameState scratch;
        scratch.read(check);
        const std::string folder = wideToNarrow(files.getUserFolder());
        files.moveFile(folder + save, folder + backupPathOf(save));
    }
    catch (...)
    {
        Engine::logErrorLine("The saved game \"" + save + "\" was not kept as a backup: " +
                             Engine::currentExceptionText());
    }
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

bool saveGameDuringPlay(std::uint32_t clock_time)
{
    std::string path;
    try
    {
        path = savePath();
        if (path.empty())
        {
            Engine::logErrorLine("The game was not saved: no profile is current.");
            return false;
        }
        cSaveWriter out;
        sGameState::instance()->write(out);
        std::vector<std::uint8_t> bytes = out.bytes();
        stampPlaySaveTime(bytes, clock_time);
        keepBackup(path);
        writeSaveFile(path, bytes);
        return true;
    }
    catch (...)
    {
        Engine::logErrorLine("The game was not saved to \"" + path + "\": " + Engine::currentExceptionText());
        return false;
    }
}

bool loadSavedGame(sGameState& into)
{
    std::uint32_t play_save_time = 0;
    return loadSavedGame(into, play_save_time);
}

bool loadSavedGame(sGameState& into, std::uint32_t& play_save_time)
{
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
