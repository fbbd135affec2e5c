/*
 * Drives a real cGame through its rules: building and saving, nested pauses, experience levels,
 * level goals, recent sales, demand draws and tool records. Tests reach the shared game state
 * through state(), write the starting situation straight into it, call the game and read the state
 * back. The game must be started first, as startGame() sets up what the tests then overwrite.
 * Passing XML text to startGame() swaps the tables, and restartGame() sends the state through the
 * save. Effects are checked by counting child views, where a prototype under the game counts as
 * one.
 */
#include "game/play/cGame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/ui/cProgressFloat.h"
#include "game/play/cGameView.h"
#include "game/controls/cScaleControl.h"
#include "game/effects/cChangeLevelEffect.h"
#include "game/effects/cMowProductEffect.h"
#include "game/awards/cAwardManager.h"
#include "game/scenario/cGameplay.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/game/play/GameFixture.h"

namespace
{

using test::GameTest;

TEST(GamePause, NoGameRunningIsNoPause)
{
    // A precondition rather than the point of the test: a game left behind by an earlier test
    // would make the pause answer meaningless, so the test stops here.
    ASSERT_EQ(cGame::getInstance(), nullptr);
    EXPECT_FALSE(isGamePaused());
}

// The children of the game object of one kind.
template <class T> int childrenOf(Engine::cView& parent)
{
    int count = 0;
    // The cast gives null for a child of another kind, which adds 0. A class derived from T counts
    // as T.
    parent.forEachChild([&](Engine::cView* child) { count += dynamic_cast<T*>(child) ? 1 : 0; });
    return count;
}

// ---- building and ending a game ------------------------------------------------------------------

class GameObject : public GameTest
{
};

// Follows one game object from construction to deletion. The managers live exactly as long as the
// game, so their instances are checked beside it at each stage.
TEST_F(GameObject, IsBuiltForANewProfileWithItsManagersTablesAndSave)
{
    cGame& game = startGame();
    EXPECT_EQ(cGame::getInstance(), &game);
    EXPECT_TRUE(game.isVisible()) << "the root of Game.xml shows the game so that it gets its frames";
    EXPECT_TRUE(game.isEnabled());
    EXPECT_NE(cTutorialManager::getInstance(), nullptr);
    EXPECT_NE(cAwardManager::getInstance(), nullptr);
    EXPECT_NE(cGameplay::getInstance(), nullptr);
    EXPECT_NE(game.getNewLevelSound(), nullptr);
    EXPECT_NE(game.getGoldCompleteSound(), nullptr);
    EXPECT_GT(game.getAfterMowEffect()->getAmount(), 0);
    EXPECT_EQ(game.getName(1), L"Wheat");

    EXPECT_TRUE(std::filesystem::exists(saveFile())) << "a new profile gets its save at once";
    EXPECT_EQ(state().m_products[1].price, 12) << "a new game takes the start prices";
    EXPECT_EQ(state().m_products[51].price, 26);

    // Written out instead of using EXPECT_THROW because the text of the failure is compared too.
    // What is thrown is a plain const char*, so a handler for std::exception would not catch it.
    try
    {
        new cGame;
        // Reached only if the constructor returns, which means the second object was accepted.
        ADD_FAILURE() << "a second game object must be refused";
    }
    catch (const char* failure)
    {
        EXPECT_STREQ(failure, "Object already exist.");
    }
    EXPECT_EQ(cGame::getInstance(), &game);
    EXPECT_NE(cTutorialManager::getInstance(), nullptr) << "the refused one touched nothing";

    // Deleting the game must take all three managers with it, otherwise the next game would meet
    // instances left over from this one.
    delete &game;
    EXPECT_EQ(cGame::getInstance(), nullptr);
    EXPECT_EQ(cTutorialManager::getInstance(), nullptr);
    EXPECT_EQ(cAwardManager::getInstance(), nullptr);
    EXPECT_EQ(cGameplay::getInstance(), nullptr);
}

// A round trip through the save. Product 1 starts at 12, so a price of 0 that survives shows that
// start prices are not applied again on loading, and that 0 is not read as "no price yet".
TEST_F(GameObject, EndingTheGameSavesItAndTheNextGameReadsItBack)
{
    startGame();
    state().m_money = 1234;
    state().m_farm_experience = 77;
    state().m_products[0].price = 5;
    state().m_products[1].price = 0;
    restartGame();
    EXPECT_EQ(state().m_money, 1234);
    EXPECT_EQ(state().m_farm_experience, 77);
    EXPECT_EQ(state().m_products[1].price, 0) << "a saved game keeps its prices, even a price of 0";
    // Sales window and game time belong to the game object and not to the saved state, so both are
    // back at zero although money and experience return.
    EXPECT_EQ(cGame::getInstance()->getSalesWindow().sum, 0) << "a new game object starts a new window";
    EXPECT_EQ(cGame::getInstance()->getGameTime(), 0.0f);
}

// Plants values in the save that disagree with the tables, then restarts. Values derived from a
// table are refreshed on loading, while a counter place with stage -1 has no table row and is left
// alone.
TEST_F(GameObject, TheSavedGameIsBroughtInLineWithTheTables)
{
    startGame();
    state().m_counters[1].stage = 1;
    state().m_counters[2].stage = -1;
    state().m_counters[2].shelf[0].capacity = 3;
    // This pointer is used only before the restart. Afterwards the scythe is looked up again,
    // since loading may replace the objects.
    sPlacedObject* scythe = state().findScythe(0);
    ASSERT_NE(scythe, nullptr);
    scythe->capacity = 1;
    state().m_fields[4].crop = 2;
    // A field with a crop must have a positive water use. Zero is replaced on loading by a value
    // within the crop's own range, from water.x to water.y, so the test checks bounds and not an
    // exact number.
    state().m_fields[4].water_use = 0.0f;
    restartGame();

    for (const sShelf& shelf : state().m_counters[1].shelf)
        EXPECT_EQ(shelf.capacity, 20);
    EXPECT_EQ(state().m_counters[2].shelf[0].capacity, 3) << "an empty place keeps its shelves";
    EXPECT_EQ(state().findScythe(0)->capacity, 4) << "a changed table applies to the tools owned";
    const sAbsorbInfo& use = cGame::getInstance()->getAbsorbInfo(2);
    EXPECT_GE(state().m_fields[4].water_use, use.water.x);
    EXPECT_LE(state().m_fields[4].water_use, use.water.y);
    EXPECT_GT(state().m_fields[4].water_use, 0.0f);
}

// A save that does not fit the tables it is loaded with: every mismatch is mended and reported.
TEST_F(GameObject, RowsTheTablesDoNotHaveAreClampedOrSkipped)
{
    // One level for building type 0 and two shelf stages.
    const std::string tables =
        R"(<Game Visible="1" Enable="1"><ProduceDepotInfo><T><L capacity="1" speed="5"/></T></ProduceDepotInfo>)"
        R"(<ShelfCapacity><S capacity="10"/><S capacity="20"/></ShelfCapacity></Game>)";
    startGame(&tables);
    // Levels and stages count from 0. Type 0 has one row, so level 2 is brought down to 0. The
    // shelf table has rows for stages 0 and 1, so stage 2 finds none and the planted capacity of 9
    // stays.
    state().m_places[3].type = 0;
    state().m_places[3].level = 2;
    state().m_counters[4].stage = 2;
    state().m_counters[4].shelf[0].capacity = 9;
    // Set up before the restart because the mismatches are reported while the save is being
    // loaded.
    const uitest::ErrorLogCapture log;
    restartGame();

    EXPECT_EQ(state().m_places[3].level, 0);
    EXPECT_TRUE(log.mentions("Production place 3")) << log.text();
    EXPECT_EQ(state().m_counters[4].shelf[0].capacity, 9) << "no ShelfCapacity row for stage 2";
    EXPECT_TRUE(log.mentions("Counter 4")) << log.text();
}

TEST_F(GameObject, StartPricesOutsideTheProductsAreSkipped)
{
    // Indexes 80 and -1 lie outside the products on either side. The good row comes last to show
    // that a bad row is skipped and does not end the reading. The reports name the row's place in
    // the list, 0 and 1, not the product index.
    const std::string tables =
        R"(<Game Visible="1" Enable="1"><StartPlayerPrices><P index="80" price="3"/><P index="-1" price="3"/>)"
        R"(<P index="2" price="7"/></StartPlayerPrices></Game>)";
    const uitest::ErrorLogCapture log;
    startGame(&tables);
    EXPECT_EQ(state().m_products[2].price, 7);
    EXPECT_TRUE(log.mentions("StartPlayerPrices row 0")) << log.text();
    EXPECT_TRUE(log.mentions("StartPlayerPrices row 1")) << log.text();
}

TEST_F(GameObject, WithoutGameXmlTheGameIsNotBuilt)
{
    // Starts the engine without a game, so that the table file can be removed before the
    // constructor looks for it.
    startEngine();
    std::filesystem::remove(road.dataFolder() / "Game.xml");
    EXPECT_ANY_THROW(new cGame);
    EXPECT_EQ(cGame::getInstance(), nullptr);
    EXPECT_EQ(cTutorialManager::getInstance(), nullptr) << "a failed start leaves no manager behind";
    EXPECT_EQ(cAwardManager::getInstance(), nullptr);

    road.copyData("Game.xml");
    // Starts as null so that the delete below does nothing if the construction throws:
    // EXPECT_NO_THROW records the failure and lets the test go on.
    cGame* game = nullptr;
    EXPECT_NO_THROW(game = new cGame) << "a failed start leaves the way free for the next";
    delete game;
}

// ---- pause ---------------------------------------------------------------------------------------------

TEST_F(GameObject, PausesNestAndAStrayReleaseIsReportedAndIgnored)
{
    cGame& game = startGame();
    EXPECT_FALSE(isGamePaused());
    // Pause is a count, not a flag. Two raises need two releases, so one part of the game cannot
    // end a pause that another still holds.
    game.setPause(true);
    game.setPause(true);
    EXPECT_TRUE(isGamePaused());
    game.setPause(false);
    EXPECT_TRUE(game.isPaused()) << "one raise still open";
    game.setPause(false);
    EXPECT_FALSE(isGamePaused());

    // The release at 0 must not bring the count to -1. The next raise would then only reach 0 and
    // the game would run on when it should be paused.
    const uitest::ErrorLogCapture log;
    EXPECT_NO_THROW(game.setPause(false));
    EXPECT_EQ(game.getPauseCount(), 0) << "the counter stays at 0";
    EXPECT_TRUE(log.mentions("0>m_pause")) << log.text();
    game.setPause(true);
    EXPECT_TRUE(isGamePaused()) << "the next raise pauses";
}

// ---- experience ----------------------------------------------------------------------------------------

// Ladders of 100, 300, 600 points; scythe 1 at farm level 2, the hotbed and spade 1 at level 4, seed 3 at
// level 3 and seed 1 at level 1.
const std::string kLadderTables =
    R"(<Game Visible="1" Enable="1"><RPG>)"
    R"(<FarmExperienceList><L level="100"/><L level="300"/><L level="600"/><L level="900"/></FarmExperienceList>)"
    R"(<MarketExperienceList><L level="100"/><L level="300"/></MarketExperienceList>)"
    R"(<ManufactureExperienceList><L level="100"/><L level="300"/></ManufactureExperienceList></RPG>)"
    R"(<ScytheInfo><S Level="1" time="1"/><S Level="2" time="1"/><S Level="9" time="1"/><S Level="9" time="1"/></ScytheInfo>)"
    R"(<SpadeInfo><S Level="1" dig_time="1"/><S Level="4" dig_time="1"/><S Level="9" dig_time="1"/></SpadeInfo>)"
    R"(<Hotbed><H Level="4"/></Hotbed>)"
    R"(<SeedInfo><S Level="1"/><S Level="9"/><S Level="3"/></SeedInfo></Game>)";

// Starts each test on the small ladders above and clears the new marks and the tools flag, so that
// whatever is set afterwards comes from the test's own calls.
class Experience : public GameTest
{
protected:
    cGame& game() { return *cGame::getInstance(); }
    void SetUp() override
    {
        GameTest::SetUp();
        startGame(&kLadderTables);
        state().m_new_marks.fill(0);
        state().m_tools_flag = 0;
    }
};

// The farm goes from 80 to 130 and crosses the rung at 100, which gives one effect; 140 and a gain
// of 0 cross nothing. The market reaches 100 at once, and manufacture reaches it with 99 + 1. No
// frame is run in between, so the effects add up on the bar.
TEST_F(Experience, ALevelChangePlaysItsEffectOnce)
{
    // The flourish plays over the HUD's experience bar.
    Engine::cProgressFloat& bar = *cGameView::getInstance()->getExperienceBar();
    state().m_farm_experience = 80;
    game().addFarmExperience(50, true);
    EXPECT_EQ(state().m_farm_experience, 130);
    EXPECT_EQ(childrenOf<cChangeLevelEffect>(bar), 1);
    game().addFarmExperience(10, true);
    game().addFarmExperience(0, true);
    EXPECT_EQ(childrenOf<cChangeLevelEffect>(bar), 1) << "no level change, no effect";
    game().addMarketExperience(100, false);
    game().addManufactureExperience(99, false);
    EXPECT_EQ(childrenOf<cChangeLevelEffect>(bar), 2);
    game().addManufactureExperience(1, false);
    EXPECT_EQ(childrenOf<cChangeLevelEffect>(bar), 3);
    EXPECT_EQ(childrenOf<cChangeLevelEffect>(game()), 0);
}

// Climbs the farm ladder one level at a time: 99 + 1 = 100 gives level 2, + 200 = 300 gives level
// 3, + 300 = 600 gives level 4. A mark is found at the start of its kind plus the item's row, so
// the third seed row is kMarkSeeds + 2.
TEST_F(Experience, AFarmLevelMarksWhatItUnlocks)
{
    state().m_farm_experience = 99;
    game().addFarmExperience(1, true); // level 2: scythe 1
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkScythes + 1], 1);
    EXPECT_EQ(state().m_tools_flag, 0) << "a tool, but not at level 4";

    game().addFarmExperience(200, true); // level 3: seed 3 only
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkSeeds + 2], 1);
    EXPECT_EQ(state().m_tools_flag, 0);

    game().addFarmExperience(300, true); // level 4: spade 1 and the hotbed
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkSpades + 1], 1);
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkHotbed], 1);
    // The flag is raised by tools that unlock at level 4. The scythe at level 2 and the seed at
    // level 3 left it at 0.
    EXPECT_EQ(state().m_tools_flag, 2);

    EXPECT_EQ(state().m_new_marks[sGameState::kMarkScythes + 0], 0) << "the starter tools are never new";
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkSpades + 0], 0);
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkSeeds + 0], 0) << "level 1 is never reached by a change";
    // The second seed row needs level 9, which these ladders do not reach.
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkSeeds + 1], 0);
}

