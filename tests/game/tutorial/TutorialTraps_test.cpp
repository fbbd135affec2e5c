// Lessons that once trapped a player for good, each played from the state that trapped him: the game
// he left that way is saved as his profile holds it and loaded as any game is, and the lesson must lead
// him on to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cXML.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/state/SaveGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/TutorialPlayerTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/FarmIds.h"
#include "tests/support/RunningGame.h"

namespace
{

using test::ProgramRoad;
using test::TutorialLessons;

constexpr std::int32_t kMowingLessonLevel = 1;
constexpr int kLetterStep = 0;
constexpr int kGoalStep = 1;
constexpr int kWateringLessonEnd = 6;
constexpr int kTakeScytheStep = 7;
constexpr int kThreeSheavesStep = 10;
constexpr int kStoreHarvestStep = 11;
using test::kGrass;

using test::state;

using test::tutorial;

// The text of the named hint in the steps file of the data folder.
std::wstring hintText(const std::filesystem::path& data, const std::string& name)
{
    const std::string file = (data / "Tutorial/Tutorial.xml").string();
    const auto root = Engine::cXML::fromBytes(test::readFile(file), file);
    Engine::iXML* hints = nullptr;
    root->getChild("Hints", hints);
    for (std::size_t n = 0; hints && n < hints->getChildCount(); ++n)
    {
        Engine::iXML* row = nullptr;
        if (hints->getChildAt(n, row) && row && row->getAttribute(L"Name") == narrowToWide(name))
            return row->getAttribute(L"Text");
    }
    ADD_FAILURE() << "no hint " << name << " in " << file;
    return {};
}

// The text the scenario's bubble shows, empty while it does not.
std::wstring scenarioBubbleText()
{
    cComicsTooltip& bubble = tutorial().getComicsTooltip();
    if (tutorial().getCurrentStep() != cTutorialManager::kScenarioTooltip || !bubble.isVisible())
        return {};
    return bubble.getText()->getText();
}

class TutorialTraps : public test::TutorialPlayerTest<>
{
protected:
    void SetUp() override
    {
        test::TutorialPlayerTest<>::SetUp();
        lessons = std::make_unique<TutorialLessons>(road);
    }

    // Writes the prepared game as the profile's save and starts it from the main menu.
    void startPreparedGame()
    {
        ASSERT_TRUE(saveGame());
        state().reset(true);
        ASSERT_TRUE(road.startGame());
        ASSERT_TRUE(tutorial().isEnabled());
        road.moveMouse(TutorialLessons::kRest);
    }

    // Frames until the scenario's bubble shows the named hint; then Continue.
    ::testing::AssertionResult readHint(const std::string& name, float seconds = 20.0f)
    {
        const std::wstring expected = hintText(road.dataFolder(), name);
        if (!ProgramRoad::runUntil([&] { return scenarioBubbleText() == expected; }, seconds))
            return ::testing::AssertionFailure()
                   << "the hint " << name << " did not show; the bubble says \"" << wideToNarrow(scenarioBubbleText())
                   << "\", step " << tutorial().getCurrentStep();
        ProgramRoad::runUntil([] { return !tutorial().getComicsTooltip().isFading(); }, 2.0f);
        road.click(tutorial().getComicsTooltip().getContinueButton());
        road.moveMouse(TutorialLessons::kRest);
        if (!ProgramRoad::runUntil([] { return !tutorial().isStepShowing(); }, 5.0f))
            return ::testing::AssertionFailure() << "the hint " << name << " stays after Continue";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<TutorialLessons> lessons;
};

// The mowing lesson after the scythe was taken, with the sheaves cut so far, and every plot's grass
// withered: nothing to mow, and the well kept the farmer to the scythe.
struct MowingTrap
{
    const char* what;
    std::int32_t sheaves;
};

class MowingLessonTrap : public TutorialTraps, public ::testing::WithParamInterface<MowingTrap>
{
};

TEST_P(MowingLessonTrap, StartsAgainAndLeadsThePlayerToGrowAndStoreTheHarvest)
{
    const MowingTrap& trap = GetParam();
    TutorialLessons::playScenarioIntoLevel(kMowingLessonLevel);
    // The steps of the scythe taken and of each sheaf cut are done.
    TutorialLessons::markStepsDone(0, kWateringLessonEnd);
    TutorialLessons::markStepsDone(kTakeScytheStep, kTakeScytheStep + trap.sheaves);
    sGameState& s = state();
    sPlacedObject* scythe = s.findScythe(0);
    ASSERT_NE(scythe, nullptr);
    scythe->harvest[kGrass] = trap.sheaves;
    s.m_carried_object = scythe->uid;
    s.m_job_kind = sGameState::kHoldsFirstScythe;
    for (sFieldState& field : s.m_fields)
    {
        field.crop = kGrass;
        field.state = sFieldState::kDry;
        field.water = 0.0f;
    }
    ASSERT_NO_FATAL_FAILURE(startPreparedGame());

    // The game says what happened and what to do.
    ASSERT_TRUE(readHint("NothingRipeToMow"));
    EXPECT_FALSE(cTutorialManager::isStepDone(kTakeScytheStep));
    EXPECT_EQ(state().findScythe(0)->harvest[kGrass], trap.sheaves) << "the sheaves cut stay in the scythe";
    // The well gives water again, and watered grass grows back.
    road.click(cWaterSource::getInstance());
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([] { return state().getJobKind() == sGameState::kHoldsPot; }, 20.0f))
        << "the well still refuses the farmer";
    // As many plots as the lesson has cuts left to ask for.
    std::vector<cFarmField*> owned;
    cFarm::getInstance()->getOwnedFields(owned);
    const int cuts_left = 3 - trap.sheaves;
    ASSERT_GE(static_cast<int>(owned.size()), cuts_left);
    for (int n = 0; n < cuts_left; ++n)
        road.click(owned[static_cast<std::size_t>(n)]);
    road.moveMouse(TutorialLessons::kRest);

