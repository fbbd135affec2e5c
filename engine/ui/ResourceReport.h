#pragma once

#include <string>

#include "engine/kernel/cString.h"
#include "engine/kernel/iLogManager.h"

namespace Engine
{

// Writes one line to the "error" log (nothing while there is no log manager).
inline void logUiError(const std::string& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(L"error", false).printA("%s", text.c_str());
}

// Runs a resource request for a widget's layout; a failure is written to the "error" log as
// `what "name" could not be loaded: reason` and answers an empty result, so that one bad name in a
// layout leaves an element without its resource instead of ending the game.
template <class Request>
auto loadOrReport(const char* what, const std::string& name, Request&& request) -> decltype(request())
{
    std::string reason;
    try
    {
        return request();
    }
    catch (const cString& failure)
    {
        reason = failure.narrow();
    }
    catch (const char* failure)
    {
        reason = failure ? failure : "";
    }
    logUiError(std::string(what) + " \"" + name + "\" could not be loaded: " + reason);
    return decltype(request())();
}

} // namespace Engine
