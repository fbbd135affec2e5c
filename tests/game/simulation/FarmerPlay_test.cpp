// The farmer's road as a player takes it, on the shipped data: the game is started from the main menu
// over a save whose first level is accepted (the water source gives water only then) and the tutorial
// off; plots, the water source and the warehouse are clicked with the scripted mouse, and the game runs
// its own frames on the fake clock. The farmer takes the spade and the scythe where they lie on the farm,
// and a seed package the player takes from the seed stock and sets down.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cProfile.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwards.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/economy/cMarket.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/controls/cComplexButton.h"
#include "game/play/cGameView.h"
#include "game/play/cWindowOpenings.h"
#include "game/effects/RefusalWords.h"
#include "game/effects/cFlyText.h"
#include "game/effects/cPotWaterEffect.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cGameMenu.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/FarmIds.h"
#include "tests/support/FirstLevelGame.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ShippedGameTest.h"
#include "tests/support/RisingWords.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/TempDir.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::ProgramRoad;

using test::kWheat;
// Off every plot, building and pose, inside the farm's work rectangle: where the package is set down.
using test::kOpenGround;
// Away from the farm, where the cursor rests between clicks.
using test::kRest;

class FarmerPlay : public test::ShippedGameTest<>
{
protected:
    // A game in its first level, with what the test adds to the save (test::startFirstLevelGame).
    void startGame(const std::function<void(sGameState&)>& add_to_save = {})
    {
        test::startFirstLevelGame(road, add_to_save);
    }

    static sGameState& state() { return *sGameState::instance(); }

    static cFarmField& ownedPlot()
    {
        for (cFarmField* field : cFarm::getInstance()->getFieldViews())
            if (field->isOwned())
                return *field;
        throw "no owned plot";
    }

    void clickPlot(int id)
    {
        road.click(cFarm::getInstance()->getFieldViews().at(static_cast<std::size_t>(id)));
        road.moveMouse(kRest);
    }

    // Three owned plots made dry, the can filled at the well, and the farmer sent to water them; he is
    // on his way with orders still queued.
    std::vector<int> sendToWaterThreePlots()
    {
        sGameState& s = state();
        std::vector<int> plots;
        for (cFarmField* field : cFarm::getInstance()->getFieldViews())
            if (field->isOwned() && plots.size() < 3)
                plots.push_back(field->getId());
        EXPECT_EQ(plots.size(), 3u);
        for (int plot : plots)
        {
            sFieldState& field = s.m_fields[static_cast<std::size_t>(plot)];
            field.crop = 0;
            field.state = sFieldState::kDry;
            field.water = 0.0f;
        }
        road.click(cWaterSource::getInstance());
        road.moveMouse(kRest);
        EXPECT_TRUE(runUntil([&] { return s.m_job_kind == sGameState::kHoldsPot && s.isTaskQueueEmpty(); }));
        for (int plot : plots)
            clickPlot(plot);
        return plots;
    }

    // A click on the view of a placed tool lying on the farm.
    void clickTool(std::int32_t uid)
    {
        const sPlacedObject* record = state().findObjectOrNull(uid);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->view, nullptr);
        road.click(record->view);
        road.moveMouse(kRest);
    }

    static bool runUntil(const std::function<bool()>& condition, float seconds = 60.0f)
    {
        return ProgramRoad::runUntil(condition, seconds);
    }

    // The words flying on the farm now, and where their middle is; empty when none fly.
    static std::wstring wordsOnTheFarm(Vector2* at = nullptr)
    {
        std::wstring words;
        cFarm::getInstance()->forEachChild(
            [&](Engine::cView* child)
            {
                auto* text = dynamic_cast<cFlyText*>(child);
                if (text && text->isVisible() && !text->isFinished() && text->getAlpha() > 0.0f)
                {
                    words = text->getText();
                    if (at)
                        *at = text->getPosition() + Vector2(text->getTextWidth() / 2.0f, 0.0f);
                }
            });
        return words;
    }

    // Clicks the plot and waits for the farmer to walk there and refuse; the words that rise then.
    std::wstring refusalAt(int plot, Vector2* at = nullptr)
    {
        clickPlot(plot);
        std::wstring words;
        runUntil(
            [&]
            {
                words = wordsOnTheFarm(at);
                return !words.empty();
            },
            20.0f);
        return words;
    }

};

TEST_F(FarmerPlay, DigsSowsWatersHarvestsAndUnloadsAPlot)
{
    startGame();
    sGameState& s = state();
    const int plot = ownedPlot().getId();
    const sFieldState& field = s.m_fields[static_cast<std::size_t>(plot)];

    // Take the spade where it lies, then dig; save and rebuild the game while he digs: the job goes on.
    clickTool(sGameState::kStartSpadeUid);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartSpadeUid; })) << "he takes the spade";
    EXPECT_EQ(s.m_job_kind, sGameState::kHoldsFirstSpade);
    clickPlot(plot);
    ASSERT_TRUE(runUntil([] { return state().m_person_mode == 0; })) << "he walks there and digs";
    closeGameLater();
    ProgramRoad::frame();
    ASSERT_EQ(cGame::getInstance(), nullptr);
    s.reset(true);
    loadGame();
    ASSERT_EQ(s.m_person_mode, 0) << "the save holds the job under way";
    new cGame;
    ASSERT_TRUE(runUntil([&] { return field.state == sFieldState::kDug; })) << "the job goes on after the load";
    EXPECT_EQ(s.m_carried_object, sGameState::kStartSpadeUid);

    // A package from the seed stock, set down on open ground and taken up; then sow.
    const std::int32_t package = cFarm::getInstance()->createSeedPackageFromStock(kWheat);
    ASSERT_GE(package, 0);
    EXPECT_EQ(s.m_seed_stock[kWheat - 1], 0);
    road.clickAt(kOpenGround);
    road.moveMouse(kRest);
    ASSERT_EQ(s.findObject(package).drag_state, sPlacedObject::kLying) << "set down where it was clicked";
    clickTool(package);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == package; })) << "he takes the package";
    EXPECT_EQ(s.m_job_kind, sGameState::kHoldsSeedPackage);
    clickPlot(plot);
    ASSERT_TRUE(runUntil([&] { return field.crop == kWheat && s.m_person_mode == sGameState::kModeIdle; }));
    EXPECT_EQ(s.findObject(package).uses_left, s.findObject(package).max_uses - 1);

    // Water from the pot whenever the water sign shows, until it ripens.
    cWaterSource& source = *cWaterSource::getInstance();
    cFarmField& view = *field.view;
    road.click(&source);
    ASSERT_TRUE(runUntil([&] { return s.m_job_kind == sGameState::kHoldsPot; })) << "he fills the pot";
    const bool ripe = runUntil(
        [&]
        {
            if (field.state == sFieldState::kRipe)
                return true;
            if (view.getWaterSign()->isShown() && s.m_person_mode == sGameState::kModeIdle && s.isTaskQueueEmpty() &&
                s.m_person_position == s.m_walk_target)
            {
                if (s.m_pot_water <= 0.0f)
                    road.click(&source);
                clickPlot(plot);
            }
            return false;
        },
        600.0f);
    ASSERT_TRUE(ripe);
    EXPECT_GT(field.water, 0.0f);

    // Take the scythe where it lies, harvest, unload at the warehouse.
    clickTool(sGameState::kStartScytheUid);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid; })) << "he takes the scythe";
    EXPECT_EQ(s.m_job_kind, sGameState::kHoldsFirstScythe);
    const std::int32_t stock = s.getStock(kWheat);
    clickPlot(plot);
    ASSERT_TRUE(runUntil([&] { return s.findObject(sGameState::kStartScytheUid).harvest[kWheat] == 1; }));
    ASSERT_TRUE(runUntil([&] { return s.m_person_mode == sGameState::kModeIdle; }));
    EXPECT_EQ(field.crop, kWheat) << "the wheat grows again";
    road.click(cWareHouse::getInstance());
    ASSERT_TRUE(runUntil([&] { return s.getStock(kWheat) == stock + 1; }));
    EXPECT_EQ(s.getCarriedHarvest(), 0) << "the scythe is empty";
}

