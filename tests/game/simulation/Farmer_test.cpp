// The farmer's step on the shipped farm: tasks, turning and walking, and the jobs at their targets, run
// frame by frame with a fixed frame time.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/ui/cControl.h"
#include "game/controls/cProgressDiscrete.h"
#include "game/simulation/FarmerJobs.h"
#include "game/simulation/FarmerSteps.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/effects/cHoseEffect.h"
#include "game/effects/cPotWaterEffect.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/game/farm/PersonFixture.h"
#include "tests/support/FloatValues.h"

namespace
{

// At 0.05 s a frame, twenty steps make one simulated second, so the default limit of stepUntil
// comes to about 1200 steps.
constexpr float kFrame = 0.05f;

// The helpers that touch the farmer's state are static, so the captureless lambdas handed to
// stepUntil can call idle() and state() without holding the fixture.
class Farmer : public test::PersonTest
{
protected:
    // An owned plot, its record set up by the test.
    static cFarmField& ownedPlot(int n = 0)
    {
        // The counter moves only on owned plots, because found++ is reached only after isOwned()
        // holds. So n is a zero-based rank among the owned plots in view order: ownedPlot(1)
        // passes over the first owned one and returns the second.
        int found = 0;
        for (cFarmField* field : farm().getFieldViews())
            if (field->isOwned() && found++ == n)
                return *field;
        // There is no reference to give back when n is too high, so the helper throws, which
        // GoogleTest reports as a failure of the running test.
        throw "no owned plot";
    }

    // Only the farmer's own step runs here, with the given time. Tests pass a shorter or longer dt
    // when a full frame would carry him too far or show too little.
    static void step(float dt = kFrame) { runFarmerStep(game(), dt); }

    // Steps until the condition holds (at most a simulated minute); whether it did.
    static bool stepUntil(const std::function<bool()>& condition, float seconds = 60.0f)
    {
        // The condition is asked before each step, so one that already holds costs no step, and
        // the caller sees the state exactly as the first fitting frame left it. A condition that
        // is true before the task has begun would therefore end the wait at once.
        for (float t = 0.0f; t < seconds && !condition(); t += kFrame)
            step();
        // One more look after the limit lets a condition count that came true on the very last
        // step.
        return condition();
    }

    static bool idle()
    {
        // The mode alone would not do: right after a task is queued, no step has run and it is
        // still kModeIdle. The empty queue and the inactive current task keep a wait from ending
        // there, and the turning flag and the walk target keep it from ending on the way.
        const sGameState& s = state();
        return s.m_person_mode == sGameState::kModeIdle && !s.m_person_turning &&
               s.m_person_position == s.m_walk_target && s.isTaskQueueEmpty() && !s.m_current_task.isActive();
    }

    // He holds the starting spade or scythe.
    static void holdStartTool(std::int32_t uid, std::int32_t job_kind)
    {
        // Only the record is written and no pick-up job runs, so the caller must pass a uid and a
        // job kind that belong together: the tests pair the starting spade with 2, the starting
        // scythe with 5 and a seed package with 9.
        state().m_carried_object = uid;
        state().m_job_kind = job_kind;
    }

    // The caller picks the uid, which must not be taken yet, since later lookups go by it.
    // max_uses stays 3 whatever uses_left is, so a package with one use left is one that was used
    // before.
    static sPlacedObject& addSeedPackage(std::int32_t uid, std::int32_t crop, std::int32_t uses)
    {
        sPlacedObject package;
        package.uid = uid;
        package.kind = sPlacedObject::kSeedPackage;
        package.seed_kind = crop;
        package.uses_left = uses;
        package.max_uses = 3;
        package.hotbed_anchor = package.sprinkle_anchor = -1;
        // The record goes straight into the state without farm().createObject, so a test that
        // needs something to click on must add an area of its own.
        state().m_objects.push_back(package);
        return state().m_objects.back();
    }

    // The farm with him at (600, 420) facing east, the spade in hand and a ripe plot queued: his next
    // step turns him toward it.
    cFarmField& queueRipePlotAwayFromHim()
    {
        // The farm must be started first, since everything after it writes into the state and the
        // plots of the running farm.
        startFarm();
        holdStartTool(sGameState::kStartSpadeUid, 2);
        cFarmField& plot = ownedPlot();
        setPlot(plot, 0, sFieldState::kRipe);
        person().placeAt(Vector2(600.0f, 420.0f), true);
        // Both ends of the leg are put where he stands. Otherwise his position would differ from
        // the walk target, and that difference is how these tests tell that he is walking.
        state().m_walk_start = state().m_walk_target = state().m_person_position;
        person().turnTo(0.0f, false);
        plot.queueTask();
        return plot;
    }

