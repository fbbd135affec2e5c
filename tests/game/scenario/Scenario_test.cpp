// The scenario: times read from the file, the timeline's order and its frames, the tutorial's hold
// on levels, what each kind of event changes, and the current level's nested events and lessons.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/scenario/cGameplay.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/scenario/sAdditionalTaskAvailEvent.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/scenario/sMoneyChangeEvent.h"
#include "game/scenario/sPopularityChangeEvent.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeMarket.h"
#include "tests/support/FrameTime.h"

namespace
{

// Drives the scenario from small XML texts through to the game state. The cGameplay constructor
// sorts and numbers the events and fits the saved clock to them; update then moves the clock by
// the frame's time and executes what is due. A level that fires becomes the state's current level,
// which runs its nested events and completion by its own update. All tests share the one
// sGameState, so it is reset around each test and inside loops over cases. State that a timeline
// should resume from must be set before the timeline is built.
std::unique_ptr<Engine::cXML> tree(const std::string& text)
{
    return Engine::cXML::fromBytes(text, "Gameplay.xml");
}

// An empty result means that the action threw nothing. Only Engine::cString is caught; an
// exception of another type passes through and fails the test.
std::string scenarioErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cString& error)
    {
        return error.narrow();
    }
    return "";
}

// The expected time is what remains after parsing into 7:8:9, whether or not the parse failed.
struct TimeCase
{
    const char* text;
    sTimeOfDay expected;
    const char* error;
};

TEST(TimeOfDay, ParsesHoursMinutesAndSeconds)
{
    // Two parts are enough and leave the third alone, while fewer than two are an error that
    // changes nothing. Numbers are not brought into range, so 90 minutes stay 90, but one too
    // large for 32 bits stops at UINT32_MAX.
    const TimeCase cases[] = {
        {"1:2:3", {1, 2, 3}, ""},
        {"0:90:0", {0, 90, 0}, ""},
        {"12:30", {12, 30, 9}, ""}, // the seconds stay as they were
        {" 4:5:6 trailing", {4, 5, 6}, ""},
        {"99999999999:0:0", {UINT32_MAX, 0, 0}, ""},
        {"1-2-3", {7, 8, 9}, "Invalid time format"},
        {"", {7, 8, 9}, "Invalid time format"},
        {"12", {7, 8, 9}, "Invalid time format"},
        {":1:2", {7, 8, 9}, "Invalid time format"},
    };
    for (const TimeCase& c : cases)
    {
        // Parts that start at distinct values other than zero show which of them the parse left
        // untouched.
        sTimeOfDay time{7, 8, 9};
        EXPECT_EQ(scenarioErrorOf([&] { time.parse(std::wstring(c.text, c.text + std::strlen(c.text))); }), c.error)
            << c.text;
        EXPECT_EQ(time, c.expected) << c.text;
    }
    EXPECT_EQ((sTimeOfDay{0, 90, 0}).toSeconds(), 5400.0f);
    EXPECT_EQ((sTimeOfDay{123, 0, 0}).toText(false), L"123:00:00");
    sTimeOfDay clock;
    clock.setSeconds(100.7f);
    EXPECT_EQ(clock, (sTimeOfDay{0, 1, 40}));
    EXPECT_FALSE(clock.isZero());
    EXPECT_TRUE(sTimeOfDay().isZero());
}

// A game state of a new game, a frame clock and, on demand, a tutorial and a market.
class ScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override { sGameState::instance()->reset(true); }
    void TearDown() override { sGameState::instance()->reset(true); }

    // The constant is set before the manager is built, so that it is in place from the manager's
    // constructor on.
    void enableTutorial()
    {
        constants.set(L"Tutorial", L"enable", L"1");
        tutorial = std::make_unique<cTutorialManager>();
    }

    // Bound once to the single instance. A reset changes that object in place, so the reference
    // stays good throughout a test.
    sGameState& state = *sGameState::instance();
    // The time that update() without an argument advances by; tests set delta to choose the length
    // of the next frame.
    test::FrameTime frame{1.0f};
    test::FakeConstants constants;
    // Declared after the constants and therefore destroyed before them. It stays empty unless
    // enableTutorial is called, so a test has no tutorial by default.
    std::unique_ptr<cTutorialManager> tutorial;
};

// Money events (Value is the gift) at the given times, in that document order.
std::string moneyEvents(std::initializer_list<std::pair<const char*, int>> events)
{
    std::string text = "<Gameplay><Events>";
    for (const auto& [time, value] : events)
        text += std::string("<E Type=\"1\" Time=\"") + time + "\"><Data Value=\"" + std::to_string(value) + "\"/></E>";
    return text + "</Events></Gameplay>";
}

