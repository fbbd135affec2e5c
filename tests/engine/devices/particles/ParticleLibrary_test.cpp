/*
 * Checks the particle code from effect text up to finished particles, without a renderer. Effect
 * text is parsed into templates, a template is run as an emitter by calling step and emit by hand,
 * and the library is driven through in-memory readers that take the place of files. Emitters made
 * directly get a null device, so the tests look at particle counts and particle fields, not at
 * anything drawn. Randomness is pinned either by fixed seeds or by templates whose minimum and
 * maximum are equal. The last tests cover the file reader on a fake file manager, which has to
 * exist before a reader is constructed from a name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/particles/ParticleEffectFormat.h"
#include "engine/devices/particles/cFilePyro.h"
#include "engine/devices/particles/cParticleEmitter.h"
#include "engine/devices/particles/cParticleException.h"
#include "engine/devices/particles/cParticleFile.h"
#include "engine/devices/particles/cParticleLibrary.h"
#include "engine/devices/particles/iParticleDevice.h"
#include "engine/kernel/cString.h"
#include "tests/support/FakeFileManager.h"

namespace
{

using Engine::cFilePyro;
using Engine::cParticleEmitter;
using Engine::cParticleException;
using Engine::cParticleLibrary;
using Engine::sParticleTemplate;

// The second argument is only a name for messages; the failure test below searches for it in the
// exception text.
std::vector<sParticleTemplate> parseLibrary(const std::string& text)
{
    return Engine::parseParticleEffect(text, "effects/test.xml");
}

// Uses EXPECT and a default template for the empty case because gtest's ASSERT macros return
// without a value and so cannot be used in a function that returns one.
sParticleTemplate parseOne(const std::string& attributes)
{
    const auto emitters = parseLibrary("<Effect><Emitter " + attributes + "/></Effect>");
    EXPECT_EQ(emitters.size(), 1u);
    return emitters.empty() ? sParticleTemplate{} : emitters[0];
}

// --- The effect format ---------------------------------------------------------------------------

TEST(ParticleEffectFormat, ReadsEveryKeyOfAnEmitter)
{
    // The two numbers of each pair differ, so a swapped minimum and maximum, or start and end,
    // would show up in the checks.
    const sParticleTemplate e = parseOne(
        R"(name="sparks" texture="effects/spark.png" max_particles="50" rate="30" life="0.5 1.5" )"
        R"(speed="10 20" direction="45" spread="90" gravity="3 -4" size="8 2" color_start="FF102030" )"
        R"(color_end="00405060" source_blend="4" dest_blend="1")");
    EXPECT_EQ(e.name, "sparks");
    EXPECT_EQ(e.texture, "effects/spark.png");
    EXPECT_EQ(e.maxParticles, 50u);
    EXPECT_FLOAT_EQ(e.rate, 30.0f);
    EXPECT_FLOAT_EQ(e.lifeMin, 0.5f);
    EXPECT_FLOAT_EQ(e.lifeMax, 1.5f);
    EXPECT_FLOAT_EQ(e.speedMin, 10.0f);
    EXPECT_FLOAT_EQ(e.speedMax, 20.0f);
    EXPECT_FLOAT_EQ(e.direction, 45.0f);
    EXPECT_FLOAT_EQ(e.spread, 90.0f);
    EXPECT_FLOAT_EQ(e.gravityX, 3.0f);
    EXPECT_FLOAT_EQ(e.gravityY, -4.0f);
    EXPECT_FLOAT_EQ(e.sizeStart, 8.0f);
    EXPECT_FLOAT_EQ(e.sizeEnd, 2.0f);
    // Colours are written as hex with alpha first: in 00405060 the alpha is 00 and red is 40.
    EXPECT_EQ(e.colorStart.toARGB(), 0xFF102030u);
    EXPECT_EQ(e.colorEnd.toARGB(), 0x00405060u);
    EXPECT_EQ(e.sourceBlend, 4);
    EXPECT_EQ(e.destBlend, 1);
}

// The number in a made-up name is the emitter's position in the file, counted from 0. The defaults
// are compared with a freshly constructed template, so changing a default does not break this
// test.
TEST(ParticleEffectFormat, AbsentKeysKeepTheDefaultsAndEmittersWithoutNameAreNumbered)
{
    const auto emitters = parseLibrary("<Effect><Emitter/><Emitter/></Effect>");
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[0].name, "emitter0");
    EXPECT_EQ(emitters[1].name, "emitter1");
    const sParticleTemplate defaults;
    EXPECT_EQ(emitters[0].maxParticles, defaults.maxParticles);
    EXPECT_EQ(emitters[0].rate, defaults.rate);
    EXPECT_TRUE(emitters[0].texture.empty());
}

struct LimitCase
{
    const char* name;
    const char* attributes;
    // A pointer to member lets each row of the table pick the one template field it checks.
    float sParticleTemplate::*field;
    float expected;
};

class ParticleEffectLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(ParticleEffectLimits, BringValuesInsideTheirLimits)
{
    const LimitCase& c = GetParam();
    const sParticleTemplate e = parseOne(c.attributes);
    EXPECT_FLOAT_EQ(e.*(c.field), c.expected);
}

// Finite values are clamped to the nearest limit, while nan and inf keep the default: a rate of
// 1e30 becomes 10000, but a rate of nan stays 20. A life range in the wrong order is put in order,
// so "3 1" gives a minimum of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEffectLimits,
    ::testing::Values(
        LimitCase{"HugeRate", R"(rate="1e30")", &sParticleTemplate::rate, 10000.0f},
        LimitCase{"NegativeRate", R"(rate="-5")", &sParticleTemplate::rate, 0.0f},
        LimitCase{"NanRateKeepsDefault", R"(rate="nan")", &sParticleTemplate::rate, 20.0f},
        LimitCase{"InfiniteSizeKeepsDefault", R"(size="inf 4")", &sParticleTemplate::sizeStart, 16.0f},
        LimitCase{"ZeroLife", R"(life="0 0")", &sParticleTemplate::lifeMin, 0.01f},
        LimitCase{"EndlessLife", R"(life="1 1e9")", &sParticleTemplate::lifeMax, 60.0f},
        LimitCase{"LifeInOrder", R"(life="3 1")", &sParticleTemplate::lifeMin, 1.0f},
        LimitCase{"WideSpread", R"(spread="720")", &sParticleTemplate::spread, 360.0f},
        LimitCase{"HugeGravity", R"(gravity="0 -1e20")", &sParticleTemplate::gravityY, -10000.0f},
        LimitCase{"HugeSize", R"(size="1 99999")", &sParticleTemplate::sizeEnd, 2048.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleEffectFormat, ParticleCountIsCapped)
{
    // 4000000000 fits an unsigned 32-bit number but not a signed one, and -3 must not wrap round
    // to a huge count. Zero and negative counts both become 1.
    EXPECT_EQ(parseOne(R"(max_particles="4000000000")").maxParticles, Engine::ParticleLimits::kMaxParticles);
    EXPECT_EQ(parseOne(R"(max_particles="0")").maxParticles, 1u);
    EXPECT_EQ(parseOne(R"(max_particles="-3")").maxParticles, 1u);
}

// Too many emitters do not make the effect fail; the list is cut at the limit.
TEST(ParticleEffectFormat, EmitterCountIsCapped)
{
    std::string text = "<Effect>";
    for (int i = 0; i < 100; ++i)
        text += "<Emitter/>";
    text += "</Effect>";
    EXPECT_EQ(parseLibrary(text).size(), Engine::ParticleLimits::kMaxEmitters);
}

TEST(ParticleEffectFormat, FilesThatAreNotEffectsFailNamingTheFile)
{
    // In order: well-formed but without an emitter, no XML at all, an emitter tag that is never
    // closed, and an empty file.
    for (const char* text : {"<Effect/>", "not xml at all", "<Effect><Emitter></Effect>", ""})
    {
        try
        {
            parseLibrary(text);
            // Reached only when nothing was thrown. An exception of another type would pass the
            // catch below and fail the test through gtest.
            ADD_FAILURE() << "accepted: " << text;
        }
        catch (const cParticleException& failure)
        {
            EXPECT_NE(std::string(failure.what()).find("effects/test.xml"), std::string::npos)
                << failure.what();
        }
    }
}

// --- Emitters ------------------------------------------------------------------------------------

// Emitters made from one template without a device.
class ParticleEmitters : public ::testing::Test
{
protected:
    std::unique_ptr<cParticleEmitter> make(const sParticleTemplate& description, std::uint32_t seed = 7)
    {
        return std::make_unique<cParticleEmitter>(description, nullptr, context, seed);
    }

    // Every particle lives exactly one second, so tests can say when it dies without knowing the
    // random sequence.
    static sParticleTemplate still(float rate, unsigned most = 256)
    {
        sParticleTemplate description;
        description.rate = rate;
        description.maxParticles = most;
        description.lifeMin = description.lifeMax = 1.0f;
        return description;
    }

    std::shared_ptr<Engine::sParticleContext> context = std::make_shared<Engine::sParticleContext>();
};

TEST_F(ParticleEmitters, EmitAtTheRateAndKeepTheFractionForLater)
{
    // 20 a second for 0.5 s makes 10. Each 0.03 s then brings 0.6 of a particle: after the first
    // nothing is due, after the second 1.2 is due, so one is born and 0.2 is kept.
    auto emitter = make(still(20.0f));
    emitter->emit(0, 0.5f, 0, 0, 0, true);
    EXPECT_EQ(emitter->getParticleCount(), 10u);
    emitter->emit(0, 0.03f, 0, 0, 0, true);
    EXPECT_EQ(emitter->getParticleCount(), 10u) << "0.6 of a particle waits";
    emitter->emit(0, 0.03f, 0, 0, 0, true);
    EXPECT_EQ(emitter->getParticleCount(), 11u);
    emitter->emit(0, 1.0f, 0, 0, 0, false);
    EXPECT_EQ(emitter->getParticleCount(), 11u) << "not emitting";
}

TEST_F(ParticleEmitters, AFullEmitterDoesNotPileUpParticles)
{
    // 10000 a second for 10 s would be 100000 particles, of which 100 fit; the rest must be
    // forgotten. Had they been kept as owed, the last emit would fill the emitter to 100 again
    // instead of adding 0.001 x 10000 = 10.
    auto emitter = make(still(10000.0f, 100));
    emitter->emit(0, 10.0f, 0, 0, 0, true);
    EXPECT_EQ(emitter->getParticleCount(), 100u);
    emitter->step(0, 2.0f); // all die
    EXPECT_EQ(emitter->getParticleCount(), 0u);
    emitter->emit(0, 0.001f, 0, 0, 0, true);
    EXPECT_EQ(emitter->getParticleCount(), 10u) << "only what the new time brings";
}

TEST_F(ParticleEmitters, ParticlesMoveWithSpeedAndGravityAndDieAtTheEndOfTheirLife)
{
    sParticleTemplate description = still(1.0f);
    description.speedMin = description.speedMax = 10.0f;
    description.direction = 0.0f;
    description.spread = 0.0f;
    description.gravityY = 4.0f;
    auto emitter = make(description);
    // Exactly one particle is due, born at (100, 50) with its full life ahead; the second emitted
    // does not age it.
    emitter->emit(0, 1.0f, 100.0f, 50.0f, 0, true);
    ASSERT_EQ(emitter->getParticleCount(), 1u);
    // The speed changes before the position: vy becomes 4 x 0.5 = 2, then y moves by 2 x 0.5 to
    // 51. Moving first would leave y at 50. Direction 0 points along x, so x gains 10 x 0.5.
    emitter->step(0, 0.5f);
    const auto& p = emitter->getParticles()[0];
    EXPECT_NEAR(p.x, 105.0f, 1e-4);
    EXPECT_NEAR(p.vy, 2.0f, 1e-4);
    EXPECT_NEAR(p.y, 51.0f, 1e-4);
    // The age reaches 1.0, equal to the life, and that already removes the particle.
    emitter->step(0, 0.5f);
    EXPECT_EQ(emitter->getParticleCount(), 0u);
}

TEST_F(ParticleEmitters, TimesThatAreNotNumbersChangeNothing)
{
    auto emitter = make(still(20.0f));
    // A bad time or position must leave the kept fraction alone too: the valid 0.5 s afterwards
    // still gives exactly 20 x 0.5 = 10 particles.
    emitter->emit(0, std::nanf(""), 0, 0, 0, true);
    emitter->emit(0, INFINITY, 0, 0, 0, true);
    emitter->emit(0, 1.0f, NAN, 0, 0, true);
    EXPECT_EQ(emitter->getParticleCount(), 0u);
    emitter->emit(0, 0.5f, 0, 0, 0, true);
    emitter->step(0, NAN);
    emitter->step(0, -1.0f);
    ASSERT_EQ(emitter->getParticleCount(), 10u);
    EXPECT_EQ(emitter->getParticles()[0].age, 0.0f);
}

// Life, speed and direction all have a range, so each particle depends on the random sequence and
// a different seed shows.
sParticleTemplate randomTemplate()
{
    sParticleTemplate description;
    description.rate = 50.0f;
    description.lifeMin = 0.5f;
    description.lifeMax = 2.0f;
    description.speedMin = 10.0f;
    description.speedMax = 80.0f;
    description.spread = 360.0f;
    return description;
}

// Plays one second in 20 rounds and flattens position and life of the survivors. Stepping comes
// before emitting, so particles born in a round are not moved until the next one.
std::vector<float> run(cParticleEmitter& emitter)
{
    for (int i = 0; i < 20; ++i)
    {
        emitter.step(i * 0.05f, 0.05f);
        emitter.emit(i * 0.05f, 0.05f, 0, 0, 0, true);
    }
    std::vector<float> state;
    for (const auto& p : emitter.getParticles())
        state.insert(state.end(), {p.x, p.y, p.life});
    return state;
}

// The states are compared exactly, not within a tolerance, so the same seed has to give the same
// floats. Restart must rewind the random sequence as well as drop the particles, otherwise the
// second run of a would differ.
TEST_F(ParticleEmitters, TheSameSeedRepeatsARunAndRestartRepeatsItToo)
{
    auto a = make(randomTemplate(), 99);
    auto b = make(randomTemplate(), 99);
    auto c = make(randomTemplate(), 100);
    const std::vector<float> first = run(*a);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run(*b));
    EXPECT_NE(first, run(*c));
    a->restart();
    EXPECT_EQ(a->getParticleCount(), 0u);
    EXPECT_EQ(run(*a), first);
}

// --- The library ---------------------------------------------------------------------------------

// A reader that fails, or hands out the same byte for ever.
class EndlessReader : public Engine::iParticleFileIO
{
public:
    explicit EndlessReader(bool fail) : m_fail(fail) {}
    // Without the failure flag it fills the whole buffer each time and never returns 0, so a
    // loader that waits for the end of the file would not stop; only a size limit ends the
    // reading.
    int read(void* buffer, unsigned size) override
    {
        if (m_fail)
            return -1;
        std::memset(buffer, ' ', size);
        return int(size);
    }
    int write(const void*, unsigned) override { return -1; }
    int seek(int, int) override { return 0; }

private:
    bool m_fail;
};

cFilePyro memoryReader(const std::string& text)
{
    return cFilePyro(std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(ParticleLibrary, OnlyTheKnownVersionIsMade)
{
    // A version that is not known gives a null pointer, not an exception.
    EXPECT_EQ(Engine::createParticleLibrary(0x10000), nullptr);
    Engine::iParticleLibrary* library = Engine::createParticleLibrary(Engine::iParticleLibrary::kVersion);
    ASSERT_NE(library, nullptr);
    // 16383 quads use 65532 vertices, so the highest index is 65531.
    EXPECT_EQ(library->getMaxQuads(), 16383u) << "four vertices a quad within 16-bit indices";
    library->shutdown();
    Engine::destroyParticleLibrary(library);
}

TEST(ParticleLibrary, LoadsTemplatesAndMakesEmittersByName)
{
    cParticleLibrary library;
    cFilePyro reader = memoryReader(R"(<Effect><Emitter name="a"/><Emitter name="b" rate="5"/></Effect>)");
    auto file = library.loadFile(reader, "effects/two.xml");
    file->initialise();
    ASSERT_EQ(file->getTemplateCount(), 2u);
    EXPECT_EQ(file->getTemplate(1)->getName(), "b");
    EXPECT_EQ(file->getTemplate(2), nullptr);
    auto emitter = file->createEmitter("b");
    // The interface does not show the template, so the test casts to the class this library makes.
    EXPECT_EQ(static_cast<cParticleEmitter&>(*emitter).getTemplate().rate, 5.0f);
    EXPECT_THROW(file->createEmitter("c"), cParticleException);
    // After release the file refuses even names it knew before, but emitters made earlier go on
    // working.
    file->release();
    EXPECT_THROW(file->createEmitter("a"), cParticleException);
    // An emitter outlives its file.
    file.reset();
    // The rate of 5 for one second gives the 5 particles checked below, so the emitter kept its
    // template. The library was never given a device, and render must cope with that.
    emitter->emit(0, 1, 0, 0, 0, true);
    emitter->render();
    EXPECT_EQ(emitter->getParticleCount(), 5u);
}

// Both a read error and an endless file end in a particle exception; the second also has to name
// the file.
TEST(ParticleLibrary, ReadFailuresAndOversizedFilesAreRefused)
{
    cParticleLibrary library;
    EndlessReader failing(true), endless(false);
    EXPECT_THROW(library.loadFile(failing, "a.xml"), cParticleException);
    try
    {
        library.loadFile(endless, "big.xml");
        ADD_FAILURE() << "an endless file was read";
    }
    catch (const cParticleException& failure)
    {
        EXPECT_NE(std::string(failure.what()).find("big.xml"), std::string::npos);
    }
}

// Each call of runOf builds a new library, so only the seed links the runs. Two emitters of one
// library must differ from each other, yet the same pair must come back when the library is
// rebuilt with the same seed.
TEST(ParticleLibrary, EmittersOfOneLibraryDrawDifferentSequencesFromTheSeed)
{
    auto runOf = [](std::uint32_t seed, int emitters)
    {
        cParticleLibrary library;
        library.setSeed(seed);
        cFilePyro reader =
            memoryReader(R"(<Effect><Emitter name="e" rate="50" speed="10 90" spread="360"/></Effect>)");
        auto file = library.loadFile(reader, "e.xml");
        std::vector<std::vector<float>> runs;
        for (int i = 0; i < emitters; ++i)
        {
            auto emitter = file->createEmitter("e");
            runs.push_back(run(static_cast<cParticleEmitter&>(*emitter)));
        }
        return runs;
    };
    const auto first = runOf(5, 2);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(runOf(5, 2), first);
    EXPECT_NE(runOf(6, 1)[0], first[0]);
}

// --- The effect file reader ----------------------------------------------------------------------

TEST(FilePyro, ReadsTheWholeFileAndClosesIt)
{
    test::FakeFileManager files;
    files.addShipped("effects/a.xml", "0123456789");
    cFilePyro reader("effects/a.xml");
    EXPECT_EQ(files.openFileCount(), 0) << "the file is closed once read";
    EXPECT_EQ(reader.getSize(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(reader.seek(4, Engine::iParticleFileIO::kSeekBegin), 4);
    // From offset 4 only 6 of the 10 bytes are left, so a read of 8 returns 6; the next read
    // returns 0, which marks the end.
    EXPECT_EQ(reader.read(buffer, 8), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(reader.read(buffer, 8), 0);
    // Offsets count from the chosen origin: 10 - 3 = 7. From there -8 would land at -1, and 11
    // lies past the size of 10, so both are refused with -1.
    EXPECT_EQ(reader.seek(-3, Engine::iParticleFileIO::kSeekEnd), 7);
    EXPECT_EQ(reader.seek(-8, Engine::iParticleFileIO::kSeekCurrent), -1);
    EXPECT_EQ(reader.seek(11, Engine::iParticleFileIO::kSeekBegin), -1);
    EXPECT_EQ(reader.write("x", 1), -1);
}

TEST(FilePyro, MissingAndOversizedFilesFailNamingTheFile)
{
    test::FakeFileManager files;
    // One byte over the limit, the smallest size that has to be refused.
    files.addShipped("effects/big.xml", std::string(cFilePyro::kMaxBytes + 1, ' '));
    for (const char* name : {"effects/missing.xml", "effects/big.xml"})
    {
        try
        {
            cFilePyro reader(name);
            ADD_FAILURE() << name;
        }
        catch (const Engine::cString& failure)
        {
            // The reader reports failure by throwing a cString, not a standard exception, so the
            // catch has to name that type.
            EXPECT_NE(failure.narrow().find(name), std::string::npos) << failure.narrow();
        }
        // A refused file must not be left open either.
        EXPECT_EQ(files.openFileCount(), 0);
    }
}

} // namespace
