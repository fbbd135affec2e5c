// A random player over the whole game, headless on the shipped data and the fake clock: random clicks on
// the buttons on screen and anywhere, drags, keys and pauses, over the farm, the market, production, the
// shops, the windows and the menus (leaving for the main menu and starting again on the way). Every game
// second the game is checked: money, stars, experience and stocks never negative, the stocks within the
// warehouse's room, the pause counter at 0 whenever no window is open, the views bounded; at random
// moments a save is taken and read back, and it must be the same game. The program is shut down at the
// end and no view may be left.
//
// ctest runs a few short seeds, the even ones with the tutorial on. FARM_SOAK_SECONDS sets the game seconds
// of each seed (7200 for the two hours), FARM_SOAK_SEEDS how many seeds run (from 1), FARM_SOAK_SEED one
// seed alone, to replay a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Program.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "engine/ui/cYesNo.h"
#include "game/simulation/GameRandom.h"
#include "game/state/SaveGame.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/play/cGameView.h"
#include "game/screens/cHelp.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cOptions.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cKontraktDialog.h"
#include "game/economy/cKontraktNotify.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cTradeWindow.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cWareHouse.h"
#include "game/awards/cAwards.h"
#include "game/levels/cExperienceInfo.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoBase.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/levels/cRating.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/screens/cPreload.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TutorialSwitch.h"
#include "tests/support/KeyCodes.h"
#include "tests/support/RunningGame.h"

namespace
{

using test::ProgramRoad;

constexpr float kShortSeconds = 150.0f;
constexpr int kShortSeeds = 3;
// More views than any screen holds: a count above it means views pile up.
constexpr std::size_t kViewCap = 20000;

using test::kEscape;
using test::kEnter;
using test::kSpace;

int environmentInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

using test::state;

std::vector<std::uint8_t> savedBytesOf(const sGameState& game)
{
    cSaveWriter out;
    game.write(out);
    return out.bytes();
}

// What the save must read back as: the game, with a level ended under its window counted and the level
// bonuses not yet paid paid out (reading a save does both).
std::vector<std::uint8_t> expectedReadBack(const sGameState& game)
{
    sGameState paid = game;
    paid.countLevelEndedUntaken();
    paid.m_money += paid.m_bonus_money;
    paid.m_market_experience += paid.m_bonus_market_experience;
    paid.m_farm_experience += paid.m_bonus_farm_experience;
    paid.m_manufacture_experience += paid.m_bonus_manufacture_experience;
    paid.m_bonus_money = paid.m_bonus_market_experience = paid.m_bonus_farm_experience =
        paid.m_bonus_manufacture_experience = 0;
    return savedBytesOf(paid);
}

// Where two saves part: the first byte that differs and both lengths.
std::string firstSaveDifference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& expected)
{
    const auto parted = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    return "byte " + std::to_string(parted.first - got.begin()) + " of " + std::to_string(got.size()) +
           ", expected " + std::to_string(expected.size()) + " bytes";
}

// A window that holds the game's pause while it is up, or a screen opened over the in-game menu.
bool isWindowUp()
{
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
    {
        for (Engine::cView* at = view; at; at = at->getParent())
        {
            if (!at->isVisible())
                break;
            if (dynamic_cast<cGameMenu*>(at) || dynamic_cast<cOptions*>(at) || dynamic_cast<cHelp*>(at) ||
                dynamic_cast<cAwards*>(at) || dynamic_cast<cRating*>(at) || dynamic_cast<cSeedMarket*>(at) ||
                dynamic_cast<cInstrumentMarket*>(at) || dynamic_cast<cBuildingMarket*>(at) ||
                dynamic_cast<cKontraktDialog*>(at) || dynamic_cast<cKontraktNotify*>(at) ||
                dynamic_cast<cExperienceInfo*>(at) || dynamic_cast<cLevelInfoBase*>(at) ||
                dynamic_cast<cTradeWindow*>(at) || dynamic_cast<Engine::cYesNo*>(at))
                return true;
        }
    }
    return false;
}

