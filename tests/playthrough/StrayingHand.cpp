/*
 * Makes the slips a real player makes on the running game: a wrong card or plot, several orders at
 * once, a press at a bad moment, a game left and resumed. The entry point takes one mistake, turns
 * it down when no game runs or an award is up, and hands it to the method that plays it. That
 * method reads the current screen through the game's singletons, gathers what could be pressed,
 * lets the shared random generator choose where there is a choice, and clicks through the program
 * road. False means the mistake was not completed, so the caller may try another one or wait for a
 * better moment. Each press is noted before it is made, in a short journal that tells what led up
 * to a failure.
 */
#include "tests/playthrough/StrayingHand.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cYesNo.h"
#include "game/awards/cAwards.h"
#include "game/economy/TradeSlots.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cWareHouse.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cMainMenu.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ScreenPoints.h"

namespace test
{

namespace
{

// How long he looks at a scene or shop he opened before he leaves it: game seconds.
constexpr float kLookAround = 3.0f;
// The most plots one string of orders presses.
constexpr int kMostQueuedPlots = 4;

bool strayShown(const Engine::cView* view)
{
    // Null counts as not shown, so the result of a getInstance call can be passed in unchecked.
    return view && view->isVisible();
}

bool strayStill(const Engine::cMovableBack* scene)
{
    // A scene still sliding counts as not there yet, so no press is aimed at a card that is moving
    // under the cursor.
    return strayShown(scene) && !scene->isMoving();
}

sGameState& strayState()
{
    // Dereferenced without a check: call it only while a game state exists.
    return *sGameState::instance();
}

cCommonTooltip* strayBubble()
{
    // Null when there is no tutorial, when no step is showing, or when the step's bubble is
    // hidden. A bubble that is still fading is returned too, so callers that care must ask
    // isFading themselves.
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return nullptr;
    // The scenario step speaks through the comics tooltip, every other step through the common
    // one; callers get their shared base and need not know which.
    cCommonTooltip& bubble = tutorial->getCurrentStep() == cTutorialManager::kScenarioTooltip
                                 ? static_cast<cCommonTooltip&>(tutorial->getComicsTooltip())
                                 : tutorial->getCommonTooltip();
    return bubble.isVisible() ? &bubble : nullptr;
}

// The farm is the scene in front: neither the market nor production is up.
bool strayFarmInFront()
{
    // The farm being visible does not settle the matter, so the two other scenes are ruled out as
    // well.
    return strayShown(cFarm::getInstance()) && !strayShown(cMarket::getInstance()) &&
           !strayShown(cManufacture::getInstance());
}

void strayCopyIfThere(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // The target is removed first, so a missing source leaves a missing target and not an older
    // file. When a save is put back, this also takes away a backup that did not exist at the
    // moment it was set aside. Failures of the removal and the copy are ignored.
    std::error_code ignored;
    std::filesystem::remove(to, ignored);
    if (std::filesystem::exists(from))
        std::filesystem::copy_file(from, to, ignored);
}

// The controls but the one a showing bubble's arrow points at, as the latest frame draws it: the siblings
// of its target.
std::vector<const Engine::cControl*> besideTheArrow(const std::vector<const Engine::cControl*>& controls)
{
    if (!strayBubble())
        return controls;
    // Earlier drawings are forgotten and one frame is run, so the tip read next belongs to the
    // bubble as it stands now. The game therefore moves on by a frame whenever a bubble shows.
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    Vector2 tip;
    if (!drawnArrowTip(tip))
        return controls;
    // With three cards and the tip inside the second, the first and third remain. If the target
    // was the only control, the list comes back empty, and callers take that as no occasion for a
    // slip.
    std::vector<const Engine::cControl*> siblings;
    for (const Engine::cControl* control : controls)
        if (!BubblePlacement::drawnRect(*control).contains(tip))
            siblings.push_back(control);
    return siblings;
}

} // namespace

const char* StrayingHand::name(Mistake mistake)
{
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added mistake that has no name here.
    switch (mistake)
    {
    case Mistake::Sibling:
        return "the target's sibling";
    case Mistake::QueueOfOrders:
        return "a queue of orders";
    case Mistake::SceneOpenedAndLeft:
        return "another scene or shop opened and left";
    case Mistake::BubbleBody:
        return "a press on the bubble's body";
    case Mistake::PressWhileFadingIn:
        return "a press on a window fading in";
    case Mistake::LeftAndResumed:
        return "left to the main menu and resumed";
    case Mistake::KilledAndResumed:
        return "killed and resumed";
    }
    return "?";
}

template <class List> auto StrayingHand::pick(const List& list) -> decltype(list[0])
{
    // The list must not be empty: size() - 1 would wrap round to a huge index. Both bounds are
    // inclusive, so three items give 0, 1 or 2.
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(m_random)];
}

