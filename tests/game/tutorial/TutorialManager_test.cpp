#include "game/tutorial/cTutorialManager.h"

#include <gtest/gtest.h>

namespace
{

TEST(TutorialSteps, NoGameRunningShowsNoStep)
{
    ASSERT_EQ(cTutorialManager::getInstance(), nullptr);
    EXPECT_FALSE(isTutorialStepShowing());
}

TEST(TutorialSteps, AStepShowsWhileTheCurrentStepIsSet)
{
    cTutorialManager tutorial;
    EXPECT_EQ(tutorial.getCurrentStep(), -1);
    EXPECT_FALSE(isTutorialStepShowing());
    for (int step : {0, 56})
    {
        tutorial.setCurrentStep(step);
        EXPECT_TRUE(isTutorialStepShowing()) << step;
    }
    tutorial.setCurrentStep(-1);
    EXPECT_FALSE(tutorial.isStepShowing());
    try
    {
        cTutorialManager second;
        ADD_FAILURE() << "one tutorial per game";
    }
    catch (const char* failure)
    {
        EXPECT_STREQ(failure, "Object already exist.");
    }
}

} // namespace

#include <algorithm>
#include <cmath>
#include <vector>
#include <functional>
#include <memory>
#include <string>

#include "engine/kernel/RectF.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cXML.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/economy/cExchange.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"
#include "tests/support/RunningGame.h"

namespace
{

// A tutorial read from the given steps file on a frame clock, over a new game, with the tutorial on.
class TutorialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sGameState::instance()->reset(true);
        constants.set(L"Tutorial", L"enable", L"1");
        tutorial = std::make_unique<cTutorialManager>();
    }
    void TearDown() override
    {
        tutorial.reset();
        sGameState::instance()->reset(true);
    }

    void loadSteps(const std::string& tips)
    {
        const auto root = Engine::cXML::fromBytes("<Tutorial Visible=\"1\" Enable=\"1\"><Tips>" + tips + "</Tips></Tutorial>",
                                                  "Tutorial/Tutorial.xml");
        tutorial->load(*root);
    }

    // One frame of the manager and both bubbles.
    void frame(float seconds)
    {
        clock.delta = seconds;
        tutorial->update();
        if (tutorial->isStepShowing())
            tutorial->getCommonTooltip().update();
    }

    static std::int32_t word(std::size_t n)
    {
        const sGameState& state = *sGameState::instance();
        return n < kTutorialStepCount ? state.m_tutorial_states[n] : state.m_tutorial_values[n - kTutorialStepCount];
    }

    test::FrameTime clock{0.0f};
    test::FakeConstants constants;
    std::unique_ptr<cTutorialManager> tutorial;
};

TEST_F(TutorialTest, StepsComeFromTheirRowsByPositionAndBadValuesKeepTheirDefaults)
{
    loadSteps(R"(<A Text="first" Timer="2" SmileyIndex="1" Center="10,20" TextMult="0.5"/>
                 <B Timer="nan" TooltipImagePosition="x y"/>
                 <C Timer="inf" SmileyIndex="many"/>)");
    const sTutorialStep& first = tutorial->getStep(0);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.text, L"first");
    EXPECT_EQ(first.timer, 2.0f);
    EXPECT_EQ(first.countdown, 2.0f);
    EXPECT_EQ(first.smiley, 1);
    EXPECT_EQ(first.centre, Vector2(10.0f, 20.0f));
    EXPECT_EQ(first.text_multiplier, 0.5f);
    EXPECT_EQ(first.text_interlinear, -1.0f);
    // A timer that is not a finite number would hold the scenario for ever: it reads as 0.
    EXPECT_EQ(tutorial->getStep(1).timer, 0.0f);
    EXPECT_EQ(tutorial->getStep(1).tooltip_position, Vector2());
    EXPECT_EQ(tutorial->getStep(2).timer, 0.0f);
    EXPECT_EQ(tutorial->getStep(2).smiley, 0);
    EXPECT_EQ(tutorial->getStep(3).index, 3);
    EXPECT_TRUE(tutorial->isEnabled());
}

TEST_F(TutorialTest, OnlyFiftySevenRowsAreRead)
{
    std::string rows;
    for (int n = 0; n < 60; ++n)
        rows += "<Tip Text=\"" + std::to_string(n) + "\"/>";
    loadSteps(rows);
    EXPECT_EQ(tutorial->getStep(56).text, L"56");
}