// A click the farmer cannot take ends with words over the plot saying why, not with a farmer who only
// stands there: with nothing in hand, with the spade on a dug plot, with the scythe on a crop not ripe,
// with an empty can, with seeds on a plot not dug.
TEST_F(FarmerPlay, AClickHeCannotTakeSaysWhyOverThePlot)
{
    startGame();
    sGameState& s = state();
    const int plot = ownedPlot().getId();
    const Vector2 plot_at = ownedPlot().getPosition();
    sFieldState& field = s.m_fields[static_cast<std::size_t>(plot)];
    ASSERT_EQ(s.m_job_kind, sGameState::kHoldsNothing);

    Vector2 at;
    EXPECT_EQ(refusalAt(plot, &at), L"Take a tool first");
    EXPECT_NEAR(at.x, plot_at.x, 1.0f) << "the words rise over the plot clicked";
    EXPECT_LT(at.y, plot_at.y);
    EXPECT_TRUE(runUntil([] { return wordsOnTheFarm().empty(); }, 10.0f)) << "the words fade away";

    clickTool(sGameState::kStartSpadeUid);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartSpadeUid; }));
    clickPlot(plot);
    ASSERT_TRUE(runUntil(
        [&] { return field.state == sFieldState::kDug && s.m_person_mode == sGameState::kModeIdle; }));
    EXPECT_TRUE(wordsOnTheFarm().empty()) << "a job he takes says nothing";
    EXPECT_EQ(refusalAt(plot), L"Already dug: sow it");
    ASSERT_TRUE(runUntil([] { return wordsOnTheFarm().empty(); }, 10.0f));

    clickTool(sGameState::kStartScytheUid);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid; }));
    EXPECT_EQ(refusalAt(plot), L"Nothing grows here yet");
    ASSERT_TRUE(runUntil([] { return wordsOnTheFarm().empty(); }, 10.0f));
    field.crop = kWheat;
    field.state = 1;
    field.water = 100.0f;
    field.fertiliser = 50.0f;
    EXPECT_EQ(refusalAt(plot), L"Not ripe yet");
    ASSERT_TRUE(runUntil([] { return wordsOnTheFarm().empty(); }, 10.0f));

    // The can filled at the well, then poured out: the next thirsty plot is refused for want of water.
    road.click(cWaterSource::getInstance());
    ASSERT_TRUE(runUntil([&] { return s.m_job_kind == sGameState::kHoldsPot; }));
    EXPECT_EQ(refusalAt(plot), L"Not thirsty yet");
    ASSERT_TRUE(runUntil([] { return wordsOnTheFarm().empty(); }, 10.0f));
    s.m_pot_water = 0.0f;
    field.water = 1.0f;
    EXPECT_EQ(refusalAt(plot), L"The can is empty: fill it at the well");
    ASSERT_TRUE(runUntil([] { return wordsOnTheFarm().empty(); }, 10.0f));

    const std::int32_t package = cFarm::getInstance()->createSeedPackageFromStock(kWheat);
    ASSERT_GE(package, 0);
    road.clickAt(kOpenGround);
    road.moveMouse(kRest);
    clickTool(package);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == package; }));
    EXPECT_EQ(refusalAt(plot), L"Dig the plot first");
}

// Orders the farmer has queued outlast an award: the game stands while the award is shown and its screen
// is open, a click on it with either button is the award's, and once the player is back on the farm the
// farmer carries out every plot he was sent to.
TEST_F(FarmerPlay, OrdersQueuedBeforeAnAwardAreDoneAfterIt)
{
    constexpr std::size_t kFirstInvestment = 15;
    startGame();
    sGameState& s = state();
    const std::vector<int> plots = sendToWaterThreePlots();
    ASSERT_EQ(plots.size(), 3u);
    ASSERT_FALSE(HasFailure()) << "the can filled before the orders";
    ASSERT_FALSE(s.isTaskQueueEmpty()) << "the orders wait in the queue";
    // A deed earns the award while he works through them.
    s.m_award_stats[kFirstInvestment].progress = 1;
    ASSERT_TRUE(runUntil([] { return cAwardManager::getInstance()->getFlyingAward() != nullptr; }, 5.0f));
    const std::size_t queued = s.m_tasks.size() + (s.getCurrentTask()->target_view ? 1u : 0u);
    EXPECT_GE(queued, 2u) << "the award came while orders were queued";

    // A person waves the award away with the other button, the farm's plots beneath it.
    road.rightClickAt(cFarm::getInstance()->getFieldViews().at(static_cast<std::size_t>(plots.back()))->getPosition());
    road.moveMouse(kRest);
    EXPECT_EQ(s.m_tasks.size() + (s.getCurrentTask()->target_view ? 1u : 0u), queued)
        << "a click over the award leaves the farmer's orders alone";
    ASSERT_TRUE(runUntil(
        [&]
        {
            road.answerAwardOnScreen();
            return cAwards::getInstance() == nullptr;
        },
        60.0f))
        << "the award's screen is left";
    EXPECT_TRUE(s.m_award_stats[kFirstInvestment].shown);
    const bool done = runUntil(
        [&]
        {
            for (int plot : plots)
                if (s.m_fields[static_cast<std::size_t>(plot)].water <= 0.0f)
                    return false;
            return true;
        },
        60.0f);
    EXPECT_TRUE(done) << "every plot he was sent to is watered";
    for (int plot : plots)
        EXPECT_GT(s.m_fields[static_cast<std::size_t>(plot)].water, 0.0f) << "plot " << plot;
}

