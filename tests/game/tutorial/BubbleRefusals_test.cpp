// Offers and shop buttons clicked while a lesson's bubble shows, played on the shipped data with the
// tutorial on: the bubble holds the click back, nothing is bought or opened, and words over the control
// say why. A bubble with Continue (a hint, the scenario's bubble) asks for Continue; one that waits for
// an action asks for that action.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/ui/cButtonPrototype.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cSeedMarket.h"
#include "game/effects/cFlyText.h"
#include "game/farm/cFarm.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/play/cGameView.h"
#include "game/play/cGame.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/TutorialPlayerTest.h"
#include "tests/support/RunningGame.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/RisingWords.h"

// Named apart: the unity build puts other lesson tests' helpers in the same file.
namespace held_clicks
{
namespace
{

using test::ProgramRoad;
using test::state;
using test::TutorialLessons;
using test::tutorial;

// The scenario's clock once production and the tools are behind the player.
constexpr float kAfterTheLessons = 81.0f;
constexpr int kLastStep = cTutorialManager::kStepCount - 1;
// Experience for farm level 3, where the warehouse's and the well's first upgrades open.
constexpr std::int32_t kFarmLevelThree = 500;
// The hints about the farm's offers; the bubble sending a full scythe's harvest to the warehouse.
constexpr int kPlotsHint = 43;
constexpr int kWarehouseHint = 44;
constexpr int kWellHint = 45;
constexpr int kUnloadStep = 50;

const wchar_t* const kContinueFirst = L"First click Continue";
const wchar_t* const kActionFirst = L"First do what the bubble asks";

// The bubble on screen when the offer is clicked.
enum class Bubble
{
    // The offer's own hint, come by itself.
    OwnHint,
    // The full scythe's arrow to the warehouse, which waits for the harvest to be brought there.
    Action,
    // A hint in the scenario's bubble.
    Scenario,
};

struct sHeldClick
{
    const char* offer;
    Bubble bubble;
    int hint;
    bool in_production;
    Engine::cControl* (*control)();
    // Where the words rise.
    Engine::cView* (*scene)();
    // What a click that went through would change: a level, a count, a shop on screen.
    std::int32_t (*taken)();
    const wchar_t* words;
};

void PrintTo(const sHeldClick& row, std::ostream* out)
{
    *out << row.offer;
}

Engine::cView* farmScene()
{
    return cFarm::getInstance();
}

Engine::cView* productionScene()
{
    return cManufacture::getInstance();
}

Engine::cControl* warehouseSign()
{
    return cWareHouse::getInstance()->getUpgradeWidgets().getButton();
}

Engine::cControl* wellSign()
{
    return cWaterSource::getInstance()->getUpgradeButton();
}

Engine::cControl* plotsOffer()
{
    return cFarm::getInstance()->getFieldsBuyButton();
}

Engine::cControl* seedShopButton()
{
    return cFarm::getInstance()->getSeedBuyButton();
}

Engine::cControl* toolShopButton()
{
    return cFarm::getInstance()->getInstrumentBuyButton();
}

Engine::cControl* buildingShopButton()
{
    return cManufacture::getInstance()->getBuyBuildingButton();
}

std::int32_t warehouseLevel()
{
    return cWareHouse::getInstance()->getCurrentLevel();
}

std::int32_t wellLevel()
{
    return cWaterSource::getInstance()->getCurrentLevel();
}

std::int32_t plotsOwned()
{
    return state().m_owned_field_count;
}

std::int32_t seedShopShown()
{
    const cSeedMarket* shop = cSeedMarket::getInstance();
    return shop && shop->isVisible() ? 1 : 0;
}

std::int32_t toolShopShown()
{
    const cInstrumentMarket* shop = cInstrumentMarket::getInstance();
    return shop && shop->isVisible() ? 1 : 0;
}

std::int32_t buildingShopShown()
{
    const cBuildingMarket* shop = cManufacture::getInstance()->getBuildingMarket();
    return shop && shop->isVisible() ? 1 : 0;
}

// The words rising on the scene now; empty when none do.
std::wstring wordsOn(Engine::cView& scene)
{
    return test::risingWordsOn(scene);
}

bool pressable(const Engine::cControl& control)
{
    const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(&control);
    return control.isVisible() && control.isEnabled() && !(button && button->isGreyed());
}

class BubbleRefusals : public test::TutorialPlayerTest<>, public ::testing::WithParamInterface<sHeldClick>
{
protected:
    // A game past every lesson, rich enough for every offer, with only the row's hint still to come.
    void startGame(const sHeldClick& row)
    {
        TutorialLessons::playScenarioUntil(kAfterTheLessons);
        TutorialLessons::markStepsDone(0, kLastStep);
        sGameState& s = state();
        if (row.bubble == Bubble::OwnHint)
            s.m_tutorial_states[static_cast<std::size_t>(row.hint)] = 0;
        if (row.bubble == Bubble::Action)
        {
            // The arrow to the warehouse stands while the farmer holds a full scythe.
            sPlacedObject* scythe = s.findScythe(0);
            ASSERT_NE(scythe, nullptr);
            scythe->harvest[0] = TutorialLessons::firstScytheCapacity();
            s.m_carried_object = scythe->uid;
            s.m_job_kind = sGameState::kHoldsFirstScythe;
        }
        s.setMoney(100000, false);
        s.m_farm_experience = std::max(s.m_farm_experience, kFarmLevelThree);
        ASSERT_TRUE(saveGame());
        state().reset(true);
        ASSERT_TRUE(road.startGame());
        ASSERT_TRUE(tutorial().isEnabled());
        road.moveMouse(TutorialLessons::kRest);
        // Whatever the scenario says on the way is read first, and the awards it brings are answered.
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&]
            {
                settle();
                return !tutorial().isStepShowing() && !isScreenOverGame() && cGameView::getInstance()->isEnabled();
            },
            30.0f));
        road.moveMouse(TutorialLessons::kRest);
        if (row.in_production)
        {
            ASSERT_TRUE(road.clickElement("GameUI/GameView.xml", "ProducingButton"));
            road.moveMouse(TutorialLessons::kRest);
            ASSERT_TRUE(ProgramRoad::runUntil([] { return cManufacture::getInstance()->isVisible(); }, 10.0f));
        }
    }

    // One look for what stands between the player and the game: an award answered, a scenario bubble
    // read on.
    void settle()
    {
        road.answerAwardOnScreen();
        cComicsTooltip& bubble = tutorial().getComicsTooltip();
        if (tutorial().getCurrentStep() == cTutorialManager::kScenarioTooltip && bubble.isShown() &&
            !bubble.isFading())
            road.click(bubble.getContinueButton());
    }

    // The row's bubble on screen, whole, its fade-in over.
    ::testing::AssertionResult showBubble(const sHeldClick& row)
    {
        switch (row.bubble)
        {
        case Bubble::OwnHint:
            break;
        case Bubble::Action:
            tutorial().showActionStep(kUnloadStep, cWareHouse::getInstance(), Vector2(), true);
            break;
        case Bubble::Scenario:
            if (!tutorial().showHint("WaterWhileCanHolds"))
                return ::testing::AssertionFailure() << "the scenario's bubble did not show";
            break;
        }
        const bool shown = ProgramRoad::runUntil(
            [&]
            {
                if (row.bubble == Bubble::OwnHint)
                    settle();
                if (row.bubble == Bubble::Scenario)
                    return tutorial().getComicsTooltip().isShown() && !tutorial().getComicsTooltip().isFading();
                const int awaited = row.bubble == Bubble::OwnHint ? row.hint : kUnloadStep;
                const cCommonTooltip& bubble = tutorial().getCommonTooltip();
                return tutorial().getCurrentStep() == awaited && bubble.isShown() && !bubble.isFading();
            },
            30.0f);
        if (!shown)
            return ::testing::AssertionFailure() << "no bubble; step " << tutorial().getCurrentStep() << " shows";
        return ::testing::AssertionSuccess();
    }
};