TEST_F(TutorialTest, CountdownsRunOnlyWhileNoBubbleShows)
{
    loadSteps(R"(<A Timer="0"/><B Timer="2"/><C Timer="1"/>)");
    // A step without a timer is due at the first asking.
    EXPECT_TRUE(tutorial->isStepDue(0));
    // The first asking arms a timed step; it is due when its countdown reaches 0.
    EXPECT_FALSE(tutorial->isStepDue(1));
    frame(1.5f);
    EXPECT_FALSE(tutorial->isStepDue(1));
    // Step 2 was never asked: its countdown has not moved.
    EXPECT_EQ(tutorial->getStep(2).countdown, 1.0f);
    // A scenario bubble stops the countdowns too, and no step is due under it.
    tutorial->showScenarioTooltip(L"Hello", 0, Vector2(), Vector2());
    EXPECT_EQ(tutorial->getCurrentStep(), cTutorialManager::kScenarioTooltip);
    frame(5.0f);
    EXPECT_EQ(tutorial->getStep(1).countdown, 0.5f);
    EXPECT_FALSE(tutorial->isStepDue(0));
    // Closing it writes the word after the step states, never a step state.
    tutorial->finishStep(true);
    EXPECT_EQ(word(57), 2);
    for (std::size_t n = 0; n < kTutorialStepCount; ++n)
        EXPECT_EQ(word(n), 0) << n;
    frame(0.5f);
    EXPECT_TRUE(tutorial->isStepDue(1));
    // restartStepTimer reloads the countdown and keeps it armed.
    tutorial->restartStepTimer(1);
    EXPECT_EQ(tutorial->getStep(1).countdown, 2.0f);
    EXPECT_TRUE(tutorial->getStep(1).armed);
    frame(3.0f);
    EXPECT_TRUE(tutorial->isStepDue(1));
}

TEST_F(TutorialTest, DoneAndResetSteps)
{
    loadSteps(R"(<A Timer="1"/>)");
    cTutorialManager::setStepDone(0);
    EXPECT_TRUE(cTutorialManager::isStepDone(0));
    // A done step is never due and never armed.
    EXPECT_FALSE(tutorial->isStepDue(0));
    EXPECT_FALSE(tutorial->getStep(0).armed);
    tutorial->resetStep(0);
    EXPECT_FALSE(cTutorialManager::isStepDone(0));
    EXPECT_FALSE(tutorial->isStepDue(0));
    EXPECT_TRUE(tutorial->getStep(0).armed);
    tutorial->resetStep(0);
    EXPECT_FALSE(tutorial->getStep(0).armed);
    EXPECT_EQ(tutorial->getStep(0).countdown, 1.0f);
}

TEST_F(TutorialTest, StepNumbersOutOfRangeChangeNothing)
{
    for (int step : {-1, 57, 1000})
    {
        EXPECT_FALSE(cTutorialManager::isStepDone(step)) << step;
        EXPECT_FALSE(tutorial->isStepDue(step)) << step;
        cTutorialManager::setStepDone(step);
        tutorial->resetStep(step);
        tutorial->restartStepTimer(step);
        tutorial->showInfoStep(step, nullptr, Vector2(), false);
        EXPECT_FALSE(tutorial->isStepShowing()) << step;
    }
    // Closing with no step showing marks nothing.
    tutorial->closeTooltip();
    tutorial->finishStep(true);
    for (std::size_t n = 0; n < 2 * kTutorialStepCount; ++n)
        EXPECT_EQ(word(n), 0) << n;
}

// A bubble with a Continue button waits for it, however long the player reads.
TEST_F(TutorialTest, AnInformationStepWaitsForItsContinue)
{
    loadSteps(R"(<A Text="Hello"/>)");
    tutorial->showInfoStep(0, nullptr, Vector2(), false);
    EXPECT_EQ(tutorial->getCurrentStep(), 0);
    EXPECT_EQ(tutorial->getCommonTooltip().getTooltipType(), cCommonTooltip::kInformation);
    for (int second = 0; second < 120; ++second)
        frame(1.0f);
    EXPECT_EQ(tutorial->getCurrentStep(), 0);
    EXPECT_FALSE(cTutorialManager::isStepDone(0));
    cCommonTooltip::onContinueClick(
        static_cast<Engine::cButtonPrototype*>(tutorial->getCommonTooltip().getContinueButton()));
    EXPECT_FALSE(tutorial->isStepShowing());
    EXPECT_TRUE(cTutorialManager::isStepDone(0));
}

