// The level windows over the shipped layouts: the rows copied from the templates, the fill from the
// current level, the tip of the icons, the pause of each opening, the acceptance with its unlocks and
// the completion with its bonuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/cButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/effects/cNewControlEffect.h"
#include "game/effects/cSinusMoveEffect.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cWareHouse.h"
#include "game/play/GameViewLinks.h"
#include "game/state/SaveGame.h"
#include "tests/game/levels/LevelWindowsFixture.h"
#include "tests/support/ChildViews.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::LevelWindowsTest;
using test::ProgramRoad;

// Each test announces a level, which makes it the current one, lets a window copy it into its
// widgets through fillFromLevel or fadeIn, and reads the result back from the widgets or from
// sGameState. The windows, the tip and the state are singletons shared with the running game, so
// startWithWindows has to come before they are fetched. Loops reuse one window for several levels,
// so a later case also checks that the leftovers of the earlier one are gone. A window opened with
// fadeIn holds a pause that ends only after settle has run its fade out.
constexpr int kMoney = sLevelGoal::kMoney;

// The effects flying under a view.
std::vector<cSinusMoveEffect*> flightsUnder(Engine::cView& parent)
{
    std::vector<cSinusMoveEffect*> flights;
    // Hidden effects are left out, so an empty result means that no flight is still on its way.
    // The order is the one forEachChild gives, and the completion test relies on it when it tells
    // the money flight from the experience flight.
    parent.forEachChild([&](Engine::cView* child) {
        if (auto* flight = dynamic_cast<cSinusMoveEffect*>(child); flight && flight->isShown())
            flights.push_back(flight);
    });
    return flights;
}

