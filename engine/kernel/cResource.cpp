/*
 * Keeps a resource's reference count and asks the resource manager for its name and its removal.
 */
#include "engine/kernel/cResource.h"

#include "engine/kernel/iResourceManager.h"

namespace Engine
{

cResource::~cResource()
{
    if (iResourceManager* manager = iResourceManager::getInstance())
        manager->unregister(this);
}

iResource* cResource::addRef()
{
    ++m_ref_count;
    return this;
}

// Only reports that the count ran out; deleting is the caller's task. Without any addRef, the
// first call returns true.
bool cResource::decRef()
{
    --m_ref_count;
    return m_ref_count <= 0;
}

std::string cResource::getName() const
{
    const iResourceManager* manager = iResourceManager::getInstance();
    if (!manager)
        throw "Unknown resource.";
    return manager->getName(this);
}

} // namespace Engine