TEST_F(TutorialTest, AnActionStepClosesWhenItsConditionHolds)
{
    loadSteps(R"(<A Text="Do it" Center="100,500"/>)");
    bool done = false;
    tutorial->setStepCondition(0, [&](Engine::cView*) { return done; });
    tutorial->showActionStep(0, nullptr, Vector2(), false);
    EXPECT_EQ(tutorial->getCommonTooltip().getTooltipType(), cCommonTooltip::TOOLTIP_ACTION);
    frame(0.1f);
    EXPECT_EQ(tutorial->getCurrentStep(), 0);
    done = true;
    frame(0.1f);
    EXPECT_FALSE(tutorial->isStepShowing());
    EXPECT_TRUE(cTutorialManager::isStepDone(0));
}

// A hint about a control (an upgrade or an offer button) comes only while the control can be pressed,
// and its countdown starts only then.
TEST_F(TutorialTest, AHintAboutAControlComesWhileTheControlCanBePressed)
{
    loadSteps(R"(<A Text="Upgrade me" Timer="1"/>)");
    const struct
    {
        bool visible;
        bool enabled;
        bool shows;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("visible ") + (c.visible ? "yes" : "no") + ", enabled " + (c.enabled ? "yes" : "no"));
        tutorial->resetStep(0);
        tutorial->restartStepTimer(0);
        Engine::cView button;
        c.visible ? button.show() : button.hide();
        c.enabled ? button.enable() : button.disable();
        for (int second = 0; second < 3; ++second)
        {
            tutorial->showHintAt(0, button);
            if (tutorial->isStepShowing())
                break;
            frame(1.0f);
        }
        EXPECT_EQ(tutorial->getCurrentStep() == 0, c.shows);
        if (c.shows)
        {
            EXPECT_EQ(tutorial->getCommonTooltip().getTarget(), &button);
            EXPECT_EQ(tutorial->getCommonTooltip().getTooltipType(), cCommonTooltip::kInformation);
            tutorial->finishStep(true);
        }
        else
        {
            EXPECT_FALSE(tutorial->getStep(0).armed) << "a hint that never showed does not count down";
        }
    }
}

// A step whose target is not on screen waits for it: no bubble shows and the step stays due, and it
// comes once its target shows. A hint whose target leaves the screen while it shows (its panel closed)
// goes with it, its step not done, and comes again with it.
TEST_F(TutorialTest, AStepWaitsForItsTargetAndAHintGoesWithIt)
{
    loadSteps(R"(<A Text="Upgrade me"/><B Text="Click me"/>)");
    tutorial->setStepCondition(1, [](Engine::cView*) { return false; });
    Engine::cView target;
    target.hide();
    tutorial->showActionStep(1, &target, Vector2(), false);
    EXPECT_FALSE(tutorial->isStepShowing()) << "no bubble points at a target out of sight";
    EXPECT_TRUE(tutorial->isStepDue(1));
    target.show();
    tutorial->showActionStep(1, &target, Vector2(), false);
    EXPECT_EQ(tutorial->getCurrentStep(), 1);
    tutorial->finishStep(true);

    tutorial->showInfoStep(0, &target, Vector2(), false);
    ASSERT_EQ(tutorial->getCurrentStep(), 0);
    frame(0.1f);
    EXPECT_EQ(tutorial->getCurrentStep(), 0) << "the hint stays while its target does";
    target.hide();
    frame(0.1f);
    EXPECT_FALSE(tutorial->isStepShowing()) << "the hint went with its target";
    EXPECT_FALSE(cTutorialManager::isStepDone(0));
    EXPECT_TRUE(tutorial->isStepDue(0));
    target.show();
    tutorial->showInfoStep(0, &target, Vector2(), false);
    EXPECT_EQ(tutorial->getCurrentStep(), 0) << "it comes again with its target";
}

TEST_F(TutorialTest, AnActionStepWithoutConditionSpeaksAsInformation)
{
    tutorial->setStepCondition(13, nullptr);
    tutorial->showActionStep(13, nullptr, Vector2(), false);
    EXPECT_EQ(tutorial->getCurrentStep(), 13);
    EXPECT_EQ(tutorial->getCommonTooltip().getTooltipType(), cCommonTooltip::kInformation);
    cCommonTooltip bare(nullptr);
    try
    {
        bare.startup(L"x", 0, Vector2(), Vector2(), cCommonTooltip::TOOLTIP_ACTION, nullptr, Vector2(), {}, false);
        ADD_FAILURE() << "an action bubble needs its condition";
    }
    catch (const char* failure)
    {
        EXPECT_STREQ(failure, "cCommonTooltip::startup with type TOOLTIP_ACTION: invalid pointer");
    }
}