TEST_F(Experience, TheStateAnswersItsLevelsFromTheLadders)
{
    // A level begins at 1 and rises by one for each rung reached, but never above the number of
    // rungs. The farm has four rungs, so 900 points still give level 4 and not 5; the market has
    // two, so 300 points give 2. The 299 and 300 cases show that a rung counts from its exact
    // value.
    const struct
    {
        int points;
        int farm;
        int market;
    } cases[] = {{0, 1, 1}, {100, 2, 2}, {299, 2, 2}, {300, 3, 2}, {900, 4, 2}, {100000, 4, 2}};
    for (const auto& c : cases)
    {
        state().m_farm_experience = c.points;
        state().m_market_experience = c.points;
        EXPECT_EQ(state().getFarmLevel(), c.farm) << c.points;
        EXPECT_EQ(state().getMarketLevel(), c.market) << c.points;
    }
    state().m_manufacture_experience = 150;
    EXPECT_EQ(state().getManufactureLevel(), 2);
    EXPECT_EQ(state().getProductBuildingLevel(51), 1) << "an empty production ladder: level 1";
    EXPECT_EQ(state().getProductBuildingLevel(500), 1);
    EXPECT_EQ(state().getSpareLevel(), 0);
    // The state outlives the game object but takes its ladders from it, so a level asked for
    // without a game must answer 0 and not reach for the deleted tables.
    delete cGame::getInstance();
    EXPECT_EQ(state().getFarmLevel(), 0) << "no game, no ladders";
}

