// Every step of the shipped steps file, one row each: the game is brought to the step as a player gets
// there (a new profile, or the save a player has when the scenario reaches the step's lesson, and the
// lesson followed up to the step), a frame is drawn, and over a whole bob of the arrow its tip, found
// in the drawn frame, lies inside the drawn picture of the thing the step's words name. A step the
// file gains has a row of its own and fails until a road to it is written here; a step without an arrow
// says why, and shows none; a step that no view raises is left due through a tour of the game, and
// must never show. Then, with the step's bubble up, the whole screen is pressed on a coarse grid (not on
// the step's target nor on the bubble's Continue) and every press must be answered once, the step
// brought back after each; the steps it cannot be brought back to are named with the reason, and the
// presses found wrong and not yet mended are listed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cXML.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPicture.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cCounter.h"
#include "game/economy/cMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cTaskLetter.h"
#include "game/state/SaveGame.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/TutorialRoadTest.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RunningGame.h"
#include "tests/support/ShowOnlyPlaces.h"
#include "tests/support/StepSweep.h"
#include "tests/support/TempDir.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialSwitch.h"

// Named, as the tests are compiled together in batches: its helpers keep apart from the other files'.
namespace every_arrow
{

using test::ProgramRoad;
using test::TutorialLessons;
using test::state;
using test::tutorial;


// The steps file's own rows, read from the source tree's data.
std::vector<std::wstring> stepTexts()
{
    const std::string file = std::string(FARM_SOURCE_DIR) + "/data/Tutorial/Tutorial.xml";
    const auto root = Engine::cXML::fromBytes(test::readFile(file), file);
    Engine::iXML* tips = nullptr;
    std::vector<std::wstring> texts;
    if (!root->getChild("Tips", tips) || !tips)
        return texts;
    for (std::size_t n = 0; n < tips->getChildCount(); ++n)
    {
        Engine::iXML* row = nullptr;
        texts.push_back(tips->getChildAt(n, row) && row ? row->getAttribute(L"Text") : std::wstring());
    }
    return texts;
}

std::vector<int> stepsOfTheFile()
{
    std::vector<int> steps;
    for (std::size_t n = 0; n < stepTexts().size(); ++n)
        steps.push_back(static_cast<int>(n));
    return steps;
}

// "Step38_PutTheBuildingOn": the step's number and the first words of its text.
std::string rowName(int step)
{
    const std::vector<std::wstring> texts = stepTexts();
    const std::string text = step < static_cast<int>(texts.size()) ? wideToUtf8(texts[std::size_t(step)]) : "";
    std::string name = (step < 10 ? "Step0" : "Step") + std::to_string(step) + "_";
    bool word_start = true;
    int words = 0;
    for (const char c : text)
    {
        if (std::isalnum(static_cast<unsigned char>(c)))
        {
            if (word_start && ++words > 5)
                break;
            name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            word_start = false;
        }
        else
            word_start = true;
    }
    return name;
}

class TutorialArrows : public test::TutorialRoadTest<::testing::TestWithParam<int>>
{
public:
    // Frames until the step shows (reading on past what comes between); true when the road ends here:
    // at the step under test, or at a step that did not come (the failure says which).
    bool arrivedAt(int step, float seconds = 240.0f)
    {
        const ::testing::AssertionResult shown = lessons->waitForStep(step, seconds);
        EXPECT_TRUE(shown);
        return !shown || step == GetParam();
    }

    // The step shows its arrow at its target, and the player clicks where he sees the arrow's tip.
    void followArrow(int step)
    {
        ASSERT_NO_FATAL_FAILURE(lessons->clickTarget());
        ASSERT_TRUE(TutorialLessons::waitUntilDone(step));
    }

    // Continue on an information bubble.
    void readOn(int step)
    {
        ASSERT_NO_FATAL_FAILURE(lessons->readOn());
        ASSERT_TRUE(TutorialLessons::waitUntilDone(step));
    }

