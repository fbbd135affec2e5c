// The comet tail with its sparks and glows, the award celebration's comets and the flying avatar, on the
// recording device and the fake clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/cState.h"
#include "engine/ui/cViewRegistry.h"
#include "game/effects/cAwardEffect.h"
#include "game/effects/cComet.h"
#include "game/effects/cFlyAvatar.h"
#include "game/effects/cGlowEffect.h"
#include "game/effects/cTailEffect.h"
#include "game/effects/cTailParticle.h"
#include "tests/game/effects/EffectFixture.h"

namespace
{

using effecttest::EffectTest;

// The views of kind T the next draw pass draws.
template <class T> std::vector<T*> drawn()
{
    // The pointers are only borrowed from the registry and hold until the next frame may end a
    // view. The cast also accepts classes derived from T.
    std::vector<T*> found;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* match = dynamic_cast<T*>(view))
            found.push_back(match);
    return found;
}

class CometEffects : public EffectTest
{
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        glowFile("GlowShowTime=\"0.5\"");
        // Gravity is shared by all sparks and set by whichever tail file was loaded last, so it is
        // put back to zero to keep tests independent.
        cTailParticle::setGravity(Vector2());
    }

    // A later call replaces the glow file from SetUp, so a test must make it before the tail or
    // glow that reads it is created.
    void glowFile(const std::string& attributes)
    {
        files.addShipped(cGlowEffect::kFile, "<G Visible=\"1\" Enable=\"1\" Picture=\"effects/dot.png\" " +
                                                 attributes + "/>");
    }

    // A tail file with one colour unless the children say otherwise.
    std::string tailFile(const std::string& name, const std::string& attributes,
                         const std::string& children = "<ColorTable><C Color=\"FFFF0000\"/></ColorTable>")
    {
        return effectFile(name, attributes, children);
    }

    // Runs frames of ms until nothing of the effects is left (at most seconds), answering whether the
    // live view count came back to before.
    bool settlesTo(std::size_t before, float seconds = 10.0f, std::uint32_t ms = 100)
    {
        // Looks before each frame, so nothing runs if the count already fits, and once more after
        // the last frame. The caller must take before ahead of creating its effects, or their
        // views would count as belonging there.
        for (float t = 0.0f; t < seconds; t += ms / 1000.0f)
        {
            if (liveViews() == before)
                return true;
            frame(ms);
        }
        return liveViews() == before;
    }
};