    // The lesson goes on from the scythe to the warehouse.
    for (int step = kTakeScytheStep; step <= kThreeSheavesStep; ++step)
    {
        if (cTutorialManager::isStepDone(step))
            continue;
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(lessons->waitForStep(step, 240.0f));
        lessons->clickTarget();
        ASSERT_TRUE(TutorialLessons::waitUntilDone(step));
    }
    ASSERT_TRUE(lessons->waitForStep(kStoreHarvestStep));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cWareHouse::getInstance());
    lessons->clickTarget();
    ASSERT_TRUE(TutorialLessons::waitUntilDone(kStoreHarvestStep));
    EXPECT_GT(state().getStock(kGrass), 0) << "the harvest is stored";
}

TEST_F(TutorialTraps, AMowingLessonWithGrassStillGrowingKeepsItsCourse)
{
    TutorialLessons::playScenarioIntoLevel(kMowingLessonLevel);
    TutorialLessons::markStepsDone(0, kTakeScytheStep + 1);
    sGameState& s = state();
    sPlacedObject* scythe = s.findScythe(0);
    ASSERT_NE(scythe, nullptr);
    scythe->harvest[kGrass] = 1;
    s.m_carried_object = scythe->uid;
    s.m_job_kind = sGameState::kHoldsFirstScythe;
    // The one ripe plot was cut; it and the others grow again with water to spare.
    for (sFieldState& field : s.m_fields)
    {
        field.crop = kGrass;
        field.state = 1;
        field.water = 90.0f;
        field.water_use = 0.5f;
    }
    ASSERT_NO_FATAL_FAILURE(startPreparedGame());
    ProgramRoad::runSeconds(5.0f);
    EXPECT_TRUE(cTutorialManager::isStepDone(kTakeScytheStep));
    EXPECT_TRUE(cTutorialManager::isStepDone(kTakeScytheStep + 1));
    EXPECT_EQ(scenarioBubbleText(), L"");
    // The well keeps the farmer to the scythe while the grass ripens.
    road.click(cWaterSource::getInstance());
    road.moveMouse(TutorialLessons::kRest);
    ProgramRoad::runSeconds(10.0f);
    EXPECT_EQ(state().getJobKind(), sGameState::kHoldsFirstScythe);
}

INSTANTIATE_TEST_SUITE_P(Withered, MowingLessonTrap,
                         ::testing::Values(MowingTrap{"before the first cut", 0}, MowingTrap{"after one sheaf", 1},
                                           MowingTrap{"after two sheaves", 2}),
                         [](const ::testing::TestParamInfo<MowingTrap>& info)
                         { return "Sheaves" + std::to_string(info.param.sheaves); });

// A profile saved by an earlier build, whose levels came 54 s later (the mowing lesson's level at 1:05, not
// at 0:11): its scenario clock stood at the old times. Saved with the mowing lesson behind the player and
// its level still open, or with the level done and the timeline running on: either way the next level to
// come is the seed lesson's, none passed by.
struct EarlierTiming
{
    const char* what;
    bool level_done;
    float seconds_after_level;
};

