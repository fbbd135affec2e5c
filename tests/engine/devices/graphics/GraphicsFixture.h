#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cResourceManager.h"
#include "platform/ScriptedWindow.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeSettings.h"

namespace test
{

// The renderer, noting where models and particle effects reach the flush among the device's draws.
class RecordingGraphics : public Engine::cGraphics
{
public:
    using cGraphics::cGraphics;

    struct Record
    {
        std::string kind; // "model", "model-mask" or "particles"
        std::size_t draws_before = 0;
        platform::gpu::DrawState state;
    };
    std::vector<Record> records;
    // Particle batches are also drawn (their records must be real ones).
    bool draw_particles = false;

protected:
    void drawModelBatch(const Engine::sSpriteBatch&, const platform::gpu::DrawState& state,
                        bool mask_pass) override
    {
        records.push_back({mask_pass ? "model-mask" : "model", drawCount(), state});
    }
    void drawParticleBatch(const Engine::sSpriteBatch& batch) override
    {
        records.push_back({"particles", drawCount(), {}});
        if (draw_particles)
            cGraphics::drawParticleBatch(batch);
    }

private:
    std::size_t drawCount()
    {
        return static_cast<platform::gpu::RecordingDevice&>(getDevice()).draws().size();
    }
};

// A renderer on a scripted window (so on the recording device), with constants and settings a test
// fills before start().
class GraphicsTest : public ::testing::Test
{
protected:
    using Draw = platform::gpu::RecordingDevice::Draw;

    void SetUp() override
    {
        window.setDesktop(1280, 1024);
        window.setWorkArea({0, 0, 1280, 1024});
        params.window = &window;
    }

    void start()
    {
        graphics = std::make_unique<RecordingGraphics>(params);
        device = &dynamic_cast<platform::gpu::RecordingDevice&>(graphics->getDevice());
        graphics->setRetryTiming(5, 0, 0);
    }

    // Runs one frame with the drawing done by body; answers the device's draws of that frame.
    template <class Body> std::vector<Draw> frame(Body&& body)
    {
        device->clearLog();
        graphics->beginFrame();
        body();
        graphics->endFrame();
        return device->draws();
    }

    FakeConstants constants;
    FakeSettings settings;
    platform::ScriptedWindow window;
    sEngineStartParams params;
    std::unique_ptr<RecordingGraphics> graphics;
    platform::gpu::RecordingDevice* device = nullptr;
};

// A started renderer with the picture decoders and the texture loader installed over a resource
// manager. The resource manager goes first at the end, so its textures die before the renderer.
class PictureTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        start();
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::installPictureSupport(graphics.get(), resources.get());
    }
    void TearDown() override { resources.reset(); }

    std::unique_ptr<Engine::cResourceManager> resources;
};

// A started renderer with two small textures: a white one and a green one.
class TwoTextureTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        start();
        texture_a = std::make_unique<DeviceTexture>(*device, 2, 2, DeviceTexture::filled(2, 2, 0xFFFFFFFF));
        texture_b = std::make_unique<DeviceTexture>(*device, 2, 2, DeviceTexture::filled(2, 2, 0xFF00FF00));
    }

public:
    std::unique_ptr<DeviceTexture> texture_a;
    std::unique_ptr<DeviceTexture> texture_b;
};

} // namespace test
