// The production lesson played off its arrow: the free building put on another place than the first,
// a building whose crop the warehouse lacks, and a game left while the free building was carried. Each
// case is pressed as a hand presses, and the lesson must go on to its first goods.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>

#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextMoney.h"
#include "engine/ui/cYesNo.h"
#include "game/economy/cBuildingMarket.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/game/economy/ManufactureFixture.h"
#include "tests/support/FarmIds.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RisingWords.h"
#include "tests/support/TutorialLessons.h"

namespace
{

using test::ManufactureTest;
using test::ProgramRoad;
using test::TutorialLessons;
using test::kHayBarn;
using test::kWheat;

// Milk from hay, flour from wheat: crops a player may not hold when the lesson comes.
constexpr int kCowShed = 1;
constexpr int kMill = 2;
// The lesson's steps: production's button, the shop's button, the shop explained, a building bought,
// placed, its first job, its first goods.
constexpr int kProductionStep = 34;
constexpr int kOpenShopStep = 35;
constexpr int kShopInfoStep = 36;
constexpr int kBuyStep = 37;
constexpr int kPlaceStep = 38;
constexpr int kFirstJobStep = 39;
constexpr int kFirstGoodsStep = 40;

cTutorialManager& tutorial()
{
    return *cTutorialManager::getInstance();
}

class ProductionLessonPlay : public ManufactureTest
{
protected:
    // The game stands in the lesson with the steps before `next` done, as the save holds it.
    void startLessonAt(int next, void (*more)(sGameState&) = nullptr)
    {
        switchTutorialOn();
        next_step = next;
        startFarm(
            [this, more](sGameState& s)
            {
                for (int step = 0; step < next_step; ++step)
                    s.m_tutorial_states[static_cast<std::size_t>(step)] = 2;
                // The level of the lesson opened production.
                s.m_building_shop_flag = 0;
                if (more)
                    more(s);
            });
        road.moveMouse(kAside);
        // The game comes back on the farm, and the lesson leads to production first.
        ASSERT_TRUE(waitForStep(kProductionStep));
        clickOn(*cGameView::getInstance()->getSceneButton(cGameView::ManufactureScene));
        ASSERT_TRUE(ProgramRoad::runUntil([] { return area().isVisible() && !area().isMoving(); }, 5.0f));
    }

    // Frames until the step's bubble shows.
    static ::testing::AssertionResult waitForStep(int step)
    {
        if (ProgramRoad::runUntil([step] { return tutorial().getCurrentStep() == step; }, 20.0f))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "step " << step << " did not show; showing "
                                             << tutorial().getCurrentStep();
    }

    // Frames until the step is done and no bubble of it shows.
    static ::testing::AssertionResult waitUntilDone(int step)
    {
        if (ProgramRoad::runUntil(
                [step] { return cTutorialManager::isStepDone(step) && tutorial().getCurrentStep() != step; }, 20.0f))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "step " << step << " stayed; showing " << tutorial().getCurrentStep();
    }

