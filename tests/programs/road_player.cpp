// A small program for the on-screen test of the whole road: it runs the program's road on the real window
// and renderer with a fake clock and plays the player's part with the mouse (the pointer moved in the
// window, the button through the input devices) and the keyboard. It takes a screenshot (in the user
// folder) of each moment: the new-player dialog ("profile.jpg"), the main menu ("menu.jpg"), the loading
// bar on its way ("loading.jpg"), the tutorial's first bubble with an arrow ("tutorial.jpg"), the level's
// goal panel ("goals.jpg"), the farm at work ("farm.jpg"), the farmer digging, sowing, watering and
// harvesting ("dig.jpg", "sow.jpg", "water.jpg", "harvest.jpg"), the market with its customers
// ("market.jpg"), the award the first customers earn ("award.jpg"), production at work
// ("production.jpg") and the in-game menu ("game_menu.jpg"); then it prints the game's state ("state
// ..."), leaves the game (which saves it) for the main menu and closes the window.
//
// Started with "resume" over the same user folder, it starts the saved game from the main menu, prints
// the state it finds ("state ...") and takes a screenshot of the game resumed ("resume.jpg").
//
// For each view a scene must show, it takes a second screenshot with that view hidden
// ("<moment>-<view>.jpg") and prints "view <moment> <view> <left> <top> <right> <bottom>": the test
// compares the two pictures there, so the view was on screen where the game keeps it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cViewRegistry.h"
#include "engine/ui/cYesNo.h"
#include "game/controls/cComplexButton.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/play/cGameView.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cMainMenu.h"
#include "game/state/sGameState.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPHouse.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/levels/cAim.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwardPanel.h"
#include "game/awards/cAwards.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/PlayerProgram.h"
#include "tests/support/SceneLayering.h"
#include "tests/support/ScreenPoints.h"

