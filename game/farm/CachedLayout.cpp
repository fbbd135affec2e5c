/*
 * Fetches a parsed tree from the resource manager, lets the view load itself from it and turns a
 * thrown exception into a log line and false.
 */
#include "game/farm/CachedLayout.h"

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cView.h"

bool loadCachedLayout(Engine::cView& view, const std::string& file)
{
    // No manager gives false without a log line.
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!resources)
        return false;
    try
    {
        Engine::iXML* root = resources->getXML(file);
        view.load(*root);
        root->release();
        return true;
    }
    catch (...)
    {
        Engine::logErrorLine("\"" + file + "\" could not be read; the object is shown without it: " +
                             Engine::currentExceptionText());
        return false;
    }
}