// Points stay between 0 and INT_MAX: INT_MAX - 5 + 100 would overflow a signed int, and 10 - 50
// would go below zero. Product experience adds up per index, 3 + 4 = 7, and an index of -1 or one
// just past the end is ignored without growing the list.
TEST_F(Experience, PointsSaturateAndProductExperienceStaysInItsList)
{
    state().m_farm_experience = INT_MAX - 5;
    game().addFarmExperience(100, false);
    EXPECT_EQ(state().m_farm_experience, INT_MAX);
    state().m_market_experience = 10;
    game().addMarketExperience(-50, false);
    EXPECT_EQ(state().m_market_experience, 0);

    const std::size_t products = state().m_product_experience.size();
    game().addProductExperience(51, 3);
    game().addProductExperience(51, 4);
    EXPECT_EQ(state().m_product_experience[51], 7);
    game().addProductExperience(-1, 3);
    game().addProductExperience(static_cast<int>(products), 3);
    EXPECT_EQ(state().m_product_experience.size(), products);
}

// ---- level goals ---------------------------------------------------------------------------------------

class LevelGoals : public GameTest
{
protected:
    cGame& game() { return *cGame::getInstance(); }
    void SetUp() override
    {
        // The level must be both announced and accepted, with no lesson running (tutorial type
        // -1), or deliveries would not count. Tests that need another situation change these
        // fields themselves.
        GameTest::SetUp();
        startGame();
        state().m_level_announced = 1;
        state().m_level_accepted = 1;
        state().m_level.tutorial_type = -1;
        state().m_level.level_time = sTimeOfDay();
        state().m_level.level_time.minutes = 5;
    }
    // Sets the level's goals from the front and empties the rest, so no goal of the started game
    // stays open. A goal is a count and a product; product -1 with a count asks for money, and {0,
    // -1} is an empty place. The list must not be longer than the tasks array.
    void goals(std::initializer_list<sLevelGoal> list)
    {
        state().m_level.tasks.fill(sLevelGoal{0, -1});
        std::size_t i = 0;
        for (const sLevelGoal& goal : list)
            state().m_level.tasks[i++] = goal;
    }
    // Started games may already hold some progress, so tests compare this with a value read
    // beforehand.
    int awards(std::size_t stat) { return state().m_award_stats[stat].progress; }
};