    // A click on the middle of what the player sees of the control (a building stands above its foot).
    void clickPictureOf(const Engine::cControl& control)
    {
        road.clickAt(test::screenRectOf(control).center());
        road.moveMouse(TutorialLessons::kRest);
    }

    void clickHud(const char* element)
    {
        ASSERT_TRUE(road.clickElement(test::TutorialLessons::kHudLayout, element));
        road.moveMouse(TutorialLessons::kRest);
    }

    // The lesson's window after its letter, or the goal panel's: its OK.
    void takeLessonWindow()
    {
        cLevelInfoTutorialLesson* window = cLevelInfoTutorialLesson::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return window->isFullyShown(); }, 5.0f));
        road.click(window->getOkButton());
        road.moveMouse(TutorialLessons::kRest);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !window->isShown(); }, 5.0f));
    }

    // The whole screen pressed on a coarse grid while the step's bubble shows, the step brought back
    // after each press; not on the step's target (a press there does its bidding) nor on a bubble's
    // Continue.
    test::sSweep sweepUnderTheBubble(int step)
    {
        const cCommonTooltip& bubble = tutorial().getCommonTooltip();
        RectF target_area;
        const bool has_target_area = bubble.getTargetArea(target_area);
        const Engine::cView* target = bubble.getTarget();
        const Engine::cButtonPrototype* continues[] = {bubble.getContinueButton(),
                                                       tutorial().getComicsTooltip().getContinueButton()};
        std::vector<Vector2> points;
        for (const Vector2& point : test::gridPoints(kSweepStep, 0.0f, 0.0f, 800.0f, 600.0f))
        {
            const bool on_continue = std::any_of(std::begin(continues), std::end(continues),
                                                 [&](const Engine::cButtonPrototype* button)
                                                 { return button && button->isVisible() && button->hitTest(point); });
            if (!on_continue)
                points.push_back(point);
        }
        // Checked as each press comes: a target that walks (a customer) may have come under a point
        // since the grid was laid.
        const test::sShowOnly the_target{
            "the step's target", "a press there does what the step asks: the arrow's check stands for it",
            [=](const Vector2& point)
            {
                const Engine::cButtonPrototype* top = test::topControlAt(point);
                return (has_target_area && target_area.contains(point)) || (target && top && test::isWithin(top, target));
            }};
        test::StepSweep steps(road);
        return steps.sweep(step, points, {the_target});
    }

    // Coarse: the sweeps of NoSilentPress press each scene finer; here every step's bubble is pressed.
    static constexpr float kSweepStep = 80.0f;
};

// ---- the games the lessons start from ---------------------------------------------------------------

void intoTheSeedLesson()
{
    TutorialLessons::playScenarioIntoLevel(2);
    TutorialLessons::markStepsDone(0, 11);
    // The three sheaves of the mowing lesson, for the market's lesson after it.
    state().m_products[0].stock = 3;
}

void beforeProduction()
{
    TutorialLessons::playScenarioUntil(35.0f);
    TutorialLessons::markStepsDone(0, 33);
    state().m_tools_flag = 0;
    state().setMoney(state().getMoney() + 400, false);
    state().m_products[0].stock = 10;
}

// Production behind the player, with a hay barn on the first place, the money and experience of the
// levels behind him for the farm's offers and the tools; every other plot ripe grass with the scythe
// full from its last cut, the others young grass that runs short of water soon after the farm's first
// two minutes.
void behindProduction()
{
    TutorialLessons::prepareProductionBehind();
    sGameState& s = state();
    s.m_market_experience += 100;
    s.m_products[0].stock = 10;
    s.m_products[1].stock = 6;
    TutorialLessons::growRipeAndThirstyGrass();
    if (sPlacedObject* scythe = s.findScythe(0))
        scythe->harvest[0] = TutorialLessons::firstScytheCapacity();
}