namespace
{

constexpr int kFrameLimit = 60000;
// The award for crops harvested.
constexpr std::size_t kHarvestAward = 0;
// Game seconds the player waits for a moment before he reports it missing and goes on.
constexpr float kMomentPatience = 30.0f;
// Game seconds a window is given to settle after its fade before its screenshot.
constexpr float kSettleTime = 0.5f;

enum class Step
{
    Profile,
    Menu,
    Loading,
    Tutorial,
    Farm,
    Letter,
    LevelWindow,
    Goals,
    FarmAtWork,
    FarmWork,
    FarmJobs,
    Market,
    MarketBusy,
    MarketMenu,
    MarketMenuClosing,
    Production,
    ProductionBusy,
    GameMenu,
    Leaving,
    ResumeMenu,
    Resumed,
    Done
};

int g_frames = 0;
test::FirstPlayerRoad g_road;
Step g_step = Step::Profile;
float g_wait_until = 0.0f;
// When the player stops waiting for the moment at hand.
float g_patience_until = 0.0f;

float now()
{
    return Engine::iTime::getInstance()->getTime();
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void screenshot(const std::string& name)
{
    Engine::iGraphics::getInstance()->saveScreenshot(utf8ToWide(name + ".jpg").c_str(), 0, 0, 0, 0);
    say("screenshot " + name);
}

// The frame drawn again with the view hidden, its screenshot, and the view shown again; the view's
// place on the screen is printed for the test.
void screenshotWithout(const std::string& moment, const std::string& name, Engine::cControl* view)
{
    if (!view || !view->isVisible())
    {
        say("missing " + moment + " " + name);
        return;
    }
    const Vector2 centre = view->getPosition();
    const Vector2 size = view->getSize();
    view->hide();
    Engine::iLogic::getInstance()->draw();
    screenshot(moment + "-" + name);
    view->show();
    Engine::iLogic::getInstance()->draw();
    char line[160];
    std::snprintf(line, sizeof line, "view %s %s %d %d %d %d", moment.c_str(), name.c_str(),
                  int(centre.x - size.x / 2), int(centre.y - size.y / 2), int(centre.x + size.x / 2),
                  int(centre.y + size.y / 2));
    say(line);
}

// The mouse as a player moves it: the pointer goes to the point in the window, and once the game sees it
// there the button is pressed and, a frame later, released.
class Mouse
{
public:
    bool isBusy() const { return m_phase != Phase::Idle; }
    void click(const Vector2& point)
    {
        m_target = point;
        m_phase = Phase::Moving;
        m_moving_frames = 0;
    }
    // One step a frame.
    void step()
    {
        switch (m_phase)
        {
        case Phase::Idle:
            return;
        case Phase::Moving:
        {
            SDL_Window* window = SDL_GL_GetCurrentWindow();
            int width = 800;
            int height = 600;
            if (window)
                SDL_GetWindowSize(window, &width, &height);
            // The scene is letterboxed 4:3 in the window.
            const float scale = std::min(width / 800.0f, height / 600.0f);
            const int x = int(std::lround((width - 800.0f * scale) / 2 + m_target.x * scale));
            const int y = int(std::lround((height - 600.0f * scale) / 2 + m_target.y * scale));
            if (window)
                SDL_WarpMouseInWindow(window, x, y);
            test::playerDevices().mouseMotion(1, 0, 0);
            const Vector2 cursor = *Engine::iLogic::getInstance()->getCursorPosition();
            if (std::fabs(cursor.x - m_target.x) < 2.0f && std::fabs(cursor.y - m_target.y) < 2.0f)
                m_phase = Phase::Pressing;
            else if (++m_moving_frames % 120 == 0)
            {
                // A busy display may drop a move: the pointer goes out of the way and comes back.
                if (window)
                    SDL_WarpMouseInWindow(window, 1, 1);
                if (m_moving_frames > 1200)
                {
                    say("the pointer never reached the point " + std::to_string(int(m_target.x)) + "," +
                        std::to_string(int(m_target.y)) + ": it stands at " + std::to_string(int(cursor.x)) + "," +
                        std::to_string(int(cursor.y)) + " in a window of " + std::to_string(width) + "x" +
                        std::to_string(height));
                    m_phase = Phase::Idle;
                }
            }
            return;
        }
        case Phase::Pressing:
            test::playerDevices().mouseButton(0, true, 0);
            m_phase = Phase::Releasing;
            return;
        case Phase::Releasing:
            test::playerDevices().mouseButton(0, false, 0);
            m_phase = Phase::Idle;
            return;
        }
    }

private:
    enum class Phase
    {
        Idle,
        Moving,
        Pressing,
        Releasing
    };
    Phase m_phase = Phase::Idle;
    Vector2 m_target;
    int m_moving_frames = 0;
};

Mouse g_mouse;

// The scenario's speech bubbles hold the HUD's buttons until the player reads on: he clicks Continue.
// True while a bubble is up.
bool readOnPastBubbles()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !isTutorialStepShowing())
        return false;
    for (cCommonTooltip* bubble :
         {static_cast<cCommonTooltip*>(&tutorial->getComicsTooltip()), &tutorial->getCommonTooltip()})
        if (bubble->isVisible() && !bubble->isFading() && bubble->getContinueButton()->isVisible())
        {
            g_mouse.click(bubble->getContinueButton()->getPosition());
            return true;
        }
    // A bubble that asks for an action instead (open the letter) is not read on: the road goes past it.
    for (cCommonTooltip* bubble :
         {static_cast<cCommonTooltip*>(&tutorial->getComicsTooltip()), &tutorial->getCommonTooltip()})
        if (bubble->isVisible() && bubble->isFading())
            return true;
    return false;
}

bool sceneAtRest(Engine::cMovableBack* scene)
{
    return scene && scene->isVisible() && !scene->isMoving();
}

// A farm with work on it: six plots owned, crops at every stage, seeds and stock in the warehouse.
void prepareFarm()
{
    sGameState& state = *sGameState::instance();
    state.m_money = 1500;
    state.m_owned_field_count = 6;
    state.m_field_limit = 8;
    const std::int32_t stages[] = {7, 0, 1, 2, 5, 6};
    for (std::size_t i = 0; i < 6; ++i)
    {
        state.m_fields[i].state = stages[i];
        state.m_fields[i].crop = stages[i] == 7 ? -1 : std::int32_t(1 + i % 3);
        state.m_fields[i].water = 60.0f;
    }
    // The other owned plots green with young crops of four kinds.
    for (std::size_t i = 6; i < kFieldCount; ++i)
    {
        state.m_fields[i].state = std::int32_t(i % 3);
        state.m_fields[i].crop = std::int32_t(i % 4);
        state.m_fields[i].water = 60.0f;
        state.m_fields[i].fertiliser = 100.0f;
    }
    // The young crop is thirsty.
    state.m_fields[1].water = 2.0f;
    // One harvest short of the award for crops harvested: the road's harvest earns it.
    if (const cAwardManager* awards = cAwardManager::getInstance())
        state.m_award_stats[kHarvestAward].progress = awards->getThreshold(kHarvestAward) - 1;
    state.m_products[1].stock = 12;
    state.m_products[2].stock = 8;
    cGameView::getInstance()->refreshMoney();
    if (cFarm* farm = cFarm::getInstance())
    {
        farm->refreshAllFields();
        farm->refreshFieldOffer();
        // The starter spade and scythe out, as the lessons bring them out.
        for (cActionArea* tool : {farm->getStarterSpade(), farm->getStarterScythe()})
            if (tool)
                tool->show();
    }
}

