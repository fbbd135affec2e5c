#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/particles/iParticleFile.h"
#include "engine/devices/particles/sParticleContext.h"
#include "engine/devices/particles/sParticleTemplate.h"

namespace Engine
{

class iParticleTexture;

// An effect file of the library: its emitter templates and, once initialised, their textures.
class cParticleFile : public iParticleFile
{
public:
    cParticleFile(std::string name, std::vector<sParticleTemplate> templates,
                  std::shared_ptr<sParticleContext> context);
    ~cParticleFile() override;

    // Reads each template's picture (or makes the built-in dot) and makes its texture on the device.
    // Throws cParticleException naming the effect and the picture when a picture cannot be had.
    void initialise() override;
    void release() override;
    unsigned getTemplateCount() const override { return unsigned(m_templates.size()); }
    iParticleEmitterTemplate* getTemplate(unsigned index) override;
    std::unique_ptr<iParticleEmitter> createEmitter(const std::string& name) override;

    const sParticleTemplate& getDescription(unsigned index) const { return m_templates[index].description; }

private:
    struct sEntry : public iParticleEmitterTemplate
    {
        sParticleTemplate description;
        std::shared_ptr<iParticleTexture> texture;
        const std::string& getName() const override { return description.name; }
    };

    std::string m_name;
    std::vector<sEntry> m_templates;
    std::shared_ptr<sParticleContext> m_context;
    bool m_released = false;
};

} // namespace Engine
