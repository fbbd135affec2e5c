// What the player sees follows the game at once: after each real action of a played farm (work, a
// level-up, money earned while on the farm, a purchase, a trip to the market, a shop that pauses the
// game, a save and restart) the HUD's experience display and the upgrade offers above the warehouse and
// the water source show the new state, without any refresh called by hand; a level's flourish and the
// money's flying amount show over the HUD they play on.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/ui/cMegaTextMoney.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cComplexButton.h"
#include "game/play/cGameView.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cWareButton.h"
#include "game/effects/cChangeLevelEffect.h"
#include "game/effects/cFlyText.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/scenario/sInstrumentAvailEvent.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/ChildViews.h"
#include "tests/support/ScreenPoints.h"

namespace test
{
namespace
{

// Away from every building, plot and button of the farm.
using test::kRest;

class HudFollowsPlay : public FarmTest
{
protected:
    // One thing the player sees: a widget and, where given, its text, whether it can be pressed and
    // whether it shows.
    struct sSeen
    {
        const char* widget;
        std::function<Engine::cView*()> view;
        std::optional<std::wstring> text;
        std::optional<bool> enabled;
        std::optional<bool> visible;
    };
    // An action of the player and what shows afterwards.
    struct sStep
    {
        const char* action;
        std::function<void()> act;
        std::vector<sSeen> seen;
    };

    void play(const std::vector<sStep>& steps)
    {
        for (const sStep& step : steps)
        {
            SCOPED_TRACE(step.action);
            step.act();
            for (const sSeen& seen : step.seen)
            {
                SCOPED_TRACE(seen.widget);
                Engine::cView* view = seen.view();
                ASSERT_NE(view, nullptr);
                if (seen.text)
                {
                    auto* text = dynamic_cast<Engine::cTextLine*>(view);
                    ASSERT_NE(text, nullptr);
                    EXPECT_EQ(text->getText(), *seen.text);
                }
                if (seen.enabled)
                {
                    // A greyed offer shows, and a press does nothing.
                    const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(view);
                    EXPECT_EQ(button ? button->isClickable() : view->isEnabled(), *seen.enabled);
                }
                if (seen.visible)
                {
                    EXPECT_EQ(view->isVisible(), *seen.visible);
                }
            }
        }
    }

    static cGameView& hud() { return *cGameView::getInstance(); }
    static cWareHouse& warehouse() { return *cWareHouse::getInstance(); }
    static cWaterSource& waterSource() { return *cWaterSource::getInstance(); }

    // What the HUD's experience display reads: "points/threshold" and the level.
    static std::vector<sSeen> ladderSeen(std::int32_t points, std::int32_t threshold, std::int32_t level)
    {
        return {{"experience value", [] { return hud().getExperienceValueText(); },
                 std::to_wstring(points) + L"/" + std::to_wstring(threshold), {}, {}},
                {"experience level", [] { return hud().getExperienceLevelText(); }, std::to_wstring(level), {}, true}};
    }
    static sSeen warehouseUpgrade(std::optional<bool> enabled, std::optional<bool> visible)
    {
        return {"warehouse upgrade", [] { return warehouse().getUpgradeWidgets().getButton(); }, {}, enabled, visible};
    }
    static sSeen waterSourceUpgrade(std::optional<bool> enabled, bool visible)
    {
        return {"water-source upgrade", [] { return waterSource().getUpgradeButton(); }, {}, enabled, visible};
    }
    static sSeen warehouseCost(std::int32_t cost)
    {
        return {"warehouse price", [] { return warehouse().getUpgradeWidgets().getCostText(); }, std::to_wstring(cost),
                {}, true};
    }

    void click(Engine::cControl* control)
    {
        road.click(control);
        road.moveMouse(kRest);
    }

    // The first plot the farm owns, -1 without one.
    static int firstOwnedPlot()
    {
        for (cFarmField* field : farm().getFieldViews())
            if (field->isOwned())
                return field->getId();
        return -1;
    }