class SaveOfAnEarlierTiming : public TutorialTraps, public ::testing::WithParamInterface<EarlierTiming>
{
};

TEST_P(SaveOfAnEarlierTiming, GoesOnWithTheNextLevel)
{
    constexpr float kEarlierTimingLag = 54.0f;
    constexpr std::int32_t kSeedLessonLevel = 2;
    const EarlierTiming& save = GetParam();
    TutorialLessons::playScenarioIntoLevel(kMowingLessonLevel);
    TutorialLessons::markStepsDone(0, kStoreHarvestStep);
    sGameState& s = state();
    s.m_scenario_clock += kEarlierTimingLag + save.seconds_after_level;
    if (save.level_done)
    {
        s.m_level_announced = 0;
        s.m_level_accepted = 0;
        s.m_completed_levels = kMowingLessonLevel + 1;
    }
    ASSERT_NO_FATAL_FAILURE(startPreparedGame());
    if (!save.level_done)
    {
        ASSERT_NO_FATAL_FAILURE(lessons->takeLessonCompletion());
    }
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            if (!scenarioBubbleText().empty() && !tutorial().getComicsTooltip().isFading())
                road.click(tutorial().getComicsTooltip().getContinueButton());
            return state().m_level_announced != 0;
        },
        60.0f))
        << "no level comes after the mowing lesson's";
    EXPECT_EQ(state().m_level.level_number, kSeedLessonLevel);
    EXPECT_EQ(state().m_completed_levels, kMowingLessonLevel + 1);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveOfAnEarlierTiming,
                         ::testing::Values(EarlierTiming{"the lesson's level still open", false, 0.0f},
                                           EarlierTiming{"three seconds after the level", true, 3.0f}),
                         [](const ::testing::TestParamInfo<EarlierTiming>& info)
                         { return info.param.level_done ? std::string("LevelDone") : std::string("LevelOpen"); });

// The goal bubble after the first letter only tells where the goal is: its arrow shows the goal panel's
// task button, and its own Continue closes it without opening the lesson's goal again; the well comes next.
TEST_F(TutorialTraps, TheGoalBubbleShowsTheTaskButtonAndClosesWithItsContinue)
{
    ASSERT_TRUE(road.startGame());
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(lessons->waitForStep(kLetterStep));
    road.click(cTaskLetter::getInstance());
    cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return lesson->isFullyShown(); }, 5.0f));
    road.click(lesson->getOkButton());
    road.moveMouse(TutorialLessons::kRest);

    ASSERT_TRUE(lessons->waitForStep(kGoalStep));
    const cCommonTooltip& bubble = tutorial().getCommonTooltip();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return bubble.isShown() && !bubble.isFading(); }, 5.0f));
    EXPECT_TRUE(bubble.getContinueButton()->isVisible()) << "the bubble has its own way to close";
    EXPECT_TRUE(bubble.getArrow()->isVisible());
    EXPECT_EQ(bubble.getTarget(), cAim::getInstance()->getTaskButton());
    // What the bubble leaves in sight is read from the frame drawn: an area under the bubble is seen
    // covered, the task button is not.
    EXPECT_TRUE(test::tutorialBubbleLeavesClear({}));
    EXPECT_FALSE(test::tutorialBubbleLeavesClear({{"a control under the bubble", test::screenRectOf(*bubble.getTooltipImage())}}));
    ProgramRoad::runSeconds(10.0f);
    EXPECT_EQ(tutorial().getCurrentStep(), kGoalStep) << "the bubble waits for the player";

    ASSERT_NO_FATAL_FAILURE(lessons->readOn());
    ASSERT_TRUE(TutorialLessons::waitUntilDone(kGoalStep));
    ASSERT_TRUE(lessons->waitForStep(kFillPotStep)) << "the watering lesson's first bubble";
    EXPECT_FALSE(lesson->isShown()) << "Continue does not open the lesson's goal again";
    EXPECT_EQ(bubble.getTarget(), cWaterSource::getInstance());
}

