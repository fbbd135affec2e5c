#pragma once

#include "engine/kernel/cSingleton.h"

namespace Engine
{

// The frame clock: paces the logic frame, hands out the (scaled) frame time and decides on which
// frames drawing is due.
class iTime : public cSingleton<iTime>
{
public:
    virtual ~iTime() = default;
    // One frame of the clock; sleeps to keep at most MaxFps frames a second.
    virtual void update() = 0;
    // Updates, then makes this frame and the next report a frame time of 0.
    virtual void reset() = 0;
    virtual float getDelta() const = 0;     // scaled frame time, seconds
    virtual float getRealDelta() const = 0; // unscaled frame time, seconds
    virtual float getSpeed() const = 0;
    virtual void setSpeed(float speed) = 0;
    virtual float getMinFps() const = 0;
    virtual void setMinFps(float fps) = 0;
    virtual float getFrameTime() const = 0; // same as getDelta
    virtual float getFps() const = 0;       // measured update rate
    virtual float getTime() const = 0;      // seconds since construction, unscaled
    // Answers whether drawing is due and clears the flag.
    virtual bool takeFrameDue() = 0;
    // Replaces the flag, answering its previous value.
    virtual bool setFrameDue(bool due) = 0;
};

} // namespace Engine