    // No visible part of the HUD whose rectangle holds the point is drawn over the effect.
    static void expectNothingDrawnOver(const Engine::cControl& effect, const Vector2& point)
    {
        std::function<void(Engine::cView*)> expectBeneath = [&](Engine::cView* view)
        {
            if (view == &effect || !view->isVisible())
                return;
            if (auto* control = dynamic_cast<Engine::cControl*>(view))
            {
                const Vector2 half = control->getSize() * 0.5f;
                const Vector2 centre = control->getPosition();
                if (std::abs(point.x - centre.x) < half.x && std::abs(point.y - centre.y) < half.y)
                {
                    EXPECT_LT(control->getDeep(), effect.getDeep())
                        << "a " << typeid(*control).name() << " at " << centre.x << "," << centre.y << " hides it";
                }
            }
            view->forEachChild(expectBeneath);
        };
        expectBeneath(&hud());
    }
};

TEST_F(HudFollowsPlay, ExperienceAndUpgradeOffersFollowEveryAction)
{
    with_farmer = true;
    startFarm(
        [](sGameState& s)
        {
            s.m_market_flag = 0;
            s.m_seeds_flag = 0;
            s.setMoney(0, false);
        });
    cGame& g = game();
    sGameState& s = state();
    const std::vector<sExperienceLevel>& farm_ladder = g.getFarmLevels();
    const std::vector<sExperienceLevel>& market_ladder = g.getMarketLevels();
    ASSERT_GE(farm_ladder.size(), 3u);
    ASSERT_GE(market_ladder.size(), 1u);
    const std::int32_t dig = farm().getExpForDig();
    ASSERT_GT(dig, 0);
    ASSERT_LT(dig, farm_ladder[0].threshold);
    // The farm level both buildings' first upgrade needs, and their prices.
    const std::int32_t upgrade_level = std::max(warehouse().getLevel(1).farm_level, waterSource().getLevel(1).farm_level);
    ASSERT_GE(upgrade_level, 2) << "the first upgrades wait for a farm level";
    ASSERT_LE(upgrade_level, static_cast<std::int32_t>(farm_ladder.size()));
    const std::int32_t level_points = farm_ladder[static_cast<std::size_t>(upgrade_level - 2)].threshold;
    const sExperienceLevel& level_row = farm_ladder[static_cast<std::size_t>(upgrade_level - 1)];
    const std::int32_t warehouse_cost = warehouse().getLevelCost(1);
    const std::int32_t water_cost = waterSource().getLevelCost(1);
    ASSERT_LT(warehouse_cost, warehouse_cost + water_cost);
    const std::int32_t market_points = 7;
    ASSERT_LT(market_points, market_ladder[0].threshold);
    const int plot_id = firstOwnedPlot();
    ASSERT_GE(plot_id, 0);

    auto join = [](std::vector<sSeen> a, const std::vector<sSeen>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<sStep> steps = {
        {"the farmer digs a plot",
         [&]
         {
             click(s.findObject(sGameState::kStartSpadeUid).view);
             ASSERT_TRUE(road.runUntil([&] { return s.m_carried_object == sGameState::kStartSpadeUid; }));
             click(&plot(plot_id));
             ASSERT_TRUE(road.runUntil([&] { return s.m_farm_experience == dig; }, 60.0f)) << "he digs it";
         },
         join(ladderSeen(dig, farm_ladder[0].threshold, 1), {warehouseUpgrade(false, false), waterSourceUpgrade(false, false)})},
        {"farm work reaches the level both upgrades need",
         [&] { g.addFarmExperience(level_points - dig, true); },
         join(ladderSeen(level_points, level_row.threshold, upgrade_level),
              {warehouseUpgrade(false, true), warehouseCost(warehouse_cost), waterSourceUpgrade(false, true)})},
        {"money earned while on the farm pays for both",
         [&] { s.setMoney(warehouse_cost + water_cost, true); },
         {warehouseUpgrade(true, true), waterSourceUpgrade(true, true)}},
        {"the seed shop opens: the game pauses",
         [&]
         {
             click(farm().getSeedBuyButton());
             ASSERT_TRUE(road.runUntil(
                 [] { return cSeedMarket::getInstance()->isVisible() && !cSeedMarket::getInstance()->isMoving(); }));
             ASSERT_TRUE(isGamePaused());
         },
         {warehouseUpgrade(false, true), waterSourceUpgrade(false, true),
          {"warehouse gauge", [] { return hud().getWareButton(); }, {}, {}, true}}},
        {"the seed shop closes",
         [&]
         {
             click(cSeedMarket::getInstance()->getCancelButton());
             ASSERT_TRUE(road.runUntil([] { return !cSeedMarket::getInstance()->isVisible() && !isGamePaused(); }));
         },
         {warehouseUpgrade(true, true), waterSourceUpgrade(true, true)}},
        {"the warehouse upgrade is bought",
         [&]
         {
             click(warehouse().getUpgradeWidgets().getButton());
             ASSERT_EQ(warehouse().getCurrentLevel(), 1);
         },
         {{"warehouse gauge", [] { return hud().getWareButton()->getCountText(); },
           std::to_wstring(s.getTotalStock()) + L"/" + std::to_wstring(warehouse().getLevel(1).capacity), {}, true},
          waterSourceUpgrade(true, true)}},
        {"money spent elsewhere leaves too little for the water source",
         [&] { s.setMoney(water_cost - 1, true); },
         {waterSourceUpgrade(false, true)}},
        {"a trip to the market and a sale's experience there",
         [&]
         {
             click(hud().getSceneButton(cGameView::MarketScene));
             ASSERT_TRUE(road.runUntil([] { return cMarket::getInstance()->isVisible(); }));
             g.addMarketExperience(market_points, true);
         },
         ladderSeen(market_points, market_ladder[0].threshold, 1)},
        {"back on the farm",
         [&]
         {
             click(hud().getSceneButton(cGameView::FarmScene));
             ASSERT_TRUE(road.runUntil([] { return farm().isVisible(); }));
         },
         ladderSeen(level_points, level_row.threshold, upgrade_level)},
        {"the game is saved and started again",
         [&] { restartGame(); },
         join(ladderSeen(level_points, level_row.threshold, upgrade_level),
              {waterSourceUpgrade(false, true), {"warehouse gauge", [] { return hud().getWareButton(); }, {}, {}, true}})},
    };
    play(steps);
}

// The farmer works on while the player is on the market: a farm level that unlocks a seed announces it
// there at once with the new-availability sound and the farm button's "new" sign; points that change
// no level announce nothing.
TEST_F(HudFollowsPlay, AFarmLevelThatUnlocksSomethingIsAnnouncedAtOnce)
{
    record_sounds = true;
    startFarm([](sGameState& s) { s.m_market_flag = 0; });
    cGame& g = game();
    sGameState& s = state();
    int seed_row = -1;
    for (int row = 0; row < cGameTables::kSeedCount && seed_row < 0; ++row)
        if (g.getSeedInfo(row).level >= 2 && g.getSeedInfo(row).level <= static_cast<int>(g.getFarmLevels().size()))
            seed_row = row;
    ASSERT_GE(seed_row, 0) << "a seed waits for a farm level";
    const int unlock_level = g.getSeedInfo(seed_row).level;
    const std::int32_t unlock_points = g.getFarmLevels()[static_cast<std::size_t>(unlock_level - 2)].threshold;
    s.m_farm_experience = unlock_points - 2;
    for (std::uint8_t& mark : s.m_new_marks)
        mark = 0;

    road.click(hud().getSceneButton(cGameView::MarketScene));
    road.moveMouse(kRest);
    ASSERT_TRUE(road.runUntil([] { return cMarket::getInstance()->isVisible(); }));
    Engine::cView* farm_sign = hud().getSceneButton(cGameView::FarmScene)->getNewSign();
    ASSERT_FALSE(farm_sign->isVisible());
    sounds->played.clear();

    g.addFarmExperience(1, true);
    EXPECT_EQ(sounds->count("sounds/hud_new_avail.wav"), 0) << "no level changed";
    EXPECT_FALSE(farm_sign->isVisible());

    g.addFarmExperience(1, true);
    EXPECT_EQ(s.getFarmLevel(), unlock_level);
    EXPECT_EQ(s.m_new_marks[sGameState::kMarkSeeds + static_cast<std::size_t>(seed_row)], 1);
    EXPECT_EQ(sounds->count("sounds/hud_new_avail.wav"), 1);
    EXPECT_TRUE(farm_sign->isVisible()) << "the farm button leads to something new";
}

// The flourish of a level change plays over the HUD's experience bar where the player sees it: no
// visible part of the HUD that lies under the bar's centre is drawn over it.
TEST_F(HudFollowsPlay, ALevelReachedByFarmWorkFlourishesOverTheExperienceBar)
{
    with_farmer = true;
    startFarm([](sGameState& s) { s.m_market_flag = 0; });
    sGameState& s = state();
    const std::int32_t dig = farm().getExpForDig();
    const std::int32_t threshold = game().getFarmLevels().at(0).threshold;
    ASSERT_GT(dig, 0);
    s.m_farm_experience = threshold - dig;
    const int plot_id = firstOwnedPlot();
    ASSERT_GE(plot_id, 0);
    Engine::cProgressFloat& bar = *hud().getExperienceBar();
    ASSERT_TRUE(childrenOfType<cChangeLevelEffect>(bar).empty());

    click(s.findObject(sGameState::kStartSpadeUid).view);
    ASSERT_TRUE(road.runUntil([&] { return s.m_carried_object == sGameState::kStartSpadeUid; }));
    click(&plot(plot_id));
    ASSERT_TRUE(road.runUntil([&] { return !childrenOfType<cChangeLevelEffect>(bar).empty(); }, 60.0f))
        << "the dig brings level 2 and its flourish";
    EXPECT_EQ(hud().getExperienceLevelText()->getText(), L"2");

    const cChangeLevelEffect& flourish = *childrenOfType<cChangeLevelEffect>(bar).front();
    ASSERT_TRUE(flourish.isVisible());
    EXPECT_EQ(flourish.getPosition().x, bar.getPosition().x);
    EXPECT_EQ(flourish.getPosition().y, bar.getPosition().y);
    expectNothingDrawnOver(flourish, bar.getPosition());
}

// Money spent flies as its amount up into the HUD's money plate, drawn over the board it rises into.
TEST_F(HudFollowsPlay, MoneySpentFliesOverTheHudIntoTheMoney)
{
    startFarm(
        [](sGameState& s)
        {
            s.m_market_flag = 0;
            s.setMoney(5000, false);
        });
    const auto* offer = farm().getFieldsBuyButton();
    ASSERT_TRUE(offer->isVisible() && offer->isClickable()) << "more plots are for sale";
    const std::int32_t money = state().getMoney();
    click(farm().getFieldsBuyButton());
    ASSERT_LT(state().getMoney(), money);
    ASSERT_EQ(childrenOfType<cFlyText>(hud()).size(), 1u);
    const cFlyText& amount = *childrenOfType<cFlyText>(hud()).front();
    EXPECT_EQ(amount.getText(), std::to_wstring(money - state().getMoney()));

    // It rises until it stands on the money plate.
    const Engine::cControl& money_text = *hud().getMoneyText();
    ASSERT_TRUE(road.runUntil([&] { return amount.getPosition().y <= money_text.getPosition().y + 8.0f; }, 5.0f));
    EXPECT_TRUE(amount.isVisible());
    EXPECT_GT(amount.getAlpha(), 0.0f);
    expectNothingDrawnOver(amount, amount.getPosition());
}

// With the tutorial on, the farm's shop buttons come with the lessons the player completed: a level
// completed in the running game brings them the next time the farm is shown, as a restart would.
TEST_F(HudFollowsPlay, ShopButtonsComeWithTheCompletedLessonsWithoutARestart)
{
    switchTutorialOn();
    startFarm(
        [](sGameState& s)
        {
            s.m_market_flag = 0;
            s.m_completed_levels = 0;
            // The lessons are behind the player: no bubble stops the clicks.
            s.m_tutorial_states.fill(2);
        });
    Engine::cView* seeds = farm().getSeedBuyButton();
    Engine::cView* tools = farm().getInstrumentBuyButton();
    ASSERT_FALSE(seeds->isVisible());
    ASSERT_FALSE(tools->isVisible());

    struct Case
    {
        std::int32_t completed;
        bool seeds;
        bool tools;
    };
    for (const Case& c : {Case{1, true, false}, Case{3, true, true}})
    {
        SCOPED_TRACE(c.completed);
        state().m_completed_levels = c.completed;
        click(hud().getSceneButton(cGameView::MarketScene));
        ASSERT_TRUE(road.runUntil([] { return cMarket::getInstance()->isVisible(); }));
        click(hud().getSceneButton(cGameView::FarmScene));
        ASSERT_TRUE(road.runUntil([] { return farm().isVisible(); }));
        EXPECT_EQ(seeds->isVisible(), c.seeds);
        EXPECT_EQ(tools->isVisible(), c.tools);
    }
}

// A greyed shop button answers no click, so its caption tells the player the shop comes later; the
// scenario's opening of the shop shows the plain caption and a button that opens the shop.
TEST_F(HudFollowsPlay, AShopNotOpenYetSaysSoUnderItsGreyedButton)
{
    startFarm(
        [](sGameState& s)
        {
            s.m_market_flag = 0;
            s.m_seeds_flag = 0;
            s.m_tools_flag = 1;
        });
    const auto seedsSeen = [] {
        return sSeen{"seed caption", [] { return farm().getSeedText(); }, std::wstring(L"Seeds"), {}, true};
    };
    const auto toolsSeen = [](const wchar_t* caption, bool enabled) {
        return std::vector<sSeen>{
            {"tool caption", [] { return farm().getInstrumentText(); }, std::wstring(caption), {}, true},
            {"tool button", [] { return farm().getInstrumentBuyButton(); }, {}, enabled, true}};
    };
    auto with = [](std::vector<sSeen> seen, const sSeen& more)
    {
        seen.push_back(more);
        return seen;
    };
    const std::vector<sStep> steps = {
        {"back on the farm from the market",
         [&]
         {
             click(hud().getSceneButton(cGameView::MarketScene));
             ASSERT_TRUE(road.runUntil([] { return cMarket::getInstance()->isVisible(); }));
             click(hud().getSceneButton(cGameView::FarmScene));
             ASSERT_TRUE(road.runUntil([] { return farm().isVisible(); }));
         },
         with(toolsSeen(L"Tools soon", false), seedsSeen())},
        {"a click on the greyed button", [&] { click(farm().getInstrumentBuyButton()); },
         with(toolsSeen(L"Tools soon", false),
              {"tool shop", [] { return cInstrumentMarket::getInstance(); }, {}, {}, false})},
        {"the scenario opens the tool shop", [] { sInstrumentAvailEvent().execute(); },
         with(toolsSeen(L"Tools", true), seedsSeen())},
        {"a click on the button",
         [&]
         {
             click(farm().getInstrumentBuyButton());
             ASSERT_TRUE(road.runUntil([] { return cInstrumentMarket::getInstance()->isVisible(); }));
         },
         {{"tool shop", [] { return cInstrumentMarket::getInstance(); }, {}, {}, true}}},
    };
    play(steps);
}

} // namespace
} // namespace test