    // The shop's button pressed, the shop in, the building's card pressed: it hangs on the cursor.
    void buyInTheShop(int type)
    {
        clickOn(*area().getBuyBuildingButton());
        cBuildingMarket& shop = *area().getBuildingMarket();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 5.0f));
        if (!cTutorialManager::isStepDone(kShopInfoStep))
        {
            ASSERT_TRUE(waitForStep(kShopInfoStep));
            road.click(tutorial().getCommonTooltip().getContinueButton());
            // Only the bubble answers its Continue, not the shop's close lying beneath it.
            EXPECT_EQ(test::risingWordsOn(shop), L"");
            ASSERT_TRUE(waitUntilDone(kShopInfoStep));
        }
        ASSERT_TRUE(waitForStep(kBuyStep));
        // The shop stays until the free building is taken, and its cancel says so.
        // (Its click as the button gives it, the cursor off the bubble: where the bubble stands depends on
        // the steps shown before, and it may lie over the close.)
        road.moveMouse(kAside);
        cBuildingMarket::onCancelClick(shop.getCancelButton());
        EXPECT_EQ(test::risingWordsOn(shop), std::wstring(tutorial().refusalWords()));
        ProgramRoad::runSeconds(1.0f);
        EXPECT_TRUE(shop.isVisible());
        const std::int32_t money = state().getMoney();
        cBuildingMarket::onBuyClick(shop.getSlot(type).preview);
        EXPECT_EQ(area().getCarriedBuilding(), type);
        EXPECT_EQ(state().getMoney(), money) << "the lesson's building is free";
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop.isVisible(); }, 5.0f));
    }

    // From the building placed on the place to its first goods: the arrow on that building's load
    // button, a press there starts the job, the goods come and are praised.
    void playFirstJob(int place)
    {
        ASSERT_TRUE(waitForStep(kFirstJobStep));
        const cProductButton* load = house(place).getAddDepotButton();
        EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), static_cast<const Engine::cView*>(load))
            << "the arrow names the building the player chose";
        ASSERT_TRUE(load->isVisible());
        clickOn(*load);
        EXPECT_GT(this->place(place).loaded, 0) << "the job started";
        ASSERT_TRUE(waitUntilDone(kFirstJobStep));
        ASSERT_TRUE(waitForStep(kFirstGoodsStep));
    }

    int next_step = 0;
};

// ---- the place and the building the player chose ---------------------------------------------------

struct sChoice
{
    const char* name;
    int type;
    int place;
    // What the warehouse holds when the lesson comes.
    void (*warehouse)(sGameState&);
};

void soldEverything(sGameState& s)
{
    for (sProductState& product : s.m_products)
        product.stock = 0;
}

void fullOfGrass(sGameState& s)
{
    soldEverything(s);
    s.m_products[0].stock = s.getFreeWarehouseSpace();
}

class ProductionLessonChoice : public ProductionLessonPlay, public ::testing::WithParamInterface<sChoice>
{
};

// "Put the building on the first place": any free place of the player's takes it, and the lesson goes
// on with that building, whatever it takes from the warehouse.
TEST_P(ProductionLessonChoice, GoesOnToTheFirstGoods)
{
    const sChoice& choice = GetParam();
    startLessonAt(kOpenShopStep, choice.warehouse);
    ASSERT_EQ(getRecipeInput(kMill, false), kWheat) << "the shipped mill grinds wheat";
    ASSERT_TRUE(waitForStep(kOpenShopStep));
    ASSERT_NO_FATAL_FAILURE(buyInTheShop(choice.type));
    ASSERT_TRUE(waitForStep(kPlaceStep));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), &house(0)) << "the arrow shows the first place";

    ASSERT_EQ(place(choice.place).state, sProductionPlace::kPlayersPlace);
    clickOn(house(choice.place));
    EXPECT_EQ(place(choice.place).type, choice.type);
    ASSERT_TRUE(waitUntilDone(kPlaceStep)) << "the bubble follows where the building went";
    ASSERT_NO_FATAL_FAILURE(playFirstJob(choice.place));
}

const sChoice kChoices[] = {
    {"HayBarnOnTheSecondPlace", kHayBarn, 1, soldEverything},
    {"MillAfterTheWheatWasSold", kMill, 0, soldEverything},
    {"MillOnTheSecondPlaceInAFullWarehouse", kMill, 1, fullOfGrass},
    {"CowShedBeforeAnyHayWasMade", kCowShed, 0, soldEverything},
};

INSTANTIATE_TEST_SUITE_P(Choices, ProductionLessonChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<sChoice>& info) { return std::string(info.param.name); });

// ---- a game left in the middle of the lesson --------------------------------------------------------

// The free building was carried when the game was left: the save holds it nowhere. The lesson offers it
// again from the shop's button, and goes on to the first goods.
TEST_F(ProductionLessonPlay, AFreeBuildingCarriedWhenTheGameWasLeftIsOfferedAgain)
{
    // A save the game wrote at "Put the building on the first place".
    startLessonAt(kPlaceStep);
    EXPECT_FALSE(cTutorialManager::isStepDone(kBuyStep)) << "the building is to be bought again";
    ASSERT_TRUE(waitForStep(kOpenShopStep));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), area().getBuyBuildingButton());
    ASSERT_NO_FATAL_FAILURE(buyInTheShop(kHayBarn));
    ASSERT_TRUE(waitForStep(kPlaceStep));
    clickOn(house(0));
    ASSERT_TRUE(waitUntilDone(kPlaceStep));
    ASSERT_NO_FATAL_FAILURE(playFirstJob(0));
}

