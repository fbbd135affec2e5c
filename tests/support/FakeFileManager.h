#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"

namespace test
{

// An in-memory file manager for tests. Being an Engine::iFileManager, it is the process's file
// manager singleton for its lifetime, so create at most one at a time.
//
// Two layers of named files: shipped files (what the data folder and its packs would hold) and
// user files, which shadow shipped files of the same name. Names are compared ignoring ASCII case
// (stored lower-cased), never across separators. Files opened for reading are snapshots; files from
// create() reach the user layer when they are closed or deleted (not when deleted while an exception
// unwinds), as the real manager commits them.
// quarantineUserFile() moves a user file to "<name>.corrupt" (then ".corrupt.1", ...) among the user
// files. moveFile() between two paths inside getUserFolder() renames a user file; other disk paths
// (openRealFile, listFolderW, moves elsewhere, ...) are not modelled: they throw or answer false.
class FakeFileManager : public Engine::iFileManager
{
public:
    using Bytes = std::vector<std::uint8_t>;

    FakeFileManager() = default;

    // Adds or replaces a shipped (user) file.
    FakeFileManager& addShipped(const std::string& name, const std::string& bytes)
    {
        m_shipped[lower(name)] = Bytes(bytes.begin(), bytes.end());
        return *this;
    }
    FakeFileManager& addUser(const std::string& name, const std::string& bytes)
    {
        m_user[lower(name)] = Bytes(bytes.begin(), bytes.end());
        return *this;
    }

    bool hasShipped(const std::string& name) const { return m_shipped.count(lower(name)) != 0; }
    bool hasUser(const std::string& name) const { return m_user.count(lower(name)) != 0; }
    // The content of a user file ("" when there is none).
    std::string userContent(const std::string& name) const
    {
        auto found = m_user.find(lower(name));
        return found == m_user.end() ? std::string()
                                     : std::string(found->second.begin(), found->second.end());
    }
    // create() of this name (ignoring case) fails as a full or read-only disk does; "" lets it pass.
    void refuseCreating(const std::string& name) { m_refused = lower(name); }
    // Files opened with open() and not yet closed.
    int openFileCount() const { return *m_open_reads; }
    // How many times the name was opened or read whole (ignoring case).
    int readCount(const std::string& name) const
    {
        auto found = m_reads.find(lower(name));
        return found == m_reads.end() ? 0 : found->second;
    }

    const std::wstring& getSecondFolder() const override { return m_data_folder; }
    const std::wstring& getUserFolder() const override { return m_user_folder; }

    std::unique_ptr<Engine::iFile> openRealFile(const std::string& path, bool) override { unmodelled(path); }
    std::unique_ptr<Engine::iFile> openRealFileW(const std::wstring&, bool) override
    {
        unmodelled("(wide path)");
    }
    bool diskFileExists(const std::string&) override { return false; }
    bool diskFileExistsW(const std::wstring&) override { return false; }
    void listFolderW(const std::wstring&, std::vector<std::wstring>&, bool) override {}
    void moveFile(const std::string& source, const std::string& target) override
    {
        const std::string user = wideToNarrow(m_user_folder);
        auto found = source.compare(0, user.size(), user) == 0 ? m_user.find(lower(source.substr(user.size())))
                                                                : m_user.end();
        if (found == m_user.end() || target.compare(0, user.size(), user) != 0)
            unmodelled(source);
        Bytes bytes = std::move(found->second);
        m_user.erase(found);
        m_user[lower(target.substr(user.size()))] = std::move(bytes);
    }
    void moveFileW(const std::wstring&, const std::wstring&) override { unmodelled("(wide path)"); }

    std::unique_ptr<Engine::iFile> open(const std::string& name) override
    {
        return std::make_unique<MemoryFile>(find(name), nullptr, m_open_reads);
    }

    std::unique_ptr<Engine::iFile> create(const std::string& name, bool truncate) override
    {
        std::string key = lower(name);
        std::replace(key.begin(), key.end(), '\\', '/');
        if (!m_refused.empty() && key == m_refused)
            throw Engine::cString("Can't create file \"" + name + "\".");
        Bytes start;
        if (!truncate)
        {
            auto found = m_user.find(key);
            if (found == m_user.end())
                throw Engine::cString("Can't open file \"" + name + "\".");
            start = found->second;
        }
        return std::make_unique<MemoryFile>(std::move(start),
                                            [this, key](Bytes bytes) { m_user[key] = std::move(bytes); });
    }

    bool removeUserFile(const std::string& name) override { return m_user.erase(lower(name)) != 0; }

    bool quarantineUserFile(const std::string& name, std::string* aside_name = nullptr) override
    {
        auto found = m_user.find(lower(name));
        if (found == m_user.end())
            return false;
        std::string suffix = ".corrupt";
        for (int n = 1; m_user.count(found->first + suffix) != 0; ++n)
            suffix = ".corrupt." + std::to_string(n);
        Bytes bytes = std::move(found->second);
        const std::string aside = found->first + suffix;
        m_user.erase(found);
        m_user[aside] = std::move(bytes);
        if (aside_name)
            *aside_name = name + suffix;
        return true;
    }

    // Its files are in memory: a writer that works on the disk has nothing to write to.
    std::string userFilePath(const std::string&) override { return std::string(); }
    void refreshUserFile(const std::string&) override {}