// The check of where a lesson's arrow points sees the faults it is there for: an arrow aimed at another
// control than the one its words name, a tip that lands off its target, and a step that closes while it
// fades in, which the player never saw.
TEST_F(TutorialTraps, TheArrowCheckSeesAWrongAimAndAStepThatClosesUnseen)
{
    ASSERT_TRUE(road.startGame());
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(lessons->waitForStep(kLetterStep));
    EXPECT_EQ(lessons->pointingStepsChecked(), std::set<int>{kLetterStep});
    cCommonTooltip& bubble = tutorial().getCommonTooltip();
    const sTutorialStep& letter = tutorial().getStep(kLetterStep);
    const auto never = [](Engine::cView*) { return false; };

    // The letter's words, the arrow on the well.
    bubble.startup(letter.text, letter.smiley, letter.personage_offset, letter.tooltip_position,
                   cCommonTooltip::TOOLTIP_ACTION, cWaterSource::getInstance(), Vector2(), never, false);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f));
    const ::testing::AssertionResult on_the_well = lessons->arrowAimsAtWhatItNames(kLetterStep);
    EXPECT_FALSE(on_the_well);
    EXPECT_NE(std::string(on_the_well.message()).find("the task letter"), std::string::npos) << on_the_well.message();

    // The letter named, the arrow aimed at a point on the well's picture.
    const RectF well = test::screenRectOf(*cWaterSource::getInstance());
    bubble.startup(letter.text, letter.smiley, letter.personage_offset, letter.tooltip_position,
                   cCommonTooltip::TOOLTIP_ACTION, cTaskLetter::getInstance(), well.center(), never, false);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f));
    EXPECT_FALSE(lessons->arrowAimsAtWhatItNames(kLetterStep));

    // Rightly aimed again, with its own rule, it passes.
    bubble.startup(letter.text, letter.smiley, letter.personage_offset, letter.tooltip_position,
                   cCommonTooltip::TOOLTIP_ACTION, cTaskLetter::getInstance(), Vector2(), letter.condition, false);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f));
    EXPECT_TRUE(lessons->arrowAimsAtWhatItNames(kLetterStep));

    road.click(cTaskLetter::getInstance());
    cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return lesson->isFullyShown(); }, 5.0f));
    road.click(lesson->getOkButton());
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([] { return tutorial().getCurrentStep() == kGoalStep; }, 30.0f))
        << "step " << tutorial().getCurrentStep() << " shows; the goal step is done: "
        << cTutorialManager::isStepDone(kGoalStep);
    // The goal panel's step closes while it still fades in.
    ASSERT_TRUE(bubble.isFading());
    tutorial().closeTooltip();
    const ::testing::AssertionResult unseen = lessons->lookAtPointing(kGoalStep);
    EXPECT_FALSE(unseen);
    EXPECT_NE(std::string(unseen.message()).find("closed while it faded in"), std::string::npos) << unseen.message();
    EXPECT_EQ(lessons->pointingStepsChecked(), std::set<int>{kLetterStep}) << "the goal panel's step was not checked";
}

// The arrow check sees an arrow that runs off the screen and a tip that lies where two plots meet, which
// a player reads as pointing at both; the arrow the game aims itself at the plot passes.
TEST_F(TutorialTraps, TheArrowCheckSeesAnArrowOffTheScreenAndATipOnTwoPlots)
{
    ASSERT_TRUE(road.startGame());
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(lessons->waitForStep(kLetterStep));
    cCommonTooltip& bubble = tutorial().getCommonTooltip();
    const auto never = [](Engine::cView*) { return false; };
    const auto open = [&](int step, Engine::cView* target, const Vector2& point)
    {
        const sTutorialStep& shown = tutorial().getStep(step);
        bubble.startup(shown.text, shown.smiley, shown.personage_offset, shown.tooltip_position,
                       cCommonTooltip::TOOLTIP_ACTION, target, point, never, false);
        tutorial().setCurrentStep(step);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f));
    };

    // The letter's arrow aimed at the screen's bottom right corner comes from beyond it.
    ASSERT_NO_FATAL_FAILURE(open(kLetterStep, cTaskLetter::getInstance(), Vector2(798.0f, 598.0f)));
    const ::testing::AssertionResult off_screen = lessons->arrowAimsAtWhatItNames(kLetterStep);
    EXPECT_FALSE(off_screen);
    EXPECT_NE(std::string(off_screen.message()).find("runs off the screen"), std::string::npos) << off_screen.message();

    // Two owned plots side by side; the tip on the first, a few units from the second.
    const std::vector<cFarmField*>& plots = cFarm::getInstance()->getFieldViews();
    const cFarmField* first = nullptr;
    const cFarmField* second = nullptr;
    float nearest = 1e9f;
    for (const cFarmField* a : plots)
        for (const cFarmField* b : plots)
            if (a != b && a->isOwned() && b->isOwned() && a->needsWater() &&
                (a->getPosition() - b->getPosition()).length() < nearest)
            {
                nearest = (a->getPosition() - b->getPosition()).length();
                first = a;
                second = b;
            }
    ASSERT_NE(first, nullptr);
    Vector2 edge = first->getPosition();
    const Vector2 toward = (second->getPosition() - first->getPosition()) * (1.0f / nearest);
    while (BubblePlacement::hits(*first, edge + toward))
        edge = edge + toward;
    ASSERT_TRUE(BubblePlacement::hits(*first, edge));
    constexpr int kWateringStep = 3;
    ASSERT_NO_FATAL_FAILURE(open(kWateringStep, const_cast<cFarmField*>(first), edge));
    const ::testing::AssertionResult on_two = lessons->arrowAimsAtWhatItNames(kWateringStep);
    EXPECT_FALSE(on_two);
    EXPECT_NE(std::string(on_two.message()).find("meets"), std::string::npos) << on_two.message();

    // Aimed by the game itself at the same plot, its tip lies on that plot alone.
    ASSERT_NO_FATAL_FAILURE(open(kWateringStep, const_cast<cFarmField*>(first), Vector2()));
    EXPECT_TRUE(lessons->arrowAimsAtWhatItNames(kWateringStep));
}