// countGoals lowers the goals in place and needs no game. Delivering 7 of product 2 against a goal
// of 5 stops at 0. A hit tells the goal's index in the array and its slot, which counts non-empty
// goals only: with goal 0 empty, goal 1 gets slot 0. The remaining value is the amount still owed,
// 3 units here, not the number of open goals.
TEST(GoalCounting, GoalsFallToZeroAndEmptyGoalsTakeNoSlot)
{
    std::array<sLevelGoal, 6> goals{};
    goals.fill(sLevelGoal{0, -1});
    goals[0] = {5, 2};
    goals[2] = {3, -1};
    sGoalCount counted = countGoals(goals, 2, 7);
    EXPECT_EQ(goals[0].count, 0) << "not -2";
    EXPECT_EQ(counted.hit_count, 1);
    EXPECT_EQ(counted.hits[0].goal, 0);
    EXPECT_EQ(counted.hits[0].slot, 0);
    EXPECT_EQ(counted.remaining, 3) << "the money goal keeps the level open";

    goals.fill(sLevelGoal{0, -1});
    goals[1] = {4, 7};
    counted = countGoals(goals, 7, 1);
    ASSERT_EQ(counted.hit_count, 1);
    EXPECT_EQ(counted.hits[0].goal, 1);
    EXPECT_EQ(counted.hits[0].slot, 0) << "the empty first goal takes no slot";
    EXPECT_EQ(goals[1].count, 3);

    // Product 9 matches no goal, so nothing is hit, yet the amount still owed is reported all the
    // same.
    counted = countGoals(goals, 9, 1);
    EXPECT_EQ(counted.hit_count, 0);
    EXPECT_EQ(counted.remaining, 3);
}

