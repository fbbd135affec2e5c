// A small program for the on-screen test of the whole road: it runs the program's road on the real window
// and renderer with a fake clock and plays the player's part with the mouse (the pointer moved in the
// window, the button through the input devices) and the keyboard. It takes a screenshot (in the user
// folder) of each moment: the new-player dialog ("profile.jpg"), the main menu ("menu.jpg"), the loading
// bar on its way ("loading.jpg"), the farm at work ("farm.jpg"), the market with its customers
// ("market.jpg"), production at work ("production.jpg") and the in-game menu ("game_menu.jpg"); then it
// leaves the game (which saves it) for the main menu and closes the window.
//
// For each view a scene must show, it takes a second screenshot with that view hidden
// ("<moment>-<view>.jpg") and prints "view <moment> <view> <left> <top> <right> <bottom>": the test
// compares the two pictures there, so the view was on screen where the game keeps it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cYesNo.h"
#include "engine/ui/cViewRegistry.h"
#include "game/controls/cComplexButton.h"
#include "game/core/cGame.h"
#include "game/core/cGameMenu.h"
#include "game/core/cGameView.h"
#include "game/core/cLogLoad.h"
#include "game/core/cMainMenu.h"
#include "game/core/sGameState.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPHouse.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/progression/cAwards.h"
#include "game/progression/cCommonTooltip.h"
#include "game/progression/cComicsTooltip.h"
#include "game/progression/cTutorialManager.h"
#include "tests/support/PlayerProgram.h"

namespace
{

constexpr int kFrameLimit = 60000;

enum class Step
{
    Profile,
    Menu,
    Loading,
    Farm,
    FarmWork,
    Market,
    MarketBusy,
    Production,
    ProductionBusy,
    GameMenu,
    Leaving,
    Done
};

int g_frames = 0;
test::FirstPlayerRoad g_road;
Step g_step = Step::Profile;
float g_wait_until = 0.0f;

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
                    say("the pointer never reached the point");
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
    return true;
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
    state.m_products[1].stock = 12;
    state.m_products[2].stock = 8;
    if (cFarm* farm = cFarm::getInstance())
    {
        farm->refreshAllFields();
        farm->refreshFieldOffer();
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

// Production open (the HUD's button opens with the building shop), a hay barn on the first place loaded with grass.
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
    if (now() < g_wait_until)
        return;
    // An award earned on the way is answered as the player would.
    if (cAwards* awards = cAwards::getInstance(); awards && awards->isVisible() && g_step > Step::Loading)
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
            g_step = Step::Farm;
        }
        else if (cGame::getInstance())
        {
            say("the game was built before the loading bar was seen");
            g_step = Step::Farm;
        }
        return;
    case Step::Farm:
        if (!cGame::getInstance())
            return;
        // The road shows the game at work, not the lessons (their own tests play those): the tutorial
        // goes while no bubble of it stands, as in the level windows' player.
        if (cTutorialManager* tutorial = cTutorialManager::getInstance(); tutorial && !isTutorialStepShowing())
            delete tutorial;
        if (!sceneAtRest(cFarm::getInstance()) || readOnPastBubbles())
            return;
        prepareFarm();
        // The player clicks the ripe plot: the farmer walks there.
        g_mouse.click(cFarm::getInstance()->getFieldViews()[4]->getPosition());
        g_wait_until = now() + 1.5f;
        g_step = Step::FarmWork;
        return;
    case Step::FarmWork:
    {
        if (readOnPastBubbles())
            return;
        screenshot("farm");
        cFarm& farm = *cFarm::getInstance();
        screenshotWithout("farm", "warehouse", cWareHouse::getInstance());
        screenshotWithout("farm", "well", cWaterSource::getInstance());
        screenshotWithout("farm", "farmer", cPerson::getInstance());
        screenshotWithout("farm", "plot", farm.getFieldViews()[1]);
        prepareMarket();
        clickSceneButton(cGameView::MarketScene);
        g_step = Step::Market;
        return;
    }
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
        prepareProduction();
        clickSceneButton(cGameView::ManufactureScene);
        g_step = Step::Production;
        return;
    }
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
    case Step::Done:
        return;
    }
}

} // namespace

int main()
{
    return test::playRoad<&playerFrame>();
}