    // Fertiliser is left as it was and the water use is set to 1, so a test that needs other
    // values for these must write them after this call.
    static void setPlot(cFarmField& plot, std::int32_t crop, std::int32_t growth, float water = 50.0f)
    {
        sFieldState& field = plot.record();
        field.crop = crop;
        field.state = growth;
        field.water = water;
        field.water_use = 1.0f;
        // The fields above were written past the plot's own methods, so its look has to be brought
        // in line with the record by hand.
        plot.refreshLook();
    }
};

// ---- tasks and walking -----------------------------------------------------------------------------------

TEST_F(Farmer, ThreeClicksOnAPlotQueueMarksAtItsClickPointsThatMoveUpWhenTheJobStarts)
{
    startFarm();
    holdStartTool(sGameState::kStartSpadeUid, 2);
    cFarmField& plot = ownedPlot();
    setPlot(plot, 0, sFieldState::kRipe);
    // Repeated clicks on one plot are not folded together: each call adds a task with a mark of
    // its own.
    for (int i = 0; i < 3; ++i)
        plot.queueTask();
    ASSERT_EQ(state().m_tasks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        // The task holds its mark through another type, and the cast to cControl gives access to
        // position and depth. A null result would mean that the mark is missing or is no control.
        const auto* mark = dynamic_cast<Engine::cControl*>(state().m_tasks[i].mark);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->getPosition(), plot.getClickPoint(i));
        // Each mark lies one deeper than the one before, so marks on the same plot have a fixed
        // order: 100, 101 and 102 above the plot's own depth.
        EXPECT_FLOAT_EQ(mark->getDeep(), plot.getDeep() + 100.0f + static_cast<float>(i));
    }
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == 0; })) << "he digs";
    // Starting the job takes the first task off the queue. The former second and third tasks are
    // now at index 0 and 1, and the loop below expects their marks at click points 0 and 1, with
    // the depths moved down to match.
    ASSERT_EQ(state().m_tasks.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto* mark = dynamic_cast<Engine::cControl*>(state().m_tasks[i].mark);
        EXPECT_EQ(mark->getPosition(), plot.getClickPoint(i));
        EXPECT_FLOAT_EQ(mark->getDeep(), plot.getDeep() + 100.0f + static_cast<float>(i));
    }
    EXPECT_FALSE(state().m_current_task.isActive()) << "a plot job finishes its task as it starts";
}

// A game saved while he turns (and drifts the way he faces) reads back with him where he stood: the turn
// itself is not kept, and a stale leg's end used to pull him back to it.
TEST_F(Farmer, AGameSavedWhileHeTurnsReadsBackWithHimWhereHeStands)
{
    queueRipePlotAwayFromHim();
    sGameState& s = state();
    ASSERT_EQ(s.m_walk_duration, 0.0f) << "no leg walked yet";
    // The full frame takes up the task and begins the turn. The 1 ms step after it is long enough
    // to move him a little but too short to finish the turn, which the next two checks make sure
    // of.
    step();
    step(0.001f);
    ASSERT_EQ(s.m_person_turning, 1);
    ASSERT_NE(s.m_person_position, Vector2(600.0f, 420.0f)) << "he drifts as he turns";
    EXPECT_TRUE(s.isFarmerUnderway());

    cSaveWriter out;
    // Writing, reading back and writing again puts the state through the save format twice. The
    // reader gets the bytes, a name for them and their size.
    s.write(out);
    sGameState read_back;
    cSaveReader in(out.bytes(), "turning", out.bytes().size());
    read_back.read(in);
    EXPECT_EQ(read_back.m_person_position, s.m_person_position);
    cSaveWriter again;
    read_back.write(again);
    // Comparing the bytes of both saves covers every field that is written, so a value that
    // changes on reading shows up here even if no check names it.
    EXPECT_EQ(again.bytes(), out.bytes());
}

TEST_F(Farmer, TurnsThenWalksAtHisSpeedAndStopsWhereHisEllipseMeetsTheArea)
{
    cFarmField& plot = queueRipePlotAwayFromHim();
    sGameState& s = state();

    // This one step must only begin the turn. The leg's start, target and duration can be read
    // only once the turn is over, which is why the test waits before it measures them.
    step();
    ASSERT_EQ(s.m_person_turning, 1) << "he first turns toward the plot";
    ASSERT_TRUE(stepUntil([&] { return !s.m_person_turning; }));
    ASSERT_NE(s.m_person_position, s.m_walk_target) << "then a leg starts";
    // The leg runs from its start to the point where he stops, not to the plot's work point, so
    // the duration must be that shorter way divided by his speed.
    const float leg = (s.m_walk_target - s.m_walk_start).length();
    EXPECT_NEAR(s.m_walk_duration, leg / person().getSpeed(), 1e-3f);

    // He stops where his ellipse (spade 0: 16 x 8) meets the plot's radius (0).
    const Vector2 work_point = plot.getWorkPosition() + game().getAreaColPosDelta(cActionArea::kPlot);
    // Dividing by the length makes this a unit vector, so the cross product further down comes out
    // as a plain distance.
    const Vector2 heading = (work_point - s.m_walk_start) * (1.0f / (work_point - s.m_walk_start).length());
    const float yaw = person().getYaw();
    // The argument is the job kind set by the helper, 2 for the starting spade, because the
    // ellipse depends on what he holds.
    const Vector2 ellipse = game().getPersonColRadius(2);
    // The yaw picks how much of each half axis counts. With 16 x 8 the reach is 16 when he faces
    // along x and 8 along y. At 45 degrees it is the root of 11.3 squared plus 5.7 squared, about
    // 12.6.
    const float reach = std::hypot(std::cos(yaw) * ellipse.x, std::sin(yaw) * ellipse.y);
    EXPECT_NEAR((work_point - s.m_walk_target).length(), reach, 0.05f);
    // The cross product of the unit heading and the leg is how far the stop point lies beside the
    // straight line, so 0.05 is a tolerance in distance, not in angle. It would also be zero for a
    // leg pointing the opposite way, which the distance check above rules out.
    EXPECT_NEAR(heading.x * (s.m_walk_target - s.m_walk_start).y - heading.y * (s.m_walk_target - s.m_walk_start).x,
                0.0f, 0.05f)
        << "straight toward the work point";

    ASSERT_TRUE(stepUntil([&] { return s.m_person_position == s.m_walk_target; }));
    EXPECT_EQ(s.m_person_mode, 0) << "he digs on arrival";
}

