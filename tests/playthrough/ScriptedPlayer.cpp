#include "tests/playthrough/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <tuple>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/cComplexButton.h"
#include "game/play/cGame.h"
#include "game/simulation/cGameTables.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/TradeRules.h"
#include "game/economy/WarehouseTransfer.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cProductButton.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwards.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/tutorial/TutorialSteps.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ScreenPoints.h"

namespace test
{

namespace
{

// A bought seed package is set down on the open ground (kOpenGround), the first at the right and each
// further one a package's width to the left of those still lying there. The cursor rests at kRest.
constexpr float kPackageSpacing = 56.0f;
constexpr int kPackagePlaces = 6;
constexpr std::int32_t kGrass = 0;
constexpr int kHayBarn = 0;
// Units of a product that make a walk to the stall worth it while it still has goods on show.
constexpr std::int32_t kStallHandful = 5;
// Clicks on one ware slot at most in a visit: the series moves 1, 1, 2, 2, 2, 3 ... units a click.
constexpr int kMostClicksPerWare = 40;
// Game seconds between two walks to production.
constexpr float kProductionVisitEvery = 10.0f;
// Plots dug and sown in a row before they are watered: about what one pot waters.
constexpr int kPlotsPerRound = 4;
// The step that points at a dry plot: water it.

sGameState& state() { return *sGameState::instance(); }

// Where a player clicks a control he sees: its centre, but a stall stands on its foot and is drawn
// half its height above its position, and a customer with a contract answers on the sign over his head.
Vector2 seenAt(const Engine::cControl& control)
{
    if (const auto* customer = dynamic_cast<const cCustomer*>(&control); customer && customer->getTaskSign()->isVisible())
        return customer->getTaskSign()->getPosition();
    if (dynamic_cast<const cCounter*>(&control))
        return control.getPosition() - Vector2(0.0f, control.getSize().y * 0.5f);
    return control.getPosition();
}

constexpr int kStallLessonFirstStep = 12;
constexpr int kStallLessonLastStep = 19;

bool tutorialOn() { return cTutorialManager::getInstance() && cTutorialManager::getInstance()->isEnabled(); }

// With the tutorial on, the player first stocks his stall the way the stall lesson shows him.
bool stallLessonAhead() { return tutorialOn() && !cTutorialManager::isStepDone(kStallLessonLastStep); }

// A place on the open ground where no seed package lies yet: a click there sets the new one down
// instead of taking up one lying under it.
Vector2 freeGroundForPackage()
{
    const sGameState& s = *sGameState::instance();
    for (int place = 0; place < kPackagePlaces; ++place)
    {
        const Vector2 at = kOpenGround - Vector2(kPackageSpacing * static_cast<float>(place), 0.0f);
        const bool taken = std::any_of(s.m_objects.begin(), s.m_objects.end(),
                                       [&at](const sPlacedObject& object)
                                       {
                                           return object.kind == sPlacedObject::kSeedPackage &&
                                                  object.drag_state == sPlacedObject::kLying &&
                                                  std::abs(object.position.x - at.x) < kPackageSpacing &&
                                                  std::abs(object.position.y - at.y) < kPackageSpacing;
                                       });
        if (!taken)
            return at;
    }
    return kOpenGround;
}

// The stall lesson is given in the market, from the stall to its last step, which leads back to the
// farm; without goods to put on the shelf the player fetches some first.
bool stallLessonUnderway()
{
    return tutorialOn() && cTutorialManager::isStepDone(kStallLessonFirstStep) && stallLessonAhead() &&
           (state().getTotalStock() > 0 || cTutorialManager::isStepDone(kStallLessonFirstStep + 2));
}

bool windowUp(const Engine::cView* window) { return window && window->isVisible(); }

bool shownAndStill(const cLevelInfoBase* window) { return window && window->isFullyShown(); }

cFarmField* firstOwned(const std::function<bool(const cFarmField&, const sFieldState&)>& wanted)
{
    cFarm* farm = cFarm::getInstance();
    if (!farm)
        return nullptr;
    std::vector<cFarmField*> owned;
    farm->getOwnedFields(owned);
    for (cFarmField* plot : owned)
        if (wanted(*plot, state().m_fields[static_cast<std::size_t>(plot->getId())]))
            return plot;
    return nullptr;
}

bool farmerFree()
{
    const sGameState& s = state();
    return !s.isPersonBusy() && s.m_person_mode == sGameState::kModeIdle && s.isTaskQueueEmpty() &&
           !s.m_current_task.isActive();
}

// The price of the next plots the farm offers.
std::int32_t farmPlotPrice()
{
    cGame& game = *cGame::getInstance();
    const int next = state().m_owned_field_count + 1;
    return next < game.getFieldUpgradeCount() ? game.getFieldUpgradeInfo(next).cost : 0;
}


} // namespace

std::string ScriptedPlayer::describeState()
{
    const sGameState& s = state();
    std::ostringstream text;
    text << "level " << s.m_level.level_number << " announced " << int(s.m_level_announced) << " accepted "
         << int(s.m_level_accepted) << ", completed " << s.m_completed_levels << ", scenario clock "
         << s.m_scenario_clock << ", level clock " << s.m_level_clock << ", money " << s.m_money << ", goals";
    for (const sLevelGoal& goal : s.m_level_goals)
        if (goal.count != 0)
            text << " " << goal.count << "x" << goal.product;
    text << ", game time " << ProgramRoad::now();
    if (const cGame* game = cGame::getInstance())
        text << ", pause " << game->getPauseCount() << (game->isEnabled() ? "" : " (game disabled)");
    if (const cTutorialManager* tutorial = cTutorialManager::getInstance())
        text << ", tutorial " << (tutorial->isEnabled() ? "on" : "off") << " step " << tutorial->getCurrentStep();
    text << ", farmer mode " << s.m_person_mode << " holds " << s.m_job_kind << " tasks " << s.m_tasks.size()
         << ", stock grass " << s.getStock(0) << " wheat " << s.getStock(1) << " hay " << s.getStock(51);
    text << ", owned plots (state/crop)";
    firstOwned(
        [&text](const cFarmField&, const sFieldState& field)
        {
            text << " " << field.state << "/" << field.crop;
            return false;
        });
    text << ", flags market " << s.m_market_flag << " seeds " << s.m_seeds_flag << " production "
         << s.m_manufacture_flag << " shop " << s.m_building_shop_flag << ", stall";
    for (const sShelf& shelf : s.m_counters[0].shelf)
        if (shelf.product >= 0)
            text << " " << shelf.count << "x" << shelf.product;
    text << ", customers every " << s.m_customer_interval << " s:";
    for (const sCustomerState& customer : s.m_customers)
        text << " " << (customer.is_task ? "contract " : "") << "state " << customer.state << " wants "
             << customer.product << (customer.served ? " served" : "");
    text << ", windows:";
    if (windowUp(cAwards::getInstance()))
        text << " awards";
    if (windowUp(cTaskLetter::getInstance()))
        text << " letter(" << cTaskLetter::getInstance()->getState() << ")";
    for (const cLevelInfoBase* window :
         std::initializer_list<const cLevelInfoBase*>{cLevelInfo::getInstance(), cLevelInfoTutorialLesson::getInstance(),
                                                      cLevelComplete::getInstance(),
                                                      cLevelInfoTutorialLessonComplete::getInstance()})
        if (windowUp(window))
            text << " level-window";
    if (windowUp(cSeedMarket::getInstance()))
        text << " seed-shop";
    if (windowUp(cInstrumentMarket::getInstance()))
        text << " tool-shop";
    if (windowUp(cBuildingMarket::getInstance()))
        text << " building-shop";
    if (windowUp(cMarket::getInstance()))
        text << " market";
    if (windowUp(cManufacture::getInstance()))
        text << " production";
    return text.str();
}

bool ScriptedPlayer::playUntil(const std::function<bool()>& condition, float seconds, const std::string& what)
{
    const bool reached = ProgramRoad::runUntil(
        [&]
        {
            if (condition())
                return true;
            act();
            return condition();
        },
        seconds);
    if (!reached)
    {
        m_report = "waited " + std::to_string(int(seconds)) + " s for " + what + ": " + describeState() +
                   "\nlast actions:";
        for (const std::string& action : m_journal)
            m_report += "\n  " + action;
    }
    return reached;
}

bool ScriptedPlayer::fresh(const std::string& action)
{
    // The same click again within a few seconds did nothing the first time: the game refused it (a
    // tutorial lesson asks for something else, a full warehouse); the player does something else.
    const float now = ProgramRoad::now();
    if (action == m_last_try && now < m_last_try_time + 4.0f)
        return false;
    m_last_try = action;
    m_last_try_time = now;
    return true;
}

void ScriptedPlayer::note(const std::string& action)
{
    // The same action frame after frame is one line with its count.
    if (action == m_last_note && !m_journal.empty())
    {
        ++m_note_repeats;
        m_journal.back() = std::to_string(int(ProgramRoad::now())) + " s: " + action + " (x" +
                           std::to_string(m_note_repeats) + ")";
        return;
    }
    m_last_note = action;
    m_note_repeats = 1;
    m_journal.push_back(std::to_string(int(ProgramRoad::now())) + " s: " + action);
    if (m_journal.size() > 16)
        m_journal.pop_front();
    if (std::getenv("FARM_PLAYTHROUGH_TRACE"))
        std::cout << m_journal.back() << std::endl;
}

void ScriptedPlayer::act()
{
    if (!cGame::getInstance())
        return;
    if (answerWindows())
        return;
    if (cGame::getInstance()->isPaused())
        return;
    if (visitNewScenes())
        return;
    if (m_selling && !stallLessonAhead() && keepTheStall())
        return;
    if (buyPlots())
        return;
    if (keepProduction())
        return;
    if (visitToolShop())
        return;
    workTheFarm();
}

bool ScriptedPlayer::answerWindows()
{
    if (windowUp(cAwards::getInstance()))
    {
        m_road.answerAwardOnScreen();
        return true;
    }
    // An award flying to its place takes no clicks: he watches it land before he clicks again.
    if (const cAwardManager* awards = cAwardManager::getInstance(); awards && awards->getFlyingAward())
        return true;
    if (followTheLesson())
        return true;
    sGameState& s = state();
    // A level's letter opens its announcement; OK accepts it.
    // The announcement also comes back from the goal panel's task button: OK closes it again.
    for (cLevelInfoBase* announcement : {static_cast<cLevelInfoBase*>(cLevelInfo::getInstance()),
                                         static_cast<cLevelInfoBase*>(cLevelInfoTutorialLesson::getInstance())})
        if (shownAndStill(announcement))
        {
            note("OK on level " + std::to_string(s.m_level.level_number));
            m_road.click(announcement->getOkButton());
            return true;
        }
    if (s.m_level_announced && !s.m_level_accepted)
    {
        cLevelInfoBase* announcement = s.m_level.tutorial_type == -1
                                           ? static_cast<cLevelInfoBase*>(cLevelInfo::getInstance())
                                           : static_cast<cLevelInfoBase*>(cLevelInfoTutorialLesson::getInstance());
        cTaskLetter* letter = cTaskLetter::getInstance();
        if (letter && letter->getState() == cTaskLetter::Shown && !windowUp(announcement))
        {
            note("the letter");
            m_road.click(letter);
            rest();
            return true;
        }
    }
    for (cLevelInfoBase* completion : {static_cast<cLevelInfoBase*>(cLevelComplete::getInstance()),
                                       static_cast<cLevelInfoBase*>(cLevelInfoTutorialLessonComplete::getInstance())})
        if (shownAndStill(completion))
        {
            note("OK on the completion");
            m_road.click(completion->getOkButton());
            return true;
        }
    // In the tool shop, opened by its lesson or by him, he buys a better scythe when he has the money for
    // it and for what he saves for; otherwise he closes the shop again.
    if (cInstrumentMarket* tools = cInstrumentMarket::getInstance();
        windowUp(tools) && !tools->isMoving() && tools->getCancelButton()->isEnabled())
    {
        // A purchase closes the shop: one that stays open refused the click, and he leaves.
        Engine::cAnimButton* scythe = betterScytheOnOffer(*tools);
        if (scythe && fresh("buy a better scythe"))
        {
            note("a better scythe bought");
            const std::int32_t money = s.getMoney();
            m_road.click(scythe);
            m_tools_bought += s.getMoney() < money ? 1 : 0;
        }
        else
        {
            note("the tool shop closed");
            m_road.click(tools->getCancelButton());
        }
        rest();
        return true;
    }
    // A contract offered or due: yes.
    if (cMarket* market = cMarket::getInstance())
        for (cKontraktDialog* dialog : {static_cast<cKontraktDialog*>(market->getOfferDialog()),
                                        static_cast<cKontraktDialog*>(market->getDeliveryDialog())})
            if (dialog && dialog->isFullyShown())
            {
                note(dialog->getYesButton()->isClickable() ? "yes to the contract" : "no to the contract");
                m_road.click(dialog->getYesButton()->isClickable() ? dialog->getYesButton() : dialog->getNoButton());
                return true;
            }
    return false;
}

bool ScriptedPlayer::followTheLesson()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return false;
    const int step = tutorial->getCurrentStep();
    cCommonTooltip& bubble = step == cTutorialManager::kScenarioTooltip
                                 ? static_cast<cCommonTooltip&>(tutorial->getComicsTooltip())
                                 : tutorial->getCommonTooltip();
    if (!bubble.isVisible())
        return false;
    if (bubble.isFading())
        return true;
    // A bubble that only tells something is read and answered with Continue.
    Engine::cTextAnimButton* go_on = bubble.getContinueButton();
    if (go_on && go_on->isVisible() && go_on->isEnabled())
    {
        note("continue on tutorial step " + std::to_string(step));
        m_road.click(go_on);
        rest();
        return true;
    }
    if (bubble.getTooltipType() != cCommonTooltip::TOOLTIP_ACTION)
        return false;
    const sGameState& s = state();
    if (step == kDryPlotStep && (s.m_job_kind != sGameState::kHoldsPot || s.m_pot_water <= 0.0f))
    {
        if (!farmerFree())
            return true;
        note("tutorial step " + std::to_string(step) + ": water from the well");
        m_road.click(cWaterSource::getInstance());
        rest();
        return true;
    }
    // An action step: the player clicks where he sees its arrow, at its tip as the latest frame drew it
    // (he knows nothing of what the step was given to point at).
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    Vector2 tip;
    if (!drawnArrowTip(tip))
        return false;
    note("tutorial step " + std::to_string(step) + ": at its arrow's tip");
    m_road.clickAt(tip);
    rest();
    return true;
}

