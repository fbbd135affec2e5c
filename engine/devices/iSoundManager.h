#pragma once

#include "engine/kernel/cSingleton.h"

namespace Engine
{

// Sounds and music. Only what the engine's kernel calls is declared so far.
class iSoundManager : public cSingleton<iSoundManager>
{
public:
    virtual ~iSoundManager() = default;
    virtual bool isPaused() const = 0;
    // Pauses or resumes everything that plays; nothing happens when the flag is unchanged.
    virtual void setPaused(bool paused) = 0;
};

} // namespace Engine