TEST_F(Farmer, CloseToTheTargetHeStartsAtOnceAndOnItHeDoesNotFaceANaN)
{
    startFarm();
    holdStartTool(sGameState::kStartSpadeUid, 2);
    cFarmField& plot = ownedPlot();
    setPlot(plot, 0, sFieldState::kRipe);
    sGameState& s = state();
    const Vector2 work_point = plot.getWorkPosition() + game().getAreaColPosDelta(cActionArea::kPlot);
    // He stands exactly on the work point, so the way to the target has length zero. Working out a
    // heading by dividing by that length would give NaN, which the isfinite check below would
    // catch.
    person().placeAt(work_point, true);
    s.m_walk_start = s.m_walk_target = s.m_person_position;
    plot.queueTask();
    // A single step has to be enough here: with no turn and no leg in between, the job begins in
    // the frame that takes up the task.
    step();
    EXPECT_EQ(s.m_person_mode, 0) << "the job starts where he stands, the same frame";
    EXPECT_TRUE(std::isfinite(person().getYaw()));
    EXPECT_EQ(s.m_person_position, work_point);
}

TEST_F(Farmer, WhileHeTurnsHeDriftsTheWayHeFacesAFifthAsFastWithTheHose)
{
    startFarm();
    sGameState& s = state();
    // Empty hands and the hose go through the same steps, so the only difference expected between
    // the two rounds is the factor of five.
    for (std::int32_t job_kind : {0, 10})
    {
        s.m_job_kind = job_kind;
        person().placeAt(Vector2(400.0f, 400.0f), true);
        // The round before left him drifted away from the start. Setting both ends of the leg
        // again keeps an old leg from adding to the movement measured here.
        s.m_walk_start = s.m_walk_target = s.m_person_position;
        person().turnTo(3.1415927f, false); // facing pi: he walks toward +x
        s.m_person_turning = 1;
        // The turn is entered by hand with far more left than a step of 0.1 s can use up, so the
        // whole step is drift and he must still be turning afterwards.
        s.m_person_turn_left = 1.0f;
        s.m_person_target_angle = 3.1415927f + 1.0f;
        step(0.1f);
        // At a speed of 100, for example, he would move 10 in this step with empty hands and 2
        // with the hose.
        const float expected = 0.1f * person().getSpeed() / (job_kind == 10 ? 5.0f : 1.0f);
        EXPECT_NEAR(s.m_person_position.x - 400.0f, expected, 1e-3f) << "job kind " << job_kind;
        EXPECT_NEAR(s.m_person_position.y, 400.0f, 1e-3f);
        EXPECT_EQ(s.m_person_turning, 1);
    }
}

TEST_F(Farmer, TheWarehouseOpensItsGetAnimationJustBeforeHeArrivesWithAHarvest)
{
    startFarm();
    holdStartTool(sGameState::kStartScytheUid, 5);
    sGameState& s = state();
    // Two units in the scythe give him something to unload, which makes the trip to the warehouse
    // a delivery.
    s.findObject(sGameState::kStartScytheUid).harvest[1] = 2;
    cWareHouse& warehouse = *cWareHouse::getInstance();
    person().placeAt(Vector2(600.0f, 450.0f), true);
    s.m_walk_start = s.m_walk_target = s.m_person_position;
    warehouse.queueTask();
    // Waiting for the turn to end as well makes sure that the walk time and duration read below
    // belong to the leg to the warehouse.
    ASSERT_TRUE(stepUntil([&] { return s.m_person_position != s.m_walk_target && !s.m_person_turning; }));
    const float open_time = warehouse.getPlayGetAnimationTime();
    ASSERT_GT(open_time, 0.0f);
    // The loop steps only while the coming frame still ends at least open_time before arrival.
    // With a leg of 3.0 s and an animation of 0.5 s it runs while the walk time is at most 2.45,
    // so the step after the loop is the first to end within the last 0.5 s and must start the
    // animation.
    while (s.m_walk_time + kFrame + open_time <= s.m_walk_duration)
    {
        step();
        EXPECT_FALSE(warehouse.isPlayingGetAnimation()) << "at " << s.m_walk_time << " of " << s.m_walk_duration;
    }
    step();
    EXPECT_TRUE(warehouse.isPlayingGetAnimation());
    EXPECT_NE(s.m_person_position, s.m_walk_target) << "before he arrives";
}

// ---- jobs --------------------------------------------------------------------------------------------------

