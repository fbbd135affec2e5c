/*
 * Plays the farm's tools, sprinklers, hotbeds and seed packages through mouse moves, clicks and
 * game time, then compares three things: the object's record in the game state, the view found
 * through that record, and shared values such as money, counts, plots and tasks. A test first sets
 * its switches and copies extra data, then starts the farm with a callback that edits the state
 * the views are built from. Bought objects start unpaid on the cursor, and setting them down
 * charges, snaps or refuses them; running time on then carries them through install and wear. The
 * last cases load damaged records, which must still give a farm that runs.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/cProgressDiscrete.h"
#include "game/simulation/FarmerSteps.h"
#include "game/simulation/GameRules.h"
#include "game/simulation/SimulationSteps.h"
#include "game/effects/cSprinkleEffect.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cHotbed.h"
#include "game/farm/cScythe.h"
#include "game/farm/cSeedPackage.h"
#include "game/farm/cSpade.h"
#include "game/farm/cSprinkle.h"
#include "game/farm/cWareHouse.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/RisingWords.h"
#include "tests/support/ScreenPoints.h"

namespace
{

using test::FarmTest;

// The shipped tables: a sprinkler costs 150 and reaches 80 units; the hotbed costs 250 and stands over
// 96 x 64 units; both install in 3 seconds.
constexpr std::int32_t kSprinkleCost = 150;
constexpr std::int32_t kHotbedCost = 250;
// A sprinkler pose whose reach holds four of the new game's plots, and the hotbed's place over the
// four plots at the left of the new game's six.
const Vector2 kSprinklePose(282.0f, 293.0f);
// With plots 60 units apart across and 46 down, this is the middle of the block whose top-left
// plot is centred at (192, 270): 192 + 30 and 270 + 23.
const Vector2 kHotbedPlace(222.0f, 293.0f);
// Off every plot, building and pose, inside the work rectangle.
using test::kOpenGround;
// The uids of the new game's own spade and scythe. Tests find record, view and task target by
// them, so records added by a test use other numbers, from 300 up.
constexpr std::int32_t kStarterSpade = 200;
constexpr std::int32_t kStarterScythe = 201;

// Adds buying, clicking and lookup by uid to the farm fixture. The farm and UI data are in place
// before a test starts its farm; a test that needs more copies it itself before that call.
class Instruments : public FarmTest
{
protected:
    void SetUp() override
    {
        FarmTest::SetUp();
        road.copyData("farm");
        road.copyData("UI");
    }

    // A game with the money given.
    cFarm& startWithMoney(std::int32_t money)
    {
        // The money is written into the state before the farm is used. Without such a callback the
        // new game has 0, which several tests rely on to show that nothing was charged.
        return startFarm([money](sGameState& s) { s.m_money = money; });
    }

    // A new, unpaid object on the cursor, as the tool shop sells it.
    std::int32_t buy(std::int32_t kind, std::int32_t model = 0)
    {
        // The -1 anchors mean that it holds no plot and no pose yet. The 60 seconds of life
        // outlast the longest run in these tests, so a sprinkler or hotbed breaks only where a
        // test shortens its timer.
        sPlacedObject record;
        record.kind = kind;
        record.model = model;
        record.drag_state = sPlacedObject::kNewlyBought;
        record.hotbed_anchor = -1;
        record.sprinkle_anchor = -1;
        record.life_timer = 60.0f;
        return farm().createObject(record, false);
    }

    // Goes through the record each time, so it gives the view the record has now, also after the
    // game was built again. The uid must belong to a standing object whose view is a View, as the
    // result of the cast is used directly.
    template <class View> static View& view(std::int32_t uid)
    {
        return *dynamic_cast<View*>(state().findObject(uid).view);
    }
    // A reference into the game state: writing through it changes the running game, which is how
    // tests shorten a life or swap a model.
    static sPlacedObject& record(std::int32_t uid) { return state().findObject(uid); }

    void clickAt(const Vector2& point) { road.clickAt(point); }
};

// ---- lying tools, pressed and pulled ------------------------------------------------------------------

TEST_F(Instruments, TheNewGamesSpadeAndScytheLieOnTheFarmAsItsStarterTools)
{
    // No callback here: both tools come from the new game's own records.
    cFarm& scene = startFarm();
    ASSERT_NE(state().findObject(kStarterSpade).view, nullptr);
    EXPECT_EQ(scene.getStarterSpade(), scene.findArea(kStarterSpade));
    EXPECT_EQ(scene.getStarterScythe(), scene.findArea(kStarterScythe));
    EXPECT_TRUE(view<cSpade>(kStarterSpade).isShown());
    EXPECT_EQ(view<cSpade>(kStarterSpade).getPosition(), record(kStarterSpade).position);
    EXPECT_EQ(view<cScythe>(kStarterScythe).getModelName(0), L"Old scythe");
    EXPECT_FALSE(isInstrumentDragged());
}

TEST_F(Instruments, AClickOnALyingToolQueuesATaskAndMovesNothing)
{
    startFarm();
    cSpade& spade = view<cSpade>(kStarterSpade);
    const Vector2 at = spade.getPosition();
    clickAt(at);
    EXPECT_EQ(spade.getPosition(), at);
    EXPECT_EQ(spade.getDragState(), sPlacedObject::kLying);
    EXPECT_FALSE(isInstrumentDragged());
    // A queued task may already have been taken up as the current one, so both places are counted.
    // The next line looks for it in the same two places.
    ASSERT_EQ(state().m_tasks.size() + (state().m_current_task.isActive() ? 1u : 0u), 1u);
    const sTask& task = state().m_tasks.empty() ? state().m_current_task : state().m_tasks.front();
    EXPECT_EQ(task.target, kStarterSpade);
}

TEST_F(Instruments, TheSpadeTakesAClickAnywhereOnItsHandleAsOnItsBlade)
{
    // Points of the lying spade's 48 x 48 picture, from its centre: the grip at the top, the handle, a
    // few units wide, down its middle, the blade at the bottom. A click a hand's breadth beside the
    // handle is meant for the spade too.
    const struct
    {
        const char* part;
        Vector2 offset;
    } points[] = {
        {"grip", {0.0f, -19.0f}},         {"handle, top", {0.0f, -13.0f}},
        {"handle, middle", {0.0f, -5.0f}}, {"handle, low", {0.0f, 3.0f}},
        {"left of the handle", {-5.0f, -8.0f}}, {"right of the handle", {5.0f, -8.0f}},
        {"blade", {0.0f, 13.0f}},
    };
    startFarm();
    cSpade& spade = view<cSpade>(kStarterSpade);
    // The position is the tool's foot and y grows downwards, so taking the height offset off goes
    // up to the middle of the picture, from which the offsets above are measured.
    const Vector2 centre = spade.getPosition() - Vector2(0.0f, spade.getHeightOffset());
    for (const auto& point : points)
    {
        SCOPED_TRACE(point.part);
        clickAt(centre + point.offset);
        sGameState& s = state();
        // The expectation below looks at the waiting queue only, which is enough as long as no
        // task is taken from it.
        ASSERT_FALSE(s.m_current_task.isActive()) << "nobody works the queue here";
        EXPECT_TRUE(s.m_tasks.size() == 1 && s.m_tasks.front().target == kStarterSpade) << "the click was not taken";
        // Emptied after each point, so the size of 1 asked for above belongs to this point's click
        // alone.
        s.m_tasks.clear();
    }
}

TEST_F(Instruments, APressedToolFollowsTheCursorOnlyOnceItIsPulledFourUnits)
{
    // Set before the farm starts, so that the sounds of this test can be counted.
    record_sounds = true;
    startFarm();
    cSpade& spade = view<cSpade>(kStarterSpade);
    const Vector2 at = spade.getPosition();
    road.moveMouse(at);
    road.pressMouse();
    // The press alone gives the pressed state, in which the tool does not move yet; it is decided
    // later whether this becomes a click or a pull.
    EXPECT_EQ(spade.getDragState(), sPlacedObject::kDragged);
    road.moveMouse(at + Vector2(3.0f, 0.0f));
    EXPECT_EQ(spade.getDragState(), sPlacedObject::kDragged) << "under 4 units it stays pressed";
    EXPECT_EQ(spade.getPosition(), at);
    EXPECT_EQ(sounds->count("sounds/take.wav"), 0);
    // The limit counts as reached at exactly 4 units. From here the tool is in kNewlyBought, the
    // state of whatever follows the cursor, paid or not; whether it has to be charged is kept in
    // the record's paid field.
    road.moveMouse(at + Vector2(4.0f, 0.0f));
    EXPECT_EQ(spade.getDragState(), sPlacedObject::kNewlyBought);
    EXPECT_EQ(sounds->count("sounds/take.wav"), 1);
    EXPECT_EQ(getDraggedInstrument(), &spade);
    // The tool was pressed exactly at its position, so the distance kept between it and the cursor
    // is zero and both end on the same point.
    road.moveMouse(kOpenGround);
    EXPECT_EQ(spade.getPosition(), kOpenGround) << "it follows, keeping where it was held";
    EXPECT_EQ(spade.getColor(), spade.getFitColor());
    // A pulled tool is set down by the release that ends the pull; no further click is needed.
    road.releaseMouse();
    EXPECT_EQ(spade.getDragState(), sPlacedObject::kLying);
    EXPECT_FALSE(isInstrumentDragged());
    EXPECT_EQ(record(kStarterSpade).position, kOpenGround);
    EXPECT_EQ(sounds->count("sounds/drop.wav"), 1);
    EXPECT_EQ(sounds->count("sounds/purchase.wav"), 0) << "a paid tool is never charged";
    EXPECT_TRUE(state().m_tasks.empty() && !state().m_current_task.isActive()) << "a pulled tool queues no task";
}

TEST_F(Instruments, APaidToolPulledOntoTheWarehouseStaysOnTheCursorInTheUnfitColour)
{
    startFarm();
    cSpade& spade = view<cSpade>(kStarterSpade);
    road.moveMouse(spade.getPosition());
    road.pressMouse();
    const Vector2 warehouse = cWareHouse::getInstance()->getPosition();
    road.moveMouse(warehouse);
    EXPECT_EQ(spade.getColor(), spade.getUnfitColor());
    // The release would set it down, but the place is unfit, so it goes on following the cursor
    // with the button up. From then on each click is a new try: the one on the warehouse fails,
    // the one on open ground succeeds.
    road.releaseMouse();
    EXPECT_EQ(spade.getDragState(), sPlacedObject::kNewlyBought);
    road.clickAt(warehouse);
    EXPECT_TRUE(state().hasObject(kStarterSpade)) << "a paid tool is never taken away";
    EXPECT_EQ(spade.getDragState(), sPlacedObject::kNewlyBought);
    road.clickAt(kOpenGround);
    EXPECT_EQ(spade.getDragState(), sPlacedObject::kLying);
    // The game began with 0, so this also shows that setting a paid tool down needs no money.
    EXPECT_EQ(state().getMoney(), 0);
}

// The scythe pulled over a plot, from its top edge to below its foot: where the plot would be drawn over
// it, the release is refused in words and the scythe stays on the cursor; where it lies, the plot it lies
// on is drawn under it.
TEST_F(Instruments, AToolSetDownOverAPlotLiesInSightOrIsRefusedInWords)
{
    startFarm();
    cScythe& scythe = view<cScythe>(kStarterScythe);
    const cFarmField& target = plot(firstPlotOfStage(0));
    int refused = 0;
    int laid = 0;
    // Eighteen points around the plot's position, from 16 units above it to 24 below and up to 16
    // to either side.
    for (const float dy : {-16.0f, -8.0f, 0.0f, 8.0f, 16.0f, 24.0f})
        for (const float dx : {-16.0f, 0.0f, 16.0f})
        {
            const Vector2 point = target.getPosition() + Vector2(dx, dy);
            SCOPED_TRACE("set down at " + std::to_string(point.x) + ", " + std::to_string(point.y));
            // Each round takes the scythe from wherever the last one left it, so it has to be
            // lying again when a round ends.
            road.moveMouse(scythe.getPosition());
            road.pressMouse();
            road.moveMouse(point);
            road.releaseMouse();
            // Still following the cursor after the release means refused. It is then laid on open
            // ground, and the assertion stops the test if that fails, since the next press would
            // no longer pick up a lying tool.
            if (scythe.getDragState() == sPlacedObject::kNewlyBought)
            {
                ++refused;
                EXPECT_EQ(test::risingWordsOn(farm()), L"A plot would hide it: set it down on the grass");
                road.clickAt(kOpenGround);
                ASSERT_EQ(scythe.getDragState(), sPlacedObject::kLying);
                continue;
            }
            ++laid;
            const Vector2 foot = scythe.getPosition();
            for (const cFarmField* other : farm().getFieldViews())
            {
                // Only shown plots whose picture covers the scythe's foot can hide it there. Of
                // two such pictures the one with the greater depth value is drawn in front, so the
                // scythe's must be the greater.
                if (other->isShown() && rectContainsPoint(other->pictureRect(), foot.x, foot.y))
                {
                    EXPECT_LT(other->getDeep(), scythe.getDeep()) << "plot " << other->getId() << " is drawn over it";
                }
            }
        }
    // Both outcomes have to occur at least once; otherwise the loop could pass with one of its
    // branches never tried.
    EXPECT_GT(refused, 0) << "a plot would hide it somewhere over it";
    EXPECT_GT(laid, 0) << "it lies over the plot's foot, in sight";
}

TEST_F(Instruments, WhileOneObjectFollowsTheCursorPressesOnOthersDoNothing)
{
    startFarm();
    cSpade& spade = view<cSpade>(kStarterSpade);
    cScythe& scythe = view<cScythe>(kStarterScythe);
    const Vector2 scythe_at = scythe.getPosition();
    road.moveMouse(spade.getPosition());
    road.pressMouse();
    // Released over the warehouse, where it may not lie, the spade keeps following the cursor.
    road.moveMouse(cWareHouse::getInstance()->getPosition());
    road.releaseMouse();
    // The rest of the test means something only while the spade is on the cursor, hence the
    // assertion.
    ASSERT_EQ(getDraggedInstrument(), &spade);
    // Carried over the scythe, a click there sets the spade down or refuses it; the scythe stays.
    road.clickAt(scythe_at);
    EXPECT_EQ(scythe.getDragState(), sPlacedObject::kLying);
    EXPECT_EQ(scythe.getPosition(), scythe_at);
    EXPECT_NE(getDraggedInstrument(), &scythe);
    // A click on a lying tool normally queues a task for it. None here shows that the press went
    // to the carried spade alone.
    EXPECT_TRUE(state().m_tasks.empty() && !state().m_current_task.isActive());
}

// ---- the first placement ------------------------------------------------------------------------------

TEST_F(Instruments, ANewSprinklerSetDownOnAPoseIsChargedOnceAndCounted)
{
    record_sounds = true;
    startWithMoney(1000);
    const std::int32_t uid = buy(sPlacedObject::kSprinkle);
    cSprinkle& sprinkle = view<cSprinkle>(uid);
    EXPECT_EQ(getDraggedInstrument(), &sprinkle);
    // About 5.8 units off the pose: near enough to snap, yet far enough to tell snapping from
    // staying where the cursor is.
    road.moveMouse(kSprinklePose + Vector2(5.0f, 3.0f));
    EXPECT_EQ(sprinkle.getColor(), sprinkle.getFitColor());
    EXPECT_TRUE(sprinkle.getPoseGhost()->isShown()) << "the pose it would stand on";
    road.clickAt(kSprinklePose + Vector2(5.0f, 3.0f));
    EXPECT_EQ(sprinkle.getPosition(), kSprinklePose) << "it snaps to the pose";
    // 1000 - 150 leaves 850.
    EXPECT_EQ(state().getMoney(), 1000 - kSprinkleCost);
    EXPECT_EQ(state().m_sprinkle_count, 1);
    EXPECT_EQ(sounds->count("sounds/purchase.wav"), 1);
    EXPECT_EQ(sounds->count("sounds/drop.wav"), 0) << "the first placement is a purchase";
    EXPECT_TRUE(record(uid).paid);
    EXPECT_FALSE(isInstrumentDragged());
    // The install timer starts at 3 seconds and counts down to 0. The tolerance allows for the
    // frames the click itself takes.
    EXPECT_NEAR(record(uid).expand_timer, 3.0f, 0.1f);
    EXPECT_TRUE(sprinkle.getInstallBar()->isShown());
    // The bar shows the share of the install still to go, in percent, so it starts full and is at
    // 50 after 1.5 seconds.
    EXPECT_NEAR(sprinkle.getInstallBar()->getValue(), 100.0f, 2.0f);
    // Picked up and set down again on the same pose: no second charge.
    road.runSeconds(3.5f);
    const std::int32_t money = state().getMoney();
    road.moveMouse(kSprinklePose);
    road.pressMouse();
    // 8 units is past the 4 that turn a press into a pull, so the sprinkler really is picked up,
    // and still close enough for the release to snap back to the same pose.
    road.moveMouse(kSprinklePose + Vector2(8.0f, 0.0f));
    road.releaseMouse();
    EXPECT_EQ(sprinkle.getPosition(), kSprinklePose);
    EXPECT_EQ(state().getMoney(), money);
    EXPECT_EQ(state().m_sprinkle_count, 1);
    EXPECT_EQ(record(uid).expand_timer, 0.0f) << "the same pose keeps its install";
}

// One refused purchase: the text for a failure message, the money the game starts with, and where
// the sprinkler is tried.
struct sRefusal
{
    const char* what;
    std::int32_t money;
    Vector2 point;
};

class RefusedFirstPlacement : public Instruments, public ::testing::WithParamInterface<sRefusal>
{
};

// The unfit colour is checked while the object only hovers, the removal after the click. Unlike a
// paid tool, an unpaid one does not stay on the cursor after a refusal: its record goes, and
// neither money nor count changes.
TEST_P(RefusedFirstPlacement, TakesTheUnpaidObjectAwayWithoutACharge)
{
    record_sounds = true;
    startWithMoney(GetParam().money);
    const std::int32_t uid = buy(sPlacedObject::kSprinkle);
    road.moveMouse(GetParam().point);
    EXPECT_EQ(view<cSprinkle>(uid).getColor(), view<cSprinkle>(uid).getUnfitColor()) << GetParam().what;
    road.clickAt(GetParam().point);
    EXPECT_FALSE(state().hasObject(uid)) << GetParam().what;
    EXPECT_EQ(state().getMoney(), GetParam().money);
    EXPECT_EQ(state().m_sprinkle_count, 0);
    EXPECT_FALSE(isInstrumentDragged());
    EXPECT_EQ(sounds->count("sounds/hud_wrong.wav"), 1) << "the HUD's wrong-action sound";
    // The view is looked for only after one more frame, while the record is already gone right
    // after the click.
    road.frame();
    EXPECT_EQ(farm().findArea(uid), nullptr);
}

// Both cases have money enough for the price of 150, so only the place can be the reason for the
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Instruments, RefusedFirstPlacement,
    ::testing::Values(sRefusal{"outside the work rectangle", 1000, Vector2(20.0f, 300.0f)},
                      sRefusal{"far from every pose", 1000, Vector2(450.0f, 480.0f)}));

TEST_F(Instruments, TooLittleMoneyForTheFirstPlacementRefusesItLikeAnUnfitPlace)
{
    // 149 against a price of 150, on a pose that is otherwise fit, so only the money can be the
    // reason.
    startWithMoney(kSprinkleCost - 1);
    const std::int32_t uid = buy(sPlacedObject::kSprinkle);
    road.clickAt(kSprinklePose);
    EXPECT_FALSE(state().hasObject(uid));
    EXPECT_EQ(state().getMoney(), kSprinkleCost - 1) << "money never goes below 0";
}

TEST_F(Instruments, TheFarmerWaitsForANewToolOnTheCursorWhileItCannotBeSetDownThere)
{
    // The farmer and his data have to be asked for before the farm is started.
    with_farmer = true;
    road.copyData("Person");
    startWithMoney(1000);
    const std::int32_t uid = buy(sPlacedObject::kSpade);
    cSpade& spade = view<cSpade>(uid);
    sGameState& s = state();
    road.moveMouse(Vector2(20.0f, 300.0f));
    ASSERT_FALSE(spade.canPlaceAtCursor()) << "outside the work rectangle";
    s.queueTask(&spade, spade.getPosition());
    // Drives the farmer's rule directly in steps of 0.05 seconds, so the 200 steps allowed below
    // are 10 seconds at most.
    const auto step = [this] { runFarmerStep(game(), 0.05f); };
    // He turns toward it first; the wait holds the walk only.
    for (int i = 0; i < 200 && (s.m_person_turning || !s.m_current_task.isActive()); ++i)
        step();
    ASSERT_FALSE(s.m_person_turning);
    // He must still have some way to go; otherwise his standing still below could just mean that
    // he has arrived.
    ASSERT_NE(s.m_person_position, s.m_walk_target) << "a leg toward the tool";
    const Vector2 held = s.m_person_position;
    // 20 steps make one second, in which a walking farmer would have left the spot.
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_EQ(s.m_person_position, held) << "he waits while the tool cannot be set down";

    road.moveMouse(kOpenGround);
    ASSERT_TRUE(spade.canPlaceAtCursor());
    bool moved = false;
    for (int i = 0; i < 200 && !moved; ++i)
    {
        step();
        // Any change of position counts; how far he gets is not tested.
        moved = s.m_person_position != held;
    }
    EXPECT_TRUE(moved) << "over a fit place he walks on";
}

TEST_F(Instruments, TwoSprinklersNeverStandOnOnePose)
{
    startWithMoney(1000);
    buy(sPlacedObject::kSprinkle);
    road.clickAt(kSprinklePose);
    // After the first sprinkler 850 are left, so the second cannot fail for lack of money. The
    // first one is still installing, which shows that a pose is taken from the moment of setting
    // down.
    const std::int32_t second = buy(sPlacedObject::kSprinkle);
    road.moveMouse(kSprinklePose);
    EXPECT_FALSE(view<cSprinkle>(second).canPlaceAt(kSprinklePose));
    road.clickAt(kSprinklePose);
    EXPECT_FALSE(state().hasObject(second));
    EXPECT_EQ(state().m_sprinkle_count, 1);
}

// ---- the object tick through the game ------------------------------------------------------------------

TEST_F(Instruments, ASprinklerWatersThePlotsInReachAfterItsInstallAndBreaksAtItsLifesEnd)
{
    startWithMoney(1000);
    const std::int32_t uid = buy(sPlacedObject::kSprinkle);
    road.clickAt(kSprinklePose);
    // The second plot of the row, not the first: the pose is 90 units to the right of the first
    // one, beyond the reach of 80, but only 30 across and 23 down from the second.
    const int reached = plot(firstPlotOfStage(0) + 1).getId();
    EXPECT_FALSE(state().m_fields[reached].sprinkled);
    road.runSeconds(1.5f);
    EXPECT_NEAR(view<cSprinkle>(uid).getInstallBar()->getValue(), 50.0f, 5.0f);
    // Together with the 1.5 seconds before, 3.5 have passed, so the install of 3 is over. Only now
    // do the plots in reach count as sprinkled.
    road.runSeconds(2.0f);
    EXPECT_TRUE(state().m_fields[reached].sprinkled);
    EXPECT_FALSE(view<cSprinkle>(uid).getInstallBar()->isShown());
    // Its water runs from the install's end, then pauses (IdlePeriod 4 s, ActivePeriod 6 s) in turns.
    const cSprinkleEffect& water = *view<cSprinkle>(uid).getWaterEffect();
    EXPECT_TRUE(water.isEmitting());
    // Each limit is longer than the phase it waits out: 6 seconds against an idle period of 4,
    // then 8 against an active period of 6.
    road.runUntil([&] { return !view<cSprinkle>(uid).isIdlePhase(); }, 6.0f);
    EXPECT_TRUE(water.isEmitting());
    road.runUntil([&] { return view<cSprinkle>(uid).isIdlePhase(); }, 8.0f);
    EXPECT_FALSE(water.isEmitting());
    // Brings the end of its life close instead of playing the whole minute. Afterwards only
    // hasObject may be asked about this uid, as there is no record left to look up.
    record(uid).life_timer = 0.5f;
    road.runSeconds(1.0f);
    EXPECT_FALSE(state().hasObject(uid));
    EXPECT_EQ(state().m_sprinkle_count, 0);
    EXPECT_FALSE(state().m_fields[reached].sprinkled) << "no working sprinkler reaches it any more";
}

TEST_F(Instruments, AHotbedGoesOverFourOwnedPlotsReservesThemAndCoversThemAtInstallEnd)
{
    startWithMoney(1000);
    const std::int32_t uid = buy(sPlacedObject::kHotbed);
    cHotbed& hotbed = view<cHotbed>(uid);
    road.moveMouse(kHotbedPlace + Vector2(4.0f, 4.0f));
    EXPECT_TRUE(hotbed.getAnchorGhost()->isShown());
    road.clickAt(kHotbedPlace + Vector2(4.0f, 4.0f));
    EXPECT_EQ(hotbed.getPosition(), kHotbedPlace) << "it snaps over its anchor";
    EXPECT_EQ(state().getMoney(), 1000 - kHotbedCost);
    EXPECT_EQ(state().m_hotbed_count, 1);
    std::vector<int> held;
    // Goes through the 7 rows of 10 plots in index order, so the first one found is the top-left
    // plot of the block, the hotbed's anchor.
    for (int i = 0; i < 70; ++i)
        if (state().m_fields[i].hotbed == uid)
            held.push_back(i);
    ASSERT_EQ(held.size(), 4u) << "reserved at once";
    // A plot is taken in two steps: hotbed holds the uid from the setting down on, while
    // under_hotbed becomes true only when the install ends.
    EXPECT_FALSE(state().m_fields[held[0]].under_hotbed);
    road.runSeconds(3.5f);
    for (int i : held)
        EXPECT_TRUE(state().m_fields[i].under_hotbed);
    // Only the hotbed's frame takes the cursor: a covered plot still takes its tasks through the glass.
    road.clickAt(plot(held[0]).getPosition() + Vector2(0.0f, 10.0f));
    ASSERT_EQ(state().m_tasks.size() + (state().m_current_task.isActive() ? 1u : 0u), 1u);
    const sTask& task = state().m_tasks.empty() ? state().m_current_task : state().m_tasks.front();
    EXPECT_EQ(task.target, held[0]);
    state().clearTasks(true);
    // Set down where it stands: it keeps its plots and its install.
    road.clickAt(kHotbedPlace);
    EXPECT_EQ(record(uid).expand_timer, 0.0f);
    EXPECT_TRUE(state().m_fields[held[0]].under_hotbed);
    record(uid).life_timer = 0.1f;
    road.runSeconds(0.5f);
    EXPECT_FALSE(state().hasObject(uid));
    EXPECT_EQ(state().m_hotbed_count, 0);
    // When it breaks, both marks must go from all four plots; one left behind would keep the next
    // hotbed from standing there.
    for (int i : held)
        EXPECT_TRUE(state().m_fields[i].hotbed == -1 && !state().m_fields[i].under_hotbed);
}

// The press that sets a carried hotbed down is the hotbed's, whichever of it and the plot under it hears
// the press first. Input handlers are called in the order they were added, so plots enabled again after
// the purchase hear it last: once the hotbed is down, the cursor is over its glass and no longer over a
// tool.
TEST_F(Instruments, AClickThatSetsAHotbedDownQueuesNoTaskOnThePlotsThatHearItLast)
{
    startWithMoney(1000);
    const std::int32_t uid = buy(sPlacedObject::kHotbed);
    // Disabling and enabling adds each plot's handler again, now behind the hotbed's.
    for (cFarmField* field : farm().getFieldViews())
    {
        field->disable();
        field->enable();
    }
    road.moveMouse(kHotbedPlace + Vector2(4.0f, 4.0f));
    road.clickAt(kHotbedPlace + Vector2(4.0f, 4.0f));
    ASSERT_EQ(record(uid).drag_state, sPlacedObject::kLying) << "set down";
    EXPECT_EQ(state().m_tasks.size() + (state().m_current_task.isActive() ? 1u : 0u), 0u);
    // The next press on a plot is the plot's again.
    int open_plot = firstPlotOfStage(0);
    while (state().m_fields[open_plot].hotbed == uid)
        ++open_plot;
    road.clickAt(plot(open_plot).getPosition());
    ASSERT_EQ(state().m_tasks.size() + (state().m_current_task.isActive() ? 1u : 0u), 1u);
    const sTask& task = state().m_tasks.empty() ? state().m_current_task : state().m_tasks.front();
    EXPECT_EQ(task.target, open_plot);
}

TEST_F(Instruments, AHotbedOverUnownedPlotsOrOpenGroundIsRefused)
{
    startWithMoney(1000);
    const std::int32_t uid = buy(sPlacedObject::kHotbed);
    // One stage further down the plots are not yet bought.
    road.moveMouse(kHotbedPlace + Vector2(0.0f, 92.0f));
    EXPECT_FALSE(view<cHotbed>(uid).canPlaceAt(kHotbedPlace + Vector2(0.0f, 92.0f)));
    EXPECT_FALSE(view<cHotbed>(uid).canPlaceAt(kOpenGround));
    // The unpaid hotbed is taken away here just as a refused sprinkler is.
    road.clickAt(kOpenGround);
    EXPECT_FALSE(state().hasObject(uid));
    EXPECT_EQ(state().getMoney(), 1000);
}

TEST_F(Instruments, ARestoredHotbedSetDownWhereItStandsKeepsItsPlots)
{
    startFarm(
        [](sGameState& s)
        {
            // Only the record is made here. Its anchor is filled in further down, because which
            // plots are owned is asked of the plots of the started farm.
            sPlacedObject hotbed;
            hotbed.uid = 300;
            hotbed.kind = sPlacedObject::kHotbed;
            hotbed.position = kHotbedPlace;
            hotbed.paid = 1;
            hotbed.life_timer = 100.0f;
            hotbed.sprinkle_anchor = -1;
            s.m_objects.push_back(hotbed);
        });
    // The anchor is the plot nearest its foot: the first owned plot at the left.
    int anchor = -1;
    for (int i = 0; i < 70 && anchor < 0; ++i)
        if (plot(i).isOwned())
            anchor = i;
    record(300).hotbed_anchor = anchor;
    // The state outlives the game object. The game is taken down, the plots are marked as a saved
    // game would have them, and the new game builds its views from those finished records.
    delete cGame::getInstance();
    sGameState& s = state();
    for (int i = 0; i < 70; ++i)
        if (i == anchor || i == anchor + 1 || i == anchor + 10 || i == anchor + 11)
        {
            s.m_fields[i].hotbed = 300;
            s.m_fields[i].under_hotbed = 1;
        }
    new cGame;
    // The restored view must have found its plot by itself; without it the click below would be a
    // first placement or a refusal.
    EXPECT_EQ(view<cHotbed>(300).getSensedPlot(), anchor);
    road.clickAt(kHotbedPlace);
    EXPECT_EQ(record(300).hotbed_anchor, anchor);
    EXPECT_EQ(record(300).expand_timer, 0.0f);
    EXPECT_EQ(view<cHotbed>(300).getPosition(), kHotbedPlace);
}

// ---- seed packages --------------------------------------------------------------------------------------

TEST_F(Instruments, ABoughtSeedPackageShowsItsKindIsChargedBySeedRowAndNeverLiesOnAPlot)
{
    startWithMoney(1000);
    // Kinds count from 1 and the tables from 0: kind 5 is charged by seed row 4, and kind 3 is
    // kept in stock entry 2.
    const std::int32_t uid = farm().createSeedPackage(5);
    ASSERT_GE(uid, 0);
    cSeedPackage& package = view<cSeedPackage>(uid);
    EXPECT_EQ(record(uid).uses_left, 4);
    EXPECT_FALSE(record(uid).paid);
    EXPECT_EQ(package.getStockBar()->getStepPictures().size(), 4u);
    EXPECT_EQ(package.getStockBar()->getValue(), 4u);
    // Over the plot's corner: the two rectangles share a corner.
    const Vector2 over_plot = plot(firstPlotOfStage(0)).getPosition() + Vector2(12.0f, 8.0f);
    road.moveMouse(over_plot);
    EXPECT_EQ(package.getColor(), package.getUnfitColor());
    road.clickAt(kOpenGround);
    // The charge comes with the first setting down. Hovering over the unfit place before it cost
    // nothing and did not lose the package.
    EXPECT_EQ(state().getMoney(), 1000 - game().getSeedInfo(4).cost);
    EXPECT_EQ(package.getDragState(), sPlacedObject::kLying);
}

TEST_F(Instruments, APackageFromTheStockIsPaidAndTakesOneFromIt)
{
    startFarm([](sGameState& s) { s.m_seed_stock[2] = 1; });
    const std::int32_t uid = farm().createSeedPackageFromStock(3);
    ASSERT_GE(uid, 0);
    EXPECT_TRUE(record(uid).paid);
    // The stock goes down when the package is made, not when it is set down, so the second request
    // already finds it empty.
    EXPECT_EQ(state().m_seed_stock[2], 0);
    EXPECT_EQ(farm().createSeedPackageFromStock(3), -1) << "an empty stock gives nothing";
    road.clickAt(kOpenGround);
    EXPECT_EQ(state().getMoney(), 0);
    EXPECT_EQ(record(uid).drag_state, sPlacedObject::kLying);

    // Hovered, it shows its sowings left and names its crop in its tip.
    cSeedPackage& package = view<cSeedPackage>(uid);
    // Far enough aside for the cursor to leave the package, so the bar is seen both hidden and
    // shown.
    road.moveMouse(kOpenGround + Vector2(80.0f, 0.0f));
    EXPECT_FALSE(package.getStockBar()->isShown());
    road.moveMouse(kOpenGround);
    EXPECT_TRUE(package.getStockBar()->isShown());
    EXPECT_EQ(package.getColor(), package.getHighlightColor());
    std::vector<const Engine::cTextLine*> lines;
    // The tip mixes text with other controls. Only the text lines are kept, and the crop's name
    // must be the second of them.
    for (const Engine::cControl* part : package.getTipParts())
        if (const auto* line = dynamic_cast<const Engine::cTextLine*>(part))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->getText(), game().getName(3));
}

TEST_F(Instruments, APackageOfNoSeedKindIsRefused)
{
    startFarm();
    // With kinds counted from 1, a kind of 0 would lead to row -1. A refusal returns -1 and leaves
    // nothing on the cursor.
    for (int kind : {0, 13, -1})
        EXPECT_EQ(farm().createSeedPackage(kind), -1) << kind;
    EXPECT_FALSE(isInstrumentDragged());
}

// ---- spades and scythes ---------------------------------------------------------------------------------

struct sWear
{
    std::int32_t model;
    std::int32_t uses_left;
    std::int32_t max_uses;
    const char* colour; // "low", "average", "high", or "" for no wear shown
    const wchar_t* text;
};

class SpadeWear : public Instruments, public ::testing::WithParamInterface<sWear>
{
};

TEST_P(SpadeWear, ShowsTheUsesLeftInTheColourOfTheWearWhenHighlighted)
{
    const sWear wear = GetParam();
    startFarm(
        [&](sGameState& s)
        {
            // Written before the spade's view is built, so the view starts with this wear.
            sPlacedObject& spade = s.findObject(kStarterSpade);
            spade.model = wear.model;
            spade.uses_left = wear.uses_left;
            spade.max_uses = wear.max_uses;
        });
    cSpade& spade = view<cSpade>(kStarterSpade);
    spade.setHighlighted(true);
    EXPECT_EQ(spade.getColor(), spade.getHighlightColor());
    // These cases end here: with a maximum of 0 there is no share of uses to show, so bar and text
    // stay hidden although the spade itself is highlighted.
    if (std::string(wear.colour).empty())
    {
        EXPECT_FALSE(spade.getWearBar()->isShown());
        EXPECT_FALSE(spade.getWearText()->isShown());
        return;
    }
    ASSERT_TRUE(spade.getWearBar()->isShown());
    EXPECT_EQ(spade.getWearText()->getText(), wear.text);
    const std::string colour = wear.colour;
    // Colour bytes brought into the range 0 to 1, for example 0xC0 / 255 = 0.753. Red and green
    // are enough to tell the three colours apart, so only these two are compared below.
    const DXColor expected = colour == "low"       ? DXColor(0xC0 / 255.0f, 0x39 / 255.0f, 0x2B / 255.0f, 1.0f)
                             : colour == "average" ? DXColor(0xF2 / 255.0f, 0xB4 / 255.0f, 0.0f, 1.0f)
                                                   : DXColor(0x5B / 255.0f, 0x8C / 255.0f, 0x3A / 255.0f, 1.0f);
    EXPECT_NEAR(spade.getWearBar()->getColor().r, expected.r, 0.01f) << colour;
    EXPECT_NEAR(spade.getWearBar()->getColor().g, expected.g, 0.01f) << colour;
    spade.setHighlighted(false);
    EXPECT_FALSE(spade.getWearBar()->isShown());
    EXPECT_EQ(spade.getColor(), spade.getNormalColor());
}

// 3 of 10 is still low and 4 of 10 already average, so the step between them lies above 0.3 and no
// higher than 0.4.
INSTANTIATE_TEST_SUITE_P(Instruments, SpadeWear,
                         ::testing::Values(sWear{1, 3, 10, "low", L"3/10"}, sWear{1, 4, 10, "average", L"4/10"},
                                           sWear{1, 7, 10, "high", L"7/10"}, sWear{0, -1, 0, "", L""},
                                           sWear{2, 5, 0, "", L""}));

TEST_F(Instruments, AScythesLoadShowsItsTotalAndTheLastCropsIconExceptOnTheLargestModel)
{
    startFarm(
        [](sGameState& s)
        {
            sPlacedObject& scythe = s.findObject(kStarterScythe);
            // 2 + 1 pieces make a load of 3 in a bar of 4 steps. The icon expected below is that
            // of entry 9, the later of the two filled entries.
            scythe.capacity = 4;
            scythe.harvest[4] = 2;
            scythe.harvest[9] = 1;
        });
    cScythe& scythe = view<cScythe>(kStarterScythe);
    scythe.showCollected(true);
    EXPECT_TRUE(scythe.getLoadBar()->isShown());
    EXPECT_EQ(scythe.getLoadBar()->getValue(), 3u);
    EXPECT_EQ(scythe.getLoadBar()->getStepPictures().size(), 4u);
    EXPECT_TRUE(scythe.getCropIcon()->isShown());
    EXPECT_EQ(scythe.getCropIcon()->getPicture(), game().getProductIcon(9).getPicture());
    record(kStarterScythe).model = 3;
    // The model was changed in the record behind the view's back, so the view has to be told to
    // read it again.
    scythe.refreshLook();
    scythe.showCollected(true);
    EXPECT_FALSE(scythe.getCropIcon()->isShown());
    scythe.showCollected(false);
    EXPECT_FALSE(scythe.getLoadBar()->isShown());
}

TEST_F(Instruments, OnlyTheBestModelOfEachToolStandsOnTheFarm)
{
    startFarm(
        [](sGameState& s)
        {
            // A copy, not a reference: the starter spade has to keep its own model, and adding to
            // the list must not disturb the record being added.
            sPlacedObject spade = s.findObject(kStarterSpade);
            spade.uid = 300;
            spade.model = 2;
            s.m_objects.push_back(spade);
            s.findObject(kStarterScythe).model = 1;
        });
    EXPECT_TRUE(view<cSpade>(300).isShown());
    EXPECT_FALSE(view<cSpade>(kStarterSpade).isShown());
    // The lesser spade is hidden and takes no input, but its record and view remain, and it is
    // still the one given as the starter spade.
    EXPECT_FALSE(view<cSpade>(kStarterSpade).isEnabled());
    EXPECT_EQ(farm().getStarterSpade(), farm().findArea(kStarterSpade));
    EXPECT_TRUE(view<cScythe>(kStarterScythe).isShown());
}

TEST_F(Instruments, TasksAimedAtToolsSurviveTheLoad)
{
    startFarm(
        [](sGameState& s)
        {
            // Only the uid is set, as in a saved task. Loading has to find the view that belongs
            // to it.
            sTask task;
            task.target = kStarterScythe;
            s.m_tasks = {task};
        });
    ASSERT_EQ(state().m_tasks.size(), 1u);
    EXPECT_EQ(state().m_tasks[0].target_view, farm().findArea(kStarterScythe));
}

TEST_F(Instruments, OnlyTheTopmostOfAToolAndAPlotUnderTheCursorLightsUp)
{
    startFarm();
    cSpade& spade = view<cSpade>(kStarterSpade);
    cFarmField& under = plot(firstPlotOfStage(0));
    // The spade lies over the edge of the first plot and its foot is lower: it is drawn in front.
    spade.moveTo(under.getPosition() + Vector2(-20.0f, 8.0f));
    road.moveMouse(under.getPosition() + Vector2(-20.0f, 8.0f));
    // Both the spade and the plot are under this point. The search must give the one in front, and
    // only that one lights up.
    EXPECT_EQ(farm().findTopArea(under.getPosition() + Vector2(-20.0f, 8.0f), cActionArea::kToolOrPlotMask), &spade);
    EXPECT_EQ(spade.getColor(), spade.getHighlightColor());
    road.moveMouse(kOpenGround);
    EXPECT_EQ(spade.getColor(), spade.getNormalColor());
}

// ---- damaged records ------------------------------------------------------------------------------------

struct sInstrumentDamage
{
    const char* what;
    // A plain function pointer, so a case can hold only a lambda without captures.
    void (*damage)(sPlacedObject&);
};

class DamagedObjectsOnTheFarm : public Instruments, public ::testing::WithParamInterface<sInstrumentDamage>
{
};

TEST_P(DamagedObjectsOnTheFarm, BuildTheFarmWithoutACrash)
{
    startFarm(
        [](sGameState& s)
        {
            // One record of each of the five kinds, so each damage meets each kind of view. Their
            // uids differ by kind, except in the case that sets them all to 300.
            for (std::int32_t kind : {sPlacedObject::kSeedPackage, sPlacedObject::kSprinkle, sPlacedObject::kHotbed,
                                      sPlacedObject::kSpade, sPlacedObject::kScythe})
            {
                sPlacedObject object;
                object.uid = 300 + kind;
                object.kind = kind;
                object.seed_kind = 3;
                object.position = Vector2(400.0f, 300.0f);
                object.paid = 1;
                // Applied last, over otherwise valid values, so nothing afterwards repairs the
                // damage before the farm is built.
                GetParam().damage(object);
                s.m_objects.push_back(object);
            }
        });
    // Half a second of play lets the object tick work on the damaged timers too, not just the
    // loading.
    road.runSeconds(0.5f);
    int following = 0;
    for (const sPlacedObject& object : state().m_objects)
        following += object.drag_state == sPlacedObject::kNewlyBought ? 1 : 0;
    // Only one object can be on the cursor. When all five records claim to follow it, at most one
    // may still do so after the load.
    EXPECT_LE(following, 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Instruments, DamagedObjectsOnTheFarm,
    ::testing::Values(sInstrumentDamage{"model far outside", [](sPlacedObject& o) { o.model = 1000; }},
                      sInstrumentDamage{"negative model", [](sPlacedObject& o) { o.model = -7; }},
                      sInstrumentDamage{"seed kind outside", [](sPlacedObject& o) { o.seed_kind = 40; }},
                      sInstrumentDamage{"all following the cursor", [](sPlacedObject& o) { o.drag_state = 2; }},
                      sInstrumentDamage{"drag state outside", [](sPlacedObject& o) { o.drag_state = 9; }},
                      sInstrumentDamage{"huge uses and capacity",
                              [](sPlacedObject& o)
                              {
                                  // Model 1 is one that shows its wear, so the huge numbers reach
                                  // the bar. Each fits into 32 bits, whose limit is 2147483647,
                                  // but the sum of two would not.
                                  o.model = 1;
                                  o.uses_left = 2000000000;
                                  o.max_uses = 2000000000;
                                  o.capacity = 2000000000;
                              }},
                      sInstrumentDamage{"no maximum of uses",
                              [](sPlacedObject& o)
                              {
                                  o.model = 1;
                                  o.uses_left = 5;
                                  // A share of uses left would divide by this 0.
                                  o.max_uses = 0;
                              }},
                      sInstrumentDamage{"timers unreadable",
                              [](sPlacedObject& o)
                              {
                                  o.expand_timer = -5.0f;
                                  // Every ordering comparison with NaN is false, so this timer is
                                  // neither above 0 nor at or below it.
                                  o.life_timer = std::numeric_limits<float>::quiet_NaN();
                              }},
                      sInstrumentDamage{"anchors outside",
                              [](sPlacedObject& o)
                              {
                                  // Far past the 70 plots, while -9 is negative without being the
                                  // -1 that stands for no anchor.
                                  o.hotbed_anchor = 5000;
                                  o.sprinkle_anchor = -9;
                              }},
                      sInstrumentDamage{"repeated uid", [](sPlacedObject& o) { o.uid = 300; }}));

} // namespace
