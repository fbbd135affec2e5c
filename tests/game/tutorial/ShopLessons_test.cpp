// The shops' lessons as a player meets them, pressing beside the arrow as well as on it. In the tool
// shop's lesson a card beside the one pointed at says where it was pressed that the bubble's Continue
// comes first (a greyed one what it waits for) and buys nothing; once the bubble is read on it buys. In
// the seed lesson the first card's package is the lesson's gift and any other package costs what its card
// says when it is set down; one the money can no longer pay for goes back to the shop rather than stay in
// the hand for good. The seed shop's tab bar beside its one tab only shows: the sweeps pass it over, yet
// a control planted there is pressed and found silent. (That the seed lesson's bubble leaves the other
// packages and the tab in sight is checked wherever a road waits for its step: the lessons' helper names
// them for it.)

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cFarm.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/HitPoint.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RunningGame.h"
#include "tests/support/ShowOnlyPlaces.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialRoadTest.h"

// Named apart: the tests are compiled together in batches.
namespace shop_lessons
{
namespace
{

using test::ProgramRoad;
using test::TutorialLessons;
using test::state;
using test::tutorial;

const char* const kFarmLayout = "GameUI/farm.xml";
constexpr int kSeedShopStep = 20;
constexpr int kPickASeedStep = 21;
constexpr int kPutTheSeedsDownStep = 22;
constexpr int kToolShopStep = 32;
constexpr int kToolShopLessonStep = 33;
const std::wstring kContinueFirst = L"First click Continue";

std::wstring youNeed(std::int32_t price)
{
    return L"You need " + std::to_wstring(price) + L" coins";
}

// The player as the scenario leaves him at the seed lesson, the watering and mowing lessons behind him.
void intoTheSeedLesson()
{
    TutorialLessons::playScenarioIntoLevel(2);
    TutorialLessons::markStepsDone(0, 11);
}

// ---- the tool shop's lesson ----------------------------------------------------------------------------

// A card of the tool shop beside the one the lesson points at, and what a press on it says.
struct sToolCard
{
    const char* name;
    int page;
    // The money the player has as the shop opens; -1 leaves the lesson's.
    std::int32_t money;
    // What a press says while the lesson's bubble shows, and after it is read on (empty: it buys).
    std::wstring (*in_the_lesson)();
    std::wstring (*after_the_lesson)();
};

void PrintTo(const sToolCard& row, std::ostream* out)
{
    *out << row.name;
}

std::wstring continueFirst()
{
    return kContinueFirst;
}

std::wstring buys()
{
    return {};
}

std::wstring theIronSpadesPrice()
{
    return youNeed(cGame::getInstance()->getSpadeInfo(1).cost);
}

const sToolCard kToolCards[] = {
    {"AnotherToolOnSale", cInstrumentMarket::SpadePage, -1, &continueFirst, &buys},
    {"TheHotbed", cInstrumentMarket::HotbedPage, -1, &continueFirst, &buys},
    {"AGreyedCard", cInstrumentMarket::SpadePage, 0, &theIronSpadesPrice, &theIronSpadesPrice},
};

class ToolShopLesson : public test::TutorialRoadTest<::testing::TestWithParam<sToolCard>>
{
};

TEST_P(ToolShopLesson, ACardBesideTheArrowAnswersWherePressed)
{
    const sToolCard& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPreparedGame(&TutorialLessons::prepareProductionBehind));
    ASSERT_TRUE(lessons->waitForStep(kToolShopStep, 240.0f));
    if (row.money >= 0)
        state().setMoney(row.money, false);
    ASSERT_TRUE(road.clickElement(kFarmLayout, "InstrumentBuyButton"));
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(lessons->waitForStep(kToolShopLessonStep));
    cInstrumentMarket& shop = *cInstrumentMarket::getInstance();
    const Engine::cButtonPrototype& card = *shop.getPage(row.page).slots.at(0).substrate;
    ASSERT_TRUE(card.isVisible());
    ASSERT_NE(tutorial().getCommonTooltip().getTarget(), &card) << "a card beside the one pointed at";
    const std::int32_t money = state().getMoney();