TEST_F(LevelWindowsTest, TheTipLiesAwayFromTheEdgesOfTheScreenAndShowsOneIdAtATime)
{
    startWithWindows();
    cLevelTip& tip = *cLevelTip::getInstance();
    struct Case
    {
        Vector2 point;
        bool mirror_x, mirror_y;
        Vector2 back, arrow;
    };
    // Pointer offset (100, 40), arrow offset (80, 22); x = 400 and y = 300 take the unmirrored side.
    const Case cases[] = {
        {{400.0f, 300.0f}, false, false, {300.0f, 260.0f}, {380.0f, 282.0f}},
        {{399.0f, 299.0f}, true, true, {499.0f, 339.0f}, {419.0f, 317.0f}},
        {{600.0f, 100.0f}, false, true, {500.0f, 140.0f}, {580.0f, 118.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        tip.showFor(7, c.point, L"Potatoes");
        EXPECT_EQ(tip.getShownId(), 7);
        EXPECT_TRUE(tip.isShown());
        EXPECT_EQ(tip.getBackPicture()->getInverceX(), c.mirror_x);
        EXPECT_EQ(tip.getArrowPicture()->getInverceY(), c.mirror_y);
        EXPECT_EQ(tip.getBackPicture()->getPosition(), c.back);
        EXPECT_EQ(tip.getArrowPicture()->getPosition(), c.arrow);
    }
    // The loop left the tip on id 7. Hiding works only for the id on show, so leaving one icon
    // cannot take away the tip of another.
    tip.hideFor(8);
    EXPECT_EQ(tip.getShownId(), 7) << "another id changes nothing";
    tip.showFor(100, Vector2(500.0f, 500.0f), L"");
    EXPECT_FALSE(tip.getDescription()->isShown()) << "an empty text hides the description";
    EXPECT_TRUE(tip.getBackPicture()->isShown());
    tip.hideFor(100);
    EXPECT_EQ(tip.getShownId(), -1);
    EXPECT_EQ(tip.getFadeState(), Engine::cAlphaBack::FadingOut);
    // -1 is the value for "no tip", so asking to show it must leave the tip without an id.
    tip.showFor(-1, Vector2(), L"x");
    EXPECT_EQ(tip.getShownId(), -1);
}

TEST_F(LevelWindowsTest, RowsAreCopiesOfTheTemplatesAtTheOffsetsOfTheLayout)
{
    startWithWindows();
    for (cLevelInfoBase* window : std::vector<cLevelInfoBase*>{cLevelInfo::getInstance(), cLevelStatus::getInstance(),
                                                               cLevelComplete::getInstance()})
    {
        ASSERT_TRUE(window->hasTaskRows());
        ASSERT_EQ(window->getTaskOffsets().size(), 6u);
        for (std::size_t i = 0; i < 6; ++i)
        {
            const Vector2 offset(static_cast<float>(i / 3) * 180.0f, static_cast<float>(i % 3) * 34.0f);
            const cLevelInfoBase::sTaskRow& row = window->getTaskRow(i);
            EXPECT_EQ(row.icon->getPosition(), Vector2(240.0f, 305.0f) + offset) << i;
            EXPECT_EQ(row.sensor->getPosition(), row.icon->getPosition()) << "the sensor moved with its icon";
            // The copied sensor has to hang under the copied icon. Left under the template's icon,
            // it would not follow the row's own icon.
            EXPECT_EQ(row.sensor->getParent(), row.icon);
            EXPECT_EQ(row.count->getPosition(), Vector2(262.0f, 305.0f) + offset);
            EXPECT_FALSE(row.icon->isShown());
        }
    }
    EXPECT_FALSE(cLevelInfoTutorialLesson::getInstance()->hasTaskRows());
    // The windows that preset the ids give row i's sensor the id i and the bonus sensors 100 and 101.
    const cLevelInfoBase& status = *cLevelStatus::getInstance();
    EXPECT_EQ(cLevelInfoBase::getSensorId(status.getTaskRow(4).sensor), 4);
    EXPECT_EQ(cLevelInfoBase::getSensorId(status.getBonusRow().sensors[0]), 100);
    EXPECT_EQ(cLevelInfoBase::getSensorId(status.getBonusRow().sensors[1]), 101);
    // cLevelInfo presets no ids, so its sensor still has 0 here; its task sensors get product ids
    // when a level is filled in.
    EXPECT_EQ(cLevelInfoBase::getSensorId(cLevelInfo::getInstance()->getBonusRow().sensors[1]), 0);
}

TEST_F(LevelWindowsTest, TheFillShowsTheTasksUpToTheFirstZeroCount)
{
    cGame& game = startWithWindows();
    cLevelInfo& window = *cLevelInfo::getInstance();
    struct Case
    {
        std::vector<std::pair<int, int>> tasks;
        std::vector<std::wstring> counts;
    };
    // In the first case the count 0 in the second place ends the list, so {4, 7} behind it stays
    // hidden as well. The empty case follows one that showed a row, so the fill has to hide that
    // row again.
    const Case cases[] = {
        {{{5, 2}, {0, 3}, {4, 7}}, {L"5"}},
        {{}, {}},
        {{{3, kMoney}, {2, 7}, {1, 68}}, {L"3", L"2", L"1"}},
    };
    for (const Case& c : cases)
    {
        sLevelAvailableEvent level = makeLevel({});
        // makeLevel takes an initializer_list, which cannot be built from the case's vector, so
        // the tasks are written into the level one by one.
        for (std::size_t i = 0; i < c.tasks.size(); ++i)
            level.tasks[i] = {c.tasks[i].first, c.tasks[i].second};
        announce(level);
        window.fillFromLevel();
        for (std::size_t i = 0; i < 6; ++i)
        {
            const cLevelInfoBase::sTaskRow& row = window.getTaskRow(i);
            const bool shown = i < c.counts.size();
            ASSERT_EQ(row.icon->isShown(), shown) << i;
            EXPECT_EQ(row.count->isShown(), shown);
            EXPECT_EQ(row.caption->isShown(), shown);
            if (!shown)
                continue;
            EXPECT_EQ(row.count->getText(), c.counts[i]);
            const int product = c.tasks[i].second;
            // A product's sensor carries the product number itself, while money uses the tip id
            // 100, the same id as the money bonus. Money also has its own smaller icon, 28 instead
            // of 32 pixels.
            EXPECT_EQ(cLevelInfoBase::getSensorId(row.sensor), product == kMoney ? 100 : product);
            EXPECT_EQ(row.icon->getSize(), product == kMoney ? Vector2(28.0f, 28.0f) : Vector2(32.0f, 32.0f));
            if (product != kMoney)
            {
                EXPECT_EQ(row.icon->getPicture(), game.getProductIcon(product).getPicture());
            }
        }
    }
    EXPECT_EQ(window.getLevelText()->getText(), L"Grow something.");
}

TEST_F(LevelWindowsTest, EachBonusKindShowsItsLookAndTipIdAndAnUnknownKindShowsNothing)
{
    startWithWindows();
    cLevelStatus& window = *cLevelStatus::getInstance();
    struct Case
    {
        int kind;
        bool shown;
        int id;
        std::wstring tip;
    };
    // The tip ids do not follow the order of the kinds: market experience is kind 4 but id 101,
    // while kinds 2 and 3 have 102 and 103. The ids of the two hidden kinds are not compared. Kind
    // 7 comes right after a visible bonus, so the fill must hide the old icon and count, not just
    // skip the unknown kind.
    const Case cases[] = {
        {0, false, 100, L""},
        {1, true, 100, L"Money"},
        {2, true, 102, L"Farm experience"},
        {3, true, 103, L"Manufacture experience"},
        {4, true, 101, L"Market experience"},
        {7, false, 100, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        sLevelAvailableEvent level = makeLevel({{1, 2}}, {{c.kind, 250}});
        announce(level);
        ASSERT_NO_THROW(window.fillFromLevel());
        const cLevelInfoBase::sBonusRow& row = window.getBonusRow();
        // The caption is expected even for kind 0, where no bonus is shown under it.
        EXPECT_TRUE(row.caption->isShown());
        EXPECT_EQ(row.icons[0]->isShown(), c.shown);
        EXPECT_EQ(row.counts[0]->isShown(), c.shown);
        EXPECT_FALSE(row.icons[1]->isShown()) << "the second bonus is none";
        if (!c.shown)
            continue;
        EXPECT_EQ(row.counts[0]->getText(), L"250");
        EXPECT_EQ(cLevelInfoBase::getSensorId(row.sensors[0]), c.id);
        EXPECT_EQ(window.tipTextFor(c.id), c.tip);
    }
}

TEST_F(LevelWindowsTest, TheTimeLineWritesMinutesAndSecondsOrTheNoTimeText)
{
    startWithWindows();
    cLevelInfo& window = *cLevelInfo::getInstance();
    // The times are hours, minutes, seconds. A time of zero stands for no limit; the hour is not
    // written, so 1:05:30 reads the same as 0:05:30.
    const std::pair<sTimeOfDay, std::wstring> cases[] = {
        {{0, 0, 0}, L"No time limit"},
        {{0, 5, 30}, L"05:30"},
        {{1, 5, 30}, L"05:30"},
    };
    for (const auto& [time, text] : cases)
    {
        sLevelAvailableEvent level = makeLevel({{1, 2}});
        level.level_time = time;
        announce(level);
        window.fillFromLevel();
        EXPECT_TRUE(window.getBonusRow().time->isShown());
        EXPECT_EQ(window.getBonusRow().time->getText(), text);
    }
}

TEST_F(LevelWindowsTest, HoveringATaskIconShowsTheTipWithTheProductsName)
{
    cGame& game = startWithWindows();
    cLevelInfo& window = *cLevelInfo::getInstance();
    announce(makeLevel({{3, 5}, {4, kMoney}}));
    window.fadeIn();
    // The fade in has to end before the mouse moves, so that the hover meets a window that is
    // fully open.
    settle(window);
    cLevelTip& tip = *cLevelTip::getInstance();
    road.moveMouse(window.getTaskRow(0).sensor->getPosition());
    EXPECT_EQ(tip.getShownId(), 5);
    EXPECT_EQ(tip.getDescription()->getText(), game.getName(5));
    road.moveMouse(window.getTaskRow(1).sensor->getPosition());
    EXPECT_EQ(tip.getShownId(), 100);
    EXPECT_EQ(tip.getDescription()->getText(), L"Money");
    road.moveMouse(Vector2(2.0f, 2.0f));
    EXPECT_EQ(tip.getShownId(), -1);
}

TEST_F(LevelWindowsTest, AWindowPausesTheGameFromItsOpeningToTheEndOfItsFadeOutAndTakesOkOnce)
{
    cGame& game = startWithWindows();
    announce(makeLevel({{3, 2}}));
    cLevelInfo& window = *cLevelInfo::getInstance();
    window.fadeIn();
    // The second call meets a window that is already opening and must not add a pause: the single
    // close gives back only one, and the game would stay paused.
    window.fadeIn();
    EXPECT_EQ(game.getPauseCount(), 1) << "one pause per opening";
    settle(window);
    clickOk(window);
    EXPECT_EQ(sGameState::instance()->m_level_accepted, 1);
    EXPECT_EQ(game.getPauseCount(), 1) << "the pause lasts while the window fades out";
    // Accepting a level sets the clock to 0, so a value of 4 reveals whether the second OK accepts
    // again. The handler is called directly because the window is already fading out.
    sGameState::instance()->m_level_clock = 4.0f;
    cLevelInfo::onOk(window.getOkButton());
    EXPECT_EQ(sGameState::instance()->m_level_clock, 4.0f) << "OK acts once per opening";
    settle(window);
    EXPECT_FALSE(window.isShown());
    EXPECT_EQ(game.getPauseCount(), 0);
}

TEST_F(LevelWindowsTest, AcceptingALevelMakesAvailableWhatItsNumberUnlocks)
{
    startWithWindows();
    sGameState& state = *sGameState::instance();
    struct Case
    {
        int number;
        int product0_stock;
        std::int32_t* flag;
        std::int32_t before, after;
    };
    // Apart from the seeds, which go from 0 straight to 2, a flag moves to 2 only if it stood at
    // 1: with level 12 the tools go from 1 to 2 but stay at 0. The last case shows that a level
    // without an unlock for the tools leaves their 1 alone.
    const Case cases[] = {
        {2, 0, &state.m_seeds_flag, 0, 2},  // newly available whatever it was
        {3, 0, &state.m_market_flag, 1, 2}, // no lesson waits for goods to sell
        {3, 5, &state.m_market_flag, 1, 2},
        {9, 0, &state.m_manufacture_flag, 1, 2},
        {9, 0, &state.m_building_shop_flag, 1, 2},
        {12, 0, &state.m_tools_flag, 1, 2},
        {12, 0, &state.m_tools_flag, 0, 0},
        {4, 0, &state.m_tools_flag, 1, 1},
    };
    cLevelInfo& window = *cLevelInfo::getInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        sLevelAvailableEvent level = makeLevel({{1, 2}});
        level.level_number = c.number;
        announce(level);
        // Both flags that level 9 raises are put back to 1, since an earlier case may have left
        // them at 2. The case's own value is written last so that it wins over this reset.
        state.m_manufacture_flag = state.m_building_shop_flag = 1;
        *c.flag = c.before;
        cWareHouse::getInstance()->setStock(0, c.product0_stock);
        // OK counts once per opening, so each case opens the window anew, and the settle at the
        // end of the loop finishes the fade before the next opening.
        window.fadeIn();
        cLevelInfo::onOk(window.getOkButton());
        EXPECT_EQ(*c.flag, c.after);
        EXPECT_EQ(state.m_level_accepted, 1);
        EXPECT_EQ(state.m_level_clock, 0.0f);
        settle(window);
    }
}

TEST_F(LevelWindowsTest, WithTheTutorialTheMarketOpensOnlyWithGrassToSell)
{
    // The switch is made in the data folder before the game starts; the game is then started over
    // that data.
    test::switchTutorialOnIn(road.dataFolder());
    startWithWindows();
    sGameState& state = *sGameState::instance();
    cLevelInfo& window = *cLevelInfo::getInstance();
    // Grass is product 0. With none in stock the market flag stays at 1, whereas the same level
    // without the tutorial raises it to 2.
    for (const std::int32_t grass : {0, 5})
    {
        SCOPED_TRACE(grass);
        sLevelAvailableEvent level = makeLevel({{1, 2}});
        level.level_number = 3;
        announce(level);
        state.m_market_flag = 1;
        cWareHouse::getInstance()->setStock(0, grass);
        window.fadeIn();
        cLevelInfo::onOk(window.getOkButton());
        EXPECT_EQ(state.m_market_flag, grass == 0 ? 1 : 2);
        settle(window);
    }
}

TEST_F(LevelWindowsTest, TheLessonWindowOpenedForARunningLessonOnlyClosesOnOk)
{
    cGame& game = startWithWindows();
    sLevelAvailableEvent lesson = makeLesson(1);
    lesson.level_number = 2;
    // run marks the lesson as accepted before the window opens, which is what makes this OK a
    // plain close. Accepting level 2 here would raise the seeds flag from 0 to 2 and set the clock
    // back to 0; the two values set below would show either.
    run(lesson);
    sGameState& state = *sGameState::instance();
    state.m_seeds_flag = 0;
    cLevelInfoTutorialLesson& window = *cLevelInfoTutorialLesson::getInstance();
    window.fadeIn();
    state.m_level_clock = 12.0f;
    settle(window);
    clickOk(window);
    settle(window);
    EXPECT_GE(state.m_level_clock, 12.0f) << "the level clock runs on";
    EXPECT_EQ(state.m_seeds_flag, 0) << "the unlocks came with the first acceptance";
    EXPECT_FALSE(window.isShown());
    EXPECT_EQ(game.getPauseCount(), 0);
}

TEST_F(LevelWindowsTest, TheStatusWindowShowsDeliveredOverAnnouncedCounts)
{
    cGame& game = startWithWindows();
    run(makeLevel({{10, 2}, {5, kMoney}, {0, 3}, {4, 7}}, {{1, 300}}));
    // The arguments are product then count, the reverse of the task pairs: three pieces of product
    // 2 give 3/10. The money task is then complete with 5/5, but the level goes on because the
    // first task is still open.
    game.countLevelProduct(2, 3);
    game.countLevelMoney(5);
    cLevelStatus& window = *cLevelStatus::getInstance();
    window.fadeIn();
    EXPECT_EQ(window.getTaskRow(0).count->getText(), L"3/10");
    EXPECT_EQ(window.getTaskRow(1).count->getText(), L"5/5") << "a delivered task shows until the level ends";
    EXPECT_FALSE(window.getTaskRow(2).icon->isShown());
    EXPECT_TRUE(window.getBonusRow().time->isShown());
}

TEST_F(LevelWindowsTest, TheCompletionWindowLaysOutTheBonusesAlsoForALevelWithATimeAndMarksTheLevel)
{
    startWithWindows();
    sGameState& state = *sGameState::instance();
    // The fill alone marks the level as completed, with no opening and no OK. For 150 the window's
    // contents are checked but not a state entry, and level 7 must still hold its 2 after that
    // second fill.
    for (int number : {7, 150})
    {
        sLevelAvailableEvent level = makeLevel({{6, 2}}, {{4, 40}});
        level.level_number = number;
        level.level_time = {0, 10, 0};
        announce(level);
        cLevelComplete& window = *cLevelComplete::getInstance();
        ASSERT_NO_THROW(window.fillFromLevel());
        EXPECT_TRUE(window.getBonusRow().icons[0]->isShown());
        EXPECT_EQ(window.getBonusRow().counts[0]->getText(), L"40");
        EXPECT_FALSE(window.getBonusRow().time->isShown());
        // The completion writes the announced count alone, not delivered over announced as the
        // status window does.
        EXPECT_EQ(window.getTaskRow(0).count->getText(), L"6");
        EXPECT_EQ(window.getLevelText()->getText(), L"Well done! Every task is done.");
    }
    EXPECT_EQ(state.m_level_states[7], 2);
}

TEST_F(LevelWindowsTest, OkOnTheCompletionPaysEachPendingBonusOnceWithAFlightToTheHud)
{
    cGame& game = startWithWindows();
    Engine::cPicture money_text(nullptr);
    money_text.setPosition(Vector2(700.0f, 20.0f));
    Engine::cPicture experience_bar(nullptr);
    experience_bar.setPosition(Vector2(100.0f, 20.0f));
    // These links replace the ones the HUD set, so the flights aim at pictures with known
    // positions. They point at locals of this test, and the fixture clears them in TearDown.
    sGameViewLinks links;
    links.money_text = &money_text;
    links.experience_bar = &experience_bar;
    setGameViewLinks(links);

    sGameState& state = *sGameState::instance();
    state.setMoney(100, false);
    const int market_points = state.m_market_experience;
    // The market bonus is the level's first, the money its second.
    run(makeLevel({{2, 3}}, {{4, 30}, {1, 500}}));
    // Two pieces of product 3 finish the only task, {count 2, product 3}, and that ends the level.
    game.countLevelProduct(3, 2);
    EXPECT_EQ(state.m_level_announced, 0);
    cLevelComplete& window = *cLevelComplete::getInstance();
    EXPECT_TRUE(window.isShown()) << "the last delivery opens the completion";
    EXPECT_EQ(state.getMoney(), 100) << "nothing is paid when the window opens";
    const int completed = state.m_completed_levels;
    settle(window);
    cLevelComplete::onOk(window.getOkButton());
    // The second OK must pay nothing: 100 + 500 = 600, where a second payment would give 1100.
    cLevelComplete::onOk(window.getOkButton());
    EXPECT_EQ(state.getMoney(), 600);
    EXPECT_EQ(state.m_market_experience, market_points + 30);
    EXPECT_EQ(state.m_completed_levels, completed + 1);
    EXPECT_EQ(state.m_bonus_money, 0);
    // The flights hang under the window's parent, not under the window. The money flight comes
    // first although money is the level's second bonus, and getBonusIcon(true) finds the icon that
    // belongs to money.
    const std::vector<cSinusMoveEffect*> flights = flightsUnder(*window.getParent());
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_EQ(flights[0]->getPosition(), window.getBonusIcon(true)->getPosition()) << "money from the second icon";
    EXPECT_EQ(flights[0]->getTarget(), money_text.getPosition());
    EXPECT_EQ(flights[1]->getPosition(), window.getBonusIcon(false)->getPosition());
    EXPECT_EQ(flights[1]->getTarget(), experience_bar.getPosition());
    ProgramRoad::frame();
    EXPECT_TRUE(game.isSaveDue()) << "the closed level is saved at the next frame";
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return flightsUnder(*window.getParent()).empty(); }, 10.0f)) << "the flights land";
    settle(window);
    EXPECT_EQ(game.getPauseCount(), 0);
    // Loading waits until the frames above have run, because the save is only due after the first
    // of them, not written by OK itself.
    sGameState saved;
    ASSERT_TRUE(loadSavedGame(saved));
    EXPECT_EQ(saved.m_completed_levels, completed + 1) << "the save holds the closed level";
    EXPECT_EQ(saved.getMoney(), 600) << "with its bonuses paid once";
}