// The mill stood on the second place when the game was left, before its load button was pressed or
// after a press that found no wheat to load: the lesson asks for its job there, and it can be had.
void millOnTheSecondPlaceWithNoWheat(sGameState& s)
{
    soldEverything(s);
    s.m_places[1].state = sProductionPlace::kPlayersPlace;
    s.m_places[1].type = kMill;
    s.m_places[1].level = 0;
}

TEST_F(ProductionLessonPlay, AMillOnTheSecondPlaceInASaveGetsItsFirstJob)
{
    startLessonAt(kFirstJobStep, millOnTheSecondPlaceWithNoWheat);
    ASSERT_NO_FATAL_FAILURE(playFirstJob(1));
}

TEST_F(ProductionLessonPlay, AJobThatNeverStartedIsAskedForAgainAfterALoad)
{
    startLessonAt(kFirstGoodsStep, millOnTheSecondPlaceWithNoWheat);
    EXPECT_FALSE(cTutorialManager::isStepDone(kFirstJobStep)) << "no job ever started";
    ASSERT_NO_FATAL_FAILURE(playFirstJob(1));
}

// ---- presses the lesson holds back ---------------------------------------------------------------

// Each press the lesson refuses says why, over what was pressed; the building stays.
TEST_F(ProductionLessonPlay, PressesTheLessonHoldsBackSayWhy)
{
    startLessonAt(kFirstJobStep,
                  [](sGameState& s)
                  {
                      s.m_places[1].state = sProductionPlace::kPlayersPlace;
                      s.m_places[1].type = kHayBarn;
                      s.m_places[1].level = 0;
                  });
    ASSERT_TRUE(waitForStep(kFirstJobStep));
    clickOn(house(1));
    ASSERT_EQ(area().getSelectedPlace(), 1);
    const std::wstring bubble_first = tutorial().refusalWords();

    struct sPress
    {
        const char* name;
        const Engine::cControl* control;
    };
    const sPress presses[] = {
        {"the destroy button", area().getDestroyButton()},
        {"the building shop's button", area().getBuyBuildingButton()},
        {"the empty first place", &house(0)},
        {"the unload button", house(1).getAddStockButton()},
    };
    for (const sPress& press : presses)
    {
        SCOPED_TRACE(press.name);
        ProgramRoad::runUntil([] { return test::risingWordsOn(area()).empty(); }, 10.0f);
        clickOn(*press.control);
        EXPECT_EQ(test::risingWordsOn(area()), bubble_first);
        EXPECT_EQ(area().getDestroyQuestion(), nullptr);
        EXPECT_FALSE(area().getBuildingMarket()->isVisible());
        EXPECT_EQ(place(1).type, kHayBarn);
    }
}

// A load that moves nothing says why at the button, and does not count as the lesson's job.
TEST_F(ProductionLessonPlay, ALoadThatMovesNothingSaysWhy)
{
    startLessonAt(kFirstJobStep,
                  [](sGameState& s)
                  {
                      s.m_places[0].state = sProductionPlace::kPlayersPlace;
                      s.m_places[0].type = kMill;
                      s.m_places[0].level = 0;
                  });
    ASSERT_TRUE(waitForStep(kFirstJobStep));
    ProgramRoad::runUntil([] { return test::risingWordsOn(area()).empty(); }, 10.0f);
    setStock(kWheat, 0);
    area().refresh();
    clickOn(*house(0).getAddDepotButton());
    EXPECT_EQ(place(0).loaded, 0);
    EXPECT_EQ(test::risingWordsOn(area()), L"Not enough wheat in the warehouse");
    EXPECT_FALSE(cTutorialManager::isStepDone(kFirstJobStep)) << "no job started";
    EXPECT_EQ(tutorial().getCurrentStep(), kFirstJobStep);
}

// ---- the building under the lesson's bubbles --------------------------------------------------------

