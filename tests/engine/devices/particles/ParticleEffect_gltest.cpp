/*
 * Draws a particle effect through the OpenGL renderer in a test window and checks the resulting
 * pixels. Setup loads a small effect from XML text, emits its particles once around (400, 300) and
 * fills a draw record that points at the emitter. The tests then draw a grey background and the
 * record within a frame, and read single pixels back after the frame has ended. Tolerances leave
 * room for the soft edge of the particles.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/particles/cFilePyro.h"
#include "engine/devices/particles/iParticleEmitter.h"
#include "engine/devices/particles/iParticleFile.h"
#include "engine/devices/particles/iParticleLibrary.h"
#include "engine/devices/particles/sPyroDrawRecord.h"
#include "platform/Window.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"

namespace
{

using Rgb = std::array<double, 3>;

// A particle effect drawn with OpenGL by the renderer in a window: opaque red particles 40 units wide,
// born at the effect's place and staying there, on a grey background.
class GlParticles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        params.window = &test::glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
        Engine::iParticleLibrary* library = graphics->getParticleLibrary();
        ASSERT_NE(library, nullptr);
        // Zero speed and equal start and end colours keep the picture predictable: opaque red,
        // written as alpha, red, green, blue, covering x from 380 to 420 around the centre at 400.
        const std::string text = R"(<Effect><Emitter rate="100" speed="0 0" size="40 40" life="5 5" )"
                                 R"(color_start="FFFF0000" color_end="FFFF0000"/></Effect>)";
        Engine::cFilePyro reader(std::vector<std::uint8_t>(text.begin(), text.end()));
        file = library->loadFile(reader, "effects/red.xml");
        // Done before the template is looked up and an emitter is made from it.
        file->initialise();
        emitter = file->createEmitter(file->getTemplate(0)->getName());
        emitter->emit(0.0f, 0.05f, 400.0f, 300.0f, 0.0f, true);
        record.x = 400.0f;
        record.y = 300.0f;
        // The record holds a plain pointer, so the emitter has to stay alive for as long as the
        // record is drawn.
        record.emitter = emitter.get();
    }
    void TearDown() override
    {
        // Released in reverse order of creation: the emitter came from the file, and the file from
        // the library that the renderer provides. The file may be null, since teardown also runs
        // after a failed assertion in setup.
        emitter.reset();
        if (file)
            file->release();
        file.reset();
        graphics.reset();
    }

    Rgb pixel(int x, int y)
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(x, y, 1, 1, rgba));
        // Too few bytes give -1, a value no real channel has, instead of a read past the vector's
        // end.
        if (rgba.size() < 4)
            return {-1, -1, -1};
        return {double(rgba[0]), double(rgba[1]), double(rgba[2])};
    }

    static void expectNear(const Rgb& actual, const Rgb& expected, double tolerance, const char* what)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], tolerance) << what << ", channel " << c;
    }

    test::FakeConstants constants;
    test::FakeSettings settings;
    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::iParticleFile> file;
    std::unique_ptr<Engine::iParticleEmitter> emitter;
    Engine::sPyroDrawRecord record;
};

TEST_F(GlParticles, AnEffectIsDrawnBetweenTheQuadsOfTheFrame)
{
    graphics->beginFrame();
    graphics->drawQuad(test::rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
    // Submission order decides what is on top: the effect must cover the grey quad before it and
    // be covered by the blue one after it.
    graphics->drawParticles(&record);
    // A blue quad drawn after the effect covers its left half.
    graphics->drawQuad(test::rectQuad(300, 250, 95, 100, 0xFF0000FF), nullptr, Engine::RenderFlag::kOpaque,
                       0);
    graphics->endFrame();

    // The blue quad spans x 300 to 395 and the particles 380 to 420. So 402 shows bare particles,
    // 390 lies in both, and 450 is outside both.
    const Rgb centre = pixel(402, 300);
    EXPECT_GT(centre[0], 240.0) << "red particles";
    EXPECT_LT(centre[1], 20.0);
    EXPECT_LT(centre[2], 20.0);
    expectNear(pixel(390, 300), {0, 0, 255}, 2.0, "the quad drawn later");
    expectNear(pixel(450, 300), {128, 128, 128}, 2.0, "outside the particles");
    // One unit inside the particle's edge at 420, where it has almost faded out; hence the wide
    // tolerance around grey.
    expectNear(pixel(419, 300), {128, 128, 128}, 40.0, "the soft edge of the dot");
}

TEST_F(GlParticles, ScaleGrowsTheEffectAroundItsPlace)
{
    // The particles were already emitted in setup, so the scale takes effect when drawing. Width
    // 40 becomes 80, from 360 to 440.
    record.scale = 2.0f;
    graphics->beginFrame();
    graphics->drawQuad(test::rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
    graphics->drawParticles(&record);
    graphics->endFrame();
    EXPECT_GT(pixel(400, 300)[0], 240.0);
    // At scale 1 this was the particle's faded edge; now it is halfway from centre to edge. The
    // grey background has only 128 in red, so a value above 200 must come from the particles.
    EXPECT_GT(pixel(420, 300)[0], 200.0) << "inside the doubled particle";
    expectNear(pixel(450, 300), {128, 128, 128}, 2.0, "outside it");
}

} // namespace
