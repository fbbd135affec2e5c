// The whole game played from a new profile the way a player takes it, on the shipped data, with the
// tutorial on and with it off: a scripted player accepts each level, digs, sows, waters, harvests,
// unloads into the warehouse, stocks his stall through its window, sells to walking customers and takes
// a contract, until the first levels are done. With the tutorial off he plays on until production opens,
// then buys a hay barn in the building shop, loads it with the warehouse's grass and collects its hay;
// by then every unlock the scenario has fired shows in the game. After each level the money, stocks,
// plots, level, tutorial steps and award statistics are checked; three times the game is left through the
// in-game menu (which saves), built again from the save and compared with the game that was left, and
// after every level the game's own save during play loads as the game it was written from.
//
// The road is also the scenario's balance: the first level ends within 5 minutes of game time, the
// eighth within an hour, and the money never runs out on the way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/Program.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cMainMenu.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "game/scenario/cGameplay.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "tests/playthrough/GameStateComparison.h"
#include "tests/playthrough/ScenarioUnlocks.h"
#include "tests/playthrough/ScriptedPlayer.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::ProgramRoad;
using test::ScriptedPlayer;

constexpr int kEnter = 28;
// With the tutorial on and off alike; the lessons come with the first six.
constexpr std::int32_t kLevelsPlayed = 8;
// Game time, seconds, by which a sensible player has finished the first and the eighth level.
constexpr float kFirstLevelBy = 5.0f * 60.0f;
constexpr float kEighthLevelBy = 60.0f * 60.0f;
// Production opens some levels after the eighth: the road gives up on it after this many.
constexpr std::int32_t kMostLevelsPlayed = 16;
constexpr std::int32_t kHayBarn = 0;
constexpr std::int32_t kGrass = 0;
constexpr std::int32_t kHay = 51;
// Levels after which the game is left, saved, built again and compared.
const std::set<std::int32_t> kRebuildAfter = {1, 4, 7};

sGameState& state() { return *sGameState::instance(); }

class Playthrough : public test::PlayedGameTest<::testing::TestWithParam<bool>>
{
protected:
    bool tutorialOn() const { return GetParam(); }
    // With the tutorial off the road goes on, level after level, until production is open.
    bool playsOnToProduction() const
    {
        return !tutorialOn() && (state().m_manufacture_flag == 1 || state().m_building_shop_flag == 1);
    }

    // The stocks production moves: the warehouse's grass and hay, and the grass loaded in the barn.
    struct sProductionStocks
    {
        std::int32_t grass = 0;
        std::int32_t hay = 0;
        std::int32_t loaded = 0;
    };
    static sProductionStocks productionStocks()
    {
        return {state().getStock(kGrass), state().getStock(kHay), state().m_places[0].loaded};
    }

    // The player buys a hay barn for the first place, loads it and collects its hay. The stocks are
    // watched at every look of the player, so the one look where a change happens shows it whole.
    void buildLoadAndCollect(ScriptedPlayer& player)
    {
        const sProductionPlace& place = state().m_places[0];
        ASSERT_EQ(place.type, sProductionPlace::kEmpty);
        player.setProducing(true);
        // Until the barn stands, the levels' crops sell and pay for it.
        ASSERT_TRUE(player.playUntil(
            [&]
            {
                planFor(player);
                return place.type != sProductionPlace::kEmpty;
            },
            1800.0f, "a hay barn bought"))
            << player.waitReport();
        // The barn eats grass: the player lets it grow again on his plots.
        player.setWantedCrop(kGrass);
        EXPECT_EQ(place.type, kHayBarn);
        EXPECT_EQ(place.level, 0);
        EXPECT_GT(state().getMoney(), 0);

        sProductionStocks last = productionStocks();
        const auto seen = [&](bool (*happened)(const sProductionStocks&, const sProductionStocks&))
        {
            return [&last, happened]
            {
                const sProductionStocks now = productionStocks();
                if (happened(last, now))
                    return true;
                last = now;
                return false;
            };
        };
        ASSERT_TRUE(player.playUntil(seen([](const sProductionStocks& before, const sProductionStocks& after)
                                          { return after.loaded > before.loaded; }),
                                     900.0f, "grass loaded into the hay barn"))
            << player.waitReport();
        sProductionStocks now = productionStocks();
        // The grass loaded (and any made into hay at once) left the warehouse.
        EXPECT_GT(last.grass - now.grass, 0);
        EXPECT_EQ(last.grass - now.grass, (now.loaded - last.loaded) + (now.hay - last.hay));

        last = now;
        ASSERT_TRUE(player.playUntil(seen([](const sProductionStocks& before, const sProductionStocks& after)
                                          { return after.hay > before.hay; }),
                                     600.0f, "the hay barn's first hay"))
            << player.waitReport();
        now = productionStocks();
        // Each unit of hay made used one unit of the loaded grass.
        EXPECT_EQ(now.hay - last.hay, last.loaded - now.loaded);
        EXPECT_GT(state().getMoney(), 0);
        std::cout << "hay collected at " << ProgramRoad::now() << " s: " << ScriptedPlayer::describeState() << std::endl;
    }

