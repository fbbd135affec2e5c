// The in-game HUD over the shipped farm: the scenes it builds, the layouts of its scene buttons under
// the pause, the announcement words and the new marks, the money and experience displays, the fly
// texts and the menu button.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/cMegaTextMoney.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cPriceText.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/cComplexButton.h"
#include "game/screens/cGameMenu.h"
#include "game/play/cGameView.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cWareButton.h"
#include "game/effects/cFlyText.h"
#include "game/farm/cWareHouse.h"
#include "game/levels/cAim.h"
#include "game/levels/cExperienceInfo.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cTaskLetter.h"
#include "tests/game/farm/FarmFixture.h"

namespace test
{
namespace
{

// Each test builds the farm with its HUD through startHud, changes the game state or calls a HUD
// handler, and then reads the widgets back. The game, its state, the HUD and the scenes are
// reached as single instances, so the helpers here work only between startHud and the deletion of
// the game. Many tests write state fields directly; such a write is followed by a show, refresh or
// update call on the view before anything is checked. Where timing or the cursor matters, the
// tests step real frames and move the mouse instead of calling handlers.
class GameView : public FarmTest
{
protected:
    cGameView& startHud()
    {
        // The farm has to be started first: hud() dereferences the instance that this call brings
        // into being.
        startFarm();
        return hud();
    }
    // The callable is handed to startFarm and edits the state before the HUD reads it. The money
    // test sets m_money to 500 this way and finds "500" on the display without any refresh.
    template <class Before> cGameView& startHud(Before&& before)
    {
        startFarm(before);
        return hud();
    }
    // There is no null check, so call this only after startHud and not after the game has been
    // deleted.
    static cGameView& hud() { return *cGameView::getInstance(); }
    // The HUD over a full warehouse, the cursor away from its button.
    cWareButton& fullWarehouseButton()
    {
        cGameView& view = startHud();
        cWareHouse& warehouse = *cWareHouse::getInstance();
        // Stock of product 1 alone fills the whole capacity. The stock is set behind the HUD's
        // back, so the button is refreshed explicitly on the next line.
        warehouse.setStock(1, warehouse.getCapacity());
        view.refreshWareButton();
        // A cursor resting on the button keeps the lighter steadily lit, so it is parked elsewhere
        // before a test watches the blinking.
        road.moveMouse(Vector2(400.0f, 590.0f));
        return *view.getWareButton();
    }
    // The index is one of the scene constants, from 0 up to but not including SceneCount. The
    // result is dereferenced unchecked.
    static cGameView::SceneButton& button(int scene) { return *hud().getSceneButton(scene); }

    // The fly texts the HUD holds now, in creation order.
    static std::vector<cFlyText*> flyTexts()
    {
        // The HUD's children are filtered by their dynamic type, so other widgets are skipped. The
        // pointers are borrowed from the HUD and the list is a snapshot, so take it after the
        // changes under test.
        std::vector<cFlyText*> texts;
        hud().forEachChild(
            [&](Engine::cView* child)
            {
                if (auto* text = dynamic_cast<cFlyText*>(child))
                    texts.push_back(text);
            });
        return texts;
    }
};

TEST_F(GameView, BuildsTheScenesAndWindowsAndStartsOnTheFarm)
{
    cGameView& view = startHud();
    EXPECT_EQ(view.getParent(), &game());
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.isEnabled());
    EXPECT_EQ(farm().getParent(), &view);
    ASSERT_NE(cMarket::getInstance(), nullptr);
    ASSERT_NE(cManufacture::getInstance(), nullptr);
    EXPECT_EQ(cMarket::getInstance()->getParent(), &view);
    EXPECT_TRUE(farm().isVisible());
    EXPECT_FALSE(cMarket::getInstance()->isVisible());
    EXPECT_FALSE(cManufacture::getInstance()->isVisible());
    EXPECT_NE(cAim::getInstance(), nullptr);
    EXPECT_NE(cTaskLetter::getInstance(), nullptr);
    EXPECT_NE(cExperienceInfo::getInstance(), nullptr);
    EXPECT_NE(cLevelComplete::getInstance(), nullptr);

    cGameMenu* menu = cGameMenu::getInstance();
    ASSERT_NE(menu, nullptr) << "the HUD makes the in-game menu, hidden";
    // The menu is made along with the HUD but is not its child, so its parent is null. That is why
    // its removal with the game is checked separately at the end.
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_FALSE(menu->isVisible());