bool ScriptedPlayer::showFarm()
{
    cGameView* view = cGameView::getInstance();
    if (stallLessonUnderway())
        return true;
    for (Engine::cView* scene : {static_cast<Engine::cView*>(cMarket::getInstance()),
                                 static_cast<Engine::cView*>(cManufacture::getInstance())})
        if (windowUp(scene))
        {
            if (!static_cast<Engine::cMovableBack*>(scene)->isMoving())
            {
                note("back to the farm");
                m_road.click(view->getSceneButton(cGameView::FarmScene));
            }
            return true;
        }
    return false;
}

bool ScriptedPlayer::showScene(int button, Engine::cMovableBack& scene, const std::string& why)
{
    if (windowUp(&scene))
        return true;
    note(why);
    m_road.click(cGameView::getInstance()->getSceneButton(button));
    return ProgramRoad::runUntil([&scene] { return scene.isVisible() && !scene.isMoving(); }, 10.0f);
}

void ScriptedPlayer::rest() { m_road.moveMouse(kRest); }

void ScriptedPlayer::clickPlot(const cFarmField& plot)
{
    note("plot " + std::to_string(plot.getId()));
    // What the click does on the plot is what the farmer holds.
    const sGameState& s = state();
    if (s.isScytheJob())
        countChore(Chore::Mowing);
    else if (s.m_job_kind >= sGameState::kHoldsFirstSpade && s.m_job_kind < sGameState::kHoldsFirstScythe)
        countChore(Chore::Digging);
    else if (s.m_job_kind == sGameState::kHoldsSeedPackage)
        countChore(Chore::Sowing);
    else
        countChore(Chore::Watering);
    m_road.click(&plot);
    rest();
}