    // The level's goals tell the player what to grow and whether to sell.
    static void planFor(ScriptedPlayer& player)
    {
        std::int32_t crop = 0;
        bool selling = state().m_market_flag != 1;
        for (const sLevelGoal& goal : state().m_level_goals)
        {
            if (goal.count == 0)
                continue;
            if (goal.product > 0 && goal.product <= 12)
                crop = goal.product;
        }
        player.setWantedCrop(crop);
        player.setSelling(selling);
    }

    // The game's save during play, asked for now (as a level's end asks): the next frame in which the game
    // plays saves the game as the frame before left it, and the save on disk loads as that game. An
    // award presented stands the game still (and may come in the frame that settles the save); the
    // player answers it and the save is looked at again.
    void saveDuringPlayAndReadBack()
    {
        cGame* game = cGame::getInstance();
        ASSERT_NE(game, nullptr);
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            ASSERT_TRUE(ProgramRoad::runUntil(
                [&]
                {
                    road.answerAwardOnScreen();
                    return game->isEnabled();
                },
                60.0f));
            // A save during play still under way lands first.
            finishSavingGame(true);
            game->requestSave();
            ASSERT_TRUE(ProgramRoad::runUntil([game] { return game->isSaveDue() || !game->isEnabled(); }, 5.0f));
            sGameState written = state();
            // While a view fades, nothing plays, and nothing is saved. The frame that plays begins the save,
            // which is written on a thread of its own; the load waits for it.
            ProgramRoad::runUntil(
                [game] { return isGameBeingSaved() || !game->isSaveDue() || !game->isEnabled(); }, 5.0f);
            if (!isGameBeingSaved() || !game->isEnabled())
                continue;
            sGameState loaded;
            ASSERT_TRUE(loadSavedGame(loaded));
            // Loading pays the bonuses a completed level still owes.
            written.payPendingBonuses();
            EXPECT_TRUE(test::sameSavedGameState(written, loaded));
            return;
        }
        ADD_FAILURE() << "the game never played long enough to save";
    }

    // Left through the in-game menu (the game saves), then Start again from the main menu: the game
    // built from the save is the game that was left.
    void leaveAndResume()
    {
        ASSERT_NE(ProgramRoad::openGameMenu(), nullptr);
        road.click(cGameMenu::getInstance()->getButton(cGameMenu::MainMenu));
        // "Leave the game?": Enter says yes.
        ProgramRoad::runSeconds(1.0f);
        ProgramRoad::pressKey(kEnter);
        ProgramRoad::frame();
        ASSERT_NE(ProgramRoad::waitForScreen<cMainMenu>(), nullptr) << "the in-game menu leads to the main menu";
        ASSERT_EQ(cGame::getInstance(), nullptr);
        const sGameState left = state();
        state().reset(true);
        ASSERT_TRUE(road.startGame());
        EXPECT_TRUE(test::sameSavedGameState(left, state()));
    }
};