    EXPECT_FALSE(button(cGameView::FarmScene).isEnabled()) << "the farm is on screen";
    EXPECT_TRUE(view.getMenuButton()->isEnabled());
    EXPECT_FALSE(view.getStarText()->isVisible()) << "stars are not shown on the HUD";
    EXPECT_TRUE(view.getExperienceButton(cGameView::FarmScene)->isShown());
    EXPECT_FALSE(view.getExperienceButton(cGameView::MarketScene)->isShown());

    // The refusal is thrown as a plain C string, so the handler has to catch const char*; a
    // std::exception handler would miss it. Reaching the line after the constructor counts as a
    // failure.
    try
    {
        new cGameView(&game());
        ADD_FAILURE() << "a second HUD must be refused";
    }
    catch (const char* failure)
    {
        EXPECT_STREQ(failure, "Object already exist.");
    }

    // This ends the game itself, so game(), farm() and the view reference must not be used below.
    // Only the static getInstance lookups remain valid, and they have to give null.
    delete &game();
    EXPECT_EQ(cGameView::getInstance(), nullptr);
    EXPECT_EQ(cGameMenu::getInstance(), nullptr) << "the menu goes with the game";
    EXPECT_EQ(cFarm::getInstance(), nullptr);
}

TEST_F(GameView, SceneButtonsFollowTheSceneAndThePause)
{
    struct Case
    {
        const char* what;
        // A pointer to member lets one loop drive all four scene switches.
        void (cGameView::*show)();
        bool paused;
        bool market, farm, production, menu;
    };
    // Without a pause, only the button of the scene on screen is off, and with no scene all of
    // them are on. With a pause every button is off, the menu button included, whatever the scene.
    const Case cases[] = {
        {"farm", &cGameView::showFarm, false, true, false, true, true},
        {"farm, paused", &cGameView::showFarm, true, false, false, false, false},
        {"market", &cGameView::showMarket, false, false, true, true, true},
        {"market, paused", &cGameView::showMarket, true, false, false, false, false},
        {"production", &cGameView::showManufacture, false, true, true, false, true},
        {"production, paused", &cGameView::showManufacture, true, false, false, false, false},
        {"no scene", &cGameView::showNoScene, false, true, true, true, true},
        {"no scene, paused", &cGameView::showNoScene, true, false, false, false, false},
    };
    cGameView& view = startHud();
    // Zero in both words leaves the market and production neither locked nor announced, so only
    // the scene and the pause decide the results.
    state().m_market_flag = 0;
    state().m_building_shop_flag = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The pause comes before the scene switch, so the switch itself has to lay the buttons out
        // for a paused game.
        if (c.paused)
            game().setPause(true);
        (view.*c.show)();
        EXPECT_EQ(button(cGameView::MarketScene).isEnabled(), c.market);
        EXPECT_EQ(button(cGameView::FarmScene).isEnabled(), c.farm);
        EXPECT_EQ(button(cGameView::ManufactureScene).isEnabled(), c.production);
        EXPECT_EQ(view.getMenuButton()->isEnabled(), c.menu);
        // Pauses are counted, so each one must be given back here or it would carry over into the
        // next case.
        if (c.paused)
            game().setPause(false);
    }
}