TEST_F(Farmer, DiggingClearsThePlotRaisesItsFertiliserAndGivesExperience)
{
    startFarm();
    holdStartTool(sGameState::kStartSpadeUid, 2);
    cFarmField& plot = ownedPlot();
    setPlot(plot, 3, sFieldState::kRipe);
    // This has to follow setPlot, which leaves the fertiliser alone. The starting 10 makes the
    // change visible.
    plot.record().fertiliser = 10.0f;
    // Experience is compared as a difference, so the test does not depend on what the farm starts
    // with.
    const std::int32_t experience = state().m_farm_experience;
    plot.queueTask();
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == 0; }));
    EXPECT_NE(game().getDigEffect(), nullptr);
    // The work kind is set only while he works: 0 during this dig, then back to kNoWorkSound once
    // he is done. The dig effect comes and goes the same way.
    EXPECT_EQ(farm().getWorkKind(), 0);
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeIdle; }));
    const sFieldState& field = plot.record();
    EXPECT_EQ(field.state, sFieldState::kDug);
    EXPECT_EQ(field.crop, sFieldState::kNoCrop);
    // The plot ends at the spade's own figure, not at that figure added to the 10 it had before.
    EXPECT_FLOAT_EQ(field.fertiliser, game().getSpadeInfo(0).fertil);
    EXPECT_EQ(state().m_farm_experience, experience + farm().getExpForDig());
    EXPECT_EQ(game().getDigEffect(), nullptr);
    EXPECT_EQ(farm().getWorkKind(), cFarm::kNoWorkSound);
    EXPECT_EQ(state().m_job_kind, 2) << "the starting spade never wears out";
}

TEST_F(Farmer, AWornSpadeGoesAfterItsLastDigAndHeTakesTheBestLeft)
{
    startFarm();
    sGameState& s = state();
    sPlacedObject spade = game().makeSpadeRecord(1, Vector2(150.0f, 400.0f), sPlacedObject::kLying, true);
    // The last use is set on the record before createObject gets it, so the spade enters the farm
    // already one dig from its end.
    spade.uses_left = 1;
    const std::int32_t uid = farm().createObject(spade, false);
    holdStartTool(uid, 3);
    cFarmField& plot = ownedPlot();
    setPlot(plot, 0, sFieldState::kRipe);
    plot.queueTask();
    // Spade 1 digs in mode 1, while the starting spade digs in mode 0, so this wait also shows
    // that the better spade is the one at work.
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == 1; }));
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeIdle; }));
    EXPECT_FALSE(s.hasObject(uid));
    // With the worn spade gone, both the carried uid and the job kind must change together to
    // those of the starting spade. If only one changed, he would hold one tool and work with
    // another.
    EXPECT_EQ(s.m_carried_object, sGameState::kStartSpadeUid);
    EXPECT_EQ(s.m_job_kind, 2);
}

TEST_F(Farmer, SowingPlantsThePackagesCropAndTheLastUseRemovesIt)
{
    startFarm();
    sGameState& s = state();
    const std::int32_t uid = 300;
    // Crop 2 with a single use left: this one sowing both plants the plot and uses the package up.
    addSeedPackage(uid, 2, 1);
    holdStartTool(uid, 9);
    cFarmField& plot = ownedPlot();
    // Sowing needs a dug plot without a crop. On any other plot the task ends without planting, as
    // a later test shows.
    setPlot(plot, sFieldState::kNoCrop, sFieldState::kDug);
    plot.queueTask();
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeSowing; }));
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeIdle; }));
    EXPECT_EQ(plot.record().crop, 2);
    EXPECT_EQ(plot.record().state, sFieldState::kSprout);
    EXPECT_GT(plot.record().water_use, 0.0f) << "use rates drawn for the crop";
    // Unlike a worn spade, an emptied package is not replaced by another tool: the object is
    // removed, the job kind falls to 0 and the carried uid to -1.
    EXPECT_FALSE(s.hasObject(uid));
    EXPECT_EQ(s.m_job_kind, 0);
    EXPECT_EQ(s.m_carried_object, -1);
    EXPECT_EQ(s.m_award_stats[12].progress, 0) << "eight crops do not stand yet";
}

// The sowing lesson is done when the crop is in the ground: while the farmer is still sowing its step
// stays open, so the lesson's window does not come before the deed.
TEST_F(Farmer, TheSowingLessonIsDoneOnceTheCropIsSownNotWhenSowingStarts)
{
    switchTutorialOn();
    startFarm();
    ASSERT_TRUE(cTutorialManager::getInstance() && cTutorialManager::getInstance()->isEnabled());
    // Every lesson step is set to 2 and only kSowStep goes back to 0, so no other open step can
    // take its place while he sows.
    state().m_tutorial_states.fill(2);
    state().m_tutorial_states[kSowStep] = 0;
    addSeedPackage(300, 2, 2);
    holdStartTool(300, 9);
    cFarmField& plot = ownedPlot();
    setPlot(plot, sFieldState::kNoCrop, sFieldState::kDug);
    plot.queueTask();
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeSowing; }));
    // One more frame inside the sowing mode gives the lesson a chance to close too early. The plot
    // is still only dug at this point.
    step();
    EXPECT_FALSE(cTutorialManager::isStepDone(kSowStep)) << "the farmer has only set about it";
    EXPECT_EQ(plot.record().state, sFieldState::kDug);
    // The wait is for the lesson and not for the farmer, so the checks after it see the plot in
    // the very frame in which the step counted as done.
    ASSERT_TRUE(stepUntil([] { return cTutorialManager::isStepDone(kSowStep); }));
    EXPECT_EQ(plot.record().crop, 2) << "done with the crop in the ground";
    EXPECT_EQ(plot.record().state, sFieldState::kSprout);
}