TEST_F(TutorialTest, ProgressTravelsInTheSaveAndANewGameClearsIt)
{
    loadSteps(R"(<A/><B/><C/>)");
    tutorial->showInfoStep(0, nullptr, Vector2(), false);
    tutorial->closeTooltip();
    tutorial->showScenarioTooltip(L"Hi", 0, Vector2(), Vector2());
    tutorial->finishStep(true);
    cSaveWriter out;
    sGameState::instance()->write(out);

    sGameState::instance()->reset(true);
    EXPECT_FALSE(cTutorialManager::isStepDone(0));
    for (std::size_t n = 0; n < 2 * kTutorialStepCount; ++n)
        EXPECT_EQ(word(n), 0) << n;

    const std::vector<std::uint8_t> bytes(out.bytes().begin(), out.bytes().end());
    cSaveReader in(bytes, "test.save", bytes.size());
    sGameState::instance()->read(in);
    EXPECT_TRUE(cTutorialManager::isStepDone(0));
    EXPECT_EQ(word(57), 2);
    // The tutorial goes on with the next step.
    EXPECT_FALSE(tutorial->isStepDue(0));
    EXPECT_TRUE(tutorial->isStepDue(1));
}

// The arrow's side and its bob for points in the four quarters of the screen, the middle lines counting
// as left and upper: it comes from its base, the arrow's offset away, and its tip ends each bob on the
// point.
TEST(TutorialArrow, PointsFromTheQuarterOfItsTarget)
{
    const auto layout = Engine::cXML::fromBytes(
        R"(<CommonTooltip Enable="1" ArrowOffset="40,30" PointedOffset="5,5"><Arrow/></CommonTooltip>)",
        "Tutorial/CommonTooltip.xml");
    struct Case
    {
        Vector2 target;
        bool mirror_x;
        bool mirror_y;
    };
    const Case cases[] = {
        {{100, 100}, false, true},  {{700, 100}, true, true},   {{100, 500}, false, false},
        {{700, 500}, true, false},  {{400, 300}, false, true},  {{401, 301}, true, false},
    };
    for (const Case& c : cases)
    {
        cCommonTooltip tooltip(nullptr);
        tooltip.load(*layout);
        tooltip.startup(L"x", 0, Vector2(), Vector2(), cCommonTooltip::TOOLTIP_ACTION, nullptr, c.target,
                        [](Engine::cView*) { return false; }, false);
        const float sx = c.mirror_x ? -1.0f : 1.0f;
        const float sy = c.mirror_y ? 1.0f : -1.0f;
        EXPECT_EQ(tooltip.getArrow()->getInverceX(), c.mirror_x) << c.target.x << "," << c.target.y;
        EXPECT_EQ(tooltip.getArrow()->getInverceY(), c.mirror_y) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(tooltip.getArrowStep().length(), 8.0f, 1e-4f);
        // A picture without size has its tip at its centre.
        const Vector2 end = tooltip.getArrowBase() + tooltip.getArrowStep();
        EXPECT_NEAR(end.x, c.target.x, 1e-3f) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(end.y, c.target.y, 1e-3f) << c.target.x << "," << c.target.y;
        // It bobs toward the point from its quarter's side.
        const Vector2 bob = tooltip.getArrowStep();
        EXPECT_GT(bob.x * sx, 0.0f) << c.target.x << "," << c.target.y;
        EXPECT_GT(bob.y * sy, 0.0f) << c.target.x << "," << c.target.y;
    }
}

TEST(TutorialArrow, WithoutOffsetStandsStillAndFollowsAMovingControl)
{
    const auto layout = Engine::cXML::fromBytes(R"(<CommonTooltip Enable="1"><Arrow/></CommonTooltip>)",
                                                "Tutorial/CommonTooltip.xml");
    cCommonTooltip tooltip(nullptr);
    tooltip.load(*layout);
    // No arrow offset: the base is the tip, the arrow has no direction and does not bob.
    tooltip.startup(L"x", 0, Vector2(), Vector2(), cCommonTooltip::kInformation, nullptr, Vector2(200, 400), {},
                    false);
    EXPECT_EQ(tooltip.getArrowStep(), Vector2());
    EXPECT_EQ(tooltip.getArrow()->getPosition(), Vector2(200, 400));

    // Pointing at a control, the given point is the arrow's offset and the arrow follows the control.
    Engine::cPicture target(nullptr);
    target.setPosition(Vector2(200, 400));
    tooltip.startup(L"x", 0, Vector2(), Vector2(), cCommonTooltip::kInformation, &target, Vector2(30, 40), {}, true);
    EXPECT_EQ(tooltip.getArrowBase(), Vector2(170, 440));
    target.setPosition(Vector2(250, 420));
    tooltip.arrange();
    EXPECT_EQ(tooltip.getArrowBase(), Vector2(220, 460));
}