void StrayingHand::note(const std::string& what)
{
    // The time is cut to whole game seconds, so 12.9 is noted as 12. The length is checked after
    // the push, so the thirteenth note drops the oldest and twelve remain.
    m_journal.push_back(std::to_string(int(ProgramRoad::now())) + " s: " + what);
    if (m_journal.size() > 12)
        m_journal.pop_front();
    if (std::getenv("FARM_PLAYTHROUGH_TRACE"))
        std::cout << "strays: " << m_journal.back() << std::endl;
}

void StrayingHand::press(const Engine::cControl* control, const std::string& what)
{
    // Noted before the click, so the journal names the press even when the click brings the run
    // down.
    note(what);
    m_road.click(control);
}

void StrayingHand::pressAt(const Vector2& point, const std::string& what)
{
    // Takes a bare point instead of a control, for slips where the exact spot matters or the
    // target is not ready to be clicked.
    note(what);
    m_road.handClickAt(point);
}

bool StrayingHand::make(Mistake mistake)
{
    // These conditions hold for all mistakes; what a single mistake needs on screen is checked in
    // its own method.
    if (!cGame::getInstance() || strayShown(cAwards::getInstance()))
        return false;
    bool made = false;
    switch (mistake)
    {
    case Mistake::Sibling:
        made = pressSibling();
        break;
    case Mistake::QueueOfOrders:
        made = queueOrders();
        break;
    case Mistake::SceneOpenedAndLeft:
        made = openAndLeave();
        break;
    case Mistake::BubbleBody:
        made = pressBubbleBody();
        break;
    case Mistake::PressWhileFadingIn:
        made = pressFadingWindow();
        break;
    case Mistake::LeftAndResumed:
    case Mistake::KilledAndResumed:
        made = leaveAndResume(mistake == Mistake::KilledAndResumed);
        break;
    }
    // Only completed mistakes are counted. A leave that got stuck halfway has already pressed
    // buttons but still answers false.
    m_made += made ? 1 : 0;
    // The cursor is moved away so that it does not go on hovering over the last thing pressed.
    if (made)
        m_road.moveMouse(kRest);
    return made;
}