TEST_F(ScenarioTest, LoadingSortsByTimeKeepingTheOrderOfEqualTimes)
{
    // Kinds 17 and -1 name no event and are left out, which leaves four of the six. The level at
    // 30 s stands first in the text but comes last in time, and the two gifts at 20 s can be told
    // apart only by their values.
    const auto root = tree("<G><FailCoefs><C coef=\"0.5\"/><C/></FailCoefs><Events>"
                           "<E Type=\"10\" Time=\"0:0:30\"/>"
                           "<E Type=\"1\" Time=\"0:0:20\"><Data Value=\"1\"/></E>"
                           "<E Type=\"17\" Time=\"0:0:1\"/>"
                           "<E Type=\"-1\" Time=\"0:0:1\"/>"
                           "<E Type=\"1\" Time=\"0:0:20\"><Data Value=\"2\"/></E>"
                           "<E Type=\"10\" Time=\"0:0:10\"/>"
                           "</Events></G>");
    cGameplay timeline(*root);
    const auto& events = timeline.getEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]->type, sBaseEvent::kLevelAvailable);
    EXPECT_EQ(static_cast<sMoneyChangeEvent&>(*events[1]).value, 1);
    EXPECT_EQ(static_cast<sMoneyChangeEvent&>(*events[2]).value, 2);
    // Indexes are given after sorting, so they match the place in the list and not the place in
    // the text.
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i]->index, static_cast<std::int32_t>(i));
    // Levels are numbered in time order too: the one at 10 s is level 0 although it is written
    // after the one at 30 s.
    EXPECT_EQ(static_cast<sLevelAvailableEvent&>(*events[0]).level_number, 0);
    EXPECT_EQ(static_cast<sLevelAvailableEvent&>(*events[3]).level_number, 1);
    // The length is the time of the last event, here 30 s.
    EXPECT_EQ(timeline.getLength(), (sTimeOfDay{0, 0, 30}));
    // A coefficient without its attribute still takes its place in the list, as 0.
    EXPECT_EQ(timeline.getFailCoefficients(), (std::vector<float>{0.5f, 0.0f}));
}

TEST_F(ScenarioTest, AMalformedTimeFailsAndAnAbsentOneIsMidnight)
{
    EXPECT_EQ(scenarioErrorOf([] { cGameplay timeline(*tree("<G><Events><E Type=\"1\" Time=\"1-2-3\"/></Events></G>")); }),
              "Invalid time format");
    // A constructor that throws must leave no half-built timeline behind as the instance.
    EXPECT_EQ(cGameplay::getInstance(), nullptr);
    cGameplay timeline(*tree("<G><Events><E Type=\"1\"/></Events></G>"));
    ASSERT_EQ(timeline.getEvents().size(), 1u);
    EXPECT_TRUE(timeline.getEvents()[0]->time.isZero());
}

TEST_F(ScenarioTest, ASavedClockResumesAtTheFirstLaterEvent)
{
    // 0:1:40 is 100 s, already behind a clock of 100.7 s, and 0:1:41 is 101 s, still ahead. The
    // next event is therefore the one at index 1, and the first gift is not paid again.
    state.m_scenario_clock = 100.7f;
    cGameplay timeline(*tree(moneyEvents({{"0:1:40", 1}, {"0:1:41", 2}})));
    EXPECT_EQ(timeline.getNextIndex(), 1u);
}

// A save written while the scenario's levels stood at other times (an earlier build): the save names its
// level and the levels completed, not the time its level came at. The game goes on with the events after
// its level, none passed by.
struct SavedTiming
{
    // The fields from completed to clock are what the save holds; resumed_clock and next are what
    // the constructor must make of them.
    const char* what;
    std::int32_t completed;
    bool announced;
    bool accepted;
    std::int32_t level;
    float clock;
    float resumed_clock;
    std::size_t next;
};

// The saved clock is kept when it lies between the current level and the one after it. Otherwise
// it is set to the current level's time in this timeline, and the next event is the one that
// follows the level.
TEST_F(ScenarioTest, ASaveOfAnEarlierTimingGoesOnAfterItsLevel)
{
    // Money at 1 s, levels 0, 1 and 2 at 6 s, 11 s and 20 s, money at 12 s and 21 s.
    const std::string events = "<G><Events><E Type=\"1\" Time=\"0:0:1\"><Data Value=\"1\"/></E>"
                               "<L Type=\"10\" Time=\"0:0:6\"/><L Type=\"10\" Time=\"0:0:11\"/>"
                               "<E Type=\"1\" Time=\"0:0:12\"><Data Value=\"2\"/></E>"
                               "<L Type=\"10\" Time=\"0:0:20\"/>"
                               "<E Type=\"1\" Time=\"0:0:21\"><Data Value=\"4\"/></E></Events></G>";
    // In time order the indexes are money 0, level 0 at 1, level 1 at 2, money 3, level 2 at 4,
    // money 5. With level 1 done, a clock of 15 s lies between 11 s and 20 s and stays, while 66 s
    // and 8 s both become 11 s. Before any level, 30 s is pulled back to 5 s, one second short of
    // the first. In the last case the record does not fit the three completed levels, so the clock
    // stays at 66 s, past everything, and the next index wraps to 0.
    const SavedTiming cases[] = {
        {"no level yet, before the first", 0, false, false, 0, 4.0f, 4.0f, 1},
        {"no level yet, the clock past the first", 0, false, false, 0, 30.0f, 5.0f, 1},
        {"the first level announced at its old time", 0, true, false, 0, 60.0f, 6.0f, 2},
        {"the second level running since its old time", 1, false, true, 1, 65.0f, 11.0f, 3},
        {"the second level running at this timing", 1, false, true, 1, 11.0f, 11.0f, 3},
        {"the second level done, its window still open", 1, false, false, 1, 66.0f, 11.0f, 3},
        {"between the second and third level, past the third", 2, false, false, 1, 66.0f, 11.0f, 3},
        {"between the second and third level, before its own", 2, false, false, 1, 8.0f, 11.0f, 3},
        {"between the second and third level at this timing", 2, false, false, 1, 15.0f, 15.0f, 4},
        {"after the last level", 3, false, false, 2, 20.5f, 20.5f, 5},
        {"an empty level record after three levels", 3, false, false, 0, 66.0f, 66.0f, 0},
    };
    for (const SavedTiming& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The constructor of the case before may have moved the clock, so each case starts from a
        // new game.
        state.reset(true);
        state.m_scenario_clock = c.clock;
        state.m_completed_levels = c.completed;
        state.m_level_announced = c.announced ? 1 : 0;
        state.m_level_accepted = c.accepted ? 1 : 0;
        state.m_level.level_number = c.level;
        cGameplay timeline(*tree(events));
        EXPECT_FLOAT_EQ(state.m_scenario_clock, c.resumed_clock);
        EXPECT_EQ(timeline.getNextIndex(), c.next);
    }
}