TEST_F(LevelGoals, ADeliveryFliesToTheGoalAndKeepsAnUnfinishedLevelOpen)
{
    // The delivery of 7 fills the first goal, but the money goal of 3 is still owed, so the level
    // stays announced. The empty place between them must not upset the count.
    goals({{5, 2}, {0, -1}, {3, -1}});
    game().countLevelProduct(2, 7);
    EXPECT_EQ(state().m_level.tasks[0].count, 0);
    EXPECT_EQ(childrenOf<cMowProductEffect>(game()), 2) << "the prototype and one burst";
    EXPECT_EQ(childrenOf<cScaleControl>(game()), 2) << "the prototype and one growing icon";
    EXPECT_EQ(state().m_level_announced, 1);

    game().countLevelProduct(9, 1);
    EXPECT_EQ(childrenOf<cMowProductEffect>(game()), 2) << "nothing asks for product 9";
}

TEST_F(LevelGoals, TheLastGoalFromProductsCompletesTheLevelWithItsAwards)
{
    goals({{2, 4}});
    // Each bonus is a type and an amount: here type 1 pays money and type 4 market experience. The
    // old values 99 and 7 are planted so that adding would show as 599 and 57.
    state().m_level.bonuses = {{{1, 500}, {4, 50}}};
    state().m_bonus_money = 99;
    state().m_bonus_market_experience = 7;
    const int before5 = awards(5), before24 = awards(24);
    game().countLevelProduct(4, 2);
    EXPECT_EQ(state().m_level_announced, 0);
    EXPECT_EQ(state().m_level_accepted, 0);
    EXPECT_EQ(awards(5), before5 + 1);
    EXPECT_EQ(awards(24), before24 + 1);
    EXPECT_EQ(state().m_bonus_money, 500) << "set, not added";
    EXPECT_EQ(state().m_bonus_market_experience, 50);

    // Completion cleared the accepted mark, so a repeated delivery must not pay out or raise the
    // awards a second time.
    game().countLevelProduct(4, 2);
    EXPECT_EQ(awards(5), before5 + 1) << "a completed level counts nothing more";
}