TEST_F(LevelWindowsTest, TheLessonCompletionKeepsTheTextOfItsLayout)
{
    startWithWindows();
    sLevelAvailableEvent lesson = makeLevel({}, {{2, 20}});
    lesson.tutorial_type = 0;
    run(lesson);
    cLevelInfoTutorialLessonComplete& window = *cLevelInfoTutorialLessonComplete::getInstance();
    window.fillFromLevel();
    // The announced level carries the text "Grow something." from makeLevel, so this text shows
    // that the fill left the layout's own one in place.
    EXPECT_EQ(window.getLevelText()->getText(), L"Well done! You have learnt something new.");
    EXPECT_EQ(cLevelInfoBase::getSensorId(window.getBonusRow().sensors[0]), 102);
}

TEST_F(LevelWindowsTest, ACharacterOutsideTheListShowsTheFirstOne)
{
    startWithWindows();
    cLevelInfo& window = *cLevelInfo::getInstance();
    ASSERT_EQ(window.getCharacterLookCount(), 5u);
    auto pictureFor = [&](int pic_index)
    {
        sLevelAvailableEvent level = makeLevel({{1, 2}});
        level.pic_index = pic_index;
        announce(level);
        window.fillFromLevel();
        return window.getLevelPicture()->getPicture();
    };
    Engine::cTexture* first = pictureFor(0);
    ASSERT_NE(first, nullptr);
    // Looks 0 and 3 must differ, or the two checks below would pass without any fallback. With
    // five looks, 9 lies past the end and -1 before the start.
    EXPECT_NE(pictureFor(3), first);
    EXPECT_EQ(pictureFor(9), first);
    EXPECT_EQ(pictureFor(-1), first);
}