// A new game after one whose level came at another time: the clock loads as saved, moved by nothing.
TEST_F(ScenarioTest, AResetGameKeepsNoLevelTimeOfTheGameBefore)
{
    // A level time of 65 s lies far from the 11 s this level has in the timeline below. Left
    // behind by the reset, it could be mistaken for the time of the next game's level.
    state.m_level.level_number = 1;
    state.m_level.time = {0, 1, 5};
    state.reset(true);
    EXPECT_TRUE(state.m_level.time.isZero());
    state.m_completed_levels = 1;
    state.m_level.level_number = 1;
    // Half a second after level 1 at 11 s and before the gift at 12 s, so the clock fits as it is
    // and index 2 comes next.
    state.m_scenario_clock = 11.5f;
    cGameplay timeline(*tree("<G><Events><L Type=\"10\" Time=\"0:0:6\"/><L Type=\"10\" Time=\"0:0:11\"/>"
                             "<E Type=\"1\" Time=\"0:0:12\"><Data Value=\"2\"/></E></Events></G>"));
    EXPECT_FLOAT_EQ(state.m_scenario_clock, 11.5f);
    EXPECT_EQ(timeline.getNextIndex(), 2u);
}

TEST_F(ScenarioTest, OneEventAFrameAtItsOwnTimeThenTheTimelineLoops)
{
    cGameplay timeline(*tree(moneyEvents({{"0:0:0", 1000}, {"0:0:2", 10}, {"0:0:2", 20}, {"0:0:5", 300}})));
    // The event at 0:0:0 waits for the loop.
    EXPECT_EQ(timeline.getNextIndex(), 1u);
    // The clock would reach 3 s, but the event due at 2 s pulls it back to its own time. The
    // second event at 2 s waits for the next frame.
    frame.delta = 3.0f;
    timeline.update();
    EXPECT_EQ(state.getMoney(), 10);
    EXPECT_EQ(state.m_scenario_clock, 2.0f);
    // No time passes, yet the second event at 2 s is already due and fires: 10 + 20 = 30.
    frame.delta = 0.0f;
    timeline.update();
    EXPECT_EQ(state.getMoney(), 30);
    EXPECT_EQ(state.m_scenario_clock, 2.0f);
    // 2 s and 10 s would make 12 s. The event at 5 s fires, and as it is the last one, the clock
    // and the next index go back to 0.
    frame.delta = 10.0f;
    timeline.update();
    EXPECT_EQ(state.getMoney(), 330);
    EXPECT_EQ(state.m_scenario_clock, 0.0f);
    EXPECT_EQ(timeline.getNextIndex(), 0u);
    // In the new round the event at 0:0:0 is due at once, without any time passing: 330 + 1000 =
    // 1330.
    frame.delta = 0.0f;
    timeline.update();
    EXPECT_EQ(state.getMoney(), 1330);
}

TEST_F(ScenarioTest, AnEmptyTimelineDoesNothing)
{
    // There is not even a list of events here. The clock must stand still although the frame lasts
    // one second.
    cGameplay timeline(*tree("<G/>"));
    timeline.update();
    EXPECT_EQ(state.m_scenario_clock, 0.0f);
}

// The steps in done_steps are marked with state 2 before the question is asked. A hold of 0 lets
// the level come; otherwise it is the number of seconds by which the level is put off.
struct GateCase
{
    std::int32_t level;
    std::vector<int> done_steps;
    int tools_flag;
    int manufacture_flag;
    float hold;
};

TEST_F(ScenarioTest, TheTutorialHoldsLevelsUntilTheirLessonsAreDone)
{
    // Levels 4, 6 and 9 each have a hold of their own, and the table shows it lifted by step 19
    // for level 4 and by step 31 for level 6. Level 2 stands for the others: it waits half a
    // second when the first step of a pair is done and the second is not, the pairs being 32 and
    // 33, 20 and 26, 34 and 42. A flag of 2 also holds it while the matching pair has not been
    // started.
    const GateCase cases[] = {
        {4, {}, 0, 0, 5.0f},
        {4, {19}, 2, 2, 0.0f}, // levels 4, 6 and 9 ask only their own step
        {9, {}, 0, 0, 5.0f},
        {6, {}, 0, 0, 0.5f},
        {6, {31}, 0, 0, 0.0f},
        {2, {}, 0, 0, 0.0f},
        {2, {}, 2, 0, 0.5f},
        {2, {32, 33}, 2, 0, 0.0f}, // a new tool after the tool shop's lesson holds nothing
        {2, {32}, 0, 0, 0.5f},
        {2, {32, 33}, 0, 0, 0.0f},
        {2, {20}, 0, 0, 0.5f},
        {2, {20, 26}, 0, 0, 0.0f},
        {2, {}, 0, 2, 0.5f},
        {2, {34}, 0, 0, 0.5f},
        {2, {34, 42}, 0, 0, 0.0f},
        {2, {34, 42}, 0, 2, 0.0f}, // a new building after the production lesson holds nothing
    };
    for (const GateCase& c : cases)
    {
        state.reset(true);
        for (int step : c.done_steps)
            state.m_tutorial_states[step] = 2;
        state.m_tools_flag = c.tools_flag;
        state.m_manufacture_flag = c.manufacture_flag;
        // The answer comes from the level number and the game state alone. No tutorial exists in
        // this test, so whether a hold applies at all is decided by the caller.
        EXPECT_EQ(cGameplay::levelHoldTime(c.level), c.hold) << "level " << c.level;
    }
}

