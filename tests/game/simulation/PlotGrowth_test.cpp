/*
 * Runs plot growth on one plot of a started farm and checks the record it leaves behind. A test
 * starts the farm, writes a hand-made plot record over an owned plot, steps growth by a fixed time
 * and frame count, then reads the same record back. A table of cases covers stages, drying,
 * reviving, dug soil and out-of-range values. The later tests cover what the table cannot hold,
 * such as signs, sounds, the tutorial, hotbeds and pausing. The farm has to be started first,
 * because the plot's view and the balance tables come from it.
 */
#include "game/simulation/PlotGrowth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/cPicture.h"
#include "game/farm/cOverlayPicture.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/FarmIds.h"

namespace
{

using test::FarmTest;

using test::kWheat;
using test::kGrass;

// The use rates are fixed so that expected values can be worked out by hand: at 0.5 water a
// second, a 0.2 s frame takes 50 down to 49.9.
sFieldState growing(std::int32_t crop, std::int32_t state, float water = 50.0f, float fertiliser = 50.0f)
{
    sFieldState field;
    field.crop = crop;
    field.state = state;
    field.water = water;
    field.fertiliser = fertiliser;
    field.water_use = 0.5f;
    field.fertiliser_use = 0.1f;
    return field;
}

struct GrowthCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    sFieldState before;
    float dt;
    int frames;
    // From here on the fields are what the plot must hold after the last frame, in the order the
    // table's rows give them.
    std::int32_t state;
    std::int32_t crop;
    float water;
    float stage_timer;
};

class PlotGrowth : public FarmTest, public ::testing::WithParamInterface<GrowthCase>
{
protected:
    // A plot of stage 0: owned in a new game.
    static int ownedPlot() { return firstPlotOfStage(0); }

    sFieldState& field() { return state().m_fields[ownedPlot()]; }

    // Replaces the whole record but keeps the plot's view pointer, which a record from growing()
    // does not carry. The look is refreshed because the state was written directly.
    void place(const sFieldState& record)
    {
        cFarmField* view = field().view;
        field() = record;
        field().view = view;
        plot(ownedPlot()).refreshLook();
    }

    // Calls the growth step alone, without the rest of the game's frame. The frame count matters
    // as well as the total time, since a frame ends one stage at most.
    static void grow(float dt, int frames)
    {
        for (int i = 0; i < frames; ++i)
            runPlotGrowth(game(), dt);
    }
};

// Wheat's stages take 40 s each; grass grows on dug soil after 180 s (shipped Game.xml).
const GrowthCase kGrowthCases[] = {
    {"StageEndsAfterItsWait",
     []
     {
         // 39.9 + 0.2 passes the 40 s wait. The timer is expected at 0, not 0.1: the surplus is
         // dropped, not carried into the next stage.
         auto f = growing(kWheat, 0);
         f.stage_timer = 39.9f;
         return f;
     }(),
     0.2f, 1, 1, kWheat, 49.9f, 0.0f},
    {"ALongFrameAdvancesOneStageOnly", growing(kWheat, 0, 100.0f), 100.0f, 1, 1, kWheat, 50.0f, 0.0f},
    {"SecondStage",
     []
     {
         auto f = growing(kWheat, 1);
         f.stage_timer = 39.9f;
         return f;
     }(),
     0.2f, 1, 2, kWheat, 49.9f, 0.0f},
    {"RipensAfterTheLastStage",
     []
     {
         // The last growing stage goes from 2 straight to 5, the ripe state; a plot found in state
         // 3 is put back to 2 in a case below.
         auto f = growing(kWheat, 2);
         f.stage_timer = 39.9f;
         return f;
     }(),
     0.2f, 1, 5, kWheat, 49.9f, 0.0f},
    {"DriesWhenTheWaterRunsOut", growing(kWheat, 1, 1.0f), 0.5f, 4, 6, kWheat, 0.0f, 0.0f},
    {"ARipeCropDriesToo", growing(kWheat, 5, 0.1f), 0.5f, 1, 6, kWheat, 0.0f, 0.0f},
    {"RevivesWhenWateredAndFertilised", growing(kWheat, 6, 30.0f, 10.0f), 0.1f, 1, 0, kWheat, 30.0f, 0.0f},
    {"StaysDryWithoutFertiliser", growing(kWheat, 6, 30.0f, 0.0f), 0.1f, 1, 6, kWheat, 30.0f, 0.0f},
    {"StaysDryWithoutWater", growing(kWheat, 6, 0.0f, 30.0f), 0.1f, 1, 6, kWheat, 0.0f, 0.0f},
    {"GrassRevivesWithWaterAlone", growing(kGrass, 6, 30.0f, 0.0f), 0.1f, 1, 0, kGrass, 30.0f, 0.0f},
    {"ASeedWithoutFertiliserDoesNotStart", growing(kWheat, 0, 30.0f, 0.0f), 1.0f, 3, 0, kWheat, 30.0f, 0.0f},
    {"GrassGrowsWithoutFertiliser", growing(kGrass, 0, 30.0f, 0.0f), 1.0f, 2, 0, kGrass, 29.0f, 2.0f},
    {"ASeededCropOutOfFertiliserLaterKeepsGrowing", growing(kWheat, 1, 30.0f, 0.0f), 1.0f, 2, 1, kWheat,
     29.0f, 2.0f},
    {"DugSoilTurnsToGrass",
     []
     {
         // 179.9 + 0.2 passes the 180 s wait, and the crop changes from -1 to grass at stage 0.
         // With no water, the new grass is still not dry within this same frame.
         auto f = growing(-1, 7, 0.0f, 0.0f);
         f.stage_timer = 179.9f;
         return f;
     }(),
     0.2f, 1, 0, kGrass, 0.0f, 0.0f},
    {"DugSoilWaitsForGrass", growing(-1, 7, 0.0f, 0.0f), 1.0f, 3, 7, -1, 0.0f, 3.0f},
    {"StateThreeIsSetBackToTwo", growing(kWheat, 3), 1.0f, 1, 2, kWheat, 50.0f, 0.0f},
    {"AnUnknownStateBecomesADryPlot", growing(kWheat, 4), 1.0f, 1, 6, kGrass, 0.0f, 0.0f},
    {"ACropOutOfRangeBecomesADryPlot", growing(20, 1), 1.0f, 1, 6, kGrass, 0.0f, 0.0f},
    {"ANegativeCropBecomesADryPlot", growing(-5, 1), 1.0f, 1, 6, kGrass, 0.0f, 0.0f},
    {"APlotWithoutACropThatIsNotDugStays", growing(-1, 0), 1.0f, 3, 0, -1, 50.0f, 0.0f},
};

