/*
 * Checks three effects that carry something from one point to another: the experience number, the
 * product icon and the sine flight. Each test registers an effect file or passes the figures
 * directly, then steps time in frames of known milliseconds and compares the position with speed
 * times time. Effects delete themselves at the end of their way, so the tests ask whether the view
 * still exists and whether the number of live views is back at its start. Flights without a usable
 * speed or distance must end too and not hang in the air.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/cTextLine.h"
#include "game/effects/cExpEffect.h"
#include "game/effects/cFlyProductIcon.h"
#include "game/effects/cSinusMoveEffect.h"
#include "tests/game/effects/EffectFixture.h"

namespace
{

using effecttest::EffectTest;

class FlightEffects : public EffectTest
{
protected:
    // Registers the experience effect's file with fixed offsets and a fixed icon, plus the
    // attributes under test. The string must not repeat an offset, since XML allows an attribute
    // only once in an element. It has to run before the effect is constructed.
    void expFile(const std::string& attributes)
    {
        files.addShipped(cExpEffect::kFile,
                         "<E Visible=\"1\" Enable=\"1\" on_farm_offset=\"1,1\" on_market_offset=\"0,10\" " + attributes +
                             "><ExpaNumber Visible=\"1\" Enable=\"1\"/><MarketIcon Visible=\"1\" Enable=\"1\" "
                             "Picture=\"effects/dot.png\" size=\"4,4\" position=\"-8,0\"/></E>");
    }
};

TEST_F(FlightEffects, TheExperienceNumberRisesFadesOutCrossesFadesInAndEndsAtItsEndPoint)
{
    expFile("fly_up_time=\"1\" fly_up_dir=\"0,-40\" speed=\"100\" show_time=\"0.5\" end_pos=\"300,-20\"");
    const std::size_t before = liveViews();
    // The start point (0, 0) plus the market offset (0, 10) gives (0, 10), and the icon, placed at
    // (-8, 0) in the file, follows to (-8, 10).
    auto* number = new cExpEffect(root, Vector2(0.0f, 0.0f), 15, 1);
    EXPECT_EQ(number->getNumber()->getText(), L"+15");
    EXPECT_EQ(number->getPosition(), Vector2(0.0f, 10.0f)) << "the market's offset";
    EXPECT_EQ(number->getIcon()->getPosition(), Vector2(-8.0f, 10.0f));
    // Half a second of a rise of 40 per second moves the number up by 20, from 10 to -10.
    frames(2, 250);
    EXPECT_NEAR(number->getPosition().y, -10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(number->getAlpha(), 1.0f);
    // The rise ends after a second, without moving in that frame; the travel of 300 takes 3 s.
    frames(2, 250);
    EXPECT_NEAR(number->getPosition().y, -20.0f, 1e-3f);
    // The travel runs level from (0, -20) to (300, -20) at 100 a second. After half a second x is
    // 50, and the show time of 0.5 has just taken the alpha down to 0.
    frames(2, 250);
    EXPECT_NEAR(number->getPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(number->getAlpha(), 0.0f, 1e-3f);
    EXPECT_NEAR(number->getIcon()->getAlpha(), 0.0f, 1e-3f);
    // These frames bring the travel to 2.25 seconds, still before the fade-in that fills its last
    // half second, from 2.5 to 3.
    frames(7, 250);
    EXPECT_NEAR(number->getAlpha(), 0.0f, 1e-3f) << "invisible while it crosses";
    frames(3, 250);
    EXPECT_NEAR(number->getAlpha(), 1.0f, 1e-3f);
    EXPECT_NEAR(number->getPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(number->getPosition().y, -20.0f, 1e-3f);
    // The number is still there, fully visible, in the frame that reaches the end point; the next
    // frame deletes it.
    frame(250);
    EXPECT_FALSE(Engine::cView::exists(number));
    EXPECT_EQ(liveViews(), before);
}

TEST_F(FlightEffects, AShortTravelHalvesTheShowTime)
{
    // The end lies 100 away from the offset start at (0, 10), one second at this speed. A fade-out
    // and a fade-in of a full second each would not fit, so the show time comes out as 0.5. It is
    // read after the half second of rise, when the travel begins.
    expFile("fly_up_time=\"0.5\" fly_up_dir=\"0,0\" speed=\"100\" show_time=\"1\" end_pos=\"100,10\"");
    auto* number = new cExpEffect(root, Vector2(), 1, 1);
    frames(2, 250);
    EXPECT_FLOAT_EQ(number->getShowTime(), 0.5f);
}

struct sEndsAtOnceCase
{
    const char* name;
    const char* attributes;
};

// Runs one test over files whose rise time, speed or distance leaves no travel to make. AtTheEnd
// has the same values for its end point as expFile has for the farm offset.
class ExpEffectsThatCannotTravel : public FlightEffects, public testing::WithParamInterface<sEndsAtOnceCase>
{
};

TEST_P(ExpEffectsThatCannotTravel, EndWithoutMoving)
{
    expFile(GetParam().attributes);
    const std::size_t before = liveViews();
    auto* number = new cExpEffect(root, Vector2(), 3, 0);
    // The longest rise among the cases is 0.25 seconds, one of these frames, so three are enough
    // for the number to finish and be deleted.
    frames(3, 250);
    EXPECT_FALSE(Engine::cView::exists(number));
    EXPECT_EQ(liveViews(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpEffectsThatCannotTravel,
                         testing::Values(sEndsAtOnceCase{"NoRise", "fly_up_time=\"0\" speed=\"100\""},
                                         sEndsAtOnceCase{"NoSpeed", "fly_up_time=\"0.25\" speed=\"0\""},
                                         sEndsAtOnceCase{"NegativeSpeed", "fly_up_time=\"0.25\" speed=\"-5\""},
                                         sEndsAtOnceCase{"AtTheEnd", "fly_up_time=\"0.25\" end_pos=\"1,1\""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightEffects, TheProductIconFliesFromTheFarmerToItsEndPoint)
{
    files.addShipped(cFlyProductIcon::kFile,
                     "<E Visible=\"1\" Enable=\"1\" size=\"4,4\" speed=\"100\" end_pos=\"100,0\"/>");
    Engine::cState look;
    const std::size_t before = liveViews();
    auto* icon = new cFlyProductIcon(root, look, Vector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(icon->getFlightTime(), 1.0f);
    // The way of 100 at 100 a second takes one second, so this frame ends half way, and the next
    // one both arrives and deletes the icon.
    frame(500);
    EXPECT_NEAR(icon->getPosition().x, 50.0f, 1e-3f);
    frame(500);
    EXPECT_FALSE(Engine::cView::exists(icon));
    EXPECT_EQ(liveViews(), before);
}

TEST_F(FlightEffects, AProductIconWithoutSpeedEndsAtOnce)
{
    // The file leaves the speed out, so no flight time can be worked out from the distance, and
    // the icon has to go in its first frame.
    files.addShipped(cFlyProductIcon::kFile, "<E Visible=\"1\" Enable=\"1\" size=\"4,4\" end_pos=\"100,0\"/>");
    const std::size_t before = liveViews();
    auto* icon = new cFlyProductIcon(root, Engine::cState(), Vector2());
    frame(20);
    EXPECT_FALSE(Engine::cView::exists(icon));
    EXPECT_EQ(liveViews(), before);
}

// --- the sine flight

class SineFlights : public FlightEffects
{
protected:
    // Starts a flight under root as a copy of the prototype picture. The flight keeps the address
    // of finished for its callback, so both the counter and the prototype live in the fixture and
    // not in a test's local scope.
    cSinusMoveEffect* fly(const Vector2& from, const Vector2& to, float speed, float amplitude, float wavelength,
                          float delay = 0.0f)
    {
        auto* flight = new cSinusMoveEffect(root, prototype, from, to, speed, amplitude, 0.0f, wavelength,
                                            &countFinish, &finished, delay, false);
        flight->show();
        return flight;
    }
    // A static member, because the effect takes a plain function with a void pointer. The pointer
    // must be the address of an int, which fly passes.
    static void countFinish(void* data) { ++*static_cast<int*>(data); }

    Engine::cPicture prototype{nullptr};
    int finished = 0;
};

TEST_F(SineFlights, AtAmplitudeZeroItFliesStraightAtItsSpeedAndCallsBackOnceAtTheEnd)
{
    prototype.setSize(Vector2(12.0f, 12.0f));
    const std::size_t before = liveViews();
    cSinusMoveEffect* flight = fly(Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f), 50.0f, 0.0f, 20.0f);
    EXPECT_EQ(flight->getParent(), root);
    EXPECT_EQ(flight->getSize(), Vector2(12.0f, 12.0f)) << "a copy of the prototype";
    EXPECT_FLOAT_EQ(flight->getDuration(), 2.0f);
    // The flight lasts 100 / 50 = 2 seconds. Four frames reach x = 50, seven reach 1.75 seconds
    // with no callback yet, and the eighth ends the flight and calls back once.
    frames(4, 250);
    EXPECT_NEAR(flight->getPosition().x, 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(flight->getPosition().y, 0.0f);
    frames(3, 250);
    EXPECT_TRUE(Engine::cView::exists(flight));
    EXPECT_EQ(finished, 0);
    frame(250);
    EXPECT_FALSE(Engine::cView::exists(flight));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(liveViews(), before);
}

TEST_F(SineFlights, TheSwingGrowsToItsAmplitudeHalfWayAndShrinksToNothingAtTheEnds)
{
    cSinusMoveEffect* flight = fly(Vector2(0.0f, 100.0f), Vector2(200.0f, 100.0f), 100.0f, 10.0f, 2.0f);
    float widest = 0.0f;
    // The flight takes 2 seconds, or 40 frames of 50 ms, so the loop stops at 39, while the effect
    // still exists.
    for (int i = 1; i < 40; ++i)
    {
        frame(50);
        ASSERT_TRUE(Engine::cView::exists(flight));
        const float fraction = i * 0.05f / 2.0f;
        // The swing may grow in a straight line to 10 at the middle and shrink again. At a
        // fraction of 0.25 the limit is (1 - 0.5) * 10 = 5, at 0.5 it is 10.
        const float envelope = (1.0f - std::fabs(2.0f * fraction - 1.0f)) * 10.0f;
        const float across = flight->getPosition().y - 100.0f;
        EXPECT_LE(std::fabs(across), envelope + 1e-3f) << "at " << fraction;
        EXPECT_NEAR(flight->getPosition().x, 200.0f * fraction, 1e-2f);
        widest = std::max(widest, std::fabs(across));
    }
    // Without this check a flight that never left the straight line would pass the limit above.
    EXPECT_GT(widest, 5.0f) << "it does swing";
}

TEST_F(SineFlights, ItWaitsOutItsDelayAtTheStartPoint)
{
    cSinusMoveEffect* flight = fly(Vector2(10.0f, 10.0f), Vector2(110.0f, 10.0f), 100.0f, 5.0f, 20.0f, 0.5f);
    // After 0.4 seconds the delay of 0.5 is still running. At 0.7 seconds 0.2 have been flown,
    // which makes x = 10 + 20 = 30. The end is due at 1.5 seconds, so the flight is looked for at
    // 1.4 and missed at 1.6, clear of rounding in the summed frame times.
    frames(4, 100);
    EXPECT_EQ(flight->getPosition(), Vector2(10.0f, 10.0f));
    frames(3, 100);
    EXPECT_NEAR(flight->getPosition().x, 30.0f, 1e-3f);
    frames(7, 100);
    EXPECT_TRUE(Engine::cView::exists(flight)) << "the flight takes its second after the delay";
    frames(2, 100);
    EXPECT_FALSE(Engine::cView::exists(flight));
}

TEST_F(SineFlights, AWavelengthOfZeroOrBelowFliesStraight)
{
    // The amplitude is 10 in both rounds, so y stays at 0 only because the wavelength switches the
    // swing off.
    for (const float wavelength : {0.0f, -4.0f})
    {
        cSinusMoveEffect* flight = fly(Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f), 100.0f, 10.0f, wavelength);
        frames(3, 100);
        EXPECT_NEAR(flight->getPosition().x, 30.0f, 1e-3f);
        EXPECT_FLOAT_EQ(flight->getPosition().y, 0.0f) << wavelength;
    }
}

// A flight from (40, 40) that has no way to cover: either its target is its start or its speed is
// not above zero.
struct sNoWayCase
{
    const char* name;
    Vector2 to;
    float speed;
};

class SineFlightsWithoutWay : public SineFlights, public testing::WithParamInterface<sNoWayCase>
{
};

TEST_P(SineFlightsWithoutWay, EndInTheirFirstFrameWithoutMoving)
{
    const std::size_t before = liveViews();
    cSinusMoveEffect* flight = fly(Vector2(40.0f, 40.0f), GetParam().to, GetParam().speed, 10.0f, 20.0f);
    frame(20);
    EXPECT_FALSE(Engine::cView::exists(flight));
    // The callback must come even though nothing was flown, or a caller waiting for the end of the
    // flight would wait forever.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(liveViews(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SineFlightsWithoutWay,
                         testing::Values(sNoWayCase{"OntoItself", Vector2(40.0f, 40.0f), 100.0f},
                                         sNoWayCase{"NoSpeed", Vector2(140.0f, 40.0f), 0.0f},
                                         sNoWayCase{"NegativeSpeed", Vector2(140.0f, 40.0f), -5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