class RandomPlayer
{
public:
    RandomPlayer(ProgramRoad& road, unsigned seed) : m_road(road), m_seed(seed), m_random(seed) {}

    // Plays until the frame clock has moved the seconds on, or an invariant fails; the failure, empty
    // when none.
    std::string play(float seconds)
    {
        seedGameRandom(m_seed);
        const float end = ProgramRoad::now() + seconds;
        while (m_failure.empty() && ProgramRoad::now() < end)
            act();
        return m_failure;
    }

    int savesChecked() const { return m_saves_checked; }
    // The screens and windows the player has had on screen, by name.
    const std::set<std::string>& screensSeen() const { return m_seen; }
    int gamesLeft() const { return m_games_left; }

    // Every scene and shop open to the player, money to spend and goods in the warehouse (the stall
    // opens only with goods to put on it), so that the random player reaches them.
    static void unlockTheScreens()
    {
        sGameState& game = state();
        if (game.getTotalStock() == 0)
            game.m_products[0].stock = 10;
        game.m_market_flag = game.m_manufacture_flag = game.m_building_shop_flag = 2;
        game.m_seeds_flag = game.m_tools_flag = 2;
        game.m_field_limit = std::max(game.m_field_limit, 12);
        game.m_counter_limit = std::max(game.m_counter_limit, 2);
        game.m_money = std::max(game.m_money, 4000);
        if (cGameView* view = cGameView::getInstance())
            view->refreshScene();
    }

private:
    int roll(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
    Vector2 randomPoint()
    {
        return Vector2(std::uniform_real_distribution<float>(0.0f, 799.0f)(m_random),
                       std::uniform_real_distribution<float>(0.0f, 599.0f)(m_random));
    }

    void act()
    {
        if (!cGame::getInstance())
        {
            backIntoTheGame();
            return;
        }
        if (cAwards* awards = cAwards::getInstance(); awards && awards->isVisible() && roll(2) == 0)
        {
            m_road.answerAwardOnScreen();
            check();
            return;
        }
        const int what = roll(100);
        if (what < 35)
            clickSomeButton();
        else if (what < 55)
            m_road.clickAt(randomPoint());
        else if (what < 65)
            drag();
        else if (what < 75)
            pressSomeKey();
        else
            waitAWhile();
        check();
    }

    // The game was left for the main menu: Start again, which loads the save.
    void backIntoTheGame()
    {
        ++m_games_left;
        if (ProgramRoad::waitForScreen<cMainMenu>() && m_road.startGame())
            unlockTheScreens();
        else
            m_failure = "the game could not be started again from the main menu";
        check();
    }

    // A button on screen: first a kind of button (its class), each kind as likely, then a button of that
    // kind, the seldom pressed ones first (each is weighed by the clicks it has had). So a window's Back
    // button or the stall among the market's crowd is not drowned by a screen full of plots.
    void clickSomeButton()
    {
        std::map<std::string, std::vector<Engine::cButtonPrototype*>> kinds;
        for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
            if (auto* button = dynamic_cast<Engine::cButtonPrototype*>(view);
                button && button->isVisible() && button->isEnabled() && button->getState() != 0)
                kinds[typeid(*button).name()].push_back(button);
        if (kinds.empty())
            return;
        const auto& buttons = std::next(kinds.begin(), roll(int(kinds.size())))->second;
        std::vector<std::string> keys;
        std::vector<double> weights;
        for (const Engine::cButtonPrototype* button : buttons)
        {
            keys.push_back(buttonKey(*button));
            weights.push_back(1.0 / (1.0 + m_clicks[keys.back()]));
        }
        const std::size_t picked = std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(m_random);
        ++m_clicks[keys[picked]];
        m_road.clickAt(buttons[picked]->getPosition());
    }

    static std::string buttonKey(const Engine::cButtonPrototype& button)
    {
        const Vector2 at = button.getPosition();
        return std::string(typeid(button).name()) + "@" + std::to_string(int(at.x) / 8) + "," +
               std::to_string(int(at.y) / 8);
    }

    void drag()
    {
        m_road.moveMouse(randomPoint());
        m_road.pressMouse();
        const Vector2 to = randomPoint();
        const Vector2 from = m_last_point;
        for (int step = 1; step <= 5; ++step)
        {
            const float t = float(step) / 5.0f;
            m_road.moveMouse(from + (to - from) * t);
        }
        m_road.releaseMouse();
        m_last_point = to;
    }

    void pressSomeKey()
    {
        static constexpr int kKeys[] = {kEscape, kEnter, kSpace, 14, 15, 30, 31, 32, 200, 203, 205, 208};
        ProgramRoad::pressKey(kKeys[roll(int(std::size(kKeys)))]);
        ProgramRoad::frame();
    }

    void waitAWhile()
    {
        const float end = ProgramRoad::now() + std::uniform_real_distribution<float>(0.05f, 4.0f)(m_random);
        while (m_failure.empty() && ProgramRoad::now() < end && cGame::getInstance())
        {
            ProgramRoad::frame();
            check();
        }
    }

    // Once a game second: the game's figures, the pause counter and the views; now and then a save.
    void check()
    {
        const float now = ProgramRoad::now();
        if (!m_failure.empty() || std::floor(now) == m_checked_second)
            return;
        m_checked_second = std::floor(now);
        noteScreens();
        std::ostringstream out;
        out << "at game second " << now << ": ";
        const sGameState& game = state();
        if (game.m_money < 0)
            out << "money " << game.m_money << "; ";
        if (game.m_stars < 0)
            out << "stars " << game.m_stars << "; ";
        if (game.m_farm_experience < 0 || game.m_market_experience < 0 || game.m_manufacture_experience < 0)
            out << "experience below 0; ";
        for (std::size_t i = 0; i < game.m_products.size(); ++i)
            if (game.m_products[i].stock < 0)
                out << "stock of product " << i << " is " << game.m_products[i].stock << "; ";
        for (std::size_t i = 0; i < game.m_seed_stock.size(); ++i)
            if (game.m_seed_stock[i] < 0)
                out << "seeds of kind " << i << ": " << game.m_seed_stock[i] << "; ";
        if (cWareHouse* warehouse = cWareHouse::getInstance();
            warehouse && game.getTotalStock() > warehouse->getCapacity())
            out << "the warehouse holds " << game.getTotalStock() << " of " << warehouse->getCapacity() << "; ";
        if (const cGame* running = cGame::getInstance())
        {
            if (running->getPauseCount() < 0)
                out << "pause counter " << running->getPauseCount() << "; ";
            else if (running->getPauseCount() != 0 && !isWindowUp())
                out << "pause counter " << running->getPauseCount() << " with no window open; ";
        }
        if (Engine::cViewRegistry::get().viewCount() > kViewCap)
            out << Engine::cViewRegistry::get().viewCount() << " views; ";
        if (cGame::getInstance() && roll(20) == 0)
            checkSave(out);
        if (out.str().find(';') != std::string::npos)
            m_failure = out.str();
    }

    void noteScreens()
    {
        const auto note = [this](const char* name, const Engine::cView* view)
        {
            if (view && view->isVisible())
                m_seen.insert(name);
        };
        note("farm", cFarm::getInstance());
        note("market", cMarket::getInstance());
        note("production", cManufacture::getInstance());
        note("seed-shop", cSeedMarket::getInstance());
        note("tool-shop", cInstrumentMarket::getInstance());
        note("building-shop", cBuildingMarket::getInstance());
        note("game-menu", cGameMenu::getInstance());
        note("options", cOptions::getInstance());
        note("help", cHelp::getInstance());
        note("awards", cAwards::getInstance());
        note("experience", cExperienceInfo::getInstance());
        note("stall-window", cExchange::getInstance());
        note("contract-notice", cKontraktNotify::getInstance());
        note("task-letter", cTaskLetter::getInstance());
        note("level-info", cLevelInfo::getInstance());
        note("level-status", cLevelStatus::getInstance());
        note("level-complete", cLevelComplete::getInstance());
        note("lesson", cLevelInfoTutorialLesson::getInstance());
        note("lesson-complete", cLevelInfoTutorialLessonComplete::getInstance());
        if (const cTutorialManager* tutorial = cTutorialManager::getInstance(); tutorial && tutorial->isStepShowing())
            m_seen.insert("tutorial-bubble");
        for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        {
            if (!view->isVisible())
                continue;
            if (dynamic_cast<Engine::cYesNo*>(view))
                m_seen.insert("question");
            if (dynamic_cast<cKontraktDialog*>(view))
                m_seen.insert("contract");
        }
    }

    // The game as it stands, through the save's bytes and through the profile's save on disk.
    void checkSave(std::ostringstream& out)
    {
        ++m_saves_checked;
        const std::vector<std::uint8_t> expected = expectedReadBack(state());
        const std::vector<std::uint8_t> bytes = savedBytesOf(state());
        sGameState read_back;
        cSaveReader in(bytes, "soak", bytes.size());
        read_back.read(in);
        if (const std::vector<std::uint8_t> again = savedBytesOf(read_back); again != expected)
            out << "the save's bytes read back as another game (" << firstSaveDifference(again, expected) << "); ";
        sGameState loaded;
        if (!saveGame() || !loadSavedGame(loaded))
            out << "the save could not be written and read; ";
        else if (savedBytesOf(loaded) != expected)
            out << "the save on disk reads back as another game; ";
    }

    ProgramRoad& m_road;
    unsigned m_seed;
    std::mt19937 m_random;
    Vector2 m_last_point{400.0f, 300.0f};
    float m_checked_second = -1.0f;
    std::string m_failure;
    int m_saves_checked = 0;
    int m_games_left = 0;
    std::set<std::string> m_seen;
    std::map<std::string, int> m_clicks;
};

// Each seed plays a program of its own over a fresh copy of the shipped data and a fresh user folder; the
// even seeds with the tutorial on, as the game ships, so that its bubbles and lessons come up too.
void playSeed(unsigned seed, float seconds)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (replay: FARM_SOAK_SEED=" + std::to_string(seed) +
                 " FARM_SOAK_SECONDS=" + std::to_string(int(seconds)) + ")");
    const bool tutorial = seed % 2 == 0;
    ProgramRoad road;
    road.copyShippedData();
    if (tutorial)
        test::switchTutorialOnIn(road.dataFolder());
    sGameState::instance()->reset(true);
    startProgram(road.params());
    const bool started = ProgramRoad::createFirstPlayer(L"Anna") != nullptr && road.startGame();
    EXPECT_TRUE(started) << "the game did not start";
    if (started)
    {
        RandomPlayer::unlockTheScreens();
        RandomPlayer player(road, seed);
        const std::string failure = player.play(seconds);
        std::string seen;
        for (const std::string& screen : player.screensSeen())
            seen += " " + screen;
        EXPECT_EQ(failure, "") << "seed " << seed << " failed; replay it with FARM_SOAK_SEED=" << seed;
        std::printf("soak seed %u (tutorial %s): %.0f game seconds, %d saves read back, left the game %d times; "
                    "seen:%s\n",
                    seed, tutorial ? "on" : "off", double(seconds), player.savesChecked(), player.gamesLeft(),
                    seen.c_str());
    }
    shutdown();
    EXPECT_EQ(Engine::cViewRegistry::get().viewCount(), 0u) << "views left after the program ended";
    sGameState::instance()->reset(true);
}

class RandomPlayerSoak : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        cPreload::setKeyToggle(true);
    }
};

TEST_F(RandomPlayerSoak, RandomPlayKeepsTheGameWhole)
{
    const float seconds = float(environmentInt("FARM_SOAK_SECONDS", int(kShortSeconds)));
    if (const int seed = environmentInt("FARM_SOAK_SEED", 0); seed > 0)
    {
        playSeed(unsigned(seed), seconds);
        return;
    }
    const int seeds = environmentInt("FARM_SOAK_SEEDS", kShortSeeds);
    for (int seed = 1; seed <= seeds && !HasFailure(); ++seed)
        playSeed(unsigned(seed), seconds);
}

} // namespace
