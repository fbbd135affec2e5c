#pragma once

#include <memory>
#include <string>

#include "engine/devices/particles/iParticleLibrary.h"
#include "engine/devices/particles/sParticleContext.h"

namespace Engine
{

// The particle library: reads effect files of its own XML format (data/README.md) and makes the emitters
// they describe. Emitters draw through the device handed to init.
class cParticleLibrary : public iParticleLibrary
{
public:
    // Quads a render call may use: four vertices each must stay within 16-bit indices.
    static constexpr unsigned kMaxQuads = 16383;

    cParticleLibrary();
    ~cParticleLibrary() override;

    unsigned getMaxQuads() const override { return kMaxQuads; }
    void init(iParticleDevice* device) override;
    std::unique_ptr<iParticleFile> loadFile(iParticleFileIO& reader, const std::string& name) override;
    void shutdown() override;
    void setSeed(std::uint32_t seed) override { m_context->nextSeed = seed ? seed : 1; }
    void setPictureReader(PictureReader reader) override { m_context->pictureReader = std::move(reader); }

private:
    std::shared_ptr<sParticleContext> m_context;
};

} // namespace Engine