// The scene on screen is told apart by its button's look: pressed in with its picture in colour, where
// the other scenes' buttons stand out normally and a locked scene's is grey, after real clicks on them.
TEST_F(GameView, TheSceneOnScreenLooksPressedInAndALockedOneGrey)
{
    cGameView& view = startHud();
    state().m_market_flag = 0;
    // Word 1 locks production, which gives the test its grey button; the market stays open so that
    // it can be clicked.
    state().m_building_shop_flag = 1;
    view.showFarm();
    ProgramRoad::frame();
    // A look is the button's own frame paired with its picture's frame: picture frame 0 is the
    // coloured one, 1 the grey one.
    const auto look = [](int scene) { return std::make_pair(button(scene).getFrame(), button(scene).getPic()->getFrame()); };
    // The three frame numbers are read from the farm button but compared with the other buttons
    // too, so the test relies on all scene buttons sharing them.
    const unsigned pressed = button(cGameView::FarmScene).getFramePressed();
    const unsigned normal = button(cGameView::FarmScene).getFrameNormal();
    const unsigned disabled = button(cGameView::FarmScene).getFrameDisabled();
    struct Case
    {
        const char* what;
        int click;
        int on_screen;
    };
    // The order matters: the farm is on screen at first and its button takes no click, so the
    // market has to be clicked before the farm can be.
    const Case cases[] = {{"the market clicked", cGameView::MarketScene, cGameView::MarketScene},
                          {"the farm clicked", cGameView::FarmScene, cGameView::FarmScene}};
    EXPECT_EQ(look(cGameView::FarmScene), std::make_pair(pressed, 0u));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        road.click(&button(c.click));
        // The cursor leaves the button and a second of frames passes, so the look is read at rest
        // and not under the cursor.
        road.moveMouse(Vector2(400.0f, 590.0f));
        ProgramRoad::runSeconds(1.0f);
        const int other = c.on_screen == cGameView::FarmScene ? cGameView::MarketScene : cGameView::FarmScene;
        EXPECT_EQ(look(c.on_screen), std::make_pair(pressed, 0u)) << "the scene on screen";
        EXPECT_EQ(look(other), std::make_pair(normal, 0u)) << "the scene to go to";
        EXPECT_EQ(look(cGameView::ManufactureScene), std::make_pair(disabled, 1u)) << "the locked scene";
        // Being enabled and looking disabled are separate things: the pressed-in button of the
        // current scene is not enabled, while a locked scene's button wears the disabled frame yet
        // stays enabled for its tip.
        EXPECT_FALSE(button(c.on_screen).isEnabled()) << "the scene on screen takes no click";
    }
}

TEST_F(GameView, RefreshSceneReappliesTheSceneOnScreen)
{
    cGameView& view = startHud();
    view.showMarket();
    game().setPause(true);
    // The call names no scene, so the view has to remember that the market is showing and apply
    // the pause to that layout without switching away.
    view.refreshScene();
    EXPECT_TRUE(cMarket::getInstance()->isVisible());
    EXPECT_FALSE(button(cGameView::FarmScene).isEnabled());
    EXPECT_TRUE(view.getWareButton()->isShown()) << "the warehouse gauge stays on the HUD while paused";
    EXPECT_FALSE(view.getExperienceButton(cGameView::FarmScene)->isOwnEnabled());
    game().setPause(false);
    view.refreshScene();
    EXPECT_TRUE(button(cGameView::FarmScene).isEnabled());
    EXPECT_TRUE(view.getWareButton()->isShown());
}

TEST_F(GameView, AnnouncementWordsLockOrPulseTheSceneButtons)
{
    struct Case
    {
        std::int32_t word;
        bool clickable;
        bool pulsing;
    };
    // Word 0 is a plain open scene, 1 locks it, and 2 leaves it open with a pulsing picture until
    // it is clicked.
    const Case cases[] = {{0, true, false}, {1, false, false}, {2, true, true}};
    cGameView& view = startHud();
    for (const Case& c : cases)
    {
        SCOPED_TRACE("word " + std::to_string(c.word));
        state().m_market_flag = c.word;
        state().m_building_shop_flag = c.word;
        // The farm is shown so that both buttons under test belong to scenes off screen; the
        // button of the current scene would be disabled whatever its word.
        view.showFarm();
        for (int scene : {cGameView::MarketScene, cGameView::ManufactureScene})
        {
            // A locked scene's button stays in sight of the cursor, greyed: its tip says when it opens.
            EXPECT_TRUE(button(scene).isEnabled());
            EXPECT_EQ(button(scene).isClickable(), c.clickable);
            EXPECT_EQ(button(scene).isGreyed(), !c.clickable);
            EXPECT_EQ(button(scene).getPic()->isActive(), c.pulsing);
        }
    }

    state().m_market_flag = 2;
    view.showFarm();
    ProgramRoad::frame();
    // The handler does two things: it switches to the market and clears the word from 2 to 0,
    // which also stops the pulsing.
    view.onMarketClick(&button(cGameView::MarketScene));
    EXPECT_EQ(state().m_market_flag, 0) << "clicking the pulsing button has seen it";
    EXPECT_TRUE(cMarket::getInstance()->isVisible());
    EXPECT_FALSE(button(cGameView::MarketScene).getPic()->isActive());
    EXPECT_TRUE(view.getExperienceButton(cGameView::MarketScene)->isShown());
    // There is one experience bar for all scenes; it is moved under the experience button of the
    // scene being shown.
    EXPECT_EQ(view.getExperienceBar()->getParent(), view.getExperienceButton(cGameView::MarketScene));
}

