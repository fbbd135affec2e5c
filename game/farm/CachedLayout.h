#pragma once

#include <string>

namespace Engine
{
class cView;
}

// Loads a farm object from its layout, a file the resource manager parses once and keeps, so that every
// object of a kind reads the same tree. A missing or damaged file is reported to the "error" log naming
// it, and the object keeps the look its constructor gave it. False when nothing was loaded.
bool loadCachedLayout(Engine::cView& view, const std::string& file);