void ScriptedPlayer::clickObject(std::int32_t uid)
{
    const sPlacedObject* record = state().findObjectOrNull(uid);
    if (record && record->view)
    {
        note("object " + std::to_string(uid));
        countChore(Chore::ToolsAndPackages);
        m_road.click(record->view);
        rest();
    }
}

bool ScriptedPlayer::workTheFarm()
{
    sGameState& s = state();
    if (!farmerFree())
        return false;
    if (showFarm())
        return true;
    // A level that asks for a crop not yet sown: its seed comes first, and the grass waits (it stands
    // ripe for minutes, and mowing it all, round after round, would keep him from the level's crop).
    const bool wanted_crop_unsown =
        m_wanted_crop != kGrass && !firstOwned([this](const cFarmField&, const sFieldState& field)
                                               { return field.crop == m_wanted_crop; });
    // So do plots dug for it while its package lies ready, and a field with fewer plots of it than the
    // level asks units for: he digs and sows them before they grass over, and mows only the level's crop
    // meanwhile.
    int growing_wanted = 0;
    firstOwned(
        [this, &growing_wanted](const cFarmField&, const sFieldState& field)
        {
            growing_wanted += field.crop == m_wanted_crop && field.state != sFieldState::kDry ? 1 : 0;
            return false;
        });
    // Only while its seed is to be had: without the money the grass he mows pays for it.
    const cGame* game = cGame::getInstance();
    const bool seed_affordable = game && m_wanted_crop >= 1 && m_wanted_crop <= cGameTables::kSeedCount &&
                                 s.m_seeds_flag != 1 &&
                                 s.m_money >= game->getSeedInfo(m_wanted_crop - 1).cost;
    const bool sowing_waits =
        m_wanted_crop != kGrass &&
        ((seed_affordable && growing_wanted < std::min(m_wanted_count, kPlotsPerRound)) ||
         (wantedSeedPackage() &&
          (wanted_crop_unsown || firstOwned([](const cFarmField&, const sFieldState& field)
                                            { return field.state == sFieldState::kDug; }))));
    // The level's crop is mowed first. Another ripe crop waits while the level's is to be sown, and while
    // grass is wanted and some of it shows its drop: a crop that grows again after each mowing would
    // otherwise keep him from the grass for good.
    cFarmField* ripe = firstOwned([this](const cFarmField&, const sFieldState& field)
                                  { return field.state == sFieldState::kRipe && field.crop == m_wanted_crop; });
    const bool grass_thirsty =
        m_wanted_crop == kGrass && firstOwned([](const cFarmField& plot, const sFieldState& field)
                                              { return field.crop == kGrass && plot.getWaterSign()->isShown(); });
    if (!ripe && !sowing_waits && !grass_thirsty)
        ripe = firstOwned([](const cFarmField&, const sFieldState& field) { return field.state == sFieldState::kRipe; });
    const bool holds_scythe = s.isScytheJob();
    const std::int32_t load = holds_scythe ? s.getCarriedHarvest() : 0;
    const sPlacedObject* scythe = s.findBestScythe();
    const bool scythe_full = holds_scythe && scythe && load >= scythe->capacity && scythe->capacity > 0;
    // A scythe that holds another crop than the ripe one is unloaded first: it would refuse the plot.
    bool holds_other_crop = false;
    if (const sPlacedObject* carried =
            holds_scythe && ripe ? s.findObjectOrNull(s.m_carried_object) : nullptr)
    {
        const std::int32_t crop = ripe->record().crop;
        const bool universal = game && carried->model >= 0 &&
                               carried->model < cGameTables::kScytheModelCount &&
                               game->getScytheInfo(carried->model).universal;
        holds_other_crop = !universal && crop >= 0 &&
                           static_cast<std::size_t>(crop) < carried->harvest.size() &&
                           carried->harvest[static_cast<std::size_t>(crop)] != load;
    }
    if (holds_scythe && load > 0 && (scythe_full || !ripe || holds_other_crop) && fresh("unload"))
    {
        note("the warehouse");
        countChore(Chore::Carrying);
        m_road.click(cWareHouse::getInstance());
        rest();
        return true;
    }
    // A level that asks for a crop sends him to the seed shop before he mows more grass, as a person who
    // reads its goal goes: with an empty scythe in hand too.
    if (wanted_crop_unsown && load == 0 && !wantedSeedPackage() && buySeeds())
        return true;
    if (ripe && (holds_scythe || fresh("take the scythe")))
    {
        if (!holds_scythe)
            clickObject(scythe->uid);
        else
            clickPlot(*ripe);
        return true;
    }
    const bool holds_spade = s.m_job_kind >= sGameState::kHoldsFirstSpade && s.m_job_kind < sGameState::kHoldsFirstScythe;
    const bool pours = (s.m_job_kind == sGameState::kHoldsPot && s.m_pot_water > 0.0f) || s.m_job_kind == sGameState::kHoldsHose;
    // A plot showing its drop that holds a crop he keeps (the wanted one; any growing one while grass
    // is wanted, withered ones being dug over) is watered before anything new is dug or sown.
    cFarmField* thirsty_kept = firstOwned(
        [this](const cFarmField& plot, const sFieldState& field)
        {
            const bool kept = field.crop == m_wanted_crop || (m_wanted_crop == kGrass && field.state != sFieldState::kDry);
            return kept && plot.getWaterSign()->isShown();
        });
    if (thirsty_kept && pours)
    {
        clickPlot(*thirsty_kept);
        return true;
    }
    if (m_wanted_crop != kGrass)
    {
        // A package left over from an earlier level is of another crop: he buys the wanted seed rather
        // than sow it on the plots dug for the level.
        const sPlacedObject* package = wantedSeedPackage();
        const bool holds_package = package && s.m_job_kind == sGameState::kHoldsSeedPackage &&
                                   s.m_carried_object == package->uid;
        cFarmField* dug = firstOwned([](const cFarmField&, const sFieldState& field) { return field.state == sFieldState::kDug; });
        int dug_count = 0;
        int sown_count = 0;
        firstOwned(
            [this, &dug_count, &sown_count](const cFarmField&, const sFieldState& field)
            {
                dug_count += field.state == sFieldState::kDug ? 1 : 0;
                sown_count += field.crop == m_wanted_crop && field.state != sFieldState::kDug && field.state != sFieldState::kDry;
                return false;
            });
        // No more plots are dug than the level still asks units for: a watered crop waits for him, and one
        // lost is sown again.
        const bool enough_sown = dug_count + sown_count >= m_wanted_count;
        // Grass that is not the wanted crop is dug over once seed waits.
        cFarmField* other = firstOwned(
            [this](const cFarmField&, const sFieldState& field)
            { return field.crop != m_wanted_crop && field.state != sFieldState::kDug && field.state != sFieldState::kRipe; });
        // Plots are dug a round at a time, as many as one pot waters, then sown together.
        const bool round_dug = dug_count >= kPlotsPerRound || !other || enough_sown;
        if (dug && package && (holds_package || round_dug) && (holds_package || fresh("take the package")))
        {
            if (!holds_package)
                clickObject(package->uid);
            else
                clickPlot(*dug);
            return true;
        }
        if (thirsty_kept)
            return fetchWater();
        if (other && package && dug_count < kPlotsPerRound && !enough_sown)
        {
            if (holds_spade)
            {
                clickPlot(*other);
                return true;
            }
            if (fresh("take the spade"))
            {
                clickObject(s.findBestSpade()->uid);
                return true;
            }
        }
        if (((other && !enough_sown) || dug) && !package && buySeeds())
            return true;
    }
    if (m_wanted_crop == kGrass && digOverStandingCrops())
        return true;
    cFarmField* thirsty = firstOwned([](const cFarmField& plot, const sFieldState&) { return plot.getWaterSign()->isShown(); });
    if (thirsty)
    {
        if (pours)
            clickPlot(*thirsty);
        else
            return fetchWater();
        return true;
    }
    return false;
}

