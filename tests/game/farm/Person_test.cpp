/*
 * Checks how the farmer turns the game state into looks, sounds, signs, facing and water. Most
 * tests start the shipped farm, write fields of the shared state, call one of his methods and read
 * back his figure, his tool or the farm's work sound. Writing the state alone changes no look:
 * refreshAnimation has to follow before body and tool are compared. Tests of a restored game pass
 * startFarm a function that fills the state instead, and the last group runs whole frames to watch
 * his clock and what is presented.
 */
#include "game/farm/cPerson.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/iTime.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "game/controls/cProgressDiscrete.h"
#include "game/effects/cHoseEffect.h"
#include "game/effects/cPotWaterEffect.h"
#include "game/farm/cWaterSource.h"
#include "tests/game/farm/PersonFixture.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/FloatValues.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using test::PersonTest;

using test::kPi;

class Person : public PersonTest
{
};

TEST_F(Person, IsBuiltUnderTheFarmWhereTheSaveStandsHimAndReadsHisLayout)
{
    startFarm([](sGameState& s) {
        s.m_person_position = Vector2(300.0f, 320.0f);
        // Target and start equal his position, so he stands; a target elsewhere would count as a
        // walk under way.
        s.m_walk_target = s.m_walk_start = s.m_person_position;
        s.m_person_angle = 1.5f;
    });
    cPerson& farmer = person();
    EXPECT_EQ(farmer.getParent(), farm().getBackPicture());
    EXPECT_EQ(farmer.getPosition(), Vector2(300.0f, 320.0f));
    EXPECT_FLOAT_EQ(farmer.getYaw(), 1.5f);
    EXPECT_FLOAT_EQ(farmer.getSpeed(), 90.0f);
    // 3 pi radians are 540 degrees, and the hose's base rotation below is 90 degrees turned into
    // pi / 2.
    EXPECT_NEAR(farmer.getRotationSpeed(), 3.0f * kPi, 1e-4f) << "the file gives degrees per second";
    EXPECT_NEAR(farmer.getNumbers().hose_base_rotation, kPi / 2.0f, 1e-5f);
    EXPECT_TRUE(farmer.isVisible());
    EXPECT_FALSE(farmer.getInstrument()->isShown()) << "he carries nothing";
    EXPECT_FALSE(farmer.getPotWaterEffect()->isEmitting()) << "the pot's stream waits for the first watering";
}

// ---- looks: variant x job kind x worker state ------------------------------------------------------------

struct PersonLookCase
{
    // 0 picks the W set; the other value used here, 1, picks the plain one.
    std::uint8_t variant;
    // What he holds. It chooses the look while he walks or stands.
    std::int32_t job_kind;
    // The worker state. It chooses the look while he works; 11 stands for no work in these rows.
    std::int32_t mode;
    bool walking;
    const char* expect; // "move", "idle" or "job"
    bool tool_shown;
};

class PersonLooks : public PersonTest, public ::testing::WithParamInterface<PersonLookCase>
{
};

// Works out which look the row calls for, then asks the body, the tool and their back copies
// whether they wear it. Walking and standing looks are indexed by job kind but working looks by
// worker state: the row {1, 2, 0} expects getJobLook(false, 0), not index 2.
TEST_P(PersonLooks, PickTheTablesOfTheVariantAndTheToolFigure)
{
    const PersonLookCase c = GetParam();
    startFarm();
    sGameState& s = state();
    s.m_person_variant = c.variant;
    s.m_job_kind = c.job_kind;
    s.m_person_mode = c.mode;
    s.m_target_field = 0;
    s.m_walk_target = c.walking ? s.m_person_position + Vector2(50.0f, 0.0f) : s.m_person_position;
    cPerson& farmer = person();
    // Shown beforehand, so that a hidden tool afterwards proves the refresh hid it. The working
    // rows expect it to be left as it was.
    farmer.getInstrument()->show();
    farmer.refreshAnimation(false);

    const bool w = c.variant == 0;
    const std::string kind = c.expect;
    const std::size_t kind_index = static_cast<std::size_t>(c.job_kind);
    const std::size_t mode_index = static_cast<std::size_t>(c.mode);
    const Engine::cState& body = kind == "move" ? farmer.getMoveLook(w, kind_index)
                                 : kind == "idle" ? farmer.getIdleLook(w, kind_index)
                                                  : farmer.getJobLook(w, mode_index);
    const Engine::cState& tool = kind == "move" ? farmer.getMoveInstrumentLook(w, kind_index)
                                 : kind == "idle" ? farmer.getIdleInstrumentLook(w, kind_index)
                                                  : farmer.getJobInstrumentLook(w, mode_index);
    EXPECT_FALSE(farmer.isDifferent(body));
    EXPECT_FALSE(farmer.getInstrument()->isDifferent(tool));
    EXPECT_EQ(farmer.getPersonBack()->getAnimation(), body.getAnimation()) << "the back copy mirrors the body";
    EXPECT_EQ(farmer.getInstrumentBack()->getMesh(), tool.getMesh());
    EXPECT_EQ(farmer.getInstrument()->isShown(), c.tool_shown);
}