// The check that the arrow's tip lies inside what the player sees of its target, frame by frame over a
// whole bob, sees an arrow beside its target: one aimed on the grass above and left of the task letter,
// and one whose tip ends in the transparent corner of the well's picture, beside its roof. The game's
// own aim at the same targets passes.
TEST_F(TutorialTraps, TheTipCheckSeesAnArrowBesideItsTargetOrOnItsTransparentCorner)
{
    ASSERT_TRUE(road.startGame());
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(lessons->waitForStep(kLetterStep));
    cCommonTooltip& bubble = tutorial().getCommonTooltip();
    const auto open = [&](Engine::cView* target, const Vector2& point)
    {
        const sTutorialStep& shown = tutorial().getStep(kLetterStep);
        bubble.startup(shown.text, shown.smiley, shown.personage_offset, shown.tooltip_position,
                       cCommonTooltip::TOOLTIP_ACTION, target, point, [](Engine::cView*) { return false; }, false);
        tutorial().setCurrentStep(kLetterStep);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f));
    };
    cTaskLetter* letter = cTaskLetter::getInstance();
    const RectF letter_area = test::screenRectOf(*letter);
    ASSERT_NO_FATAL_FAILURE(open(letter, Vector2(letter_area.left - 30.0f, letter_area.top - 30.0f)));
    const ::testing::AssertionResult on_the_grass = test::arrowTipOnItsTargetAllAlongTheBob();
    EXPECT_FALSE(on_the_grass);
    EXPECT_NE(std::string(on_the_grass.message()).find("lies off the drawn picture"), std::string::npos)
        << on_the_grass.message();

    cWaterSource* well = cWaterSource::getInstance();
    const RectF well_area = test::screenRectOf(*well);
    ASSERT_NO_FATAL_FAILURE(open(well, Vector2(well_area.left + 4.0f, well_area.top + 4.0f)));
    EXPECT_FALSE(test::arrowTipOnItsTargetAllAlongTheBob()) << "the tip in the picture's transparent corner";

    for (Engine::cView* target : {static_cast<Engine::cView*>(letter), static_cast<Engine::cView*>(well)})
    {
        ASSERT_NO_FATAL_FAILURE(open(target, Vector2()));
        EXPECT_TRUE(test::arrowTipOnItsTargetAllAlongTheBob());
    }
}

