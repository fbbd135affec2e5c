#pragma once

#include <memory>
#include <string>

namespace Engine
{

class iParticleEmitter;

// An emitter description of an effect file.
class iParticleEmitterTemplate
{
public:
    virtual ~iParticleEmitterTemplate() = default;
    virtual const std::string& getName() const = 0;
};

// A loaded effect file: its emitter templates, and emitters made from them.
class iParticleFile
{
public:
    virtual ~iParticleFile() = default;

    // Makes what the templates need on the device (textures). Throws cParticleException.
    virtual void initialise() = 0;
    // Lets go of what initialise made (emitters still alive keep what they use); the file then makes no
    // more emitters.
    virtual void release() = 0;

    virtual unsigned getTemplateCount() const = 0;
    // The template at index, or null.
    virtual iParticleEmitterTemplate* getTemplate(unsigned index) = 0;
    // An emitter of the first template of that name. Throws cParticleException when there is none.
    // The emitter may outlive the file.
    virtual std::unique_ptr<iParticleEmitter> createEmitter(const std::string& name) = 0;
};

} // namespace Engine
