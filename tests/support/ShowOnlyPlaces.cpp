/*
 * Builds a table of named places, each with a reason and a test that tells whether a screen point
 * lies there now. The tests combine two questions: which visible picture covers the point, and
 * which control, if any, would take the press there. Shops, windows and the HUD are looked up when
 * a test runs and not when the table is built, so the table may be made early, but an answer holds
 * only for the screen as it stands at that moment.
 */
#include "tests/support/ShowOnlyPlaces.h"

#include <algorithm>
#include <functional>

#include "engine/ui/cButton.h"
#include "engine/ui/cMovableBack.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cWareButton.h"
#include "game/farm/cPerson.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/play/cGameView.h"
#include "game/simulation/GameRules.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cTutorialManager.h"

namespace test
{
namespace
{

// Dereferenced without a null test, so the game view must exist. The callers below get here only
// once a control has been found under the point.
cGameView& hud()
{
    return *cGameView::getInstance();
}

// The line between HUD and scene: a point exactly on it counts as scene, since the ground test
// uses >= and the bar test uses <.
constexpr float kFarmTop = kBelowTheHud;

} // namespace

// The topmost control a press at the point lands on; null on bare ground.
const Engine::cButtonPrototype* topControlAt(const Vector2& point)
{
    // The list runs from the bottom control to the top one, so the last is the one a press
    // reaches.
    const std::vector<Engine::cButtonPrototype*> controls = test::controlsAt(point);
    return controls.empty() ? nullptr : controls.back();
}

namespace
{

// A shop on screen whose board lies under the point, with none of its controls there: the board
// between its cards.
bool onAShopsBoard(const Vector2& point)
{
    // A shop not yet created is a null entry here and is passed over in the loop.
    const Engine::cMovableBack* shops[] = {cSeedMarket::getInstance(), cInstrumentMarket::getInstance(),
                                           cBuildingMarket::getInstance()};
    for (const Engine::cMovableBack* shop : shops)
    {
        if (!shop || !shop->isVisible())
            continue;
        // The board is measured by the visible children of the back picture; one hit among them is
        // enough, and later misses do not clear it.
        bool on_board = false;
        shop->getBackPicture()->forEachChild(
            [&](Engine::cView* child)
            {
                const auto* part = dynamic_cast<const Engine::cControl*>(child);
                on_board = on_board || (part && part->isVisible() && controlContainsPoint(*part, point.x, point.y));
            });
        const Engine::cButtonPrototype* top = topControlAt(point);
        // Only a control of this same shop rules the point out. A control from elsewhere, or none,
        // still leaves it on the board.
        if (on_board && !(top && isWithin(top, shop)))
            return true;
    }
    return false;
}

// The seed shop's tab bar beside its one tab: the band of the board the tab stands in, with no control
// of the shop there.
bool onTheSeedShopsTabBar(const Vector2& point)
{
    const cSeedMarket* shop = cSeedMarket::getInstance();
    if (!shop || !shop->isVisible() || !onAShopsBoard(point))
        return false;
    // Only the height is compared, because onAShopsBoard has already kept the point on a board and
    // off the shop's controls. With a tab drawn from y = 100 to 130, a point at y = 115 counts at
    // whatever x the board reaches, edges included.
    const RectF tab = BubblePlacement::drawnRect(*shop->getShopTab());
    return point.y >= tab.top && point.y <= tab.bottom;
}

// A lesson's bubble whose picture, face or arrow lies under the point, with no control of its own there.
bool onALessonsBubble(const Vector2& point)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return false;
    // Both bubbles are looked at through their common base, and the hidden one is skipped.
    const cCommonTooltip* bubbles[] = {&tutorial->getCommonTooltip(), &tutorial->getComicsTooltip()};
    for (const cCommonTooltip* bubble : bubbles)
    {
        if (!bubble->isVisible())
            continue;
        const Engine::cControl* parts[] = {bubble->getTooltipImage(), bubble->getPersonage(), bubble->getArrow()};
        for (const Engine::cControl* part : parts)
            if (part && part->isVisible() && controlContainsPoint(*part, point.x, point.y))
            {
                // The first part under the point settles the answer for good: a control of the
                // bubble on top, such as its button, makes it false, and the other bubble is not
                // tried.
                const Engine::cButtonPrototype* top = topControlAt(point);
                return !(top && isWithin(top, bubble));
            }
    }
    return false;
}

// The windows that stand over a scene and hold it still: a press beside one of them, on the scene or the
// HUD, is the window's to answer.
std::vector<const Engine::cBack*> windowsOverTheScene()
{
    // The getters may give null for a window not created yet, which the loop below drops. The
    // result keeps this order, which says nothing of which window is drawn on top.
    const Engine::cBack* windows[] = {cExchange::getInstance(),         cAddLevelInfo::getInstance(),
                                      cAddLevelConfirm::getInstance(),  cLevelInfo::getInstance(),
                                      cLevelInfoTutorialLesson::getInstance(),
                                      cLevelInfoTutorialLessonComplete::getInstance(),
                                      cLevelComplete::getInstance(),    cLevelStatus::getInstance()};
    std::vector<const Engine::cBack*> shown;
    for (const Engine::cBack* window : windows)
        if (window && window->isVisible())
            shown.push_back(window);
    return shown;
}

// Such a window's board under the point (a picture of its background), with none of its controls there.
bool onAWindowsBoard(const Vector2& point)
{
    for (const Engine::cBack* window : windowsOverTheScene())
        for (const Engine::cView* decoration : window->getDecorations())
        {
            // Decorations that are not controls have no area to test and are skipped.
            const auto* picture = dynamic_cast<const Engine::cControl*>(decoration);
            if (!picture || !picture->isVisible() || !controlContainsPoint(*picture, point.x, point.y))
                continue;
            // As with the bubbles, the first picture hit decides: a control of the window on top
            // of it means the press has something to answer.
            const Engine::cButtonPrototype* top = topControlAt(point);
            return !(top && isWithin(top, window));
        }
    return false;
}

} // namespace

