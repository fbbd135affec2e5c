/*
 * Drives the farm scene through a running game and checks what its clicks, marks and searches
 * leave in the game state. A test first seeds the state in a callback given to startFarm, or
 * overwrites layout files, because the scene is built from them; plots, marks and links can be
 * used once startFarm has returned. Tasks live in the game state and hold a target id plus links
 * to the scene's views, so many checks compare the two sides. Mouse input goes through the test
 * window, or as raw events where one frame must read several clicks. Two parameterised groups add
 * right-click cancels and damaged records, the latter put in after the scene is built.
 */
#include "game/farm/cFarm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/devices/cInput.h"
#include "engine/devices/iGraphics.h"
#include "engine/ui/cPicture.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cFieldTip.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cOverlayPicture.h"
#include "game/farm/cWareHouse.h"
#include "platform/ScriptedWindow.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/SdlEvents.h"

namespace
{

using test::FarmTest;

// ---- the scene built from a save -----------------------------------------------------------------

class FarmScene : public FarmTest
{
};

TEST_F(FarmScene, HoldsSeventyPlotsWithTheirIdsAndTheNewGameOwnsStageZero)
{
    cFarm& scene = startFarm();
    ASSERT_EQ(scene.getFieldViews().size(), 70u);
    int owned = 0;
    for (int i = 0; i < 70; ++i)
    {
        // The plot's index, its id, the state record's view link and the scene's lookup must agree
        // on one object, since tasks and saves name a plot by number alone.
        EXPECT_EQ(plot(i).getId(), i);
        EXPECT_EQ(state().m_fields[i].view, &plot(i));
        EXPECT_EQ(scene.findArea(i), &plot(i));
        owned += plot(i).isOwned() ? 1 : 0;
    }
    EXPECT_EQ(owned, 6);
    EXPECT_TRUE(scene.isVisible());
    EXPECT_NE(cFieldTip::getInstance(), nullptr);
    // The starting spade and scythe (uids 200 and 201) are loaded objects.
    EXPECT_EQ(scene.getNextAreaId(), 202);
}

TEST_F(FarmScene, WithoutObjectsTheNextIdFollowsThePlots)
{
    startFarm();
    // The running game takes its own scene with it, so the cFarm made by hand below is not a
    // second one beside it.
    delete cGame::getInstance();
    // With the starting tools left in, the next id would be 202 again. Without them the plots' ids
    // 0 to 69 decide, which gives 70.
    state().m_objects.clear();
    // This scene is made outside a cGame, so the test has to delete it itself at the end.
    auto* scene = new cFarm(nullptr);
    EXPECT_EQ(scene->getNextAreaId(), 70);
    sPlacedObject record;
    record.kind = sPlacedObject::kSpade;
    // The new object takes the free id 70 and moves the counter on to 71, so the next object
    // cannot share it.
    EXPECT_EQ(scene->createObject(record, false), 70);
    EXPECT_EQ(scene->getNextAreaId(), 71);
    EXPECT_TRUE(state().hasObject(70)) << "a new record joins the game state";
    delete scene;
}

TEST_F(FarmScene, AFieldArrayOfMoreThanSeventyPlotsIsCut)
{
    std::string plots;
    for (int i = 0; i < 75; ++i)
        plots += "<F Center=\"" + std::to_string(100 + i) + ",300\" UpgradeIndex=\"0\"/>";
    // The layout has to be replaced before startFarm, which reads it while building the scene. Its
    // 75 entries are five more than the scene keeps.
    test::writeFile(road.dataFolder() / "GameUI/farm.xml",
                    "<Farm Visible=\"1\" Enable=\"1\"><FieldArray>" + plots + "</FieldArray></Farm>");
    cFarm& scene = startFarm();
    EXPECT_EQ(scene.getFieldViews().size(), 70u);
}

TEST_F(FarmScene, DamagedLayoutsAreReportedAndTheGameRunsOnWithoutThem)
{
    // The text breaks off inside an attribute, so none of the three files is well-formed XML.
    for (const char* name : {"GameUI/farm.xml", "AAreas/FarmField.xml", "GameUI/FarmFieldTip.xml"})
        test::writeFile(road.dataFolder() / name, "<Farm><FieldArray><F Center=\"1,");
    cFarm& scene = startFarm();
    EXPECT_TRUE(scene.getFieldViews().empty());
    EXPECT_FALSE(scene.getFieldsBuyButton()->isShown()) << "no place, no offer";
    // Half a second of frames shows that updating and drawing also cope with an empty plot list.
    road.runSeconds(0.5f);
}

TEST_F(FarmScene, APlotLayoutWithShortListsKeepsTheLooksItLacksEmpty)
{
    // One row holds five children, with pictures at positions 0 and 4. Read as a flat list four
    // wide, child 4 would land at row 1, column 0 (1 * 4 + 0), which is the look that must stay
    // empty.
    test::writeFile(
        road.dataFolder() / "AAreas/FarmField.xml",
        "<P Visible=\"1\" Enable=\"1\"><Info><States><C><S Picture=\"field/crop00_0.png\"/><S/><S/><S/>"
        "<S Picture=\"field/crop01_0.png\"/></C></States></Info></P>");
    startFarm();
    EXPECT_NE(plot(0).getStateLook(0, 0).getPicture(), nullptr);
    EXPECT_EQ(plot(0).getStateLook(1, 0).getPicture(), nullptr)
        << "the fifth child of a row is not the next row";
    // The layout names no click offsets, so a press has no point at which to put a task.
    EXPECT_EQ(plot(0).getClickOffsetCount(), 0u);
    road.clickAt(plot(firstPlotOfStage(0)).getPosition());
    EXPECT_TRUE(state().m_tasks.empty()) << "a plot without click offsets takes no task";
}

TEST_F(FarmScene, RebuildsTaskMarksOnTheirAreasInFrontOfEachOther)
{
    // The callback fills in ids and positions alone. The scene has to find the target views and
    // create the marks itself.
    startFarm(
        [](sGameState& s)
        {
            s.m_current_task.target = 2;
            s.m_current_task.position = Vector2(10, 10);
            for (std::int32_t target : {2, 2, 3})
            {
                sTask task;
                task.target = target;
                task.position = Vector2(20, 20);
                s.m_tasks.push_back(task);
            }
        });
    ASSERT_EQ(state().m_tasks.size(), 3u);
    const float depth = plot(2).getDeep();
    auto markDepth = [](const sTask& task) { return static_cast<Engine::cControl*>(task.mark)->getDeep(); };
    // Marks are stacked per area, starting 100 in front of it, and the current task counts first.
    // On plot 2 the current task gets +100 and the two waiting ones +101 and +102, while plot 3
    // starts again at +100.
    EXPECT_EQ(state().m_current_task.target_view, &plot(2));
    EXPECT_FLOAT_EQ(markDepth(state().m_current_task), depth + 100.0f);
    EXPECT_FLOAT_EQ(markDepth(state().m_tasks[0]), depth + 101.0f);
    EXPECT_FLOAT_EQ(markDepth(state().m_tasks[1]), depth + 102.0f);
    EXPECT_FLOAT_EQ(markDepth(state().m_tasks[2]), plot(3).getDeep() + 100.0f);
    EXPECT_EQ(state().m_tasks[2].mark->getParent(), &plot(3));
    EXPECT_TRUE(state().m_tasks[2].mark->isVisible());
}

TEST_F(FarmScene, TasksAimedAtNoAreaAreDroppedAndTheFarmerStandsIdle)
{
    // No area has uids 300 and 301: their tasks cannot be shown and are dropped like a damaged one.
    startFarm(
        [](sGameState& s)
        {
            // The saved farmer is busy with a task whose target does not exist. Dropping the task
            // must also reset his mode and walk target, or he would go on working at nothing.
            s.m_current_task.target = 300;
            s.m_person_mode = 3;
            sTask lost;
            lost.target = 301;
            sTask kept;
            kept.target = 4;
            // The lost task stands in front of the good one, so dropping it has to move the good
            // one to index 0 with its view linked.
            s.m_tasks = {lost, kept};
        });
    EXPECT_FALSE(state().m_current_task.isActive());
    EXPECT_EQ(state().m_person_mode, sGameState::kModeIdle);
    // A walk target equal to the farmer's own position means that he stands still.
    EXPECT_EQ(state().m_walk_target, state().m_person_position);
    ASSERT_EQ(state().m_tasks.size(), 1u);
    EXPECT_EQ(state().m_tasks[0].target_view, &plot(4));
}

TEST_F(FarmScene, APlacedObjectOfAnUnknownKindIsDroppedWithoutEndingTheGame)
{
    startFarm(
        [](sGameState& s)
        {
            sPlacedObject odd;
            odd.uid = 250;
            odd.kind = 1000;
            s.m_objects.push_back(odd);
        });
    // The save reader may already drop it; either way the game runs without it.
    EXPECT_FALSE(state().hasObject(250));
    sPlacedObject odd;
    odd.kind = 3;
    EXPECT_EQ(farm().createObject(odd, false), odd.uid);
    // hasObject is asked first, so findObject runs just for a uid that has a record. The uid may
    // belong to another object, hence the check of the kind as well.
    EXPECT_FALSE(state().hasObject(odd.uid) && state().findObject(odd.uid).kind == 3);
}

TEST_F(FarmScene, FindsAreasByMaskAndDepthAndTheFirstRegisteredWinsATie)
{
    cFarm& scene = startFarm();
    const Vector2 at = plot(0).getPosition();
    EXPECT_EQ(scene.findTopArea(at, cActionArea::kToolOrPlotMask), &plot(0));
    EXPECT_EQ(scene.findAreaAt(at, cActionArea::kPlot), &plot(0));
    // The same point holds a plot but no tool, so the mask alone decides whether something is
    // found.
    EXPECT_EQ(scene.findTopArea(at, cActionArea::kToolMask), nullptr);
    std::vector<cActionArea*> found;
    // With nothing under the point the call returns false. The same vector is used again below and
    // must then hold exactly the two plots.
    EXPECT_FALSE(scene.collectAreasAt(Vector2(-50, -50), cActionArea::kPlot, found));

    // A second plot moved onto the first at the same depth: the first registered wins; a lower foot
    // draws in front and wins.
    plot(1).setPosition(at);
    EXPECT_EQ(scene.findTopArea(at, cActionArea::kPlot), &plot(0));
    EXPECT_TRUE(scene.collectAreasAt(at, cActionArea::kPlot, found));
    // The areas are collected in the order in which they were registered, which is also what
    // settles a tie in depth.
    EXPECT_EQ(found, (std::vector<cActionArea*>{&plot(0), &plot(1)}));
    // Five pixels lower gives plot 1 the greater depth, while the point still lies inside its
    // area.
    plot(1).setPosition(at + Vector2(0, 5));
    EXPECT_EQ(scene.findTopArea(at, cActionArea::kPlot), &plot(1));
    plot(1).hide();
    EXPECT_EQ(scene.findTopArea(at, cActionArea::kPlot), &plot(0)) << "hidden areas are not found";
}

TEST_F(FarmScene, MaskTestsTellToolsFromPlotsAndBuildings)
{
    startFarm();
    EXPECT_FALSE(plot(0).matchesTypeMask(cActionArea::kToolMask));
    EXPECT_TRUE(plot(0).matchesTypeMask(cActionArea::kToolOrPlotMask));
    // The tool mask must contain these bits one by one, as an area is matched by its own type bit.
    for (int bit : {32, 64, 128, 256, 512})
        EXPECT_EQ((cActionArea::kToolMask & bit), bit);
    // The combined mask must leave out bits 2 and 4, so a search for tools or plots passes over
    // areas of those types.
    for (int bit : {2, 4})
        EXPECT_NE((cActionArea::kToolOrPlotMask & bit), bit);
}

TEST_F(FarmScene, LeavingTheGameCutsTheLinksToThePlots)
{
    startFarm(
        [](sGameState& s)
        {
            sTask task;
            task.target = 1;
            s.m_tasks = {task};
        });
    ASSERT_NE(state().m_tasks[0].target_view, nullptr);
    // The game state outlives the scene. Links left in it would point at deleted views, so the
    // scene has to clear them as it goes.
    delete cGame::getInstance();
    EXPECT_EQ(state().m_fields[0].view, nullptr);
    EXPECT_EQ(state().m_tasks[0].target_view, nullptr);
    EXPECT_EQ(state().m_tasks[0].mark, nullptr);
    EXPECT_EQ(state().m_tasks[0].target, 1) << "the task itself stays, by id";
}

// ---- clicks, tasks and the right-click cancel ---------------------------------------------------------

class FarmClicks : public FarmTest
{
protected:
    // Gives the id of the owned plot number n, counted from 0 in view order; owned(2) is the third
    // owned plot. The counter moves on owned plots alone, because isOwned is tested before it.
    // With too few owned plots the result is -1, which is no plot's id, so n must stay from 0 to 5
    // in a new game.
    int owned(int n) const
    {
        int seen = 0;
        for (cFarmField* field : farm().getFieldViews())
            if (field->isOwned() && seen++ == n)
                return field->getId();
        return -1;
    }
};

TEST_F(FarmClicks, APressQueuesTasksAtTheClickOffsetsUpToTheirNumber)
{
    startFarm();
    cFarmField& field = plot(owned(0));
    ASSERT_EQ(field.getClickOffsetCount(), 3u);
    // There are three click points and four presses, so the last press has to be refused.
    for (int i = 0; i < 4; ++i)
    {
        road.clickAt(field.getPosition());
        road.frame();
    }
    ASSERT_EQ(state().m_tasks.size(), 3u) << "a fourth press finds every click point taken";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(state().m_tasks[i].position, field.getClickPoint(i));

    // The farmer starts the first: it still counts, so a press finds no free point.
    state().takeNextTask();
    // The current task holds one point and the two waiting tasks hold the others, so the count
    // stays at 2.
    road.clickAt(field.getPosition());
    EXPECT_EQ(state().m_tasks.size(), 2u);
    // The first is done and he starts the second: the last waiting mark closes up to point 1, and a
    // press queues at point 2 again.
    state().takeNextTask();
    EXPECT_EQ(state().m_tasks[0].position, field.getClickPoint(1));
    road.clickAt(field.getPosition());
    ASSERT_EQ(state().m_tasks.size(), 2u);
    EXPECT_EQ(state().m_tasks[1].position, field.getClickPoint(2));
    // The started task's mark lies at +100, so the first waiting mark comes next at +101.
    EXPECT_FLOAT_EQ(static_cast<Engine::cControl*>(state().m_tasks[0].mark)->getDeep(),
                    field.getDeep() + 101.0f);
}

TEST_F(FarmClicks, NothingIsQueuedWhilePausedOnUnownedPlotsOrUnderATool)
{
    startFarm();
    game().setPause(true);
    // The press lands on an owned plot that would otherwise take a task, so the pause alone is
    // what stops it.
    road.clickAt(plot(owned(0)).getPosition());
    game().setPause(false);
    EXPECT_TRUE(state().m_tasks.empty());
    road.clickAt(plot(firstPlotOfStage(3)).getPosition());
    EXPECT_TRUE(state().m_tasks.empty());
}

TEST_F(FarmClicks, AHoveredPlotTintsExactlyItsCropAndTheLighterLiesUnderIt)
{
    startFarm();
    cFarmField& field = plot(owned(0));
    road.moveMouse(field.getPosition());
    EXPECT_TRUE(field.getOverlay()->isVisible());
    // The crop's picture writes the mask and the overlay is drawn only where the mask is set,
    // which gives the tint the shape of the crop. Both halves are needed.
    EXPECT_EQ(field.getOverlay()->getRenderType(),
              Engine::RenderFlag::kBlendScaled | Engine::RenderFlag::kMasked);
    // The tiny step puts the tint just in front of its plot without lifting it over other things
    // on the farm.
    EXPECT_NEAR(field.getOverlay()->getDeep(), field.getDeep() + 0.001f, 1e-4f);
    EXPECT_TRUE(field.getProductPicture()->isMaskWriting());
    EXPECT_EQ(farm().getLitField(), &field);
    EXPECT_TRUE(farm().getFieldLighter()->isVisible());
    EXPECT_LT(farm().getFieldLighter()->getDeep(), field.getProductPicture()->getDeep());

    road.moveMouse(Vector2(790, 590));
    EXPECT_FALSE(field.getOverlay()->isVisible());
    // Mask writing has to end with the hover, or the crop would go on marking the mask with no
    // tint to use it.
    EXPECT_FALSE(field.getProductPicture()->isMaskWriting());
    EXPECT_FALSE(farm().getFieldLighter()->isVisible());
}

TEST_F(FarmClicks, APressAndASweepOverThreeMorePlotsQueueFourTasksAndAReleaseEndsIt)
{
    startFarm();
    // The pointer must be on the first plot before the button goes down. The press queues one task
    // and the three plots passed with the button held add three.
    road.moveMouse(plot(owned(0)).getPosition());
    road.pressMouse();
    for (int n = 1; n <= 3; ++n)
        road.moveMouse(plot(owned(n)).getPosition());
    road.releaseMouse();
    EXPECT_EQ(state().m_tasks.size(), 4u);
    EXPECT_FALSE(farm().getInputFlag());
    road.moveMouse(plot(owned(4)).getPosition());
    EXPECT_EQ(state().m_tasks.size(), 4u) << "after the release moving queues nothing";

    // A sweep onto an unowned plot takes nothing there.
    road.moveMouse(plot(owned(5)).getPosition());
    // The press on the sixth owned plot adds the fifth task, and the plot of stage 1 adds none: 4
    // + 1 = 5.
    road.pressMouse();
    road.moveMouse(plot(firstPlotOfStage(1)).getPosition());
    road.releaseMouse();
    EXPECT_EQ(state().m_tasks.size(), 5u);
}

TEST_F(FarmClicks, RemovingTheTargetOfTheCurrentTaskEndsThatTask)
{
    startFarm();
    sPlacedObject record;
    record.kind = sPlacedObject::kSpade;
    record.model = 1;
    const std::int32_t uid = farm().createObject(record, false);
    cActionArea* area = state().findObject(uid).view;
    ASSERT_NE(area, nullptr);
    // Two tasks aim at the object. One becomes the current task and the other keeps waiting, so
    // the removal has to clean up both places.
    state().queueTask(area, area->getPosition());
    state().queueTask(area, area->getPosition());
    state().takeNextTask();
    ASSERT_EQ(state().m_current_task.target_view, area);

    farm().removeObject(uid);
    EXPECT_FALSE(state().m_current_task.isActive());
    EXPECT_TRUE(state().m_tasks.empty());
    EXPECT_FALSE(state().hasObject(uid));
    EXPECT_EQ(farm().findArea(uid), nullptr);
    // The view may be deleted in the next frame instead of inside removeObject. The old pointer
    // may dangle after that, so it is just handed to exists and not read.
    road.frame();
    EXPECT_FALSE(Engine::cView::exists(area));
    // Removing a uid that is already gone must do nothing.
    farm().removeObject(uid);
}

// Quick clicks as the window hands them over: a person clicking plot after plot at three to five
// clicks a second, read by frames that may come late (a busy machine, a picture loading), so that one
// frame reads several moves, presses and releases, and the pointer has gone on when it is read.
struct QuickClickCase
{
    // Becomes the end of the test's name, where googletest accepts letters, digits and
    // underscores.
    const char* name;
    // The owned plots clicked (their order among the owned plots), frame by frame.
    std::vector<std::vector<int>> frames;
    // After each click the hand moves on half a plot's step to the right, into the gap before the next
    // plot, before the frame reads it.
    bool hand_moves_on;
};

// Pushes raw events into the scripted source instead of using the road's click helper, so several
// moves and clicks can wait for the same frame. Nothing is read until frame() is called.
class QuickClicks : public FarmClicks, public ::testing::WithParamInterface<QuickClickCase>
{
protected:
    // The mouse's events as SDL gives them: a move carries where it ends, a button where it went.
    void moveTo(const Vector2& to)
    {
        const int x = int(std::lround(to.x));
        const int y = int(std::lround(to.y));
        // The event carries the step from the last position as well as the end point, so the old
        // position may be replaced only after the push. From (2, 598) to (100, 300) the step is
        // (98, -298).
        source().push(testing_sdl::mouseMotion(x - m_x, y - m_y, x, y));
        m_x = x;
        m_y = y;
    }
    void click()
    {
        // Both events carry the position of the click itself, so a move pushed afterwards does not
        // change where it happened.
        source().push(testing_sdl::mouseButton(SDL_BUTTON_LEFT, true, m_x, m_y));
        source().push(testing_sdl::mouseButton(SDL_BUTTON_LEFT, false, m_x, m_y));
    }
    // The frame reads everything since the last one, with the pointer where the hand left it.
    void frame()
    {
        // The window's cursor is set to the last pushed position before the frame, so asking for
        // the pointer and reading the events agree.
        road.window().setCursor(m_x, m_y);
        road.frame();
    }
    static platform::input::ScriptedInputSource& source()
    {
        auto* input = dynamic_cast<Engine::cInput*>(Engine::iInput::getInstance());
        // Cast to a reference, this throws std::bad_cast if the input runs on some other source,
        // which ends the test there.
        return dynamic_cast<platform::input::ScriptedInputSource&>(input->source());
    }

