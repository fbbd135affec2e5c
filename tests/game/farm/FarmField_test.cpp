/*
 * Sets a plot's record and checks what the plot, its signs, the hover tip and two tutorial steps
 * then show. The farm is started before a plot is touched; the tests then write to the live state
 * and call a refresh or run frames so that the views catch up. Looks and water signs are driven by
 * tables, while most tip tests move the cursor on and off a plot to pass through waiting, fading
 * in and hiding. The tutorial tests switch the tutorial on before the farm starts.
 */
#include "game/farm/cFarmField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/kernel/cXML.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/farm/cFieldTip.h"
#include "game/farm/cOverlayPicture.h"
#include "game/farm/cShadowButton.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/tutorial/TutorialSteps.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextExtent.h"

namespace
{

using test::FarmTest;

// The tutorial's step that points at a thirsty plot.

class FarmFieldTest : public FarmTest
{
protected:
    // A plot of the given stage with the record, looks refreshed.
    cFarmField& show(int stage, std::int32_t owned, std::int32_t state_value, std::int32_t crop)
    {
        // Set before refreshLook, because the look depends on the owned count as well as on the
        // record: a stage 3 plot is hidden with 1 owned, for sale with 2, and shows its crop with
        // 3.
        state().m_owned_field_count = owned;
        cFarmField& field = plot(firstPlotOfStage(stage));
        sFieldState& record = state().m_fields[field.getId()];
        record.state = state_value;
        record.crop = crop;
        field.refreshLook();
        return field;
    }
};

// ---- looks ---------------------------------------------------------------------------------------

struct LookCase
{
    const char* name;
    int stage;
    std::int32_t owned;
    std::int32_t state;
    std::int32_t crop;
    // What shows: -1 hide look, -2 ready-to-buy look, -3 nothing (dug), -4 withered; else the stage look.
    int look;
    // Crop row the expected look is taken from. It can differ from the record's crop: crop -1 and
    // crop 40 both fall back to row 0. The hidden, for-sale and dug cases do not read it.
    int look_crop;
    int shadow_frame; // -1 hidden
};

constexpr int kHideLook = -1;
constexpr int kBuyLook = -2;
constexpr int kNothing = -3;
constexpr int kWithered = -4;

// For an owned plot, states 0 to 2 expect the look of the same number and state 5 expects look 3;
// where there is a shadow, its frame equals the look. The shadow stays away for crop 0 at state 5,
// for a missing crop, and in the withered and dug states. Crop 40 keeps its shadow although its
// look comes from row 0.
const LookCase kLookCases[] = {
    {"NextStageToBuy", 3, 2, 1, 4, kBuyLook, 0, -1},
    {"NotForSaleYet", 3, 1, 1, 4, kHideLook, 0, -1},
    {"OwnedShowsItsCrop", 3, 3, 1, 4, 1, 4, 1},
    {"GrowingStageZero", 0, 0, 0, 7, 0, 7, 0},
    {"GrowingStageTwo", 0, 0, 2, 12, 2, 12, 2},
    {"RipeGrassHasNoShadow", 0, 0, 5, 0, 3, 0, -1},
    {"RipeCropShowsShadowFrameThree", 0, 0, 5, 4, 3, 4, 3},
    {"Withered", 0, 0, 6, 9, kWithered, 9, -1},
    {"DugShowsOnlyTheSoil", 0, 0, 7, -1, kNothing, 0, -1},
    {"NoCropShowsRowZero", 0, 0, 0, -1, 0, 0, -1},
    {"ACropOutOfRangeIsNeverLookedUp", 0, 0, 1, 40, 1, 0, 1},
};

class PlotLooks : public FarmFieldTest, public ::testing::WithParamInterface<LookCase>
{
};

TEST_P(PlotLooks, FollowTheRecordAndThePurchase)
{
    startFarm();
    const LookCase& c = GetParam();
    cFarmField& field = show(c.stage, c.owned, c.state, c.crop);
    switch (c.look)
    {
    case kHideLook:
    case kBuyLook:
        // One picture serves both unowned cases, so its content is compared as well. The product
        // must stay hidden even though the record holds crop 4.
        EXPECT_TRUE(field.getHidePicture()->isShown());
        EXPECT_FALSE(field.getHidePicture()->isDifferent(c.look == kBuyLook ? field.getReadyToBuyLook()
                                                                            : field.getHideLook()));
        EXPECT_FALSE(field.getProductPicture()->isShown());
        break;
    case kNothing:
        EXPECT_FALSE(field.getHidePicture()->isShown());
        EXPECT_FALSE(field.getProductPicture()->isShown());
        break;
    case kWithered:
        EXPECT_TRUE(field.getProductPicture()->isShown());
        EXPECT_FALSE(field.getProductPicture()->isDifferent(field.getDryLook(c.look_crop)));
        break;
    default:
        EXPECT_FALSE(field.getHidePicture()->isShown());
        EXPECT_TRUE(field.getProductPicture()->isShown());
        EXPECT_FALSE(field.getProductPicture()->isDifferent(field.getStateLook(c.look_crop, c.look)));
    }
    EXPECT_EQ(field.getShadow()->isShown(), c.shadow_frame >= 0);
    // Compared only when a shadow is due, since -1 cast to unsigned would become a huge frame
    // number.
    if (c.shadow_frame >= 0)
    {
        EXPECT_EQ(field.getShadow()->getFrame(), static_cast<unsigned>(c.shadow_frame));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotLooks, ::testing::ValuesIn(kLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmFieldTest, EveryCropAndStageHasALookOfItsOwn)
{
    startFarm();
    cFarmField& field = plot(0);
    for (int crop = 0; crop < 13; ++crop)
    {
        for (int stage = 0; stage < 4; ++stage)
        {
            EXPECT_NE(field.getStateLook(crop, stage).getPicture(), nullptr) << crop << " " << stage;
            if (stage > 0)
            {
                EXPECT_TRUE(field.getStateLook(crop, stage).isDifferent(field.getStateLook(crop, stage - 1)));
            }
        }
        EXPECT_NE(field.getDryLook(crop).getPicture(), nullptr) << crop;
    }
}

// ---- signs ---------------------------------------------------------------------------------------

// Where the plot's water stands against the shipped plot's levels (seconds of water left): the sign
// shows at the sign level and blinks, toggling every 0.4 s, below the blink level.
enum class WaterLeft
{
    BetweenSignAndBlink,
    BelowBlink,
    // A dry plot is a case of its own: the sign stands still instead of blinking, although zero
    // lies below the blink level.
    None,
    AboveSign,
};

struct WaterCase
{
    WaterLeft left;
    // 0 hidden, 1 shown steadily, 2 blinking
    int sign;
};

// A level (seconds of water) of the shipped plot's Info.
float shippedPlotLevel(const wchar_t* name)
{
    const std::string file = (std::filesystem::path(FARM_DATA_DIR) / "AAreas/FarmField.xml").string();
    const auto root = Engine::cXML::fromBytes(test::readFile(file), file);
    Engine::iXML* info = nullptr;
    if (!root->getChild("Info", info) || !info)
    {
        // ASSERT macros need a function that returns void, so this records the failure and returns
        // 0. If both reads fail, the caller's check of 0 < 0 stops the test.
        ADD_FAILURE() << "no Info in " << file;
        return 0.0f;
    }
    return std::stof(info->getAttribute(name));
}

class WaterSign : public FarmFieldTest, public ::testing::WithParamInterface<WaterCase>
{
};

TEST_P(WaterSign, ShowsSteadilyBlinksOrHides)
{
    const float sign_level = shippedPlotLevel(L"water_sign_level");
    const float blink_level = shippedPlotLevel(L"drop_blink_level");
    ASSERT_LT(blink_level, sign_level);
    float seconds = 0.0f;
    // Picks a time well inside each range. If the levels were 20 and 10, for example, the four
    // cases would get 15, 5, 0 and 22 seconds.
    switch (GetParam().left)
    {
    case WaterLeft::BetweenSignAndBlink: seconds = (sign_level + blink_level) / 2.0f; break;
    case WaterLeft::BelowBlink: seconds = blink_level / 2.0f; break;
    case WaterLeft::None: seconds = 0.0f; break;
    case WaterLeft::AboveSign: seconds = sign_level + 2.0f; break;
    }
    startFarm();
    cFarmField& field = plot(firstPlotOfStage(0));
    sFieldState& record = state().m_fields[field.getId()];
    record.crop = 1;
    record.state = 1;
    record.water_use = 0.5f;
    // The levels are in seconds but the record holds units of water, so the time is multiplied by
    // the use per second: 10 seconds at 0.5 is stored as 5.
    record.water = seconds * record.water_use;
    // Paused, the growth step leaves the water as it is.
    game().setPause(true);
    // Sixty frames of 0.05 s make 3 seconds, room for about seven toggles at one per 0.4 s. A
    // steady sign may still change once, when the first frames bring it from its starting state to
    // the right one.
    int toggles = 0;
    bool last = field.getWaterSign()->isShown();
    for (int frame = 0; frame < 60; ++frame)
    {
        road.runSeconds(0.05f);
        if (field.getWaterSign()->isShown() != last)
            ++toggles;
        last = field.getWaterSign()->isShown();
    }
    game().setPause(false);
    switch (GetParam().sign)
    {
    case 0:
        EXPECT_FALSE(last);
        EXPECT_LE(toggles, 1);
        break;
    case 1:
        EXPECT_TRUE(last);
        EXPECT_LE(toggles, 1);
        break;
    default:
        // Two changes are more than settling can explain, so they show blinking. The last state is
        // left unchecked because it depends on where in the blink the run ends.
        EXPECT_GE(toggles, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WaterSign,
                         ::testing::Values(WaterCase{WaterLeft::BetweenSignAndBlink, 1},
                                           WaterCase{WaterLeft::BelowBlink, 2}, WaterCase{WaterLeft::None, 1},
                                           WaterCase{WaterLeft::AboveSign, 0}));

TEST_F(FarmFieldTest, APlotWithoutACropNeverNeedsWater)
{
    startFarm();
    cFarmField& field = show(0, 0, 0, -1);
    // With a crop, zero water shows a steady sign, as in the None case; here the missing crop
    // alone must keep it hidden.
    state().m_fields[field.getId()].water = 0.0f;
    EXPECT_FALSE(field.needsWater());
    EXPECT_EQ(field.getWaterSignThreshold(), 0.0f);
    game().setPause(true);
    road.runSeconds(0.1f);
    game().setPause(false);
    EXPECT_FALSE(field.getWaterSign()->isShown());
}

TEST_F(FarmFieldTest, TheFertiliserAndReadySignsFollowTheRecord)
{
    startFarm();
    cFarmField& field = show(0, 0, 5, 1);
    EXPECT_TRUE(field.getReadySign()->isShown());
    state().m_fields[field.getId()].fertiliser = 2.0f;
    // Writing the record does not redraw the sign, so it is refreshed by hand. An amount of 2 is
    // low enough to show it and 50 hides it; the limit lies somewhere between.
    field.refreshFertilSign();
    EXPECT_TRUE(field.getFertilSign()->isShown());
    state().m_fields[field.getId()].fertiliser = 50.0f;
    field.refreshFertilSign();
    EXPECT_FALSE(field.getFertilSign()->isShown());
    // A purchase number or owned count beyond the table reads its last row.
    state().m_owned_field_count = 500;
    field.setNumber(400);
    field.refreshLook();
    EXPECT_TRUE(field.getReadySign()->isShown());
}

// ---- the field tip ------------------------------------------------------------------------------

class FieldTip : public FarmFieldTest
{
protected:
    static cFieldTip& tip() { return *cFieldTip::getInstance(); }
};

TEST_F(FieldTip, WaitsFadesInBesideThePlotAndNamesTheCrop)
{
    startFarm();
    cFarmField& field = show(0, 0, 1, 3);
    road.moveMouse(field.getPosition());
    EXPECT_EQ(tip().getField(), field.getId());
    // The tip is already shown and filled in while it waits, but at alpha 0, so being shown does
    // not yet mean being visible.
    EXPECT_TRUE(tip().isShown());
    EXPECT_EQ(tip().getChildAlpha(), 0.0f);
    EXPECT_EQ(tip().getCultureText()->getText(), game().getName(3));
    EXPECT_FALSE(tip().getCultureIcon()->isDifferent(game().getProductIcon(3)));
    EXPECT_EQ(tip().getLeftCap()->getPosition(), field.getPosition() + Vector2(24, -30)) << "PointerOffset";
    // At 0.3 s the tip still waits and by 0.8 s in total it has begun to fade in, so the delay may
    // lie anywhere between.
    road.runSeconds(0.3f);
    EXPECT_EQ(tip().getChildAlpha(), 0.0f) << "still waiting";
    road.runSeconds(0.5f);
    EXPECT_GT(tip().getChildAlpha(), 0.0f);

    // A point clear of the plot. The 1.5 seconds cover the fade-out, after which the tip reports
    // -1 as its plot.
    road.moveMouse(Vector2(790, 300));
    road.runSeconds(1.5f);
    EXPECT_FALSE(tip().isShown());
    EXPECT_EQ(tip().getField(), -1);
}

// The frame of the tip from its left cap to its right cap.
test::sScreenBox tipFrame(const cFieldTip& tip)
{
    // The left, top and bottom edges come from the left cap and only the right edge from the right
    // cap, so the box is correct as long as both caps stand at the same height.
    test::sScreenBox frame = test::controlBox(*tip.getLeftCap());
    frame.right = test::controlBox(*tip.getRightCap()).right;
    return frame;
}

TEST_F(FieldTip, TheIconAndTheNameStandSideBySideInsideTheFrame)
{
    startFarm();
    // The longest crop name and the dug text.
    for (auto [state_value, crop] : {std::pair{1, 3}, std::pair{1, 11}, std::pair{7, -1}})
    {
        // Each round reuses the same plot with a new record, so the cursor has to leave at the end
        // of the round to make the next move an entry again.
        cFarmField& field = show(0, 0, state_value, crop);
        road.moveMouse(field.getPosition());
        road.runSeconds(1.0f);
        ASSERT_GT(tip().getChildAlpha(), 0.0f);
        const test::sScreenBox frame = tipFrame(tip());
        const test::sScreenBox text = test::textBox(*tip().getCultureText());
        const test::sScreenBox icon = test::controlBox(*tip().getCultureIcon());
        SCOPED_TRACE(testing::Message() << "crop " << crop << ": frame " << frame << ", text " << text << ", icon "
                                        << icon);
        EXPECT_TRUE(frame.holds(text));
        EXPECT_TRUE(frame.holds(icon));
        EXPECT_FALSE(icon.overlaps(text)) << "the icon covers the name";
        road.moveMouse(Vector2(790, 300));
        road.runSeconds(1.5f);
    }
}

TEST_F(FieldTip, FollowsThePlotItStandsBesideWhenThePlotChanges)
{
    startFarm();
    cFarmField& field = show(0, 0, 7, -1);
    road.moveMouse(field.getPosition());
    road.runSeconds(1.0f);
    ASSERT_EQ(tip().getCultureText()->getText(), L"Dug, ready for seeds");
    // Seeds go in while the cursor rests on the plot.
    sFieldState& record = state().m_fields[field.getId()];
    record.state = 1;
    record.crop = 3;
    // The cursor does not move again, so the tip has to pick up the change from the refresh and
    // the frames that follow, not from a new hover.
    field.refreshLook();
    road.runSeconds(0.1f);
    EXPECT_EQ(tip().getCultureText()->getText(), game().getName(3));
    EXPECT_FALSE(tip().getCultureIcon()->isDifferent(game().getProductIcon(3)));
    EXPECT_TRUE(tipFrame(tip()).holds(test::textBox(*tip().getCultureText())));
}

TEST_F(FieldTip, ADugPlotAndAPlotWithoutACropShowTheDugText)
{
    startFarm();
    // State 0 would otherwise name the crop; with crop -1 there is none to name, so it must read
    // like the dug state 7.
    for (auto [state_value, crop] : {std::pair{7, -1}, std::pair{0, -1}})
    {
        cFarmField& field = show(0, 0, state_value, crop);
        tip().showFor(field.getId());
        EXPECT_EQ(tip().getCultureText()->getText(), L"Dug, ready for seeds") << state_value;
        tip().hideFor(field.getId());
    }
}

TEST_F(FieldTip, ASeededCropUnderTheFertiliserSackSaysWhatTheSackMeans)
{
    startFarm();
    const std::wstring used_up = L": fertiliser used up, dig the plot again";
    struct
    {
        std::int32_t crop;
        float fertiliser;
        // True where the crop is not 0 and its fertiliser is at 0. Crop 1 with 60 left and crop 0
        // with none both show the bare name.
        bool says_used_up;
    } const cases[] = {{1, 0.0f, true}, {1, 60.0f, false}, {0, 0.0f, false}};
    for (const auto& c : cases)
    {
        cFarmField& field = show(0, 0, 0, c.crop);
        state().m_fields[field.getId()].fertiliser = c.fertiliser;
        field.refreshLook();
        road.moveMouse(field.getPosition());
        road.runSeconds(1.0f);
        EXPECT_EQ(tip().getCultureText()->getText(), game().getName(c.crop) + (c.says_used_up ? used_up : L""))
            << "crop " << c.crop << ", fertiliser " << c.fertiliser;
        road.moveMouse(Vector2(790, 300));
        road.runSeconds(1.5f);
    }
}

TEST_F(FieldTip, MovingFromPlotToPlotEndsOnTheNewOneWithoutAFadeOut)
{
    startFarm();
    tip().showFor(0);
    road.runSeconds(1.0f);
    ASSERT_GT(tip().getChildAlpha(), 0.0f);
    // Leave A, enter B in the same frame: in either order the tip ends on B at alpha 0, counting to show.
    tip().hideFor(0);
    // The plain order: plot 0 lets go first, and plot 1 must start from alpha 0 instead of taking
    // over the visible tip.
    tip().showFor(1);
    EXPECT_EQ(tip().getField(), 1);
    EXPECT_EQ(tip().getChildAlpha(), 0.0f);
    EXPECT_TRUE(tip().isCountingToShow());
    tip().showFor(2);
    // The reverse order: plot 2 has already taken over when plot 1 reports the leave. hideFor has
    // to compare its plot with the current one, or this late call would close the tip of plot 2.
    tip().hideFor(1);
    EXPECT_EQ(tip().getField(), 2) << "leaving another plot is ignored";
    road.runSeconds(1.0f);
    EXPECT_TRUE(tip().isShown());
    EXPECT_GT(tip().getChildAlpha(), 0.0f);
}

// The dry-plot step of the tutorial asks for water: it waits while the mowing lesson keeps the farmer
// to the scythe (the well gives nothing then), and comes once that lesson is done.
TEST_F(FarmFieldTest, TheDryPlotStepWaitsWhileTheWellGivesNoWater)
{
    switchTutorialOn();
    startFarm(
        [](sGameState& s)
        {
            s.m_level.level_number = 1;
            s.m_level_accepted = 1;
            // The mowing lesson's last step (11), carrying the harvest home, is still to come.
            for (int step = 0; step <= 10; ++step)
                s.m_tutorial_states[static_cast<std::size_t>(step)] = 2;
        });
    cFarmField& field = show(0, 0, 1, 1);
    sFieldState& record = state().m_fields[field.getId()];
    record.water_use = 0.5f;
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    // Runs up to the given number of seconds, one at a time, and stops as soon as the dry-plot
    // step is current. The record is reset each second because running frames use up water and
    // grow the crop.
    const auto thirstyFor = [&](int seconds)
    {
        for (int second = 0; second < seconds && tutorial.getCurrentStep() != kDryPlotStep; ++second)
        {
            // At 0.5 per second, 8 units last 16 seconds, so the plot does not run dry during the
            // second that follows.
            record.water = 8.0f;
            // Still growing: a ripe crop wants the scythe, not water.
            record.state = 1;
            road.runSeconds(1.0f);
        }
    };
    // The ten extra seconds go past the delay, so if the step stays away the reason is the lesson
    // and not the wait.
    thirstyFor(int(cFarm::kWaterSignLessonDelay) + 10);
    EXPECT_NE(tutorial.getCurrentStep(), kDryPlotStep) << "not while the mowing lesson runs";
    // The lesson's last step (carrying the harvest home) is done and its bubble closes.
    if (tutorial.isStepShowing())
        tutorial.finishStep(true);
    state().m_tutorial_states[11] = 2;

    // A ripe plot showing its drop is not called dry.
    for (int second = 0; second < 10; ++second)
    {
        // The water is the same as before and the lesson is done, so ripeness is what must hold
        // the step back.
        record.water = 8.0f;
        record.state = sFieldState::kRipe;
        road.runSeconds(1.0f);
    }
    EXPECT_NE(tutorial.getCurrentStep(), kDryPlotStep) << "a ripe plot is not dry";
    thirstyFor(10);
    EXPECT_EQ(tutorial.getCurrentStep(), kDryPlotStep);
}

// The fertiliser hint comes when its countdown (two seconds in the shipped steps) has run from the first
// plot that wants fertiliser, on one plot only, and never again once read.
TEST_F(FarmFieldTest, TheFertiliserHintWaitsForItsCountdownAndComesOnce)
{
    // Left unread by the setup, while steps 0 to 42, the dry-plot step, 55 and 56 are marked read
    // so that they cannot come up in its place.
    constexpr int kFertiliserHint = 53;
    constexpr int kClosingStep = 55;
    constexpr int kBackFromProductionStep = 56;
    switchTutorialOn();
    startFarm(
        [](sGameState& s)
        {
            // The farm's lessons are behind the player; the dry-plot step is not his concern here.
            // (The way back from production and the closing words read as well.)
            for (int step = 0; step <= 42; ++step)
                s.m_tutorial_states[static_cast<std::size_t>(step)] = 2;
            for (int step : {kDryPlotStep, kClosingStep, kBackFromProductionStep})
                s.m_tutorial_states[static_cast<std::size_t>(step)] = 2;
        });
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    ASSERT_GT(tutorial.getStep(kFertiliserHint).timer, 0.5f);
    // Two owned stages give two plots that want fertiliser at once, and the hint still has to
    // settle on one.
    state().m_owned_field_count = 2;
    for (int stage = 0; stage < 2; ++stage)
    {
        cFarmField& field = plot(firstPlotOfStage(stage));
        state().m_fields[field.getId()].fertiliser = 0.0f;
        field.refreshLook();
        ASSERT_TRUE(field.getFertilSign()->isShown()) << stage;
    }

    // With the shipped two seconds this stops after 1 s; the next run goes on to 3 s in total,
    // past the countdown.
    road.runSeconds(tutorial.getStep(kFertiliserHint).timer * 0.5f);
    EXPECT_FALSE(tutorial.isStepShowing()) << "the hint waits for its countdown";
    road.runSeconds(tutorial.getStep(kFertiliserHint).timer);
    ASSERT_EQ(tutorial.getCurrentStep(), kFertiliserHint);
    // Either plot will do as the target, so the test accepts any field that shows the sign. The
    // cast gives null if the tooltip points at something other than a field.
    auto* target = dynamic_cast<cFarmField*>(tutorial.getCommonTooltip().getTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->getFertilSign()->isShown());

    tutorial.finishStep(true);
    // Both plots still lack fertiliser and five seconds outlast the shipped countdown, so a second
    // hint would have had time to come.
    road.runSeconds(5.0f);
    EXPECT_FALSE(tutorial.isStepShowing()) << "read once, the hint stays away";
}

} // namespace