TEST_F(GameView, NewMarksShowTheSignOfTheButtonThatLeadsToThem)
{
    struct Case
    {
        std::size_t mark;
        int scene;
    };
    // Marks with an added number are slots inside a range, such as the twelfth seed slot at
    // kMarkSeeds + 11. These samples check that a slot well inside a range still leads to the
    // right scene.
    const Case cases[] = {
        {sGameState::kMarkCounterUpgrade, cGameView::MarketScene},
        {sGameState::kMarkCounters + 5, cGameView::MarketScene},
        {sGameState::kMarkSeeds + 11, cGameView::FarmScene},
        {sGameState::kMarkScythes, cGameView::FarmScene},
        {sGameState::kMarkFieldOffer, cGameView::FarmScene},
        {sGameState::kMarkBuildings + 17, cGameView::ManufactureScene},
        {sGameState::kMarkPlaces + 9, cGameView::ManufactureScene},
    };
    cGameView& view = startHud();
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mark " + std::to_string(c.mark));
        // Clearing all marks first leaves just one set, so a sign left by the previous case would
        // show up as an error.
        state().m_new_marks.fill(0);
        state().m_new_marks[c.mark] = 1;
        view.showNoScene();
        // Every button is checked, so the test also fails when a second sign appears beside the
        // expected one.
        for (int scene = 0; scene < cGameView::SceneCount; ++scene)
            EXPECT_EQ(button(scene).getNewSign()->isShown(), scene == c.scene) << "scene " << scene;
    }
}

TEST_F(GameView, MoneyAndStarChangesFlyTheirTexts)
{
    cGameView& view = startHud([](sGameState& s) { s.m_money = 500; });
    EXPECT_EQ(view.getMoneyText()->getText(), L"500");
    // From 500 to 380 flies an expense of 120, and from 380 to 400 an income of 20. The step to
    // 450 passes false and flies nothing. Stars going from 3 to 1 fly an expense of 2: the texts
    // carry the size of the change without a sign.
    state().setMoney(380, true);
    state().setMoney(400, true);
    state().setMoney(450, false);
    state().setStars(3, true);
    state().setStars(1, true);
    const std::vector<cFlyText*> texts = flyTexts();
    // This has to be an ASSERT, since the lines below index the list up to 3.
    ASSERT_EQ(texts.size(), 4u) << "a change without animation is silent";
    EXPECT_EQ(texts[0]->getEffectFile(), cGameView::kExpenseText);
    EXPECT_EQ(texts[0]->getText(), L"120");
    EXPECT_EQ(texts[1]->getEffectFile(), cGameView::kIncomeText);
    EXPECT_EQ(texts[1]->getText(), L"20");
    EXPECT_EQ(texts[2]->getEffectFile(), cGameView::kStarIncomeText);
    EXPECT_EQ(texts[3]->getEffectFile(), cGameView::kStarExpenseText);
    EXPECT_EQ(texts[3]->getText(), L"2");
    // The unanimated change flew no text, but the display must still have taken its amount.
    EXPECT_EQ(view.getMoneyText()->getText(), L"450");
    EXPECT_FALSE(view.getStarText()->isVisible());
}

TEST_F(GameView, MoneyHelpShowsLargeAmountsOnly)
{
    cGameView& view = startHud();
    // The amounts lie on both sides of the limit of 100000: 99999 is the largest that shows no
    // help, and 120000 shows it.
    for (std::int32_t money : {99999, 120000})
    {
        SCOPED_TRACE(money);
        // Starting hidden makes sure that a visible text comes from this hover.
        view.getMoneyHelpText()->hide();
        state().setMoney(money, false);
        cGameView::onMoneyHelpHover(view.getMoneyHelpButton());
        EXPECT_EQ(view.getMoneyHelpText()->isShown(), money >= 100000);
        if (money >= 100000)
        {
            EXPECT_EQ(view.getMoneyHelpText()->getText(), L"120000");
        }
        cGameView::onMoneyHelpUnhover(view.getMoneyHelpButton());
        EXPECT_FALSE(view.getMoneyHelpText()->isShown());
    }
}