// State 11 gives "move" or "idle" depending on the walk target, and the other states give "job".
// With job kind 0 the tool is hidden in the first two rows, yet stays shown in the row with state
// 3, because working does not touch it.
INSTANTIATE_TEST_SUITE_P(Table, PersonLooks,
                         ::testing::Values(PersonLookCase{0, 0, 11, true, "move", false},   // W set, nothing held
                                           PersonLookCase{1, 0, 11, false, "idle", false},  // plain, nothing held
                                           PersonLookCase{1, 2, 11, true, "move", true},    // spade while walking
                                           PersonLookCase{0, 5, 11, false, "idle", true},   // scythe, W set
                                           PersonLookCase{1, 2, 0, false, "job", true},     // digging
                                           PersonLookCase{1, 0, 3, false, "job", true},     // a job leaves the tool be
                                           PersonLookCase{0, 9, 7, false, "job", true},     // sowing, W set
                                           PersonLookCase{1, 1, 8, false, "job", true}));   // pot watering

TEST_F(Person, TheWorkSoundFollowsTheWorkerStateAndNeverWhileWalkingOrIdle)
{
    startFarm();
    sGameState& s = state();
    // States may share a sound: 1 and 2 both give 1, and 4 and 6 both give 6.
    const struct
    {
        std::int32_t mode;
        int sound;
    } table[] = {{0, 0}, {1, 1}, {2, 1}, {3, 5}, {4, 6}, {6, 6}, {7, 4}, {8, 2}};
    for (const auto& row : table)
    {
        // Silence before each row, or the row for state 2 could pass on the sound left over from
        // state 1.
        farm().stopWorkSound();
        s.m_person_mode = row.mode;
        s.m_job_kind = 0;
        s.m_target_field = 0;
        person().refreshAnimation(true);
        EXPECT_EQ(farm().getWorkKind(), row.sound) << "worker state " << row.mode;
    }
    // The last row left sound 2 playing; it has to stop before the silent cases are tried.
    farm().stopWorkSound();
    s.m_person_mode = 11;
    person().refreshAnimation(true);
    EXPECT_EQ(farm().getWorkKind(), cFarm::kNoWorkSound);
    // State 0 has a sound when he stands, as the table shows. The target 10 away makes him walk,
    // and that alone must keep it silent.
    s.m_person_mode = 0;
    s.m_walk_target = s.m_person_position + Vector2(10.0f, 0.0f);
    person().refreshAnimation(true);
    EXPECT_EQ(farm().getWorkKind(), cFarm::kNoWorkSound) << "walking plays no work sound";
}

// ---- load sign and pot bar ---------------------------------------------------------------------------------

TEST_F(Person, TheLoadSignIsAtMostFiftyWideAroundTheFarmer)
{
    startFarm();
    cPerson& farmer = person();
    cProgressDiscrete& bar = *farmer.getDiscreteUseBar();
    const float lid = bar.getLid()->getSize().x;
    // The widths below are worked out from a lid of 8.
    ASSERT_EQ(lid, 8.0f);
    const float x = farmer.getPosition().x;

    // Ten lids would take 80, so the bar is cut to 50. Its position is his x less half the bar
    // plus half a lid: x - 25 + 4 = x - 21.
    farmer.showLoadSign(true, 3, 10);
    EXPECT_TRUE(bar.isShown());
    EXPECT_FLOAT_EQ(bar.getMaxLength(), 50.0f) << "ten lids of 8 are squeezed into 50";
    EXPECT_FLOAT_EQ(bar.getPosition().x, x - 25.0f + lid / 2.0f);
    EXPECT_EQ(bar.getValue(), 3u);

    // Four lids fit in 32, and the same rule gives x - 16 + 4 = x - 12, which is three half lids
    // to the left.
    farmer.showLoadSign(true, 2, 4);
    EXPECT_FLOAT_EQ(bar.getMaxLength(), 32.0f);
    EXPECT_FLOAT_EQ(bar.getPosition().x, x - 3.0f * lid / 2.0f);

    farmer.showLoadSign(true, 1, 0);
    EXPECT_FALSE(bar.isShown()) << "a damaged maximum below one shows no lids";
    // The cap matters because the bar keeps a picture for each step; without it a damaged save
    // would ask for a million of them.
    farmer.showLoadSign(true, 5000, 1000000);
    EXPECT_EQ(bar.getStepPictures().size(), 99u) << "a huge maximum is held at 99 lids";
    farmer.showLoadSign(false, 0, 1);
    EXPECT_FALSE(bar.isShown());
    EXPECT_FALSE(farmer.getLoadIcon()->isShown());
}

