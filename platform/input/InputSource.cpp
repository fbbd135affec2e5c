/*
 * Picks the input source by the window's runtime type: a scripted window gets a source that takes
 * nothing from it, an SDL window one that hooks into its events.
 */
#include "platform/input/InputSource.h"

#include <stdexcept>

#include "platform/ScriptedWindow.h"
#include "platform/SdlWindow.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/input/SdlInputSource.h"

namespace platform::input
{

std::unique_ptr<InputSource> createInputSource(Window& window)
{
    if (dynamic_cast<ScriptedWindow*>(&window))
        return std::make_unique<ScriptedInputSource>();
    if (auto* sdl = dynamic_cast<SdlWindow*>(&window))
        return std::make_unique<SdlInputSource>(*sdl);
    throw std::runtime_error("No input source fits this kind of window.");
}

} // namespace platform::input