// A level of money counts among the levels completed as a level of goods does: "Three levels done"
// comes with the third level, whatever its goal.
TEST_F(LevelGoals, MoneyCompletesTheLevelWithItsAwards)
{
    // Money 100 - 60 leaves 40, and the next 60 overshoots and stops at 0, which completes the
    // level. Bonus type 2 pays farm experience, and the second bonus of {0, 0} pays nothing.
    goals({{100, -1}});
    state().m_level.bonuses = {{{2, 30}, {0, 0}}};
    const int before5 = awards(5), before24 = awards(24);
    game().countLevelMoney(60);
    EXPECT_EQ(state().m_level.tasks[0].count, 40);
    EXPECT_EQ(childrenOf<cScaleControl>(game()), 1) << "money sends no growing icon";
    EXPECT_EQ(childrenOf<cMowProductEffect>(game()), 2);
    game().countLevelMoney(60);
    EXPECT_EQ(state().m_level_announced, 0);
    EXPECT_EQ(awards(5), before5 + 1);
    EXPECT_EQ(awards(24), before24 + 1);
    EXPECT_EQ(state().m_bonus_farm_experience, 30);
}

// The delivery would fill the goal exactly, so any counting would show at once. Lesson and
// acceptance are tried one after the other, each being enough to block the count by itself.
TEST_F(LevelGoals, NothingCountsDuringALessonOrBeforeAcceptance)
{
    goals({{2, 4}});
    state().m_level.tutorial_type = 3;
    game().countLevelProduct(4, 2);
    EXPECT_EQ(state().m_level.tasks[0].count, 2);
    state().m_level.tutorial_type = -1;
    state().m_level_accepted = 0;
    game().countLevelProduct(4, 2);
    EXPECT_EQ(state().m_level.tasks[0].count, 2);
    EXPECT_EQ(state().m_level_announced, 1);
}