    // With the bubble up: words on the card, nothing bought, the shop and the lesson where they were.
    const Vector2 at = test::hitPoint(card);
    const RectF pressed = test::pressedArea(at);
    const test::sPressOutcome outcome = test::pressAndWatch(road, at);
    EXPECT_EQ(outcome.answers, unsigned(test::kWords)) << outcome.describe();
    EXPECT_EQ(outcome.words, row.in_the_lesson());
    EXPECT_TRUE(test::wordsNextToPress(outcome, at, pressed)) << "over the card pressed";
    EXPECT_EQ(state().getMoney(), money) << "nothing bought";
    EXPECT_TRUE(shop.isVisible());
    EXPECT_EQ(tutorial().getCurrentStep(), kToolShopLessonStep);

    // Read on, the same press buys what the money reaches and says what a greyed card waits for.
    ASSERT_NO_FATAL_FAILURE(lessons->readOn());
    ASSERT_TRUE(TutorialLessons::waitUntilDone(kToolShopLessonStep));
    road.moveMouse(TutorialLessons::kRest);
    ProgramRoad::runSeconds(2.0f);
    const test::sPressOutcome after = test::pressAndWatch(road, at);
    if (row.after_the_lesson().empty())
    {
        // A tool is paid at once, a hotbed follows the cursor to be paid where it is set.
        EXPECT_TRUE(state().getMoney() < money || isInstrumentDragged()) << "bought: " << after.describe();
        EXPECT_TRUE(ProgramRoad::runUntil([&] { return !shop.isVisible(); }, 5.0f)) << "the shop closes";
    }
    else
    {
        EXPECT_EQ(after.words, row.after_the_lesson()) << after.describe();
        EXPECT_EQ(state().getMoney(), money);
    }
}

INSTANTIATE_TEST_SUITE_P(EachCard, ToolShopLesson, ::testing::ValuesIn(kToolCards),
                         [](const ::testing::TestParamInfo<sToolCard>& info) { return info.param.name; });

// ---- the seed lesson --------------------------------------------------------------------------------------

// The seed lesson's road up to the shop open on its bubble, and a package taken from it by hand.
template <class Base>
class SeedLessonRoad : public test::TutorialRoadTest<Base>
{
public:
    // The player of the seed lesson with the money given.
    void startWith(std::int32_t money)
    {
        ASSERT_NO_FATAL_FAILURE(this->startPreparedGame(intoTheSeedLesson));
        state().setMoney(money, false);
    }

    // The seed shop opened as its step asks, the lesson's bubble on its first card.
    void openTheShopInTheLesson()
    {
        cSeedMarket& shop = *cSeedMarket::getInstance();
        ASSERT_TRUE(this->lessons->waitForStep(kSeedShopStep, 240.0f));
        ASSERT_TRUE(this->road.clickElement(kFarmLayout, "SeedBuyButton"));
        this->road.moveMouse(TutorialLessons::kRest);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop.isShown() && !shop.isMoving(); }, 5.0f));
        ASSERT_TRUE(this->lessons->waitForStep(kPickASeedStep));
    }

    // The package of the card taken by a press on the card, as a hand presses.
    void takeThePackageOf(std::size_t slot)
    {
        const Engine::cButtonPrototype& card = *cSeedMarket::getInstance()->getSlot(slot).substrate;
        ASSERT_TRUE(card.isVisible());
        ASSERT_FALSE(card.isGreyed()) << "the money reaches it";
        test::pressAndWatch(this->road, test::hitPoint(card));
        ASSERT_TRUE(TutorialLessons::waitUntilDone(kPickASeedStep));
        ASSERT_TRUE(isInstrumentDragged()) << "the package is in the hand";
        ASSERT_TRUE(this->lessons->waitForStep(kPutTheSeedsDownStep));
    }

    // The seed of the card (its index in the game's seed table).
    static int seedOf(std::size_t slot) { return getItemId(*cSeedMarket::getInstance()->getSlot(slot).substrate); }
};

class SeedLesson : public SeedLessonRoad<::testing::TestWithParam<int>>
{
};

