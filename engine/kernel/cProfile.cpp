#include "engine/kernel/cProfile.h"
#include "engine/kernel/ErrorReport.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/Utf16File.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/XmlEscape.h"
#include "engine/kernel/cProfileProperties.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/iConstants.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"

namespace Engine
{

namespace
{

NewGameCallback g_new_game = nullptr;

const char* const kListName = "profiles.xml";
const char* const kBackupSuffix = ".bak";

iFileManager& fileManager()
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        throw cString("Player profiles need the file manager.");
    return *files;
}

void forget(const std::string& path)
{
    if (iResourceManager* resources = iResourceManager::getInstance())
        resources->forget(path);
}

// The tree of a profile file, read by the XML reader, which renames a damaged user file aside
// (".corrupt") before it throws. Not taken from the resource cache: these files are rewritten during
// the run, and a cached tree that is forgotten after a write would never be freed.
std::unique_ptr<cXML> readTree(const std::string& path)
{
    return std::make_unique<cXML>(path);
}

// The id a file of the profiles folder is named by: a run of at least 8 digits followed by "."
// ("00000007.xml", "00000007.save.bak"); 0 for other names and ids beyond the int range.
long long idOfFileName(const std::string& name)
{
    std::size_t digits = 0;
    long long id = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
    {
        id = std::min<long long>(id * 10 + (name[digits] - '0'), static_cast<long long>(INT_MAX) + 1);
        ++digits;
    }
    if (digits < 8 || digits >= name.size() || name[digits] != '.' || id > INT_MAX)
        return 0;
    return id;
}

void appendAttribute(std::wstring& out, const wchar_t* name, const std::wstring& value)
{
    out += name;
    out += L"=\"";
    out += value;
    out += L"\" ";
}

// A sort key per code point that orders texts as their UTF-16 code units do: code points from
// U+10000 (two units beginning with D800-DBFF) come before U+E000-U+FFFF. Lone surrogates and
// values beyond U+10FFFF, which no valid name holds, get keys of their own after those.
std::uint64_t unitOrderKey(wchar_t c)
{
    const auto cp = static_cast<std::uint64_t>(static_cast<std::uint32_t>(c));
    if (cp < 0xD800)
        return cp;
    if (cp >= 0x10000 && cp <= 0x10FFFF)
        return 0xD800 + (cp - 0x10000);
    if (cp <= 0xDFFF)
        return 0x110000 + cp;
    if (cp <= 0xFFFF)
        return 0x120000 + cp;
    return 0x200000 + cp;
}

} // namespace

void setNewGameCallback(NewGameCallback callback)
{
    g_new_game = callback;
}

NewGameCallback getNewGameCallback()
{
    return g_new_game;
}

bool cProfile::NameOrder::operator()(const std::wstring& a, const std::wstring& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y)
                                        { return unitOrderKey(x) < unitOrderKey(y); });
}

// ---- names, paths and the property tables ------------------------------------------------------

