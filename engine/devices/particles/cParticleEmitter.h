#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/devices/particles/iParticleEmitter.h"
#include "engine/devices/particles/sParticleContext.h"
#include "engine/devices/particles/sParticleTemplate.h"

namespace Engine
{

class iParticleTexture;
class iParticleVertexBuffer;

// The vertex the emitter writes: position, colour 0xAARRGGBB, one texture coordinate pair.
struct sParticleVertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
static_assert(sizeof(sParticleVertex) == 24);

// The library's emitter: particles born at the emission point with a random life, speed and direction
// from the template, pulled by gravity, growing or shrinking and changing colour over their life, and
// drawn as one textured quad each. The random sequence depends only on the seed the emitter was made
// with, so a run is repeated exactly.
class cParticleEmitter : public iParticleEmitter
{
public:
    // One particle: place and velocity in the effect's units, age and life in seconds.
    struct sParticle
    {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        float age = 0.0f;
        float life = 1.0f;
    };

    cParticleEmitter(const sParticleTemplate& description, std::shared_ptr<iParticleTexture> texture,
                     std::shared_ptr<sParticleContext> context, std::uint32_t seed);
    ~cParticleEmitter() override;

    void restart() override;
    void step(float t, float dt) override;
    void emit(float t, float dt, float x, float y, float z, bool emitting) override;
    void setPosition(float x, float y, float z) override;
    void setScale(float scale) override;
    void render() override;
    unsigned getParticleCount() const override { return unsigned(m_particles.size()); }

    const std::vector<sParticle>& getParticles() const { return m_particles; }
    const sParticleTemplate& getTemplate() const { return m_template; }

private:
    // The next random number in [0, 1).
    float random();

    sParticleTemplate m_template;
    std::shared_ptr<iParticleTexture> m_texture;
    std::shared_ptr<sParticleContext> m_context;
    std::unique_ptr<iParticleVertexBuffer> m_buffer;
    unsigned m_buffer_quads = 0;
    std::vector<sParticleVertex> m_vertices;
    std::vector<sParticle> m_particles;
    float m_pending = 0.0f; // particles due but not yet born (the fraction of one)
    std::uint32_t m_seed;
    std::uint32_t m_random;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_scale = 1.0f;
};

} // namespace Engine
