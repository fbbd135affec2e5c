/*
 * Finds files by lower-cased name in two indexes, one for loose files of the user folder and one
 * for installed files and pack entries, and opens them from disk or from a pack. The constructor
 * fills the installed index first, because the name of the user folder comes from a constants file
 * read through it, and then scans the user folder. Reads look in the user index first, so a user
 * file hides an installed one of the same name. Creating, moving, deleting and setting aside files
 * update the user index, which must stay in step with the disk.
 */
#include "engine/kernel/cFileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/FileDescriptorIo.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cAtomicFile.h"
#include "engine/kernel/cPackArchive.h"
#include "engine/kernel/cRealFile.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/cZipFile.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"
#include "platform/Paths.h"

namespace Engine
{

namespace
{

// Marks an index entry as a loose file of the user folder. The other sources are the empty text
// for the data folder, a pack's file name, and "a", "b" and so on for the further folders.
const std::string kUserSource = "#common#";
constexpr const char* kConstantsName = "sys/constants.xml";
// The user folder's name when neither app_directory nor window_title can be used.
constexpr const char* kFallbackDirectory = "farm";
// The failure text in the constructor spells this number out, so the two change together.
constexpr std::size_t kMaxFurtherFolders = 16;
// Folders nested deeper than this are not walked (a guard against link loops).
constexpr int kMaxFolderDepth = 64;
// Longest file read whole.
constexpr std::uint64_t kMaxReadAll = 512ull * 1024 * 1024;

std::string lowered(std::string text)
{
    toLowerA(text);
    return text;
}

std::string slashed(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Lower-cased, so "Data.PACK" gives "pack". A dot before the last slash belongs to a folder:
// "v1.2/readme" has no extension.
std::string extensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return lowered(name.substr(dot + 1));
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A path without a folder part, or directly under "/", needs nothing made.
void makeFoldersOf(const std::string& path)
{
    const std::string folder = folderOf(path);
    if (!folder.empty())
        platform::makeFolders(folder);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// One plain folder name: no separators, no "." or "..", no drive prefix, no control characters.
bool isPlainFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    if (name.find_first_of("/\\") != std::string::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    // Unsigned, because a byte of a UTF-8 letter (0xC3, say) would be negative as a signed char
    // and pass for a control character.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// The user folder's path below the data home from a name of the constants: one folder name, or
// folders under folders separated by "/" (or "\"), each a plain folder name; empty when the name is
// not usable that way.
std::string userFolderPath(const std::string& name)
{
    const std::string path = slashed(name);
    if (path.empty() || path.front() == '/')
        return {};
    std::string checked;
    size_t start = 0;
    // "Games\Demo//" becomes "Games/Demo//" and is cut at 0, 6, 11 and 12; the last two pieces are
    // empty and skipped, which leaves "Games/Demo". One bad piece, as in "Games/../Demo", refuses
    // the whole name instead of being dropped.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string folder = path.substr(start, end - start);
        // A doubled or final separator names no folder.
        if (!folder.empty())
        {
            if (!isPlainFolderName(folder))
                return {};
            checked += (checked.empty() ? "" : "/") + folder;
        }
        start = end + 1;
    }
    return checked;
}

// Answers like rename: 0, or -1 with errno set. EEXIST means that the target name is taken, in the
// fallback too, and quarantineUserFile relies on it to try the next name.
int renameNoReplace(const std::string& from, const std::string& to)
{
    const int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result == 0 || (errno != EINVAL && errno != ENOSYS))
        return result;
    // A file system without the flag: look first, then rename.
    struct stat info
    {
    };
    // lstat does not follow links, so a link that leads nowhere also counts as a taken name.
    if (lstat(to.c_str(), &info) == 0)
    {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

} // namespace

cFileManager::cFileManager(const sEngineStartParams& params, const std::wstring& programFolder,
                           const std::string& packExtension)
    : m_pack_extension(lowered(packExtension)), m_index_filter(params.index_filter),
      m_alive(std::make_shared<cFileManager*>(this))
{
    m_program_folder = withSlash(slashed(wideToNarrow(programFolder)));
    // A null or empty data_folder means "Data"; with the program in "/opt/game/" the data folder
    // is then "/opt/game/Data/".
    const std::string dataName = params.data_folder != nullptr && params.data_folder[0] != '\0'
                                     ? slashed(params.data_folder)
                                     : std::string("Data");
    m_data_folder = withSlash(m_program_folder + dataName);
    m_data_folder_w = narrowToWide(m_data_folder);

    // The install side: data folder, its packs, further folders.
    registerFiles(scanFolder(m_data_folder), "", 1, m_install);
    // Packs come after the loose files, so a pack entry replaces a loose data file of the same
    // name. An unreadable pack here ends the start.
    walkPacks(m_data_folder, 1, m_install, false);
    if (params.further_folders != nullptr)
    {
        // The list ends at a null pointer or an empty string. Each folder is registered over what
        // came before, so a later folder wins over an earlier one and over the packs.
        for (size_t n = 0; params.further_folders[n] != nullptr && params.further_folders[n][0] != '\0'; ++n)
        {
            if (n >= kMaxFurtherFolders)
                failWithError("At most 16 further folders can be indexed.");
            const std::string folder = withSlash(m_program_folder + slashed(params.further_folders[n]));
            m_further_folders.push_back(folder);
            // Packs found there are not opened.
            registerFiles(scanFolder(folder), std::string(1, static_cast<char>('a' + n)),
                          static_cast<int>(n) + 2, m_install);
        }
    }

    // This must stand between the two scans: the constants file is found through the install
    // index, and the user folder's path is built from the answer.
    m_app_directory = readAppDirectory();
    m_user_folder = withSlash(wideToNarrow(commonAppDataFolder())) + m_app_directory + "/";
    m_user_folder_w = narrowToWide(m_user_folder);
    // A failure is only logged; the scan below then finds no folder and adds nothing.
    if (!platform::makeFolders(m_user_folder.substr(0, m_user_folder.size() - 1)))
        logErrorLine("The user folder \"" + m_user_folder + "\" cannot be created.");

    // The user side shadows the install side.
    m_packs.clear();
    // The pack list had to be emptied first: the further folders left their pack names in it, and
    // walkPacks would look for those in the user folder.
    registerFiles(scanFolder(m_user_folder), kUserSource, 0, m_user);
    // User packs go into the install index, where they replace installed names. Loose user files
    // still win over them, since find() asks the user index first.
    walkPacks(m_user_folder, 0, m_install, true);
    m_packs.clear();
}

// A file handed out by create() may outlive the manager. The null tells its callback that there is
// no index left to enter the name in.
cFileManager::~cFileManager()
{
    *m_alive = nullptr;
}

// The trailing slash is kept, so a relative name can be appended directly.
std::wstring cFileManager::programFolder()
{
    const std::string path = platform::programFilePath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::wstring() : narrowToWide(path.substr(0, slash + 1));
}

bool cFileManager::isSafeRelativeName(const std::string& name)
{
    return cPackArchive::isSafeEntryName(name);
}

// The order is app_directory, then window_title, then the fallback name. With app_directory "../x"
// and window_title "Demo" the first is refused and logged, and "Demo" is the answer. When both are
// empty, which includes a missing "game" element, the start fails.
std::string cFileManager::readAppDirectory()
{
    // Read like every other XML file, so its binary form and "copy" work; the user folder is not
    // indexed yet, so only the install side is read.
    const cXML constants(kConstantsName);
    iXML* game = nullptr;
    std::string appDirectory;
    std::string windowTitle;
    if (constants.getChild("game", game))
    {
        appDirectory = wideToUtf8(game->getAttribute(L"app_directory"));
        windowTitle = wideToUtf8(game->getAttribute(L"window_title"));
    }
    if (appDirectory.empty() && windowTitle.empty())
        failWithError("app_directory not defined.");
    // The directory may name folders under folders; the title is taken as one folder name.
    const std::string nested = userFolderPath(appDirectory);
    if (!nested.empty())
        return nested;
    // An empty result above stands for both an absent and a refused app_directory; the log line is
    // meant for the refused one.
    if (!appDirectory.empty())
        logErrorLine("The app_directory \"" + appDirectory +
                     "\" of sys/constants.xml is not a path of folder names below the user's data folder; it "
                     "is not used.");
    if (isPlainFolderName(windowTitle))
        return windowTitle;
    if (!windowTitle.empty())
        logErrorLine(
            "The window_title \"" + windowTitle +
            "\" of sys/constants.xml is not a plain folder name; it is not used for the user folder.");
    return kFallbackDirectory;
}

// ---- folders --------------------------------------------------------------------------------

void cFileManager::listFolder(const std::string& folder, std::vector<std::string>& out, bool recurse,
                              int depth)
{
    // An empty folder name stays empty and is read as ".", so its files come out without a prefix.
    // A folder that cannot be opened adds nothing and raises no error.
    const std::string path = withSlash(folder);
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    while (const dirent* found = readdir(dir))
    {
        // Skips "." and "..", without which the walk would never leave the folder, and hidden
        // files and folders with them.
        if (found->d_name[0] == '.')
            continue;
        const std::string full = path + found->d_name;
        bool isFolder = found->d_type == DT_DIR;
        bool isFile = found->d_type == DT_REG;
        // Some file systems do not report a type, and a link says nothing about its target; stat
        // answers both by following the link. A link to nothing is skipped.
        if (found->d_type == DT_UNKNOWN || found->d_type == DT_LNK)
        {
            struct stat info
            {
            };
            if (stat(full.c_str(), &info) != 0)
                continue;
            isFolder = S_ISDIR(info.st_mode);
            isFile = S_ISREG(info.st_mode);
        }
        if (isFile)
            files.push_back(full);
        else if (isFolder && recurse && depth < kMaxFolderDepth)
            folders.push_back(full);
    }
    // Closed before the subfolders are entered, so a deep tree does not hold one open handle per
    // level.
    closedir(dir);
    // A stable order, whatever the file system's.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // The files of a folder come before those of its subfolders.
    out.insert(out.end(), files.begin(), files.end());
    for (const std::string& sub : folders)
        listFolder(sub, out, true, depth + 1);
}

void cFileManager::listFolderW(const std::wstring& folder, std::vector<std::wstring>& out, bool recurse)
{
    std::vector<std::string> found;
    listFolder(wideToNarrow(folder), found, recurse, 0);
    for (const std::string& path : found)
        out.push_back(narrowToWide(path));
}

// The names come back relative to the folder: "/opt/game/Data/sys/a.xml" gives "sys/a.xml". The
// slash is added first so that the length cut off matches the prefix listFolder puts in front.
std::vector<std::string> cFileManager::scanFolder(std::string folder)
{
    folder = withSlash(folder);
    std::vector<std::string> found;
    listFolder(folder, found, true, 0);
    for (std::string& path : found)
        path.erase(0, folder.size());
    return found;
}

// An entry already in the target is replaced, so the order of the calls decides which file a name
// means. Pack files get no entry; their names are collected in m_packs for walkPacks.
void cFileManager::registerFiles(const std::vector<std::string>& names, const std::string& source, int kind,
                                 Index& target)
{
    for (const std::string& name : names)
    {
        if (extensionOf(name) == m_pack_extension)
        {
            m_packs.insert(name);
            continue;
        }
        // The key is lower-cased for the lookup, while real_name keeps the spelling the disk
        // needs. Of "A.txt" and "a.txt" in one folder the second wins, as it sorts later.
        sIndexEntry& entry = target[lowered(name)];
        // Reset as a whole, since the entry may have come from a pack: open() would follow an
        // archive pointer left behind instead of going to the folder.
        entry = sIndexEntry{};
        entry.source = source;
        entry.kind = kind;
        entry.real_name = name;
    }
}

// Each pack's entries are gathered in local lists and moved into the target after the whole
// directory was read, so a pack that fails halfway leaves the index as it was.
void cFileManager::walkPacks(const std::string& folder, int kind, Index& target, bool userSide)
{
    for (const std::string& pack : m_packs)
    {
        // Without a filter every pack is taken.
        if (m_index_filter != nullptr && !m_index_filter(pack.c_str()))
            continue;
        const std::string path = folder + pack;
        std::vector<std::pair<std::string, sIndexEntry>> found;
        std::set<std::string> names;
        std::vector<std::pair<std::string, std::string>> refusals;
        size_t refused = 0;
        std::string firstRefusal;
        // A user pack that is skipped must not leave its message behind for a later crash report.
        const std::string errorBefore = errorText();
        try
        {
            std::shared_ptr<cPackArchive> archive = cPackArchive::openPackForSearch(path);
            sPackEntry record;
            for (bool more = archive->packFindFirst(record); more; more = archive->packFindNext(record))
            {
                if (!record.name.empty() && record.name.back() == '/')
                    continue; // a folder record
                // The name is noted before the record is judged, so when the first record is
                // refused, a second one of the same name does not step in for it.
                const std::string key = lowered(record.name);
                // Other zip readers take the first record of a name; so does the index.
                if (!record.name_cut && !names.insert(key).second)
                {
                    logErrorLine("The pack \"" + path + "\" holds '" + record.name +
                                 "' more than once; its first record is used.");
                    continue;
                }
                const std::string reason = archive->rejectReason(record);
                if (!reason.empty())
                {
                    // Only the first reason goes to the log, with the count, so a pack with many
                    // refused entries costs one line there.
                    if (refused++ == 0)
                        firstRefusal = "'" + record.name + "': " + reason;
                    if (!record.name_cut)
                        refusals.emplace_back(key, "the pack \"" + path + "\" leaves it out: " + reason);
                    continue;
                }
                sIndexEntry entry;
                entry.source = pack;
                entry.kind = kind;
                entry.real_name = record.name;
                // Every entry shares the archive, which therefore lives as long as one entry, or a
                // file opened from it, still holds it.
                entry.archive = archive;
                entry.directory_offset = record.directory_offset;
                entry.file_number = record.file_number;
                found.emplace_back(key, std::move(entry));
            }
        }
        catch (const cString& error)
        {
            // The program cannot do without its own packs, so the failure is passed on; a pack in
            // the user folder is merely skipped.
            if (!userSide)
                failWithError("The pack \"" + path + "\" cannot be read: " + error.narrow());
            logErrorLine("The pack \"" + path +
                         "\" in the user folder cannot be read and is skipped: " + error.narrow());
            errorText() = errorBefore;
            continue;
        }
        if (refused > 0)
            logErrorLine("The pack \"" + path + "\": " + std::to_string(refused) +
                         " entries left out, the first " + firstRefusal + ".");
        // From here on the pack is known to be readable. Its entries replace earlier ones of the
        // same name, whether loose files or entries of packs walked before.
        for (auto& [name, entry] : found)
            target[name] = std::move(entry);
        // Asked for only when no other file of the name exists.
        for (auto& [name, reason] : refusals)
            m_left_out[name] = std::move(reason);
    }
}

// ---- disk files -----------------------------------------------------------------------------

std::unique_ptr<iFile> cFileManager::openRealFile(const std::string& path, bool create)
{
    // The path is taken as it is, without the index. Missing folders are made even when the file
    // itself has to exist already.
    const std::string target = slashed(path);
    makeFoldersOf(target);
    return std::make_unique<cRealFile>(target, cRealFile::kAccessRead | cRealFile::kAccessWrite,
                                       create ? cRealFile::kCreateAlways : cRealFile::kOpenExisting);
}

std::unique_ptr<iFile> cFileManager::openRealFileW(const std::wstring& path, bool create)
{
    return openRealFile(wideToNarrow(path), create);
}

bool cFileManager::diskFileExists(const std::string& path)
{
    // The test is whether the file can be opened for reading, so one without read permission
    // counts as absent.
    const int fd = descriptorOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool cFileManager::diskFileExistsW(const std::wstring& path)
{
    return diskFileExists(wideToNarrow(path));
}

void cFileManager::moveFile(const std::string& source, const std::string& target)
{
    const std::string from = slashed(source);
    const std::string to = slashed(target);
    makeFoldersOf(to);
    // rename replaces the target in one step: there is never a moment without it.
    if (std::rename(from.c_str(), to.c_str()) == 0)
    {
        // The source is gone from the disk, so its user entry goes too; an installed file of that
        // name becomes visible again.
        if (startsWith(from, m_user_folder))
            m_user.erase(lowered(from.substr(m_user_folder.size())));
        indexMovedTarget(to);
        return;
    }
    const std::string failure = "File \"" + source + "\" can't be moved into \"" + target + "\".\n";
    // EXDEV means that the two paths lie on different file systems, where rename cannot work; any
    // other error is final.
    if (errno != EXDEV)
        failWithError(failure + lastErrorText());

    // Another file system: copy into a new version of the target, which replaces the old one only
    // when complete. The source stays.
    try
    {
        cRealFile input(from, cRealFile::kAccessRead, cRealFile::kOpenExisting);
        cAtomicFile output(to, false);
        std::vector<char> buffer(128 * 1024);
        for (;;)
        {
            const std::int32_t got = input.read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
            if (got < 0)
                failWithError(failure + lastErrorText());
            if (got == 0)
                break;
            // A short write counts as a failure: the new version is discarded, so an incomplete
            // copy cannot take the old target's place.
            if (output.write(buffer.data(), static_cast<std::uint32_t>(got)) != got)
            {
                output.discard();
                failWithError(failure + lastErrorText());
            }
        }
        output.close();
    }
    catch (const cString& error)
    {
        // Errors raised in the loop already start with the failure text, while those from opening
        // the files do not; the check keeps the text from appearing twice.
        failWithError(error.narrow().find(failure) == 0 ? error.narrow() : failure + error.narrow());
    }
    indexMovedTarget(to);
}

void cFileManager::moveFileW(const std::wstring& source, const std::wstring& target)
{
    moveFile(wideToNarrow(source), wideToNarrow(target));
}

// A target outside the user folder gets no index entry; for it only the cached resource is
// dropped, under the path as given.
void cFileManager::indexMovedTarget(const std::string& target)
{
    std::string name = target;
    if (startsWith(target, m_user_folder))
    {
        name = target.substr(m_user_folder.size());
        if (isSafeRelativeName(name))
            setUserEntry(lowered(name), name);
    }
    // A resource cached from the file that was replaced must not outlive it.
    if (iResourceManager* resources = iResourceManager::getInstance())
        resources->forget(name);
}

// ---- index ----------------------------------------------------------------------------------

std::unique_ptr<iFile> cFileManager::open(const std::string& name)
{
    const sIndexEntry* const found = find(lowered(name));
    if (found == nullptr)
    {
        // A pack entry left out of the index says why, rather than that it does not exist.
        const auto leftOut = m_left_out.find(lowered(name));
        // Looked up after the index has failed, because another pack or folder may supply a file
        // whose entry was refused in one pack.
        if (leftOut != m_left_out.end())
            failWithError("File \"" + name + "\" cannot be opened: " + leftOut->second + ".");
        failWithError("File \"" + name + "\" not found.");
    }
    const sIndexEntry& entry = *found;
    constexpr std::uint32_t read = cRealFile::kAccessRead;
    constexpr int existing = cRealFile::kOpenExisting;
    if (entry.source.empty())
        return std::make_unique<cRealFile>(m_data_folder + entry.real_name, read, existing);
    if (entry.source == kUserSource)
        return std::make_unique<cRealFile>(m_user_folder + entry.real_name, read, existing);
    // This must come before the further folders: pack entries have kind 0 or 1, and taking 2 from
    // those would give no valid folder number.
    if (entry.archive != nullptr)
    {
        // The three fields kept in the index are what is handed on to identify the entry within
        // its archive.
        sPackEntry record;
        record.name = entry.real_name;
        record.directory_offset = entry.directory_offset;
        record.file_number = entry.file_number;
        return std::make_unique<cZipFile>(entry.archive, record);
    }
    // Kind 2 is the first further folder, so kind 3 leads to index 1.
    const auto folder = static_cast<size_t>(entry.kind - 2);
    return std::make_unique<cRealFile>(m_further_folders.at(folder) + entry.real_name, read, existing);
}

std::size_t cFileManager::readAll(const std::string& name, std::vector<std::uint8_t>& out)
{
    std::unique_ptr<iFile> file;
    try
    {
        file = open(name);
    }
    catch (...)
    {
        // A vector reused by the caller must not keep the bytes of an earlier file when this one
        // cannot be opened.
        out.clear();
        throw;
    }
    const std::uint32_t size = file->getSize();
    if (size > kMaxReadAll)
    {
        out.clear();
        failWithError("File \"" + name + "\" is too large to be read (" + std::to_string(size) + " bytes).");
    }
    // Every byte is overwritten below; a vector reused across calls is not cleared first.
    out.resize(size);
    std::uint32_t done = 0;
    // One read may deliver less than was asked for, so reading goes on until the size is reached;
    // zero or a negative count ends it early. An empty file skips the loop and gives 0.
    while (done < size)
    {
        const std::int32_t got = file->read(out.data() + done, size - done);
        if (got <= 0)
            break;
        done += static_cast<std::uint32_t>(got);
    }
    if (done < size)
    {
        out.clear();
        out.shrink_to_fit();
        // The file's own reason is preferred; without one the message gives the bytes that
        // arrived, such as "100 of 250 bytes arrived."
        const std::string cause = file->failureText();
        failWithError("Can't read file \"" + name + "\": " +
                      (cause.empty()
                           ? std::to_string(done) + " of " + std::to_string(size) + " bytes arrived."
                           : cause));
    }
    file->close();
    return size;
}

std::unique_ptr<iFile> cFileManager::create(const std::string& name, bool truncate)
{
    // A new file is named by this key on disk: "Saves\One.xml" becomes "saves/one.xml".
    const std::string key = lowered(slashed(name));
    if (!isSafeRelativeName(key) || key.back() == '/')
        failWithError("Can't create file \"" + name + "\": the name leaves the user folder.");
    // An existing user file keeps its real name.
    const auto found = m_user.find(key);
    const std::string real = found != m_user.end() ? found->second.real_name : key;
    const std::string path = m_user_folder + real;
    makeFoldersOf(path);
    // The name enters the user index when the callback runs, so until then exists() and open() do
    // not know a new file. The weak pointer lets the file be finished after the manager is gone.
    std::weak_ptr<cFileManager*> alive = m_alive;
    return std::make_unique<cAtomicFile>(path, !truncate,
                                         [alive, key, real]()
                                         {
                                             const auto owner = alive.lock();
                                             if (owner != nullptr && *owner != nullptr)
                                                 (*owner)->setUserEntry(key, real);
                                         });
}

// The key must already be lower-cased. The pointer leads into the index and must not be used after
// its entry is erased; null means that neither side has the name.
const cFileManager::sIndexEntry* cFileManager::find(const std::string& key) const
{
    if (const auto user = m_user.find(key); user != m_user.end())
        return &user->second;
    const auto installed = m_install.find(key);
    return installed != m_install.end() ? &installed->second : nullptr;
}

// Changes the index alone, not the disk. The key is the lower-cased name, realName the spelling
// below the user folder.
void cFileManager::setUserEntry(const std::string& key, const std::string& realName)
{
    sIndexEntry& entry = m_user[key];
    entry = sIndexEntry{};
    entry.source = kUserSource;
    entry.kind = 0;
    entry.real_name = realName;
}

// A file missing from the index is still tried, under its lower-cased name. The entry is erased
// only after the file is gone, and an installed file of that name then shows through again.
bool cFileManager::removeUserFile(const std::string& name)
{
    const std::string key = lowered(slashed(name));
    if (!isSafeRelativeName(key))
        return false;
    const auto found = m_user.find(key);
    const std::string real = found != m_user.end() ? found->second.real_name : key;
    if (::unlink((m_user_folder + real).c_str()) != 0)
        return false;
    m_user.erase(key);
    return true;
}

// Renames a loose user file out of the way, so that the installed file of the same name, if there
// is one, is found again. The renamed file gets no index entry here.
bool cFileManager::quarantineUserFile(const std::string& name, std::string* aside_name)
{
    const std::string key = lowered(slashed(name));
    const auto found = m_user.find(key);
    if (found == m_user.end())
        return false;
    const std::string path = m_user_folder + found->second.real_name;
    // The suffixes tried are ".corrupt", ".corrupt.1" and so on up to ".corrupt.999"; a taken one
    // is passed over, so earlier damaged copies survive.
    for (int n = 0; n < 1000; ++n)
    {
        // Appended: GCC 12 warns falsely of overlapping copies (-Wrestrict) in a literal + a new string.
        const std::string suffix =
            std::string(".corrupt") + (n == 0 ? std::string() : std::string(".").append(std::to_string(n)));
        const std::string aside = path + suffix;
        if (renameNoReplace(path, aside) == 0)
        {
            logErrorLine("The user file \"" + path + "\" is damaged; it is kept as \"" + aside + "\".");
            m_user.erase(key);
            // The caller gets its own spelling of the name with the suffix, not the real name on
            // disk.
            if (aside_name)
                *aside_name = name + suffix;
            return true;
        }
        // Only a taken name is worth another try; any other error would meet the next suffix as
        // well.
        if (errno != EEXIST)
            break;
    }
    logErrorLine("The damaged user file \"" + path + "\" cannot be renamed aside: " + lastErrorText());
    return false;
}

// Gives the path whether or not the file exists; an empty answer means that the name was refused.
std::string cFileManager::userFilePath(const std::string& name)
{
    const std::string key = lowered(slashed(name));
    if (!isSafeRelativeName(key) || key.back() == '/')
        return std::string();
    // As create() names it: an existing user file keeps its real name.
    const auto found = m_user.find(key);
    return m_user_folder + (found != m_user.end() ? found->second.real_name : key);
}

// Brings the index in line with the disk for one name: a regular file gets an entry, anything else
// loses it.
void cFileManager::refreshUserFile(const std::string& name)
{
    const std::string path = userFilePath(name);
    if (path.empty())
        return;
    const std::string key = lowered(slashed(name));
    struct stat status{};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        setUserEntry(key, path.substr(m_user_folder.size()));
    else
        m_user.erase(key);
    // A resource cached from the file that was replaced must not outlive it.
    if (iResourceManager* resources = iResourceManager::getInstance())
        resources->forget(key);
}

bool cFileManager::exists(const std::string& name)
{
    return find(lowered(name)) != nullptr;
}

// Knows loose files only: a file inside a pack of the user folder answers false, as its entry is
// in the install index.
bool cFileManager::isUserFile(const std::string& name)
{
    return m_user.count(lowered(name)) != 0;
}

void cFileManager::findIndexed(const std::string& prefix, std::vector<std::string>& out, bool all)
{
    // The names given out are the lower-cased keys, not the real spellings. With all set, an empty
    // prefix matches every name.
    const std::string key = lowered(prefix);
    if (!all)
    {
        if (find(key) != nullptr)
            out.push_back(key);
        return;
    }
    // Both maps are sorted: merge their matching names, each name once.
    auto user = m_user.lower_bound(key);
    auto installed = m_install.lower_bound(key);
    const auto userMatches = [&] { return user != m_user.end() && startsWith(user->first, key); };
    const auto installedMatches = [&]
    { return installed != m_install.end() && startsWith(installed->first, key); };
    while (userMatches() || installedMatches())
    {
        // With "m/a" and "m/c" on the user side and "m/b" and "m/c" installed, the result is
        // "m/a", "m/b", "m/c"; the shared name moves both sides on.
        if (!installedMatches() || (userMatches() && user->first < installed->first))
            out.push_back((user++)->first);
        else if (!userMatches() || installed->first < user->first)
            out.push_back((installed++)->first);
        else
        {
            out.push_back(user->first);
            ++user;
            ++installed;
        }
    }
}

// Reads the disk rather than the index, one level deep, and leaves packs out. The folder's letter
// case is not changed, so it must match the disk.
void cFileManager::listUserFolder(const std::string& folder, std::vector<std::string>& out)
{
    const std::string name = slashed(folder);
    if (!name.empty() && !isSafeRelativeName(name))
        return;
    const std::string path = m_user_folder + name;
    std::vector<std::string> found;
    listFolder(path, found, false, 0);
    for (const std::string& file : found)
    {
        // The cut is as long as the path given, so the names come out bare when the folder is
        // empty or ends with a slash.
        std::string relative = file.substr(path.size());
        if (extensionOf(relative) != m_pack_extension)
            out.push_back(std::move(relative));
    }
}

} // namespace Engine