// Words over a plot at the window's edge move inward and stand whole on the screen: the longest
// refusal, over the plots furthest left and furthest right.
TEST_F(FarmerPlay, TheWordsOverAPlotAtTheWindowsEdgeStandWholeOnTheScreen)
{
    startGame();
    sGameState& s = state();
    // Every plot is the player's.
    s.m_owned_field_count = 1000;
    cFarm::getInstance()->refreshAllFields();
    const std::vector<cFarmField*>& plots = cFarm::getInstance()->getFieldViews();
    const auto by_x = [](const cFarmField* a, const cFarmField* b) { return a->getPosition().x < b->getPosition().x; };
    const cFarmField* edges[] = {*std::min_element(plots.begin(), plots.end(), by_x),
                                 *std::max_element(plots.begin(), plots.end(), by_x)};
    clickTool(sGameState::kStartScytheUid);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid; }));
    sPlacedObject& scythe = s.findObject(sGameState::kStartScytheUid);
    for (const cFarmField* plot : edges)
    {
        SCOPED_TRACE("the plot at x " + std::to_string(plot->getPosition().x));
        ASSERT_TRUE(runUntil([] { return wordsOnTheFarm().empty(); }, 10.0f));
        sFieldState& field = s.m_fields[static_cast<std::size_t>(plot->getId())];
        field.crop = 0;
        field.state = sFieldState::kRipe;
        field.water = 100.0f;
        field.fertiliser = 50.0f;
        scythe.harvest.fill(0);
        scythe.harvest[0] = scythe.capacity;
        EXPECT_EQ(refusalAt(plot->getId()), L"The scythe is full: unload it at the warehouse");
        cFarm::getInstance()->forEachChild(
            [&](Engine::cView* child)
            {
                auto* text = dynamic_cast<cFlyText*>(child);
                if (!text || !text->isVisible() || text->isFinished())
                    return;
                EXPECT_GE(text->getPosition().x, 0.0f) << "the first letter on the screen";
                EXPECT_LE(text->getPosition().x + text->getTextWidth(), 800.0f) << "the last letter on the screen";
                if (const Engine::cPicture* plate = text->getIcon())
                {
                    EXPECT_GE(plate->getPosition().x - plate->getSize().x / 2.0f, 0.0f) << "the plate's left end";
                    EXPECT_LE(plate->getPosition().x + plate->getSize().x / 2.0f, 800.0f) << "the plate's right end";
                }
            });
    }
}

// The windows that come up by themselves while the farmer works through his orders: the end of a level,
// the end of a lesson and an award with its screen. Each is brought on by what brings it in play and
// closed as a player closes it.
struct sWindowCase
{
    const char* name;
    // Brings the window on; it opens in this frame or the next.
    std::function<void(sGameState&)> bring;
    // Whether it is up: shown, or the award's picture presented.
    std::function<bool()> isUp;
    // Whether the game stands still under it.
    std::function<bool()> holdsGame;
    // One step of a player closing it; true once it is gone.
    std::function<bool(ProgramRoad&)> closeStep;
    // The words over a press that lands as it opens.
    const wchar_t* refusal;
};

template <class Window> bool levelWindowUp()
{
    const Window* window = Window::getInstance();
    return window && window->isVisible();
}

template <class Window> bool closeLevelWindow(ProgramRoad& road)
{
    Window* window = Window::getInstance();
    if (!window || !window->isVisible())
        return true;
    if (window->isFullyShown())
        road.click(window->getOkButton());
    road.moveMouse(kRest);
    return false;
}

bool awardUp() { return cAwardManager::getInstance()->getFlyingAward() != nullptr; }

bool gamePaused() { return cGame::getInstance()->isPaused(); }

bool gameHeldByAward() { return !cGame::getInstance()->isEnabled(); }

void PrintTo(const sWindowCase& window, std::ostream* out) { *out << window.name; }

const sWindowCase kWindowCases[] = {
    {"level complete",
     [](sGameState& s)
     {
         s.m_level.tasks[0] = {1, -1};
         cGame::getInstance()->countLevelMoney(1);
     },
     levelWindowUp<cLevelComplete>, gamePaused, closeLevelWindow<cLevelComplete>,
     cWindowOpenings::kWindowCameFirst},
    {"lesson complete",
     // Without the tutorial a lesson ends with its events, of which this one has none left.
     [](sGameState& s) { s.m_level.tutorial_type = 0; }, levelWindowUp<cLevelInfoTutorialLessonComplete>,
     gamePaused, closeLevelWindow<cLevelInfoTutorialLessonComplete>, cWindowOpenings::kWindowCameFirst},
    {"award and its screen",
     // The first paid purchase's award.
     [](sGameState& s) { s.m_award_stats[15].progress = 1; }, awardUp, gameHeldByAward,
     [](ProgramRoad& road)
     {
         road.answerAwardOnScreen();
         const bool presented = cAwardManager::getInstance()->getFlyingAward() == nullptr;
         return presented && cAwards::getInstance() == nullptr;
     },
     cWindowOpenings::kAwardCameFirst},
};

class WindowsOverOrders : public FarmerPlay, public ::testing::WithParamInterface<sWindowCase>
{
protected:
    static std::size_t ordersLeft()
    {
        const sGameState& s = state();
        return s.m_tasks.size() + (s.m_current_task.target_view ? 1u : 0u);
    }

