/*
 * Turns the resource cache into an XML list and plays such a list back into the cache. Saving goes
 * from the cached names through text() to write(); preloading starts from a parsed tree, which a
 * caller can work through by giving load() successive index ranges up to entryCount(). The
 * functions share no state, so the caller has to remember how far it has got.
 */
#include "engine/kernel/cResourceLog.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ResourcePath.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/Utf16File.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFile.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iResource.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"

namespace Engine
{

std::wstring cResourceLog::text(const iResourceManager& resources)
{
    std::set<std::string> names;
    resources.getCachedNames(names);
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n";
    for (const std::string& name : names)
    {
        const iResource* resource = resources.lookup(name);
        // lookup() adds no reference, unlike getResource(), so nothing is given back in this loop.
        if (!resource)
            continue;
        text += L"<Tag Path=\"" + escapeXml(narrowToWide(name)) + L"\" Type=\"" +
                intToWString(resource->getKind()) + L"\" />\n";
    }
    text += L"</ResourceLog>";
    return text;
}

void cResourceLog::write(const iResourceManager& resources, iFileManager& files, const std::string& file_name)
{
    // UTF-16 without a byte-order mark.
    const std::vector<std::uint8_t> bytes = utf16FileBytes(text(resources), false);

    std::unique_ptr<iFile> file = files.create(file_name, true);
    // A short count fails too: 150 bytes written out of 200 throws here, before close() is
    // reached.
    if (file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) !=
        static_cast<std::int32_t>(bytes.size()))
        failWithError("Resource log \"" + file_name + "\" cannot be written.");
    if (file->close() != 0)
        failWithError("Resource log \"" + file_name + "\" cannot be written.");
}

std::size_t cResourceLog::entryCount(const iXML& log)
{
    return log.getChildCount();
}

void cResourceLog::load(iResourceManager& resources, const iXML& log, std::size_t first, std::size_t last,
                        const std::string& log_name)
{
    // With 10 entries, first 8 and last 12, last becomes 10 and entries 8 and 9 are loaded.
    last = std::min(last, log.getChildCount());
    const cAtlasTable* atlases = cAtlasTable::getInstance();
    for (std::size_t index = first; index < last; ++index)
    {
        iXML* entry = nullptr;
        if (!log.getChildAt(index, entry))
            continue;
        int kind = -1;
        parseInt(kind, entry->getAttribute(L"Type"));
        // Checked before the path, so an entry of an unknown kind is skipped even if its path is
        // invalid.
        if (kind < ResourceKind::kTexture || kind > ResourceKind::kAnimation)
            continue;

        const std::string path = normalizeResourcePath(entry->getAttribute(L"Path"));
        if (!isSafeResourcePath(path))
            failWithError("Resource log \"" + log_name + "\": entry " + std::to_string(index) +
                          " has no valid path (\"" + path + "\").");

        // Only plain character texts are rewrapped below; a cString passes through unchanged.
        try
        {
            if (kind == ResourceKind::kXML)
            {
                // getXML() returns the tree rather than an iResource, so its reference goes back
                // through release().
                resources.getXML(path)->release();
                continue;
            }
            iResource* resource = kind == ResourceKind::kTexture && atlases
                                      ? atlases->getTexture(path)
                                      : resources.getResource(path, kind);
            // Dropping the reference does not remove the resource from the cache; it stays until a
            // purge finds it unreferenced.
            if (resource)
                resource->decRef();
        }
        catch (const char* problem)
        {
            // The cache's plain texts ("Wrong resource type.") name no file: say which entry asked.
            failWithError("Resource log \"" + log_name + "\": entry " + std::to_string(index) + " (\"" +
                          path + "\", kind " + std::to_string(kind) + "): " + problem);
        }
    }
}

} // namespace Engine