// One spark lives through its whole life of 2 s here. It starts with an offset from the tail and a
// speed of twice that offset, and at one spark a second an emission of 0.5 s yields no second one.
// The quarter-second frames are exact in binary, which lets the test look at an age of exactly 2
// s.
TEST_F(CometEffects, SparksAreBornInTheDiscDriftByDivergenceShrinkToNothingAndFadeAfterHalfTheirLife)
{
    const std::string file =
        tailFile("tail", "Radius=\"10\" Divergence=\"2\" LiveTime=\"2,2\" Frequency=\"1\" Gravity=\"0,0\"");
    const std::size_t before = liveViews();
    auto* tail = new cTailEffect(root, file);
    tail->setPosition(Vector2(100.0f, 100.0f));
    tail->start(0.5f);
    frame(10);
    ASSERT_EQ(tail->getParticleCount(), 1u);
    cTailParticle* spark = tail->getParticles().front();
    const Vector2 offset = spark->getPosition() - Vector2(100.0f, 100.0f);
    EXPECT_LE(offset.length(), 10.0f);
    EXPECT_NEAR(spark->getSpeed().x, offset.x * 2.0f, 1e-4f);
    EXPECT_NEAR(spark->getSpeed().y, offset.y * 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(spark->getShrinkRate(), 2.0f) << "width 4 over a life of 2 s";
    EXPECT_EQ(spark->getColor(), DXColor(1.0f, 0.0f, 0.0f, 1.0f));

    frames(4, 250);
    EXPECT_FLOAT_EQ(spark->getAlpha(), 1.0f) << "opaque for the first half";
    EXPECT_NEAR((spark->getPosition() - Vector2(100.0f, 100.0f)).length(), offset.length() * 3.0f, 1e-3f)
        << "a second at twice its offset a second";
    frames(2, 250);
    // At 1.5 s half of the fading second is over, so alpha is 0.5, and the width is 4 - 2 * 1.5 =
    // 1.
    EXPECT_NEAR(spark->getAlpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(spark->getSize().x, 1.0f, 1e-4f);
    frames(2, 250);
    EXPECT_NEAR(spark->getSize().x, 0.0f, 1e-4f) << "width 0 at the end of its life";
    EXPECT_TRUE(Engine::cView::exists(spark)) << "it ends once its age is past its life";
    frame(250);
    EXPECT_FALSE(Engine::cView::exists(spark));
    EXPECT_EQ(tail->getParticleCount(), 0u) << "the tail lists only live sparks";
    delete tail;
    EXPECT_TRUE(settlesTo(before));
}

// The glows last 10 s and the sparks 5 s, far longer than the test runs, so whatever was born is
// still there to be counted.
TEST_F(CometEffects, EveryEmittingFrameLeavesOneGlowAndAnEndedEmissionNoMore)
{
    glowFile("size=\"1,1\"");
    const std::string file = tailFile("tail", "LiveTime=\"5,5\" Frequency=\"4\" GlowShowTime=\"10\" GlowSize=\"6,6\"");
    auto* tail = new cTailEffect(root, file);
    tail->setPosition(Vector2(50.0f, 60.0f));
    tail->start(0.5f);
    // Periods of 0.25 s and frames of 0.1 s: sparks in the first and the third frame, which ends the
    // emission; a glow in each of those three frames.
    frames(8, 100);
    EXPECT_FALSE(tail->isEmitting());
    const std::vector<cGlowEffect*> glows = drawn<cGlowEffect>();
    EXPECT_EQ(glows.size(), 3u) << "one for each frame that began emitting";
    EXPECT_EQ(tail->getParticleCount(), 2u);
    for (cGlowEffect* glow : glows)
    {
        // A glow has no parent and stays where it was left, even if the tail moves on or is
        // deleted.
        EXPECT_EQ(glow->getParent(), nullptr);
        EXPECT_EQ(glow->getPosition(), Vector2(50.0f, 60.0f));
        EXPECT_LT(glow->getSize().x, 6.0f) << "shrinking";
        EXPECT_FLOAT_EQ(glow->getAlpha(), 1.0f);
    }
    frames(3, 100);
    EXPECT_EQ(drawn<cGlowEffect>().size(), 3u);
}

// Creating the glow does not remove it, even with a show time of 0. It takes an update to end it,
// so the creator can still use the pointer before the next frame.
TEST_F(CometEffects, AGlowWithoutShowTimeGoesInItsFirstUpdate)
{
    const std::size_t before = liveViews();
    auto* glow = new cGlowEffect(nullptr, Vector2(10.0f, 10.0f), 0.0f, Vector2(8.0f, 8.0f));
    EXPECT_TRUE(Engine::cView::exists(glow));
    frame(10);
    EXPECT_FALSE(Engine::cView::exists(glow));
    EXPECT_EQ(liveViews(), before);
}

// Without Enable the glow gets no updates, so its show time of 1 s would not run down and the view
// would stay for good. It has to go by another way than its age.
TEST_F(CometEffects, AGlowItsFileLeavesOutOfTheUpdatePassGoesAtOnce)
{
    files.addShipped(cGlowEffect::kFile, "<G Visible=\"1\" Picture=\"effects/dot.png\"/>");
    const std::size_t before = liveViews();
    new cGlowEffect(nullptr, Vector2(10.0f, 10.0f), 1.0f, Vector2(8.0f, 8.0f));
    frame(10);
    EXPECT_EQ(liveViews(), before);
}

// Radius 0 puts the spark on the tail itself, so it has no speed of its own and what it gains
// comes from gravity alone: 50 * 1 s = 50. By its own file it would have reached 10.
TEST_F(CometEffects, TheLastTailFileLoadedSetsTheGravityOfEverySpark)
{
    auto* falling = new cTailEffect(root, tailFile("slow", "LiveTime=\"9,9\" Frequency=\"1\" Gravity=\"0,10\" Radius=\"0\""));
    falling->start(0.5f);
    frame(10);
    ASSERT_EQ(falling->getParticleCount(), 1u);
    cTailParticle* spark = falling->getParticles().front();
    // Loading the file is enough; this tail is not started.
    new cTailEffect(root, tailFile("fast", "Frequency=\"1\" Gravity=\"0,50\""));
    EXPECT_EQ(cTailParticle::getGravity(), Vector2(0.0f, 50.0f));
    frame(1000);
    EXPECT_NEAR(spark->getSpeed().y, 50.0f, 1e-3f) << "the first tail's spark falls by the second file's gravity";
}

TEST_F(CometEffects, ALongEmissionKeepsOnlyTheLiveSparksListedAndTheyOutliveTheirTail)
{
    const std::size_t before = liveViews();
    auto* tail = new cTailEffect(root, tailFile("busy", "LiveTime=\"0.3,0.3\" Frequency=\"10\""));
    // A duration of 0 means emission without an end: sparks are still flying after 3 s, though
    // each lives only 0.3 s.
    tail->start(0.0f);
    for (int i = 0; i < 30; ++i)
    {
        frame(100);
        // Ten sparks a second living 0.3 s make about three or four at a time. A list that kept
        // ended sparks would pass 5 within the first second.
        EXPECT_LE(tail->getParticleCount(), 5u);
    }
    // A copy, since the tail's own list is gone once the tail is deleted below.
    std::vector<cTailParticle*> flying = tail->getParticles();
    ASSERT_FALSE(flying.empty());
    delete tail;
    for (cTailParticle* spark : flying)
    {
        ASSERT_TRUE(Engine::cView::exists(spark)) << "the sparks fly on";
        // Sparks point back to their tail, so its end must clear that pointer, or their later
        // updates would reach into a deleted view.
        EXPECT_EQ(spark->getTail(), nullptr);
    }
    EXPECT_TRUE(settlesTo(before));
}

// A tail file and what its first frame must show: whether it emits a spark together with a glow,
// and the spark's colour.
struct sTailFileCase
{
    const char* name;
    const char* attributes;
    const char* children;
    bool emits;
    DXColor colour;
};

// The fixture already is a test class, so the parameter comes from WithParamInterface;
// TestWithParam would add a second test base.
class TailFiles : public CometEffects, public testing::WithParamInterface<sTailFileCase>
{
};

TEST_P(TailFiles, EmitOrNotAndTakeTheirColour)
{
    const sTailFileCase& c = GetParam();
    const std::size_t before = liveViews();
    auto* tail = new cTailEffect(root, tailFile("case", c.attributes, c.children));
    tail->start(0.2f);
    frame(10);
    EXPECT_EQ(tail->getParticleCount(), c.emits ? 1u : 0u);
    EXPECT_EQ(drawn<cGlowEffect>().size(), c.emits ? 1u : 0u);
    if (c.emits)
    {
        EXPECT_EQ(tail->getParticles().front()->getColor(), c.colour);
    }
    delete tail;
    EXPECT_TRUE(settlesTo(before));
}

// Sparks are white when the file gives no colours. Where it does, eight digits start with alpha,
// so FFFF0000 is opaque red, and six digits are taken as opaque.
const DXColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

INSTANTIATE_TEST_SUITE_P(
    Cases, TailFiles,
    testing::Values(sTailFileCase{"NoFrequency", "LiveTime=\"1,1\"", "", false, kWhite},
                    sTailFileCase{"ZeroFrequency", "LiveTime=\"1,1\" Frequency=\"0\"", "", false, kWhite},
                    sTailFileCase{"NoColorTable", "LiveTime=\"1,1\" Frequency=\"1\"", "", true, kWhite},
                    sTailFileCase{"EmptyColorTable", "LiveTime=\"1,1\" Frequency=\"1\"", "<ColorTable/>", true, kWhite},
                    sTailFileCase{"NoLife", "Frequency=\"1\"", "<ColorTable><C Color=\"00FF00\"/></ColorTable>", true,
                                  DXColor(0.0f, 1.0f, 0.0f, 1.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the award celebration

class AwardCelebration : public CometEffects
{
protected:
    // The tails' sparks live only 0.2 s, so the view count settles soon after a burst has ended.
    void SetUp() override
    {
        CometEffects::SetUp();
        files.addShipped(cComet::kTailFile,
                         "<T Visible=\"1\" Enable=\"1\" Picture=\"effects/dot.png\" size=\"4,4\" LiveTime=\"0.2,0.2\" "
                         "Frequency=\"10\"/>");
    }

    // An award file: the effect's attributes (shown unless they say otherwise) and the comets' elements.
    void awardFile(const std::string& attributes, const std::string& comets)
    {
        // Visible is added only where the case does not set it itself, since the Hidden case needs
        // 0 and an element cannot carry the same attribute twice.
        const std::string shown = attributes.find("Visible=") == std::string::npos ? "Visible=\"1\" " : "";
        files.addShipped(cAwardEffect::kFile, "<A " + shown + "Enable=\"1\" " + attributes + ">" + comets + "</A>");
    }

    static std::string comet(int number, float show_time, const std::string& speed, const std::string& accel)
    {
        return "<C Visible=\"1\" Enable=\"1\" Picture=\"effects/dot.png\" size=\"4,4\" number=\"" +
               std::to_string(number) + "\" show_time=\"" + std::to_string(show_time) + "\" speed_vector=\"" + speed +
               "\" accel_vector=\"" + accel + "\"/>";
    }

    // Nine comets all flying right at 100 with an acceleration of 50 downwards.
    static std::string nineComets(float show_time = 2.0f)
    {
        // All nine share the same vectors, so any difference between their flights comes from the
        // comet's place in the group and not from the file.
        std::string comets = "<Comets>";
        for (int i = 0; i < 9; ++i)
            comets += comet(i, show_time, "100,0", "0,50");
        return comets + "</Comets>";
    }
};

// The effect's own position of 5,5 shifts its centre to 305,205 and the tails start there, while
// the comets, loaded without a position, are moved by the given point alone.
TEST_F(AwardCelebration, TheBurstStartsAtThePointWithEveryCometsTail)
{
    awardFile("show_time=\"1\" position=\"5,5\"", nineComets());
    auto* burst = new cAwardEffect(nullptr, Vector2(300.0f, 200.0f));
    EXPECT_EQ(burst->getCentre(), Vector2(305.0f, 205.0f));
    ASSERT_EQ(burst->getCometCount(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
    {
        cComet* c = burst->getComet(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getPosition(), Vector2(300.0f, 200.0f)) << "its loaded place moved with the effect";
        ASSERT_NE(c->getTail(), nullptr);
        EXPECT_EQ(c->getTail()->getPosition(), Vector2(305.0f, 205.0f));
        EXPECT_TRUE(c->getTail()->isEmitting());
    }
}

// Indices count from 0, so 0 to 2 are the first three comets, 3 to 5 the fourth to sixth. Five
// frames make 0.5 s, after which a falling comet has gained 50 * 0.5 = 25 downwards and sunk by
// 6.25.
TEST_F(AwardCelebration, CometsFourToSixAndSevenToNineCurlInOppositeSensesAndTheFirstThreeFallOnParabolas)
{
    awardFile("show_time=\"1.5\"", nineComets());
    auto* burst = new cAwardEffect(nullptr, Vector2(300.0f, 200.0f));
    frames(5, 100);
    for (std::size_t i = 0; i < 9; ++i)
    {
        const cComet& c = *burst->getComet(i);
        const Vector2 v = c.getVelocity();
        const Vector2 a = c.getAcceleration();
        EXPECT_NEAR(a.length(), 50.0f, 1e-3f) << "comet " << i << " keeps the length of its acceleration";
        if (i < 3)
        {
            EXPECT_EQ(a, Vector2(0.0f, 50.0f)) << "comet " << i;
            EXPECT_NEAR(v.x, 100.0f, 1e-3f);
            EXPECT_NEAR(v.y, 25.0f, 1e-3f) << "comet " << i << " falls";
            EXPECT_NEAR(c.getPosition().y - 200.0f, 0.5f * 50.0f * 0.25f, 1e-2f);
            continue;
        }
        // The cross product of velocity and acceleration gives the side a comet turns to. With y
        // pointing down, a positive value is a clockwise turn on the screen.
        const float turn = v.x * a.y - v.y * a.x;
        if (i < 6)
        {
            EXPECT_GT(turn, 0.0f) << "comet " << i;
        }
        else
        {
            EXPECT_LT(turn, 0.0f) << "comet " << i;
        }
        // The acceleration turns along with the velocity and so bends the path without speeding
        // the comet up. Had it stayed fixed, the speed would be about 103 by now, outside the
        // tolerance, which leaves room only for the error of the steps.
        EXPECT_NEAR(v.length(), 100.0f, 2.0f) << "comet " << i << " keeps nearly its speed";
    }
}

// Comet 4 lasts 0.25 s and ends in the third frame of 0.1 s. The others could fly for 5 s, but the
// effect ends after 1 s and takes them along.
TEST_F(AwardCelebration, ACometEndingFirstGoesAloneAndTheRestGoWithTheEffect)
{
    std::string comets = "<Comets>";
    for (int i = 0; i < 9; ++i)
        comets += comet(i, i == 4 ? 0.25f : 5.0f, "100,0", "0,50");
    awardFile("show_time=\"1\"", comets + "</Comets>");
    const std::size_t before = liveViews();
    auto* burst = new cAwardEffect(nullptr, Vector2(300.0f, 200.0f));
    cComet* early = burst->getComet(4);
    frames(3, 100);
    EXPECT_FALSE(Engine::cView::exists(early));
    // The slot is emptied and not closed up, so the other comets keep their indices and a caller
    // must expect a null pointer.
    EXPECT_EQ(burst->getComet(4), nullptr);
    for (std::size_t i = 0; i < 9; ++i)
        if (i != 4)
        {
            EXPECT_NE(burst->getComet(i), nullptr) << i;
        }
    frames(8, 100);
    EXPECT_FALSE(Engine::cView::exists(burst));
    EXPECT_TRUE(settlesTo(before)) << "comets, tails, sparks and glows all end";
}

// An award file that lacks something or holds odd values, with the number of comets it must still
// yield.
struct sAwardFileCase
{
    const char* name;
    const char* attributes;
    const char* comets;
    std::size_t comet_count;
};

class AwardFiles : public AwardCelebration, public testing::WithParamInterface<sAwardFileCase>
{
};

// Whatever the file says, the burst has to end and take its comets, tails and sparks with it; an
// effect that stays would leave the count above before.
TEST_P(AwardFiles, FlyTheCometsTheyHaveAndEnd)
{
    const sAwardFileCase& c = GetParam();
    awardFile(c.attributes, c.comets);
    const std::size_t before = liveViews();
    auto* burst = new cAwardEffect(nullptr, Vector2(300.0f, 200.0f));
    EXPECT_EQ(burst->getCometCount(), c.comet_count);
    frames(3, 100);
    EXPECT_TRUE(settlesTo(before));
}

// The numbers are out of order, negative or far too high, and some vectors are left out. The four
// elements must still give four comets, so a number may not be used as an index unchecked.
const char* const kOddNumbers = "<Comets>"
                                "<C Visible=\"1\" Enable=\"1\" number=\"7\" show_time=\"0.5\" speed_vector=\"10,0\" accel_vector=\"1,1\"/>"
                                "<C Visible=\"1\" Enable=\"1\" number=\"-3\" show_time=\"0.5\" speed_vector=\"0,10\"/>"
                                "<C Visible=\"1\" Enable=\"1\" number=\"99\" show_time=\"0.7\"/>"
                                "<C Visible=\"1\" Enable=\"1\" number=\"3\" show_time=\"0.2\" speed_vector=\"5,5\" accel_vector=\"3,0\"/>"
                                "</Comets>";

// The Hidden and NoShowTime cases have to end as well, and in CometsAtRest eight of the nine
// comets are bare elements without any attribute.
INSTANTIATE_TEST_SUITE_P(
    Cases, AwardFiles,
    testing::Values(sAwardFileCase{"NoComets", "show_time=\"0.5\"", "", 0},
                    sAwardFileCase{"EmptyComets", "show_time=\"0.5\"", "<Comets/>", 0},
                    sAwardFileCase{"FewCometsWithOddNumbers", "show_time=\"1\"", kOddNumbers, 4},
                    sAwardFileCase{"NoShowTime", "", kOddNumbers, 4},
                    sAwardFileCase{"Hidden", "Visible=\"0\" show_time=\"1\"", kOddNumbers, 4},
                    sAwardFileCase{"CometsAtRest", "show_time=\"0.4\"",
                                   "<Comets><C Visible=\"1\" Enable=\"1\"/><C/><C/><C/><C/><C/><C/><C/><C/></Comets>", 9}),
    [](const auto& info) { return std::string(info.param.name); });

// No award file is shipped here, so the burst has neither comets nor a show time and must be gone
// after one frame.
TEST_F(AwardCelebration, WithoutItsFileTheBurstShowsNothingAndGoes)
{
    const std::size_t before = liveViews();
    new cAwardEffect(nullptr, Vector2(300.0f, 200.0f));
    frame(10);
    EXPECT_EQ(liveViews(), before);
}

// --- the flying avatar

class FlyingAvatar : public CometEffects
{
protected:
    void SetUp() override
    {
        CometEffects::SetUp();
        files.addShipped(cFlyAvatar::kTailFile, "<T Visible=\"1\" Enable=\"1\" Picture=\"effects/dot.png\" "
                                                "size=\"4,4\" LiveTime=\"0.2,0.2\" Frequency=\"10\"/>");
    }
    // LinearSpeed is left to the caller, because leaving it out is a case of its own. The position
    // tells a loaded place from one set by a flight.
    void avatarFile(const std::string& attributes)
    {
        files.addShipped(cFlyAvatar::kFile, "<F Visible=\"1\" Enable=\"1\" size=\"16,16\" position=\"7,8\" deep=\"30\" " +
                                                attributes + "/>");
    }
    // Answers null if the avatar has no tail among its children, which is how the tests tell that
    // no flight has begun.
    static cTailEffect* tailOf(Engine::cView& avatar)
    {
        cTailEffect* tail = nullptr;
        avatar.forEachChild([&](Engine::cView* child) {
            if (auto* found = dynamic_cast<cTailEffect*>(child))
                tail = found;
        });
        return tail;
    }
};

// The flight time is the distance over the speed, 300 / 150 = 2 s, so four frames of 250 ms bring
// the avatar half way to x = 250 and four more end the flight. The tail takes its depth of 30 from
// the avatar.
TEST_F(FlyingAvatar, ThreeHundredUnitsAtOneHundredAndFiftyASecondTakeTwoSecondsThenAvatarAndTailAreGone)
{
    avatarFile("LinearSpeed=\"150\"");
    const std::size_t before = liveViews();
    Engine::cState look;
    look.setAnimLength(0.7f);
    auto* avatar = new cFlyAvatar(root, look);
    EXPECT_FLOAT_EQ(avatar->getAnimLength(), 0.7f) << "the creator's look";
    avatar->flyTo(Vector2(100.0f, 100.0f), Vector2(400.0f, 100.0f));
    EXPECT_FLOAT_EQ(avatar->getFlightTimeLeft(), 2.0f);
    cTailEffect* tail = tailOf(*avatar);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->getDeep(), 30.0f);
    EXPECT_EQ(tail->getPosition(), Vector2(100.0f, 100.0f));
    frames(4, 250);
    EXPECT_NEAR(avatar->getPosition().x, 250.0f, 1e-3f) << "half way at one second";
    EXPECT_NEAR(tail->getPosition().x, 250.0f, 1e-3f) << "the tail moves with it";
    EXPECT_TRUE(tail->isEmitting());
    frames(4, 250);
    // From here on the pointers may only be compared, as exists does, and no longer followed.
    EXPECT_FALSE(Engine::cView::exists(avatar));
    EXPECT_FALSE(Engine::cView::exists(tail));
    EXPECT_TRUE(settlesTo(before));
}

// Without flyTo no flight time runs down, so after 2.5 s the avatar is still there for its creator
// to send off.
TEST_F(FlyingAvatar, AnAvatarNeverSentStaysWhereItWasLoaded)
{
    avatarFile("LinearSpeed=\"150\"");
    auto* avatar = new cFlyAvatar(root, Engine::cState());
    frames(10, 250);
    ASSERT_TRUE(Engine::cView::exists(avatar));
    EXPECT_EQ(avatar->getPosition(), Vector2(7.0f, 8.0f));
}

// A flight that cannot take any time, because the speed is missing or negative or because the goal
// is the start.
struct sNoFlightCase
{
    const char* name;
    const char* attributes;
    Vector2 to;
};

class AvatarsWithoutFlight : public FlyingAvatar, public testing::WithParamInterface<sNoFlightCase>
{
};

// A flight time of distance over speed would be undefined, negative or zero in these cases. The
// avatar therefore gets no tail and is removed by the next frame, so that it does not hang on the
// screen.
TEST_P(AvatarsWithoutFlight, AreGoneAtOnceWithoutTail)
{
    avatarFile(GetParam().attributes);
    const std::size_t before = liveViews();
    auto* avatar = new cFlyAvatar(root, Engine::cState());
    avatar->flyTo(Vector2(100.0f, 100.0f), GetParam().to);
    EXPECT_EQ(tailOf(*avatar), nullptr);
    frame(10);
    EXPECT_FALSE(Engine::cView::exists(avatar));
    EXPECT_EQ(liveViews(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, AvatarsWithoutFlight,
                         testing::Values(sNoFlightCase{"NoSpeed", "", Vector2(400.0f, 100.0f)},
                                         sNoFlightCase{"NegativeSpeed", "LinearSpeed=\"-3\"", Vector2(400.0f, 100.0f)},
                                         sNoFlightCase{"ToItself", "LinearSpeed=\"150\"", Vector2(100.0f, 100.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