    bool closeWindow()
    {
        return runUntil([&] { return GetParam().closeStep(road); }, 60.0f);
    }

    // The market's button on the HUD, made available as the market is once its level has come.
    Engine::cControl* marketButton()
    {
        state().m_market_flag = 0;
        cGameView::getInstance()->refreshScene();
        return cGameView::getInstance()->getSceneButton(cGameView::MarketScene);
    }

    // The refusal words standing over the game now, where their middle is and how wide they are; empty
    // when none.
    static std::wstring refusalWords(Vector2* at = nullptr, float* width = nullptr)
    {
        std::wstring words;
        cWindowOpenings::getInstance()->forEachChild(
            [&](Engine::cView* child)
            {
                auto* text = dynamic_cast<cFlyText*>(child);
                if (text && text->isVisible() && !text->isFinished() && text->getAlpha() > 0.0f)
                {
                    words = text->getText();
                    if (at)
                        *at = text->getPosition() + Vector2(text->getTextWidth() / 2.0f, 0.0f);
                    if (width)
                        *width = text->getTextWidth();
                }
            });
        return words;
    }
};

// The farmer's orders outlast the window: they are all still there while it stands, and once the
// player has closed it he carries every one of them out.
TEST_P(WindowsOverOrders, OrdersQueuedBeforeItAreDoneAfterIt)
{
    const sWindowCase& window = GetParam();
    startGame();
    sGameState& s = state();
    const std::vector<int> plots = sendToWaterThreePlots();
    const std::size_t queued = ordersLeft();
    ASSERT_GE(queued, 2u) << "orders wait in the queue";

    window.bring(s);
    ASSERT_TRUE(runUntil(window.isUp, 10.0f)) << window.name << " comes up";
    EXPECT_TRUE(window.holdsGame()) << "the game stands still under the " << window.name;
    EXPECT_EQ(ordersLeft(), queued) << "the orders are all there while the " << window.name << " stands";
    ASSERT_TRUE(closeWindow()) << "the player closes the " << window.name;
    EXPECT_EQ(ordersLeft(), queued) << "closing the " << window.name << " leaves the orders";

    const bool done = runUntil(
        [&]
        {
            for (int plot : plots)
                if (s.m_fields[static_cast<std::size_t>(plot)].water <= 0.0f)
                    return false;
            return true;
        },
        60.0f);
    EXPECT_TRUE(done) << "every plot he was sent to is watered after the " << window.name;
    EXPECT_EQ(ordersLeft(), 0u);
}

// A click whose press is down when the window comes due is carried out where it was aimed: the market's
// button clicked opens the market, and then the window comes, with the game standing still under it.
TEST_P(WindowsOverOrders, AClickUnderWayAsItComesIsDoneFirst)
{
    const sWindowCase& window = GetParam();
    startGame();
    sGameState& s = state();
    Engine::cControl* market = marketButton();
    ASSERT_TRUE(market->isEnabled());
    road.moveMouse(market->getPosition());
    road.pressMouse();
    // The window comes due while the button is down.
    window.bring(s);
    ProgramRoad::frame();
    EXPECT_FALSE(window.isUp()) << "the " << window.name << " waits for the click";
    road.releaseMouse();
    EXPECT_TRUE(cMarket::getInstance()->isVisible()) << "the click took the player to the market";
    EXPECT_TRUE(runUntil(window.isUp, 10.0f)) << "the " << window.name << " comes after the click";
    EXPECT_TRUE(window.holdsGame());
    EXPECT_TRUE(cMarket::getInstance()->isVisible()) << "under the " << window.name;
    EXPECT_TRUE(closeWindow());
}

// A press that lands as the window opens, before it takes clicks, is answered with words where it was
// made; once the window is closed the next click is done.
TEST_P(WindowsOverOrders, APressAsItOpensIsSaidRefused)
{
    const sWindowCase& window = GetParam();
    startGame();
    sGameState& s = state();
    const cFarmField& plot = ownedPlot();
    road.moveMouse(plot.getPosition());
    window.bring(s);
    ASSERT_TRUE(runUntil(window.isUp, 10.0f));
    road.pressMouse();
    road.releaseMouse();
    Vector2 at;
    float width = 0.0f;
    const std::wstring words = refusalWords(&at, &width);
    EXPECT_EQ(words, window.refusal) << "the press as the " << window.name << " opens is said refused";
    const Vector2 pressed = plot.getPosition();
    EXPECT_NEAR(at.x, refusalWordsLeft(pressed.x, width) + width / 2.0f, 1.0f) << "over the point pressed";
    EXPECT_LT(at.y, plot.getPosition().y);
    EXPECT_TRUE(s.isTaskQueueEmpty()) << "the game beneath did not take it";

    road.moveMouse(kRest);
    ASSERT_TRUE(closeWindow());
    EXPECT_TRUE(runUntil([] { return refusalWords().empty(); }, 10.0f)) << "the words go";
    clickPlot(plot.getId());
    EXPECT_EQ(ordersLeft(), 1u) << "the next click is taken";
}