TEST(TutorialFaces, AFaceOutsideTheListKeepsTheCurrentOne)
{
    const auto layout = Engine::cXML::fromBytes(
        R"(<CommonTooltip Enable="1"><PersonageImageList><A/><B/></PersonageImageList></CommonTooltip>)",
        "Tutorial/CommonTooltip.xml");
    cCommonTooltip tooltip(nullptr);
    tooltip.load(*layout);
    EXPECT_EQ(tooltip.getLookCount(), 2u);
    tooltip.setSmiley(1);
    for (int smiley : {2, -1, 99})
    {
        tooltip.setSmiley(smiley);
        EXPECT_EQ(tooltip.getSmiley(), 1) << smiley;
    }
}

// A damaged or missing file of the tutorial leaves the game without it, and its progress untouched.
TEST(TutorialFiles, AMissingOrDamagedFileTurnsTheTutorialOff)
{
    const std::string steps = R"(<Tutorial Visible="1" Enable="1"><Tips><A Text="Hi"/></Tips></Tutorial>)";
    const std::string layout = R"(<CommonTooltip Enable="1"/>)";
    struct Case
    {
        const char* what;
        std::string steps, common, comics;
        bool on;
    };
    const Case cases[] = {
        {"all read", steps, layout, layout, true},
        {"steps damaged", "<Tutorial><Tips>", layout, layout, false},
        {"common bubble missing", steps, "", layout, false},
        {"comics bubble missing", steps, layout, "", false},
    };
    for (const Case& c : cases)
    {
        test::FakeConstants constants;
        constants.set(L"Tutorial", L"enable", L"1");
        test::FakeFileManager files;
        if (!c.steps.empty())
            files.addShipped("Tutorial/Tutorial.xml", c.steps);
        if (!c.common.empty())
            files.addShipped("Tutorial/CommonTooltip.xml", c.common);
        if (!c.comics.empty())
            files.addShipped("Tutorial/ComicsTooltip.xml", c.comics);
        Engine::cResourceManager resources;
        sGameState::instance()->reset(true);
        sGameState::instance()->m_tutorial_states[3] = 2;
        {
            cTutorialManager tutorial;
            EXPECT_EQ(tutorial.isEnabled(), c.on) << c.what;
            tutorial.showScenarioTooltip(L"Hi", 0, Vector2(), Vector2());
            EXPECT_EQ(tutorial.isStepShowing(), c.on) << c.what;
        }
        EXPECT_EQ(sGameState::instance()->m_tutorial_states[3], 2) << c.what;
        sGameState::instance()->reset(true);
    }
}

// The rules that close the action steps, asked over a new game changed by each case. No scene is built,
// so the rules about screens see none of them.
using test::state;

bool holds(const cTutorialManager& tutorial, int step)
{
    const tStepCondition& condition = tutorial.getStep(step).condition;
    return condition && condition(nullptr);
}

// The starter scythe of a new game holds that much of the first crop.
void starterScytheHolds(std::int32_t units)
{
    sPlacedObject* scythe = state().findScythe(0);
    ASSERT_NE(scythe, nullptr) << "a new game lays out the starter scythe";
    scythe->harvest[0] = units;
}