TEST_F(GameView, ExperienceBarShowsTheFarmLadder)
{
    cGameView& view = startHud();
    const std::vector<sExperienceLevel>& ladder = game().getFarmLevels();
    ASSERT_GE(ladder.size(), 2u);
    const sExperienceLevel& second = ladder[1];
    // Three points into the second level. The bar counts from the level's start while the text
    // shows totals: if the level ran from 60 to 150, 63 points would give a bar of 3 out of 90 and
    // the text "63/150".
    const std::int32_t points = second.previous_threshold + 3;
    state().m_farm_experience = points;
    // The experience field was written directly, so the view has to be told to read it again.
    view.updateExperience(true, false, false);
    EXPECT_FLOAT_EQ(view.getExperienceBar()->getMaxValue(), float(second.threshold - second.previous_threshold));
    EXPECT_FLOAT_EQ(view.getExperienceBar()->getValue(), 3.0f);
    EXPECT_EQ(view.getExperienceValueText()->getText(),
              std::to_wstring(points) + L"/" + std::to_wstring(second.threshold));
    EXPECT_EQ(view.getExperienceLevelText()->getText(), std::to_wstring(state().getFarmLevel()));

    cGameView::onExperienceHover(view.getExperienceButton(cGameView::FarmScene));
    EXPECT_TRUE(view.getExperienceValueText()->isShown());
    cGameView::onExperienceUnhover(view.getExperienceButton(cGameView::FarmScene));
    EXPECT_FALSE(view.getExperienceValueText()->isShown());

    // Beyond the last threshold there is no next level to measure against, so the bar is set to
    // 100 out of 100.
    state().m_farm_experience = ladder.back().threshold + 100;
    view.updateExperience(true, false, false);
    EXPECT_FLOAT_EQ(view.getExperienceBar()->getMaxValue(), 100.0f) << "past the last level: a full bar";
    EXPECT_FLOAT_EQ(view.getExperienceBar()->getValue(), 100.0f);
    EXPECT_EQ(view.getExperienceValueText()->getText(),
              std::to_wstring(points) + L"/" + std::to_wstring(second.threshold))
        << "the value text is left as it was";
    // The text still holds the old level's numbers here, so hovering must not bring it up.
    cGameView::onExperienceHover(view.getExperienceButton(cGameView::FarmScene));
    EXPECT_FALSE(view.getExperienceValueText()->isShown());

    view.updateExperience(false, false, false);
    EXPECT_FALSE(view.getExperiencePlate()->isShown()) << "no branch: no experience";
}

TEST_F(GameView, MenuButtonOpensTheMenuOnlyWhenTheSceneIsIdleAndNotPaused)
{
    cGameView& view = startHud();
    game().setPause(true);
    // The handler is called directly because the pause disables the button. It has to check the
    // pause itself, and the count staying at 1 shows that it added no pause of its own.
    cGameView::onMenuClick(view.getMenuButton());
    EXPECT_FALSE(cGameMenu::getInstance()->isShown()) << "paused: nothing";
    EXPECT_EQ(game().getPauseCount(), 1);
    game().setPause(false);

    // A real click this time: opening the menu takes one pause, and Continue below gives that same
    // one back, bringing the count to 0.
    road.click(view.getMenuButton());
    EXPECT_EQ(game().getPauseCount(), 1);
    EXPECT_TRUE(cGameMenu::getInstance()->isShown());
    EXPECT_FALSE(view.getMenuButton()->isEnabled()) << "the HUD follows the pause";
    EXPECT_FALSE(button(cGameView::MarketScene).isEnabled());

    cGameMenu::onContinue(cGameMenu::getInstance()->getButton(cGameMenu::Continue));
    EXPECT_EQ(game().getPauseCount(), 0);
    EXPECT_TRUE(view.getMenuButton()->isEnabled());
}

// ---- the warehouse button ---------------------------------------------------------------------------