// A goal's burst that its file hides and a growing icon given no time to grow would never be updated or
// counted down: each goes at once, and only the prototypes stay under the game.
TEST_F(GameObject, GoalEffectsThatCannotRunGoAtOnce)
{
    // Written before the game starts, because the burst's prototype takes its keys from this file.
    test::writeFile(road.dataFolder() / "effects" / "AfterMowEffect.xml",
                    R"(<AfterMowEffect Visible="0" Enable="1" Amount="3" EffectLifeTime="0.5"/>)");
    road.copyData("Game.xml");
    std::string tables = test::readFile(road.dataFolder() / "Game.xml");
    const std::string time = R"(InitialTime="0.6")";
    // Guards the erase below: with npos as the position it would throw, and without the key the
    // test would not be trying the case it is meant for.
    ASSERT_NE(tables.find(time), std::string::npos);
    tables.erase(tables.find(time), time.size());
    cGame& game = startGame(&tables);
    state().m_level_announced = 1;
    state().m_level_accepted = 1;
    state().m_level.tutorial_type = -1;
    state().m_level.tasks.fill(sLevelGoal{0, -1});
    // Five wanted and three delivered keeps the level open throughout, so no completion
    // interferes. Had the effects stayed, there would be four of each kind, the prototype and
    // three copies.
    state().m_level.tasks[0] = {5, 2};

    for (int delivery = 0; delivery < 3; ++delivery)
        game.countLevelProduct(2, 1);
    test::ProgramRoad::frame();
    EXPECT_EQ(childrenOf<cMowProductEffect>(game), 1) << "only the burst's prototype";
    EXPECT_EQ(childrenOf<cScaleControl>(game), 1) << "only the growing icon's prototype";
    EXPECT_EQ(state().m_level.tasks[0].count, 2) << "the deliveries still count";
}

TEST_F(GameObject, TheGrowingIconsPrototypeStaysWhateverItsKeysSay)
{
    road.copyData("Game.xml");
    std::string tables = test::readFile(road.dataFolder() / "Game.xml");
    const std::string proto = "<ScaleEffectProto ";
    ASSERT_NE(tables.find(proto), std::string::npos);
    // Puts the keys directly after the tag's name, asking for a prototype that is shown and
    // updated. Run like a copy, it would finish growing and remove itself, and later deliveries
    // would have nothing to copy.
    tables.insert(tables.find(proto) + proto.size(), R"(Visible="1" Enable="1" )");
    cGame& game = startGame(&tables);
    test::ProgramRoad::runSeconds(2.0f);
    // An assertion that ends the test, because the next line calls the prototype and must not do
    // so if it is gone.
    ASSERT_TRUE(Engine::cView::exists(game.getScaleEffectProto())) << "it lends itself to copies only";
    EXPECT_FALSE(game.getScaleEffectProto()->isShown());
}

TEST_F(LevelGoals, ABurstRemovesItselfAfterItsLifeTime)
{
    goals({{5, 2}});
    game().countLevelProduct(2, 1);
    ASSERT_EQ(childrenOf<cMowProductEffect>(game()), 2);
    // Takes the life time from the prototype, so the test follows the effect file, and adds half a
    // second so that the last frame falls clearly past the end.
    test::ProgramRoad::runSeconds(game().getAfterMowEffect()->getEffectLifeTime() + 0.5f);
    EXPECT_EQ(childrenOf<cMowProductEffect>(game()), 1) << "only the prototype is left";
}

