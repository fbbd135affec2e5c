#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/kernel/cSingleton.h"

namespace Engine
{

class cProfileProperties;

// The game's new-game reset: a plain function that sets the game state to its new-game defaults.
// The profile object calls it, when set, at every construction (before it reads anything) and
// again when it creates the entry of a new player.
using NewGameCallback = void (*)();
void setNewGameCallback(NewGameCallback callback);
NewGameCallback getNewGameCallback();

// The current player profile. It stands for one player name, keeps the list of all player names
// with their numeric ids in "profiles.xml" in the profiles folder, and loads and saves the current
// player's property file ("<id text>.xml" beside it). The id text, the id in decimal padded to 8
// digits ("00000001"), also names the player's saved game.
//
// There is no switch: the player changes by deleting this object (which saves) and constructing a
// new one with another name, which creates the profile when the name is new. An object made with
// the empty name stands for no player: it reads and writes nothing.
//
// "profiles.xml" is UTF-16 with a byte-order mark, one element a line, lines ended by a line feed
// except the last, each attribute followed by a blank:
//   <?xml version="1.0" encoding="UTF-16"?>
//   <Profiles NextID="3" CurrentUser="Anna" NowPlaying="1" >
//   <Profile Name="Anna" ID="1" />
//   <Profile Name="Bob" ID="2" />
//   </Profiles>
// NowPlaying is 1 while a profile object is alive, 0 once it ended normally. Names are escaped.
//
// Every write replaces the file in one step; before "profiles.xml" is replaced, its readable
// previous version is kept as "profiles.xml.bak". A damaged list is renamed aside (".corrupt") by
// the XML reader and the backup is read instead, as it is when the list is missing.
class cProfile : public cSingleton<cProfile>
{
public:
    // Longest player name, in characters.
    static constexpr std::size_t kMaxNameLength = 32;

    // Throws "Object already exist." while another profile object lives. Calls the new-game reset,
    // then, for a non-empty name, reads the list (creating the player's entry when the name is new),
    // reads the player's property file and writes the list. A list or property file that cannot be
    // read or written is reported in the log "error", never thrown.
    explicit cProfile(const std::wstring& name);
    // Unless this profile was deleted: writes the list with NowPlaying 0 and the property file.
    // Empties the property tables. Never throws; failures go to the log "error".
    virtual ~cProfile();

    const std::wstring& getName() const { return m_name; }
    // The id text of the profile's name; throws "ProfileID error." when the name has no entry.
    std::string getId() const;
    // Appends every listed name, in list order (UTF-16 code-unit order).
    void getProfileNames(std::vector<std::wstring>& out) const;
    // The id the next new player gets.
    int getNextId() const { return m_next_id; }

    // Removes the named player: its entry, then every file of the profiles folder whose name is its
    // id text followed by "." (property file, saved game and their copies). The first remaining name
    // becomes this object's name and the current user (empty when none remains); the list is written
    // (or removed with its backup when it is empty). This object then saves nothing more; the caller
    // deletes it and, when getName() is not empty, constructs a new one with that name. Nothing
    // happens for a name without an entry. Throws, before any file is removed, when the list cannot
    // be written.
    void deleteProfile(const std::wstring& name);

    // The player the list names as current; the first listed name when the list names none; empty
    // when there is no readable list.
    static std::wstring readCurrentUser();
    // Whether the file manager knows "profiles.xml" or its backup.
    static bool profilesFileExists();
    // The constant "profiles" of section "game", lower-cased, with a final "/"; empty (the root of
    // the user folder) when the constant is missing or empty.
    static std::string getProfilesFolder();
    // The id in decimal, zero-padded to 8 digits.
    static std::string idText(int id);

    // The current profile's property tables (process-wide; emptied when an entry is created and
    // when the profile object ends).
    static cProfileProperties& properties();
    static void clearProperties();

    // Whether the character may be part of a player name: not a control character (C0, DEL, C1),
    // not a surrogate, U+FFFE, U+FFFF or beyond U+10FFFF. The name screens' filters use it.
    static bool isNameCharacter(wchar_t c);
    // A name of 1 to kMaxNameLength characters, each a name character.
    static bool isValidName(const std::wstring& name);

    // Orders names by their UTF-16 code units.
    struct NameOrder
    {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };
    using List = std::map<std::wstring, int, NameOrder>;

private:
    // What "profiles.xml" (or its backup) holds.
    struct sStoredList
    {
        unsigned int next_id = 1;
        std::wstring current_user;
        bool now_playing = false;
        List list;
    };

    static std::string listPath();
    static std::string backupPath();
    // Reads the list, else its backup; false when neither can be read.
    static bool readStoredList(sStoredList& out);
    static void readListFile(const std::string& path, sStoredList& out);

    void load();
    void addProfileEntry();
    // Writes the list when it is marked dirty (see above); throws when it cannot be written, and
    // the list stays dirty.
    void saveProfileList();
    // Writes the property file; nothing for the empty name.
    void save();
    void readPropertyFile();
    // Keeps the readable current list as the backup; a failure is logged only.
    void keepBackup();
    std::wstring listDocument() const;
    // Raises the next id above every listed id and every id that names a file of the profiles folder.
    void raiseNextId();
    void removeProfileFiles(const std::string& id);

    bool m_now_playing = false;
    std::wstring m_current_user;
    std::wstring m_name;
    int m_next_id = 1;
    List m_list;
    bool m_list_dirty = false;
    bool m_deleted = false;
    // Set once this object read the list (or started it): only then does it write or remove it.
    bool m_list_owned = false;
};

} // namespace Engine