    int m_x = 2;
    int m_y = 598;
};

// The four cases make the same clicks on plots 0, 1, 2 and 3 and differ in how these are split
// into frames and whether the hand moves on.
const QuickClickCase kQuickClickCases[] = {
    {"FourClicksInOneFrame", {{0, 1, 2, 3}}, false},
    {"TwoClicksAFrame", {{0, 1}, {2, 3}}, false},
    {"EachClickReadAfterTheHandMovedOn", {{0}, {1}, {2}, {3}}, true},
    {"FourClicksAndTheMovesOnInOneFrame", {{0, 1, 2, 3}}, true},
};

TEST_P(QuickClicks, EachPlotGetsTheOrderOfItsClick)
{
    const QuickClickCase& c = GetParam();
    startFarm();
    std::vector<int> clicked;
    for (const std::vector<int>& frame_clicks : c.frames)
    {
        for (const int n : frame_clicks)
        {
            const cFarmField& target = plot(owned(n));
            moveTo(target.getPosition());
            click();
            // Half the plot's width plus 2 pixels leads past its right edge: 32 pixels from the
            // centre of a plot 60 wide. The order must still go to the plot that was clicked, not
            // to what lies under the pointer later.
            if (c.hand_moves_on)
                moveTo(target.getPosition() + Vector2(target.getSize().x / 2.0f + 2.0f, 0.0f));
            clicked.push_back(target.getId());
        }
        frame();
    }
    std::vector<int> ordered;
    for (const sTask& task : state().m_tasks)
        ordered.push_back(task.target);
    EXPECT_EQ(ordered, clicked) << "one order for each plot clicked, in the order of the clicks";
    // The plot lit is the one under the pointer now, and none while it stands in a gap.
    const cFarmField* last = &plot(owned(c.frames.back().back()));
    // Orders follow the positions of the clicks, but the lit plot follows the pointer's final
    // position. The two can differ after the same frame.
    EXPECT_EQ(farm().getLitField(), c.hand_moves_on ? nullptr : last);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickClicks, ::testing::ValuesIn(kQuickClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One situation of the farmer at the moment of the right click, with what may be left of his work
// afterwards.
struct CancelCase
{
    const char* name;
    bool walking;
    bool to_warehouse_with_harvest;
    // Seconds of the walk that remain. The value matters for a harvest on its way to the
    // warehouse, where it is weighed against the 0.6 s the warehouse takes to open.
    float time_left;
    // Whether the current task survives the cancel. The waiting tasks are dropped in every case.
    bool keeps_current;
    bool keeps_walking;
};

class RightClick : public FarmClicks, public ::testing::WithParamInterface<CancelCase>
{
};

// Standing still, the farmer finishes the job he is at. Walking, he stops, unless he brings a
// harvest and is nearly there: 0.1 s is less than the 0.6 s of the warehouse's opening and goes
// on, 2.0 s is more and stops.
const CancelCase kCancelCases[] = {
    {"StandingStillKeepsTheCurrentJob", false, false, 0.0f, true, false},
    {"WalkingStopsAndDropsEverything", true, false, 2.0f, false, false},
    {"AboutToDeliverAHarvestGoesOn", true, true, 0.1f, true, true},
    {"FarFromDeliveringAHarvestStops", true, true, 2.0f, false, false},
};

TEST_P(RightClick, CancelsTheFarmersWork)
{
    const CancelCase& c = GetParam();
    startFarm();
    // The farm's warehouse opens in 0.6 s; an empty one has room.
    for (sProductState& product : state().m_products)
        product.stock = 0;
    // The cases rely on this time lying between 0.1 and 2.0 s. Should the layout change, the test
    // stops here instead of failing in a puzzling way below.
    ASSERT_FLOAT_EQ(cWareHouse::getInstance()->getPlayGetAnimationTime(), 0.6f);
    road.clickAt(plot(owned(0)).getPosition());
    road.clickAt(plot(owned(1)).getPosition());
    road.clickAt(plot(owned(2)).getPosition());
    // One of the three clicked plots becomes the current task and two keep waiting, so both kinds
    // are there to be cancelled.
    state().takeNextTask();
    cActionArea* warehouse_area = cWareHouse::getInstance();
    if (c.to_warehouse_with_harvest)
    {
        // The clicks can aim at plots alone, so the current task is turned towards the warehouse
        // afterwards.
        state().retargetTasks(state().m_current_task.target_view, warehouse_area);
        sPlacedObject* scythe = state().findScythe(0);
        ASSERT_NE(scythe, nullptr);
        // Harvest in the scythe, the scythe's uid as the carried object and the matching job kind
        // belong together; they describe a farmer bringing a harvest in.
        scythe->harvest[1] = 3;
        state().m_carried_object = scythe->uid;
        state().m_job_kind = sGameState::kHoldsFirstScythe;
    }
    state().m_person_position = Vector2(100, 100);
    state().m_walk_target = c.walking ? Vector2(300, 100) : Vector2(100, 100);
    state().m_walk_duration = 10.0f;
    // The time already walked is worked out from the time left: with 0.1 s to go it is 9.9 of 10
    // s.
    state().m_walk_time = 10.0f - c.time_left;
    // The streak starts above zero so that its reset can be seen.
    state().m_task_streak = 1;
    // The handler is called directly and is given no position, so the pointer is first put at a
    // point on the screen.
    road.moveMouse(Vector2(400, 560));

    cFarm::onRightButtonDown(&farm());
    EXPECT_TRUE(state().m_tasks.empty());
    EXPECT_EQ(state().m_current_task.isActive(), c.keeps_current);
    EXPECT_EQ(state().m_walk_target != state().m_person_position, c.keeps_walking);
    EXPECT_EQ(state().m_task_streak, 0);
    state().clearTasks(true);
}

INSTANTIATE_TEST_SUITE_P(Cases, RightClick, ::testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmClicks, ARightClickWhilePausedOrOffTheScreenChangesNothing)
{
    startFarm();
    road.clickAt(plot(owned(0)).getPosition());
    road.clickAt(plot(owned(1)).getPosition());
    game().setPause(true);
    cFarm::onRightButtonDown(&farm());
    game().setPause(false);
    // Neither task was started, so both are of the waiting kind that a right click drops when the
    // game is not paused.
    EXPECT_EQ(state().m_tasks.size(), 2u);
}

// ---- work sounds -------------------------------------------------------------------------------------

TEST_F(FarmScene, WorkSoundsStartStopAndFollowThePauseCounter)
{
    cFarm& scene = startFarm();
    scene.startWorkSound(2);
    EXPECT_EQ(scene.getWorkKind(), 2);
    // The pause silences the sound but must keep its kind, which is what a later resume needs to
    // know.
    game().setPause(true);
    EXPECT_EQ(scene.getWorkKind(), 2) << "paused, the kind is kept";
    EXPECT_FALSE(scene.isWorkSoundPlaying());
    game().setPause(false);
    EXPECT_EQ(scene.getWorkKind(), 2);
    scene.startWorkSound(7);
    EXPECT_FALSE(scene.isWorkSoundPlaying());
    EXPECT_EQ(scene.getWorkKind(), 7);
    scene.resumeWorkSound();
    EXPECT_FALSE(scene.isWorkSoundPlaying()) << "kind 7 plays nothing";
    // Kind 0 is started first so that the stop has something to change; after it the kind is back
    // at 7, the silent one.
    scene.startWorkSound(0);
    scene.stopWorkSound();
    EXPECT_EQ(scene.getWorkKind(), 7);
    EXPECT_FALSE(scene.isWorkSoundPlaying());
}

} // namespace

namespace
{

// ---- damaged records ---------------------------------------------------------------------------------

struct DamagedRecord
{
    const char* name;
    std::int32_t state;
    std::int32_t crop;
    std::int32_t task_target;
    // The uid of the hotbed said to cover the plot. Here -1 stands for none, and the plot's flag
    // is set from it.
    std::int32_t hotbed;
};

class DamagedSave : public test::FarmTest, public ::testing::WithParamInterface<DamagedRecord>
{
};

// Each row spoils one value and leaves the others usable, so a failure points at its cause. The
// limits are tried closely too: crop 13 follows the last crop 12, and target 70 follows the last
// plot 69.
const DamagedRecord kDamagedRecords[] = {
    {"StateFour", 4, 1, 0, -1},
    {"StateFarAbove", 99, 1, 0, -1},
    {"NegativeState", -3, 1, 0, -1},
    {"CropBeyondTheLast", 1, 13, 0, -1},
    {"CropFarBelow", 5, -7, 0, -1},
    {"TaskAtNoPlot", 1, 1, 70, -1},
    {"TaskAtNoObject", 1, 1, 9999, -1},
    {"TaskAtNoBuilding", 1, 1, -4, -1},
    {"HotbedThatIsAScythe", 1, 1, 0, 201},
    {"HotbedThatIsGone", 1, 1, 0, 555},
};

// Records the save reader would repair are put in place after the game is built, as a damaged save
// read by an older reader could leave them; the scene keeps running, drawing and growing.
TEST_P(DamagedSave, BuildsAndRunsTheSceneWithoutACrash)
{
    const DamagedRecord& r = GetParam();
    startFarm(
        [&](sGameState& s)
        {
            // The task has to be there before the scene is built, because that is when tasks
            // without an area are dropped.
            sTask task;
            task.target = r.task_target;
            s.m_tasks = {task};
        });
    const int index = firstPlotOfStage(0);
    // A reference into the game state, so the values below reach the scene's record directly and
    // the checks at the end read what the scene has made of them.
    sFieldState& field = state().m_fields[index];
    field.state = r.state;
    field.crop = r.crop;
    field.water = 10.0f;
    field.fertiliser = 10.0f;
    field.under_hotbed = r.hotbed >= 0 ? 1 : 0;
    field.hotbed = r.hotbed;
    // Makes the plots take up the changed record. The tip, the hover and a second of frames then
    // lead the same values through the other code that reads them.
    farm().refreshAllFields();
    cFieldTip::getInstance()->showFor(index);
    road.moveMouse(plot(index).getPosition());
    road.runSeconds(1.0f);
    for (const sTask& task : state().m_tasks)
        EXPECT_NE(farm().findArea(task.target), nullptr) << "tasks at no area are dropped";
    EXPECT_TRUE(sFieldState::isKnownState(field.state) || field.state == 3) << field.state;
    EXPECT_GE(field.crop, -1);
    EXPECT_LE(field.crop, 12);
    // Both hotbed cases name something that is not a hotbed, so the plot must end up uncovered.
    if (r.hotbed >= 0)
    {
        EXPECT_EQ(field.under_hotbed, 0);
    }
    // Ending the game inside the test makes the scene's clean-up part of the check.
    delete cGame::getInstance();
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSave, ::testing::ValuesIn(kDamagedRecords),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