const sPlacedObject* ScriptedPlayer::wantedSeedPackage() const
{
    const sGameState& s = state();
    const sPlacedObject* found = nullptr;
    for (const sPlacedObject& object : s.m_objects)
        if (object.kind == sPlacedObject::kSeedPackage && object.seed_kind == m_wanted_crop &&
            (!found || object.uid == s.m_carried_object))
            found = &object;
    return found;
}

bool ScriptedPlayer::fetchWater()
{
    // A well that gave nothing a moment ago is not asked again at once.
    if (ProgramRoad::now() < m_next_well_visit)
        return false;
    m_next_well_visit = ProgramRoad::now() + 5.0f;
    note("the water source");
    countChore(Chore::Watering);
    m_road.click(cWaterSource::getInstance());
    rest();
    return true;
}

bool ScriptedPlayer::digOverStandingCrops()
{
    sGameState& s = state();
    // Withered, or back at its sprout without fertiliser: the crop grows no more.
    cFarmField* standing = firstOwned(
        [](const cFarmField&, const sFieldState& field)
        {
            const bool stuck = field.state == sFieldState::kSprout && field.fertiliser == 0.0f;
            return field.crop != kGrass && field.crop != sFieldState::kNoCrop && (field.state == sFieldState::kDry || stuck);
        });
    if (!standing)
        return false;
    if (s.m_job_kind >= sGameState::kHoldsFirstSpade && s.m_job_kind < sGameState::kHoldsFirstScythe)
    {
        clickPlot(*standing);
        return true;
    }
    if (!fresh("take the spade"))
        return false;
    clickObject(s.findBestSpade()->uid);
    return true;
}