TEST_F(ScenarioTest, AHeldLevelFiresOnceItsLessonIsDone)
{
    const std::string levels = "<G><Events><L Type=\"10\" Time=\"0:0:1\"/><L Type=\"10\" Time=\"0:0:2\"/>"
                               "<L Type=\"10\" Time=\"0:0:3\"/><L Type=\"10\" Time=\"0:0:4\"/>"
                               "<L Type=\"10\" Time=\"0:0:5\"/><L Type=\"10\" Time=\"0:0:9\"/></Events></G>";
    // A game saved after the fourth level (level 3, at 0:0:4).
    const auto afterFourLevels = [this]
    {
        // Half a second after level 3 and half a second before level 4, so the clock is kept on
        // loading and level 4 is next.
        state.m_scenario_clock = 4.5f;
        state.m_completed_levels = 4;
        state.m_level.level_number = 3;
    };
    afterFourLevels();
    // Without the tutorial nothing is held.
    {
        // The braces end this timeline before the second one is built below.
        cGameplay timeline(*tree(levels));
        // 4.5 s and a frame of 1 s pass the level's 5 s, so it fires at once.
        timeline.update();
        EXPECT_EQ(state.m_level_announced, 1);
        EXPECT_EQ(state.m_level.level_number, 4);
    }
    // The first part has announced level 4, and that must be gone before the same save is tried
    // with the tutorial.
    state.reset(true);
    enableTutorial();
    afterFourLevels();
    cGameplay timeline(*tree(levels));
    timeline.update();
    EXPECT_EQ(state.m_level_announced, 0);
    // Held before 5 s: the clock stops at 0, never below.
    EXPECT_EQ(state.m_scenario_clock, 0.0f);
    state.m_tutorial_states[19] = 2;
    // From 0 a frame of 5 s just reaches the level. The hold moved the clock back but not the next
    // index, so level 4 fires and the earlier levels do not come again.
    frame.delta = 5.0f;
    timeline.update();
    EXPECT_EQ(state.m_level_announced, 1);
    EXPECT_EQ(state.m_level.level_number, 4);
}

TEST_F(ScenarioTest, ANegativeOrNoNumberClockStartsAtZero)
{
    // NAN compares false with every time, so a clock left at it would never reach an event; a
    // negative one would only delay them all.
    for (float saved : {-30.0f, NAN})
    {
        state.m_scenario_clock = saved;
        cGameplay timeline(*tree(moneyEvents({{"0:0:1", 5}})));
        EXPECT_EQ(state.m_scenario_clock, 0.0f);
        EXPECT_EQ(timeline.getNextIndex(), 0u);
    }
}

// ---- event kinds -----------------------------------------------------------------------------------

std::unique_ptr<sBaseEvent> loadScenarioEvent(const std::string& text)
{
    const auto root = tree(text);
    int kind = -1;
    parseInt(kind, root->getAttribute(L"Type"));
    std::unique_ptr<sBaseEvent> event = sBaseEvent::create(kind);
    // load fills in what the element says. The index stays 0, since a timeline gives it only after
    // sorting.
    event->load(*root);
    return event;
}

// One event with the state it starts from and the checks made on the state after its execute.
struct KindCase
{
    const char* xml;
    std::function<void(sGameState&)> before;
    std::function<void(const sGameState&)> check;
};

