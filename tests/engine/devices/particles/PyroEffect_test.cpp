/*
 * Tests the particle effect control, first its timing and placement and then its drawing. The
 * timing tests install the fake library before an effect is made, start the effect, run frames and
 * read from the shared log what the emitter was asked to do. The drawing tests leave the real
 * library in place and examine the vertices and state that reach the recording device. The log is
 * shared by all effects of a test, so its counts add up over them. An effect goes through load,
 * start and then frames; one that could not be loaded stays inert when started.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/engine/devices/particles/ParticleFixture.h"

namespace
{

using Engine::cPyroEffect;
using PyroEffectTest = particletest::EffectTest;

float sum(const std::vector<float>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0f);
}

// The size check leaves only this helper, not the calling test, and keeps the loop from indexing
// past the shorter list.
void expectSteps(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << "step " << i;
}

// --- Timing, against the fake library ------------------------------------------------------------

class EffectTiming : public PyroEffectTest
{
protected:
    void SetUp() override
    {
        PyroEffectTest::SetUp();
        // Has to come before any effect is made, since effects take the library that is set at
        // that time. The real library would refuse the empty effect below; the fake one reads the
        // text only for its two trigger words.
        useFake();
        addEffect("effects/fake.xml", "<Effect/>");
    }

    // Makes and starts an effect with extra keys. Starting with 0 leaves the life to the LiveTime
    // key. Any time offset is already simulated when this returns, so the log may hold steps by
    // then.
    cPyroEffect* playing(const std::string& keys)
    {
        cPyroEffect* made = effect(
            R"(<E Visible="1" Enable="1" pyro_file="effects/fake.xml" position="400,300" )" + keys + "/>");
        made->start(0.0f);
        return made;
    }

    // Serves as a finish callback; the data pointer is the int to count up.
    static void count(void* data) { ++*static_cast<int*>(data); }
};

struct AdvanceCase
{
    const char* name;
    float time_delta;
    float frame;
    int frames;
    std::vector<float> steps; // of the last frame
    // Used only in the failure message; the loop in the test runs frames - 1 quiet frames whatever
    // this says.
    int quiet_frames;         // frames before it that simulated nothing
};

class EffectAdvance : public EffectTiming, public ::testing::WithParamInterface<AdvanceCase>
{
};

TEST_P(EffectAdvance, SimulatesGatheredTimeInStepsOfAtMostAFiftieth)
{
    const AdvanceCase& c = GetParam();
    cPyroEffect* made = playing("TimeDelta=\"" + std::to_string(c.time_delta) + "\"");
    // All frames but the last must only gather time, since their sum stays below TimeDelta.
    for (int i = 0; i < c.frames - 1; ++i)
        made->advance(c.frame, false);
    EXPECT_TRUE(fake.log.steps.empty()) << c.quiet_frames << " frames gather time only";
    made->advance(c.frame, false);
    expectSteps(fake.log.steps, c.steps);
    EXPECT_EQ(fake.log.emits, int(c.steps.size())) << "each step also emits";
    EXPECT_NEAR(made->getRecord().time, c.frame * float(c.frames), 1e-6);
    // Gathered time is used up in full, so nothing is carried into the next round.
    EXPECT_EQ(made->getAccumulatedTime(), 0.0f);
}

// Four frames of 0.03125 s reach 0.125 s exactly, as both are exact in binary, and are split into
// 0.05 + 0.05 + 0.025. A frame of 0.12 s passes a TimeDelta of 0.017 at once and is split by the
// 0.05 limit, not into pieces of 0.017.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectAdvance,
    ::testing::Values(AdvanceCase{"EveryFourthFrame", 0.125f, 0.03125f, 4, {0.05f, 0.05f, 0.025f}, 3},
                      AdvanceCase{"LongFrame", 0.017f, 0.12f, 1, {0.05f, 0.05f, 0.02f}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectTiming, WithoutLiveTimeItPlaysForEverAndNeverCallsBack)
{
    int finished = 0;
    cPyroEffect* made = playing(R"(LiveTime="0")");
    made->setFinishCallback(&count, &finished);
    // 40 frames of 50 ms make the 2 seconds summed below.
    for (int i = 0; i < 40; ++i)
        frame(50);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(made->isPlaying());
    EXPECT_NEAR(sum(fake.log.steps), 2.0f, 1e-4);
}

TEST_F(EffectTiming, TimeOffsetIsSimulatedAtStartAndShortensTheLife)
{
    int finished = 0;
    // The offset of 1.5 s runs inside start as 30 steps of 0.05 s and leaves 3 - 1.5 = 1.5 s of
    // life.
    cPyroEffect* made = playing(R"(LiveTime="3" TimeOffset="1.5")");
    made->setFinishCallback(&count, &finished);
    EXPECT_EQ(fake.log.steps.size(), 30u);
    EXPECT_NEAR(made->getRecord().time, 1.5f, 1e-5);
    EXPECT_NEAR(made->getRemainingTime(), 1.5f, 1e-5);
    for (int i = 0; i < 29; ++i)
        frame(50);
    EXPECT_EQ(finished, 0) << "1.45 s after the start";
    // Two frames, not one, because the life ends at about 1.5 s and rounding could put that on
    // either side of the 30th frame.
    frame(50);
    frame(50);
    EXPECT_EQ(finished, 1) << "1.55 s after the start";
}

// Start leaves the effect playing even though its life is already used up. The end, with its
// callback, comes in the next update, so a callback set after start is not missed.
TEST_F(EffectTiming, AnOffsetAsLongAsTheLifeFinishesAtTheNextUpdate)
{
    int finished = 0;
    cPyroEffect* made = playing(R"(LiveTime="1" TimeOffset="2" anim_loop="0")");
    made->setFinishCallback(&count, &finished);
    EXPECT_TRUE(made->isPlaying());
    frame(50);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(made->isPlaying());
}

TEST_F(EffectTiming, AtTheEndTheTimeNotYetSimulatedIsSimulatedOnce)
{
    cPyroEffect* made = playing(R"(LiveTime="0.125" TimeDelta="0.1" anim_loop="0")");
    // The time is read inside the callback, which shows that the rest was simulated before the
    // callback ran. It would stay -1 if the callback never came.
    struct Seen
    {
        cPyroEffect* effect;
        float time = -1.0f;
    } seen{made};
    made->setFinishCallback(
        [](void* data)
        {
            auto* s = static_cast<Seen*>(data);
            s->time = s->effect->getRecord().time;
        },
        &seen);
    // 0.05 s gathers; 0.1 s is simulated; the last 0.05 s is simulated as the life ends.
    for (int i = 0; i < 3; ++i)
        frame(50);
    // The last frame counts in full: the time is 0.15, not cut to the life of 0.125.
    EXPECT_NEAR(seen.time, 0.15f, 1e-5);
    EXPECT_NEAR(sum(fake.log.steps), 0.15f, 1e-5);
}

// The control must not touch its members after the finish callback returns, since the callback may
// have deleted it. The effect loops by default, so the restart that would follow has to be skipped
// too.
TEST_F(EffectTiming, AnEffectMayDeleteItselfWhenItsLifeEnds)
{
    // Not adopted by the fixture: the effect's own callback deletes it.
    auto* oneShot = new Engine::cPyroEffect(std::string(), nullptr);
    oneShot->load(*xml(
        R"(<E Visible="1" Enable="1" pyro_file="effects/fake.xml" position="400,300" LiveTime="0.1"/>)"));
    oneShot->start(0.0f);
    oneShot->setFinishCallback([](void* data) { delete static_cast<Engine::cPyroEffect*>(data); }, oneShot);
    frame(50);
    frame(50);
    // The pointer is stale here and is only looked up, not used.
    EXPECT_FALSE(Engine::cView::exists(oneShot));
    // One more frame shows that nothing still updates or draws the deleted effect.
    frame(50);
}

// A life of 0.1 s ends with the second frame of 50 ms. The looping effect calls back, restarts its
// emitter and begins again with full life and a record time of 0, while the other one stops and
// gives up its particle record.
TEST_F(EffectTiming, AFinishedLoopingEffectStartsOverAndANonLoopingOneStops)
{
    int finished = 0;
    cPyroEffect* looping = playing(R"(LiveTime="0.1")");
    looping->setFinishCallback(&count, &finished);
    frame(50);
    frame(50);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(fake.log.restarts, 1);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_NEAR(looping->getRemainingTime(), 0.1f, 1e-6);
    EXPECT_EQ(looping->getRecord().time, 0.0f);

    // The first effect keeps running beside this one and ends again after the same two frames,
    // which makes the second restart in the shared log.
    cPyroEffect* once = playing(R"(LiveTime="0.1" anim_loop="0")");
    frame(50);
    frame(50);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->getParticleRecord(), nullptr);
    EXPECT_EQ(fake.log.restarts, 2) << "only the looping one restarted (twice by now)";
}

TEST_F(EffectTiming, StartTakesItsLiveTimeBeforeTheLoadedOne)
{
    cPyroEffect* made = playing(R"(LiveTime="3")");
    EXPECT_NEAR(made->getRemainingTime(), 3.0f, 1e-6);
    // A start time other than 0 replaces the loaded 3 seconds; with 0, as in playing, the loaded
    // value counts.
    made->start(0.5f);
    EXPECT_NEAR(made->getRemainingTime(), 0.5f, 1e-6);
}

TEST_F(EffectTiming, TimesFromTheFileThatCannotBeSimulatedAreBounded)
{
    // Each key is bad in its own way: the huge offset is cut to the longest advance and still
    // simulated at start, the infinite scale falls back to 1, and the negative life becomes 0,
    // which means no end.
    cPyroEffect* made = playing(R"(TimeOffset="1e9" PyroScale="inf" LiveTime="-4")");
    EXPECT_EQ(made->getTimeOffset(), cPyroEffect::kMaxAdvance);
    EXPECT_NEAR(sum(fake.log.steps), cPyroEffect::kMaxAdvance, 1e-3);
    EXPECT_EQ(made->getRecord().scale, 1.0f);
    EXPECT_EQ(made->getRemainingTime(), 0.0f) << "a negative life is endless";
}

TEST_F(EffectTiming, ADisabledEffectNeitherRunsNorDraws)
{
    cPyroEffect* made =
        effect(R"(<E Visible="1" Enable="0" pyro_file="effects/fake.xml" position="400,300"/>)");
    // Starting a disabled effect is remembered: once enabled below, it draws without a second
    // start.
    made->start(0.0f);
    graphics->records.clear();
    frame(50);
    EXPECT_TRUE(fake.log.steps.empty());
    EXPECT_EQ(particleBatches(), 0u);
    made->enable();
    frame(50);
    EXPECT_EQ(particleBatches(), 1u);
}

// The position is what the emitter should be told for this scale and offset, with the effect at
// (400, 300).
struct PlaceCase
{
    const char* name;
    float scale;
    float offset_x;
    float offset_y;
    std::vector<float> position;
};

class EffectPlacement : public EffectTiming, public ::testing::WithParamInterface<PlaceCase>
{
};

TEST_P(EffectPlacement, InAWindowTheEmitterIsPlacedSoItsParticlesSpreadAroundTheEffect)
{
    const PlaceCase& c = GetParam();
    cPyroEffect* made = playing("PyroScale=\"" + std::to_string(c.scale) + "\"");
    // Set before the first frame, so the emitter is placed just once and the log holds a single
    // position.
    made->setOffset(Vector2(c.offset_x, c.offset_y));
    frame(50);
    ASSERT_EQ(fake.log.positions.size(), 1u);
    EXPECT_EQ(fake.log.positions[0], c.position);
    EXPECT_EQ(fake.log.scales, std::vector<float>{c.scale});
    EXPECT_EQ(fake.log.renders, 1);
}

// Scaling multiplies the effect's own coordinates too, so the emitter is moved back by what they
// grew: 400 - 400 x 2 = -400 and 300 - 300 x 2 = -300. At scale 1 that part is 0 and only the
// offset is left.
INSTANTIATE_TEST_SUITE_P(Cases, EffectPlacement,
                         ::testing::Values(PlaceCase{"ScaleOne", 1.0f, 0, 0, {0, 0, 0}},
                                           PlaceCase{"ScaleTwo", 2.0f, 0, 0, {-400, -300, 0}},
                                           PlaceCase{"Offset", 1.0f, 100, 50, {100, 50, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectTiming, TheEmitterIsPlacedAgainOnlyAfterAChange)
{
    cPyroEffect* made = playing("");
    frame(50);
    frame(50);
    EXPECT_EQ(fake.log.positions.size(), 1u);
    made->setPosition(Vector2(100, 100));
    frame(50);
    ASSERT_EQ(fake.log.positions.size(), 2u);
    // At scale 1 the position of the effect drops out, so the new place equals the old one; it is
    // the number of placements that shows the change was noticed.
    EXPECT_EQ(fake.log.positions[1], (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(fake.log.renders, 3);
}

// The reset happens while the effect is not drawn, so the control has to remember that its
// placement is out of date until it is shown again.
TEST_F(EffectTiming, AnEffectHiddenWhileTheDisplayIsResetIsPlacedAgainWhenShown)
{
    cPyroEffect* made = playing("");
    frame(50);
    ASSERT_EQ(fake.log.positions.size(), 1u);
    made->hide();
    graphics->requestModeReset(true);
    frame(50);
    frame(50);
    made->show();
    made->enable();
    frame(50);
    EXPECT_EQ(fake.log.positions.size(), 2u);
}

// --- Effects that cannot be had ------------------------------------------------------------------

struct BrokenCase
{
    const char* name;
    const char* content; // null: no file
    const char* logged;
};

class BrokenEffects : public EffectTiming, public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(BrokenEffects, StayInertWithALogLine)
{
    const BrokenCase& c = GetParam();
    // Without content the file is not added, which gives the case of a missing file.
    if (c.content)
        addEffect("effects/broken.xml", c.content);
    // Created before the effect, because the failure is logged while loading.
    uitest::ErrorLogCapture log;
    cPyroEffect* made = effect(R"(<E Visible="1" Enable="1" pyro_file="effects/broken.xml"/>)");
    // Starting an effect that failed to load must do nothing rather than throw.
    made->start(0.0f);
    EXPECT_FALSE(made->isLoaded());
    EXPECT_FALSE(made->isPlaying());
    graphics->records.clear();
    frame(50);
    EXPECT_EQ(particleBatches(), 0u);
    EXPECT_TRUE(log.mentions("effects/broken.xml")) << log.text();
    EXPECT_TRUE(log.mentions(c.logged)) << log.text();
    EXPECT_EQ(files.openFileCount(), 0);
    EXPECT_EQ(fake.log.releases, 0) << "nothing was loaded";
}

// The last two rows raise different types in the fake library, its own exception and a plain
// runtime error, and the control has to survive both.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenEffects,
                         ::testing::Values(BrokenCase{"Missing", nullptr, "not found"},
                                           BrokenCase{"Refused", "refuse", "the effect is refused"},
                                           BrokenCase{"LibraryBroke", "break", "the library broke"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectTiming, TheEffectFileIsClosedOnceLoadedAndTheLibraryFileReleasedAtTheEnd)
{
    cPyroEffect* made = playing("");
    EXPECT_TRUE(made->isLoaded());
    EXPECT_EQ(files.openFileCount(), 0);
    // The effect is also in the fixture's list for deletion, so the list is cleared right after to
    // avoid deleting it twice.
    delete made;
    views.clear();
    EXPECT_EQ(fake.log.releases, 1);
}

// --- Drawing with the particle library -----------------------------------------------------------

class EffectDrawing : public PyroEffectTest
{
protected:
    // The fake library is not installed here, so effects use the real one. At 100 particles a
    // second each 50 ms frame adds 5, and with a life of 10 s none dies during a test.
    void SetUp() override
    {
        PyroEffectTest::SetUp();
        // Particles that stay where they are born, 20 units wide, opaque green, added to what is below.
        addEffect(
            "effects/still.xml",
            R"(<Effect><Emitter name="still" rate="100" life="10 10" speed="0 0" spread="0" )"
            R"(size="20 20" color_start="FF00FF00" color_end="FF00FF00" source_blend="4" dest_blend="1"/></Effect>)");
        addPicture("ui/a.png");
    }

    // The device's particle draws of the last frame.
    std::vector<Draw> particleDraws() const
    {
        // Particle draws are told apart from quads by the index buffer of the particle device.
        std::vector<Draw> out;
        for (const auto& draw : device->draws())
            if (draw.call.indices == graphics->getParticleDevice()->getIndexBuffer())
                out.push_back(draw);
        return out;
    }
};

// The effect lies between two pictures in depth, so the renderer has to send the first quad, then
// the particles, then the second quad. The two quads share a picture but cannot be joined into one
// draw, hence three draws.
TEST_F(EffectDrawing, AnEffectIsDrawnInItsPlaceAmongTheQuads)
{
    make<Engine::cPicture>(R"(<P Visible="1" Picture="ui/a.png" position="100,100" size="4,4" deep="0"/>)");
    cPyroEffect* made =
        effect(R"(<E Visible="1" Enable="1" pyro_file="effects/still.xml" position="400,300" deep="1"/>)");
    make<Engine::cPicture>(R"(<P Visible="1" Picture="ui/a.png" position="200,100" size="4,4" deep="2"/>)");
    made->start(0.0f);
    frame(50);

    const auto& draws = device->draws();
    ASSERT_EQ(draws.size(), 3u);
    // The position is the centre: 100 - 4 / 2 = 98, less the half pixel by which quads are
    // shifted. Particles have no such shift, as their corners below are whole numbers.
    EXPECT_EQ(draws[0].vertices[0].x, 97.5f);
    EXPECT_EQ(draws[2].vertices[0].x, 197.5f);
    const Draw& particles = draws[1];
    // No handle in the draw belongs to a resource that has gone.
    EXPECT_EQ(particles.deadHandles, 0);
    EXPECT_NE(particles.call.texture, 0u) << "the built-in dot";
    EXPECT_TRUE(particles.call.state.blend);
    EXPECT_EQ(particles.call.state.srcBlend, platform::gpu::BlendFactor::SrcAlpha);
    EXPECT_EQ(particles.call.state.dstBlend, platform::gpu::BlendFactor::One);
    EXPECT_EQ(particles.call.state.stencil, platform::gpu::StencilMode::Off);
    EXPECT_EQ(particles.call.triangleCount, 10u) << "5 particles after 0.05 s at 100 a second";
    // Four vertices and two triangles for each of the 5 particles.
    ASSERT_EQ(particles.vertices.size(), 20u);
    const auto& v = particles.vertices;
    // Vertices 0 and 2 are opposite corners, so they give the whole square: 400 and 300, plus and
    // minus half the size of 20.
    EXPECT_EQ(std::vector<float>({v[0].x, v[0].y, v[2].x, v[2].y}), std::vector<float>({390, 290, 410, 310}));
    EXPECT_EQ(v[0].color, 0xFF00FF00u);
    EXPECT_EQ(particles.indices[0], 0);
    // 10 for the particles and 2 for each picture.
    EXPECT_EQ(graphics->getTriangleCount(), 14u);
}

TEST_F(EffectDrawing, ScaleSpreadsTheParticlesAroundTheEffect)
{
    cPyroEffect* made = effect(
        R"(<E Visible="1" Enable="1" pyro_file="effects/still.xml" position="400,300" PyroScale="2"/>)");
    made->start(0.0f);
    frame(50);
    const auto draws = particleDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0].vertices;
    // The square doubles to 40 units but stays centred on (400, 300), because the shift of the
    // emitter cancels the scaling of its position.
    EXPECT_EQ(std::vector<float>({v[0].x, v[0].y, v[2].x, v[2].y}), std::vector<float>({380, 280, 420, 320}));
}

// Loading alone draws nothing; the effect must be started and visible as well.
TEST_F(EffectDrawing, AStoppedOrUnloadedEffectIsNotDrawn)
{
    cPyroEffect* loaded = effect(R"(<E Visible="1" Enable="1" pyro_file="effects/still.xml"/>)");
    frame(50);
    EXPECT_TRUE(particleDraws().empty()) << "loaded but not started";
    loaded->start(0.0f);
    frame(50);
    EXPECT_EQ(particleDraws().size(), 1u);
    loaded->hide();
    frame(50);
    EXPECT_TRUE(particleDraws().empty());
}

TEST_F(EffectDrawing, ParticlesUseThePictureTheEffectNames)
{
    // A picture of 2 x 2 pixels in one colour, which gives the 16 bytes of RGBA read back below;
    // the first four are compared with that colour.
    addPicture("effects/dot.png", 2, 2, 10, 20, 30);
    addEffect("effects/pictured.xml", R"(<Effect><Emitter texture="effects/dot.png" rate="100"/></Effect>)");
    cPyroEffect* made = effect(R"(<E Visible="1" Enable="1" pyro_file="effects/pictured.xml"/>)");
    made->start(0.0f);
    frame(50);
    const auto draws = particleDraws();
    ASSERT_EQ(draws.size(), 1u);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->readTexture(draws[0].call.texture, rgba));
    ASSERT_EQ(rgba.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4),
              (std::vector<std::uint8_t>{10, 20, 30, 255}));
}

// A missing picture makes the whole effect fail, not just its texture. The log has to name both
// the picture and the effect file that asked for it.
TEST_F(EffectDrawing, AnEffectWhosePictureIsMissingStaysInert)
{
    addEffect("effects/nopicture.xml", R"(<Effect><Emitter texture="effects/gone.png"/></Effect>)");
    uitest::ErrorLogCapture log;
    cPyroEffect* made = effect(R"(<E Visible="1" Enable="1" pyro_file="effects/nopicture.xml"/>)");
    made->start(0.0f);
    EXPECT_FALSE(made->isPlaying());
    EXPECT_TRUE(log.mentions("effects/gone.png")) << log.text();
    EXPECT_TRUE(log.mentions("effects/nopicture.xml")) << log.text();
}

TEST_F(EffectDrawing, EffectsDrawAgainAfterALostDevice)
{
    cPyroEffect* made =
        effect(R"(<E Visible="1" Enable="1" pyro_file="effects/still.xml" position="400,300"/>)");
    made->start(0.0f);
    frame(50);
    // The loss comes between frames, so the next frame finds it and resets the device, and the one
    // after must draw with handles made since.
    device->injectLoss();
    frame(50); // the device is reset in this frame
    frame(50);
    const auto draws = particleDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].deadHandles, 0);
    EXPECT_FALSE(draws[0].vertices.empty());
}

TEST_F(EffectDrawing, AnEffectOutlivingTheRendererDrawsNothingAndDiesQuietly)
{
    cPyroEffect* made = effect(R"(<E Visible="1" Enable="1" pyro_file="effects/still.xml"/>)");
    made->start(0.0f);
    frame(50);
    // Destroys the renderer while the effect still holds its emitter. Advancing, rendering and
    // deleting must all work without the device from here on.
    graphics.reset();
    made->advance(1.0f, true);
    made->getEmitter()->render();
    delete made;
    views.clear();
}

TEST_F(EffectDrawing, TheShippedEffectsPlayWithTheirPictures)
{
    // Reads the real data files from disk and puts them into the fake file manager under the names
    // the game uses.
    const std::string data = FARM_DATA_DIR;
    for (const char* name : {"effects/sparks.xml", "effects/glow.xml", "effects/spark.png"})
        files.addShipped(name, test::readFile(data + "/" + name));
    for (const char* name : {"effects/sparks.xml", "effects/glow.xml"})
    {
        uitest::ErrorLogCapture log;
        cPyroEffect* made = effect(
            std::string(R"(<E Visible="1" Enable="1" position="400,300" pyro_file=")") + name + "\"/>");
        made->start(0.0f);
        EXPECT_TRUE(made->isPlaying()) << name << ": " << log.text();
        // Half a second gives the emitters time to produce particles.
        for (int i = 0; i < 10; ++i)
            frame(50);
        const auto draws = particleDraws();
        ASSERT_EQ(draws.size(), 1u) << name;
        EXPECT_EQ(draws[0].deadHandles, 0);
        EXPECT_GT(draws[0].call.triangleCount, 0u) << name;
        // The effect lives until the end of the test, so without this it would add its draws to
        // those counted for the next one.
        made->hide();
    }
}

// --- Full screen ---------------------------------------------------------------------------------

class FullscreenEffects : public EffectDrawing
{
protected:
    void SetUp() override
    {
        // Written before the base SetUp, so that the display is already set up in full screen.
        settings.setBool(L"graphics", L"fullscreen", true);
        EffectDrawing::SetUp();
    }
};

// The offset is given in the same units as the position, so it is scaled as well: (10, 20) becomes
// (16, 32) pixels. The 32 pixels at the top are half of the 1024 - 960 = 64 left over.
TEST_F(FullscreenEffects, TheEffectIsScaledAndOffsetLikeTheQuads)
{
    // 1280 x 1024: the picture is 1280 x 960 at a scale of 1.6, 32 pixels down.
    cPyroEffect* made =
        effect(R"(<E Visible="1" Enable="1" pyro_file="effects/still.xml" position="400,300"/>)");
    made->start(0.0f);
    made->setOffset(Vector2(10, 20));
    frame(50);
    const auto draws = particleDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0].vertices;
    // The centre: (400, 300) x 1.6 + (0, 32) + offset x 1.6; half the size 10 x 1.6.
    EXPECT_NEAR(v[0].x, 640 + 16 - 16, 1e-3);
    // Here 512 is 300 x 1.6 + 32, so the top edge comes out at 528.
    EXPECT_NEAR(v[0].y, 512 + 32 - 16, 1e-3);
    EXPECT_NEAR(v[2].x, 640 + 16 + 16, 1e-3);
}

} // namespace
