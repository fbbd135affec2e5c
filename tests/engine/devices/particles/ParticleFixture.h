#pragma once

// Particle effects on the recording device: the renderer draws particle batches with the real library,
// or, for tests of the effect control's timing, effects use a fake library that logs what the control
// asks of its emitter.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/devices/particles/cParticleDevice.h"
#include "engine/devices/particles/cParticleException.h"
#include "engine/devices/particles/cPyroEffect.h"
#include "engine/devices/particles/iParticleEmitter.h"
#include "engine/devices/particles/iParticleFile.h"
#include "engine/devices/particles/iParticleFileIO.h"
#include "engine/devices/particles/iParticleLibrary.h"
#include "tests/engine/ui/ControlFixture.h"

namespace particletest
{

// What the fake emitters were asked.
struct EmitterLog
{
    std::vector<float> steps;
    int emits = 0;
    int restarts = 0;
    int renders = 0;
    int releases = 0;
    std::vector<std::vector<float>> positions; // x, y, z
    std::vector<float> scales;
};

class FakeEmitter : public Engine::iParticleEmitter
{
public:
    explicit FakeEmitter(EmitterLog& log) : m_log(log) {}
    void restart() override { ++m_log.restarts; }
    void step(float, float dt) override { m_log.steps.push_back(dt); }
    void emit(float, float, float, float, float, bool) override { ++m_log.emits; }
    void setPosition(float x, float y, float z) override { m_log.positions.push_back({x, y, z}); }
    void setScale(float scale) override { m_log.scales.push_back(scale); }
    void render() override { ++m_log.renders; }
    unsigned getParticleCount() const override { return 0; }

private:
    EmitterLog& m_log;
};

class FakeTemplate : public Engine::iParticleEmitterTemplate
{
public:
    const std::string& getName() const override { return m_name; }

private:
    std::string m_name = "fake";
};

class FakeFile : public Engine::iParticleFile
{
public:
    explicit FakeFile(EmitterLog& log) : m_log(log) {}
    void initialise() override {}
    void release() override { ++m_log.releases; }
    unsigned getTemplateCount() const override { return 1; }
    Engine::iParticleEmitterTemplate* getTemplate(unsigned index) override
    {
        return index == 0 ? &m_template : nullptr;
    }
    std::unique_ptr<Engine::iParticleEmitter> createEmitter(const std::string& name) override
    {
        if (name != "fake")
            throw Engine::cParticleException("no such emitter");
        return std::make_unique<FakeEmitter>(m_log);
    }

private:
    EmitterLog& m_log;
    FakeTemplate m_template;
};

// Refuses files that contain "refuse" (its own exception) or "break" (another exception).
class FakeLibrary : public Engine::iParticleLibrary
{
public:
    unsigned getMaxQuads() const override { return 100; }
    void init(Engine::iParticleDevice*) override {}
    std::unique_ptr<Engine::iParticleFile> loadFile(Engine::iParticleFileIO& reader,
                                                    const std::string&) override
    {
        std::string text;
        char buffer[256];
        for (int got; (got = reader.read(buffer, sizeof buffer)) > 0;)
            text.append(buffer, std::size_t(got));
        if (text.find("refuse") != std::string::npos)
            throw Engine::cParticleException("the effect is refused");
        if (text.find("break") != std::string::npos)
            throw std::runtime_error("the library broke");
        return std::make_unique<FakeFile>(log);
    }
    void shutdown() override {}
    void setSeed(std::uint32_t) override {}
    void setPictureReader(PictureReader) override {}

    EmitterLog log;
};

class EffectTest : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        graphics->draw_particles = true;
    }
    void TearDown() override
    {
        ControlTest::TearDown();
        if (graphics)
            graphics->setParticleLibrary(nullptr);
    }

    // Effects made from now on use the fake library.
    void useFake() { graphics->setParticleLibrary(&fake); }

    void addEffect(const std::string& name, const std::string& text) { files.addShipped(name, text); }

    // A top-level effect loaded from the element (deleted after the test).
    Engine::cPyroEffect* effect(const std::string& text)
    {
        auto* made = adopt(new Engine::cPyroEffect(std::string(), nullptr));
        made->load(*xml(text));
        return made;
    }

    // The particle batches of the last frame.
    std::size_t particleBatches() const
    {
        std::size_t count = 0;
        for (const auto& record : graphics->records)
            count += record.kind == "particles";
        return count;
    }

    FakeLibrary fake;
};

} // namespace particletest