// A part of the production screen the player may press while a lesson's bubble shows.
struct sBuildingPart
{
    const char* name;
    const Engine::cControl* (*control)();
    // Whether the lesson holds the press back, under each of kBubbleSteps: the bubble's words answer it.
    bool refused_at[3];
    // Shown on the chosen building's panel only.
    bool on_the_panel = false;
};

// The lesson's building: the hay barn on the first place.
cPHouse& lessonHouse()
{
    return *cManufacture::getInstance()->getHouse(0);
}

// The steps the presses are made under: the first job asked for, then the first goods and the crops'
// words, each a bubble read on with Continue.
constexpr int kBubbleSteps[] = {kFirstJobStep, kFirstGoodsStep, kFreeBuildingStep};

const sBuildingPart kBuildingParts[] = {
    {"TheChosenBuilding",
     [] { return static_cast<const Engine::cControl*>(&lessonHouse()); },
     {true, true, true}},
    {"TheCountInTheWarehouse",
     [] { return static_cast<const Engine::cControl*>(lessonHouse().getWarehouseQtySensor()); },
     {true, true, true}},
    {"TheCountInTheBuilding",
     [] { return static_cast<const Engine::cControl*>(lessonHouse().getLoadedQtySensor()); },
     {true, true, true}},
    {"TheLockedUpgrade",
     [] { return static_cast<const Engine::cControl*>(cManufacture::getInstance()->getUpgradeLockSensor()); },
     {true, true, false},
     true},
    {"TheUnloadButton",
     [] { return static_cast<const Engine::cControl*>(lessonHouse().getAddStockButton()); },
     {true, true, false}},
    // A load answers as loads do: more units go in, or words say why none can.
    {"TheLoadButton",
     [] { return static_cast<const Engine::cControl*>(lessonHouse().getAddDepotButton()); },
     {false, false, false}},
};

class ProductionLessonBubbles : public ProductionLessonPlay,
                                public ::testing::WithParamInterface<std::tuple<int, sBuildingPart>>
{
protected:
    // The lesson brought to the step, its hay barn on the first place as the player put it there.
    void bringStep(int step)
    {
        startLessonAt(kFirstJobStep,
                      [](sGameState& s)
                      {
                          s.m_places[0].state = sProductionPlace::kPlayersPlace;
                          s.m_places[0].type = kHayBarn;
                          s.m_places[0].level = 0;
                      });
        if (step != kFirstJobStep)
        {
            ASSERT_NO_FATAL_FAILURE(playFirstJob(0));
        }
        if (step == kFreeBuildingStep)
        {
            road.click(tutorial().getCommonTooltip().getContinueButton());
            road.moveMouse(kAside);
        }
        ASSERT_TRUE(waitForStep(step));
        ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().getCommonTooltip().isFading(); }, 5.0f));
    }
};