// A level's completion window puts the lesson's bubble away while it stands, so that no bubble covers its
// Take button; once taken, the bubble comes back as it was.
TEST_F(TutorialTraps, NoBubbleLiesOverTheLevelCompleteWindowsButton)
{
    ASSERT_TRUE(road.startGame());
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(lessons->waitForStep(kLetterStep));
    cLevelComplete* window = cLevelComplete::getInstance();
    ASSERT_NE(window, nullptr);
    // A hint's bubble standing where the window's button comes.
    constexpr int kHintStep = 53;
    cCommonTooltip& bubble = tutorial().getCommonTooltip();
    const sTutorialStep& hint = tutorial().getStep(kHintStep);
    const Vector2 button_place = window->getOkButton()->getPosition();
    bubble.startup(hint.text, hint.smiley, hint.personage_offset, button_place, cCommonTooltip::kInformation,
                   nullptr, Vector2(), {}, false);
    tutorial().setCurrentStep(kHintStep);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return bubble.isShown() && !bubble.isFading(); }, 5.0f));
    // Whether the latest frame drew the bubble, its face or its arrow over the area.
    const auto drawnOver = [&](const RectF& area)
    {
        ProgramRoad::forgetDrawnFrames();
        ProgramRoad::frame();
        for (const Engine::cPicture* part : {bubble.getTooltipImage(), bubble.getPersonage(), bubble.getArrow()})
            for (const RectF& drawn : test::drawnQuadsOf(*part))
                if (BubblePlacement::overlaps(drawn, area))
                    return true;
        return false;
    };
    const RectF button_area(button_place.x - 60.0f, button_place.y - 22.0f, button_place.x + 60.0f,
                            button_place.y + 22.0f);
    ASSERT_TRUE(drawnOver(button_area)) << "the bubble stands where the button comes";

    // The window comes as a completed level brings it.
    window->fadeIn();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return window->isFullyShown(); }, 5.0f));
    EXPECT_FALSE(drawnOver(test::screenRectOf(*window->getOkButton()))) << "a bubble lies over the Take button";
    road.click(window->getOkButton());
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !window->isShown(); }, 5.0f));
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return bubble.isShown(); }, 5.0f)) << "the bubble comes back";
    EXPECT_EQ(tutorial().getCurrentStep(), kHintStep);
}

// What the arrow check and the arrow's aim count as reached by a click is what answers a press there: an
// owned plot does, a plot for sale does not, nor does any plot while the game is paused under a window.
TEST_F(TutorialTraps, AClickReachesOnlyTheControlsThatAnswerAPressThere)
{
    ASSERT_TRUE(road.startGame());
    road.moveMouse(TutorialLessons::kRest);
    const cFarmField* owned = nullptr;
    const cFarmField* for_sale = nullptr;
    for (const cFarmField* plot : cFarm::getInstance()->getFieldViews())
        (plot->isOwned() ? owned : for_sale) = plot;
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(for_sale, nullptr);
    const auto reaches = [](const cFarmField& plot)
    {
        const Vector2 middle = test::screenRectOf(plot).center();
        const auto takers =
            BubblePlacement::clickTakers(nullptr, BubblePlacement::neighboursOf(nullptr, nullptr), middle);
        return std::find(takers.begin(), takers.end(), &plot) != takers.end();
    };
    EXPECT_TRUE(reaches(*owned));
    // On screen and enabled: it is the plot that declines the press.
    ASSERT_TRUE(BubblePlacement::takesClicks(*for_sale));
    EXPECT_FALSE(reaches(*for_sale));
    cGame::getInstance()->setPause(true);
    EXPECT_FALSE(reaches(*owned)) << "a paused game's plot gives the farmer no task";
    cGame::getInstance()->setPause(false);
    EXPECT_TRUE(reaches(*owned));
}

// Before the first task is accepted the well gives nothing, with the tutorial or without: the player who
// walks the farmer there is told why.
class WellBeforeTheFirstTask : public test::PlayedGameTest<>
{
};

TEST_F(WellBeforeTheFirstTask, SaysWhyItGivesNoWater)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Ida"), nullptr);
    ASSERT_TRUE(road.startGame());
    ASSERT_FALSE(cTutorialManager::getInstance()->isEnabled());
    road.moveMouse(TutorialLessons::kRest);
    // The welcome comes first and is read.
    ASSERT_TRUE(ProgramRoad::runUntil([] { return !scenarioBubbleText().empty(); }, 10.0f));
    ProgramRoad::runUntil([] { return !tutorial().getComicsTooltip().isFading(); }, 2.0f);
    road.click(tutorial().getComicsTooltip().getContinueButton());
    ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().isStepShowing(); }, 5.0f));

    road.click(cWaterSource::getInstance());
    road.moveMouse(TutorialLessons::kRest);
    const std::wstring why = hintText(road.dataFolder(), "WaterBeforeFirstTask");
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return scenarioBubbleText() == why; }, 20.0f))
        << "the bubble says \"" << wideToNarrow(scenarioBubbleText()) << "\"";
    EXPECT_NE(state().getJobKind(), sGameState::kHoldsPot);
    EXPECT_EQ(state().m_level_accepted, 0);
}

} // namespace
