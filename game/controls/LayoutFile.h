#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"

// Loads a screen from its layout file through load(root). A layout that is missing or is not XML text
// is written to the "error" log, naming the file, and the screen stays as its constructor made it, so
// that one damaged file costs its screen's look, never the game. False when nothing was loaded.
template <class Load> bool loadLayoutFile(const std::string& name, Load&& load)
{
    return Engine::loadOrReport("Layout", name, [&] { return Engine::loadXmlFile(name, load); });
}

// Takes each text the element gives as an attribute; a text it does not give keeps what it held (the
// words built in), so that an older layout still reads whole.
inline void loadGivenTexts(const Engine::iXML& node,
                           std::initializer_list<std::pair<const wchar_t*, std::wstring*>> texts)
{
    for (const auto& [key, text] : texts)
    {
        std::wstring value = node.getAttribute(key);
        if (!value.empty())
            *text = std::move(value);
    }
}