INSTANTIATE_TEST_SUITE_P(EachWindow, WindowsOverOrders, ::testing::ValuesIn(kWindowCases),
                         [](const ::testing::TestParamInfo<sWindowCase>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// A lesson's bubble that comes up by itself while the farmer mows the plots he was sent to (as the
// hints of new offers come after a level's window or an award) neither costs the player those orders nor
// holds the farmer at one of them: he mows every one while it shows, as he digs, sows and waters under
// one, and no words say he may not.
TEST_F(FarmerPlay, MowingOrdersGoOnUnderABubbleThatComesUp)
{
    constexpr int kFertiliserHint = 53;
    test::switchTutorialOnIn(road.dataFolder());
    startGame(
        [](sGameState&)
        {
            // Every lesson is behind the player: only the hint shown below comes.
            for (int step = 0; step < cTutorialManager::kStepCount; ++step)
                cTutorialManager::setStepDone(step);
        });
    sGameState& s = state();
    clickTool(sGameState::kStartScytheUid);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid; }));
    std::vector<int> plots;
    for (cFarmField* field : cFarm::getInstance()->getFieldViews())
        if (field->isOwned() && plots.size() < 3)
            plots.push_back(field->getId());
    ASSERT_EQ(plots.size(), 3u);
    for (int plot : plots)
    {
        sFieldState& field = s.m_fields[static_cast<std::size_t>(plot)];
        field.crop = kWheat;
        field.state = sFieldState::kRipe;
        field.water = 100.0f;
        field.fertiliser = 50.0f;
    }
    for (int plot : plots)
        clickPlot(plot);
    const std::size_t queued = s.m_tasks.size() + (s.m_current_task.target_view ? 1u : 0u);
    ASSERT_EQ(queued, 3u);

    cTutorialManager& lessons = *cTutorialManager::getInstance();
    lessons.showInfoStep(kFertiliserHint, cFarm::getInstance(), Vector2(400.0f, 300.0f), false);
    ASSERT_EQ(lessons.getCurrentStep(), kFertiliserHint);
    bool refused = false;
    const bool mown = runUntil(
        [&]
        {
            refused = refused || !wordsOnTheFarm().empty();
            for (int plot : plots)
                if (s.m_fields[static_cast<std::size_t>(plot)].state == sFieldState::kRipe)
                    return false;
            return !s.isPersonBusy();
        },
        120.0f);
    EXPECT_TRUE(mown) << "every plot he was sent to is mown under the bubble";
    EXPECT_EQ(lessons.getCurrentStep(), kFertiliserHint) << "the bubble waits to be read";
    EXPECT_FALSE(refused) << "words said he may not mow";
}

// The worker state of watering with the can.
constexpr std::int32_t kWateringWithTheCan = 8;

// The words over the HUD that say from which save the game came back; empty when none show.
std::wstring resumeWordsShown()
{
    return test::risingWordsOn(*cGameView::getInstance(), L"Resumed from");
}

// The clock time kept in the head of a save made during play, as the player reads it.
std::wstring clockOfSave(const std::string& bytes)
{
    std::uint32_t stamp = 0;
    for (std::size_t i = 0; i < 4; ++i)
        stamp |= std::uint32_t(std::uint8_t(bytes.at(69 + i))) << (8 * i);
    const std::time_t saved = stamp;
    std::tm at{};
    localtime_r(&saved, &at);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M", &at);
    return narrowToWide(clock);
}

// Task marks drawn on the farm: the pictures with the task mark's look over the plots, tools and buildings.
int taskMarksDrawn()
{
    const Engine::cState mark = cGame::getInstance()->getTaskMarkState();
    int drawn = 0;
    for (cActionArea* area : cFarm::getInstance()->getInstruments())
        area->forEachChild(
            [&](Engine::cView* child)
            {
                const auto* picture = dynamic_cast<const Engine::cPicture*>(child);
                if (picture && picture->isShown() && !picture->isDifferent(mark))
                    ++drawn;
            });
    return drawn;
}

// What a player sees of a farmer who stands free: the standing look of what he holds, no bar over him
// but the can's water, no stream from the can, no plot lit and no task mark.
void expectStandsFree(const sGameState& s)
{
    const cPerson& person = *cPerson::getInstance();
    const bool w = s.m_person_variant == 0;
    const std::size_t held = static_cast<std::size_t>(std::clamp(s.m_job_kind, 0, 10));
    EXPECT_FALSE(person.isDifferent(person.getIdleLook(w, held))) << "he stands as a free farmer holding " << held;
    EXPECT_FALSE(person.getUseBar()->isShown() && s.m_job_kind != sGameState::kHoldsPot) << "no bar is left over him";
    EXPECT_FALSE(person.getPotWaterEffect()->isEmitting()) << "no water runs from the can";
    EXPECT_EQ(taskMarksDrawn(), 0) << "no task mark is left on the farm";
    EXPECT_FALSE(cFarm::getInstance()->getFieldLighter()->isShown()) << "no plot is lit";
}