TEST_F(ScenarioTest, EventKindsChangeTheGameState)
{
    // Money stays within its range: 300 - 500 ends at 0, and 2000000000 twice would overflow, so
    // it ends at INT32_MAX. Marks go up only where there is something to offer: not for building
    // 18, nor for a counter or place with price 0. The counter index 6 has an empty check, because
    // the event only has to return.
    const KindCase cases[] = {
        {R"(<E Type="1" Time="0:0:1"><Data Value="-500"/></E>)", [](sGameState& s) { s.m_money = 300; },
         [](const sGameState& s) { EXPECT_EQ(s.m_money, 0); }},
        {R"(<E Type="1" Time="0:0:1"><Data Value="2000000000"/></E>)", [](sGameState& s) { s.m_money = 2000000000; },
         [](const sGameState& s) { EXPECT_EQ(s.m_money, INT32_MAX); }},
        {R"(<E Type="2" Time="0:0:1"/>)", [](sGameState&) {}, [](const sGameState& s) { EXPECT_EQ(s.m_seeds_flag, 2); }},
        {R"(<E Type="3" Time="0:0:1"/>)", [](sGameState&) {}, [](const sGameState& s) { EXPECT_EQ(s.m_tools_flag, 2); }},
        {R"(<E Type="13" Time="0:0:1"/>)", [](sGameState&) {},
         [](const sGameState& s) { EXPECT_EQ(s.m_manufacture_flag + s.m_building_shop_flag, 4); }},
        {R"(<E Type="4" Time="0:0:1"><Data DepotType="0" upgrade="1"/></E>)", [](sGameState&) {},
         [](const sGameState& s)
         {
             // One event changes three things: the building's limit, its own mark and the flag of
             // the production scene.
             EXPECT_EQ(s.m_upgrade_limits[0].second, 1);
             EXPECT_EQ(s.m_new_marks[sGameState::kMarkBuildings], 1);
             EXPECT_EQ(s.m_manufacture_flag, 2);
         }},
        {R"(<E Type="4" Time="0:0:1"><Data DepotType="18" upgrade="1"/></E>)", [](sGameState&) {},
         [](const sGameState& s) { EXPECT_EQ(s.m_new_marks[sGameState::kMarkBuildings + 18], 0); }},
        {R"(<E Type="5" Time="0:0:1"><Data DepotType="0" upgrade="2"/></E>)",
         [](sGameState& s) { s.m_upgrade_limits[sGameState::kWarehouseLimit] = {1, 0}; },
         [](const sGameState& s)
         {
             // The limit is raised from 1 to 2 all the same; only the mark is held back.
             EXPECT_EQ(s.m_upgrade_limits[sGameState::kWarehouseLimit].first, 2);
             EXPECT_EQ(s.m_new_marks[sGameState::kMarkWarehouseUpgrade], 0); // not at its limit
         }},
        {R"(<E Type="5" Time="0:0:1"><Data DepotType="1" upgrade="1"/></E>)", [](sGameState&) {},
         [](const sGameState& s) { EXPECT_EQ(s.m_new_marks[sGameState::kMarkWaterSourceUpgrade], 1); }},
        {R"(<E Type="6" Time="0:0:1"><Data DepotType="3" upgrade="2"/></E>)",
         [](sGameState& s) { s.m_upgrade_limits[sGameState::kFirstLuxuryLimit + 3] = {1, 0}; },
         [](const sGameState& s) { EXPECT_EQ(s.m_upgrade_limits[sGameState::kFirstLuxuryLimit + 3].first, 2); }},
        {R"(<E Type="7" Time="0:0:1"><Data upgrade="0"/></E>)", [](sGameState& s) { s.m_counter_limit = 2; },
         [](const sGameState& s) { EXPECT_EQ(s.m_counter_limit, 0); }},
        {R"(<E Type="8" Time="0:0:1"><Data index="2" price="700"/></E>)", [](sGameState&) {},
         [](const sGameState& s)
         {
             EXPECT_EQ(s.m_counters[2].price, 700);
             EXPECT_EQ(s.m_new_marks[sGameState::kMarkCounters + 2], 1);
         }},
        {R"(<E Type="8" Time="0:0:1"><Data index="2"/></E>)", [](sGameState&) {}, // price 0: skipped
         [](const sGameState& s) { EXPECT_EQ(s.m_new_marks[sGameState::kMarkCounters + 2], 0); }},
        {R"(<E Type="8" Time="0:0:1"><Data index="6" price="5"/></E>)", [](sGameState&) {}, [](const sGameState&) {}},
        {R"(<E Type="9" Time="0:0:1"><Data index="3" price="900"/></E>)", [](sGameState&) {},
         [](const sGameState& s) { EXPECT_EQ(s.m_places[3].price, 900); }},
        {R"(<E Type="9" Time="0:0:1"><Data index="3" price="0"/></E>)", [](sGameState&) {},
         [](const sGameState& s) { EXPECT_EQ(s.m_new_marks[sGameState::kMarkPlaces + 3], 0); }},
        {R"(<E Type="11" Time="0:0:1"><Data upgrade="6"/></E>)",
         [](sGameState& s) { s.m_owned_field_count = s.m_field_limit = 4; },
         [](const sGameState& s)
         {
             // All 4 allowed fields are owned, so raising the limit to 6 gives the player
             // something new to buy and the mark goes up.
             EXPECT_EQ(s.m_field_limit, 6);
             EXPECT_EQ(s.m_new_marks[sGameState::kMarkFieldOffer], 1);
         }},
        {R"(<E Type="15" Time="0:0:1"><Data/></E>)", [](sGameState&) {},
         [](const sGameState& s)
         {
             EXPECT_EQ(s.m_luxury_flag, 2);
             EXPECT_EQ(s.m_upgrade_limits[sGameState::kFirstLuxuryLimit], (sUpgradeLimit{3, -1}));
         }},
        {R"(<E Type="0" Time="0:0:1"><Data><P ProductType="4" Value="25" Demand="2"/><P ProductType="5" Demand="1"/></Data></E>)",
         [](sGameState& s) { s.m_customer_timer = 100.0f; },
         [](const sGameState& s)
         {
             // The interval is a minute over the sum of demands: 60 / (2 + 1) = 20 s. A timer of
             // 100 s is cut down to it, or the next customer would still keep to the old, longer
             // wait. With a sum of 0, as in the last case, the interval is 60 s and no division by
             // zero takes place.
             EXPECT_EQ(s.m_products[4].base_price, 25);
             EXPECT_EQ(s.m_products[4].demand, 2.0f);
             EXPECT_EQ(s.m_customer_interval, 20.0f);
             EXPECT_EQ(s.m_customer_timer, 20.0f);
         }},
        {R"(<E Type="0" Time="0:0:1"><Data><P ProductType="4" Demand="0"/></Data></E>)", [](sGameState&) {},
         [](const sGameState& s) { EXPECT_EQ(s.m_customer_interval, 60.0f); }},
    };
    for (const KindCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        state.reset(true);
        c.before(state);
        // The event is gone before the check runs, so the state has to hold everything it changed.
        loadScenarioEvent(c.xml)->execute();
        c.check(state);
    }
}

