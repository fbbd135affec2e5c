#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "engine/kernel/iFile.h"

namespace Engine
{

// One flat name space over every file the program can read. A name is a relative path such as
// "sys/settings.xml" with "/" between folders; look-ups ignore ASCII case (but not separators: a
// name written with backslashes is not found), while each file is opened by its real name on disk.
//
// Precedence, strongest first: a loose file of the user folder; an entry of a pack in the user
// folder; a file of a further folder (later folders over earlier ones); an entry of a pack in the
// data folder (of two packs, the one whose file name sorts later); a loose file of the data folder.
// Everything the program writes goes to the user folder and from then on shadows the shipped file
// of the same name.
//
// Failures are thrown as Engine::cString naming the file; errorText() holds the same message.
class iFileManager : public cSingleton<iFileManager>
{
public:
    virtual ~iFileManager() = default;

    // The data folder ("<program folder>/Data/") and the user folder
    // ("$XDG_DATA_HOME/<app directory>/"), both ending with "/".
    virtual const std::wstring& getSecondFolder() const = 0;
    virtual const std::wstring& getUserFolder() const = 0;

    // A disk file opened for reading and writing, outside the index; its folders are created
    // first. create true: created or truncated (mode 0600); false: the file must exist. Backslashes
    // in the path are turned into "/". Writes go straight to the file (not atomic).
    virtual std::unique_ptr<iFile> openRealFile(const std::string& path, bool create) = 0;
    virtual std::unique_ptr<iFile> openRealFileW(const std::wstring& path, bool create) = 0;

    // Whether the disk file opens for reading.
    virtual bool diskFileExists(const std::string& path) = 0;
    virtual bool diskFileExistsW(const std::wstring& path) = 0;

    // Appends the full paths of the files in the folder (and below it when recurse is true). Names
    // beginning with "." are skipped, and so is everything below such a folder.
    virtual void listFolderW(const std::wstring& folder, std::vector<std::wstring>& out, bool recurse) = 0;

    // Moves a disk file. The target is replaced atomically (rename); across file systems the data
    // go through a temporary file beside the target, which is renamed over it only when complete,
    // and the source is left in place. A target inside the user folder becomes a user file of the
    // index. Throws Engine::cString naming both paths on failure; the old target then stays.
    virtual void moveFile(const std::string& source, const std::string& target) = 0;
    virtual void moveFileW(const std::wstring& source, const std::wstring& target) = 0;

    // The named file open for reading: a disk file or a pack entry. Throws when the name is not
    // indexed ("File \"<name>\" not found.") or the file cannot be opened.
    virtual std::unique_ptr<iFile> open(const std::string& name) = 0;

    // A user file open for reading and writing. Nothing reaches the disk until the file is closed:
    // writes go to a temporary file in the same folder (0600), and close() checks every write,
    // syncs and renames it over the target, which from then on shadows any shipped file of the name.
    // A failed write or close keeps the old file and throws. truncate true starts empty; false
    // starts from the current user file, which must exist. The name is lower-cased, backslashes
    // become "/"; a name that would leave the user folder ("..", absolute) throws.
    virtual std::unique_ptr<iFile> create(const std::string& name, bool truncate) = 0;

    // Deletes the user folder's file of that name; the name then resolves to the shipped file (or
    // the user pack's entry) again, or is no longer indexed. False when nothing was deleted.
    virtual bool removeUserFile(const std::string& name) = 0;

    // Renames a damaged user file aside to "<name>.corrupt" (then "<name>.corrupt.1", ".2", ... so
    // older damaged copies are kept) instead of deleting it, so the caller can fall back to a
    // backup, the shipped copy or a default. Afterwards the name resolves as after removeUserFile.
    // False when the name is not a loose user file or the rename failed (logged). On success the
    // name the file now has (the given name with its suffix) goes to aside_name when one is asked for.
    virtual bool quarantineUserFile(const std::string& name, std::string* aside_name = nullptr) = 0;

    // The disk path of the user file of that name: the user folder and the name the file has on disk,
    // or would be created with. For a writer that works outside the manager (the save written on a
    // thread of its own), which then tells the manager with refreshUserFile. Empty when the name would
    // leave the user folder, or when the manager keeps its files elsewhere than on a disk.
    virtual std::string userFilePath(const std::string& name) = 0;
    // Takes a user file written, renamed or removed outside the manager as it now is on disk: a user
    // file of the index when it is there, else the name resolves as after removeUserFile.
    virtual void refreshUserFile(const std::string& name) = 0;

    // Whether the name is indexed.
    virtual bool exists(const std::string& name) = 0;
    // Whether the name resolves to a loose file of the user folder.
    virtual bool isUserFile(const std::string& name) = 0;

    // Appends the (lower-cased) index names that begin with the prefix (all true), or only the one
    // equal to it (all false), in sorted order.
    virtual void findIndexed(const std::string& prefix, std::vector<std::string>& out, bool all) = 0;

    // Appends the names of the files directly inside that folder of the user folder, each as the
    // text following "<user folder><folder>", pack archives left out (so "profiles" yields names
    // beginning with "/", "profiles/" names without it).
    virtual void listUserFolder(const std::string& folder, std::vector<std::string>& out) = 0;

    // Reads the whole named file into the vector (resized to its size) and returns the size. A
    // short read or a damaged entry is a failure: throws, and the vector is left empty.
    virtual std::size_t readAll(const std::string& name, std::vector<std::uint8_t>& out) = 0;
};

} // namespace Engine