// Under each bubble a press on the chosen building or on a part of its panel is answered once: what the
// lesson holds back says the bubble's own words over the part pressed, and the step stays.
TEST_P(ProductionLessonBubbles, APressOnTheBuildingIsAnsweredWhereItWasMade)
{
    const auto& [step, part] = GetParam();
    ASSERT_NO_FATAL_FAILURE(bringStep(step));
    for (const bool chosen_before : {false, true})
    {
        if (part.on_the_panel && !chosen_before)
            continue;
        SCOPED_TRACE(chosen_before ? "the building chosen before" : "another place chosen before");
        area().selectPlace(chosen_before ? 0 : 1);
        const Engine::cControl& control = *part.control();
        ASSERT_TRUE(control.isVisible());
        ProgramRoad::runUntil([] { return test::risingWordsOn(area()).empty(); }, 10.0f);
        const Vector2 point = control.getPosition();
        const RectF pressed = test::pressedArea(point);
        const test::sPressOutcome outcome = test::pressAndWatch(road, point);
        road.moveMouse(kAside);
        EXPECT_TRUE(outcome.answeredOnce()) << outcome.describe();
        // Under the bubbles read on with Continue, the bubble and its tutor stand over the panel: words
        // rising there keep clear of them, past the tutor's head.
        if (!part.on_the_panel || step == kFirstJobStep)
        {
            EXPECT_TRUE(test::wordsNextToPress(outcome, point, pressed));
        }
        const std::size_t row = static_cast<std::size_t>(
            std::find(std::begin(kBubbleSteps), std::end(kBubbleSteps), step) - std::begin(kBubbleSteps));
        if (part.refused_at[row])
        {
            EXPECT_EQ(outcome.words, std::wstring(tutorial().refusalWords()));
            EXPECT_EQ(tutorial().getCurrentStep(), step);
        }
        EXPECT_EQ(place(0).type, kHayBarn);
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnderTheLessonsBubbles, ProductionLessonBubbles,
    ::testing::Combine(::testing::ValuesIn(kBubbleSteps), ::testing::ValuesIn(kBuildingParts)),
    [](const auto& info)
    { return "Step" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

// "Put the building on the first place": a press on the ground beside the places keeps the building on
// the cursor, and the bubble's words say at the press what comes first.
TEST_F(ProductionLessonPlay, APressBesideThePlacesKeepsTheCarriedBuilding)
{
    startLessonAt(kOpenShopStep);
    ASSERT_TRUE(waitForStep(kOpenShopStep));
    ASSERT_NO_FATAL_FAILURE(buyInTheShop(kHayBarn));
    ASSERT_TRUE(waitForStep(kPlaceStep));
    ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().getCommonTooltip().isFading(); }, 5.0f));
    const Vector2 ground(488.0f, 416.0f);
    ASSERT_TRUE(test::controlsAt(ground).empty()) << "the point lies on the ground";
    const test::sPressOutcome outcome = test::pressAndWatch(road, ground);
    EXPECT_EQ(outcome.answers, test::kWords) << outcome.describe();
    EXPECT_EQ(outcome.words, std::wstring(tutorial().refusalWords()));
    EXPECT_TRUE(test::wordsNextToPress(outcome, ground, test::pressedArea(ground)));
    EXPECT_EQ(area().getCarriedBuilding(), kHayBarn);
    EXPECT_EQ(tutorial().getCurrentStep(), kPlaceStep);
}

// ---- the building shop under the lesson's first bubble ----------------------------------------------

class ProductionLessonShopCards : public ProductionLessonPlay, public ::testing::WithParamInterface<int>
{
};

// A card pressed while the shop is explained is refused, and the pointer rests on it: the shop frames
// the buildings of its chain. Each framed card is one on the shelf, with its picture: a building the shop
// does not offer yet (the bakery, the creamery) stands as no blank frame.
TEST_P(ProductionLessonShopCards, APressedCardFramesOnlyCardsOnTheShelf)
{
    const int type = GetParam();
    startLessonAt(kOpenShopStep);
    ASSERT_TRUE(waitForStep(kOpenShopStep));
    clickOn(*area().getBuyBuildingButton());
    cBuildingMarket& shop = *area().getBuildingMarket();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 5.0f));
    ASSERT_TRUE(waitForStep(kShopInfoStep));
    ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().getCommonTooltip().isFading(); }, 5.0f));

    road.clickAt(shop.getSlot(type).preview->getPosition());
    EXPECT_NE(test::risingWordsOn(shop), L"") << "the press is refused in words";
    ProgramRoad::runSeconds(3.0f);
    ASSERT_TRUE(shop.getSlot(type).border->isVisible()) << "the pressed card's chain is shown";
    for (int listed = 0; listed < cBuildingMarket::kListedTypeCount; ++listed)
    {
        const sBuildingShopSlot& slot = shop.getSlot(listed);
        if (slot.border->isVisible())
        {
            EXPECT_TRUE(slot.preview->isVisible())
                << "the framed card of type " << listed << " shows no picture";
        }
    }
    road.moveMouse(kAside);
    ProgramRoad::runSeconds(0.5f);
    for (int listed = 0; listed < cBuildingMarket::kListedTypeCount; ++listed)
        EXPECT_FALSE(shop.getSlot(listed).border->isVisible()) << "type " << listed << " stays framed";
}