// The program is lost (killed, crashed) while the farmer is at work, after a save made during play. Saves
// are made at frames spread over each kind of job: taking tools, digging, sowing from a package, filling
// the can and watering (once with the cursor resting on a plot as the game comes back), mowing and
// carrying the load to the warehouse (once with three plots and the warehouse queued), taking the hose of
// the upgraded well and watering with it, a job as a level ends and one under the in-game menu. Started
// again from each, the farmer works through what it held and then stands free as a player sees him, and
// carries out the next order; the HUD says from which save the game came back, for a while. A game left the usual way comes back without a word.
TEST_F(FarmerPlay, AGameBackFromASaveMadeDuringPlayGoesOnAndSaysFromWhen)
{
    startGame();
    sGameState& s = state();
    std::vector<int> plots;
    for (cFarmField* plot : cFarm::getInstance()->getFieldViews())
        if (plot->isOwned())
            plots.push_back(plot->getId());
    ASSERT_GE(plots.size(), 3u);
    const auto plotAt = [&](std::size_t i) -> sFieldState& { return s.m_fields[static_cast<std::size_t>(plots[i])]; };
    const auto makePlot = [&](std::size_t i, std::int32_t state_now, std::int32_t crop, float water)
    {
        sFieldState& field = plotAt(i);
        field.crop = crop;
        field.state = state_now;
        field.water = water;
        field.fertiliser = 50.0f;
        field.stage_timer = 0.0f;
        if (field.view)
            field.view->refreshLook();
    };
    const auto fromTheWell = [&](int plots_after)
    {
        clickTool(sGameState::kStartSpadeUid);
        ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartSpadeUid; }));
        road.click(cWaterSource::getInstance());
        road.moveMouse(kRest);
        for (int i = 0; i < plots_after; ++i)
            clickPlot(plots[static_cast<std::size_t>(i)]);
    };
    // The player takes the level's bonus when its window stands.
    const auto closeLevelWindow = [&]
    {
        cLevelComplete* window = cLevelComplete::getInstance();
        if (window && window->isVisible() && window->getOkButton()->isEnabled())
        {
            road.click(window->getOkButton());
            road.moveMouse(kRest);
        }
    };

    struct sMoment
    {
        const char* name;
        std::function<void()> orders;
        bool (*holds)(const sGameState& s);
        // Saves kept of the frames the moment holds, spread from its first frame to its last.
        std::size_t saves;
        // The game comes back with the cursor resting over the first plot, where the player's last
        // click left it, until he is free.
        bool cursor_on_plot = false;
    };
    const sMoment moments[] = {
        {"watering a plot", [&] { fromTheWell(3); },
         [](const sGameState& at) { return at.m_person_mode == kWateringWithTheCan; }, 1},
        {"turning toward the well, nothing queued after it", [&] { fromTheWell(0); },
         [](const sGameState& at) { return at.m_person_turning != 0; }, 1},
        {"walking to a plot", [&] { fromTheWell(3); },
         [](const sGameState& at)
         {
             return at.m_person_turning == 0 && at.m_person_position != at.m_walk_target &&
                    at.m_current_task.target_view && at.m_current_task.target_view->isAreaType(cActionArea::kPlot);
         },
         1},
        {"taking the spade and digging",
         [&]
         {
             makePlot(0, sFieldState::kDry, sFieldState::kNoCrop, 0.0f);
             clickTool(sGameState::kStartScytheUid);
             ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid; }));
             clickTool(sGameState::kStartSpadeUid);
             clickPlot(plots[0]);
         },
         [](const sGameState& at) { return at.isPersonBusy() || at.m_current_task.isActive(); }, 8},
        {"taking a seed package and sowing",
         [&]
         {
             makePlot(1, sFieldState::kDug, sFieldState::kNoCrop, 0.0f);
             s.m_seed_stock[kWheat - 1] = 1;
             const std::int32_t package = cFarm::getInstance()->createSeedPackageFromStock(kWheat);
             ASSERT_GE(package, 0);
             road.clickAt(kOpenGround);
             road.moveMouse(kRest);
             clickTool(package);
             clickPlot(plots[1]);
         },
         [](const sGameState& at) { return at.isPersonBusy() || at.m_current_task.isActive(); }, 8},
        {"filling the can and watering two plots",
         [&]
         {
             makePlot(0, sFieldState::kSprout, kWheat, 0.0f);
             makePlot(1, sFieldState::kSprout, kWheat, 0.0f);
             road.click(cWaterSource::getInstance());
             road.moveMouse(kRest);
             clickPlot(plots[0]);
             clickPlot(plots[1]);
         },
         [](const sGameState& at) { return at.isPersonBusy() || at.m_current_task.isActive(); }, 10},
        {"taking the scythe, mowing and unloading at the warehouse",
         [&]
         {
             makePlot(2, sFieldState::kRipe, kWheat, 100.0f);
             clickTool(sGameState::kStartScytheUid);
             clickPlot(plots[2]);
             road.click(cWareHouse::getInstance());
             road.moveMouse(kRest);
         },
         [](const sGameState& at) { return at.isPersonBusy() || at.m_current_task.isActive(); }, 10},
        {"watering two plots with the can, the cursor resting on the first",
         [&]
         {
             makePlot(0, sFieldState::kSprout, kWheat, 0.0f);
             makePlot(1, sFieldState::kSprout, kWheat, 0.0f);
             // A third plot stays dry, so that no award for a farm all watered comes up over the moment.
             makePlot(2, sFieldState::kSprout, kWheat, 0.0f);
             road.click(cWaterSource::getInstance());
             road.moveMouse(kRest);
             clickPlot(plots[0]);
             clickPlot(plots[1]);
         },
         [](const sGameState& at) { return at.isPersonBusy() || at.m_current_task.isActive(); }, 8, true},
        {"mowing three plots and unloading, the orders queued",
         [&]
         {
             makePlot(0, sFieldState::kRipe, kWheat, 100.0f);
             makePlot(1, sFieldState::kRipe, kWheat, 100.0f);
             makePlot(2, sFieldState::kRipe, kWheat, 100.0f);
             clickTool(sGameState::kStartScytheUid);
             clickPlot(plots[0]);
             clickPlot(plots[1]);
             clickPlot(plots[2]);
             road.click(cWareHouse::getInstance());
             road.moveMouse(kRest);
         },
         [](const sGameState& at) { return at.isPersonBusy() || at.m_current_task.isActive(); }, 12},
        {"taking the hose and watering three plots",
         [&]
         {
             cWaterSource::getInstance()->setLevel(1);
             makePlot(0, sFieldState::kSprout, kWheat, 0.0f);
             makePlot(1, sFieldState::kSprout, kWheat, 0.0f);
             makePlot(2, sFieldState::kSprout, kWheat, 0.0f);
             road.click(cWaterSource::getInstance());
             road.moveMouse(kRest);
             ASSERT_TRUE(runUntil([&] { return s.m_job_kind == sGameState::kHoldsHose; })) << "he takes the hose";
             clickPlot(plots[0]);
             clickPlot(plots[1]);
             clickPlot(plots[2]);
         },
         [](const sGameState& at) { return at.isPersonBusy() || at.m_current_task.isActive(); }, 12},
        {"mowing on to a second plot as the level ends",
         [&]
         {
             s.m_level.tasks[0] = {1, kWheat};
             makePlot(0, sFieldState::kRipe, kWheat, 100.0f);
             makePlot(2, sFieldState::kRipe, kWheat, 100.0f);
             clickTool(sGameState::kStartScytheUid);
             clickPlot(plots[0]);
             clickPlot(plots[2]);
         },
         [](const sGameState& at) { return !at.m_level_accepted && (at.isPersonBusy() || at.m_current_task.isActive()); },
         4},
        {"digging under the in-game menu",
         [&]
         {
             makePlot(1, sFieldState::kDry, sFieldState::kNoCrop, 0.0f);
             clickTool(sGameState::kStartSpadeUid);
             clickPlot(plots[1]);
             ASSERT_TRUE(runUntil([&] { return s.m_person_mode == 0; }));
             ASSERT_NE(ProgramRoad::openGameMenu(), nullptr);
         },
         [](const sGameState& at) { return isGamePaused() && at.isPersonBusy(); }, 3},
    };
    const std::filesystem::path file = road.userFolder() / "farm-game" / savePath();
    const auto startAgain = [&]
    {
        openMainMenu();
        ProgramRoad::frame();
        cMainMenu::onStart(cMainMenu::getInstance()->getStartButton());
        ASSERT_TRUE(runUntil([] { return cGame::getInstance() && cPerson::getInstance(); }));
        road.moveMouse(kRest);
    };
    for (const sMoment& moment : moments)
    {
        SCOPED_TRACE(moment.name);
        moment.orders();
        // A save point is settled at a frame's end and made at the next frame's start, with the game as
        // that frame left it: asked for at every frame, and kept when a frame ends at the moment.
        std::vector<std::string> saved_during_play;
        bool began = false;
        for (int frame = 0; frame < 20000; ++frame)
        {
            // A window that stands the game still holds the moment for as long as it stands.
            if (isGamePaused() && saved_during_play.size() >= 30)
                break;
            cGame::getInstance()->requestSave();
            // A save begun before is written first: it is not the one asked for here.
            finishSavingGame(true);
            ProgramRoad::frame();
            const bool holds = cGame::getInstance()->isSaveDue() && moment.holds(s);
            if (!holds && began)
                break;
            if (!holds)
                continue;
            began = true;
            ProgramRoad::frame();
            // The frame took the game; its file is written on a thread of its own, which the test waits for.
            finishSavingGame(true);
            ASSERT_FALSE(cGame::getInstance()->isSaveDue());
            saved_during_play.push_back(test::readFile(file));
        }
        ASSERT_FALSE(saved_during_play.empty()) << "the moment came";
        // The player leaves the in-game menu and takes the level's bonus.
        if (const cGameMenu* menu = cGameMenu::getInstance(); menu && menu->isVisible())
            cGameMenu::onContinue(nullptr);
        ASSERT_TRUE(runUntil(
            [&]
            {
                closeLevelWindow();
                return !isGamePaused();
            }));
        closeLevelWindow();
        // He works on; then the program is lost and only a save made during play is left.
        ProgramRoad::runSeconds(2.0f);
        for (std::size_t kept = 0; kept < moment.saves; ++kept)
        {
            const std::size_t at = moment.saves == 1 ? 0
                                                     : kept * (saved_during_play.size() - 1) / (moment.saves - 1);
            SCOPED_TRACE("the save of frame " + std::to_string(at) + " of " + std::to_string(saved_during_play.size()));
            const std::string& bytes = saved_during_play[at];
            closeGameLater();
            ProgramRoad::frame();
            ASSERT_EQ(cGame::getInstance(), nullptr);
            test::writeFile(file, bytes);
            s = sGameState();

            startAgain();
            if (moment.cursor_on_plot)
                road.moveMouse(cFarm::getInstance()->getFieldViews().at(static_cast<std::size_t>(plots[0]))->getPosition());
            EXPECT_EQ(resumeWordsShown(), L"Resumed from the save of " + clockOfSave(bytes));
            // A save of a job's last frame may come back with the job done by the first frames.
            if (moment.saves == 1)
            {
                EXPECT_TRUE(s.isPersonBusy() || s.m_current_task.target_view) << "the save holds him at work";
            }
            ASSERT_TRUE(runUntil(
                [&]
                {
                    closeLevelWindow();
                    return !s.isPersonBusy() && !s.m_current_task.target_view;
                }))
                << "he works through what the save held";
            if (moment.cursor_on_plot)
            {
                EXPECT_TRUE(cFarm::getInstance()->getFieldLighter()->isShown()) << "the plot under the cursor is lit";
                road.moveMouse(kRest);
                ProgramRoad::frame();
            }
            expectStandsFree(s);
            EXPECT_TRUE(runUntil([] { return resumeWordsShown().empty(); }, 20.0f)) << "the words go after a while";
            clickTool(sGameState::kStartSpadeUid);
            EXPECT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartSpadeUid; }))
                << "the next order is carried out";
            ASSERT_TRUE(runUntil([&] { return !s.isPersonBusy(); }));
        }
    }

    // Left the usual way, the game comes back as it was left, without a word.
    closeGameLater();
    ProgramRoad::frame();
    s = sGameState();
    startAgain();
    EXPECT_EQ(resumeWordsShown(), L"");
    EXPECT_EQ(s.m_carried_object, sGameState::kStartSpadeUid);
}

} // namespace