// Statistics that may fall back: two follow the money, and runs and the rolling minute of sales start
// again (contract run 6, sales in a minute 7, buyers in a row 8, task streak 21).
bool fallsBack(std::size_t award)
{
    return award == sGameState::kMoneyAwardA || award == sGameState::kMoneyAwardB || award == 6 || award == 7 ||
           award == 8 || award == 21;
}

TEST_P(Playthrough, ANewPlayerPlaysTheFirstLevels)
{
    if (tutorialOn())
        test::switchTutorialOnIn(road.dataFolder());
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    ASSERT_NE(cTutorialManager::getInstance(), nullptr);
    EXPECT_EQ(cTutorialManager::getInstance()->isEnabled(), tutorialOn());
    const float start = ProgramRoad::now();
    ScriptedPlayer player(road);
    sGameState& s = state();
    std::array<sAwardStat, kAwardCount> awards = s.m_award_stats;

    for (std::int32_t number = 0; number < kLevelsPlayed || playsOnToProduction(); ++number)
    {
        SCOPED_TRACE("level " + std::to_string(number));
        ASSERT_LT(number, kMostLevelsPlayed) << "production never opened";
        ASSERT_TRUE(player.playUntil([&] { return s.m_level_announced != 0 && s.m_level.level_number == number; },
                                     600.0f, "the level's letter"))
            << player.waitReport();
        planFor(player);
        ASSERT_TRUE(player.playUntil([&] { return s.m_level_accepted != 0 || s.m_completed_levels > number; }, 60.0f,
                                     "the level accepted"))
            << player.waitReport();
        planFor(player);
        // Past the eighth level the road goes on only until production opens, in the middle of a level.
        const bool playing_on = number >= kLevelsPlayed;
        ASSERT_TRUE(player.playUntil(
            [&]
            {
                return (s.m_completed_levels > number && !cGame::getInstance()->isPaused()) ||
                       (playing_on && !playsOnToProduction());
            },
            1800.0f, "the level's goals and its completion window"))
            << player.waitReport();
        if (s.m_completed_levels <= number)
            break;
        const float done_at = ProgramRoad::now() - start;
        RecordProperty("level" + std::to_string(number) + "_seconds", std::to_string(int(done_at)));
        std::cout << "level " << number << " done at " << done_at << " s: " << ScriptedPlayer::describeState()
                  << std::endl;

        // The state after the level: money on hand, the tutorial's lesson done, statistics only grow.
        EXPECT_GT(s.getMoney(), 0);
        EXPECT_EQ(s.m_completed_levels, number + 1);
        if (tutorialOn() && s.m_level.tutorial_type >= 0)
        {
            EXPECT_TRUE(cTutorialManager::isStepDone(sLevelAvailableEvent::lessonStep(s.m_level.tutorial_type)));
        }
        for (std::size_t award = 0; award < awards.size(); ++award)
        {
            if (!fallsBack(award))
            {
                EXPECT_GE(s.m_award_stats[award].progress, awards[award].progress) << "award statistic " << award;
            }
        }
        awards = s.m_award_stats;
        for (const sProductState& product : s.m_products)
            EXPECT_GE(product.stock, 0);
        for (const sFieldState& field : s.m_fields)
            EXPECT_TRUE(sFieldState::isKnownState(field.state));
        if (number == 0)
        {
            EXPECT_LE(done_at, kFirstLevelBy) << "the first level takes too long";
        }
        if (number == 7)
        {
            EXPECT_LE(done_at, kEighthLevelBy) << "the eighth level takes too long";
        }

        saveDuringPlayAndReadBack();
        if (kRebuildAfter.count(number))
            leaveAndResume();
        if (HasFatalFailure())
            return;
    }
    if (!tutorialOn())
    {
        buildLoadAndCollect(player);
        if (HasFatalFailure())
            return;
        ASSERT_NE(cGameplay::getInstance(), nullptr);
        EXPECT_EQ(test::unlocksNotReached(test::firedEvents(*cGameplay::getInstance(), s), s), std::vector<std::string>{});
    }
    // The whole road earns awards on the way.
    std::int32_t earned = 0;
    for (const sAwardStat& award : s.m_award_stats)
        earned += award.earned;
    EXPECT_GT(earned, 0);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, Playthrough, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "on" : "off"; });

} // namespace
