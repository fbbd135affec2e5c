#pragma once

#include <string>

#include "engine/ui/ResourceReport.h"

// Loads a screen from its layout file through load(root). A layout that is missing or is not XML text
// is written to the "error" log, naming the file, and the screen stays as its constructor made it, so
// that one damaged file costs its screen's look, never the game. False when nothing was loaded.
template <class Load> bool loadLayoutFile(const std::string& name, Load&& load)
{
    return Engine::loadOrReport("Layout", name, [&] { return Engine::loadXmlFile(name, load); });
}
