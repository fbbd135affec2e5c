// The task letter over its shipped layout: the flight in when a level is announced, the area levels
// still missing, the click that opens the level's announcement window, and the letter drawn on the scene
// the player is in whenever a level waits.

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cComplexButton.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/state/sGameState.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGameView.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/game/levels/LevelWindowsFixture.h"
#include "tests/support/DrawnTextFaces.h"
#include "tests/support/FirstLevelGame.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RisingWords.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::LevelWindowsTest;
using test::ProgramRoad;

class TaskLetterTest : public LevelWindowsTest
{
protected:
    cTaskLetter& startWithLetter()
    {
        startWithWindows();
        return *cTaskLetter::getInstance();
    }

    // The letter has arrived.
    static void waitForLetter(const cTaskLetter& letter)
    {
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getState() == cTaskLetter::Shown; }, 5.0f));
    }
};

TEST_F(TaskLetterTest, AnAnnouncedLevelBringsTheLetterFromFromToToOverMoveTime)
{
    cTaskLetter& letter = startWithLetter();
    ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(letter.getState(), cTaskLetter::Hidden) << "no level, no letter";
    announce(makeLevel({{3, 2}}));
    ProgramRoad::frame();
    ASSERT_EQ(letter.getState(), cTaskLetter::FlyingIn);
    EXPECT_TRUE(letter.getMovePicture()->isShown());
    ProgramRoad::runSeconds(0.6f);
    const Vector2 at = letter.getMovePicture()->getPosition();
    EXPECT_LT(at.x, 400.0f);
    EXPECT_GT(at.x, 90.0f);
    EXPECT_GT(at.y, -40.0f);
    EXPECT_LT(at.y, 110.0f);
    waitForLetter(letter);
    EXPECT_FALSE(letter.getMovePicture()->isShown());
    EXPECT_TRUE(letter.isActive()) << "the shown letter pulses";
    EXPECT_EQ(letter.getState(), cTaskLetter::Shown);
}

// ---- drawn where the player is ----------------------------------------------------------------------

// The scene shown with its HUD button, as a hand clicks it, once it has slid in.
void goToScene(ProgramRoad& road, int scene, Engine::cMovableBack& view)
{
    road.handClickAt(cGameView::getInstance()->getSceneButton(scene)->getPosition());
    road.moveMouse(test::kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return view.isVisible() && !view.isMoving(); }, 10.0f));
}

// What the player sees of the letter in the frame drawn now: "" when its picture shows, uncovered.
std::string letterHidden(const cTaskLetter& letter)
{
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    return test::pictureHidden(letter);
}

// A level announced while the player works in production: the letter is drawn there, and the player who
// goes back to the farm finds it drawn on the farm, over the scene and its panels.
TEST_F(TaskLetterTest, ALetterThatCameInProductionIsDrawnOnTheFarm)
{
    cTaskLetter& letter = startWithLetter();
    sGameState& state = *sGameState::instance();
    state.m_manufacture_flag = 0;
    state.m_building_shop_flag = 0;
    cGameView::getInstance()->refreshScene();
    ASSERT_NO_FATAL_FAILURE(goToScene(road, cGameView::ManufactureScene, *cManufacture::getInstance()));
    announce(makeLevel({{3, 2}}));
    waitForLetter(letter);
    EXPECT_EQ(letterHidden(letter), "") << "in production";
    ASSERT_NO_FATAL_FAILURE(goToScene(road, cGameView::FarmScene, *cFarm::getInstance()));
    EXPECT_EQ(letter.getState(), cTaskLetter::Shown);
    EXPECT_EQ(letterHidden(letter), "") << "on the farm";

    // The planted fault: the letter drawn under the farm's ground is seen.
    const float depth = letter.getDeep();
    letter.setDeep(-100.0f);
    EXPECT_NE(letterHidden(letter).find("under the picture"), std::string::npos);
    letter.setDeep(depth);
}