// The same with the tool shop's lesson behind the player too: the hints about the farm's offers come
// as soon as the farm shows.
void behindTheToolShopLesson()
{
    behindProduction();
    TutorialLessons::markStepsDone(32, 33);
    state().m_tools_flag = 0;
}

// The same with the scythe emptied at the warehouse: the player mows a ripe plot whose water runs
// short, and it grows again thirsty.
void behindProductionWithAnEmptyScythe()
{
    behindProduction();
    if (sPlacedObject* scythe = state().findScythe(0))
        scythe->harvest[0] = 0;
}

// Every lesson and every hint behind the player but the closing words.
void allButTheClosingWords()
{
    TutorialLessons::playScenarioUntil(81.0f);
    for (int step = 0; step < cTutorialManager::kStepCount; ++step)
        if (step != TutorialLessons::kClosingStep)
            TutorialLessons::markStepsDone(step, step);
}

// ---- the roads: each plays its lesson up to the step under test ---------------------------------------

void wateringLesson(TutorialArrows& t)
{
    ASSERT_NO_FATAL_FAILURE(t.startNewGame());
    if (t.arrivedAt(0))
        return;
    t.click(cTaskLetter::getInstance());
    ASSERT_NO_FATAL_FAILURE(t.takeLessonWindow());
    if (t.arrivedAt(1))
        return;
    ASSERT_NO_FATAL_FAILURE(t.readOn(1));
    for (int step = 2; step <= 6; ++step)
    {
        if (t.arrivedAt(step))
            return;
        ASSERT_NO_FATAL_FAILURE(t.followArrow(step));
    }
}

void mowingLesson(TutorialArrows& t)
{
    ASSERT_NO_FATAL_FAILURE(wateringLesson(t));
    ASSERT_NO_FATAL_FAILURE(t.lessons->takeLessonCompletion());
    ASSERT_NO_FATAL_FAILURE(t.lessons->acceptLevel());
    for (int step = 7; step <= 11; ++step)
    {
        if (t.arrivedAt(step))
            return;
        ASSERT_NO_FATAL_FAILURE(t.followArrow(step));
    }
}

void seedLesson(TutorialArrows& t)
{
    ASSERT_NO_FATAL_FAILURE(t.startPreparedGame(intoTheSeedLesson));
    if (t.arrivedAt(20))
        return;
    ASSERT_NO_FATAL_FAILURE(t.followArrow(20));
    cSeedMarket* shop = cSeedMarket::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop->isShown() && !shop->isMoving(); }, 5.0f));
    if (t.arrivedAt(21))
        return;
    ASSERT_NO_FATAL_FAILURE(t.followArrow(21));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop->isShown(); }, 5.0f));
    for (int step = 22; step <= 26; ++step)
    {
        if (t.arrivedAt(step))
            return;
        ASSERT_NO_FATAL_FAILURE(t.followArrow(step));
    }
}

// After the seed lesson, in the same game, as the scenario lays them out.
void marketLesson(TutorialArrows& t)
{
    ASSERT_NO_FATAL_FAILURE(seedLesson(t));
    ASSERT_NO_FATAL_FAILURE(t.lessons->takeLessonCompletion());
    ASSERT_NO_FATAL_FAILURE(t.lessons->acceptLevel());
    if (t.arrivedAt(12))
        return;
    ASSERT_NO_FATAL_FAILURE(t.followArrow(12));
    if (t.arrivedAt(13))
        return;
    ASSERT_NO_FATAL_FAILURE(t.readOn(13));
    if (t.arrivedAt(14))
        return;
    ASSERT_NO_FATAL_FAILURE(t.followArrow(14));
    cExchange* stall = cExchange::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return stall->isFullyShown(); }, 5.0f));
    // A ware onto the shelf and back, and onto it again: the stall is not left empty.
    for (int step : {15, 16})
    {
        if (t.arrivedAt(step))
            return;
        ASSERT_NO_FATAL_FAILURE(t.followArrow(step));
    }
    ASSERT_TRUE(t.lessons->waitForStep(15));
    ASSERT_NO_FATAL_FAILURE(t.followArrow(15));
    if (t.arrivedAt(17))
        return;
    ASSERT_NO_FATAL_FAILURE(t.followArrow(17));
    for (int step : {18, 19})
    {
        if (t.arrivedAt(step))
            return;
        ASSERT_NO_FATAL_FAILURE(t.followArrow(step));
    }
}