// ---- rules over the game state --------------------------------------------------------------------------

TEST_F(GameObject, SalesOfTheLastMinuteMakeTheAwardsProgress)
{
    cGame& game = startGame();
    // The award's progress is the sum of the window and not the latest sale, so 10 and then 20
    // give 30.
    game.recordSale(10);
    EXPECT_EQ(state().m_award_stats[7].progress, 10);
    game.recordSale(20);
    EXPECT_EQ(state().m_award_stats[7].progress, 30);

    // A window used alone lets the test choose the times. At 61 the window starts at 61 - 60 = 1,
    // so the 10 sold at 0 drops out and 20 + 5 = 25 is left. Recording 0 returns the sum
    // unchanged.
    sSalesWindow window;
    EXPECT_EQ(window.record(0.0f, 10), 10);
    EXPECT_EQ(window.record(30.0f, 20), 30);
    EXPECT_EQ(window.record(61.0f, 5), 25) << "the sale at 0 left the window";
    EXPECT_FLOAT_EQ(window.start, 1.0f);
    EXPECT_EQ(window.record(61.0f, 0), 25);
}

TEST_F(GameObject, DemandDrawsFollowTheWeights)
{
    startGame();
    // Clears the demand of the started game, so that the two weights set below are the only ones.
    for (sProductState& product : state().m_products)
        product.demand = 0.0f;
    EXPECT_EQ(cGame::randomDemandProduct(), -1) << "no demand at all";
    state().m_products[1].demand = 2.0f;
    state().m_products[3].demand = 3.0f;
    // The weights are laid end to end: product 1 covers draws up to and including 2, product 3
    // those above 2 up to the total of 5. A draw of 0 must pass over product 0, which has no
    // demand, and land on product 1.
    for (float draw : {0.0f, 1.0f, 2.0f})
        EXPECT_EQ(cGame::demandProductFor(draw), 1) << draw;
    for (float draw : {2.01f, 4.0f, 5.0f})
        EXPECT_EQ(cGame::demandProductFor(draw), 3) << draw;
    // Random draws can only be checked for membership here: no product without demand may come up.
    // The exact shares are covered by the fixed draws above.
    for (int i = 0; i < 50; ++i)
    {
        const int product = cGame::randomDemandProduct();
        EXPECT_TRUE(product == 1 || product == 3) << product;
    }
}

TEST_F(GameObject, BoughtToolsGetTheirModelsRecords)
{
    cGame& game = startGame();
    // Uses and capacity come from the model's table row, and both use counters start at the same
    // value, so a new tool is unworn. The last argument ends up in paid as 0 or 1, which the
    // scythe and the spade below show one each.
    const sPlacedObject scythe = game.makeScytheRecord(2, Vector2(10.0f, 20.0f), sPlacedObject::kNewlyBought, false);
    EXPECT_EQ(scythe.uid, -1);
    EXPECT_EQ(scythe.kind, sPlacedObject::kScythe);
    EXPECT_EQ(scythe.model, 2);
    EXPECT_EQ(scythe.position, Vector2(10.0f, 20.0f));
    EXPECT_EQ(scythe.uses_left, game.getScytheInfo(2).use);
    EXPECT_EQ(scythe.max_uses, game.getScytheInfo(2).use);
    EXPECT_EQ(scythe.capacity, game.getScytheInfo(2).capacity);
    EXPECT_EQ(scythe.paid, 0);
    for (std::int32_t load : scythe.harvest)
        EXPECT_EQ(load, 0);
    const sPlacedObject spade = game.makeSpadeRecord(1, Vector2(), sPlacedObject::kLying, true);
    EXPECT_EQ(spade.kind, sPlacedObject::kSpade);
    EXPECT_EQ(spade.uses_left, game.getSpadeInfo(1).use);
    EXPECT_EQ(spade.paid, 1);
}

} // namespace