bool cProfile::isNameCharacter(wchar_t c)
{
    const auto cp = static_cast<std::uint32_t>(c);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
        return false;
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return false;
    return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

bool cProfile::isValidName(const std::wstring& name)
{
    return !name.empty() && name.size() <= kMaxNameLength &&
           std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::string cProfile::idText(int id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08d", id);
    return text;
}

std::string cProfile::getProfilesFolder()
{
    std::string folder;
    if (iConstants* constants = iConstants::getInstance())
        constants->getString(L"game", L"profiles", folder);
    toLowerA(folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string cProfile::listPath()
{
    return getProfilesFolder() + kListName;
}

std::string cProfile::backupPath()
{
    return listPath() + kBackupSuffix;
}

cProfileProperties& cProfile::properties()
{
    static cProfileProperties tables;
    return tables;
}

void cProfile::clearProperties()
{
    properties().clear();
}

// ---- reading the list ---------------------------------------------------------------------------

void cProfile::readListFile(const std::string& path, sStoredList& out)
{
    const std::unique_ptr<cXML> root = readTree(path);

    sStoredList read;
    parseUInt(read.next_id, root->getAttribute(L"NextID"));
    read.current_user = root->getAttribute(L"CurrentUser");
    parseBool(read.now_playing, root->getAttribute(L"NowPlaying"));
    iXML* child = nullptr;
    for (std::size_t index = 0; root->getChildAt(index, child); ++index)
    {
        const std::wstring& name = child->getAttribute(L"Name");
        unsigned int id = 0;
        parseUInt(id, child->getAttribute(L"ID"));
        // A nameless entry would stand for "no player"; an id beyond the int range cannot name files.
        if (name.empty() || id > static_cast<unsigned int>(INT_MAX))
        {
            logErrorLine("The profile list \"" + path +
                         "\" has an entry without a name or with a bad id (\"" + wideToNarrow(name) +
                         "\"); it is left out.");
            continue;
        }
        read.list.emplace(name, static_cast<int>(id)); // a later entry of the same name is ignored
    }
    out = std::move(read);
}

bool cProfile::readStoredList(sStoredList& out)
{
    iFileManager& files = fileManager();
    const std::string main = listPath();
    const std::string backup = backupPath();
    for (const std::string& path : {main, backup})
    {
        if (!files.exists(path))
            continue;
        try
        {
            readListFile(path, out);
            if (path == backup)
            {
                logErrorLine("The profile list \"" + main + "\" is missing or damaged; its backup \"" +
                             backup + "\" is used.");
            }
            return true;
        }
        catch (...)
        {
            // The reader has renamed a damaged user file aside (".corrupt").
            logErrorLine("The profile list \"" + path + "\" cannot be read: " + currentExceptionText());
        }
    }
    return false;
}

std::wstring cProfile::readCurrentUser()
{
    if (!iFileManager::getInstance())
        return std::wstring();
    sStoredList stored;
    if (!readStoredList(stored))
        return std::wstring();
    if (stored.current_user.empty() && !stored.list.empty())
        return stored.list.begin()->first;
    return stored.current_user;
}

bool cProfile::profilesFileExists()
{
    iFileManager* files = iFileManager::getInstance();
    return files && (files->exists(listPath()) || files->exists(backupPath()));
}

// ---- life of the profile object -----------------------------------------------------------------

cProfile::cProfile(const std::wstring& name) : m_name(name)
{
    if (g_new_game)
        g_new_game();
    load();
}

cProfile::~cProfile()
{
    if (!m_deleted)
    {
        m_now_playing = false;
        if (m_list_owned)
        {
            m_list_dirty = true;
            try
            {
                saveProfileList();
            }
            catch (...)
            {
                logErrorLine("The profile list was not saved: " + currentExceptionText());
            }
        }
        try
        {
            save();
        }
        catch (...)
        {
            logErrorLine("The profile's properties were not saved: " + currentExceptionText());
        }
    }
    clearProperties();
}

void cProfile::load()
{
    if (m_name.empty())
        return;
    m_list_owned = true;

    sStoredList stored;
    if (readStoredList(stored))
    {
        m_next_id = static_cast<int>(std::clamp<unsigned int>(stored.next_id, 1, INT_MAX));
        m_current_user = stored.current_user;
        m_now_playing = stored.now_playing;
        m_list = std::move(stored.list);
        if (m_current_user != m_name)
        {
            m_current_user = m_name;
            m_list_dirty = true;
        }
        raiseNextId();
        if (m_list.count(m_name) == 0)
            addProfileEntry();
        readPropertyFile();
    }
    else
    {
        m_current_user = m_name;
        raiseNextId();
        addProfileEntry();
    }

    m_now_playing = true;
    m_list_dirty = true;
    try
    {
        saveProfileList();
    }
    catch (...)
    {
        // The list stays dirty: the destructor tries again.
        logErrorLine("The profile list was not saved: " + currentExceptionText());
    }
}

void cProfile::raiseNextId()
{
    long long next = m_next_id;
    for (const auto& entry : m_list)
        next = std::max<long long>(next, static_cast<long long>(entry.second) + 1);
    std::vector<std::string> names;
    fileManager().listUserFolder(getProfilesFolder(), names);
    for (const std::string& name : names)
    {
        if (const long long id = idOfFileName(name); id > 0)
            next = std::max(next, id + 1);
    }
    m_next_id = static_cast<int>(std::min<long long>(next, INT_MAX));
}

void cProfile::addProfileEntry()
{
    const int id = m_next_id;
    if (m_next_id < INT_MAX)
        ++m_next_id;
    m_list.emplace(m_name, id);
    clearProperties();
    if (g_new_game)
        g_new_game();
    m_list_dirty = true;
}

void cProfile::readPropertyFile()
{
    const std::string path = getProfilesFolder() + getId() + ".xml";
    if (!fileManager().exists(path))
        return;
    try
    {
        properties().read(*readTree(path));
    }
    catch (...)
    {
        // The reader has renamed a damaged file aside; the profile starts without properties.
        logErrorLine("The profile's properties \"" + path + "\" cannot be read: " + currentExceptionText());
    }
}

std::string cProfile::getId() const
{
    const auto found = m_list.find(m_name);
    if (found == m_list.end())
        throw "ProfileID error.";
    return idText(found->second);
}

void cProfile::getProfileNames(std::vector<std::wstring>& out) const
{
    for (const auto& entry : m_list)
        out.push_back(entry.first);
}

// ---- writing ------------------------------------------------------------------------------------

std::wstring cProfile::listDocument() const
{
    std::wstring out = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Profiles ";
    appendAttribute(out, L"NextID", std::to_wstring(static_cast<unsigned int>(m_next_id)));
    appendAttribute(out, L"CurrentUser", escapeXmlAttribute(m_current_user));
    appendAttribute(out, L"NowPlaying", m_now_playing ? L"1" : L"0");
    out += L">\n";
    for (const auto& [name, id] : m_list)
    {
        out += L"<Profile ";
        appendAttribute(out, L"Name", escapeXmlAttribute(name));
        appendAttribute(out, L"ID", std::to_wstring(static_cast<unsigned int>(id)));
        out += L"/>\n";
    }
    out += L"</Profiles>";
    return out;
}

void cProfile::keepBackup()
{
    iFileManager& files = fileManager();
    const std::string main = listPath();
    const std::string backup = backupPath();
    if (!files.isUserFile(main))
        return;
    try
    {
        std::vector<std::uint8_t> bytes;
        files.readAll(main, bytes);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // A damaged list is no backup: the older one is worth more.
        try
        {
            cXML::fromBytes(text, main);
        }
        catch (...)
        {
            return;
        }
        std::unique_ptr<iFile> file = files.create(backup, true);
        if (file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) !=
            static_cast<std::int32_t>(bytes.size()))
            throw cString("Can't write file \"" + backup + "\".");
        file->close();
        forget(backup);
    }
    catch (...)
    {
        logErrorLine("The backup of the profile list was not made: " + currentExceptionText());
    }
}

void cProfile::saveProfileList()
{
    if (!m_list_dirty)
        return;
    m_list_dirty = false;
    try
    {
        iFileManager& files = fileManager();
        const std::string main = listPath();
        const std::string backup = backupPath();
        if (!m_list.empty())
        {
            keepBackup();
            writeUtf16File(listDocument(), main);
            forget(main);
        }
        else
        {
            // The backup goes first, so that it never brings back a list that was emptied.
            forget(backup);
            forget(main);
            files.removeUserFile(backup);
            files.removeUserFile(main);
        }
    }
    catch (...)
    {
        m_list_dirty = true;
        throw;
    }
}

void cProfile::save()
{
    if (m_name.empty())
        return;
    const std::string path = getProfilesFolder() + getId() + ".xml";
    writeUtf16File(properties().toDocument(), path);
    forget(path);
}

void cProfile::deleteProfile(const std::wstring& name)
{
    const auto found = m_list.find(name);
    if (found == m_list.end())
        return;
    // Deleting another player: this object's own player is left behind with the object, so its
    // values are written now rather than lost.
    if (name != m_name)
        save();
    const std::string id = idText(found->second);
    // Until the shorter list is on disk nothing changes for good: a failed write puts this object back as
    // it was, so it never saves its player's values under another player's id, and no file is removed.
    List kept_list = m_list;
    const std::wstring kept_name = m_name;
    const std::wstring kept_current_user = m_current_user;
    const bool kept_dirty = m_list_dirty;
    m_list.erase(found);
    m_name = m_list.empty() ? std::wstring() : m_list.begin()->first;
    m_current_user = m_name;
    m_list_dirty = true;
    try
    {
        saveProfileList();
    }
    catch (...)
    {
        m_list = std::move(kept_list);
        m_name = kept_name;
        m_current_user = kept_current_user;
        m_list_dirty = kept_dirty;
        throw;
    }
    m_deleted = true;
    removeProfileFiles(id);
}

void cProfile::removeProfileFiles(const std::string& id)
{
    iFileManager& files = fileManager();
    const std::string folder = getProfilesFolder();
    const std::string prefix = id + ".";
    std::vector<std::string> names;
    files.listUserFolder(folder, names);
    for (const std::string& name : names)
    {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        forget(folder + name);
        if (!files.removeUserFile(folder + name))
            logErrorLine("The profile file \"" + folder + name + "\" could not be removed.");
    }
}

} // namespace Engine
