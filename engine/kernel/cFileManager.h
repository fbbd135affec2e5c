#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/kernel/iFileManager.h"
#include "engine/kernel/sEngineStartParams.h"

namespace Engine
{

class cPackArchive;

// The file manager: builds the name index once, at construction, and resolves names with one
// look-up afterwards.
//
// Folders: the program folder (where the program file lies); the data folder, program folder +
// the start-up record's data folder name ("Data"); the further folders of the start-up record,
// below the program folder; the user folder, $XDG_DATA_HOME (or ~/.local/share) + the game's
// directory name + "/", created 0700. The directory name is the attribute app_directory of the
// first "game" element of "sys/constants.xml" (read as an XML tree from the install side): one
// folder name or folders under folders ("Maker/Game" or "Maker\Game"), each a plain folder name (no
// "..", no leading "/", no drive prefix). When it is absent or refused, the window_title is used if
// it is one plain folder name, else the fixed name "farm".
//
// Disk paths keep their real case: the index maps each lower-cased name to the file's real name.
// Names beginning with "." are never indexed, nor anything below such a folder.
class cFileManager : public iFileManager
{
public:
    // Builds the index over programFolder (ends with "/" or not; backslashes become "/").
    // Pack archives are the files whose extension equals packExtension, ignoring case; the start-up
    // record's index filter, when set, is asked for each pack's file name (relative to its folder)
    // and may leave it out. Throws Engine::cString when a pack of the install side cannot be read
    // (naming it), when "sys/constants.xml" is missing or damaged, or when it names no directory
    // ("app_directory not defined."). A damaged pack in the user folder is logged and left out.
    cFileManager(const sEngineStartParams& params, const std::wstring& programFolder,
                 const std::string& packExtension = "pack");
    ~cFileManager() override;

    // The program file's folder with a final "/" (empty when the system does not tell).
    static std::wstring programFolder();
    // The folder name the constants asked for, after the checks above.
    const std::string& appDirectory() const { return m_app_directory; }

    const std::wstring& getSecondFolder() const override { return m_data_folder_w; }
    const std::wstring& getUserFolder() const override { return m_user_folder_w; }
    std::unique_ptr<iFile> openRealFile(const std::string& path, bool create) override;
    std::unique_ptr<iFile> openRealFileW(const std::wstring& path, bool create) override;
    bool diskFileExists(const std::string& path) override;
    bool diskFileExistsW(const std::wstring& path) override;
    void listFolderW(const std::wstring& folder, std::vector<std::wstring>& out, bool recurse) override;
    void moveFile(const std::string& source, const std::string& target) override;
    void moveFileW(const std::wstring& source, const std::wstring& target) override;
    std::unique_ptr<iFile> open(const std::string& name) override;
    std::unique_ptr<iFile> create(const std::string& name, bool truncate) override;
    bool removeUserFile(const std::string& name) override;
    bool quarantineUserFile(const std::string& name, std::string* aside_name = nullptr) override;
    std::string userFilePath(const std::string& name) override;
    void refreshUserFile(const std::string& name) override;
    bool exists(const std::string& name) override;
    bool isUserFile(const std::string& name) override;
    void findIndexed(const std::string& prefix, std::vector<std::string>& out, bool all) override;
    void listUserFolder(const std::string& folder, std::vector<std::string>& out) override;
    std::size_t readAll(const std::string& name, std::vector<std::uint8_t>& out) override;

    // Whether a relative name stays inside the folder it is relative to: not empty, no "..",
    // no leading "/", no backslash, no drive prefix.
    static bool isSafeRelativeName(const std::string& name);

private:
    // What stands behind one index name.
    struct sIndexEntry
    {
        // "" data folder, "#common#" user folder, the pack's file name, or the further folder's
        // tag letter.
        std::string source;
        // 1 data folder and its packs, 0 user folder and its packs, n + 2 further folder n.
        int kind = 1;
        // The file's name on disk, or the entry's name in its pack, in its real case.
        std::string real_name;
        // For a pack entry: the archive and the entry's place in its directory.
        std::shared_ptr<const cPackArchive> archive;
        std::uint64_t directory_offset = 0;
        std::uint64_t file_number = 0;
    };
    using Index = std::map<std::string, sIndexEntry>;

    void listFolder(const std::string& folder, std::vector<std::string>& out, bool recurse, int depth);
    std::vector<std::string> scanFolder(std::string folder);
    void registerFiles(const std::vector<std::string>& names, const std::string& source, int kind,
                       Index& target);
    void walkPacks(const std::string& folder, int kind, Index& target, bool userSide);
    std::string readAppDirectory();
    // The entry a lower-cased name resolves to, or null.
    const sIndexEntry* find(const std::string& key) const;
    void setUserEntry(const std::string& key, const std::string& realName);
    void indexMovedTarget(const std::string& target);

    std::string m_program_folder;
    std::string m_data_folder;
    std::string m_user_folder;
    std::wstring m_data_folder_w;
    std::wstring m_user_folder_w;
    std::vector<std::string> m_further_folders;
    std::string m_app_directory;
    // The loose files of the user folder: looked at first, so they shadow everything else.
    Index m_user;
    // Everything else: the data folder, its packs and the further folders, with the user folder's
    // pack entries laid over them. A name removed from m_user falls back to this map.
    Index m_install;
    std::set<std::string> m_packs;
    // Pack entries left out of the index (encrypted, an unknown method, too large, ...), by
    // lower-cased name, with the reason that opening them reports.
    std::map<std::string, std::string> m_left_out;
    std::string m_pack_extension;
    sEngineStartParams::IndexFilter m_index_filter = nullptr;
    // Lets a user file that is still open when the manager goes away find out, so it never
    // touches a dead index.
    std::shared_ptr<cFileManager*> m_alive;
};

} // namespace Engine
