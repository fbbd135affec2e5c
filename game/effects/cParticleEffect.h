#pragma once

#include <string>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/cParticleSystemMy.h"

// The shape every particle effect of the game shares: a particle system that keeps a hidden prototype
// particle, loaded from the same file as the effect, and makes every particle as a copy of it.
//
// The file's root holds the effect's plain view keys ("Visible", "Enable", ...; absent: hidden and
// disabled), the prototype's picture keys, the effect's own keys (loadEffectKeys) and "Frequency"
// (particles a second; absent: 15). A file that cannot be read is reported and leaves the effect inert.
//
// Each update runs the effect's step before emission (beforeEmission), the emission, the reaping of
// finished particles (the effect itself stays when its list empties) and the control's update, then
// afterUpdate. The prototype is never drawn or updated.
template <class P> class cParticleEffect : public cParticleSystemMy<P>
{
public:
    using System = cParticleSystemMy<P>;
    static constexpr float kDefaultFrequency = 15.0f;

    explicit cParticleEffect(Engine::cView* parent)
        : System(parent, nullptr, &isParticleFinished, kDefaultFrequency),
          m_prototype(new P(this))
    {
        hidePrototype();
    }

    // The system's copy with a fresh hidden prototype copied from the source's.
    cParticleEffect(const cParticleEffect& other) : System(other), m_prototype(new P(*other.m_prototype))
    {
        m_prototype->setParent(this);
        hidePrototype();
    }

    void load(const Engine::iXML& node) override
    {
        Engine::cView::load(node);
        m_prototype->load(node);
        hidePrototype();
        loadEffectKeys(node);
        float frequency = 0.0f;
        if (!node.getAttribute(L"Frequency").empty())
            this->setFrequency(parseFloat(frequency, node.getAttribute(L"Frequency")));
    }

    void update() override
    {
        const float dt = frameTime();
        beforeEmission(dt);
        this->emissionStep(dt);
        this->checkDestroyVerification();
        // The destroy verification of every effect is isParticleFinished (see the constructors).
        this->reapWhere([](P* particle) { return isParticleFinished(particle); }, false);
        Engine::cControl::update();
        afterUpdate();
    }

    P* getPrototype() const { return m_prototype; }

protected:
    // Reads the file into the effect (to be called at the end of the derived constructor).
    void loadFromFile(const std::string& file_name)
    {
        loadEffectFile(file_name, [this](const Engine::iXML& root) { load(root); });
    }

    // The effect's own keys, after the prototype's.
    virtual void loadEffectKeys(const Engine::iXML& /*node*/) {}
    virtual void beforeEmission(float /*dt*/) {}
    virtual void afterUpdate() {}

    // A hidden copy of the prototype, child of the prototype's parent (the effect).
    P* copyPrototype() const
    {
        auto* particle = new P(*m_prototype);
        particle->setParent(m_prototype->getParent());
        return particle;
    }
    static P* release(P* particle)
    {
        particle->show();
        particle->enable();
        return particle;
    }

    P* m_prototype;

private:
    static bool isParticleFinished(P* particle) { return particle->isFinished(); }

    void hidePrototype()
    {
        m_prototype->absoluteDisable();
        m_prototype->disable();
        m_prototype->hide();
    }
};