TEST_F(Person, TheLoadIconShowsTheFirstCropOfAScytheOrTheSeedsOfAPackage)
{
    startFarm();
    sGameState& s = state();
    // A reference into the state, so the harvest written next is what the farmer finds through the
    // carried uid.
    sPlacedObject& scythe = s.findObject(sGameState::kStartScytheUid);
    // Crop 3 is the first with a count above zero, so its product icon is expected.
    scythe.harvest[3] = 2;
    s.m_carried_object = scythe.uid;
    s.m_job_kind = 5;
    person().showLoadSign(true, 2, scythe.capacity);
    EXPECT_TRUE(person().getLoadIcon()->isShown());
    EXPECT_FALSE(person().getLoadIcon()->isDifferent(game().getProductIcon(3)));

    // Hides the icon left from the first half; otherwise the last check could not tell whether the
    // second call had shown it.
    person().showLoadSign(false, 0, 1);
    s.m_job_kind = 8; // a scythe of model 3 never changes the icon
    person().showLoadSign(true, 2, scythe.capacity);
    EXPECT_FALSE(person().getLoadIcon()->isShown());
}

TEST_F(Person, RestoresThePotBarAndHidesItForAPotWithoutCapacity)
{
    startFarm([](sGameState& s) {
        s.m_job_kind = 1;
        // The bar counts in percent of the pot's capacity: if the capacity were 60, 30 units of
        // water would show as 50.
        s.m_pot_water = 30.0f;
    });
    const float capacity = cWaterSource::getInstance()->getPotCapacity();
    ASSERT_GT(capacity, 0.0f);
    EXPECT_TRUE(person().getUseBar()->isShown());
    EXPECT_FLOAT_EQ(person().getUseBar()->getValue(), 30.0f * 100.0f / capacity);
    // An empty pot without capacity gives 0 / 0, which is NaN for floats. It has to hide the bar,
    // not reach it as a value.
    person().showProgress(true, std::nanf(""));
    EXPECT_FALSE(person().getUseBar()->isShown());
}

TEST_F(Person, RestoresTheJobUnderWayWithItsSound)
{
    startFarm([](sGameState& s) {
        s.m_job_kind = 3;
        s.m_person_mode = 1;
        s.m_target_field = 0;
        s.m_job_timer = 2.0f;
    });
    EXPECT_EQ(farm().getWorkKind(), 1) << "the tractor goes on";
    // The look is found by worker state 1, not by job kind 3. False asks for the plain set, so
    // this relies on the starting variant not being 0.
    EXPECT_FALSE(person().isDifferent(person().getJobLook(false, 1)));
}