TEST_F(Farmer, SowingWithoutADugPlotOnlyStands)
{
    startFarm();
    addSeedPackage(300, 2, 2);
    holdStartTool(300, 9);
    cFarmField& plot = ownedPlot();
    setPlot(plot, 1, sFieldState::kRipe);
    plot.queueTask();
    // idle() asks for an empty queue, so this also shows that a refused task is dropped and not
    // tried again.
    ASSERT_TRUE(stepUntil([] { return idle(); }));
    EXPECT_EQ(plot.record().crop, 1);
    // The package still has both uses, so a refusal costs no seed.
    EXPECT_EQ(state().findObject(300).uses_left, 2);
}

TEST_F(Farmer, MowingFillsTheScytheCountsTheLevelAndAwardsAndKeepsTheCrop)
{
    startFarm();
    sGameState& s = state();
    holdStartTool(sGameState::kStartScytheUid, 5);
    // The level is set as announced and accepted, with a task for the crop on the plot, so the
    // harvest has a running level to count towards.
    s.m_level_announced = s.m_level_accepted = 1;
    s.m_level.tutorial_type = -1;
    s.m_level.tasks[0].product = 4;
    s.m_level.tasks[0].count = 5;
    cFarmField& plot = ownedPlot();
    setPlot(plot, 4, sFieldState::kRipe);
    plot.queueTask();
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == 3; }));
    EXPECT_EQ(farm().getWorkKind(), 5);
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeIdle; }));
    // The harvest slots are indexed by crop, so the one unit of crop 4 lands in slot 4. The
    // level's count runs the other way, from 5 down to 4 units still wanted.
    EXPECT_EQ(s.findObject(sGameState::kStartScytheUid).harvest[4], 1);
    EXPECT_EQ(s.m_level.tasks[0].count, 4);
    EXPECT_EQ(s.m_award_stats[0].progress, 1);
    EXPECT_EQ(s.m_award_stats[3].progress, 1);
    // Mowing puts the plot back to a sprout and leaves its crop in place, whereas digging also
    // clears the crop.
    EXPECT_EQ(plot.record().state, sFieldState::kSprout);
    EXPECT_EQ(plot.record().crop, 4) << "the crop grows again";
}

// One row of the table: what the scythe already holds, what stands on the plot, and whether he
// should mow it.
struct RefusalCase
{
    const char* what;
    std::int32_t held_crop;
    std::int32_t held_units;
    std::int32_t plot_crop;
    bool mows;
};

class ScytheRefusals : public Farmer, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ScytheRefusals, AScytheMowsOnlyWhatItMayHold)
{
    const RefusalCase c = GetParam();
    startFarm();
    sGameState& s = state();
    holdStartTool(sGameState::kStartScytheUid, 5);
    // The held crop is used directly as an index into the harvest slots, so a table row must name
    // a real crop.
    s.findObject(sGameState::kStartScytheUid).harvest[static_cast<std::size_t>(c.held_crop)] = c.held_units;
    cFarmField& plot = ownedPlot();
    setPlot(plot, c.plot_crop, sFieldState::kRipe);
    plot.queueTask();
    // The wait has to end for both outcomes: a refusal ends in idle(), while an accepted job
    // leaves kModeIdle. Waiting for one of them alone would run to the time limit in the other
    // cases.
    ASSERT_TRUE(stepUntil([] { return idle() || state().m_person_mode != sGameState::kModeIdle; }));
    EXPECT_EQ(s.m_person_mode != sGameState::kModeIdle, c.mows) << c.what;
}

// One unit of crop 2 lets him add more of crop 2 but not crop 3. Four units of crop 2 refuse even
// crop 2, so the starting scythe is full at four.
INSTANTIATE_TEST_SUITE_P(Table, ScytheRefusals,
                         ::testing::Values(RefusalCase{"the same crop", 2, 1, 2, true},
                                           RefusalCase{"another crop, not universal", 2, 1, 3, false},
                                           RefusalCase{"full", 2, 4, 2, false}));

TEST_F(Farmer, UnloadingStoresWhatFitsSlotBySlotAndKeepsTheRest)
{
    startFarm();
    sGameState& s = state();
    holdStartTool(sGameState::kStartScytheUid, 5);
    sPlacedObject& scythe = s.findObject(sGameState::kStartScytheUid);
    // Three units in two slots meet room for one. Slots are emptied in order, so crop 1 gives one
    // unit and keeps one, and crop 2 is not reached and keeps its own.
    scythe.harvest[1] = 2;
    scythe.harvest[2] = 1;
    cWareHouse& warehouse = *cWareHouse::getInstance();
    // Room for one unit only.
    warehouse.setStock(10, s.getStock(10) + s.getFreeWarehouseSpace() - 1);
    // The stock is read only after the warehouse was filled up, so the difference below is due to
    // the unloading alone.
    const std::int32_t before = s.getStock(1);
    warehouse.queueTask();
    ASSERT_TRUE(stepUntil([] { return idle(); }));
    EXPECT_EQ(s.getStock(1), before + 1);
    EXPECT_EQ(scythe.harvest[1], 1);
    EXPECT_EQ(scythe.harvest[2], 1);
    EXPECT_EQ(s.m_job_kind, 5) << "he keeps the scythe with the rest";
}