// A level announced while the player is in the market: the task letter comes to the HUD there as on the
// farm, drawn over the square and its stalls, and stays drawn when the player goes back to the farm.
TEST_F(TaskLetterTest, ALetterThatCameInTheMarketIsDrawnThereAndOnTheFarm)
{
    startWithWindows();
    cTaskLetter& letter = *cTaskLetter::getInstance();
    sGameState::instance()->m_market_flag = 0;
    cGameView::getInstance()->refreshScene();
    ASSERT_NO_FATAL_FAILURE(goToScene(road, cGameView::MarketScene, *cMarket::getInstance()));
    announce(makeLevel({{3, 2}}));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getState() == cTaskLetter::Shown; }, 5.0f))
        << "the letter comes in the market";
    EXPECT_EQ(letterHidden(letter), "") << "in the market";
    EXPECT_TRUE(letter.isActive()) << "it pulses there as on the farm";
    ASSERT_NO_FATAL_FAILURE(goToScene(road, cGameView::FarmScene, *cFarm::getInstance()));
    EXPECT_EQ(letter.getState(), cTaskLetter::Shown);
    EXPECT_EQ(letterHidden(letter), "") << "on the farm";

    // The planted fault: the letter drawn under the market's square is seen.
    ASSERT_NO_FATAL_FAILURE(goToScene(road, cGameView::MarketScene, *cMarket::getInstance()));
    const float depth = letter.getDeep();
    letter.setDeep(-20000.0f);
    EXPECT_NE(letterHidden(letter), "");
    letter.setDeep(depth);
}

// A game the player comes back to, on the farm, with a level waiting for him.
struct sWaitingLevelCase
{
    const char* name;
    bool tutorial;
    void (*save)(sGameState& state);
};

void PrintTo(const sWaitingLevelCase& row, std::ostream* out) { *out << row.name; }

// Ten levels behind the player, every lesson done, and the scenario's clock a few seconds before the
// eleventh level ("Harvest more wheat"), which waits for nothing more.
void beforeTheEleventhLevel(sGameState& state)
{
    state.m_level_announced = 0;
    state.m_level_accepted = 0;
    state.m_level.level_number = 9;
    state.m_completed_levels = 10;
    state.m_scenario_clock = 60.0f;
    state.m_market_flag = 0;
    state.m_seeds_flag = 0;
    state.m_tools_flag = 0;
    state.m_manufacture_flag = 0;
    state.m_building_shop_flag = 0;
    for (std::size_t step = 0; step < state.m_tutorial_states.size(); ++step)
        state.m_tutorial_states[step] = 2;
}

const sWaitingLevelCase kWaitingLevels[] = {
    {"an announced level not yet accepted", false, [](sGameState& state) { state.m_level_accepted = 0; }},
    {"a level due while production shows a new building's badge", true,
     [](sGameState& state)
     {
         beforeTheEleventhLevel(state);
         state.m_manufacture_flag = 2;
         state.m_building_shop_flag = 2;
     }},
    {"a level due while the tool shop shows a new tool's badge", true,
     [](sGameState& state)
     {
         beforeTheEleventhLevel(state);
         state.m_tools_flag = 2;
     }},
};

class WaitingLevelOnResume : public LevelWindowsTest, public ::testing::WithParamInterface<sWaitingLevelCase>
{
};

// A game resumed on the farm with a level waiting: the letter flies in and is drawn on the farm, without
// the player visiting another scene first (a new building or tool marked in its scene holds no level).
TEST_P(WaitingLevelOnResume, TheLetterIsDrawnOnTheFarm)
{
    const sWaitingLevelCase& row = GetParam();
    test::setTutorialSwitchIn(road.dataFolder(), row.tutorial);
    ASSERT_NO_FATAL_FAILURE(test::startFirstLevelGame(road, row.save));
    cTaskLetter& letter = *cTaskLetter::getInstance();
    const bool came = ProgramRoad::runUntil(
        [&]
        {
            road.answerAwardOnScreen();
            return letter.getState() == cTaskLetter::Shown;
        },
        30.0f);
    ASSERT_TRUE(came) << "no letter; level announced " << int(sGameState::instance()->m_level_announced);
    EXPECT_TRUE(cFarm::getInstance()->isVisible());
    EXPECT_EQ(letterHidden(letter), "");
}