namespace
{

// A shop the player closes slides away while the game still stands; a press on the farm meanwhile is an
// order the farmer sets off on once it is gone, on a lying tool as on a plot.
struct sSlidingShop
{
    const char* name;
    void (*open)();
    void (*close)();
    bool (*sliding)();
};

const sSlidingShop kSlidingShops[] = {
    {"seed shop", [] { cSeedMarket::getInstance()->open(); }, [] { cSeedMarket::getInstance()->close(); },
     [] { return cSeedMarket::getInstance()->isSlidingOut(); }},
    {"tool shop", [] { cInstrumentMarket::getInstance()->open(); }, [] { cInstrumentMarket::getInstance()->close(); },
     [] { return cInstrumentMarket::getInstance()->isSlidingOut(); }},
};

void PrintTo(const sSlidingShop& shop, std::ostream* out) { *out << shop.name; }

class PressAsAShopSlidesAway : public FarmerPlay, public ::testing::WithParamInterface<sSlidingShop>
{
protected:
    // The shop opened and closed again, the game standing while it slides away.
    void closeShop()
    {
        GetParam().open();
        ProgramRoad::runSeconds(2.0f);
        GetParam().close();
        ProgramRoad::frame();
        ASSERT_TRUE(GetParam().sliding());
        ASSERT_TRUE(isGamePaused());
    }
};

TEST_P(PressAsAShopSlidesAway, OnALyingToolIsAnOrder)
{
    startGame();
    sGameState& s = state();
    ASSERT_NO_FATAL_FAILURE(closeShop());
    road.click(s.findObjectOrNull(sGameState::kStartScytheUid)->view);
    EXPECT_TRUE(GetParam().sliding()) << "the press came after the shop had gone";
    road.moveMouse(kRest);
    EXPECT_EQ(s.m_tasks.size(), 1u) << "the press on the scythe is met in silence";
    EXPECT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid; }, 20.0f))
        << "he takes the scythe once the shop has gone";
}

TEST_P(PressAsAShopSlidesAway, OnAPlotIsAnOrder)
{
    startGame();
    ASSERT_NO_FATAL_FAILURE(closeShop());
    clickPlot(ownedPlot().getId());
    EXPECT_EQ(state().countTasksFor(&ownedPlot()), 1) << "the press on the plot is met in silence";
}

INSTANTIATE_TEST_SUITE_P(EachShop, PressAsAShopSlidesAway, ::testing::ValuesIn(kSlidingShops),
                         [](const ::testing::TestParamInfo<sSlidingShop>& info)
                         { return info.index == 0 ? std::string("SeedShop") : std::string("ToolShop"); });