TEST_F(Farmer, PotWateringEndsWhenThePlotIsFullOrThePotEmpty)
{
    startFarm([](sGameState& s) {
        s.m_level.level_number = 1;
        s.m_level_accepted = 1;
    });
    sGameState& s = state();
    const float capacity = cWaterSource::getInstance()->getPotCapacity();
    // The two amounts reach the two ends of the job: a full pot outlasts the dry plot, and a pot
    // of 10 runs out before the plot is full.
    for (float pot : {capacity, 10.0f})
    {
        s.m_job_kind = 1;
        s.m_pot_water = pot;
        cFarmField& plot = ownedPlot();
        // Both rounds use the same plot, so it has to be made dry again or the second would start
        // with the water of the first.
        setPlot(plot, 1, 0, 0.0f);
        plot.queueTask();
        ASSERT_TRUE(stepUntil([] { return state().m_person_mode == 8; }));
        EXPECT_TRUE(person().getPotWaterEffect()->isEmitting());
        ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeIdle; }));
        EXPECT_FALSE(person().getPotWaterEffect()->isEmitting());
        if (pot == capacity)
        {
            EXPECT_FLOAT_EQ(plot.record().water, game().getFieldWaterCapacity());
            // Water is moved, not made: the pot loses exactly what the plot gains. In the other
            // round all 10 units end up in the plot and the pot reads 0.
            EXPECT_FLOAT_EQ(s.m_pot_water, capacity - game().getFieldWaterCapacity());
        }
        else
        {
            EXPECT_FLOAT_EQ(plot.record().water, 10.0f);
            EXPECT_FLOAT_EQ(s.m_pot_water, 0.0f);
        }
        EXPECT_EQ(s.m_job_kind, 1) << "he keeps the pot";
    }
}

TEST_F(Farmer, WaterAboveThePlotsCapacityNeverFlowsBackIntoThePot)
{
    startFarm();
    sGameState& s = state();
    s.m_job_kind = 1;
    s.m_pot_water = 50.0f;
    cFarmField& plot = ownedPlot();
    // The plot is 20 above its capacity, so the room left in it is -20. Pouring that amount
    // without a lower bound would take water from the plot and add it to the pot.
    setPlot(plot, 1, 0, game().getFieldWaterCapacity() + 20.0f);
    // The watering mode and its target are set by hand, so the single step below is a watering
    // step without any walk before it.
    s.m_person_mode = 8;
    s.m_target_field = plot.getId();
    step();
    EXPECT_FLOAT_EQ(s.m_pot_water, 50.0f);
    EXPECT_EQ(s.m_person_mode, sGameState::kModeIdle);
}

TEST_F(Farmer, TheWaterSourceGivesThePotOnceTheFirstLevelIsAccepted)
{
    startFarm();
    sGameState& s = state();
    s.m_level.level_number = 0;
    s.m_level_accepted = 0;
    cWaterSource::getInstance()->queueTask();
    ASSERT_TRUE(stepUntil([] { return idle(); }));
    EXPECT_EQ(s.m_job_kind, 0) << "refused before the first level is accepted";
    s.m_level_accepted = 1;
    // The refused task was used up, so accepting the level is not enough and the well has to be
    // queued again.
    cWaterSource::getInstance()->queueTask();
    ASSERT_TRUE(stepUntil([] { return idle(); }));
    EXPECT_EQ(s.m_job_kind, 1);
    EXPECT_FLOAT_EQ(s.m_pot_water, cWaterSource::getInstance()->getPotCapacity());
    EXPECT_FALSE(cWaterSource::getInstance()->getPot()->isShown()) << "the pot left the well";
}

TEST_F(Farmer, HeFetchesWaterBesideTheWellNeverStandingOnItsBasin)
{
    // Wherever he comes from, he stops beside the well's basin, or behind the well, which then hides his
    // feet; never on the basin drawn under him. The well's picture holds the basin in its middle two
    // thirds across, from 45% to 87% of its height.
    const struct
    {
        const char* from;
        Vector2 start;
    } starts[] = {
        {"the right", {220.0f, 235.0f}},       {"below right, from the plots", {230.0f, 330.0f}},
        {"below", {96.0f, 360.0f}},           {"above right", {200.0f, 170.0f}},
        {"the left", {20.0f, 250.0f}},
    };
    startFarm();
    sGameState& s = state();
    s.m_level_accepted = 1;
    cWaterSource& well = *cWaterSource::getInstance();
    for (const auto& start : starts)
    {
        SCOPED_TRACE(std::string("coming from ") + start.from);
        // An empty pot sends him back to the well each time.
        s.m_pot_water = 0.0f;
        person().placeAt(start.start, true);
        s.m_walk_start = s.m_walk_target = s.m_person_position;
        well.queueTask();
        ASSERT_TRUE(stepUntil([] { return idle(); }));
        ASSERT_EQ(s.m_job_kind, 1) << "he took the pot";
        // The picture is drawn above the well's position by its height offset, and the result is
        // the picture's centre, from which the edges below are measured.
        const Vector2 picture_at = well.getPosition() - Vector2(0.0f, well.getHeightOffset());
        const Vector2 size = well.getSize();
        // Cutting a sixth off each side leaves the middle two thirds. A picture 120 wide gives a
        // basin from 40 left of the centre to 40 right of it.
        const float left = picture_at.x - size.x / 2.0f + size.x / 6.0f;
        const float right = picture_at.x + size.x / 2.0f - size.x / 6.0f;
        // Heights are measured from the picture's top edge. At a height of 100 the basin runs from
        // 5 above the centre to 37 below it.
        const float top = picture_at.y - size.y / 2.0f + size.y * 0.45f;
        const float bottom = picture_at.y - size.y / 2.0f + size.y * 0.87f;
        const Vector2 foot = s.m_person_position;
        const bool on_basin = foot.x > left && foot.x < right && foot.y > top && foot.y < bottom;
        // The greater depth is drawn on top, so a farmer with a smaller depth than the well is
        // hidden by it.
        const bool drawn_over_well = person().getDeep() > well.getDeep();
        // Only both together are wrong. Feet inside the basin's box are allowed as long as the
        // well is drawn over them.
        EXPECT_FALSE(on_basin && drawn_over_well)
            << "he stands at (" << foot.x << "," << foot.y << ") on the basin (" << left << "," << top << ")-("
            << right << "," << bottom << ")";
    }
}