bool StrayingHand::pressSibling()
{
    // The window in front first: a shop's cards, the stall's wares; then the scene's own places.
    if (cBuildingMarket* shop = cBuildingMarket::getInstance(); strayStill(shop))
    {
        std::vector<int> cards;
        for (int type = 1; type < cBuildingMarket::kTypeCount; ++type)
        {
            // A negative m_building_card lets any visible, clickable card through; otherwise only
            // that type qualifies. With 3 set, card 3 is pressed or nothing is.
            const Engine::cAnimButton* card = shop->getSlot(type).preview;
            if (card && card->isVisible() && card->isClickable() &&
                (m_building_card < 0 || m_building_card == type))
                cards.push_back(type);
        }
        if (cards.empty())
            return false;
        const int type = pick(cards);
        press(shop->getSlot(type).preview, "building card " + std::to_string(type));
        return true;
    }
    if (cSeedMarket* shop = cSeedMarket::getInstance(); strayStill(shop))
    {
        std::vector<const Engine::cControl*> cards;
        for (std::size_t slot = 0; slot < cSeedMarket::kSlotCount; ++slot)
            if (const Engine::cAnimButton* card = shop->getSlot(slot).substrate; card && card->isVisible())
                cards.push_back(card);
        cards = besideTheArrow(cards);
        if (cards.empty())
            return false;
        press(pick(cards), "a seed card");
        return true;
    }
    // The stall is a window that fades and does not slide, so it is asked about fading where the
    // scenes are asked about moving.
    if (cExchange* stall = cExchange::getInstance(); strayShown(stall) && !stall->isFading())
    {
        std::vector<const Engine::cControl*> wares;
        for (std::size_t slot = 0; slot < stall->getWareSlotCount(); ++slot)
            if (const Engine::cAnimButton* sensor = stall->getWareSlot(slot).sensor;
                sensor && sensor->isVisible())
                wares.push_back(sensor);
        wares = besideTheArrow(wares);
        if (wares.empty())
            return false;
        press(pick(wares), "a ware");
        return true;
    }
    if (cManufacture* area = cManufacture::getInstance(); strayStill(area))
    {
        // Another free place of his than the first, the one the lessons point at.
        std::vector<int> places;
        for (int place = 1; place < int(kPlaceCount); ++place)
        {
            // The saved record and the house view share one index. The record tells that the place
            // is the player's and still empty, the view that it can be seen and pressed.
            const sProductionPlace& record = strayState().m_places[std::size_t(place)];
            if (record.type == sProductionPlace::kEmpty && record.state == sProductionPlace::kPlayersPlace &&
                area->getHouse(place) && area->getHouse(place)->isVisible())
                places.push_back(place);
        }
        if (places.empty())
            return false;
        const int place = pick(places);
        press(area->getHouse(place), "production place " + std::to_string(place));
        return true;
    }
    if (cMarket* market = cMarket::getInstance(); strayStill(market))
    {
        std::vector<const Engine::cControl*> customers;
        for (const cCustomer* customer : market->getCustomerViews())
            if (customer && customer->isVisible())
                customers.push_back(customer);
        customers = besideTheArrow(customers);
        if (customers.empty())
            return false;
        press(pick(customers), "a customer");
        return true;
    }
    if (strayFarmInFront())
    {
        std::vector<cFarmField*> owned;
        cFarm::getInstance()->getOwnedFields(owned);
        const std::vector<const Engine::cControl*> plots = besideTheArrow({owned.begin(), owned.end()});
        if (plots.empty())
            return false;
        // The cast down holds because the list was filled from farm fields alone and
        // besideTheArrow only leaves entries out.
        const auto* plot = static_cast<const cFarmField*>(pick(plots));
        press(plot, "plot " + std::to_string(plot->getId()));
        return true;
    }
    return false;
}

// Presses two to four plots in a row without waiting for the farmer to finish any of them, so that
// orders pile up.
bool StrayingHand::queueOrders()
{
    if (!strayFarmInFront() || strayShown(cSeedMarket::getInstance()) ||
        strayShown(cInstrumentMarket::getInstance()))
        return false;
    std::vector<cFarmField*> owned;
    cFarm::getInstance()->getOwnedFields(owned);
    std::vector<const cFarmField*> ripe;
    for (const cFarmField* plot : owned)
        if (plot->isRipe())
            ripe.push_back(plot);
    // With ripe plots he mows: the scythe first, when his hands are empty of it.
    const std::vector<const cFarmField*>& plots =
        ripe.empty() ? std::vector<const cFarmField*>(owned.begin(), owned.end()) : ripe;
    if (plots.empty())
        return false;
    sGameState& s = strayState();
    // The scythe is pressed only when something is ripe and he is not mowing already. If none is
    // visible, the plots are pressed all the same.
    if (!ripe.empty() && !s.isScytheJob())
        if (const sPlacedObject* scythe = s.findBestScythe();
            scythe && scythe->view && scythe->view->isVisible())
            press(scythe->view, "the scythe, to mow");
    const int count = std::uniform_int_distribution<int>(2, kMostQueuedPlots)(m_random);
    for (int order = 0; order < count; ++order)
    {
        // The index wraps round when there are fewer plots than orders: four orders on two plots
        // press the first, second, first and second, so one plot can be ordered twice.
        const cFarmField* plot = plots[std::size_t(order) % plots.size()];
        press(plot, "plot " + std::to_string(plot->getId()) + " queued");
    }
    return true;
}

