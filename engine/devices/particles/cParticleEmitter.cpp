/*
 * Simulates one emitter's particles on the processor and draws them as textured quads. Particles
 * live in coordinates relative to the emitter: emit adds them, step ages, moves and removes them,
 * and render applies the emitter's position and scale while it builds the vertices. The device
 * comes from the shared context at each render, and the vertex buffer is created on first need.
 * Random numbers come from a private generator, so the same seed and the same calls give the same
 * particles.
 */
#include "engine/devices/particles/cParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/devices/particles/iParticleDevice.h"
#include "engine/kernel/Angles.h"

namespace Engine
{
namespace
{


constexpr unsigned kVertexFormat =
    ParticleVertexFormat::kPosition | ParticleVertexFormat::kDiffuse | ParticleVertexFormat::kTex1;

float lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

// Blends the four channels separately, alpha included, and packs the result into the 32-bit vertex
// colour.
std::uint32_t mix(const DXColor& a, const DXColor& b, float f)
{
    return DXColor(lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)).toARGB();
}

bool usable(float value)
{
    return std::isfinite(value);
}

} // namespace

cParticleEmitter::cParticleEmitter(const sParticleTemplate& description,
                                   std::shared_ptr<iParticleTexture> texture,
                                   std::shared_ptr<sParticleContext> context, std::uint32_t seed)
    : m_template(description), m_texture(std::move(texture)), m_context(std::move(context)),
      m_seed(seed ? seed : 1), m_random(m_seed)
{
}

cParticleEmitter::~cParticleEmitter() = default;

float cParticleEmitter::random()
{
    // xorshift32: small, fast and the same everywhere.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // The upper 24 bits fit a float exactly, and dividing by 2^24 gives a value from 0 up to but
    // not including 1.
    return float(m_random >> 8) * (1.0f / 16777216.0f);
}

void cParticleEmitter::restart()
{
    m_particles.clear();
    m_pending = 0.0f;
    // Rewinding the generator makes the effect replay the same sequence.
    m_random = m_seed;
}

void cParticleEmitter::step(float, float dt)
{
    if (!usable(dt) || dt <= 0.0f)
        return;
    std::size_t kept = 0;
    // Survivors are moved to the front in place. The write position never passes the one being
    // read, so none is overwritten unread and their order stays the same.
    for (sParticle& particle : m_particles)
    {
        particle.age += dt;
        if (particle.age >= particle.life)
            continue;
        // Velocity changes before position, so gravity acts within the same step: from rest,
        // gravity 100 and dt 0.1 give velocity 10 and a move of 1.
        particle.vx += m_template.gravityX * dt;
        particle.vy += m_template.gravityY * dt;
        particle.x += particle.vx * dt;
        particle.y += particle.vy * dt;
        m_particles[kept++] = particle;
    }
    m_particles.resize(kept);
}

void cParticleEmitter::emit(float, float dt, float x, float y, float, bool emitting)
{
    if (!emitting || !usable(dt) || dt <= 0.0f || !usable(x) || !usable(y))
        return;
    // Fractions carry over between calls: a rate of 50 with dt 0.05 adds 2.5, so 2 are born and
    // 0.5 waits; the next call reaches 3 and bears 3.
    m_pending += m_template.rate * dt;
    // The inner minimum keeps the unsigned subtraction from wrapping if the list is ever above the
    // limit.
    const float room =
        float(m_template.maxParticles - std::min<std::size_t>(m_particles.size(), m_template.maxParticles));
    const float due = std::floor(m_pending);
    // Particles that find no room are not kept waiting: a full emitter would otherwise pile them up.
    const unsigned born = unsigned(std::min(due, room));
    m_pending = due > room ? 0.0f : m_pending - due;
    for (unsigned i = 0; i < born; ++i)
    {
        sParticle particle;
        particle.x = x;
        particle.y = y;
        // The order of the random draws, life then speed then angle, is part of the replay:
        // changing it alters the effect for a given seed.
        particle.life = lerp(m_template.lifeMin, m_template.lifeMax, random());
        const float speed = lerp(m_template.speedMin, m_template.speedMax, random());
        // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 up
        // to 120 degrees.
        const float angle =
            (m_template.direction + (random() - 0.5f) * m_template.spread) * kDegreesToRadians;
        particle.vx = std::cos(angle) * speed;
        particle.vy = std::sin(angle) * speed;
        m_particles.push_back(particle);
    }
}

void cParticleEmitter::setPosition(float x, float y, float z)
{
    // One unusable coordinate rejects all three, so the position is never half updated.
    if (usable(x) && usable(y) && usable(z))
        m_x = x, m_y = y, m_z = z;
}

void cParticleEmitter::setScale(float scale)
{
    if (usable(scale))
        m_scale = scale;
}

void cParticleEmitter::render()
{
    iParticleDevice* device = m_context ? m_context->device : nullptr;
    if (!device || m_particles.empty())
        return;
    // Sized for the most particles the emitter may hold, within the context's quad limit, so a
    // growing effect does not need a new buffer.
    const unsigned most = std::max(1u, std::min(m_template.maxParticles, m_context->maxQuads));
    if (!m_buffer || m_buffer_quads < most)
    {
        m_buffer.reset();
        if (device->createVertexBuffer(m_buffer, most * 4, sizeof(sParticleVertex), kVertexFormat) != 0 ||
            !m_buffer)
        {
            m_buffer.reset();
            return;
        }
        m_buffer_quads = most;
    }

    // If there are more particles than quads, the oldest are drawn, since new ones are added at
    // the back.
    const unsigned count = std::min<unsigned>(unsigned(m_particles.size()), m_buffer_quads);
    // Kept between renders, so that a frame does not allocate its vertices.
    std::vector<sParticleVertex>& vertices = m_vertices;
    vertices.resize(std::size_t(count) * 4);
    for (unsigned i = 0; i < count; ++i)
    {
        const sParticle& particle = m_particles[i];
        // Share of the life already spent. At age 1 of 4 it is 0.25, so a size going from 10 to 20
        // is 12.5; at scale 2 that makes half an edge 12.5.
        const float f = std::clamp(particle.age / particle.life, 0.0f, 1.0f);
        const float half = lerp(m_template.sizeStart, m_template.sizeEnd, f) * m_scale * 0.5f;
        const std::uint32_t color = mix(m_template.colorStart, m_template.colorEnd, f);
        const float cx = m_x + particle.x * m_scale;
        const float cy = m_y + particle.y * m_scale;
        sParticleVertex* quad = &vertices[std::size_t(i) * 4];
        // Corners in turn around the quad: top left, top right, bottom right, bottom left.
        quad[0] = {cx - half, cy - half, m_z, color, 0.0f, 0.0f};
        quad[1] = {cx + half, cy - half, m_z, color, 1.0f, 0.0f};
        quad[2] = {cx + half, cy + half, m_z, color, 1.0f, 1.0f};
        quad[3] = {cx - half, cy + half, m_z, color, 0.0f, 1.0f};
    }
    if (m_buffer->setData(vertices.data(), 0, unsigned(vertices.size() * sizeof(sParticleVertex))) != 0)
    {
        // A buffer that takes no data (its rebuild after a lost device failed) is made anew next time.
        m_buffer.reset();
        return;
    }
    // State and texture must be set before the draw, because renderQuads uses what is current at
    // that moment.
    device->setRenderState(ParticleRenderState::kAlphaBlend, 1);
    device->setBlend(m_template.sourceBlend, m_template.destBlend);
    device->setTexture(0, m_texture.get());
    device->renderQuads(*m_buffer, 0, count);
}

} // namespace Engine