INSTANTIATE_TEST_SUITE_P(MillAndCowShed, ProductionLessonShopCards, ::testing::Values(kMill, kCowShed),
                         [](const auto& info) { return info.param == kMill ? "Mill" : "CowShed"; });

// ---- words ----------------------------------------------------------------------------------------

// The upgrade's plate says what the upgrade costs when it can be taken: the lesson holds it back until
// its first goods, and from then on it costs its price (free only while the lesson's last words show).
TEST_F(ProductionLessonPlay, TheUpgradesPlateSaysWhatItCostsWhenItCanBeTaken)
{
    startLessonAt(kFirstJobStep,
                  [](sGameState& s)
                  {
                      s.m_places[0].state = sProductionPlace::kPlayersPlace;
                      s.m_places[0].type = kHayBarn;
                      s.m_places[0].level = 0;
                      s.m_product_experience.assign(69, 100000);
                  });
    state().setMoney(2000, false);
    clickOn(house(0));
    const std::wstring price = std::to_wstring(game().getDepotInfo(kHayBarn, 1).upgrade_cost);
    EXPECT_EQ(area().getUpgradeText()->getText(), price) << "before the first job";
    EXPECT_FALSE(area().getUpgradeButton()->isEnabled());
    ASSERT_FALSE(area().getUpgradeLockSensor()->getTipTexts().empty());
    EXPECT_EQ(area().getUpgradeLockSensor()->getTipTexts().back(), L"Opens once your first goods are made");

    TutorialLessons::markStepsDone(0, kFreeBuildingStep);
    area().refresh();
    EXPECT_EQ(area().getUpgradeText()->getText(), price) << "after the lesson";
    EXPECT_TRUE(area().getUpgradeButton()->isEnabled());
}

// The question before a place is bought names what yes takes.
TEST_F(ManufactureTest, TheQuestionBeforeAPlaceIsBoughtNamesItsPrice)
{
    startArea([](sGameState& s) { s.m_manufacture_experience = 1000000; });
    state().setMoney(100000, false);
    area().refresh();
    road.moveMouse(kAside);
    int for_sale = -1;
    for (int index = 0; index < 10 && for_sale < 0; ++index)
        if (place(index).state != sProductionPlace::kPlayersPlace && house(index).canBuyPlace())
            for_sale = index;
    ASSERT_GE(for_sale, 0);
    clickOn(house(for_sale));
    const Engine::cYesNo* question = house(for_sale).getBuyQuestion();
    ASSERT_NE(question, nullptr);
    const std::int32_t price = game().getManufacturePlaceBuyInfo(for_sale).cost;
    EXPECT_EQ(question->getText()->getText(), L"Buy this building place for " + std::to_wstring(price) + L" coins?");
}

} // namespace

namespace
{

// A building carried to a place stays carried while a place for sale asks to be bought, and lies under
// the question: it covered the question's words as it followed the cursor.
TEST_F(ManufactureTest, TheCarriedBuildingWaitsUnderTheQuestionOfAPlaceForSale)
{
    startArea([](sGameState& s) { s.m_manufacture_experience = 1000000; });
    state().setMoney(100000, false);
    area().refresh();
    road.moveMouse(kAside);
    area().setCarriedBuilding(kHayBarn);
    int for_sale = -1;
    for (int index = 0; index < 10 && for_sale < 0; ++index)
        if (place(index).state != sProductionPlace::kPlayersPlace && house(index).canBuyPlace())
            for_sale = index;
    ASSERT_GE(for_sale, 0);
    clickOn(house(for_sale));
    const Engine::cYesNo* question = house(for_sale).getBuyQuestion();
    ASSERT_NE(question, nullptr);
    // The question is the press's one answer: the building stays carried for the place once bought.
    EXPECT_EQ(test::risingWordsOn(area()), L"");
    EXPECT_EQ(area().getCarriedBuilding(), kHayBarn);
    ASSERT_TRUE(area().getSelectToBuildIcon()->isVisible());
    EXPECT_LT(area().getSelectToBuildIcon()->getDeep(), question->getText()->getDeep());
    EXPECT_LT(area().getSelectToBuildIcon()->getDeep(), question->getYesButton()->getDeep());
}

} // namespace