TEST_F(Farmer, TheWateringLessonRefillsOnlyAnEmptyPot)
{
    switchTutorialOn();
    startFarm(
        [](sGameState& s)
        {
            s.m_level.level_number = 0;
            s.m_level_accepted = 1;
            // The lesson steps before watering are marked with 2 while the farm is being set up.
            for (int step = 0; step <= 2; ++step)
                s.m_tutorial_states[static_cast<std::size_t>(step)] = 2;
        });
    sGameState& s = state();
    // He already holds the pot with 40 in it. The first trip to the well must leave that amount
    // untouched, and only the second, with the pot at 0, may fill it.
    s.m_job_kind = sGameState::kHoldsPot;
    s.m_pot_water = 40.0f;
    cWaterSource::getInstance()->queueTask();
    ASSERT_TRUE(stepUntil([] { return idle(); }));
    EXPECT_FLOAT_EQ(s.m_pot_water, 40.0f) << "no second pot while the first holds water";
    s.m_pot_water = 0.0f;
    cWaterSource::getInstance()->queueTask();
    ASSERT_TRUE(stepUntil([] { return idle(); }));
    EXPECT_FLOAT_EQ(s.m_pot_water, cWaterSource::getInstance()->getPotCapacity()) << "an empty pot is filled";
}

TEST_F(Farmer, TheHoseMovesOnToTheNextQueuedPlotEvenWhenItNeedsNoWater)
{
    // The limit is raised while the farm is being set up, and the check of the current level below
    // confirms that the water source took it over.
    startFarm([](sGameState& s) { s.m_upgrade_limits[sGameState::kWaterSourceLimit].second = 1; });
    sGameState& s = state();
    ASSERT_EQ(cWaterSource::getInstance()->getCurrentLevel(), 1);
    s.m_job_kind = sGameState::kHoldsHose;
    cFarmField& first = ownedPlot(0);
    cFarmField& second = ownedPlot(1);
    setPlot(first, 1, 0, 0.0f);
    // The second plot starts with plenty of water while the first is dry, so his moving on cannot
    // be put down to the second plot's need.
    setPlot(second, 1, 0, 90.0f);
    first.queueTask();
    second.queueTask();
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeWateringHose; }));
    EXPECT_EQ(s.m_target_field, first.getId());
    // Filling a dry plot takes time, so this wait may last 120 simulated seconds instead of the
    // usual 60.
    ASSERT_TRUE(stepUntil([&] { return s.m_target_field == second.getId(); }, 120.0f));
    EXPECT_FLOAT_EQ(first.record().water, game().getFieldWaterCapacity());
    // The mode is still watering in the frame in which the target changes: he passes from plot to
    // plot without putting the hose to rest between them.
    EXPECT_EQ(s.m_person_mode, sGameState::kModeWateringHose);
    ASSERT_TRUE(stepUntil([] { return state().m_person_mode == sGameState::kModeIdle; }, 120.0f));
    EXPECT_EQ(s.m_job_kind, sGameState::kHoldsHose) << "he keeps the hose";
    EXPECT_FALSE(farm().getHoseEffect()->isEmitting());
}

// ---- damaged records ---------------------------------------------------------------------------------------

struct DamageCase
{
    const char* what;
    std::function<void(sGameState&)> damage;
};

class DamagedFarmer : public Farmer, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedFarmer, GoesOnWithoutACrashAndEndsIdle)
{
    startFarm();
    GetParam().damage(state());
    // Two hundred frames are ten simulated seconds, enough for the damaged job, walk or turn to
    // come to an end.
    for (int i = 0; i < 200; ++i)
        EXPECT_NO_THROW(step()) << GetParam().what;
    EXPECT_EQ(state().m_person_mode, sGameState::kModeIdle) << GetParam().what;
    // A NaN position would fail here too, since NaN equals nothing, itself included. The check
    // after it says so plainly for x.
    EXPECT_EQ(state().m_person_position, state().m_walk_target) << GetParam().what;
    EXPECT_TRUE(std::isfinite(state().m_person_position.x)) << GetParam().what;
}

using test::kNaN;