void contractLesson(TutorialArrows& t)
{
    ASSERT_NO_FATAL_FAILURE(marketLesson(t));
    ASSERT_NO_FATAL_FAILURE(t.lessons->takeLessonCompletion());
    ASSERT_NO_FATAL_FAILURE(t.lessons->acceptLevel());
    for (int step = 27; step <= 31; ++step)
    {
        // The dialogs fade in before their yes is pointed at.
        if (step == 29)
        {
            ASSERT_TRUE(ProgramRoad::runUntil([] { return cAddLevelInfo::getInstance()->isFullyShown(); }, 5.0f));
        }
        if (step == 31)
        {
            ASSERT_TRUE(ProgramRoad::runUntil([] { return cAddLevelConfirm::getInstance()->isFullyShown(); }, 5.0f));
        }
        if (t.arrivedAt(step))
            return;
        ASSERT_NO_FATAL_FAILURE(t.followArrow(step));
    }
}

void productionLesson(TutorialArrows& t)
{
    ASSERT_NO_FATAL_FAILURE(t.startPreparedGame(beforeProduction));
    ASSERT_NO_FATAL_FAILURE(t.lessons->acceptLevel());
    for (int step : {34, 35, 36, 37, 38, 39, 40, 42, 56})
    {
        if (t.arrivedAt(step))
            return;
        if (step == 36 || step == 40 || step == 42)
        {
            ASSERT_NO_FATAL_FAILURE(t.readOn(step));
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(t.followArrow(step));
        }
    }
}

// The tool shop's lesson of the level after the fortune, then the hints of a running game: those about
// the farm's offers come on the farm (to a player behind that lesson too), those about the stalls on the
// market, the full scythe's when the
// player mows with it, the thirsty plot's when a plot he mowed grows again short of water.
void laterHints(TutorialArrows& t)
{
    const int step = t.GetParam();
    if (step == 43 || step == 44 || step == 45 || step == 53)
    {
        ASSERT_NO_FATAL_FAILURE(t.startPreparedGame(behindTheToolShopLesson));
        t.arrivedAt(step, 600.0f);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(t.startPreparedGame(step == 54 ? behindProductionWithAnEmptyScythe : behindProduction));
    if (t.arrivedAt(32))
        return;
    ASSERT_NO_FATAL_FAILURE(t.followArrow(32));
    if (t.arrivedAt(33))
        return;
    ASSERT_NO_FATAL_FAILURE(t.readOn(33));
    cInstrumentMarket* shop = cInstrumentMarket::getInstance();
    t.click(shop->getCancelButton());
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop->isVisible(); }, 5.0f));
    ASSERT_NO_FATAL_FAILURE(t.lessons->acceptLevel());
    if (step == 47 || step == 48)
    {
        ASSERT_TRUE(t.lessons->waitUntilQuiet());
        ASSERT_NO_FATAL_FAILURE(t.clickHud("MarketButton"));
    }
    if (step == 50 || step == 54)
    {
        // The scythe taken and sent to a ripe plot (for the thirsty plot's step, one whose water runs
        // short).
        std::vector<cFarmField*> owned;
        cFarm::getInstance()->getOwnedFields(owned);
        const auto toMow = [&]() -> cFarmField*
        {
            const auto found = std::find_if(owned.begin(), owned.end(), [&](const cFarmField* plot)
                                            {
                                                return plot->record().state == sFieldState::kRipe &&
                                                       (step == 50 || plot->needsWater());
                                            });
            return found == owned.end() ? nullptr : *found;
        };
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&]
            {
                t.lessons->readOnPastInterruptions(-1);
                return !isTutorialStepShowing() && toMow();
            },
            600.0f));
        t.click(state().findScythe(0)->view);
        ASSERT_TRUE(ProgramRoad::runUntil([] { return state().isScytheJob(); }, 30.0f));
        ASSERT_TRUE(t.lessons->waitUntilQuiet());
        t.click(toMow());
    }
    t.arrivedAt(step, 600.0f);
}