bool ScriptedPlayer::visitNewScenes()
{
    sGameState& s = state();
    cMarket* market = cMarket::getInstance();
    if (s.m_market_flag != 2 || !market || !farmerFree())
        return false;
    note("the market, newly open");
    m_road.click(cGameView::getInstance()->getSceneButton(cGameView::MarketScene));
    ProgramRoad::runUntil([market] { return market->isVisible() && !market->isMoving(); }, 10.0f);
    return true;
}

bool ScriptedPlayer::buyPlots()
{
    cFarm* farm = cFarm::getInstance();
    if (!farm || !windowUp(farm) || windowUp(cMarket::getInstance()) || windowUp(cManufacture::getInstance()))
        return false;
    auto* offer = farm->getFieldsBuyButton();
    // Money for seeds and a building is kept back.
    if (!offer || !offer->isVisible() || !offer->isClickable() || state().m_money < 2 * farmPlotPrice() + 100)
        return false;
    note("the next plots");
    m_road.click(offer);
    rest();
    return true;
}

bool ScriptedPlayer::buySeeds()
{
    sGameState& s = state();
    if (s.m_seeds_flag == 1)
        return false;
    cSeedMarket* shop = cSeedMarket::getInstance();
    if (!shop)
        return false;
    // Without the package's price he earns it first: the open shop would hold the game, sales too, still.
    const cGame* game = cGame::getInstance();
    if (!shop->isVisible() && game && m_wanted_crop >= 1 && m_wanted_crop <= cGameTables::kSeedCount &&
        s.m_money < game->getSeedInfo(m_wanted_crop - 1).cost)
        return false;
    if (!shop->isVisible())
    {
        note("the seed shop");
        m_road.click(cFarm::getInstance()->getSeedBuyButton());
        ProgramRoad::runUntil([shop] { return shop->isVisible() && !shop->isMoving(); }, 5.0f);
    }
    const std::size_t objects = s.m_objects.size();
    bool chosen = false;
    for (std::size_t slot = 0; slot < cSeedMarket::kSlotCount && !chosen; ++slot)
    {
        Engine::cAnimButton* offer = shop->getSlot(slot).substrate;
        if (offer && offer->isVisible() && offer->isEnabled() && getItemId(*offer) == m_wanted_crop - 1)
        {
            note("seed " + std::to_string(m_wanted_crop));
            m_road.click(offer);
            chosen = true;
        }
    }
    // Seed he cannot pay for yet: he leaves the shop, which holds the game still while it is open.
    if (!chosen)
    {
        note("no seed to be had; the shop closed");
        m_road.click(shop->getCancelButton());
    }
    ProgramRoad::runUntil([shop] { return !shop->isVisible(); }, 5.0f);
    if (s.m_objects.size() > objects)
    {
        // The package follows the cursor until it is set down.
        note("the package set down");
        countChore(Chore::ToolsAndPackages);
        m_road.clickAt(freeGroundForPackage());
        rest();
    }
    return true;
}

