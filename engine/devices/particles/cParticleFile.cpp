/*
 * Keeps one parsed effect and turns its descriptions into textures and emitters. The constructor
 * moves each description into an entry, initialise gives the entry its texture, and createEmitter
 * passes both on with the shared context, which supplies the device, the picture reader and the
 * next seed. An emitter made before initialise gets a null texture, and after release
 * createEmitter throws.
 */
#include "engine/devices/particles/cParticleFile.h"

#include "engine/devices/particles/ParticleEffectFormat.h"
#include "engine/devices/particles/cParticleEmitter.h"
#include "engine/devices/particles/cParticleException.h"
#include "engine/devices/particles/iParticleDevice.h"

namespace Engine
{
namespace
{

constexpr unsigned kSoftDotSide = 32;

// The seed after this one: the emitters of one library draw different sequences.
std::uint32_t nextSeed(std::uint32_t seed)
{
    // The unsigned product wraps at 32 bits; seed 1 gives 1015568748. A result of 0 is replaced by
    // 1, as setSeed does.
    seed = seed * 1664525u + 1013904223u;
    return seed ? seed : 1;
}

} // namespace

cParticleFile::cParticleFile(std::string name, std::vector<sParticleTemplate> templates,
                             std::shared_ptr<sParticleContext> context)
    : m_name(std::move(name)), m_context(std::move(context))
{
    m_templates.resize(templates.size());
    for (std::size_t i = 0; i < templates.size(); ++i)
        m_templates[i].description = std::move(templates[i]);
}

cParticleFile::~cParticleFile() = default;

void cParticleFile::initialise()
{
    iParticleDevice* device = m_context->device;
    if (!device)
        return;
    for (sEntry& entry : m_templates)
    {
        // Textures made before a throw stay in their entries, so a repeated call carries on with
        // those still lacking one.
        if (entry.texture)
            continue;
        std::vector<std::uint8_t> rgba;
        unsigned width = kSoftDotSide, height = kSoftDotSide;
        const std::string& picture = entry.description.texture;
        if (picture.empty())
            rgba = makeSoftDot(kSoftDotSide);
        else
        {
            std::string error = "no picture reader";
            if (!m_context->pictureReader || !m_context->pictureReader(picture, rgba, width, height, error))
                throw cParticleException("The picture \"" + picture + "\" of the particle effect \"" +
                                         m_name + "\" cannot be read: " + error);
            // The device gets a bare pointer and two sides, so the buffer must hold four bytes per
            // pixel: 32x32 needs at least 4096.
            if (width == 0 || height == 0 || width > ParticleLimits::kMaxPictureSide ||
                height > ParticleLimits::kMaxPictureSide || rgba.size() < std::size_t(width) * height * 4)
                throw cParticleException("The picture \"" + picture + "\" of the particle effect \"" +
                                         m_name + "\" has no usable size (" + std::to_string(width) + "x" +
                                         std::to_string(height) + ").");
        }
        std::unique_ptr<iParticleTexture> texture;
        const int result = device->createTexture(texture, {rgba.data(), width, height});
        if (result != 0 || !texture)
            throw cParticleException("The texture of the particle effect \"" + m_name + "\" cannot be made.",
                                     result);
        entry.texture = std::move(texture);
    }
}

void cParticleFile::release()
{
    // Gives up only this file's share of each texture; another holder of the shared pointer keeps
    // it alive.
    for (sEntry& entry : m_templates)
        entry.texture.reset();
    m_released = true;
}

iParticleEmitterTemplate* cParticleFile::getTemplate(unsigned index)
{
    // The pointer stays valid as long as the file does, because the vector is sized once, in the
    // constructor.
    return index < m_templates.size() ? &m_templates[index] : nullptr;
}

std::unique_ptr<iParticleEmitter> cParticleFile::createEmitter(const std::string& name)
{
    if (m_released)
        throw cParticleException("The particle effect \"" + m_name + "\" was released.");
    // With duplicate names the first entry wins.
    for (sEntry& entry : m_templates)
        if (entry.description.name == name)
        {
            // The counter lives in the shared context, so emitters from different files of one
            // library also draw successive seeds.
            const std::uint32_t seed = m_context->nextSeed;
            m_context->nextSeed = nextSeed(seed);
            return std::make_unique<cParticleEmitter>(entry.description, entry.texture, m_context, seed);
        }
    throw cParticleException("The particle effect \"" + m_name + "\" has no emitter \"" + name + "\".");
}

} // namespace Engine