// After the production lesson: the hay barn's goods earn the points for its next level while the
// player is on the farm; back in production he chooses the barn, and its panel offers the upgrade.
void upgradeHint(TutorialArrows& t)
{
    ASSERT_NO_FATAL_FAILURE(productionLesson(t));
    state().m_product_experience.assign(state().m_product_experience.size(), 100000);
    cManufacture* area = cManufacture::getInstance();
    ASSERT_NO_FATAL_FAILURE(t.clickHud("ProducingButton"));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return area->isVisible() && !area->isMoving(); }, 10.0f));
    t.clickPictureOf(*area->getHouse(0));
    t.arrivedAt(41, 30.0f);
}

// The steps no view raises: every other step behind the player, so that nothing else comes.
constexpr int kUnraisedSteps[] = {46, 49, 51, 52};

void everyStepButTheUnraised()
{
    TutorialLessons::playScenarioUntil(81.0f);
    TutorialLessons::markStepsDone(0, cTutorialManager::kStepCount - 1);
    for (const int step : kUnraisedSteps)
        state().m_tutorial_states[static_cast<std::size_t>(step)] = 0;
    state().setMoney(state().getMoney() + 2000, false);
    state().m_products[0].stock = 10;
    TutorialLessons::growRipeAndThirstyGrass();
}

// A tour of the game with the step due: the farm with its plots ripe and thirsty and its two shops, the
// market with the player's stall, production; frame by frame the step must not show. Its countdown may
// run out at any moment, so every place is stayed in for longer than the steps' timers.
void tourWithTheStepDue(TutorialArrows& t)
{
    const int step = t.GetParam();
    ASSERT_NO_FATAL_FAILURE(t.startPreparedGame(everyStepButTheUnraised));
    int shown_at = -1;
    int place = 0;
    const auto stay = [&](float seconds)
    {
        ProgramRoad::runUntil(
            [&]
            {
                t.lessons->readOnPastInterruptions(-1);
                if (tutorial().getCurrentStep() == step && shown_at < 0)
                    shown_at = place;
                return false;
            },
            seconds);
        ++place;
    };
    const char* const places[] = {"the farm", "the seed shop", "the tool shop", "the market", "the stall",
                                  "production", "the farm again"};
    stay(20.0f);
    t.click(cFarm::getInstance()->getSeedBuyButton());
    stay(10.0f);
    t.click(cSeedMarket::getInstance()->getCancelButton());
    t.click(cFarm::getInstance()->getInstrumentBuyButton());
    stay(10.0f);
    t.click(cInstrumentMarket::getInstance()->getCancelButton());
    ASSERT_NO_FATAL_FAILURE(t.clickHud("MarketButton"));
    stay(30.0f);
    t.click(cMarket::getInstance()->getCounter(cMarket::getInstance()->getPlayerCounter()));
    stay(10.0f);
    if (cExchange* stall = cExchange::getInstance(); stall && stall->isVisible())
        t.click(stall->getOkButton());
    ASSERT_NO_FATAL_FAILURE(t.clickHud("ProducingButton"));
    stay(20.0f);
    ASSERT_NO_FATAL_FAILURE(t.clickHud("FarmButton"));
    stay(30.0f);
    EXPECT_LT(shown_at, 0) << "step " << step << " \"" << wideToUtf8(t.lessons->text(step)) << "\" showed at "
                           << places[std::max(shown_at, 0)];
}