// The market open, the player's stall stocked and customers coming every few seconds.
void prepareMarket()
{
    sGameState& state = *sGameState::instance();
    state.m_market_flag = 0;
    sCounterState& stall = state.m_counters[0];
    stall.shelves = 3;
    for (int shelf = 0; shelf < 3; ++shelf)
        stall.shelf[std::size_t(shelf)] = {20, shelf + 1, 40, 0, 14};
    state.m_customer_interval = 2.0f;
    state.m_customer_timer = 0.5f;
    cGameView::getInstance()->refreshScene();
    if (cMarket* market = cMarket::getInstance())
        market->refreshCounters();
}

// Production open (the HUD's button opens with the building shop), a hay barn on the first place loaded with
// grass.
void prepareProduction()
{
    sGameState& state = *sGameState::instance();
    state.m_manufacture_flag = 0;
    state.m_building_shop_flag = 0;
    sProductionPlace& place = state.m_places[0];
    place.state = 1;
    place.type = 0;
    place.level = 0;
    place.loaded = 30;
    state.m_products[0].stock = 30;
    cGameView::getInstance()->refreshScene();
    if (cManufacture* area = cManufacture::getInstance())
        area->refresh();
}

void clickSceneButton(int scene)
{
    g_mouse.click(cGameView::getInstance()->getSceneButton(scene)->getPosition());
}

void waitForNextMoment()
{
    g_patience_until = now() + kMomentPatience;
}

bool outOfPatience(const std::string& moment)
{
    if (now() < g_patience_until)
        return false;
    say("missing " + moment);
    return true;
}

// What must come back when the saved game is started again.
std::string stateLine()
{
    const sGameState& state = *sGameState::instance();
    std::string line = "state money " + std::to_string(state.m_money) + " plots " +
                       std::to_string(state.m_owned_field_count) + " levels " +
                       std::to_string(state.m_completed_levels) + " experience " +
                       std::to_string(state.m_farm_experience) + " stocks";
    // Appended: GCC 12 warns falsely of overlapping copies (-Wrestrict) in a literal + a new string.
    for (std::size_t product = 0; product < 4; ++product)
        line.append(" ").append(std::to_string(state.m_products[product].stock));
    line += " fields";
    for (std::size_t plot = 0; plot < 6; ++plot)
        line.append(" ")
            .append(std::to_string(state.m_fields[plot].state))
            .append("/")
            .append(std::to_string(state.m_fields[plot].crop));
    return line;
}

// An award earned on the road (the harvest's): its screenshot once its panel has settled, then OK and
// back to the game, as the player would.
bool g_award_shot = false;
float g_award_panel_seen = -1.0f;

bool answerAward()
{
    cAwards* awards = cAwards::getInstance();
    if (!awards || !awards->isVisible())
        return false;
    cAwardPanel* panel = awards->getPanel();
    if (panel && panel->isVisible())
    {
        if (g_award_panel_seen < 0.0f)
            g_award_panel_seen = now();
        if (now() < g_award_panel_seen + kSettleTime)
            return true;
        if (!g_award_shot)
        {
            g_award_shot = true;
            screenshot("award");
            screenshotWithout("award", "panel", panel);
        }
        g_mouse.click(panel->getOkButton()->getPosition());
    }
    else if (awards->isEnabled() && !cAwardManager::getInstance()->getFlyingAward())
    {
        g_award_panel_seen = -1.0f;
        g_mouse.click(awards->getReturnButton()->getPosition());
    }
    return true;
}