TEST_P(BubbleRefusals, TheClickBuysNothingAndWordsOverTheControlSayWhy)
{
    const sHeldClick& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startGame(row));
    ASSERT_TRUE(showBubble(row));
    const int step = tutorial().getCurrentStep();
    Engine::cControl& control = *row.control();
    ASSERT_TRUE(pressable(control)) << "the offer can be taken";
    Engine::cView& scene = *row.scene();
    ASSERT_EQ(wordsOn(scene), L"");
    const std::int32_t money = state().getMoney();
    const std::int32_t taken = row.taken();

    road.click(&control);
    road.moveMouse(TutorialLessons::kRest);
    ProgramRoad::frame();

    EXPECT_EQ(state().getMoney(), money);
    EXPECT_EQ(row.taken(), taken);
    EXPECT_EQ(wideToNarrow(wordsOn(scene)), wideToNarrow(row.words));
    EXPECT_EQ(tutorial().getCurrentStep(), step) << "the bubble stays";
}

const sHeldClick kHeldClicks[] = {
    {"warehouse sign under its hint", Bubble::OwnHint, kWarehouseHint, false, &warehouseSign, &farmScene,
     &warehouseLevel, kContinueFirst},
    {"well sign under its hint", Bubble::OwnHint, kWellHint, false, &wellSign, &farmScene, &wellLevel,
     kContinueFirst},
    {"plots' offer under its hint", Bubble::OwnHint, kPlotsHint, false, &plotsOffer, &farmScene, &plotsOwned,
     kContinueFirst},
    {"warehouse sign under an action bubble", Bubble::Action, -1, false, &warehouseSign, &farmScene,
     &warehouseLevel, kActionFirst},
    {"plots' offer under the scenario's bubble", Bubble::Scenario, -1, false, &plotsOffer, &farmScene,
     &plotsOwned, kContinueFirst},
    {"seed shop button under an action bubble", Bubble::Action, -1, false, &seedShopButton, &farmScene,
     &seedShopShown, kActionFirst},
    {"tool shop button under the scenario's bubble", Bubble::Scenario, -1, false, &toolShopButton, &farmScene,
     &toolShopShown, kContinueFirst},
    {"building shop button under the scenario's bubble", Bubble::Scenario, -1, true, &buildingShopButton,
     &productionScene, &buildingShopShown, kContinueFirst},
};

INSTANTIATE_TEST_SUITE_P(OffersAndShops, BubbleRefusals, ::testing::ValuesIn(kHeldClicks));

} // namespace
} // namespace held_clicks