// Example: DriesWhenTheWaterRunsOut starts with 1.0 water and uses 0.5 * 0.5 = 0.25 a frame, so
// the fourth frame empties the plot and leaves state 6.
TEST_P(PlotGrowth, FollowsTheGrowthRules)
{
    startFarm();
    const GrowthCase& c = GetParam();
    place(c.before);
    grow(c.dt, c.frames);
    EXPECT_EQ(field().state, c.state);
    EXPECT_EQ(field().crop, c.crop);
    EXPECT_NEAR(field().water, c.water, 1e-3f);
    EXPECT_NEAR(field().stage_timer, c.stage_timer, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotGrowth, ::testing::ValuesIn(kGrowthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares the helpers of the parameterised fixture, but its tests run without a parameter and so
// must not call GetParam().
class PlotGrowthRules : public PlotGrowth
{
};

TEST_F(PlotGrowthRules, ARevivedOrNewCropDrawsItsRatesFromItsAbsorbRow)
{
    startFarm();
    place(growing(kWheat, 6, 30.0f, 10.0f));
    // The 0.5 set by growing() might pass the range checks by chance; 99 makes a rate that was not
    // drawn again stand out.
    field().water_use = 99.0f;
    grow(0.1f, 1);
    const sAbsorbInfo& rates = game().getAbsorbInfo(kWheat);
    EXPECT_GE(field().water_use, rates.water.x);
    EXPECT_LE(field().water_use, rates.water.y);
    EXPECT_GE(field().fertiliser_use, rates.fertil.x);
    EXPECT_LE(field().fertiliser_use, rates.fertil.y);
}

TEST_F(PlotGrowthRules, RipeningShowsTheReadySignAndDryingHidesIt)
{
    startFarm();
    // Of the 0.6 water, the ripening frame uses 0.1 and the two 0.5 s frames after it use 0.25
    // each, so the crop ripens first and then dries.
    auto record = growing(kWheat, 2, 0.6f);
    record.stage_timer = 39.9f;
    place(record);
    grow(0.2f, 1);
    ASSERT_EQ(field().state, sFieldState::kRipe);
    EXPECT_TRUE(plot(ownedPlot()).getReadySign()->isShown());
    grow(0.5f, 2);
    ASSERT_EQ(field().state, sFieldState::kDry);
    EXPECT_FALSE(plot(ownedPlot()).getReadySign()->isShown());
    EXPECT_TRUE(
        plot(ownedPlot()).getProductPicture()->isDifferent(plot(ownedPlot()).getStateLook(kWheat, 3)));
}

TEST_F(PlotGrowthRules, TheReadyAndDeathSoundsPlayOnceEach)
{
    record_sounds = true;
    startFarm();
    auto record = growing(kWheat, 2, 0.6f);
    record.stage_timer = 39.9f;
    place(record);
    // The first frame ripens the crop and the other two keep it ripe, so a sound repeated on each
    // ripe frame would be counted three times. 0.3 water is left.
    grow(0.2f, 3);
    ASSERT_EQ(field().state, sFieldState::kRipe);
    EXPECT_EQ(sounds->count("sounds/field_ready.wav"), 1);
    EXPECT_EQ(sounds->count("sounds/field_wither.wav"), 0);
    // The 0.3 water lasts two frames of 0.25; the remaining four run on a dry plot and must stay
    // silent.
    grow(0.5f, 6);
    ASSERT_EQ(field().state, sFieldState::kDry);
    EXPECT_EQ(sounds->count("sounds/field_wither.wav"), 1) << "a dry plot withers once";
    EXPECT_EQ(sounds->count("sounds/field_ready.wav"), 1);
    // A growing crop that runs dry withers once too.
    place(growing(kWheat, 1, 0.4f));
    // 0.4 water runs out on the second frame, which adds one to the count from the first half of
    // the test.
    grow(0.5f, 4);
    EXPECT_EQ(sounds->count("sounds/field_wither.wav"), 2);
}

TEST_F(PlotGrowthRules, TheTutorialGrowsCropsTwentyTimesAsFastUntilItsGrowthLessonIsDone)
{
    switchTutorialOn();
    startFarm();
    // Ample water, so that drying cannot interfere with the timers.
    place(growing(kWheat, 0, 100.0f));
    grow(0.5f, 1);
    EXPECT_NEAR(field().stage_timer, 10.0f, 1e-3f);
    EXPECT_NEAR(field().growth_time, 10.0f, 1e-3f);
    // With step 7 done, the next 0.5 s counts as 0.5 instead of 10; the time already gained stays,
    // giving 10.5.
    cTutorialManager::setStepDone(7);
    grow(0.5f, 1);
    EXPECT_NEAR(field().stage_timer, 10.5f, 1e-3f);
}

TEST_F(PlotGrowthRules, ASprinkledPlotNeverDriesAndDugSoilStillTurnsToGrass)
{
    startFarm();
    auto record = growing(kWheat, 1, 0.1f);
    record.sprinkled = 1;
    place(record);
    grow(1.0f, 5);
    EXPECT_EQ(field().state, 1);
    // The plot is filled on each frame before that frame's use is taken: a single filling would
    // leave the capacity less 2.5 after five seconds.
    EXPECT_NEAR(field().water, game().getFieldWaterCapacity() - 0.5f, 1e-3f);

    auto dug = growing(-1, sFieldState::kDug, 0.0f, 0.0f);
    dug.sprinkled = 1;
    dug.stage_timer = game().getGrassSelfCreationTime() - 0.1f;
    place(dug);
    grow(0.2f, 1);
    EXPECT_EQ(field().crop, kGrass);
}

TEST_F(PlotGrowthRules, AHotbedSpeedsGrowthAndOneThatIsGoneOrNoHotbedUncoversThePlot)
{
    startFarm();
    sPlacedObject hotbed;
    hotbed.uid = 300;
    hotbed.kind = sPlacedObject::kHotbed;
    state().m_objects.push_back(hotbed);
    // An object that exists but is of another kind, to show that a matching uid alone does not
    // make a hotbed.
    sPlacedObject spade;
    spade.uid = 301;
    spade.kind = sPlacedObject::kSpade;
    state().m_objects.push_back(spade);
    const sHotbedInfo& info = game().getHotbedInfo(0);

    auto record = growing(kWheat, 1);
    record.under_hotbed = 1;
    record.hotbed = 300;
    place(record);
    grow(1.0f, 1);
    EXPECT_NEAR(field().stage_timer, info.speed_coef, 1e-4f);
    EXPECT_NEAR(field().fertiliser, 50.0f - 0.1f * info.fertil_coef, 1e-4f);

    // 301 is the spade and 999 belongs to no object. Either way the link is cleared and the same
    // frame already grows at the plain rate. The record is placed anew each time because the
    // previous run cleared the plot's link.
    for (std::int32_t uid : {301, 999})
    {
        record.hotbed = uid;
        place(record);
        grow(1.0f, 1);
        EXPECT_EQ(field().under_hotbed, 0) << uid;
        EXPECT_EQ(field().hotbed, -1) << uid;
        EXPECT_NEAR(field().stage_timer, 1.0f, 1e-4f) << uid;
    }
}

TEST_F(PlotGrowthRules, AnUnownedPlotKeepsItsValuesAndClearsTheAllWateredRun)
{
    startFarm();
    const int unowned = firstPlotOfStage(1);
    ASSERT_GE(unowned, 0);
    // place() writes only to the owned plot, so the view is kept by hand here.
    cFarmField* view = state().m_fields[unowned].view;
    state().m_fields[unowned] = growing(kWheat, 1, 1.0f);
    state().m_fields[unowned].view = view;
    state().m_all_watered = 1;
    // Ten seconds at 0.5 a second would use up the 1.0 water five times over, so an exact match
    // shows the plot was skipped.
    grow(1.0f, 10);
    EXPECT_EQ(state().m_fields[unowned].state, 1);
    EXPECT_EQ(state().m_fields[unowned].water, 1.0f);
    EXPECT_EQ(state().m_all_watered, 0);
}

TEST_F(PlotGrowthRules, TheGameGrowsPlotsEachFrameButNotWhilePaused)
{
    startFarm();
    place(growing(kWheat, 1));
    game().setPause(true);
    // Goes through the game's own frame rather than grow(), so it also shows that the game calls
    // the growth step. The paused second is not made up later: the timer ends at 1, not 2.
    game().runFrame(1.0f);
    EXPECT_EQ(field().stage_timer, 0.0f);
    game().setPause(false);
    game().runFrame(1.0f);
    EXPECT_NEAR(field().stage_timer, 1.0f, 1e-4f);
}

} // namespace
