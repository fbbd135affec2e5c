/*
 * Reads effect files into memory, has them parsed and wraps the result in file objects. The
 * library and its files share one context, so a device set by init, or cleared by shutdown, is
 * seen by files loaded earlier too.
 */
#include "engine/devices/particles/cParticleLibrary.h"

#include <vector>

#include "engine/devices/particles/ParticleEffectFormat.h"
#include "engine/devices/particles/cParticleException.h"
#include "engine/devices/particles/cParticleFile.h"
#include "engine/devices/particles/iParticleFileIO.h"

namespace Engine
{

cParticleLibrary::cParticleLibrary() : m_context(std::make_shared<sParticleContext>())
{
    m_context->maxQuads = kMaxQuads;
}

cParticleLibrary::~cParticleLibrary()
{
    shutdown();
}

void cParticleLibrary::init(iParticleDevice* device)
{
    m_context->device = device;
}

void cParticleLibrary::shutdown()
{
    // Files and emitters still alive keep the context and see that there is no device any more.
    m_context->device = nullptr;
    m_context->pictureReader = nullptr;
}

std::unique_ptr<iParticleFile> cParticleLibrary::loadFile(iParticleFileIO& reader, const std::string& name)
{
    std::vector<char> bytes;
    constexpr unsigned kChunk = 64 * 1024;
    for (;;)
    {
        const std::size_t have = bytes.size();
        // Grows by a whole chunk, then trims to what arrived, so the parser sees no padding:
        // 100000 bytes come as 65536 and 34464.
        bytes.resize(have + kChunk);
        const int got = reader.read(bytes.data() + have, kChunk);
        if (got < 0)
            throw cParticleException("The particle effect \"" + name + "\" cannot be read.");
        bytes.resize(have + std::size_t(got));
        if (bytes.size() > ParticleLimits::kMaxFileBytes)
            throw cParticleException("The particle effect \"" + name + "\" is larger than " +
                                     std::to_string(ParticleLimits::kMaxFileBytes) + " bytes.");
        // A short read marks the end, so the reader must fill the chunk while data remains. A file
        // of exactly 65536 bytes takes a second read, returning 0.
        if (unsigned(got) < kChunk)
            break;
    }
    std::vector<sParticleTemplate> templates =
        parseParticleEffect(std::string_view(bytes.data(), bytes.size()), name);
    return std::make_unique<cParticleFile>(name, std::move(templates), m_context);
}

iParticleLibrary* createParticleLibrary(unsigned version)
{
    if (version != iParticleLibrary::kVersion)
        return nullptr;
    // The caller owns the result and gives it back through destroyParticleLibrary.
    return new cParticleLibrary();
}

void destroyParticleLibrary(iParticleLibrary* library)
{
    delete library;
}

} // namespace Engine