// The first card's package is the lesson's gift; the second card's costs its price.
TEST_P(SeedLesson, OnlyTheFirstCardsPackageIsFree)
{
    const std::size_t slot = std::size_t(GetParam());
    ASSERT_NO_FATAL_FAILURE(startWith(300));
    ASSERT_NO_FATAL_FAILURE(openTheShopInTheLesson());
    const int seed = seedOf(slot);
    ASSERT_GT(cGame::getInstance()->getSeedInfo(seed).cost, 0);
    const std::int32_t charged = slot == 0 ? 0 : cGame::getInstance()->getSeedInfo(seed).cost;
    ASSERT_NO_FATAL_FAILURE(takeThePackageOf(slot));

    ASSERT_NO_FATAL_FAILURE(lessons->clickArrowTip());
    ASSERT_TRUE(TutorialLessons::waitUntilDone(kPutTheSeedsDownStep));
    EXPECT_EQ(state().getMoney(), 300 - charged);
    const sPlacedObject* package = state().findFirstSeedPackage();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->seed_kind, seed + 1);
    EXPECT_EQ(package->paid, 1);
}

INSTANTIATE_TEST_SUITE_P(FirstAndSecondCard, SeedLesson, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 0 ? "TheGift" : "ThePricedOne"; });

// A press a little beside the arrow's tip, where a hand aiming at it lands.
struct sBesideTheTip
{
    const char* name;
    Vector2 offset;
};

void PrintTo(const sBesideTheTip& row, std::ostream* out)
{
    *out << row.name;
}

const sBesideTheTip kBesideTheTip[] = {
    {"Left", {-30.0f, 0.0f}}, {"Right", {30.0f, 0.0f}}, {"Above", {0.0f, -20.0f}}, {"Below", {0.0f, 15.0f}},
};

class SeedLessonBesideTheTip : public SeedLessonRoad<::testing::TestWithParam<sBesideTheTip>>
{
};

// The package is set down wherever near the arrow the player presses: the ground it points at lies
// clear of the well, the warehouse and the tools at rest, which would refuse it.
TEST_P(SeedLessonBesideTheTip, SetsThePackageDown)
{
    ASSERT_NO_FATAL_FAILURE(startWith(300));
    ASSERT_NO_FATAL_FAILURE(openTheShopInTheLesson());
    ASSERT_NO_FATAL_FAILURE(takeThePackageOf(0));
    ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().getCommonTooltip().isFading(); }, 5.0f));
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    Vector2 tip;
    ASSERT_TRUE(test::drawnArrowTip(tip));
    const test::sPressOutcome outcome = test::pressAndWatch(road, tip + GetParam().offset);
    EXPECT_TRUE(outcome.words.empty()) << outcome.describe();
    EXPECT_TRUE(TutorialLessons::waitUntilDone(kPutTheSeedsDownStep));
    EXPECT_NE(state().findFirstSeedPackage(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Presses, SeedLessonBesideTheTip, ::testing::ValuesIn(kBesideTheTip),
                         [](const ::testing::TestParamInfo<sBesideTheTip>& info) { return std::string(info.param.name); });

class SeedLessonWithTheMoneyGone : public SeedLessonRoad<::testing::Test>
{
};

// The money gone while the priced package is in the hand: its set-down says so and it goes back to the
// shop, and the lesson asks for the shop again, where the gift is still to be had; a package that can
// never be set down, or a lesson waiting for one no longer there, would hold the player for good.
TEST_F(SeedLessonWithTheMoneyGone, APackageTheMoneyCannotPayGoesBackAndTheLessonAsksForTheShopAgain)
{
    ASSERT_NO_FATAL_FAILURE(startWith(300));
    ASSERT_NO_FATAL_FAILURE(openTheShopInTheLesson());
    const std::int32_t price = cGame::getInstance()->getSeedInfo(seedOf(1)).cost;
    ASSERT_NO_FATAL_FAILURE(takeThePackageOf(1));
    state().setMoney(price - 1, false);

    // Where the arrow points, as the player sees it.
    ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().getCommonTooltip().isFading(); }, 5.0f));
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    Vector2 tip;
    ASSERT_TRUE(test::drawnArrowTip(tip));
    const test::sPressOutcome outcome = test::pressAndWatch(road, tip);
    EXPECT_EQ(outcome.words, youNeed(price) + L": not bought") << outcome.describe();
    EXPECT_FALSE(isInstrumentDragged()) << "back to the shop";
    EXPECT_EQ(state().getMoney(), price - 1);
    EXPECT_EQ(state().findFirstSeedPackage(), nullptr);

    ASSERT_NO_FATAL_FAILURE(openTheShopInTheLesson());
    ASSERT_NO_FATAL_FAILURE(takeThePackageOf(0));
    ASSERT_NO_FATAL_FAILURE(lessons->clickArrowTip());
    EXPECT_TRUE(TutorialLessons::waitUntilDone(kPutTheSeedsDownStep));
    EXPECT_EQ(state().getMoney(), price - 1) << "the gift";
}