// A level's completion (or a new level's window) that comes up on the way is taken with its button, as
// the player would. True while one is up.
bool answerLevelWindows()
{
    for (cLevelInfoBase* window : std::initializer_list<cLevelInfoBase*>{
             cLevelComplete::getInstance(), cLevelInfoTutorialLessonComplete::getInstance(),
             cLevelInfo::getInstance(), cLevelInfoTutorialLesson::getInstance()})
        if (window && window->isVisible())
        {
            if (window->isFullyShown() && window->getOkButton())
                g_mouse.click(window->getOkButton()->getPosition());
            return true;
        }
    return false;
}

// One farm job as the player starts it: the plot is made ready for it (the farm's plots dry
// out while the road goes on), he clicks the tool (the farmer fetches it) and, once the farmer holds it,
// the plot (the farmer walks there and works it). The screenshot is taken while the farmer is at that
// work (his mode between first_mode and last_mode).
struct sFarmJob
{
    std::string moment;
    std::function<Engine::cControl*()> tool;
    std::function<bool(const sGameState&)> holds_tool;
    std::size_t plot;
    // The plot's growth state, crop and water before the work.
    std::int32_t plot_state;
    std::int32_t crop;
    float water;
    std::int32_t first_mode;
    std::int32_t last_mode;
};

// A package of wheat seed lying on the farm, as after the seed shop.
Engine::cControl* seedPackage()
{
    sGameState& state = *sGameState::instance();
    if (sPlacedObject* package = state.findFirstSeedPackage())
        return package->view;
    sPlacedObject record;
    record.kind = sPlacedObject::kSeedPackage;
    record.position = test::kOpenGround;
    record.drag_state = sPlacedObject::kLying;
    record.seed_kind = 1;
    record.paid = 1;
    record.uses_left = record.max_uses = 5;
    cFarm::getInstance()->createObject(record, false);
    sPlacedObject* package = state.findFirstSeedPackage();
    return package ? package->view : nullptr;
}

// The young crop watered (the farmer holds nothing yet, so he takes the pot at the well), a dry plot
// dug, the dug plot sown and a ripe crop harvested. Farmer modes: 0 to 2 digging, 3 to 6 mowing, 7
// sowing, 8 and 9 watering.
const std::vector<sFarmJob>& farmJobs()
{
    static const std::vector<sFarmJob> jobs = {
        {"water", [] { return static_cast<Engine::cControl*>(cWaterSource::getInstance()); },
         [](const sGameState& state)
         {
             return state.m_job_kind == sGameState::kHoldsHose ||
                    (state.m_job_kind == sGameState::kHoldsPot && state.m_pot_water > 0.0f);
         },
         1, 1, 1, 2.0f, 8, 9},
        {"dig", [] { return cFarm::getInstance()->getStarterSpade(); },
         [](const sGameState& state)
         {
             return state.m_job_kind >= sGameState::kHoldsFirstSpade &&
                    state.m_job_kind < sGameState::kHoldsFirstScythe;
         },
         5, sFieldState::kDry, 0, 0.0f, 0, 2},
        {"sow", &seedPackage,
         [](const sGameState& state) { return state.m_job_kind == sGameState::kHoldsSeedPackage; }, 5,
         sFieldState::kDug, sFieldState::kNoCrop, 0.0f, 7, 7},
        {"harvest", [] { return cFarm::getInstance()->getStarterScythe(); },
         [](const sGameState& state)
         {
             return state.m_job_kind >= sGameState::kHoldsFirstScythe &&
                    state.m_job_kind < sGameState::kHoldsSeedPackage;
         },
         4, sFieldState::kRipe, 1, 60.0f, 3, 6},
    };
    return jobs;
}

// When the window being waited for has settled; negative while it is not up.
float g_settled_at = -1.0f;
// The player raised the game's pause.
bool g_holding_the_game = false;
bool g_resumed_state_said = false;

std::size_t g_job = 0;
bool g_tool_clicked = false;
bool g_plot_clicked = false;