INSTANTIATE_TEST_SUITE_P(Resumed, WaitingLevelOnResume, ::testing::ValuesIn(kWaitingLevels),
                         [](const ::testing::TestParamInfo<sWaitingLevelCase>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// The hidden letter is not there for the cursor: resting on its spot shows no "A new task!" over what
// lies beneath, and a click there is not its; the letter once shown takes both.
TEST_F(TaskLetterTest, OnlyTheShownLetterTakesTheCursorAndShowsItsTip)
{
    cTaskLetter& letter = startWithLetter();
    const Vector2 spot = letter.getPosition();
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        if (shown)
        {
            announce(makeLevel({{3, 2}}));
            waitForLetter(letter);
        }
        road.moveMouse(Vector2(400.0f, 598.0f));
        ProgramRoad::runSeconds(0.3f);
        EXPECT_EQ(letter.hitTest(spot), shown);
        road.moveMouse(spot);
        ProgramRoad::runSeconds(letter.getWaitTime() + letter.getTipsAlphaChangeTime() + 0.3f);
        EXPECT_EQ(letter.getTipAlpha() > 0.9f, shown) << letter.getTipAlpha();
    }
}

// A click on the letter while its tip shows opens the level's window, which holds the game still: the
// tip goes with the click rather than standing over the window (or over what the cursor rests on next).
TEST_F(TaskLetterTest, TheTipGoesWithTheClickThatOpensTheWindow)
{
    const struct
    {
        const char* name;
        int tutorial_type;
    } cases[] = {{"a level", -1}, {"a lesson", 3}};
    cTaskLetter& letter = startWithLetter();
    for (const auto& level : cases)
    {
        SCOPED_TRACE(level.name);
        announce(level.tutorial_type == -1 ? makeLevel({{3, 2}}) : makeLesson(level.tutorial_type));
        waitForLetter(letter);
        road.moveMouse(letter.getPosition());
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getTipAlpha() >= 1.0f; }, 5.0f));
        ASSERT_TRUE(letter.getTipBack()->isVisible());
        road.click(&letter);
        cLevelInfoBase& window = level.tutorial_type == -1
                                     ? static_cast<cLevelInfoBase&>(*cLevelInfo::getInstance())
                                     : static_cast<cLevelInfoBase&>(*cLevelInfoTutorialLesson::getInstance());
        settle(window);
        ASSERT_TRUE(window.isShown());
        ASSERT_TRUE(isGamePaused());
        EXPECT_FALSE(letter.getTipBack()->isVisible()) << "the tip stands over the window";
        EXPECT_EQ(letter.getTipAlpha(), 0.0f);
        // Off to what lies beside: the tip stays gone once the window is closed.
        road.moveMouse(Vector2(400.0f, 300.0f));
        window.fadeOut();
        settle(window);
        ProgramRoad::runSeconds(1.0f);
        EXPECT_FALSE(letter.getTipBack()->isVisible());
        // Unannounced, so that the next case's letter is the next level's.
        sGameState::instance()->m_level_announced = 0;
        ProgramRoad::runSeconds(0.5f);
        letter.hideLetter();
    }
}