void closingWords(TutorialArrows& t)
{
    ASSERT_NO_FATAL_FAILURE(t.startPreparedGame(allButTheClosingWords));
    t.arrivedAt(TutorialLessons::kClosingStep, 60.0f);
}

// ---- the table ---------------------------------------------------------------------------------------

struct sArrowRoad
{
    int first;
    int last;
    // Plays from a new profile until the step under test shows.
    void (*bring)(TutorialArrows& test);
};

// Which road brings each step: the steps from first to last that its lesson shows.
const sArrowRoad kRoads[] = {
    {0, 6, wateringLesson},  {7, 11, mowingLesson},     {12, 19, marketLesson},  {20, 26, seedLesson},
    {27, 31, contractLesson}, {32, 33, laterHints},     {34, 40, productionLesson}, {41, 41, upgradeHint},
    {42, 42, productionLesson}, {43, 45, laterHints},   {47, 48, laterHints},    {50, 50, laterHints},
    {53, 54, laterHints},    {55, 55, closingWords},    {56, 56, productionLesson},
};

// Steps that show no arrow, and why.
const struct
{
    int step;
    const char* why;
    bool raised;
} kWithoutArrow[] = {
    {13, "the market's greeting speaks of the whole square", true},
    {55, "the closing words speak of the whole game", true},
    {46, "no view raises it", false},
    {49, "no view raises it", false},
    {51, "no view raises it", false},
    {52, "no view raises it", false},
};

// Steps whose bubble the sweep cannot bring back after a press, and why.
const struct
{
    int step;
    const char* why;
} kNotSweptUnderTheBubble[] = {
    {8, "a press on another ripe plot sends the farmer to mow it, as the step asks: the lesson goes on"},
    {16, "a press on the stall's shelf changes it and sends the lesson back to its first stall step"},
    {17, "a press on the stall's shelf changes it and sends the lesson back to its first stall step"},
    {18, "a press on the stall's shelf changes it and sends the lesson back to its first stall step"},
    {20, "a shop's button opens its shop over the bubble and takes the step down; the way back closes no shop"},
    {21, "a press on another package buys it, as the step asks: the lesson goes on"},
    {30, "a press on the customer beside the pointed part opens the delivery, as the step asks: the lesson goes on"},
    {37, "a press on another building's card takes it, as the step asks, and the step is over"},
    {38, "a press on another place puts the building there, as the step asks: the lesson goes on"},
};

// Presses found wrong under a bubble and not yet mended: each stays listed until it is.
bool bubbleFirstStandsFar(const test::sUnanswered& press)
{
    return press.outcome.answers == test::kWords && press.outcome.words == L"First do what the bubble asks" &&
           !press.words_far.empty();
}

const struct
{
    int step;
    const char* fault;
    bool (*matches)(const test::sUnanswered& press);
} kKnownFaults[] = {
    {29, "\"First do what the bubble asks\" rises under the bubble, far from a press on the square beside it",
     &bubbleFirstStandsFar},
    {31, "\"First do what the bubble asks\" rises under the bubble, far from a press on the square beside it",
     &bubbleFirstStandsFar},
};

// The sweep less the step's known faults.
test::sSweep withoutKnownFaults(test::sSweep sweep, int step)
{
    std::erase_if(sweep.unanswered,
                  [&](const test::sUnanswered& press)
                  {
                      return std::any_of(std::begin(kKnownFaults), std::end(kKnownFaults),
                                         [&](const auto& known) { return known.step == step && known.matches(press); });
                  });
    return sweep;
}

const sArrowRoad* roadTo(int step)
{
    for (const sArrowRoad& road : kRoads)
        if (step >= road.first && step <= road.last)
            return &road;
    return nullptr;
}