TEST_F(Person, RestoredOnHisWayToATaskHeTurnsTowardItsWorkPoint)
{
    startFarm([](sGameState& s) {
        // Above the warehouse: he turns from facing right to facing down.
        s.m_person_position = s.m_walk_start = Vector2(100.0f, 250.0f);
        s.m_walk_target = Vector2(100.0f, 280.0f);
        s.m_walk_duration = 1.0f;
        s.m_person_angle = 0.0f;
        // Only the kind of target is written here; the view it belongs to is filled in while the
        // farm starts, which the ASSERT below checks before the pointer is used.
        s.m_current_task.target = sTask::kWarehouse;
    });
    sGameState& s = state();
    ASSERT_NE(s.m_current_task.target_view, nullptr);
    // He is to face the place where the work is done, which is the view's work position moved by
    // the area's offset, and not the walk target.
    const Vector2 point = s.m_current_task.target_view->getWorkPosition() +
                          game().getAreaColPosDelta(cActionArea::kWarehouse);
    Vector2 way = point - Vector2(100.0f, 250.0f);
    way = way * (1.0f / way.length());
    // The vertical part is scaled by his pitch before the angle is taken, as the scene is seen at
    // a slant. Adding pi moves the result of atan2 into 0 to 2 pi: a way straight down the screen
    // gives pi / 2 + pi = 3 pi / 2.
    const float facing = std::atan2((1.0f + std::sin(person().getPitch())) * way.y, way.x) + kPi;
    EXPECT_NEAR(s.m_person_target_angle, facing, 1e-4f);
    // The first frames of the game carry the turn on.
    EXPECT_TRUE(s.m_person_turning == 1 || person().getYaw() == facing) << "yaw " << person().getYaw();
    EXPECT_NE(person().getYaw(), 0.0f);
}

TEST_F(Person, ACarriedUidThatNamesNoObjectRestoresHoldingNothing)
{
    startFarm([](sGameState& s) { s.m_job_kind = 9; });
    // Written once the farm runs, while job kind 9 still says that he holds something. Both calls
    // must get through without the object.
    state().m_carried_object = 9999;
    EXPECT_NO_THROW(person().refreshAnimation(true));
    EXPECT_NO_THROW(person().showLoadSign(true, 1, 2));
}

// ---- facing ---------------------------------------------------------------------------------------------------

struct TurnCase
{
    // Both facings are in radians.
    float from;
    float to;
    bool inside_work_rect;
    // The signed angle still to turn; a negative one lowers the yaw.
    float expect_left;
};

class PersonTurns : public PersonTest, public ::testing::WithParamInterface<TurnCase>
{
};

// The place is set first, because whether a turn is free depends on where he stands. The
// unsmoothed turnTo then puts him at the starting facing at once, and the smooth one only records
// target, angle left and the turning flag, returning true.
TEST_P(PersonTurns, TakeTheShortWayUnlessTheTurnTestRefusesIt)
{
    const TurnCase c = GetParam();
    startFarm();
    sGameState& s = state();
    // Far from the buildings inside the farm's work rectangle every turn is free; outside it none is.
    person().placeAt(c.inside_work_rect ? Vector2(600.0f, 400.0f) : Vector2(790.0f, 590.0f), true);
    person().turnTo(c.from, false);
    EXPECT_TRUE(person().turnTo(c.to, true));
    EXPECT_EQ(s.m_person_turning, 1);
    EXPECT_FLOAT_EQ(s.m_person_target_angle, c.to);
    EXPECT_NEAR(s.m_person_turn_left, c.expect_left, 1e-4f);
    EXPECT_FLOAT_EQ(person().getYaw(), c.from) << "a smooth turn leaves the facing to the farmer's step";
}

// From 0.1 to 6.2 the plain difference is 6.1. Where turning is free he goes the other way round,
// 6.1 - 2 pi, about -0.18; where it is refused he keeps to 6.1. A half turn is equally long both
// ways, so refusal flips pi to -pi. From 2 to 1 is already the short way.
INSTANTIATE_TEST_SUITE_P(Table, PersonTurns,
                         ::testing::Values(TurnCase{0.1f, 6.2f, true, 6.1f - 6.2831855f},
                                           TurnCase{0.1f, 6.2f, false, 6.1f},
                                           TurnCase{0.0f, kPi, true, kPi},
                                           TurnCase{0.0f, kPi, false, -kPi},
                                           TurnCase{2.0f, 1.0f, true, -1.0f}));

TEST_F(Person, TurningToThePresentFacingEndsAnyTurnAndChangesNothing)
{
    startFarm();
    sGameState& s = state();
    person().turnTo(1.0f, false);
    // A turn faked as half done. Asking for the facing he already has must clear the flag, but the
    // angle left stays at 0.5.
    s.m_person_turning = 1;
    s.m_person_turn_left = 0.5f;
    EXPECT_FALSE(person().turnTo(1.0f, true));
    EXPECT_EQ(s.m_person_turning, 0);
    EXPECT_FLOAT_EQ(s.m_person_turn_left, 0.5f);
    // An unsmoothed turn is finished on return, so it reports false although the facing did
    // change.
    EXPECT_FALSE(person().turnTo(2.0f, false));
    EXPECT_FLOAT_EQ(person().getYaw(), 2.0f);
    EXPECT_FLOAT_EQ(person().getInstrument()->getYaw(), 2.0f) << "the tool turns with him";
    EXPECT_FLOAT_EQ(s.m_person_angle, 2.0f);
}