TEST_F(TaskLetterTest, AMoveTimeOfZeroEndsTheFlightInItsFirstFrame)
{
    const auto path = road.dataFolder() / "GameUI" / "TaskLetter.xml";
    std::string layout = test::readFile(path);
    const std::string key = "MoveTime=\"";
    for (std::size_t at = layout.find(key); at != std::string::npos; at = layout.find(key, at + 1))
    {
        const std::size_t value = at + key.size();
        layout.replace(value, layout.find('"', value) - value, "0");
    }
    writeData("GameUI/TaskLetter.xml", layout);
    cTaskLetter& letter = startWithLetter();
    ASSERT_EQ(letter.getMoveTime(), 0.0f);
    announce(makeLevel({{3, 2}}));
    ProgramRoad::frame();
    ProgramRoad::frame();
    EXPECT_EQ(letter.getState(), cTaskLetter::Shown);
}

TEST_F(TaskLetterTest, TheTextsShowOnlyTheMissingLevelsAndTheClickWaitsForThem)
{
    cTaskLetter& letter = startWithLetter();
    cGame& game = *cGame::getInstance();
    sGameState& state = *sGameState::instance();
    sLevelAvailableEvent level = makeLevel({{3, 2}});
    level.manufacture_level = state.getManufactureLevel() + 1;
    announce(level);
    waitForLetter(letter);
    EXPECT_TRUE(letter.getManufactureText()->isShown());
    EXPECT_EQ(letter.getManufactureText()->getText(), std::to_wstring(level.manufacture_level));
    EXPECT_FALSE(letter.getFarmText()->isShown());
    EXPECT_FALSE(letter.getMarketText()->isShown());
    road.click(&letter);
    EXPECT_EQ(letter.getState(), cTaskLetter::Shown) << "the player lacks a level";
    EXPECT_FALSE(cLevelInfo::getInstance()->isShown());
    EXPECT_EQ(test::risingWordsOn(*letter.getParent()),
              L"First reach production level " + std::to_wstring(level.manufacture_level))
        << "the refused click says nothing";

    // Enough manufacture experience for the next level hides the text.
    const std::vector<sExperienceLevel>& ladder = game.getManufactureLevels();
    game.addManufactureExperience(ladder.front().threshold, false);
    ASSERT_GE(state.getManufactureLevel(), level.manufacture_level);
    EXPECT_FALSE(letter.getManufactureText()->isShown());
    game.setPause(true);
    cTaskLetter::onClick(&letter);
    EXPECT_EQ(letter.getState(), cTaskLetter::Shown) << "nothing while paused";
    game.setPause(false);
    road.click(&letter);
    EXPECT_EQ(letter.getState(), cTaskLetter::Hidden);
    EXPECT_FALSE(letter.isActive());
    EXPECT_TRUE(cLevelInfo::getInstance()->isShown());
}

// The red figures beside the letter read as a count: its tip says which levels the task waits for, and
// says "A new task!" again once the player has them.
TEST_F(TaskLetterTest, TheTipNamesTheLevelsTheTaskWaitsFor)
{
    cTaskLetter& letter = startWithLetter();
    sGameState& state = *sGameState::instance();
    const std::int32_t production = state.getManufactureLevel() + 1;
    const std::int32_t farm = state.getFarmLevel() + 1;
    const std::int32_t market = state.getMarketLevel() + 2;
    const struct
    {
        bool production, farm, market;
        std::wstring tip;
    } cases[] = {
        {false, false, false, L"A new task!"},
        {true, false, false, L"A new task: it opens at production level " + std::to_wstring(production)},
        {false, true, true,
         L"A new task: it opens at farm level " + std::to_wstring(farm) + L" and market level " +
             std::to_wstring(market)},
        {true, true, true,
         L"A new task: it opens at production level " + std::to_wstring(production) + L", farm level " +
             std::to_wstring(farm) + L" and market level " + std::to_wstring(market)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(wideToUtf8(row.tip));
        sLevelAvailableEvent level = makeLevel({{3, 2}});
        level.manufacture_level = row.production ? production : 1;
        level.farm_level = row.farm ? farm : 1;
        level.market_level = row.market ? market : 1;
        announce(level);
        waitForLetter(letter);
        road.moveMouse(letter.getPosition());
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getTipAlpha() >= 1.0f; }, 5.0f));
        const std::vector<std::wstring> tip = letter.getTipTexts();
        ASSERT_FALSE(tip.empty());
        EXPECT_EQ(tip.front(), row.tip);
        road.moveMouse(Vector2(400.0f, 300.0f));
        sGameState::instance()->m_level_announced = 0;
        ProgramRoad::runSeconds(0.5f);
        letter.hideLetter();
    }
}