bool StrayingHand::openAndLeave()
{
    cGameView* view = cGameView::getInstance();
    // An open shop or stall stands in front of the scene buttons, so nothing else is opened from
    // there.
    if (!view || strayShown(cSeedMarket::getInstance()) || strayShown(cInstrumentMarket::getInstance()) ||
        strayShown(cBuildingMarket::getInstance()) || strayShown(cExchange::getInstance()))
        return false;
    const int here = strayShown(cMarket::getInstance())        ? cGameView::MarketScene
                     : strayShown(cManufacture::getInstance()) ? cGameView::ManufactureScene
                                                               : cGameView::FarmScene;
    // A shop from the farm, or another scene.
    std::vector<int> choices;
    for (int scene = 0; scene < cGameView::SceneCount; ++scene)
        if (scene != here)
            choices.push_back(scene);
    // The shops are numbered just past the last scene, so a single draw chooses among scenes and
    // shops alike.
    constexpr int kSeedShop = cGameView::SceneCount;
    constexpr int kToolShop = cGameView::SceneCount + 1;
    if (here == cGameView::FarmScene)
    {
        choices.push_back(kSeedShop);
        choices.push_back(kToolShop);
    }
    const int choice = pick(choices);
    if (choice == kSeedShop || choice == kToolShop)
    {
        cFarm* farm = cFarm::getInstance();
        press(choice == kSeedShop ? static_cast<const Engine::cControl*>(farm->getSeedBuyButton())
                                  : static_cast<const Engine::cControl*>(farm->getInstrumentBuyButton()),
              choice == kSeedShop ? "the seed shop, to look" : "the tool shop, to look");
        ProgramRoad::runSeconds(kLookAround);
        // Only a shop that stands still with its cancel button visible is closed. If the press
        // opened nothing, the slip still counts, since the press was made.
        if (cSeedMarket* shop = cSeedMarket::getInstance();
            strayStill(shop) && shop->getCancelButton()->isVisible())
            press(shop->getCancelButton(), "the seed shop left");
        if (cInstrumentMarket* shop = cInstrumentMarket::getInstance();
            strayStill(shop) && shop->getCancelButton()->isVisible())
            press(shop->getCancelButton(), "the tool shop left");
        return true;
    }
    press(view->getSceneButton(choice), "scene " + std::to_string(choice) + ", to look");
    ProgramRoad::runSeconds(kLookAround);
    // Returning to the starting scene leaves the scripted player where he was before the slip.
    press(view->getSceneButton(here), "back to scene " + std::to_string(here));
    return true;
}

bool StrayingHand::pressBubbleBody()
{
    const cCommonTooltip* bubble = strayBubble();
    // A bubble still fading is left to pressFadingWindow, so the two mistakes stay apart.
    if (!bubble || bubble->isFading())
        return false;
    // Its words: the upper part of the bubble, above its Continue.
    const RectF drawn = BubblePlacement::drawnRect(*bubble->getTooltipImage());
    // Three tenths of the way down from the top: a bubble drawn from 100 to 300 is pressed at 160,
    // above its middle at 200.
    pressAt(Vector2(drawn.center().x, drawn.top + (drawn.bottom - drawn.top) * 0.3f), "the bubble's words");
    return true;
}