    bool exists(const std::string& name) override
    {
        const std::string key = lower(name);
        return m_user.count(key) != 0 || m_shipped.count(key) != 0;
    }
    bool isUserFile(const std::string& name) override { return m_user.count(lower(name)) != 0; }

    void findIndexed(const std::string& prefix, std::vector<std::string>& out, bool all) override
    {
        const std::string key = lower(prefix);
        std::map<std::string, int> names;
        for (const auto& layer : {&m_shipped, &m_user})
            for (const auto& entry : *layer)
                names[entry.first];
        for (const auto& entry : names)
        {
            if (all ? entry.first.compare(0, key.size(), key) == 0 : entry.first == key)
                out.push_back(entry.first);
        }
    }

    void listUserFolder(const std::string& folder, std::vector<std::string>& out) override
    {
        const std::string key = lower(folder);
        for (const auto& entry : m_user)
        {
            if (entry.first.compare(0, key.size(), key) != 0)
                continue;
            const std::string rest = entry.first.substr(key.size());
            const std::size_t inner = rest.find('/', rest.empty() || rest[0] != '/' ? 0 : 1);
            if (inner == std::string::npos && !endsWith(rest, ".pack"))
                out.push_back(rest);
        }
    }

    std::size_t readAll(const std::string& name, std::vector<std::uint8_t>& out) override
    {
        out = find(name);
        return out.size();
    }

private:
    // A file held in memory; a writable one hands its bytes to commit when it is closed.
    class MemoryFile : public Engine::iFile
    {
    public:
        using Commit = std::function<void(Bytes)>;

        MemoryFile(Bytes bytes, Commit commit, std::shared_ptr<int> open_count = nullptr)
            : m_bytes(std::move(bytes)), m_commit(std::move(commit)), m_uncaught(std::uncaught_exceptions()),
              m_open_count(std::move(open_count))
        {
            if (m_open_count)
                ++*m_open_count;
        }
        // Commits as close() does, except while an exception unwinds the stack: that version is
        // thrown away, as the real manager's user files do.
        ~MemoryFile() override
        {
            if (std::uncaught_exceptions() > m_uncaught)
                m_commit = nullptr;
            close();
        }

        std::uint32_t getSize() override { return m_open ? static_cast<std::uint32_t>(m_bytes.size()) : 0; }
        std::int32_t seek(std::int32_t offset, int origin) override
        {
            if (!m_open)
                return 0;
            const std::int64_t base = origin == kSeekCurrent ? static_cast<std::int64_t>(m_pos)
                                      : origin == kSeekEnd   ? static_cast<std::int64_t>(m_bytes.size())
                                                             : 0;
            const std::int64_t target = base + offset;
            if (target < 0)
                return -1;
            m_pos = static_cast<std::size_t>(target);
            return static_cast<std::int32_t>(m_pos);
        }
        std::int32_t read(void* buffer, std::uint32_t count) override
        {
            if (!m_open)
                return -1;
            const std::size_t n =
                m_pos >= m_bytes.size() ? 0 : std::min<std::size_t>(count, m_bytes.size() - m_pos);
            if (n != 0)
                std::memcpy(buffer, m_bytes.data() + m_pos, n);
            m_pos += n;
            return static_cast<std::int32_t>(n);
        }
        std::int32_t write(const void* buffer, std::uint32_t count) override
        {
            if (!m_open || !m_commit)
                return -1;
            if (m_bytes.size() < m_pos + count)
                m_bytes.resize(m_pos + count);
            if (count != 0)
                std::memcpy(m_bytes.data() + m_pos, buffer, count);
            m_pos += count;
            return static_cast<std::int32_t>(count);
        }
        int close() override
        {
            if (!m_open)
                return -1;
            m_open = false;
            if (m_open_count)
                --*m_open_count;
            if (m_commit)
                m_commit(std::move(m_bytes));
            return 0;
        }

    private:
        Bytes m_bytes;
        Commit m_commit;
        int m_uncaught = 0;
        std::size_t m_pos = 0;
        bool m_open = true;
        std::shared_ptr<int> m_open_count;
    };

    static std::string lower(std::string name)
    {
        for (char& c : name)
        {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return name;
    }
    static bool endsWith(const std::string& text, const std::string& tail)
    {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    [[noreturn]] static void unmodelled(const std::string& path)
    {
        throw Engine::cString("FakeFileManager does not model disk paths: \"" + path + "\".");
    }

    // The bytes the name resolves to (user layer first); throws the real manager's not-found text.
    const Bytes& find(const std::string& name)
    {
        const std::string key = lower(name);
        ++m_reads[key];
        if (auto found = m_user.find(key); found != m_user.end())
            return found->second;
        if (auto found = m_shipped.find(key); found != m_shipped.end())
            return found->second;
        throw Engine::cString("File \"" + name + "\" not found.");
    }

    std::map<std::string, Bytes> m_shipped;
    std::map<std::string, Bytes> m_user;
    std::map<std::string, int> m_reads;
    std::wstring m_data_folder = L"/fake/Data/";
    std::wstring m_user_folder = L"/fake/user/";
    std::string m_refused;
    std::shared_ptr<int> m_open_reads = std::make_shared<int>(0);
};

} // namespace test