TEST_F(TaskLetterTest, AClickWhileTheLetterFliesDoesNothingAndALessonOpensItsOwnWindow)
{
    cTaskLetter& letter = startWithLetter();
    sLevelAvailableEvent lesson = makeLevel({});
    lesson.tutorial_type = 3;
    announce(lesson);
    ProgramRoad::frame();
    ASSERT_EQ(letter.getState(), cTaskLetter::FlyingIn);
    cTaskLetter::onClick(&letter);
    EXPECT_EQ(letter.getState(), cTaskLetter::FlyingIn);
    waitForLetter(letter);
    cTaskLetter::onClick(&letter);
    EXPECT_TRUE(cLevelInfoTutorialLesson::getInstance()->isShown());
    EXPECT_FALSE(cLevelInfo::getInstance()->isShown());
}

TEST_F(TaskLetterTest, TheLetterStaysAwayWhileTheAnnouncementIsOpenAndComesBackIfItIsNotAccepted)
{
    cTaskLetter& letter = startWithLetter();
    announce(makeLevel({{3, 2}}));
    waitForLetter(letter);
    cTaskLetter::onClick(&letter);
    cLevelInfo& window = *cLevelInfo::getInstance();
    ASSERT_TRUE(window.isShown());
    ProgramRoad::runSeconds(1.0f);
    EXPECT_EQ(letter.getState(), cTaskLetter::Hidden) << "the window is open";
    // The window closes without the level accepted (as after loading a game): the letter flies in again.
    window.fadeOut();
    settle(window);
    EXPECT_NE(letter.getState(), cTaskLetter::Hidden);
}

// ---- pressed the moment it appears ---------------------------------------------------------------------

class TheLetterAppearing : public test::PlayedGameTest<>
{
};

// The letter flies in from above the screen over the HUD's bar and its scene buttons. A press on it in
// each of the first frames it is seen, on the part of it in sight, opens the task's window, and that is
// all: the greyed production button it passes over keeps still.
TEST_F(TheLetterAppearing, APressOnItInItsFirstFramesInSightOpensItAlone)
{
    constexpr int kFramesPressed = 8;
    int pressed = 0;
    for (int frames = 0; pressed < kFramesPressed; ++frames)
    {
        test::startFirstLevelGame(road, [](sGameState& s) { s.m_level_accepted = 0; });
        cTaskLetter& letter = *cTaskLetter::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getState() == cTaskLetter::FlyingIn; }, 5.0f));
        for (int n = 0; n < frames; ++n)
            ProgramRoad::frame();
        ASSERT_EQ(letter.getState(), cTaskLetter::FlyingIn);
        const RectF seen = test::screenRectOf(*letter.getMovePicture());
        if (seen.bottom > 1.0f)
        {
            SCOPED_TRACE("pressed " + std::to_string(frames) + " frames into the flight");
            const Vector2 point(seen.center().x, std::max(seen.top, 0.0f) / 2.0f + seen.bottom / 2.0f);
            const test::sPressOutcome outcome = test::pressAndWatch(road, point);
            EXPECT_EQ(outcome.answers, unsigned(test::kWindow)) << outcome.describe();
            EXPECT_TRUE(cLevelInfo::getInstance()->isVisible());
            ++pressed;
        }
        shutdown();
        sGameState::instance()->reset(true);
    }
}

} // namespace