// The places of the screen that only show something: a press there has nothing to answer.
std::vector<sShowOnly> placesThatOnlyShow()
{
    // Turns a test on a control into a test on a point. The given test is copied into the result,
    // which outlives this call, and is never run on bare ground, so it can take a reference
    // without a null check. The spelled-out return type gives the different lambdas one common
    // type.
    const auto top_is = [](auto matches) -> std::function<bool(const Vector2&)>
    {
        return [matches](const Vector2& point)
        {
            const Engine::cButtonPrototype* top = topControlAt(point);
            return top && matches(*top);
        };
    };
    // Places can overlap: a point on the seed shop's tab bar also passes the test for an open
    // shop's board. The narrower entry stands first, so a search that stops at the first match
    // gets the more exact name; keep that order when adding places.
    return {
        {"a lesson's bubble", "the lesson's words, its tutor and its arrow: Continue, where it has one, answers",
         std::function<bool(const Vector2&)>(&onALessonsBubble)},
        {"the ground of a scene", "grass, paths and sky between the things of the scene: no work there",
         std::function<bool(const Vector2&)>([](const Vector2& point)
                                             { return point.y >= kFarmTop && !topControlAt(point) && !onAShopsBoard(point) &&
                                                      windowsOverTheScene().empty(); })},
        {"an open window's board", "the board of a window over the scene between its fields and buttons",
         std::function<bool(const Vector2&)>(&onAWindowsBoard)},
        {"a field of a window over the scene", "names what the field shows while the cursor rests on it",
         top_is(
             [](const Engine::cButtonPrototype& top)
             {
                 // A control counts as a mere field when it has no click callback, is a cButton
                 // and sits in one of the windows shown now; with a callback it would have
                 // something to do on a press.
                 const auto windows = windowsOverTheScene();
                 return !top.getClickCallback() && dynamic_cast<const Engine::cButton*>(&top) &&
                        std::any_of(windows.begin(), windows.end(),
                                    [&](const Engine::cBack* window) { return isWithin(&top, window); });
             })},
        {"the HUD's bar", "the panel behind the HUD's controls",
         std::function<bool(const Vector2&)>([](const Vector2& point) { return point.y < kFarmTop && !topControlAt(point); })},
        {"the seed shop's tab bar", "the strip beside the shop's one tab: there is no other list to switch to",
         std::function<bool(const Vector2&)>(&onTheSeedShopsTabBar)},
        {"an open shop's board", "the shop's board between its cards and buttons", std::function<bool(const Vector2&)>(&onAShopsBoard)},
        {"the money", "shows the full amount while the cursor rests on it",
         top_is([](const Engine::cButtonPrototype& top) { return &top == hud().getMoneyHelpButton(); })},
        {"the warehouse's button", "shows what the warehouse holds while the cursor rests on it",
         top_is([](const Engine::cButtonPrototype& top) { return &top == hud().getWareButton(); })},
        {"the level badge", "shows the farm's level",
         top_is([](const Engine::cButtonPrototype& top) { return top.getParent() == hud().getExperiencePlate(); })},
        {"the button of the scene on screen", "pressed in, it shows where the player is",
         top_is(
             [](const Engine::cButtonPrototype& top)
             {
                 // A negative scene means none is on show, and is ruled out before it can serve as
                 // an index. The button must be disabled too: while enabled, it still has a press
                 // to answer.
                 const int scene = test::readAnswerMarks().scene;
                 return scene >= 0 && &top == hud().getSceneButton(scene) && !top.isEnabled();
             })},
        {"a task of the level's aim", "shows what the level asks for and how much is done",
         top_is([](const Engine::cButtonPrototype& top)
                { return cAim::getInstance() && isWithin(&top, cAim::getInstance()) &&
                         &top != cAim::getInstance()->getTaskButton(); })},
        {"the seed shop's tab", "names the list on show: the shop's one list",
         top_is([](const Engine::cButtonPrototype& top)
                { return cSeedMarket::getInstance() && &top == cSeedMarket::getInstance()->getShopTab() && !top.isEnabled(); })},
        {"the farmer", "the player's hand on the farm: he shows what he holds and does",
         top_is([](const Engine::cButtonPrototype& top) { return dynamic_cast<const cPerson*>(&top) != nullptr; })},
    };
}

} // namespace test
