#pragma once

// The renderer the drawing fuzz targets share: the recording device on a scripted window, made once for
// the whole run (the renderer is one per process).

#include <memory>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/sEngineStartParams.h"
#include "platform/ScriptedWindow.h"

namespace fuzz
{

inline Engine::cGraphics& recordingRenderer()
{
    static platform::ScriptedWindow window;
    static sEngineStartParams params;
    static std::unique_ptr<Engine::cGraphics> graphics;
    if (!graphics)
    {
        params.window = &window;
        graphics = std::make_unique<Engine::cGraphics>(params);
    }
    return *graphics;
}

} // namespace fuzz