bool ScriptedPlayer::keepTheStall()
{
    cMarket* market = cMarket::getInstance();
    cExchange* window = market ? market->getStallWindow() : nullptr;
    cCounter* stall = market ? market->getCounter(market->getPlayerCounter()) : nullptr;
    if (!window || !stall || !stallWantsGoods() || ProgramRoad::now() < m_next_stall_visit)
        return false;
    m_next_stall_visit = ProgramRoad::now() + m_stall_visit_every;
    if (!showScene(cGameView::MarketScene, *market, "the market, to stock the stall"))
        return true;
    note("the stall window");
    m_road.clickAt(seenAt(*stall));
    if (!ProgramRoad::runUntil([window] { return window->isFullyShown(); }, 5.0f))
        return true;
    stockShelves(*window);
    setBasePrices(*window);
    note("OK on the stall window");
    m_road.click(window->getOkButton());
    ProgramRoad::runUntil([window] { return !window->isVisible(); }, 5.0f);
    rest();
    return true;
}

bool ScriptedPlayer::stallWantsGoods() const
{
    const sGameState& s = state();
    const sCounterState& stall = s.m_counters[static_cast<std::size_t>(cMarket::getInstance()->getPlayerCounter())];
    bool empty = true;
    for (const sShelf& shelf : stall.shelf)
        empty = empty && shelf.count == 0;
    for (std::int32_t product : cGameTables::getMarketProducts())
    {
        const std::int32_t stock = warehouseStock(product);
        // A handful is worth the walk; anything is while the stall stands empty.
        if (stock == 0 || keptForProduction(product) || (stock < kStallHandful && !empty))
            continue;
        if (shelfToFill(stall, product) >= 0)
            return true;
    }
    return false;
}