bool StrayingHand::pressFadingWindow()
{
    // The bubble's picture, a level window's OK, the letter flying in.
    std::vector<const Engine::cControl*> fading;
    if (const cCommonTooltip* bubble = strayBubble(); bubble && bubble->isFading())
        fading.push_back(bubble->getTooltipImage());
    // The casts give the four windows one common type, which a braced list in a range-for needs.
    for (const cLevelInfoBase* window :
         {static_cast<const cLevelInfoBase*>(cLevelInfo::getInstance()),
          static_cast<const cLevelInfoBase*>(cLevelInfoTutorialLesson::getInstance()),
          static_cast<const cLevelInfoBase*>(cLevelComplete::getInstance()),
          static_cast<const cLevelInfoBase*>(cLevelInfoTutorialLessonComplete::getInstance())})
        if (strayShown(window) && window->isFading())
            fading.push_back(window->getOkButton());
    if (const cTaskLetter* letter = cTaskLetter::getInstance();
        strayShown(letter) && letter->getState() == cTaskLetter::FlyingIn)
        fading.push_back(letter);
    if (fading.empty())
        return false;
    const Engine::cControl* window = pick(fading);
    // The rectangle is taken as drawn at this moment, which matters for the letter, as it is still
    // in flight.
    pressAt(BubblePlacement::drawnRect(*window).center(), "a window fading in");
    return true;
}

bool StrayingHand::leaveAndResume(bool killed)
{
    cGameView* view = cGameView::getInstance();
    if (!view || strayShown(cGameMenu::getInstance()))
        return false;
    // A killed game leaves only what it saved while it played: that is kept aside before the leave saves.
    const std::filesystem::path save = ProgramRoad::userFile(savePath());
    std::filesystem::path backup = save;
    backup += ".bak";
    const std::filesystem::path kept = save.string() + ".before-the-kill";
    const std::filesystem::path kept_backup = backup.string() + ".before-the-kill";
    // Without a save on disk there is nothing to go back to, so the kill becomes an ordinary
    // leave. Otherwise the restoring step would find no kept copy and delete the save.
    killed = killed && std::filesystem::exists(save);
    if (killed)
    {
        strayCopyIfThere(save, kept);
        strayCopyIfThere(backup, kept_backup);
    }
    press(view->getMenuButton(), killed ? "the menu, and the game killed from there" : "the menu, to leave");
    // Each step of the leave waits until its window is visible and no longer fading. A wait that
    // runs out is noted and ends the attempt with the game wherever it then stands.
    if (!ProgramRoad::runUntil(
            []
            {
                return cGameMenu::getInstance() && cGameMenu::getInstance()->isVisible() &&
                       !cGameMenu::getInstance()->isFading();
            },
            5.0f))
    {
        note("the menu did not open");
        return false;
    }
    press(cGameMenu::getInstance()->getButton(cGameMenu::MainMenu), "Main menu");
    // "Leave the game for the main menu?": Yes, once it stands.
    if (!ProgramRoad::runUntil(
            []
            {
                const Engine::cYesNo* question = getLeaveQuestion();
                return question && question->isVisible() && !question->isFading();
            },
            5.0f))
    {
        note("no question before the main menu");
        return false;
    }
    press(getLeaveQuestion()->getYesButton(), "Yes, leave");
    // Both must hold: the main menu is up and the game object is gone. Only then can the files be
    // replaced without the old game still being there.
    if (!ProgramRoad::waitForScreen<cMainMenu>() || cGame::getInstance())
    {
        note("the game was not left");
        return false;
    }
    // This comes after the leave has written its save and before the game starts again. If the
    // last save during play was at 100 seconds and the leave saved at 130, the files of 100 return
    // and the last 30 seconds are lost, as after a real kill.
    if (killed)
    {
        strayCopyIfThere(kept, save);
        strayCopyIfThere(kept_backup, backup);
    }
    // The state in memory is reset before the start, so that the resumed game does not simply
    // carry on with what the old one left there.
    strayState().reset(true);
    note("Start, to resume");
    m_road.startGame();
    return true;
}

} // namespace test