TEST_F(LevelWindowsTest, ASecondWindowOfAKindIsRefused)
{
    cGame& game = startWithWindows();
    // The constructor throws a plain string, so the type has to be const char* for the check to
    // match. The refused object must not disturb the registered instance, which is asked for again
    // below.
    EXPECT_THROW(new cLevelComplete(&game), const char*);
    EXPECT_THROW(new cLevelTip(&game), const char*);
    EXPECT_NE(cLevelComplete::getInstance(), nullptr);
}

TEST_F(LevelWindowsTest, AcceptingTheMowingLevelBringsOutTheStarterScytheSparklingOverTheHud)
{
    startWithWindows();
    cActionArea* scythe = cFarm::getInstance()->getStarterScythe();
    ASSERT_NE(scythe, nullptr) << "a new farm has its starter scythe";
    // A hidden scythe gives the first acceptance something to bring out. The second pass finds it
    // shown, so the same level must add no sparkle.
    scythe->hide();
    cLevelInfo& window = *cLevelInfo::getInstance();
    Engine::cView& hud = *window.getParent();
    const auto sparkles = [&] { return test::childrenOfType<cNewControlEffect>(hud).size(); };
    for (const std::size_t expected : {1u, 0u})
    {
        SCOPED_TRACE(expected ? "the scythe comes out" : "the scythe is already out");
        sLevelAvailableEvent level = makeLevel({{1, 2}});
        level.level_number = 1;
        announce(level);
        window.fadeIn();
        cLevelInfo::onOk(window.getOkButton());
        EXPECT_TRUE(scythe->isShown());
        EXPECT_EQ(sparkles(), expected);
        settle(window);
        // The sparkles of the first pass have to be gone before the second pass counts, or its
        // expected 0 would fail on the old effect.
        EXPECT_TRUE(ProgramRoad::runUntil([&] { return sparkles() == 0; }, 10.0f)) << "the sparkles end";
    }
}

} // namespace