// ---- the seed shop's tab bar ---------------------------------------------------------------------------

class SeedShopTabBar : public SeedLessonRoad<::testing::Test>
{
public:
    // The points of the bar beside the shop's tab, across the board, on a fine grid.
    static std::vector<Vector2> pointsBesideTheTab()
    {
        const cSeedMarket& shop = *cSeedMarket::getInstance();
        // The board: the largest picture the shop's holder shows.
        RectF board;
        shop.getBackPicture()->forEachChild(
            [&](Engine::cView* child)
            {
                const auto* picture = dynamic_cast<const Engine::cPicture*>(child);
                if (!picture || !picture->isVisible())
                    return;
                const RectF area = test::screenRectOf(*picture);
                if (area.width() * area.height() > board.width() * board.height())
                    board = area;
            });
        const RectF tab = test::screenRectOf(*shop.getShopTab());
        std::vector<Vector2> points;
        for (const Vector2& point : test::gridPoints(10.0f, board.left, tab.top, board.right, tab.bottom))
            if (!tab.contains(point))
                points.push_back(point);
        return points;
    }

    test::sSweep sweepTheBar()
    {
        return test::sweepPresses(road, pointsBesideTheTab(), [](unsigned) {}, test::eSweepWhere::Everywhere,
                                  test::placesThatOnlyShow());
    }
};

// Opened in the lesson, where the player meets it first: the bar beside the tab only shows, and is named.
TEST_F(SeedShopTabBar, BesideTheTabOnlyShows)
{
    ASSERT_NO_FATAL_FAILURE(startWith(300));
    ASSERT_NO_FATAL_FAILURE(openTheShopInTheLesson());
    const test::sSweep sweep = sweepTheBar();
    EXPECT_EQ(sweep.pressed, 0u) << "no point of the bar beside the tab holds a control";
    // The lesson's arrow crosses the bar on its way to the first card: the rest is the bar.
    const auto named = std::find_if(sweep.shown_only.begin(), sweep.shown_only.end(),
                                    [](const auto& place) { return place.first == "the seed shop's tab bar"; });
    ASSERT_NE(named, sweep.shown_only.end());
    EXPECT_GT(named->second, pointsBesideTheTab().size() / 2);
}

// A plain button planted on the bar beside the tab, its press thrown away: the place that only shows
// does not hide it, and the sweep fails on it.
TEST_F(SeedShopTabBar, AButtonPlantedSilentThereIsPressedAndFails)
{
    ASSERT_NO_FATAL_FAILURE(startWith(300));
    ASSERT_NO_FATAL_FAILURE(openTheShopInTheLesson());
    cSeedMarket& shop = *cSeedMarket::getInstance();
    const RectF tab = test::screenRectOf(*shop.getShopTab());
    auto* planted = new Engine::cAnimButton(shop.getBackPicture());
    planted->setSize(Vector2(60.0f, tab.bottom - tab.top));
    planted->setPosition(Vector2(tab.right + 60.0f, (tab.top + tab.bottom) / 2.0f));
    planted->setDeep(shop.getShopTab()->getDeep());
    planted->show();
    planted->enable();
    ProgramRoad::frame();
    const test::sSweep sweep = sweepTheBar();
    EXPECT_FALSE(test::everyPressAnsweredOnce(sweep));
    ASSERT_FALSE(sweep.unanswered.empty());
    for (const test::sUnanswered& press : sweep.unanswered)
    {
        EXPECT_TRUE(planted->hitTest(press.point)) << test::describe(press);
        EXPECT_EQ(press.outcome.answers, test::kNoAnswer);
    }
}

} // namespace
} // namespace shop_lessons