std::int32_t ScriptedPlayer::shelfToFill(const sCounterState& stall, std::int32_t product)
{
    // One shelf a kind: a buyer takes other kinds along, so a full shelf is not doubled.
    for (std::size_t index = 0; index < stall.shelf.size(); ++index)
        if (stall.shelf[index].product == product && stall.shelf[index].count > 0)
            return stall.shelf[index].count < stall.shelf[index].capacity ? static_cast<std::int32_t>(index) : -1;
    return chooseShelfFor(stall, product);
}

bool ScriptedPlayer::keptForProduction(std::int32_t product) const
{
    return product == kGrass && state().m_manufacture_flag != 1;
}

void ScriptedPlayer::stockShelves(cExchange& window)
{
    const sCounterState& stall = state().m_counters[static_cast<std::size_t>(window.getCounterIndex())];
    // A stall of few shelves gets the dearest of what he has a handful of first, then what he has most of:
    // it is not filled with the last few units of cheap grass while a store of wheat or a new good waits.
    const sGameState& s = state();
    auto products = cGameTables::getMarketProducts();
    const auto rank = [&s](std::int32_t product)
    {
        const std::int32_t stock = warehouseStock(product);
        return std::make_tuple(stock >= kStallHandful, s.m_products[static_cast<std::size_t>(product)].base_price, stock);
    };
    std::stable_sort(products.begin(), products.end(),
                     [&rank](std::int32_t a, std::int32_t b) { return rank(a) > rank(b); });
    for (std::int32_t product : products)
    {
        const int slot = window.findWareSlot(product);
        if (slot < 0 || keptForProduction(product))
            continue;
        // Quick clicks on the ware move more each; the player stops when the shelf or the stock is full.
        for (int clicks = 0; clicks < kMostClicksPerWare && warehouseStock(product) > 0 && shelfToFill(stall, product) >= 0;
             ++clicks)
        {
            const std::int32_t before = warehouseStock(product);
            countChore(Chore::Stocking);
            m_road.click(window.getWareSlot(static_cast<std::size_t>(slot)).sensor);
            if (warehouseStock(product) == before)
                break;
        }
        note("stocked " + std::to_string(product) + ", " + std::to_string(warehouseStock(product)) + " left in store");
    }
}

void ScriptedPlayer::setBasePrices(cExchange& window)
{
    const sGameState& s = state();
    const sCounterState& stall = s.m_counters[static_cast<std::size_t>(window.getCounterIndex())];
    for (std::size_t index = 0; index < window.getShelfSlotCount(); ++index)
    {
        const std::int32_t product = stall.shelf[index].product;
        if (product < 0 || stall.shelf[index].count == 0)
            continue;
        const sProductState& record = s.m_products[static_cast<std::size_t>(product)];
        const sShelfSlot& shelf = window.getShelfSlot(index);
        // The jump arrows go to the base price from either side (twice the base lies between).
        for (int jumps = 0; jumps < 3 && record.price != record.base_price; ++jumps)
            m_road.click(record.price < record.base_price ? shelf.price_up : shelf.price_down);
    }
}