// The cases are named by their index, because GoogleTest allows only letters, digits and
// underscores in such names and the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFarmer,
    ::testing::Values(
        DamageCase{"worker state 10", [](sGameState& s) { s.m_person_mode = 10; s.m_target_field = 0; }},
        DamageCase{"worker state 111", [](sGameState& s) { s.m_person_mode = 111; s.m_target_field = 0; }},
        DamageCase{"plot 99", [](sGameState& s) { s.m_person_mode = 0; s.m_target_field = 99; }},
        DamageCase{"carried uid missing",
                   [](sGameState& s) {
                       s.m_job_kind = 5;
                       s.m_carried_object = 4242;
                       s.m_person_mode = 3;
                       s.m_target_field = 0;
                       // With 0.01 s left the mowing ends within the first frame of 0.05 s, so the
                       // finish is reached while he carries a uid that no object has.
                       s.m_job_timer = 0.01f;
                   }},
        DamageCase{"walk without duration",
                   [](sGameState& s) {
                       s.m_walk_target = s.m_person_position + Vector2(30.0f, 0.0f);
                       // He has 30 to go and no time to do it in, so a share of the way worked out
                       // as time over duration would divide by zero.
                       s.m_walk_duration = 0.0f;
                   }},
        DamageCase{"turn left NaN",
                   [](sGameState& s) {
                       s.m_person_turning = 1;
                       // Comparisons with NaN are false, so a countdown that waits for the rest to
                       // fall to zero would never see it happen.
                       s.m_person_turn_left = kNaN;
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace

namespace
{

class FarmerStreak : public Farmer
{
};

TEST_F(FarmerStreak, TakingWaterCarriesTheArmedRunOnAndAUselessTripBreaksIt)
{
    startFarm([](sGameState& s) {
        s.m_level.level_number = 1;
        s.m_level_accepted = 1;
    });
    sGameState& s = state();
    // The run is armed and its count set to 0, so the one trip for water must raise the count to
    // exactly 1 and leave the run armed.
    s.m_task_streak = 1;
    s.m_award_stats[21].progress = 0;
    cWaterSource::getInstance()->queueTask();
    ASSERT_TRUE(stepUntil([] { return idle(); }));
    EXPECT_EQ(s.m_award_stats[21].progress, 1) << "the run goes on";
    EXPECT_EQ(s.m_task_streak, 1);

    // A plot that needs no water (full, and drinking slowly enough to stay above its drop): the trip was
    // for nothing.
    cFarmField& plot = ownedPlot();
    setPlot(plot, 1, 0, 100.0f);
    // This comes after setPlot, which would put the use back to 1. The check below confirms that
    // the plot now asks for no water.
    plot.record().water_use = 0.1f;
    ASSERT_FALSE(plot.needsWater());
    plot.queueTask();
    ASSERT_TRUE(stepUntil([] { return idle(); }));
    // One useless trip clears both values: the count gathered so far and the flag that lets it go
    // on.
    EXPECT_EQ(s.m_award_stats[21].progress, 0);
    EXPECT_EQ(s.m_task_streak, 0) << "the run breaks";
}

} // namespace

namespace
{

// One row per tool. The type and uid make up the area to click, and the last two fields are the
// job kind and the state of the use bar expected afterwards.
struct PickUpCase
{
    const char* what;
    int type;
    std::int32_t uid;
    std::int32_t expect_job_kind;
    bool load_sign;
};

class FarmerPickUps : public Farmer, public ::testing::WithParamInterface<PickUpCase>
{
};

// The placed tools' own views join the farm with them; a plain area of the tool's id and kind stands in.
TEST_P(FarmerPickUps, TakeTheToolUpWithItsSign)
{
    const PickUpCase c = GetParam();
    startFarm();
    sGameState& s = state();
    // The package and the harvest are set up for every row, though each row picks up only one
    // tool. The scythe's three units give its bar a load to show.
    addSeedPackage(300, 4, 2);
    s.findObject(sGameState::kStartScytheUid).harvest[2] = 3;
    auto* area = new cActionArea(c.uid, farm().getBackPicture(), c.type);
    area->setPosition(Vector2(500.0f, 400.0f));
    area->show();
    // Both values start above zero, so the zeros expected at the end can only come from the
    // pick-up.
    s.m_task_streak = 1;
    s.m_award_stats[21].progress = 5;
    // The task goes into the state's queue directly, with the area's own position as the click
    // point.
    s.queueTask(area, area->getPosition());
    ASSERT_TRUE(stepUntil([] { return idle(); })) << c.what;
    EXPECT_EQ(s.m_job_kind, c.expect_job_kind) << c.what;
    EXPECT_EQ(s.m_carried_object, c.uid) << c.what;
    EXPECT_EQ(person().getDiscreteUseBar()->isShown(), c.load_sign) << c.what;
    EXPECT_EQ(s.m_task_streak, 0) << c.what << ": another tool than the one held breaks the run";
    EXPECT_EQ(s.m_award_stats[21].progress, 0) << c.what;
    // The test made the area and deletes it. It does so only after he is idle, when neither the
    // queue nor the current task still holds it.
    delete area;
}

// The uid 300 must match the package added in the test. Only the starting spade expects no use
// bar, while the loaded scythe and the seed package both show one.
INSTANTIATE_TEST_SUITE_P(Table, FarmerPickUps,
                         ::testing::Values(PickUpCase{"spade", cActionArea::kSpade, sGameState::kStartSpadeUid, 2, false},
                                           PickUpCase{"scythe", cActionArea::kScythe, sGameState::kStartScytheUid, 5, true},
                                           PickUpCase{"seed package", cActionArea::kSeedPackage, 300, 9, true}));

} // namespace