// Rising words in sight over the farm and over the windows coming up (new words take the place of words
// that say the same, so a new answer is a new text).
std::set<const cFlyText*> risingWordsInSight()
{
    std::set<const cFlyText*> texts;
    for (Engine::cView* parent :
         {static_cast<Engine::cView*>(cFarm::getInstance()), static_cast<Engine::cView*>(cWindowOpenings::getInstance())})
        parent->forEachChild(
            [&](Engine::cView* child)
            {
                const auto* text = dynamic_cast<const cFlyText*>(child);
                if (text && text->isVisible() && !text->isFinished())
                    texts.insert(text);
            });
    return texts;
}

// The first owned plots, up to count of them, ripe wheat, watered and fertilised, and drawn so.
std::vector<cFarmField*> ripenOwnedPlots(std::size_t count)
{
    std::vector<cFarmField*> ripe;
    for (cFarmField* plot : cFarm::getInstance()->getFieldViews())
        if (plot->isOwned() && ripe.size() < count)
        {
            sFieldState& field = plot->record();
            field.crop = kWheat;
            field.state = sFieldState::kRipe;
            field.water = 100.0f;
            field.fertiliser = 50.0f;
            plot->refreshLook();
            ripe.push_back(plot);
        }
    return ripe;
}

// The first investment's award comes due as the tool shop slides away, and the player goes on pressing
// quickly: the scythe, four ripe plots and the warehouse, until the awards screen stands over the farm.
// Each press is an order (its mark on the farm) or words where it was made, never nothing; and the orders
// outlast the award.
TEST_F(FarmerPlay, PressesMadeAsAnAwardComesDueAreEachAnsweredAndTheOrdersOutlastIt)
{
    constexpr std::size_t kFirstInvestment = 15;
    startGame();
    sGameState& s = state();
    const std::vector<cFarmField*> ripe = ripenOwnedPlots(4);
    ASSERT_EQ(ripe.size(), 4u);
    cInstrumentMarket::getInstance()->open();
    ProgramRoad::runSeconds(2.0f);
    s.m_award_stats[kFirstInvestment].progress = 1;
    cInstrumentMarket::getInstance()->close();

    std::vector<const cActionArea*> presses{s.findObjectOrNull(sGameState::kStartScytheUid)->view};
    presses.insert(presses.end(), ripe.begin(), ripe.end());
    presses.push_back(cWareHouse::getInstance());
    const auto ordersGiven = [&] { return s.m_tasks.size() + (s.m_current_task.target_view ? 1u : 0u); };
    std::vector<int> ordered;
    for (const cActionArea* control : presses)
    {
        if (cAwards::getInstance() && cAwards::getInstance()->isVisible())
            break;
        const std::size_t before = ordersGiven();
        const std::set<const cFlyText*> words_before = risingWordsInSight();
        road.click(control);
        road.moveMouse(kRest);
        const bool order = ordersGiven() > before;
        bool words = false;
        for (const cFlyText* text : risingWordsInSight())
            words = words || words_before.count(text) == 0;
        EXPECT_TRUE(order != words) << "the press on " << control->getId() << " gave " << (order ? "an order" : "no order")
                                    << (words ? " and words" : " and no words");
        if (order)
            ordered.push_back(control->getId());
        ProgramRoad::runSeconds(0.2f);
    }
    EXPECT_GE(ordered.size(), 2u) << "the presses during the shop's slide-out are orders";
    ASSERT_TRUE(runUntil(
        [&]
        {
            road.answerAwardOnScreen();
            return cAwards::getInstance() == nullptr && !awardUp();
        },
        60.0f));
    EXPECT_EQ(ordersGiven(), ordered.size()) << "the orders outlast the award";
    EXPECT_TRUE(runUntil([&] { return !s.isPersonBusy(); }, 120.0f));
    EXPECT_EQ(s.m_carried_object, sGameState::kStartScytheUid) << "he took the scythe";
}

// The sharp scythe bought with a press on its card goes into the farmer's hands at once, and the shop
// slides away; the player presses a ripe plot straight away, and another once the award the purchase
// brings is answered: each press is an order, and he mows both.
TEST_F(FarmerPlay, APressOnARipePlotRightAfterBuyingTheSharpScytheIsAnOrder)
{
    startGame(
        [](sGameState& s)
        {
            s.m_money = 10000;
            s.m_farm_experience = 100000;
        });
    sGameState& s = state();
    clickTool(sGameState::kStartScytheUid);
    ASSERT_TRUE(runUntil([&] { return s.m_carried_object == sGameState::kStartScytheUid && !s.isPersonBusy(); }));
    const std::vector<cFarmField*> ripe = ripenOwnedPlots(2);
    ASSERT_EQ(ripe.size(), 2u);
    cInstrumentMarket* shop = cInstrumentMarket::getInstance();
    shop->open();
    ASSERT_TRUE(runUntil([&] { return shop->isShown() && !shop->isMoving(); }, 5.0f));
    const cInstrumentMarket::sShopSlot& sharp = shop->getPage(cInstrumentMarket::ScythePage).slots.at(0);
    ASSERT_TRUE(sharp.reason.empty()) << wideToNarrow(sharp.reason);
    road.click(sharp.substrate);
    ASSERT_NE(s.m_job_kind, sGameState::kHoldsFirstScythe) << "the sharp scythe is in his hands";
    ASSERT_TRUE(shop->isSlidingOut());

    clickPlot(ripe[0]->getId());
    EXPECT_EQ(s.countTasksFor(ripe[0]), 1) << "the press as the shop slides away is met in silence";
    // The first investment's award comes; once it is answered the next press is an order too.
    ASSERT_TRUE(runUntil(
        [&]
        {
            road.answerAwardOnScreen();
            return cAwards::getInstance() == nullptr && !awardUp();
        },
        60.0f));
    clickPlot(ripe[1]->getId());
    EXPECT_GE(s.countTasksFor(ripe[1]), 1);
    // Further awards the purchase brings are answered as they come.
    EXPECT_TRUE(runUntil(
        [&]
        {
            road.answerAwardOnScreen();
            return cAwards::getInstance() == nullptr && !awardUp() && !s.isPersonBusy();
        },
        120.0f));
    for (const cFarmField* plot : ripe)
        EXPECT_NE(plot->record().state, sFieldState::kRipe) << "plot " << plot->getId() << " is left unmown";
}

} // namespace