TEST_F(ScenarioTest, ATaskCustomerIsAskedOfTheMarket)
{
    const auto event = loadScenarioEvent(R"(<E Type="12" Time="0:0:1"><Data waitTime="0:1:0" completeTime="0:2:30" )"
                                 R"(peopleType="3" productType="7" count="12" price="40"/></E>)");
    // No market: nothing happens.
    event->execute();
    // From here until the end of the test the event finds a market, and the fake one records each
    // request instead of making a customer.
    test::FakeMarket market;
    event->execute();
    ASSERT_EQ(market.spawned.size(), 1u);
    const auto& call = market.spawned[0];
    EXPECT_EQ(call.type, 3);
    EXPECT_EQ(call.product, 7);
    EXPECT_EQ(call.goal_waypoint, -1);
    EXPECT_EQ(call.task_price, 40);
    EXPECT_EQ(call.task_count, 12);
    // Both times are handed over in seconds: 0:2:30 is 150 and 0:1:0 is 60.
    EXPECT_EQ(call.total_time, 150.0f);
    EXPECT_EQ(call.offer_time, 60.0f);
    EXPECT_FALSE(call.served || call.accepted);
    EXPECT_EQ(market.kontrakt_avail_sounds, 0);
    // The sound depends on the market's answer to the request. With the fake's default answer none
    // was asked for; with 4 it is.
    market.spawn_answer = 4;
    event->execute();
    EXPECT_EQ(market.kontrakt_avail_sounds, 1);
}

TEST_F(ScenarioTest, DataDefaultsAndRecordsAreByteExact)
{
    const auto task = loadScenarioEvent(R"(<E Type="12" Time="1:2:3"/>)");
    cSaveWriter out;
    task->write(out);
    std::vector<std::uint8_t> expected;
    // First the base record of kind, time and index, then two times of three words each, then
    // people and product at -1 for none, then count and price at 0. The element has no Data, so
    // these are all defaults.
    for (std::int32_t word : {12, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0})
        for (int b = 0; b < 4; ++b)
            expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> (8 * b)));
    EXPECT_EQ(out.bytes(), expected);

    // create also builds the kinds that cannot be nested, such as 10 and 14 to 16. Without a Data
    // element each kind must come through on its defaults.
    for (int kind = 0; kind <= 16; ++kind)
    {
        const auto event = loadScenarioEvent("<E Type=\"" + std::to_string(kind) + "\" Time=\"0:0:7\"/>");
        cSaveWriter first_out;
        event->write(first_out);
        std::unique_ptr<sBaseEvent> copy = sBaseEvent::create(kind);
        cSaveReader in(first_out.bytes(), "save", first_out.size());
        copy->read(in);
        cSaveWriter second_out;
        event->clone()->write(second_out);
        EXPECT_EQ(first_out.bytes(), second_out.bytes()) << kind;
    }
}

// The little-endian bytes of 32-bit words; a float word is its bit pattern.
std::vector<std::uint8_t> wordBytes(std::initializer_list<std::uint32_t> words)
{
    // Shifting takes the lowest byte first whatever the byte order of the machine.
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : words)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    return bytes;
}

