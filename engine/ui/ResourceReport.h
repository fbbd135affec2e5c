#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"

namespace Engine
{

// Writes one line to the "error" log (stderr while there is no log manager).
inline void logUiError(const std::string& text)
{
    logErrorLine(text);
}

// A place on the screen for error texts, "(x, y)" with no trailing zeros: the layout elements do not
// know their file, so their reports name them by their place.
inline std::string describePlace(const Vector2& place)
{
    auto number = [](float value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    };
    // Appended: GCC 12 warns falsely of overlapping copies (-Wrestrict) in a literal + a new string.
    return std::string("(").append(number(place.x)).append(", ").append(number(place.y)).append(")");
}

// Hands the root of the XML file (through the resource manager) to load and releases it afterwards, also
// when load throws. False, with nothing loaded, when there is no resource manager or no such file.
template <class Load> bool loadXmlFile(const std::string& name, Load&& load)
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (!resources)
        return false;
    iXML* node = resources->getXML(name);
    if (!node)
        return false;
    struct Release
    {
        iXML* node;
        ~Release() { node->release(); }
    } release{node};
    load(*node);
    return true;
}

// A byte flag (0 or 1) from the node's key; an absent or unreadable key keeps it.
inline void readFlag(const iXML& node, const wchar_t* key, std::uint8_t& flag)
{
    bool value = flag != 0;
    flag = parseBool(value, node.getAttribute(key)) ? 1 : 0;
}

// Loads the view from the node's child of that name, when the node has one.
template <class View> void loadChild(const iXML& node, const char* name, View& view)
{
    iXML* child = nullptr;
    if (node.getChild(name, child) && child)
        view.load(*child);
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

// loadOrReport of request(resource manager) for a name that is not empty; an empty name answers an
// empty result without a report, a missing resource manager is reported.
template <class Request>
auto loadNamedOrReport(const char* what, const std::string& name, Request&& request)
    -> decltype(request(std::declval<iResourceManager&>()))
{
    using Result = decltype(request(std::declval<iResourceManager&>()));
    if (name.empty())
        return Result();
    iResourceManager* resources = iResourceManager::getInstance();
    if (!resources)
    {
        logUiError(std::string(what) + " \"" + name +
                   "\" could not be loaded: there is no resource manager.");
        return Result();
    }
    return loadOrReport(what, name, [&] { return request(*resources); });
}

} // namespace Engine