bool ScriptedPlayer::keepProduction()
{
    sGameState& s = state();
    cManufacture* area = cManufacture::getInstance();
    if (!m_producing || !area || s.m_manufacture_flag == 1 || s.m_building_shop_flag == 1)
        return false;
    const sProductionPlace& place = s.m_places[0];
    const bool wants_building = place.type == sProductionPlace::kEmpty && place.state == sProductionPlace::kPlayersPlace &&
                                s.m_money > cBuildingMarket::buildingPrice(kHayBarn) + 50;
    const bool wants_loading = place.type == kHayBarn && place.loaded == 0 && warehouseStock(kGrass) >= 3;
    if ((!wants_building && !wants_loading) || !farmerFree() || ProgramRoad::now() < m_next_production_visit)
        return false;
    m_next_production_visit = ProgramRoad::now() + kProductionVisitEvery;
    if (!showScene(cGameView::ManufactureScene, *area, "production"))
        return true;
    if (wants_building)
        buyHayBarn(*area);
    else
        loadHayBarn(*area);
    rest();
    return true;
}

void ScriptedPlayer::buyHayBarn(cManufacture& area)
{
    cBuildingMarket* shop = area.getBuildingMarket();
    if (!shop)
        return;
    note("the building shop");
    m_road.click(area.getBuyBuildingButton());
    if (!ProgramRoad::runUntil([shop] { return shop->isVisible() && !shop->isMoving(); }, 5.0f))
        return;
    Engine::cAnimButton* barn = shop->getSlot(kHayBarn).preview;
    if (!barn->isVisible() || !barn->isEnabled())
    {
        // Not on offer yet: the shop is left as it came.
        note("no hay barn on offer");
        m_road.click(shop->getCancelButton());
        ProgramRoad::runUntil([shop] { return !shop->isVisible(); }, 5.0f);
        return;
    }
    note("the hay barn, set on the first place");
    m_road.click(barn);
    ProgramRoad::runUntil([shop] { return !shop->isVisible(); }, 5.0f);
    // The bought building follows the cursor until a press on an owned empty place.
    m_road.clickAt(area.getHouse(0)->getPosition());
}

std::int32_t ScriptedPlayer::moneyKeptBack() const
{
    constexpr std::int32_t kSeedMoney = 50;
    const sProductionPlace& first = state().m_places[0];
    const bool saves_for_building = m_producing && first.type == sProductionPlace::kEmpty;
    return kSeedMoney + (saves_for_building ? cBuildingMarket::buildingPrice(kHayBarn) : 0);
}

Engine::cAnimButton* ScriptedPlayer::betterScytheOnOffer(const cInstrumentMarket& shop) const
{
    // He reads the price on the card, as a person does; a card he cannot buy is greyed.
    for (const cInstrumentMarket::sShopSlot& slot : shop.getPage(cInstrumentMarket::ScythePage).slots)
    {
        if (!slot.substrate->isVisible() || !slot.substrate->isClickable() || !slot.price_text->isVisible())
            continue;
        std::int32_t price = 0;
        for (const wchar_t c : slot.price_text->getText())
            if (c >= L'0' && c <= L'9')
                price = price * 10 + (c - L'0');
        if (price <= state().getMoney() - moneyKeptBack())
            return slot.substrate;
    }
    return nullptr;
}

bool ScriptedPlayer::visitToolShop()
{
    sGameState& s = state();
    const cGame* game = cGame::getInstance();
    cFarm* farm = cFarm::getInstance();
    cInstrumentMarket* shop = cInstrumentMarket::getInstance();
    if (s.m_tools_flag == 1 || !game || !farm || !shop || ProgramRoad::now() < m_next_tool_shop_visit || !farmerFree() ||
        !windowUp(farm) || windowUp(cMarket::getInstance()) || windowUp(cManufacture::getInstance()))
        return false;
    // He knows the shop's next scythe and its price from his last look at it.
    const sPlacedObject* best = s.findBestScythe();
    const int next = best ? best->model + 1 : 1;
    if (next >= cGameTables::kScytheModelCount || game->getScytheInfo(next).level > s.getFarmLevel() ||
        game->getScytheInfo(next).cost > s.getMoney() - moneyKeptBack())
        return false;
    // A shop that sold him nothing is not opened again at once.
    constexpr float kToolShopVisitEvery = 60.0f;
    m_next_tool_shop_visit = ProgramRoad::now() + kToolShopVisitEvery;
    note("the tool shop");
    m_road.click(farm->getInstrumentBuyButton());
    ProgramRoad::runUntil([shop] { return shop->isVisible() && !shop->isMoving(); }, 5.0f);
    return true;
}

const char* ScriptedPlayer::choreName(Chore chore)
{
    switch (chore)
    {
    case Chore::Mowing:
        return "mowing";
    case Chore::Stocking:
        return "stocking";
    case Chore::Watering:
        return "watering";
    case Chore::ToolsAndPackages:
        return "tools and packages";
    case Chore::Carrying:
        return "carrying";
    case Chore::Jobs:
        return "jobs";
    case Chore::Digging:
        return "digging";
    case Chore::Sowing:
        return "sowing";
    }
    return "?";
}

void ScriptedPlayer::loadHayBarn(cManufacture& area)
{
    note("load the hay barn");
    countChore(Chore::Jobs);
    m_road.click(area.getHouse(0)->getAddDepotButton());
}

} // namespace test
