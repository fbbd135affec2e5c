#include "engine/kernel/cResourceManager.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/cXMLResource.h"

namespace Engine
{

namespace
{

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string loweredPath(std::string path)
{
    toLowerA(path);
    return path;
}

// Kinds that can have a loader: everything loaded from a file except XML, which is built in.
bool isLoadableKind(int kind)
{
    return kind >= ResourceKind::kTexture && kind <= ResourceKind::kAnimation && kind != ResourceKind::kXML;
}

} // namespace

cResourceManager::cResourceManager()
{
    cXML::setTreeSource([this](const std::string& fileName) -> iXML* { return getXML(fileName); });
}

cResourceManager::~cResourceManager()
{
    cXML::setTreeSource({});
    // Each resource leaves the tables before it is deleted, so a resource class that does not
    // unregister itself cannot keep this loop going; one that does finds nothing left to remove.
    while (!m_cache.empty())
    {
        iResource* resource = m_cache.begin()->second;
        unregister(resource);
        delete resource;
    }
}

iXML* cResourceManager::getXML(const std::string& path)
{
    return requestXML(path)->tree();
}

cXMLResource* cResourceManager::requestXML(const std::string& path)
{
    // Only the XML branch of request() creates kind-1 entries, so the cast is safe.
    return static_cast<cXMLResource*>(request(path, ResourceKind::kXML));
}

iResource* cResourceManager::getResource(const std::string& path, int kind)
{
    return request(path, kind);
}

iResource* cResourceManager::get(const std::string& path)
{
    const int kind = kindOfPath(path);
    if (kind == ResourceKind::kNone)
        return nullptr;
    return request(path, kind);
}

std::size_t cResourceManager::sPathHash::operator()(std::string_view path) const
{
    // FNV-1a over the lower-cased bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char c : path)
    {
        hash ^= static_cast<unsigned char>(asciiLower(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool cResourceManager::sPathEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

iResource* cResourceManager::find(std::string_view path) const
{
    auto found = m_index.find(path);
    return found == m_index.end() ? nullptr : found->second;
}

void cResourceManager::enter(const std::string& loweredPath, iResource* resource)
{
    m_cache[loweredPath] = resource;
    m_index[loweredPath] = resource;
}

void cResourceManager::remove(const std::string& loweredPath)
{
    m_cache.erase(loweredPath);
    m_index.erase(loweredPath);
}

iResource* cResourceManager::request(const std::string& requested, int kind)
{
    if (iResource* cached = find(requested))
    {
        if (cached->getKind() != kind)
            throw "Wrong resource type.";
        return cached->addRef();
    }

    const std::string path = loweredPath(requested);

    std::unique_ptr<iResource> created;
    if (kind == ResourceKind::kXML)
    {
        created = std::make_unique<cXMLResource>(path);
    }
    else
    {
        auto loader = m_loaders.find(kind);
        if (loader == m_loaders.end())
            failWithError("Resource \"" + path + "\" of kind " + std::to_string(kind) +
                 " cannot be loaded: no loader is registered for the kind");
        created = loader->second(path);
        if (!created || created->getKind() != kind)
            failWithError("Resource \"" + path + "\": the loader of kind " + std::to_string(kind) + " built " +
                 (created ? "a resource of kind " + std::to_string(created->getKind())
                          : std::string("nothing")));
    }

    // Loading may have requested other resources (an XML copy of another file, a font's texture),
    // so nothing found before the load is reused here.
    iResource* resource = created.release();
    enter(path, resource);
    m_names[resource] = path;
    if (isDeviceKind(kind))
        m_device.insert(resource);
    return resource;
}

void cResourceManager::registerLoader(int kind, Loader loader)
{
    if (!isLoadableKind(kind))
        failWithError("No loader can be registered for resource kind " + std::to_string(kind));
    if (loader)
        m_loaders[kind] = std::move(loader);
    else
        m_loaders.erase(kind);
}

bool cResourceManager::hasLoader(int kind) const
{
    return kind == ResourceKind::kXML || m_loaders.count(kind) != 0;
}

iResource* cResourceManager::lookup(const std::string& path) const
{
    return find(path);
}

void cResourceManager::forget(const std::string& path)
{
    ++m_stale_count;
    iResource* resource = find(path);
    if (!resource)
        return;
    remove(loweredPath(path));
    m_names.erase(resource);
    m_device.erase(resource);
}

void cResourceManager::unregister(const iResource* resource)
{
    // A forgotten resource has no name any more, and its path may by now hold a newer object: only
    // the entries of this very resource are removed.
    if (auto named = m_names.find(resource); named != m_names.end())
    {
        if (find(named->second) == resource)
            remove(named->second);
        m_names.erase(named);
    }
    m_device.erase(const_cast<iResource*>(resource));
}

void cResourceManager::unloadDeviceResources()
{
    // A copy, so that a resource's unload() cannot disturb the walk.
    const std::vector<iResource*> members(m_device.begin(), m_device.end());
    for (iResource* resource : members)
        resource->unload();
}

void cResourceManager::reloadDeviceResources()
{
    const std::vector<iResource*> members(m_device.begin(), m_device.end());
    for (iResource* resource : members)
        resource->reload();
}

void cResourceManager::reloadTextures()
{
    ++m_stale_count;
    std::vector<iResource*> textures;
    for (const auto& [path, resource] : m_cache)
    {
        if (resource->getKind() == ResourceKind::kTexture)
            textures.push_back(resource);
    }
    for (iResource* texture : textures)
    {
        texture->unload();
        texture->reload();
    }
}

const std::string& cResourceManager::getName(const iResource* resource) const
{
    auto found = m_names.find(resource);
    if (found == m_names.end())
        throw "Unknown resource.";
    return found->second;
}

void cResourceManager::getCachedNames(std::set<std::string>& out) const
{
    out.clear();
    for (const auto& [resource, path] : m_names)
        out.insert(path);
}

void cResourceManager::purgeUnreferenced()
{
    ++m_stale_count;
    // Deleting a resource may release others (a font its texture), so purge until a pass finds
    // nothing. Each pass collects first and deletes afterwards, so the tables are not changed while
    // they are walked.
    for (;;)
    {
        std::vector<iResource*> unused;
        for (const auto& [path, resource] : m_cache)
        {
            if (!resource->isReferenced())
                unused.push_back(resource);
        }
        if (unused.empty())
            return;
        for (iResource* resource : unused)
        {
            // An earlier deletion in this pass may have deleted this one too.
            if (m_names.count(resource) == 0)
                continue;
            unregister(resource);
            delete resource;
        }
    }
}

} // namespace Engine