std::uint32_t floatWord(float value)
{
    std::uint32_t word = 0;
    // The bits are copied, not converted: 0.5 becomes 0x3F000000, where a cast would give 0.
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// The record holds all the bytes expected for the event, its base record included.
struct RecordCase
{
    const char* xml;
    std::vector<std::uint8_t> record;
};

TEST_F(ScenarioTest, EachKindWritesItsFieldsAfterTheBaseRecordInOrder)
{
    // Every event here is the 4th of its list at 2:3:4: the base record is type, 2, 3, 4, 3.
    const auto base = [](std::uint32_t kind) { return wordBytes({kind, 2, 3, 4, 3}); };
    const auto join = [](std::vector<std::uint8_t> head, const std::vector<std::uint8_t>& tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Kind 0 writes its list twice, each time the count and then product, value and demand per
    // entry. An absent value, depot or product is written as -1, that is 0xFFFFFFFF, while an
    // absent upgrade or place index is 0. Negative numbers are in two's complement, so -25 is
    // 0xFFFFFFE7. Kind 10 is left to the level tests further down.
    const RecordCase cases[] = {
        {R"(<E Type="0" Time="2:3:4"><Data><P ProductType="5" Value="30" Demand="0.5"/><P ProductType="7" Demand="2"/></Data></E>)",
         join(base(0), wordBytes({2, 5, 30, floatWord(0.5f), 7, 0xFFFFFFFFu, floatWord(2.0f), 2, 5, 30, floatWord(0.5f), 7,
                                  0xFFFFFFFFu, floatWord(2.0f)}))},
        {R"(<E Type="1" Time="2:3:4"><Data Value="-25"/></E>)", join(base(1), wordBytes({0xFFFFFFE7u}))},
        {R"(<E Type="2" Time="2:3:4"/>)", base(2)},
        {R"(<E Type="3" Time="2:3:4"/>)", base(3)},
        {R"(<E Type="4" Time="2:3:4"><Data DepotType="6" upgrade="2"/></E>)", join(base(4), wordBytes({6, 2}))},
        {R"(<E Type="5" Time="2:3:4"><Data DepotType="1"/></E>)", join(base(5), wordBytes({1, 0}))},
        {R"(<E Type="6" Time="2:3:4"/>)", join(base(6), wordBytes({0xFFFFFFFFu, 0}))},
        {R"(<E Type="7" Time="2:3:4"><Data upgrade="2"/></E>)", join(base(7), wordBytes({2}))},
        {R"(<E Type="8" Time="2:3:4"><Data index="3" price="1500"/></E>)", join(base(8), wordBytes({3, 1500}))},
        {R"(<E Type="9" Time="2:3:4"><Data price="400"/></E>)", join(base(9), wordBytes({0, 400}))},
        {R"(<E Type="11" Time="2:3:4"><Data upgrade="5"/></E>)", join(base(11), wordBytes({5}))},
        {R"(<E Type="12" Time="2:3:4"><Data waitTime="0:2:0" completeTime="1:0:30" peopleType="4" productType="54" count="8" price="65"/></E>)",
         join(base(12), wordBytes({0, 2, 0, 1, 0, 30, 4, 54, 8, 65}))},
        {R"(<E Type="13" Time="2:3:4"/>)", base(13)},
        {R"(<E Type="14" Time="2:3:4"><Data ComicsIndex="2"/></E>)", join(base(14), wordBytes({2}))},
        {R"(<E Type="15" Time="2:3:4"><Data/></E>)", base(15)},
    };
    for (const RecordCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const auto event = loadScenarioEvent(c.xml);
        // No timeline numbers this event, so the index is set by hand to the 3 that ends the base
        // record.
        event->index = 3;
        cSaveWriter out;
        event->write(out);
        EXPECT_EQ(out.bytes(), c.record);
        // Read back into a new event of the kind, and cloned, it writes the same bytes.
        const std::unique_ptr<sBaseEvent> copy = sBaseEvent::create(event->type);
        cSaveReader in(out.bytes(), "save", out.size());
        copy->read(in);
        cSaveWriter again;
        // Cloning the event that was read covers both ways at once: a field lost in read or in
        // clone would change these bytes.
        copy->clone()->write(again);
        EXPECT_EQ(again.bytes(), c.record);
    }
}

// ---- levels ----------------------------------------------------------------------------------------

const char* kLesson = R"(<E Type="10" Time="0:0:1"><Data tutorialType="2" PicIndex="3" LevelTime="0:10:0">)"
                      R"(<LevelText>Sell</LevelText><Bonus><B awardType="1" count="50"/><B awardType="1" count="70"/></Bonus>)"
                      R"(<TaskList><T count="5" countType="3"/></TaskList><Events>)"
                      R"(<E Type="1" Time="0:0:0"><Data Value="1"/></E><E Type="1" Time="0:0:0"><Data Value="2"/></E>)"
                      R"(<E Type="10" Time="0:0:0"/></Events></Data></E>)";

TEST_F(ScenarioTest, ALevelLoadsAndBecomesTheAnnouncedLevel)
{
    const auto level = loadScenarioEvent(kLesson);
    const auto& loaded = static_cast<sLevelAvailableEvent&>(*level);
    EXPECT_EQ(loaded.nested_events.size(), 2u); // a level nests no level
    EXPECT_EQ(loaded.tutorial_type, 2);
    EXPECT_EQ(loaded.level_text, L"Sell");
    EXPECT_EQ(loaded.level_time, (sTimeOfDay{0, 10, 0}));
    // The loaded event is copied into the state as its current level. It is announced but not yet
    // accepted, and its tasks become the goals that still have to be met.
    level->execute();
    EXPECT_EQ(state.m_level_announced, 1);
    EXPECT_EQ(state.m_level_accepted, 0);
    EXPECT_EQ(state.m_level_goals[0].count, 5);
    EXPECT_EQ(state.m_level.pic_index, 3);

    // 7 names no lesson, so the level is treated as an ordinary one, with -1.
    const auto odd = loadScenarioEvent(R"(<E Type="10" Time="0:0:1"><Data tutorialType="7"/></E>)");
    EXPECT_EQ(static_cast<sLevelAvailableEvent&>(*odd).tutorial_type, -1);
}

TEST_F(ScenarioTest, ALessonCompletesAfterItsNestedEventsAndItsStep)
{
    for (const bool with_tutorial : {false, true})
    {
        SCOPED_TRACE(with_tutorial);
        state.reset(true);
        if (with_tutorial)
            enableTutorial();
        loadScenarioEvent(kLesson)->execute();
        // Set by hand in place of the player's OK, so that the level runs its nested events.
        state.m_level_accepted = 1;
        frame.delta = 0.1f;
        // Both nested events are due at 0:0:0, but each update fires only one: 1, then 1 + 2 = 3.
        // The level is still announced after the second, because completion waits for a later
        // update.
        state.m_level.update();
        state.m_level.update();
        EXPECT_EQ(state.getMoney(), 3);
        EXPECT_EQ(state.m_level_announced, 1);
        // No nested events are left. Without a tutorial the lesson completes here; with one it
        // goes on waiting for its step.
        state.m_level.update();
        EXPECT_EQ(state.m_level_announced, with_tutorial ? 1 : 0);
        // Step 19 is the one this lesson, type 2, waits for. In the round without a tutorial the
        // level is already over, and the extra update must change nothing.
        state.m_tutorial_states[19] = 2;
        state.m_level.update();
        EXPECT_EQ(state.m_level_announced, 0);
        EXPECT_EQ(state.m_level_accepted, 0);
        // The two bonuses have the same award type, so the later 70 replaces 50 and the result is
        // not 120.
        EXPECT_EQ(state.m_bonus_money, 70); // set, not added
        tutorial.reset();
    }
}

TEST_F(ScenarioTest, ALevelSavedMidwayResumesWithItsNextNestedEvent)
{
    loadScenarioEvent(kLesson)->execute();
    state.m_level_accepted = 1;
    // Fires the first of the two nested events, so the record is written with one done and one to
    // come.
    state.m_level.update();
    cSaveWriter out;
    state.m_level.write(out);
    sLevelAvailableEvent copy;
    cSaveReader in(out.bytes(), "save", out.size());
    copy.read(in);
    EXPECT_EQ(copy.next_nested, 1u);
    cSaveWriter again_out;
    copy.write(again_out);
    EXPECT_EQ(out.bytes(), again_out.bytes());
}

TEST_F(ScenarioTest, AGameSavedAfterTwoOfFiveNestedEventsResumesWithTheThirdAndItsClock)
{
    std::string text = R"(<E Type="10" Time="0:0:1"><Data><LevelText>Gifts</LevelText><Events>)";
    // The gifts are 1, 2, 4, 8 and 16 at 1 to 5 s. As powers of two, their sum shows exactly which
    // of them have been paid.
    for (int i = 1; i <= 5; ++i)
        text += "<E Type=\"1\" Time=\"0:0:" + std::to_string(i) + "\"><Data Value=\"" + std::to_string(1 << (i - 1)) +
                "\"/></E>";
    loadScenarioEvent(text + "</Events></Data></E>")->execute();
    state.m_level_accepted = 1;
    state.m_level.update(1.0f);
    // The level's clock is now 2.5 s and stays there; unlike the scenario's clock it is not set
    // back to the event's 2 s. Gifts 1 and 2 make 3.
    state.m_level.update(1.5f);
    ASSERT_EQ(state.getMoney(), 3);

    cSaveWriter out;
    // The whole state is written and not just the level, because the level's clock and the
    // announced and accepted flags belong to the state.
    state.write(out);
    // Clears the running level, so that whatever is found after the read came from the save.
    state.reset(true);
    cSaveReader in(out.bytes(), "save", out.size());
    state.read(in);
    EXPECT_EQ(state.m_level.next_nested, 2u);
    EXPECT_EQ(state.m_level_clock, 2.5f);
    EXPECT_EQ(state.m_level_announced, 1);
    EXPECT_EQ(state.m_level_accepted, 1);
    cSaveWriter again;
    state.write(again);
    EXPECT_EQ(again.bytes(), out.bytes());

    // 2.5 + 0.5 is exactly 3 s, which makes the third gift due: 3 + 4 = 7. Had the clock been
    // lost, nothing would be paid here.
    state.m_level.update(0.5f);
    EXPECT_EQ(state.getMoney(), 7) << "the third gift comes next, at 3 s on the level's clock";
}

} // namespace

namespace
{

TEST_F(ScenarioTest, ALevelRecordRepairsItsTutorialTypeAndRefusesUnknownNestedKinds)
{
    sLevelAvailableEvent level;
    // Outside the lesson types, and set directly because load would already have turned it into
    // -1.
    level.tutorial_type = 9;
    level.nested_events.push_back(sBaseEvent::create(sBaseEvent::kMoneyChange));
    cSaveWriter out;
    level.write(out);
    sLevelAvailableEvent copy;
    cSaveReader in(out.bytes(), "save", out.size());
    in.setQuiet(true);
    copy.read(in);
    EXPECT_EQ(copy.tutorial_type, -1);

    // The nested event's kind code stands right after the nested count; 10 is a level.
    std::vector<std::uint8_t> damaged = out.bytes();
    // Counted from the end: one word follows the nested events, the money event takes 20 bytes of
    // base record and 4 of value, and its kind code takes the 4 bytes before that. That makes 32
    // bytes in all.
    const std::size_t kind_at = damaged.size() - 4 - (20 + 4) - 4;
    // Stops the test if the layout has changed, before a wrong byte is damaged.
    ASSERT_EQ(damaged[kind_at], sBaseEvent::kMoneyChange);
    // Words are little-endian, so changing the first byte changes the whole code from 1 to 10.
    damaged[kind_at] = sBaseEvent::kLevelAvailable;
    cSaveReader bad(damaged, "save", damaged.size());
    bad.setQuiet(true);
    // The read must end in an error with a text. Skipping the event instead would leave the reader
    // in the middle of its record, and everything after it would be misread.
    EXPECT_FALSE(scenarioErrorOf([&] { sLevelAvailableEvent().read(bad); }).empty());
}

} // namespace
