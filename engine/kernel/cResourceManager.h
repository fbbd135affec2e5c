#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/kernel/iResourceManager.h"

namespace Engine
{

class cXMLResource;

// The resource cache (see iResourceManager). Resources are held by raw pointer: the manager deletes
// them in purges and in its destructor, and a resource deleted by anyone else leaves the tables
// through unregister() (called from cResource's destructor).
//
// While the manager exists it is also where XML "copy" of another file finds that file's tree
// (cXML::setTreeSource), so such trees are read once and stay cached.
class cResourceManager final : public iResourceManager
{
public:
    // Throws "Object already exist." when a resource manager exists.
    cResourceManager();
    ~cResourceManager() override;

    iXML* getXML(const std::string& path) override;
    iResource* getResource(const std::string& path, int kind) override;
    iResource* get(const std::string& path) override;

    void registerLoader(int kind, Loader loader) override;
    bool hasLoader(int kind) const override;

    iResource* lookup(const std::string& path) const override;
    void forget(const std::string& path) override;
    void unregister(const iResource* resource) override;

    void unloadDeviceResources() override;
    void reloadDeviceResources() override;
    void reloadTextures() override;

    const std::string& getName(const iResource* resource) const override;
    void getCachedNames(std::set<std::string>& out) const override;
    void purgeUnreferenced() override;
    std::uint64_t getStaleCount() const override { return m_stale_count; }

private:
    // The counted request behind every getter: the cached resource of the (lower-cased) path after a
    // kind check and addRef(), or a new one from the kind's loader, entered in the tables.
    iResource* request(const std::string& path, int kind);
    cXMLResource* requestXML(const std::string& path);
    // The cached resource of a path in any case, found without a lower-cased copy, or nullptr.
    iResource* find(std::string_view path) const;
    void enter(const std::string& loweredPath, iResource* resource);
    void remove(const std::string& loweredPath);

    // ASCII case-insensitive hashing and comparing, so a path is found in whatever case it is asked.
    struct sPathHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const;
    };
    struct sPathEqual
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::map<std::string, iResource*> m_cache;       // lower-cased path -> resource, walked in order
    std::unordered_map<std::string, iResource*, sPathHash, sPathEqual> m_index; // the same, for look-ups
    std::map<const iResource*, std::string> m_names; // the reverse of m_cache
    std::set<iResource*> m_device;                   // textures, vertex shaders, meshes
    std::map<int, Loader> m_loaders;                 // every kind but XML
    std::uint64_t m_stale_count = 0;
};

} // namespace Engine