TEST_P(TutorialArrows, TheArrowsTipLiesInsideTheDrawnPictureOfWhatItsWordsName)
{
    const int step = GetParam();
    for (const auto& without : kWithoutArrow)
        if (without.step == step && !without.raised)
        {
            // Its row checks the claim: a tour of the game with the step due never shows it.
            ASSERT_NO_FATAL_FAILURE(tourWithTheStepDue(*this));
            return;
        }
    const sArrowRoad* road = roadTo(step);
    ASSERT_NE(road, nullptr) << "no road brings the game to step " << step << " \""
                             << wideToUtf8(lessons->text(step)) << "\": one must be added to kRoads";
    ASSERT_NO_FATAL_FAILURE(road->bring(*this));
    ASSERT_EQ(tutorial().getCurrentStep(), step);
    const cCommonTooltip& bubble = tutorial().getCommonTooltip();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f));

    const auto without_arrow = std::find_if(std::begin(kWithoutArrow), std::end(kWithoutArrow),
                                            [&](const auto& without) { return without.step == step; });
    if (without_arrow != std::end(kWithoutArrow))
    {
        ProgramRoad::forgetDrawnFrames();
        ProgramRoad::frame();
        EXPECT_TRUE(test::drawnQuadsOf(*bubble.getArrow()).empty()) << without_arrow->why << ": no arrow";
    }
    else
    {
        EXPECT_TRUE(lessons->arrowAimsAtWhatItNames(step));
        // On free ground (step 22) the tip marks the point where the package goes, on no control.
        if (step != 22)
        {
            EXPECT_TRUE(test::arrowTipOnItsTargetAllAlongTheBob());
        }
    }

    // Then every press under the bubble is answered.
    const auto not_brought_back = std::find_if(std::begin(kNotSweptUnderTheBubble), std::end(kNotSweptUnderTheBubble),
                                               [&](const auto& row) { return row.step == step; });
    if (not_brought_back != std::end(kNotSweptUnderTheBubble))
        return;
    EXPECT_TRUE(test::everyPressAnsweredOnce(withoutKnownFaults(sweepUnderTheBubble(step), step)));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TutorialArrows, ::testing::ValuesIn(stepsOfTheFile()),
                         [](const ::testing::TestParamInfo<int>& info) { return rowName(info.param); });

// A control on the farm while the well's bubble shows, planted to throw its press away (no refusal, no
// answer): the sweep under the bubble fails on it, and only on it.
class TheSweepUnderABubble : public TutorialArrows
{
};

TEST_P(TheSweepUnderABubble, FailsOnAControlPlantedSilent)
{
    const int step = GetParam();
    ASSERT_NO_FATAL_FAILURE(wateringLesson(*this));
    ASSERT_EQ(tutorial().getCurrentStep(), step);
    auto* planted = new Engine::cAnimButton(cFarm::getInstance());
    planted->setSize(Vector2(160.0f, 160.0f));
    planted->setPosition(Vector2(700.0f, 480.0f));
    planted->setDeep(5000.0f);
    planted->show();
    planted->enable();
    ProgramRoad::frame();
    const test::sSweep presses = sweepUnderTheBubble(step);
    EXPECT_FALSE(test::everyPressAnsweredOnce(presses));
    ASSERT_FALSE(presses.unanswered.empty());
    for (const test::sUnanswered& press : presses.unanswered)
    {
        EXPECT_TRUE(planted->hitTest(press.point)) << test::describe(press);
        EXPECT_EQ(press.outcome.answers, test::kNoAnswer) << test::describe(press);
    }
}

// The well's bubble: "Click the well".
INSTANTIATE_TEST_SUITE_P(AtTheWell, TheSweepUnderABubble, ::testing::Values(2),
                         [](const ::testing::TestParamInfo<int>& info) { return rowName(info.param); });

} // namespace every_arrow