// ---- the hose -------------------------------------------------------------------------------------------------

struct AimCase
{
    // From the farmer to the plot, with y growing down the screen.
    Vector2 plot_offset;
    float expect_share; // of the hose animation's length
};

class HoseAim : public PersonTest, public ::testing::WithParamInterface<AimCase>
{
};

// The share falls from 1 straight below to 0 at 60 degrees to either side, and stays 0 beyond. At
// 45 degrees it is 1 - 45 / 60 = 0.25; at 90 degrees the formula would give -0.5, which is held at
// 0. A plot under his feet has no direction and also gives 0.
TEST_P(HoseAim, MapsTheSixtyDegreesBelowTheFarmerOntoTheAnimation)
{
    startFarm();
    sGameState& s = state();
    s.m_job_kind = sGameState::kHoldsHose;
    s.m_person_mode = 11;
    // Gives the tool the hose's look; the length read next belongs to whatever look the tool
    // wears.
    person().refreshAnimation(false);
    const float length = person().getInstrument()->getAnimLength();
    ASSERT_EQ(length, 1.0f);
    const Vector2 farmer(300.0f, 300.0f);
    person().aimHose(farmer, farmer + GetParam().plot_offset);
    EXPECT_NEAR(person().getHoseTarget(), GetParam().expect_share * length, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, HoseAim,
                         ::testing::Values(AimCase{Vector2(0.0f, 100.0f), 1.0f},     // straight below
                                           AimCase{Vector2(-100.0f, 0.0f), 0.0f},    // left
                                           AimCase{Vector2(100.0f, 0.0f), 0.0f},     // right
                                           AimCase{Vector2(0.0f, -100.0f), 0.0f},    // above
                                           AimCase{Vector2(-100.0f, 100.0f), 0.25f}, // 45 degrees down-left
                                           AimCase{Vector2(0.0f, 0.0f), 0.0f}));     // under his feet

// Drives the aim by hand from one end of the animation to the other and watches the water, the
// sound and the body at the landing.
TEST_F(Person, TheHoseLandsExactlyOnItsAimAndStartsTheWaterThatFrame)
{
    startFarm();
    sGameState& s = state();
    s.m_job_kind = sGameState::kHoldsHose;
    s.m_person_mode = sGameState::kModeWateringHose;
    s.m_target_field = 0;
    person().refreshAnimation(false);
    // Stops any water the refresh may have started, so that the start seen below can only come
    // from the landing.
    farm().stopHoseEffect();
    person().getInstrument()->setAnimPosition(0.0f);
    const Vector2 farmer = s.m_person_position;
    person().aimHose(farmer, farmer + Vector2(0.0f, 100.0f));
    ASSERT_FALSE(person().isHoseAimed());
    EXPECT_FALSE(farm().getHoseEffect()->isEmitting());
    int frames = 0;
    // Six steps bring the hose to 0.9. The seventh would overshoot to 1.05, so it is set exactly
    // on 1.0. The limit of 1000 keeps a hose that never lands from hanging the test.
    while (!person().isHoseAimed() && frames < 1000)
    {
        EXPECT_FALSE(farm().getHoseEffect()->isEmitting()) << "no water before the hose points there";
        person().updateHoseAim(0.15f);
        ++frames;
    }
    EXPECT_TRUE(person().isHoseAimed());
    EXPECT_EQ(frames, 7) << "0.15 s a frame: the seventh frame is longer than what is left";
    EXPECT_FLOAT_EQ(person().getInstrument()->getAnimPosition(), 1.0f);
    EXPECT_TRUE(farm().getHoseEffect()->isEmitting()) << "the water starts in the frame the hose lands";
    EXPECT_EQ(farm().getWorkKind(), 3);
    EXPECT_FLOAT_EQ(person().getAnimPosition(), 1.0f) << "the body follows the hose";
}

TEST_F(Person, ThePotStreamLeavesTheSpoutOfTheFiguresSet)
{
    startFarm();
    sGameState& s = state();
    s.m_job_kind = sGameState::kHoldsPot;
    s.m_person_mode = 8;
    s.m_target_field = 0;
    s.m_person_variant = 1;
    // Worker state 8 is watering with the pot, so this refresh also starts the stream.
    person().refreshAnimation(false);
    cPotWaterEffect& stream = *person().getPotWaterEffect();
    EXPECT_TRUE(stream.isEmitting());
    // The spout is a point of the model; it is projected to the screen, and depth is dropped for
    // the comparison.
    const Vector3 spout = person().projectModelPoint(person().getNumbers().man_pot[1]);
    EXPECT_EQ(stream.getSpoutTip(), Vector2(spout.x, spout.y));
    person().setPotWatering(false);
    EXPECT_FALSE(stream.isEmitting());
}

} // namespace