// A step of the farm work a frame; false once every job was done (or missed).
bool doFarmJobs()
{
    const std::vector<sFarmJob>& jobs = farmJobs();
    if (g_job >= jobs.size())
        return false;
    const sFarmJob& job = jobs[g_job];
    const sGameState& state = *sGameState::instance();
    cFarmField* plot = cFarm::getInstance()->getFieldViews()[job.plot];
    bool done = false;
    if (!g_tool_clicked)
    {
        // A click while the farmer is busy is not queued: the player waits for him.
        if (state.isPersonBusy() || state.m_person_mode != sGameState::kModeIdle ||
            !state.isTaskQueueEmpty() || state.m_current_task.isActive())
            return true;
        sFieldState& field = sGameState::instance()->m_fields[job.plot];
        field.state = job.plot_state;
        field.crop = job.crop;
        field.water = job.water;
        field.stage_timer = 0.0f;
        cFarm::getInstance()->refreshAllFields();
        Engine::cControl* tool = job.tool();
        if (tool)
            g_mouse.click(tool->getPosition());
        g_tool_clicked = true;
        return true;
    }
    if (!g_plot_clicked)
    {
        if (job.holds_tool(state))
        {
            g_mouse.click(plot->getPosition());
            g_plot_clicked = true;
        }
    }
    else if (state.m_person_mode >= job.first_mode && state.m_person_mode <= job.last_mode)
    {
        screenshot(job.moment);
        screenshotWithout(job.moment, "farmer", cPerson::getInstance());
        screenshotWithout(job.moment, "plot", plot);
        done = true;
    }
    if (!done && outOfPatience(job.moment + " (farmer mode " + std::to_string(state.m_person_mode) +
                               ", holds " + std::to_string(state.m_job_kind) + ")"))
        done = true;
    if (done)
    {
        ++g_job;
        g_tool_clicked = g_plot_clicked = false;
        waitForNextMoment();
    }
    return true;
}

// The tutorial's first bubble that points with its arrow: its screenshot; the bubbles before it are read
// on with Continue. True while the player is still on the way to it.
bool findTutorialArrow()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial)
        return true;
    cCommonTooltip& bubble = tutorial->getCommonTooltip();
    if (bubble.isVisible() && !bubble.isFading() && bubble.getArrow() && bubble.getArrow()->isVisible())
    {
        if (g_settled_at < 0.0f)
            g_settled_at = now() + kSettleTime;
        if (now() < g_settled_at)
            return true;
        screenshot("tutorial");
        screenshotWithout("tutorial", "bubble", bubble.getTooltipImage());
        screenshotWithout("tutorial", "arrow", bubble.getArrow());
        g_settled_at = -1.0f;
        return false;
    }
    readOnPastBubbles();
    return !outOfPatience("tutorial");
}