TEST_F(TutorialTest, EachActionStepClosesOnItsOwnRule)
{
    struct Case
    {
        const char* name;
        int step;
        std::function<void()> change;
        bool holds;
    };
    const Case cases[] = {
        {"the farmer waters with the pot", 3, [] { state().m_person_mode = 8; }, true},
        {"the farmer idles by dry plots", 3, [] { state().m_person_mode = 11; }, false},
        {"the starter scythe in hand", 7, [] { state().m_job_kind = 5; }, true},
        {"the second scythe in hand", 7, [] { state().m_job_kind = 6; }, false},
        {"a sheaf cut", 8, [] { starterScytheHolds(1); }, true},
        {"nothing cut", 8, [] { state().m_person_mode = 11; }, false},
        {"two sheaves close the second cut", 9, [] { starterScytheHolds(2); }, true},
        {"three sheaves close the second cut as well", 9, [] { starterScytheHolds(3); }, true},
        {"one sheaf does not close the second cut", 9, [] { starterScytheHolds(1); }, false},
        // The farmer mowing the first cut's plot is not a second cut.
        {"mowing alone does not close the second cut", 9, [] { state().m_person_mode = 3; }, false},
        {"three sheaves close the third cut", 10, [] { starterScytheHolds(3); }, true},
        {"two sheaves do not close the third cut", 10, [] { starterScytheHolds(2); }, false},
        {"an empty scythe", 10, [] {}, false},
        {"wheat in the warehouse", 11, [] { state().m_products[0].stock = 1; }, true},
        {"an empty warehouse", 11, [] {}, false},
        {"no stall window", 14, [] {}, false},
        {"a ware put on a shelf", 15, [] { exchangeMovedToShelf = 1; }, true},
        {"nothing put on a shelf", 15, [] { exchangeMovedToShelf = 0; }, false},
        {"a ware taken back", 16, [] { exchangeMovedToWarehouse = 1; }, true},
        {"nothing taken back", 16, [] { exchangeMovedToWarehouse = 0; }, false},
        {"the starter spade in hand", 23, [] { state().m_job_kind = 2; }, true},
        {"nothing in hand", 23, [] { state().m_job_kind = 0; }, false},
        {"digging", 24, [] { state().m_person_mode = 0; }, true},
        {"not digging and no scene", 24, [] { state().m_person_mode = 11; }, false},
        {"seeds in hand", 25, [] { state().m_job_kind = 9; }, true},
        {"the spade still in hand", 25, [] { state().m_job_kind = 2; }, false},
        {"sowing", 26, [] { state().m_person_mode = 7; }, true},
        {"digging is not sowing", 26, [] { state().m_person_mode = 0; }, false},
        {"a building on the first place", 38, [] { state().m_places[0].type = 3; }, true},
        {"the first place empty", 38, [] { state().m_places[0].type = sProductionPlace::kEmpty; }, false},
        {"the first building loaded", 39, [] { state().m_places[0].loaded = 2; }, true},
        {"the first building idle", 39, [] { state().m_places[0].loaded = 0; }, false},
        // The player may put the lesson's building on another free place than the one pointed at.
        {"a building on the second place", 38, [] { state().m_places[1].type = 0; }, true},
        {"the second place's building loaded", 39, [] { state().m_places[1].type = 0, state().m_places[1].loaded = 1; }, true},
        {"flour in stock", 40, [] { state().m_products[51].stock = 1; }, true},
        {"no flour", 40, [] {}, false},
        // With no goal panel on screen the panel's step has nothing to point at.
        {"no goal panel", 1, [] {}, true},
        {"no level window", 0, [] {}, false},
        {"no market", 12, [] {}, false},
        {"no seed shop", 20, [] {}, false},
        {"nothing on the cursor", 21, [] {}, false},
        {"no market for the contract", 27, [] {}, false},
        {"no offer dialog", 28, [] {}, false},
        {"no delivery dialog", 30, [] {}, false},
        {"no tool shop", 32, [] {}, false},
        {"no production area", 34, [] {}, false},
        {"no building shop", 35, [] {}, false},
        {"no farm", 19, [] {}, false},
        {"no farm to come back to", 56, [] {}, false},
        {"no well", 2, [] { state().m_job_kind = 1; }, false},
        {"no plot for the plot rule", 54, [] {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        state().reset(true);
        c.change();
        EXPECT_EQ(holds(*tutorial, c.step), c.holds) << "step " << c.step;
    }
}

TEST_F(TutorialTest, StepsClosedByThePlayersActionNeverCloseThemselves)
{
    for (int step : {18, 29, 31, 37, 50})
    {
        ASSERT_TRUE(tutorial->getStep(step).condition) << step;
        EXPECT_FALSE(holds(*tutorial, step)) << step;
    }
}

TEST_F(TutorialTest, InformationStepsHaveNoRule)
{
    for (int step : {13, 17, 33, 36, 41, 42, 43, 44, 45, 46, 47, 48, 49, 51, 52, 53, 55})
        EXPECT_FALSE(tutorial->getStep(step).condition) << step;
}

} // namespace

namespace
{

struct BubbleBox
{
    RectF bubble;
    RectF face;
};

// A bubble layout with a face beside the bubble and an arrow of 48 units, as the shipped one.
std::unique_ptr<Engine::cXML> bubbleLayout()
{
    return Engine::cXML::fromBytes(
        R"(<CommonTooltip Enable="1" BorderMargin="18,14" ArrowOffset="40,40" PointedOffset="6,6">
             <TooltipImage size="320,140"/><PersonageImage size="96,112"/>
             <Text position="0,-10" size="280,90"/><Arrow size="48,48"/>
           </CommonTooltip>)",
        "Tutorial/CommonTooltip.xml");
}

RectF rectAround(const Engine::cControl& control)
{
    const Vector2 half = control.getSize() * 0.5f;
    return RectF(control.getPosition().x - half.x, control.getPosition().y - half.y, control.getPosition().x + half.x,
                 control.getPosition().y + half.y);
}

bool shareArea(const RectF& a, const RectF& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The arrow at every point of its bobbing.
std::vector<RectF> arrowPlaces(cCommonTooltip& tooltip)
{
    std::vector<RectF> places;
    test::FrameTime frames(0.05f);
    for (int n = 0; n < 12; ++n)
    {
        tooltip.update();
        places.push_back(rectAround(*tooltip.getArrow()));
    }
    return places;
}

} // namespace

// The arrow's tip ends its bob on the near corner of the control it points at, in every quarter of the
// screen: it stays on the control's picture all the way, and only the arrow's head lies on it.
TEST(TutorialArrow, ItsTipStaysOnTheCornerOfItsTargetAndOnlyItsHeadCoversIt)
{
    const auto layout = bubbleLayout();
    for (const Vector2 centre : {Vector2(150, 150), Vector2(650, 150), Vector2(150, 450), Vector2(650, 450)})
    {
        cCommonTooltip tooltip(nullptr);
        tooltip.load(*layout);
        tooltip.show();
        tooltip.enable();
        Engine::cPicture target(nullptr);
        target.setPosition(centre);
        target.setSize(Vector2(100, 60));
        tooltip.startup(L"Look here.", 0, Vector2(40, 0), Vector2(400, 300), cCommonTooltip::TOOLTIP_ACTION, &target,
                        Vector2(), [](Engine::cView*) { return false; }, false);
        const RectF area = rectAround(target);
        Vector2 aim;
        ASSERT_TRUE(tooltip.getAimPoint(aim));
        EXPECT_TRUE(area.contains(aim)) << "target at " << centre.x << "," << centre.y;
        const Engine::cPicture& arrow = *tooltip.getArrow();
        // No more of the arrow than the tip's inset and its depth, and a unit for the whole units.
        constexpr float kHead = cCommonTooltip::kArrowTipInset + cCommonTooltip::kTipDepth + 1.0f;
        for (const RectF& place : arrowPlaces(tooltip))
        {
            const Vector2 corner(arrow.getInverceX() ? place.left : place.right,
                                 arrow.getInverceY() ? place.bottom : place.top);
            const float inset = cCommonTooltip::kArrowTipInset;
            const Vector2 tip(arrow.getInverceX() ? corner.x + inset : corner.x - inset,
                              arrow.getInverceY() ? corner.y - inset : corner.y + inset);
            EXPECT_TRUE(area.contains(tip)) << "tip " << tip.x << "," << tip.y << ", target at " << centre.x << ","
                                            << centre.y;
            const float covered_x = std::min(area.right, place.right) - std::max(area.left, place.left);
            const float covered_y = std::min(area.bottom, place.bottom) - std::max(area.top, place.top);
            EXPECT_LE(covered_x, kHead) << "target at " << centre.x << "," << centre.y;
            EXPECT_LE(covered_y, kHead) << "target at " << centre.x << "," << centre.y;
        }
        RectF pointed;
        ASSERT_TRUE(tooltip.getTargetArea(pointed));
        EXPECT_EQ(pointed, area);
    }
}

// A bubble whose place in the steps file lies on its target moves off it; the target stays. A bubble
// already clear keeps its place; an area the raiser names is kept clear for that opening only.
TEST(TutorialBubblePlacement, TheBubbleMovesOffItsTargetAndOffTheAreasItIsToKeepClear)
{
    const auto layout = bubbleLayout();
    cCommonTooltip tooltip(nullptr);
    tooltip.load(*layout);
    const auto never = [](Engine::cView*) { return false; };
    const auto box = [&]
    { return BubbleBox{rectAround(*tooltip.getTooltipImage()), rectAround(*tooltip.getPersonage())}; };

    Engine::cPicture target(nullptr);
    target.setSize(Vector2(80, 60));
    target.setPosition(Vector2(430, 120));
    tooltip.startup(L"Click it.", 0, Vector2(40, 0), Vector2(420, 110), cCommonTooltip::TOOLTIP_ACTION, &target,
                    Vector2(), never, false);
    BubbleBox moved = box();
    EXPECT_NE(tooltip.getTooltipImage()->getPosition(), Vector2(420, 110));
    EXPECT_FALSE(shareArea(moved.bubble, rectAround(target)));
    EXPECT_FALSE(shareArea(moved.face, rectAround(target)));
    EXPECT_EQ(target.getPosition(), Vector2(430, 120)) << "the target stays";
    for (const RectF& arrow : arrowPlaces(tooltip))
    {
        EXPECT_FALSE(shareArea(moved.bubble, arrow));
        EXPECT_FALSE(shareArea(moved.face, arrow));
    }

    // Far from its place, the bubble stands where the steps file puts it.
    target.setPosition(Vector2(150, 480));
    tooltip.startup(L"Click it.", 0, Vector2(40, 0), Vector2(420, 110), cCommonTooltip::TOOLTIP_ACTION, &target,
                    Vector2(), never, false);
    EXPECT_EQ(tooltip.getTooltipImage()->getPosition(), Vector2(420, 110));

    // A control the step names beside the target: kept clear once.
    const RectF named(300, 60, 560, 160);
    tooltip.keepClearOf(named);
    tooltip.startup(L"Click it.", 0, Vector2(40, 0), Vector2(420, 110), cCommonTooltip::TOOLTIP_ACTION, &target,
                    Vector2(), never, false);
    EXPECT_FALSE(shareArea(box().bubble, named));
    EXPECT_FALSE(shareArea(box().face, named));
    tooltip.startup(L"Click it.", 0, Vector2(40, 0), Vector2(420, 110), cCommonTooltip::TOOLTIP_ACTION, &target,
                    Vector2(), never, false);
    EXPECT_EQ(tooltip.getTooltipImage()->getPosition(), Vector2(420, 110)) << "the next opening forgets it";
}

namespace
{

// An arrow picture of 48 by 48 cells, pointing to its top right: a diagonal stroke from that corner to
// the opposite one.
BubblePlacement::OpaqueCells diagonalArrow()
{
    BubblePlacement::OpaqueCells cells(48, std::vector<int>(48, 0));
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 48; ++y)
            cells[std::size_t(x)][std::size_t(y)] = std::abs((47 - x) - y) <= 3 ? 1 : 0;
    return cells;
}

struct sHeadCase
{
    const char* name;
    // The target's rectangle, and the arrow's quad and the way it points.
    RectF target;
    RectF quad;
    bool points_left;
    bool points_down;
    // Whether the arrow's picture is read, or its whole quad counts.
    bool with_cells;
    bool only_head;
};

class ArrowHead : public ::testing::TestWithParam<sHeadCase>
{
};

// The quad from 100,100 to 148,148; its pointed corner is a tip reach from the target's near corner.
const sHeadCase kHeadCases[] = {
    // The arrow points up and right at a target whose corner its tip just enters.
    {"TipOnTheCorner", RectF(140, 60, 220, 108), RectF(100, 100, 148, 148), false, false, true, true},
    // The same target, the arrow sliding on along its edge: its shaft lies across the target.
    {"ShaftAcrossTheTarget", RectF(90, 60, 220, 140), RectF(100, 100, 148, 148), false, false, true, false},
    // Mirrored to point down and left at a target below and left of it.
    {"MirroredTipOnTheCorner", RectF(20, 140, 108, 220), RectF(100, 100, 148, 148), true, true, true, true},
    {"MirroredShaftAcross", RectF(20, 108, 140, 220), RectF(100, 100, 148, 148), true, true, true, false},
    // A target under the quad's corner away from the stroke: the picture is clear there, the quad not.
    {"BesideTheStrokeWithThePicture", RectF(60, 60, 112, 112), RectF(100, 100, 148, 148), false, false, true, true},
    {"BesideTheStrokeWithoutThePicture", RectF(60, 60, 112, 112), RectF(100, 100, 148, 148), false, false, false,
     false},
};

TEST_P(ArrowHead, OnlyTheArrowsHeadMayLieOnItsTarget)
{
    const sHeadCase& row = GetParam();
    Engine::cPicture target(nullptr);
    target.setSize(Vector2(row.target.width(), row.target.height()));
    target.setPosition(row.target.center());
    const BubblePlacement::OpaqueCells cells = row.with_cells ? diagonalArrow() : BubblePlacement::OpaqueCells();
    EXPECT_EQ(BubblePlacement::onlyArrowHeadOn(target, row.quad, row.points_left, row.points_down, cells,
                                               cCommonTooltip::kArrowTipReach),
              row.only_head);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowHead, ::testing::ValuesIn(kHeadCases),
                         [](const ::testing::TestParamInfo<sHeadCase>& info) { return std::string(info.param.name); });

} // namespace