// ---- his standing loop, and the frames a paused game presents ----------------------------------

namespace
{

class PersonFrames : public PersonTest
{
protected:
    // The farm at rest: he stands holding nothing; the renderer presents only changed frames.
    void startStanding()
    {
        // Worker state 11 with no way to go gives the standing look, and job kind 0 leaves his
        // hands empty.
        startFarm([](sGameState& s) {
            s.m_job_kind = 0;
            s.m_person_mode = 11;
            s.m_walk_target = s.m_walk_start = s.m_person_position;
        });
        graphics().setSkipStillFrames(true);
    }
    static Engine::cGraphics& graphics()
    {
        return *dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    }
    // Works only with the recording device; with another one the reference cast throws
    // std::bad_cast.
    static platform::gpu::RecordingDevice& device()
    {
        return dynamic_cast<platform::gpu::RecordingDevice&>(graphics().getDevice());
    }
    // Frames for about the seconds; the game time they moved the farmer's clock by.
    static float runFor(float seconds)
    {
        // The sum overshoots the wish by up to one frame, so callers compare with the returned
        // time and not with what they asked for. The delta must stay above zero even while the
        // game is paused, or the loop would not end.
        float elapsed = 0.0f;
        while (elapsed < seconds)
        {
            test::ProgramRoad::frame();
            elapsed += Engine::iTime::getInstance()->getDelta();
        }
        return elapsed;
    }
};

TEST_F(PersonFrames, HisStandingLoopShowsItsFramesAtTheRateOfItsFile)
{
    startStanding();
    cPerson& farmer = person();
    const Engine::cState& look = farmer.getIdleLook(state().m_person_variant == 0, 0);
    ASSERT_TRUE(look.getPlayAnimation()) << "the look plays itself, and the farmer advances it too";
    ASSERT_FALSE(farmer.isDifferent(look));
    // One and a half frame lengths are run below. With at least three frames in the loop that
    // stays short of its end, where the position would start over and spoil the difference.
    const float frame_length = look.getAnimLength() / static_cast<float>(look.getFramesCount());
    ASSERT_GT(look.getFramesCount(), 2u);

    const float start = farmer.getAnimPosition();
    // Into the second frame of the loop, short of its end.
    const float elapsed = runFor(1.5f * frame_length);
    // Were he advanced both by the look's own playing and by his step, the difference would be
    // twice the elapsed time.
    EXPECT_NEAR(farmer.getAnimPosition() - start, elapsed, 1e-4f) << "advanced once a frame";
    // Frames count from zero: 1.5 frame lengths from the start of the loop give 1, the second
    // frame.
    EXPECT_EQ(farmer.getFrame(), static_cast<unsigned>((start + elapsed) / frame_length));
}

TEST_F(PersonFrames, AWindowThatPausesTheGameOverTheFarmPresentsNothingUntilItCloses)
{
    startStanding();
    cPerson& farmer = person();
    game().setPause(true);
    // The pause greys out what cannot be used meanwhile; then nothing moves.
    runFor(0.5f);
    const float held = farmer.getAnimPosition();
    const int presents = device().presentCount();
    runFor(1.0f);
    EXPECT_FLOAT_EQ(farmer.getAnimPosition(), held) << "he stands while the game is paused";
    EXPECT_EQ(device().presentCount(), presents) << "nothing on screen changed";
    EXPECT_TRUE(graphics().isShowingStillFrame());

    game().setPause(false);
    runFor(0.5f);
    EXPECT_GT(device().presentCount(), presents) << "his loop goes on and is shown";
    // The area is optional, so it is checked before use. It must stay under 40000 square pixels,
    // far less than a whole screen.
    const auto& area = device().lastPresentArea();
    ASSERT_TRUE(area.has_value()) << "only the part of the screen around him changed";
    EXPECT_LT(area->width * area->height, 200 * 200);
}

} // namespace