TEST(WareButtonText, ShowsUsedRoomAndCapacity)
{
    struct Case
    {
        std::int32_t used, capacity;
        const wchar_t* text;
        float percent;
    };
    // For 37 of 120 the gauge stands at about 30.8. An overfull 150 of 120 keeps its true text
    // while the gauge stops at 100. With a capacity of 0 there is nothing to divide by, so the
    // gauge is 0 and the text drops the used amount as well, giving "0/0".
    const Case cases[] = {
        {37, 120, L"37/120", 37.0f * 100.0f / 120.0f},
        {0, 120, L"0/120", 0.0f},
        {120, 120, L"120/120", 100.0f},
        {150, 120, L"150/120", 100.0f},
        {5, 0, L"0/0", 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.used) + " of " + std::to_string(c.capacity));
        EXPECT_EQ(cWareButton::countText(c.used, c.capacity), c.text);
        EXPECT_FLOAT_EQ(cWareButton::gaugePercent(c.used, c.capacity), c.percent);
    }
}

TEST_F(GameView, WareButtonShowsTheWarehouseRoom)
{
    cGameView& view = startHud();
    cWareHouse& warehouse = *cWareHouse::getInstance();
    const std::int32_t capacity = warehouse.getCapacity();
    // The capacity must exceed 37 for the stock to fit and the gauge to stay below its upper
    // limit.
    ASSERT_GT(capacity, 37);
    warehouse.setStock(1, 37);
    view.refreshWareButton();
    cWareButton& ware = *view.getWareButton();
    EXPECT_EQ(ware.getCountText()->getText(), std::to_wstring(37) + L"/" + std::to_wstring(capacity));
    EXPECT_FLOAT_EQ(ware.getGauge()->getValue(), 37.0f * 100.0f / float(capacity));
}

TEST_F(GameView, AFullWarehouseMakesTheLighterBlinkWhileTheCursorIsAway)
{
    cWareButton& ware = fullWarehouseButton();
    int changes = 0;
    bool shown = ware.getLighter()->isShown();
    // Three periods with two changes each make about six changes. The window may begin or end
    // close to a change, so five to seven are accepted below.
    const float end = ProgramRoad::now() + 3.0f * ware.getBlinkPeriod();
    while (ProgramRoad::now() < end)
    {
        ProgramRoad::frame();
        if (ware.getLighter()->isShown() != shown)
        {
            shown = !shown;
            ++changes;
        }
    }
    EXPECT_GE(changes, 5) << "the lighter blinks: on and off once each period";
    EXPECT_LE(changes, 7);

    // Two whole periods under the cursor would include dark halves if the blink were still
    // running, so staying lit shows that hovering overrides it.
    road.moveMouse(ware.getPosition());
    EXPECT_TRUE(ware.getLighter()->isShown()) << "the cursor on the button shows it steadily";
    ProgramRoad::runSeconds(2.0f * ware.getBlinkPeriod());
    EXPECT_TRUE(ware.getLighter()->isShown());
    road.moveMouse(Vector2(400.0f, 590.0f));
    EXPECT_FALSE(ware.getLighter()->isShown());
    // The dark half lasts 0.5 of a period, so at 0.4 the lighter must still be off. A blink that
    // had kept its old phase could be lit by now.
    ProgramRoad::runSeconds(0.4f * ware.getBlinkPeriod());
    EXPECT_FALSE(ware.getLighter()->isShown()) << "the blink starts over with a dark half period";
}

// Under the in-game menu the game is paused, and the lighter holds as it stands.
TEST_F(GameView, TheLighterHoldsWhileTheGameIsPaused)
{
    cWareButton& ware = fullWarehouseButton();
    // Three quarters of a period falls in the lit half of a blink that begins dark, so the pause
    // comes in mid-cycle.
    ProgramRoad::runSeconds(0.75f * ware.getBlinkPeriod());
    ASSERT_NE(ProgramRoad::openGameMenu(), nullptr);
    // The state is sampled only once the menu is open; whichever it is, it must then hold.
    const bool shown = ware.getLighter()->isShown();
    // The loop relies on the test clock running on while the game is paused. An unpaused blink
    // would change about six times in this span.
    const float end = ProgramRoad::now() + 3.0f * ware.getBlinkPeriod();
    int changes = 0;
    while (ProgramRoad::now() < end)
    {
        ProgramRoad::frame();
        // This counts the frames that differ from the held state, not the switches, so even a
        // single differing frame fails the test.
        changes += ware.getLighter()->isShown() != shown;
    }
    EXPECT_EQ(changes, 0) << "the lighter blinked under the paused game's menu";
}

} // namespace
} // namespace test
