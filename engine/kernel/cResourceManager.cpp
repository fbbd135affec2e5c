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

std::string lowered(std::string path)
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

iResource* cResourceManager::request(std::string path, int kind)
{
    toLowerA(path);
    if (auto found = m_cache.find(path); found != m_cache.end())
    {
        if (found->second->getKind() != kind)
            throw "Wrong resource type.";
        return found->second->addRef();
    }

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
    m_cache[path] = resource;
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
    auto found = m_cache.find(lowered(path));
    return found == m_cache.end() ? nullptr : found->second;
}

void cResourceManager::forget(const std::string& path)
{
    ++m_stale_count;
    auto found = m_cache.find(lowered(path));
    if (found == m_cache.end())
        return;
    iResource* resource = found->second;
    m_cache.erase(found);
    m_names.erase(resource);
    m_device.erase(resource);
}

void cResourceManager::unregister(const iResource* resource)
{
    // A forgotten resource has no name any more, and its path may by now hold a newer object: only
    // the entries of this very resource are removed.
    if (auto named = m_names.find(resource); named != m_names.end())
    {
        if (auto cached = m_cache.find(named->second); cached != m_cache.end() && cached->second == resource)
            m_cache.erase(cached);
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