void playerFrame()
{
    Engine::iLogic* logic = Engine::iLogic::getInstance();
    if (++g_frames > kFrameLimit)
    {
        say("gave up after " + std::to_string(g_frames) + " frames at step " + std::to_string(int(g_step)));
        logic->quit();
        return;
    }
    if (g_mouse.isBusy())
    {
        g_mouse.step();
        return;
    }
    // An award earned on the way is answered as the player would, and so are the level windows once
    // the goals are seen.
    if (g_step > Step::Loading && answerAward())
        return;
    if (g_step > Step::Goals && g_step < Step::ResumeMenu && answerLevelWindows())
        return;
    if (now() < g_wait_until)
        return;

    switch (g_step)
    {
    case Step::Profile:
        if (g_road.playSplash())
            return;
        if (Engine::cNewProfile* dialog = Engine::cNewProfile::getInstance();
            dialog && !dialog->isFading() && dialog->getName().empty())
        {
            screenshot("profile");
            g_step = Step::Menu;
        }
        return;
    case Step::Menu:
        if (g_road.playNameDialog(u"Anna"))
            return;
        if (cMainMenu* menu = cMainMenu::getInstance(); menu && menu->isVisible() && !menu->isFading())
        {
            screenshot("menu");
            g_mouse.click(menu->getStartButton()->getPosition());
            g_step = Step::Loading;
        }
        return;
    case Step::Loading:
        if (cLogLoad* loading = cLogLoad::getInstance();
            loading && loading->getPosition() * 4 > loading->getCount() && !loading->isFading())
        {
            screenshot("loading");
            g_step = Step::Tutorial;
        }
        else if (cGame::getInstance())
        {
            say("the game was built before the loading bar was seen");
            g_step = Step::Tutorial;
        }
        waitForNextMoment();
        return;
    case Step::Tutorial:
        if (!cGame::getInstance() || !sceneAtRest(cFarm::getInstance()) || findTutorialArrow())
            return;
        g_step = Step::Farm;
        return;
    case Step::Farm:
        // The road shows the game at work, not the lessons (their own tests play those): the tutorial
        // goes while no bubble of it stands, as in the level windows' player.
        if (cTutorialManager* tutorial = cTutorialManager::getInstance();
            tutorial && !isTutorialStepShowing())
            delete tutorial;
        if (!sceneAtRest(cFarm::getInstance()) || readOnPastBubbles())
            return;
        if (cTutorialManager* tutorial = cTutorialManager::getInstance())
            delete tutorial;
        waitForNextMoment();
        g_step = Step::Letter;
        return;
    case Step::Letter:
    {
        // The first level comes a minute into the scenario: the player does not wait for it.
        sGameState& state = *sGameState::instance();
        if (!state.m_level_announced && state.m_scenario_clock < 59.0f)
            state.m_scenario_clock = 59.0f;
        cTaskLetter* letter = cTaskLetter::getInstance();
        if (letter && letter->getState() == cTaskLetter::Shown)
        {
            g_mouse.click(letter->getPosition());
            waitForNextMoment();
            g_step = Step::LevelWindow;
        }
        else if (outOfPatience("goals (no task letter)"))
            g_step = Step::FarmAtWork;
        return;
    }
    case Step::LevelWindow:
        if (cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance();
            lesson && lesson->isFullyShown())
        {
            g_mouse.click(lesson->getOkButton()->getPosition());
            // Without the lessons the first level's task is done at once: the game is held while the
            // goals are looked at, so that the panel stands for its screenshot.
            cGame::getInstance()->setPause(true);
            g_holding_the_game = true;
            waitForNextMoment();
            g_step = Step::Goals;
        }
        else if (outOfPatience("goals (no level window)"))
            g_step = Step::FarmAtWork;
        return;
    case Step::Goals:
    {
        cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance();
        const bool panel_up =
            (!lesson || !lesson->isVisible()) && cAim::getInstance() && cAim::getInstance()->isVisible();
        if (panel_up)
        {
            if (g_settled_at < 0.0f)
                g_settled_at = now() + kSettleTime;
            if (now() < g_settled_at)
                return;
            screenshot("goals");
            screenshotWithout("goals", "button", cAim::getInstance()->getTaskButton());
        }
        else if (!outOfPatience("goals"))
            return;
        if (g_holding_the_game)
            cGame::getInstance()->setPause(false);
        g_holding_the_game = false;
        g_step = Step::FarmAtWork;
        return;
    }
    case Step::FarmAtWork:
        prepareFarm();
        // The player clicks the ripe plot: the farmer walks there.
        g_mouse.click(cFarm::getInstance()->getFieldViews()[4]->getPosition());
        g_wait_until = now() + 1.5f;
        g_step = Step::FarmWork;
        return;
    case Step::FarmWork:
    {
        screenshot("farm");
        cFarm& farm = *cFarm::getInstance();
        screenshotWithout("farm", "warehouse", cWareHouse::getInstance());
        screenshotWithout("farm", "well", cWaterSource::getInstance());
        screenshotWithout("farm", "farmer", cPerson::getInstance());
        screenshotWithout("farm", "plot", farm.getFieldViews()[1]);
        waitForNextMoment();
        g_step = Step::FarmJobs;
        return;
    }
    case Step::FarmJobs:
        if (doFarmJobs())
            return;
        // The harvest earns the award (answered above).
        if (!g_award_shot && !outOfPatience("award"))
            return;
        prepareMarket();
        clickSceneButton(cGameView::MarketScene);
        g_step = Step::Market;
        return;
    case Step::Market:
        if (readOnPastBubbles())
            return;
        if (!sceneAtRest(cMarket::getInstance()))
        {
            if (!cMarket::getInstance()->isVisible() && g_frames % 120 == 0)
                clickSceneButton(cGameView::MarketScene);
            return;
        }
        g_wait_until = now() + 12.0f;
        waitForNextMoment();
        g_step = Step::MarketBusy;
        return;
    case Step::MarketBusy:
    {
        cMarket& market = *cMarket::getInstance();
        if (market.getCustomerViews().empty())
        {
            g_wait_until = now() + 1.0f;
            return;
        }
        screenshot("market");
        screenshotWithout("market", "stall", market.getCounter(0));
        screenshotWithout("market", "competitor", market.getCounter(4));
        cCustomer* customer = market.getCustomerViews().front();
        screenshotWithout("market", "customer", customer);
        // The in-game menu over the busy square.
        g_mouse.click(cGameView::getInstance()->getMenuButton()->getPosition());
        g_step = Step::MarketMenu;
        return;
    }
    case Step::MarketMenu:
        if (cGameMenu* menu = cGameMenu::getInstance(); menu && menu->isVisible() && !menu->isFading())
        {
            // Nothing of the square comes after the menu's shade in the draw order.
            const test::sLayering layering = test::layering(*menu);
            say("over market game_menu below " + std::to_string(layering.scene_views_below) + " above " +
                std::to_string(layering.scene_views_above.size()));
            for (const std::string& view : layering.scene_views_above)
                say("above game_menu " + view);
            screenshot("market_menu");
            g_mouse.click(menu->getButton(cGameMenu::Continue)->getPosition());
            g_step = Step::MarketMenuClosing;
        }
        return;
    case Step::MarketMenuClosing:
        // The scene buttons take clicks again only once the menu has gone and the game runs.
        if (cGameMenu* menu = cGameMenu::getInstance(); menu && menu->isVisible())
            return;
        prepareProduction();
        clickSceneButton(cGameView::ManufactureScene);
        g_step = Step::Production;
        return;
    case Step::Production:
        if (readOnPastBubbles())
            return;
        if (!sceneAtRest(cManufacture::getInstance()))
        {
            // A bubble that came up held the button: the player clicks it again.
            if (!cManufacture::getInstance()->isVisible() && g_frames % 120 == 0)
                clickSceneButton(cGameView::ManufactureScene);
            return;
        }
        g_wait_until = now() + 3.0f;
        g_step = Step::ProductionBusy;
        return;
    case Step::ProductionBusy:
        screenshot("production");
        screenshotWithout("production", "building", cManufacture::getInstance()->getHouse(0));
        g_mouse.click(cGameView::getInstance()->getMenuButton()->getPosition());
        g_step = Step::GameMenu;
        return;
    case Step::GameMenu:
        if (cGameMenu* menu = cGameMenu::getInstance(); menu && menu->isVisible() && !menu->isFading())
        {
            screenshot("game_menu");
            // The game stands still under the menu: this is the state the save keeps.
            say(stateLine());
            g_mouse.click(menu->getButton(cGameMenu::MainMenu)->getPosition());
            g_step = Step::Leaving;
        }
        return;
    case Step::Leaving:
        // The question before leaving: Yes.
        for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
            if (auto* question = dynamic_cast<Engine::cYesNo*>(view);
                question && question->isVisible() && !question->isFading() && question->getYesButton())
            {
                g_mouse.click(question->getYesButton()->getPosition());
                return;
            }
        if (!cGame::getInstance() && cMainMenu::getInstance() && cMainMenu::getInstance()->isVisible())
        {
            say("left the game for the main menu");
            g_step = Step::Done;
            logic->quit();
        }
        return;
    case Step::ResumeMenu:
        if (g_road.playSplash())
            return;
        if (cMainMenu* menu = cMainMenu::getInstance(); menu && menu->isVisible() && !menu->isFading())
        {
            g_mouse.click(menu->getStartButton()->getPosition());
            waitForNextMoment();
            g_step = Step::Resumed;
        }
        return;
    case Step::Resumed:
        if (!cGame::getInstance())
        {
            if (outOfPatience("resume"))
                logic->quit();
            return;
        }
        // The state as the save gave it, before the game moves on.
        if (!g_resumed_state_said)
            say(stateLine());
        g_resumed_state_said = true;
        if (cLogLoad* loading = cLogLoad::getInstance(); loading && loading->isVisible())
            return;
        if (!sceneAtRest(cFarm::getInstance()))
            return;
        if (g_settled_at < 0.0f)
            g_settled_at = now() + kSettleTime;
        if (now() < g_settled_at)
            return;
        screenshot("resume");
        screenshotWithout("resume", "warehouse", cWareHouse::getInstance());
        screenshotWithout("resume", "plot", cFarm::getInstance()->getFieldViews()[0]);
        g_step = Step::Done;
        logic->quit();
        return;
    case Step::Done:
        return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "resume") == 0)
        g_step = Step::ResumeMenu;
    return test::playRoad<&playerFrame>();
}
