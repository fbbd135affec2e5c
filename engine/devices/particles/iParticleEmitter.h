#pragma once

namespace Engine
{

// One playing instance of an emitter template of an effect file. Times are seconds.
class iParticleEmitter
{
public:
    virtual ~iParticleEmitter() = default;

    // Back to the start: no particles, nothing pending, the same random sequence as the first time.
    virtual void restart() = 0;
    // Moves and ages the particles by dt (time t is the effect's time before the step).
    virtual void step(float t, float dt) = 0;
    // Emits the particles that dt at the template's rate brings, at (x, y, z) in the effect's own
    // units; nothing when emitting is false.
    virtual void emit(float t, float dt, float x, float y, float z, bool emitting) = 0;
    // Where the effect's units land when drawn: vertex = position + particle place x scale.
    virtual void setPosition(float x, float y, float z) = 0;
    virtual void setScale(float scale) = 0;
    // Draws the particles through the library's device (nothing without a device).
    virtual void render() = 0;
    // Particles alive.
    virtual unsigned getParticleCount() const = 0;
};

} // namespace Engine
