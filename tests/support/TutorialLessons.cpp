/*
 * Plays the game's tutorial as a player would, by clicks on drawn controls, and checks at each
 * step that the bubble tells the truth. Two tables carry the knowledge: kClaims says what must be
 * so in the game while a step's text shows, and kPointing what its arrow must lie on. waitForStep
 * is the hub: it runs frames, reads interrupting hints on, then compares text, claims and arrow.
 * Other methods prepare a game state or walk a whole lesson, working on the one shared sGameState.
 */
#include "tests/support/TutorialLessons.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/state/sGameState.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/controls/cPriceBaloon.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cProductButton.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/scenario/cGameplay.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cCustomerBaloon.h"
#include "game/economy/cExchange.h"
#include "game/economy/cWarePlaceButton.h"
#include "game/effects/cFlyText.h"
#include "engine/ui/cTextMoney.h"
#include "engine/ui/cTextLine.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cCounter.h"
#include "game/economy/ShopSlots.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/TradeSlots.h"
#include "game/economy/cShelfButton.h"
#include "game/controls/cComplexButton.h"
#include "game/farm/cActionArea.h"
#include "game/levels/cAim.h"
#include "game/tutorial/BubblePlacement.h"
#include "tests/support/FarmIds.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TempDir.h"
#include "tests/support/RisingWords.h"

namespace test
{

namespace
{

// Level windows mark a completed level so.
constexpr std::int32_t kLevelCompleted = 2;
// The layouts whose controls the player clicks.
constexpr const char* kHud = "GameUI/GameView.xml";
constexpr const char* kProductionArea = "GameUI/Manufacture.xml";
constexpr const char* kFarm = "GameUI/farm.xml";

// Information steps that come whenever their control offers itself, and the closing words once every
// lesson is done; the player reads them on.
bool isHint(int step)
{
    // readOnPastInterruptions clicks Continue on these while it waits for something else. A lesson
    // step missing from the list is left standing, so a wait for another step then times out and
    // reports it instead of clicking it away.
    return step == 41 || step == 43 || step == 44 || step == 45 || step == 47 || step == 48 || step == 53 ||
           step == TutorialLessons::kClosingStep;
}

sGameState& state()
{
    return *sGameState::instance();
}

cTutorialManager& tutorial()
{
    return *cTutorialManager::getInstance();
}

std::int32_t loadOf(const sPlacedObject& scythe)
{
    // The sum runs over every entry of harvest, because playFinalHints compares the whole load
    // with the scythe's capacity: entries of 2, 0 and 1 make a load of 3.
    std::int32_t load = 0;
    for (std::int32_t units : scythe.harvest)
        load += units;
    return load;
}

// What a failed wait reports: where the game stands.
std::string describeGame()
{
    const sGameState& s = state();
    std::ostringstream text;
    text << "step " << tutorial().getCurrentStep() << " shows; level " << s.m_level.level_number << " announced "
         << int(s.m_level_announced) << " accepted " << int(s.m_level_accepted) << ", scenario clock "
         << s.m_scenario_clock << ", production word " << s.m_manufacture_flag << ", tools word " << s.m_tools_flag
         << ", farmer holds " << s.m_job_kind << " in state " << s.m_person_mode << " with " << s.m_tasks.size()
         << " tasks, money " << s.m_money;
    if (const cGame* game = cGame::getInstance())
        text << ", pause " << game->getPauseCount();
    return text.str();
}

bool windowUp(const Engine::cAlphaBack* window)
{
    // A window that is missing or not yet fully shown counts as not up, so acceptLevel waits
    // before it clicks the window's button.
    return window && window->isFullyShown();
}

// A level the player completed on the way: its own events ran, its bonus is paid.
void completeAnnouncedLevel()
{
    // Completes the level without its goals being played, in a fixed order: the level's own events
    // run first, then next_nested is set past the last one so that they count as run, then the
    // bonuses are made pending and paid. With three nested events next_nested becomes 3. Clearing
    // the two level flags ends the level; without that the loop in playScenario would see the same
    // level announced and complete it again on its next pass.
    sGameState& s = state();
    for (auto& event : s.m_level.nested_events)
        event->execute();
    s.m_level.next_nested = s.m_level.nested_events.size();
    s.m_level.setPendingBonuses();
    s.payPendingBonuses();
    const std::int32_t number = s.m_level.level_number;
    // A level number outside the table, such as a negative one, has no state to mark but still
    // counts as completed.
    if (number >= 0 && static_cast<std::size_t>(number) < s.m_level_states.size())
        s.m_level_states[static_cast<std::size_t>(number)] = kLevelCompleted;
    ++s.m_completed_levels;
    s.m_level_announced = 0;
    s.m_level_accepted = 0;
}

} // namespace

namespace
{

void addSeen(std::vector<sSeenArea>& areas, const std::string& name, const Engine::cControl* control)
{
    if (control && control->isVisible())
        areas.push_back({name, screenRectOf(*control)});
}

// The controls the step's text names beside its target, which its bubble must leave in sight.
std::vector<sSeenArea> controlsNamedBy(int step)
{
    // lookAtPointing passes the result to tutorialBubbleLeavesClear. Each block asks for the step
    // together with the object it reads, so a step whose window or scene is absent gives an empty
    // list and no failure here. Pieces that are null or hidden drop out in addSeen.
    std::vector<sSeenArea> areas;
    const cExchange* stall = cExchange::getInstance();
    // Shelf 0 is read below for all three steps, so both lists must hold at least one slot.
    if ((step == 15 || step == 16 || step == 17) && stall && stall->getWareSlotCount() && stall->getShelfSlotCount())
    {
        const sShelfSlot& shelf = stall->getShelfSlot(0);
        if (step == 15)
        {
            // The warehouse's whole list.
            for (std::size_t n = 0; n < stall->getWareSlotCount(); ++n)
            {
                addSeen(areas, "a ware in the warehouse's list", stall->getWareSlot(n).subst);
                addSeen(areas, "a ware's count", stall->getWareSlot(n).count_tag);
            }
        }
        else if (step == 16)
        {
            addSeen(areas, "the shelf's goods", shelf.product_subst);
            addSeen(areas, "the shelf's count", shelf.count_tag);
        }
        else
        {
            addSeen(areas, "the price", shelf.price);
            addSeen(areas, "a price arrow", shelf.price_left);
            addSeen(areas, "a price arrow", shelf.price_right);
            addSeen(areas, "a price arrow", shelf.price_up);
            addSeen(areas, "a price arrow", shelf.price_down);
        }
    }
    // "Pick a seed package": the packages on sale beside the one pointed at, and the shop's tab that says
    // which list they are.
    if (const cSeedMarket* shop = cSeedMarket::getInstance(); step == 21 && shop && shop->isVisible())
    {
        // The loop starts at slot 1, because slot 0 is the package the arrow points at, as row 21
        // of kPointing has it.
        addSeen(areas, "the seed shop's tab", shop->getShopTab());
        for (std::size_t n = 1; n < cSeedMarket::kListedCount; ++n)
            addSeen(areas, "a seed package on sale", shop->getSlot(n).substrate);
    }
    const cManufacture* production = cManufacture::getInstance();
    if ((step == 36 || step == 37) && production && production->getBuildingMarket())
    {
        const cBuildingMarket& shop = *production->getBuildingMarket();
        for (int type = 0; type < cBuildingMarket::kTypeCount; ++type)
        {
            const sBuildingShopSlot& slot = shop.getSlot(type);
            addSeen(areas, "an offer's name", slot.text);
            addSeen(areas, "an offer's price", slot.price_text);
        }
    }
    // The stalls' offers: no bubble hides a price sign, the player's own beside another's.
    if (const cMarket* market = cMarket::getInstance(); (step == 47 || step == 48) && market)
        for (std::int32_t n = 0; n < market->getCounterCount(); ++n)
            if (const cCounter* counter = market->getCounter(n); counter && counter->getUpgradeButton()->isVisible())
            {
                // A counter whose upgrade button is hidden is skipped whole, balloon included:
                // without the button there is no offer for the hint to speak of.
                addSeen(areas, "a stall's offer", counter->getUpgradeButton());
                addSeen(areas, "a stall's price balloon", counter->getBaloon());
            }
    // The farm's offers: the hint about one leaves its price in sight.
    const auto addPrice = [&](const cUpgradeWidgets& offer)
    {
        addSeen(areas, "the offer's price balloon", offer.getBaloon());
        addSeen(areas, "the offer's price", offer.getCostText());
    };
    if (const cFarm* farm = cFarm::getInstance(); step == 43 && farm)
        addPrice(farm->getFieldOffer());
    if (cWareHouse* warehouse = cWareHouse::getInstance(); step == 44 && warehouse)
        addPrice(warehouse->getUpgradeWidgets());
    if (const cWaterSource* well = cWaterSource::getInstance(); step == 45 && well)
        addPrice(well->getUpgradeWidgets());
    if (const cAim* goals = cAim::getInstance(); step == 1 && goals)
        addSeen(areas, "the goal's words", goals->getTutorialText());
    if (step == 54)
        if (const auto* plot = dynamic_cast<const cFarmField*>(tutorial().getCommonTooltip().getTarget()))
            addSeen(areas, "the plot's drop", plot->getWaterSign());
    if (step == 28 || step == 30)
        if (const cCustomer* customer = cMarket::getInstance() ? cMarket::getInstance()->findTaskCustomer() : nullptr)
        {
            addSeen(areas, "the customer's balloon", customer->getBaloon());
            addSeen(areas, "the customer's sign", customer->getTaskSign());
        }
    return areas;
}

} // namespace

namespace
{

// The words rising on the HUD now (a refused scene button's); empty when none do.
std::wstring wordsOnTheHud()
{
    // An empty answer covers both a missing HUD and a HUD without rising words.
    // playProductionLesson also waits for it, so that the words of an earlier click are gone
    // before it reads the next ones.
    cGameView* hud = cGameView::getInstance();
    return hud ? test::risingWordsOn(*hud) : std::wstring();
}

const cFarmField* targetPlot()
{
    // Null when the bubble has no target or one that is not a plot. The claims test for that
    // before they read the plot's record.
    return dynamic_cast<const cFarmField*>(tutorial().getCommonTooltip().getTarget());
}

std::int32_t scytheLoad()
{
    // A missing scythe reads as an empty one, so a claim that the scythe holds a harvest simply
    // fails.
    const sPlacedObject* scythe = state().findScythe(0);
    return scythe ? loadOf(*scythe) : 0;
}

bool shelvesHoldGoods()
{
    const cMarket* market = cMarket::getInstance();
    if (!market)
        return false;
    // The shelves come from the game state, not from what the stall draws. A shelf needs both a
    // positive count and a product number of 0 or more; a product with no units left does not make
    // the stall set.
    const sCounterState& counter = state().m_counters[std::size_t(market->getPlayerCounter())];
    return std::any_of(std::begin(counter.shelf), std::end(counter.shelf),
                       [](const sShelf& shelf) { return shelf.count > 0 && shelf.product >= 0; });
}

bool anyGoodsInStore()
{
    // The search starts at product 51, so the harvest that step 12 finds as product 0 does not
    // count as made goods. With nothing from 51 on in stock the claim of step 40 fails.
    for (std::size_t product = 51; product < state().m_products.size(); ++product)
        if (state().m_products[product].stock > 0)
            return true;
    return false;
}

bool contractCovered()
{
    // Each link may be missing: no market, no customer with a task, no record of him. Any gap
    // means not covered. Stock equal to the count is enough: 4 asked and 4 in store holds, 3 in
    // store does not.
    const cCustomer* customer = cMarket::getInstance() ? cMarket::getInstance()->findTaskCustomer() : nullptr;
    const sCustomerState* record = customer ? state().findCustomerOrNull(customer->getId()) : nullptr;
    return record && state().getStock(record->product) >= record->task_count;
}

bool someOwnedPlotRipe()
{
    std::vector<cFarmField*> owned;
    if (cFarm* farm = cFarm::getInstance())
        farm->getOwnedFields(owned);
    return std::any_of(owned.begin(), owned.end(),
                       [](const cFarmField* plot) { return plot->record().state == sFieldState::kRipe; });
}

// Whether the text shows a figure: a clock that stands would show one.
bool showsDigits(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The contract dialog on screen says what the lesson's contract gives and shows no clock that stands.
bool contractDialogSaysWhatIsSo(const cKontraktDialog& dialog)
{
    // Serves both contract dialogs. The dialog is tied to its contract by the customer's id; a
    // customer without a record or a hidden dialog fails the claim. A contract without a time
    // limit must show no digit in its time text, whichever dialog it is.
    const sCustomerState* record = state().findCustomerOrNull(dialog.getCustomerId());
    if (!record || !dialog.isVisible())
        return false;
    if (record->hasNoTimeLimit() && showsDigits(dialog.getLevelTime()->getText()))
        return false;
    // The gauge and the gift note are checked on a cAddLevelInfo alone. For a lesson contract with
    // 5 asked and 2 in stock, the note must be visible and contain the figure 5; with 5 or more in
    // stock nothing has to be filled up and the note is not looked at.
    if (const auto* offer = dynamic_cast<const cAddLevelInfo*>(&dialog))
    {
        if (record->hasNoTimeLimit() && offer->getGauge()->isVisible())
            return false;
        // Accepting fills the warehouse up to the count asked: the offer says so, with the count.
        if (cCustomer::isLessonContract(*record) && state().getStock(record->product) < record->task_count)
            return offer->getGiftNote()->isVisible() &&
                   offer->getGiftNote()->getText().find(std::to_wstring(record->task_count)) != std::wstring::npos;
    }
    return true;
}

// The lesson's gift is its first building: a card shows 0 only while no building stands, and every
// other card the price of its type's first level in the tables.
bool buildingCardsShowWhatIsCharged()
{
    const cManufacture* production = cManufacture::getInstance();
    const cBuildingMarket* shop = production ? production->getBuildingMarket() : nullptr;
    const cGame* game = cGame::getInstance();
    if (!shop || !game)
        return false;
    // Taken from the production places, not from the lesson's step: as soon as one place is filled
    // the gift is spent, and the same cards must show the prices of the tables.
    const bool gift = std::none_of(std::begin(state().m_places), std::end(state().m_places),
                                   [](const sProductionPlace& place) { return place.type != sProductionPlace::kEmpty; });
    int cards = 0;
    for (int type = 0; type < cBuildingMarket::kListedTypeCount; ++type)
    {
        const Engine::cTextMoney* price = shop->getSlot(type).price_text;
        if (!price->isVisible() || game->getDepotMaxLevel(type) < 0)
            continue;
        ++cards;
        // The gift's card reads as one: a bare 0 reads as a price.
        const std::int32_t charged = gift ? 0 : game->getDepotInfo(type, 0).upgrade_cost;
        // With a table price of 150 the card must read "Free" while no building stands and "150"
        // once one does.
        if (price->getText() != (gift ? std::wstring(L"Free") : std::to_wstring(charged)))
            return false;
        // The gift's tip says it is one, and what the building costs after.
        if (gift && shop->tipText(type).find(L"Free this once, then " +
                                             std::to_wstring(game->getDepotInfo(type, 0).upgrade_cost)) == std::wstring::npos)
            return false;
    }
    // A shop without a priced card claims nothing it could be held to.
    return cards > 0;
}

// The production lesson's upgrades are free: while its last building step is not done the selected
// building's upgrade shows 0, and after it the next level's price in the tables. An upgrade that waits
// for its goods' points shows its price and takes no click.
bool upgradeShowsWhatIsCharged()
{
    // A missing selection fails the claim, and so does a building at its type's highest level,
    // because there is no next price to compare with.
    const cManufacture* production = cManufacture::getInstance();
    const cGame* game = cGame::getInstance();
    const cPHouse* house = production ? production->getSelectedHouse() : nullptr;
    if (!house || !game)
        return false;
    const sProductionPlace& record = house->getRecord();
    if (record.type < 0 || record.level < 0 || record.level >= game->getDepotMaxLevel(record.type))
        return false;
    const Engine::cTextMoney* price = production->getUpgradeText();
    const bool lesson = !cTutorialManager::isStepDone(kFreeBuildingStep);
    // The level is below the highest one here, so level + 1 is still a row of the table: a
    // building at level 0 is compared with row 1.
    const sDepotLevelInfo& next = game->getDepotInfo(record.type, record.level + 1);
    // The word "Free" stands for a price the lesson waives. A level that costs 0 in the table
    // anyway must read 0, hence the second half of the test below.
    const std::int32_t charged = lesson ? 0 : next.upgrade_cost;
    // A free upgrade's plate reads as free: a bare 0 reads as a price.
    const std::wstring shown = charged == 0 && next.upgrade_cost > 0 ? L"Free" : std::to_wstring(charged);
    if (!price->isVisible() || price->getText() != shown)
        return false;
    // A type without a recipe output gives a negative product and cannot be locked. Otherwise the
    // product's experience must have reached the next level; until then the button has to be
    // disabled, and its tip is not checked.
    const std::int32_t output = getRecipeOutput(record.type);
    const bool locked = output >= 0 && game->prodBuildingLevelOf(state().m_product_experience[std::size_t(output)]) < next.level;
    if (locked)
        return !production->getUpgradeButton()->isEnabled();
    // A free upgrade within reach says in its tip that it is free this once, and what the level costs
    // after (a locked one says what it waits for).
    if (charged == 0 && next.upgrade_cost > 0)
    {
        // The tip comes as a list of texts, so the sentence must match one whole entry; the checks
        // of the building and seed shops search inside a single text instead.
        const std::vector<std::wstring> tip = production->getUpgradeButton()->getTipTexts();
        return std::find(tip.begin(), tip.end(), L"Free this once, then " + std::to_wstring(next.upgrade_cost)) != tip.end();
    }
    return true;
}

// The seed lesson's gift: the card the lesson gives reads "Free", not a bare 0 that reads as a price, and
// its tip says it is free this once, and what the seeds cost after.
bool seedGiftSaysItIsOne()
{
    const cSeedMarket* shop = cSeedMarket::getInstance();
    const cGame* game = cGame::getInstance();
    if (!shop || !game || !shop->isVisible())
        return false;
    int gifts = 0;
    for (std::size_t index = 0; index < cSeedMarket::kListedCount; ++index)
    {
        const cSeedMarket::sSeedSlot& slot = shop->getSlot(index);
        if (!slot.price_text || !slot.price_text->isVisible())
            continue;
        const int type = getItemId(*slot.substrate);
        // A gift is a seed charged 0 now though its table cost is above 0. A seed that costs
        // nothing anyway is no gift and needs no such words.
        const bool gift = cSeedMarket::seedPrice(type, int(index)) == 0 && game->getSeedInfo(type).cost > 0;
        if (!gift)
            continue;
        if (slot.price_text->getText() != L"Free")
            return false;
        ++gifts;
        const std::int32_t after = game->getSeedInfo(type).cost;
        if (slot.tip.find(L"Free this once, then " + std::to_wstring(after)) == std::wstring::npos)
            return false;
    }
    return gifts > 0;
}

// The selected building's upgrade button takes a click: shown, enabled and not greyed.
bool upgradeCanBeMade()
{
    const cManufacture* production = cManufacture::getInstance();
    return production && production->getSelectedHouse() &&
           cTutorialManager::offersItself(*production->getUpgradeButton());
}

// Every neighbour's tag on the market shows the price its customers pay, and that price stands on the
// product's base price (a product without one would be tagged 1 at one revision and the player's price
// less one at the next).
bool neighboursTagRealPrices()
{
    const cMarket* market = cMarket::getInstance();
    if (!market)
        return false;
    for (std::int32_t index = 0; index < market->getCounterCount(); ++index)
    {
        const cCounter* counter = market->getCounter(index);
        const sCounterState& record = counter->getState();
        if (record.owner != sCounterState::kCompetitor || record.stage < 0)
            continue;
        const cCounter::sStageLayout& stage = counter->getStageLayout(std::size_t(record.stage));
        // The stage's shelves and the record's shelves can differ in number, so the smaller one
        // bounds the loop: a stage of 4 with 2 recorded shelves is read for shelves 0 and 1.
        for (std::size_t s = 0; s < std::size_t(std::min<std::int32_t>(stage.shelf_count, record.shelves)); ++s)
        {
            const std::int32_t product = record.shelf[s].product;
            const Engine::cTextMoney* tag = stage.shelves[s].price_tag;
            if (product < 0 || !tag || !tag->isVisible())
                continue;
            const std::int32_t price = state().m_competitor_products[std::size_t(product)].price;
            if (state().m_products[std::size_t(product)].base_price <= 0 || tag->getText() != std::to_wstring(price))
                return false;
        }
    }
    return true;
}

// The showing information bubble waits while the player reads: still there after half a minute.
bool bubbleWaitsForContinue()
{
    // The half minute runs the game on, so whatever is checked after this claim sees a later
    // state.
    const int step = tutorial().getCurrentStep();
    ProgramRoad::runSeconds(30.0f);
    return tutorial().getCurrentStep() == step && tutorial().getCommonTooltip().isVisible();
}

// checkWordsHold runs these tests while the step's bubble is up, so each one reads the game as it
// stands at that moment. A row gives the step, when it shows, what its words claim and the test
// for that; the two texts go into the failure message. A step may have several rows: 41 and 54
// have two each, and both are checked. A step without a row has no claim checked.
const TutorialLessons::sStepClaim kClaims[] = {
    {7, "the mowing lesson accepted", "a crop is ripe", someOwnedPlotRipe},
    {8, "the scythe in hand", "its arrow is on a ripe plot",
     [] { return targetPlot() && targetPlot()->record().state == sFieldState::kRipe; }},
    {9, "the first sheaf cut", "its arrow is on a ripe plot",
     [] { return targetPlot() && targetPlot()->record().state == sFieldState::kRipe; }},
    {10, "two sheaves cut", "its arrow is on a ripe plot",
     [] { return targetPlot() && targetPlot()->record().state == sFieldState::kRipe; }},
    {11, "three sheaves cut", "the scythe holds a harvest", [] { return scytheLoad() > 0; }},
    {12, "the harvest unloaded", "the harvest is in the warehouse", [] { return state().getStock(0) > 0; }},
    {17, "the stall window open, a ware taken back", "its Continue: the bubble waits for it", bubbleWaitsForContinue},
    {18, "prices set", "the stall is set: goods on a shelf", shelvesHoldGoods},
    {21, "the seed shop open in the lesson", "its free seed says it is free this once, and what it costs after",
     seedGiftSaysItIsOne},
    {24, "the spade in hand", "its arrow is on a free plot: neither ripe nor dug",
     []
     {
         // Stricter than the pointing row of step 24, which rules out dug plots alone: this claim
         // is about a free plot, so a ripe one is wrong too.
         return targetPlot() && targetPlot()->record().state != sFieldState::kRipe &&
                targetPlot()->record().state != sFieldState::kDug;
     }},
    {26, "a plot dug, the seeds in hand", "its arrow is on the dug plot",
     [] { return targetPlot() && targetPlot()->record().state == sFieldState::kDug; }},
    {29, "the lesson's contract offered", "the offer says what accepting gives and shows no clock that stands",
     [] { return cAddLevelInfo::getInstance() && contractDialogSaysWhatIsSo(*cAddLevelInfo::getInstance()); }},
    {30, "the contract accepted", "the warehouse holds what the customer asks", contractCovered},
    {31, "the delivery dialog open", "the delivery shows no clock that stands",
     [] { return cAddLevelConfirm::getInstance() && contractDialogSaysWhatIsSo(*cAddLevelConfirm::getInstance()); }},
    {37, "the building shop in the lesson", "each card's price is what placing its building charges",
     buildingCardsShowWhatIsCharged},
    {40, "the first building loaded", "goods are made and in the warehouse", anyGoodsInStore},
    {41, "a building selected", "the upgrade's price is what upgrading charges", upgradeShowsWhatIsCharged},
    {41, "a building selected", "the upgrade can be made now", upgradeCanBeMade},
    {48, "a neighbour's counter on the market", "its tags show the prices its customers pay", neighboursTagRealPrices},
    {50, "a full scythe at a ripe plot", "the scythe holds a harvest", [] { return scytheLoad() > 0; }},
    {54, "a plot running dry", "its arrow is on a plot that needs water and is not ripe",
     []
     {
         return targetPlot() && targetPlot()->needsWater() && targetPlot()->record().state != sFieldState::kRipe;
     }},
    {54, "a plot running dry", "the farmer is not sent to that plot yet, nor works on it",
     [] { return targetPlot() && !targetPlot()->isFarmerSentHere(); }},
};

} // namespace

const TutorialLessons::sStepClaim* TutorialLessons::claims(std::size_t& count)
{
    count = std::size(kClaims);
    return kClaims;
}

const TutorialLessons::sStepClaim* TutorialLessons::claimOf(int step)
{
    for (const sStepClaim& claim : kClaims)
        if (claim.step == step)
            return &claim;
    return nullptr;
}

void TutorialLessons::checkWordsHold(int step)
{
    // Uses EXPECT, so a false claim is recorded and the lesson plays on to show what else fails.
    // The loop does not stop at the first match because a step may have more than one row, while
    // claimOf gives back just the first.
    for (const sStepClaim& claim : kClaims)
    {
        if (claim.step == step)
        {
            EXPECT_TRUE(claim.holds()) << "step " << step << " \"" << wideToUtf8(text(step)) << "\" shows when "
                                       << claim.shows_when << ", and claims " << claim.claim << ", which is not so";
        }
    }
}


namespace
{

using Controls = std::vector<const Engine::cControl*>;

void addControl(Controls& controls, const Engine::cView* view)
{
    // dynamic_cast turns null into null, so a null view and a view that is no control are both
    // left out. Callers rely on this and pass the results of getters straight in; nothing null
    // enters a list here.
    if (const auto* control = dynamic_cast<const Engine::cControl*>(view))
        controls.push_back(control);
}

// The owned plots the test picks.
template <class Test> Controls ownedPlots(Test test)
{
    Controls plots;
    std::vector<cFarmField*> owned;
    if (cFarm* farm = cFarm::getInstance())
        farm->getOwnedFields(owned);
    for (const cFarmField* plot : owned)
        if (test(*plot))
            plots.push_back(plot);
    return plots;
}

Controls hudButton(int scene)
{
    Controls controls;
    if (const cGameView* hud = cGameView::getInstance())
        addControl(controls, hud->getSceneButton(scene));
    return controls;
}

Controls wareSlots()
{
    Controls controls;
    if (const cExchange* stall = cExchange::getInstance())
        for (std::size_t n = 0; n < stall->getWareSlotCount(); ++n)
        {
            const sWareSlot& slot = stall->getWareSlot(n);
            // The casts give the braced list one common type; pointers to different classes would
            // not form one. The price arrows in shelfSlots go without casts.
            for (const Engine::cView* piece : {static_cast<const Engine::cView*>(slot.sensor),
                                               static_cast<const Engine::cView*>(slot.subst),
                                               static_cast<const Engine::cView*>(slot.product),
                                               static_cast<const Engine::cView*>(slot.count_tag)})
                addControl(controls, piece);
        }
    return controls;
}

Controls shelfSlots(bool price_arrows)
{
    Controls controls;
    if (const cExchange* stall = cExchange::getInstance())
        for (std::size_t n = 0; n < stall->getShelfSlotCount(); ++n)
        {
            const sShelfSlot& slot = stall->getShelfSlot(n);
            if (price_arrows)
            {
                // Step 17 names the arrows alone, so the shelf's own pieces are left out: an arrow
                // tip on the goods is then a failure.
                for (const Engine::cView* piece : {slot.price_right, slot.price_left, slot.price_up, slot.price_down})
                    addControl(controls, piece);
                continue;
            }
            for (const Engine::cView* piece : {static_cast<const Engine::cView*>(slot.button),
                                               static_cast<const Engine::cView*>(slot.product_subst),
                                               static_cast<const Engine::cView*>(slot.product),
                                               static_cast<const Engine::cView*>(slot.count_tag)})
                addControl(controls, piece);
        }
    return controls;
}

Controls counterOffers(bool own)
{
    // own chooses the side: with five counters and the player's at 2, true gives counter 2 and
    // false gives 0, 1, 3 and 4. Buttons are listed even when hidden, since visibility is not
    // asked here.
    Controls controls;
    if (const cMarket* market = cMarket::getInstance())
        for (std::int32_t n = 0; n < market->getCounterCount(); ++n)
            if ((n == market->getPlayerCounter()) == own)
                if (const cCounter* counter = market->getCounter(n))
                    addControl(controls, counter->getUpgradeButton());
    return controls;
}

Controls playerCounter()
{
    Controls controls;
    if (const cMarket* market = cMarket::getInstance())
        addControl(controls, market->getCounter(market->getPlayerCounter()));
    return controls;
}

Controls taskCustomer()
{
    Controls controls;
    if (const cCustomer* customer = cMarket::getInstance() ? cMarket::getInstance()->findTaskCustomer() : nullptr)
    {
        addControl(controls, customer);
        addControl(controls, customer->getBaloon());
        addControl(controls, customer->getTaskSign());
    }
    return controls;
}

Controls buildingCard()
{
    Controls controls;
    const cManufacture* production = cManufacture::getInstance();
    if (const cBuildingMarket* shop = production ? production->getBuildingMarket() : nullptr)
    {
        addControl(controls, shop->getSlot(0).preview);
        addControl(controls, shop->getSlot(0).additional_preview);
        addControl(controls, shop->getSlot(0).substrate);
        addControl(controls, shop->getSlot(0).mask_area);
    }
    return controls;
}

template <class T> Controls one(T* (*get)())
{
    Controls controls;
    addControl(controls, get());
    return controls;
}

Controls farmPiece(Engine::cView* (*get)(const cFarm&))
{
    // get is a plain function pointer, so the lambdas in the table capture nothing and spell out
    // Engine::cView* as their return type; a lambda returning a derived type would not convert.
    // productionPiece works the same way.
    Controls controls;
    if (const cFarm* farm = cFarm::getInstance())
        addControl(controls, get(*farm));
    return controls;
}

Controls productionPiece(Engine::cView* (*get)(const cManufacture&))
{
    Controls controls;
    if (const cManufacture* production = cManufacture::getInstance())
        addControl(controls, get(*production));
    return controls;
}

// Every step whose arrow points somewhere, and what its words name there: the arrow's tip must lie on
// one of these, and a click at it reach nothing else.
const TutorialLessons::sPointing kPointing[] = {
    {0, "the task letter", [] { return one(&cTaskLetter::getInstance); }},
    {1, "the goal panel's task button",
     []
     {
         Controls controls;
         if (const cAim* goals = cAim::getInstance())
             addControl(controls, goals->getTaskButton());
         return controls;
     }},
    {2, "the well", [] { return one(&cWaterSource::getInstance); }},
    {3, "a plot that takes water", [] { return ownedPlots([](const cFarmField& plot) { return plot.needsWater(); }); }},
    {4, "a plot that takes water", [] { return ownedPlots([](const cFarmField& plot) { return plot.needsWater(); }); }},
    {5, "a plot that takes water", [] { return ownedPlots([](const cFarmField& plot) { return plot.needsWater(); }); }},
    {6, "a plot that takes water", [] { return ownedPlots([](const cFarmField& plot) { return plot.needsWater(); }); }},
    {7, "the scythe", [] { return farmPiece([](const cFarm& farm) -> Engine::cView* { return farm.getStarterScythe(); }); }},
    {8, "a ripe plot", [] { return ownedPlots([](const cFarmField& plot) { return plot.record().state == sFieldState::kRipe; }); }},
    {9, "a ripe plot", [] { return ownedPlots([](const cFarmField& plot) { return plot.record().state == sFieldState::kRipe; }); }},
    {10, "a ripe plot", [] { return ownedPlots([](const cFarmField& plot) { return plot.record().state == sFieldState::kRipe; }); }},
    {11, "the warehouse", [] { return one(&cWareHouse::getInstance); }},
    {12, "the market button", [] { return hudButton(cGameView::MarketScene); }},
    {14, "the player's counter", playerCounter},
    {15, "a ware in the warehouse's list", [] { return wareSlots(); }},
    {16, "a shelf", [] { return shelfSlots(false); }},
    {17, "a price arrow", [] { return shelfSlots(true); }},
    {18, "the stall's OK",
     []
     {
         Controls controls;
         if (const cExchange* stall = cExchange::getInstance())
             addControl(controls, stall->getOkButton());
         return controls;
     }},
    {19, "the farm button", [] { return hudButton(cGameView::FarmScene); }},
    {20, "the seed shop", [] { return farmPiece([](const cFarm& farm) -> Engine::cView* { return farm.getSeedBuyButton(); }); }},
    {21, "the first seed package on sale, its picture or the card it lies on",
     []
     {
         Controls controls;
         if (const cSeedMarket* shop = cSeedMarket::getInstance())
         {
             addControl(controls, shop->getSlot(0).picture);
             addControl(controls, shop->getSlot(0).substrate);
         }
         return controls;
     }},
    {22, "free ground on the farm", [] { return Controls(); }, true},
    {23, "the spade", [] { return farmPiece([](const cFarm& farm) -> Engine::cView* { return farm.getStarterSpade(); }); }},
    {24, "a plot the spade digs",
     [] { return ownedPlots([](const cFarmField& plot) { return plot.record().state != sFieldState::kDug; }); }},
    {25, "the seed package", [] { return farmPiece([](const cFarm& farm) -> Engine::cView* { return farm.findSeedPackage(); }); }},
    {26, "a dug plot", [] { return ownedPlots([](const cFarmField& plot) { return plot.record().state == sFieldState::kDug; }); }},
    {27, "the market button", [] { return hudButton(cGameView::MarketScene); }},
    {28, "the customer with a contract", [] { return taskCustomer(); }},
    {29, "the contract's yes",
     []
     {
         Controls controls;
         if (const cAddLevelInfo* dialog = cAddLevelInfo::getInstance())
             addControl(controls, dialog->getYesButton());
         return controls;
     }},
    {30, "the customer with a contract", [] { return taskCustomer(); }},
    {31, "the delivery's yes",
     []
     {
         Controls controls;
         if (const cAddLevelConfirm* dialog = cAddLevelConfirm::getInstance())
             addControl(controls, dialog->getYesButton());
         return controls;
     }},
    {32, "the tool shop", [] { return farmPiece([](const cFarm& farm) -> Engine::cView* { return farm.getInstrumentBuyButton(); }); }},
    {33, "a tool on sale",
     []
     {
         // The visible tools of all pages are taken. When none is on sale the list is empty, and
         // arrowAimsAtWhatItNames then accepts a bubble without an arrow.
         Controls controls;
         if (const cInstrumentMarket* shop = cInstrumentMarket::getInstance())
             for (int page = 0; page < cInstrumentMarket::kPageCount; ++page)
                 for (const auto& slot : shop->getPage(page).slots)
                     if (slot.substrate->isVisible())
                     {
                         addControl(controls, slot.substrate);
                         addControl(controls, slot.picture);
                     }
         return controls;
     }},
    {34, "the production button", [] { return hudButton(cGameView::ManufactureScene); }},
    {35, "the buy-building button",
     [] { return productionPiece([](const cManufacture& area) -> Engine::cView* { return area.getBuyBuildingButton(); }); }},
    {36, "a building's card", [] { return buildingCard(); }},
    {37, "a building's card", [] { return buildingCard(); }},
    {38, "the first building place",
     [] { return productionPiece([](const cManufacture& area) -> Engine::cView* { return area.getHouse(0); }); }},
    {39, "the building's job button",
     []
     {
         return productionPiece([](const cManufacture& area) -> Engine::cView*
                                { return area.getHouse(0) ? area.getHouse(0)->getAddDepotButton() : nullptr; });
     }},
    {40, "the warehouse's figure",
     []
     {
         Controls controls;
         if (const cGameView* hud = cGameView::getInstance())
             addControl(controls, hud->getWarehouseFigure());
         return controls;
     }},
    {41, "the upgrade button",
     [] { return productionPiece([](const cManufacture& area) -> Engine::cView* { return area.getUpgradeButton(); }); }},
    {42, "the warehouse's figure",
     []
     {
         Controls controls;
         if (const cGameView* hud = cGameView::getInstance())
             addControl(controls, hud->getWarehouseFigure());
         return controls;
     }},
    {43, "the plots' offer", [] { return farmPiece([](const cFarm& farm) -> Engine::cView* { return farm.getFieldsBuyButton(); }); }},
    {44, "the warehouse's upgrade sign",
     []
     {
         Controls controls;
         if (cWareHouse* warehouse = cWareHouse::getInstance())
             addControl(controls, warehouse->getUpgradeWidgets().getButton());
         return controls;
     }},
    {45, "the well's upgrade sign",
     []
     {
         Controls controls;
         if (const cWaterSource* well = cWaterSource::getInstance())
             addControl(controls, well->getUpgradeButton());
         return controls;
     }},
    {47, "the player's counter", playerCounter},
    {48, "another counter's offer", [] { return counterOffers(false); }},
    {50, "the warehouse", [] { return one(&cWareHouse::getInstance); }},
    {53, "a plot", [] { return ownedPlots([](const cFarmField&) { return true; }); }},
    {54, "a plot that takes water", [] { return ownedPlots([](const cFarmField& plot) { return plot.needsWater(); }); }},
    {56, "the farm button", [] { return hudButton(cGameView::FarmScene); }},
};

const TutorialLessons::sPointing* pointingRow(int step)
{
    // Null is an answer with a meaning: a step without a row must not show an arrow at all, which
    // arrowAimsAtWhatItNames checks.
    for (const TutorialLessons::sPointing& row : kPointing)
        if (row.step == step)
            return &row;
    return nullptr;
}

std::string describe(const Vector2& point)
{
    std::ostringstream text;
    text << "(" << point.x << "," << point.y << ")";
    return text.str();
}

std::string describe(const Engine::cControl& control)
{
    const RectF area = screenRectOf(control);
    std::ostringstream text;
    text << typeid(control).name() << " at (" << area.left << "," << area.top << ")-(" << area.right << ","
         << area.bottom << ")";
    return text.str();
}

// How far the point lies outside the rectangle (0 inside).
float distanceOutside(const Vector2& point, const RectF& area)
{
    // The middle 0 makes a side count only when the point lies beyond it. Against (0,0)-(10,10)
    // the point (13,14) gives dx 3, dy 4 and distance 5, and (4,20) gives 0, 10 and 10. A
    // rectangle of no size gives the plain distance between two points, which is how the free
    // ground check uses it.
    const float dx = std::max({area.left - point.x, 0.0f, point.x - area.right});
    const float dy = std::max({area.top - point.y, 0.0f, point.y - area.bottom});
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

::testing::AssertionResult TutorialLessons::lookAtPointing(int step)
{
    // A step is marked as looked at before its checks run, so one that fails is not examined and
    // reported again when its bubble is met later. m_pointing_checked is the stricter set: a step
    // enters it when its checks have passed.
    if (m_looked_at.count(step))
        return ::testing::AssertionSuccess();
    m_looked_at.insert(step);
    cCommonTooltip& bubble = tutorial().getCommonTooltip();
    ProgramRoad::runUntil([&] { return tutorial().getCurrentStep() != step || !bubble.isFading(); }, 5.0f);
    if (tutorial().getCurrentStep() != step)
        return ::testing::AssertionFailure() << "step " << step << " \"" << wideToUtf8(text(step))
                                             << "\" closed while it faded in: the player never saw where it points";
    if (const ::testing::AssertionResult aimed = arrowAimsAtWhatItNames(step); !aimed)
        return aimed;
    RectF target;
    std::vector<sSeenArea> named = controlsNamedBy(step);
    if (!bubble.getTargetArea(target) && named.empty())
    {
        // Free ground: its arrow was all there was to check.
        if (pointingRow(step))
            m_pointing_checked.insert(step);
        return ::testing::AssertionSuccess();
    }
    const ::testing::AssertionResult clear = tutorialBubbleLeavesClear(std::move(named));
    if (clear)
        m_pointing_checked.insert(step);
    return clear;
}

const TutorialLessons::sPointing* TutorialLessons::pointingSteps(std::size_t& count)
{
    count = std::size(kPointing);
    return kPointing;
}

::testing::AssertionResult TutorialLessons::arrowAimsAtWhatItNames(int step)
{
    // The checks go from whether to where: is there an arrow at all, is it drawn whole on the
    // screen, does a click at its tip reach the named things alone, and does it aim at the right
    // object. A failure returns at once, so a later check can rely on the earlier ones.
    const cCommonTooltip& bubble = tutorial().getCommonTooltip();
    const sPointing* row = pointingRow(step);
    Vector2 aim;
    const bool aims = bubble.getAimPoint(aim) && bubble.getArrow()->isVisible();
    if (!row)
    {
        if (aims)
            return ::testing::AssertionFailure() << "step " << step << " points at " << describe(aim)
                                                 << ", and no row says what it should name";
        return ::testing::AssertionSuccess();
    }
    // A step whose thing is nowhere on screen (no tool on sale yet) points at nothing.
    if (!aims && !row->ground && row->named().empty())
        return ::testing::AssertionSuccess();
    if (!aims)
        return ::testing::AssertionFailure() << "step " << step << " points at nothing; its words name " << row->names;
    // What earlier frames drew is dropped and one fresh frame drawn, so that the tip and the quads
    // below are those of the arrow as it stands now.
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    Vector2 tip;
    if (!drawnArrowTip(tip))
        return ::testing::AssertionFailure() << "step " << step << ": no arrow was drawn";
    // The part of each drawn piece inside the screen is compared with its whole area: a piece 40
    // wide and 50 high has 2000, and 10 of its width past the edge leave 1500, which is less and
    // fails.
    for (const RectF& drawn : drawnQuadsOf(*bubble.getArrow()))
        if (BubblePlacement::overlapArea(drawn, BubblePlacement::kScreen) < drawn.width() * drawn.height())
            return ::testing::AssertionFailure() << "step " << step << ": its arrow runs off the screen, drawn at ("
                                                 << drawn.left << "," << drawn.top << ")-(" << drawn.right << ","
                                                 << drawn.bottom << ")";
    // The tip's end may have moved with its target during the frame.
    bubble.getAimPoint(aim);
    // A click may land on a part of a named control, so isPartOf is asked instead of comparing
    // pointers. For step 22 the list is empty, so any control that takes the click there is a
    // failure.
    const Controls named = row->named();
    const auto isNamed = [&](const Engine::cControl* control)
    {
        return std::any_of(named.begin(), named.end(),
                           [&](const Engine::cControl* one) { return BubblePlacement::isPartOf(control, one); });
    };
    const auto neighbours = BubblePlacement::neighboursOf(nullptr, &bubble);
    // A click is tried at both points: tip is where the arrow was drawn and aim is what it is
    // directed at, and the arrow's bob can put them apart.
    for (const Vector2& point : {tip, aim})
        for (const Engine::cControl* taker : BubblePlacement::clickTakers(nullptr, neighbours, point))
            if (!isNamed(taker))
                return ::testing::AssertionFailure()
                       << "step " << step << ": a click at its arrow's tip " << describe(point) << " reaches "
                       << describe(*taker) << ", which its words do not name (" << row->names << ")";
    constexpr float kFewUnits = 6.0f;
    if (row->ground)
    {
        // The rectangle made of aim alone has no size, so this measures from point to point. The
        // tip may be off by the arrow's travel plus 6 units. Ground steps end here; the others go
        // on and are held to their target control.
        if (distanceOutside(tip, RectF(aim.x, aim.y, aim.x, aim.y)) > kFewUnits + cCommonTooltip::kArrowTravel)
            return ::testing::AssertionFailure() << "step " << step << ": its arrow's tip " << describe(tip)
                                                 << " lies away from the point it aims at " << describe(aim);
        return ::testing::AssertionSuccess();
    }
    const auto* target = dynamic_cast<const Engine::cControl*>(bubble.getTarget());
    if (!target || !Engine::cView::exists(target) || !isNamed(target))
        return ::testing::AssertionFailure() << "step " << step << " points at "
                                             << (target ? describe(*target) : std::string("a point")) << ", not at "
                                             << row->names;
    if (!BubblePlacement::hits(*target, aim))
        return ::testing::AssertionFailure() << "step " << step << ": its arrow aims at " << describe(aim)
                                             << ", off the picture of " << describe(*target);
    // One plot under a tip: no other plot takes a click round the tip, as drawn or at the end of its bob,
    // where plots meet.
    constexpr int kDirections = 8;
    const bool plot = dynamic_cast<const cFarmField*>(target) != nullptr;
    for (const Vector2& at : {aim, tip})
        for (int n = 0; plot && n < kDirections; ++n)
        {
            // The turn is split into eight steps of 45 degrees: n = 0 looks kTipClearance to the
            // right of the point, n = 2 the same distance below it and n = 4 to its left. For a
            // target that is no plot the loop ends before its first pass.
            const float angle = static_cast<float>(n) * 6.2831853f / kDirections;
            const Vector2 near(at.x + std::cos(angle) * cCommonTooltip::kTipClearance,
                               at.y + std::sin(angle) * cCommonTooltip::kTipClearance);
            for (const Engine::cControl* taker : BubblePlacement::clickTakers(nullptr, neighbours, near))
                if (taker != target && dynamic_cast<const cFarmField*>(taker))
                    return ::testing::AssertionFailure()
                           << "step " << step << ": its arrow's tip " << describe(at) << " lies where "
                           << describe(*target) << " meets " << describe(*taker) << ", at " << describe(near);
        }
    // What the player sees: the tip inside the target's drawn picture, all along its bob.
    return arrowTipOnItsTargetAllAlongTheBob();
}

TutorialLessons::TutorialLessons(ProgramRoad& road) : m_road(road)
{
    // The bubble texts are read from the game's data folder in the order of their rows, so a row's
    // place is its step. The screen is thus compared with the words the game ships and not with a
    // copy kept in the tests.
    const std::string file = (road.dataFolder() / "Tutorial/Tutorial.xml").string();
    const auto root = Engine::cXML::fromBytes(readFile(file), file);
    Engine::iXML* tips = nullptr;
    root->getChild("Tips", tips);
    for (std::size_t n = 0; tips && n < tips->getChildCount(); ++n)
    {
        Engine::iXML* row = nullptr;
        if (tips->getChildAt(n, row) && row)
            m_texts.push_back(row->getAttribute(L"Text"));
    }
    EXPECT_EQ(m_texts.size(), static_cast<std::size_t>(cTutorialManager::kStepCount)) << file;
    // A count that differs is reported above, but the size is still made right: a lookup for a
    // late step then finds an empty text instead of reading past the end.
    m_texts.resize(static_cast<std::size_t>(cTutorialManager::kStepCount));
}

namespace
{

// Fires the shipped scenario's events on a new game, completing each level on the way but the level
// numbered kept (-1: none), until stop says so (asked before each quarter second of the clock).
template <class Stop> void playScenario(Stop stop, std::int32_t kept = -1)
{
    sGameState& s = state();
    s.reset(false);
    Engine::iXML* root = Engine::iResourceManager::getInstance()->getXML(cGameplay::kFileName);
    cGameplay timeline(*root);
    root->release();
    // 100000 passes of 0.25 make 25000 seconds, a bound that ends the loop when stop does not come
    // true. stop is given the step so that a caller can end before the one that would cross its
    // mark.
    constexpr float kStep = 0.25f;
    for (int frames = 0; frames < 100000 && !stop(kStep); ++frames)
    {
        timeline.update(kStep);
        // An announced level is completed in the same pass, as though the player had done it, and
        // the scenario goes on. The kept level stays announced, which is what
        // playScenarioIntoLevel waits for.
        if (s.m_level_announced && s.m_level.level_number != kept)
            completeAnnouncedLevel();
    }
}

} // namespace

void TutorialLessons::playScenarioUntil(float clock)
{
    // The clock stops short of the mark: with clock 81 and the scenario at 80.75, one more quarter
    // would reach 81, so the loop ends there and whatever 81 brings is left for the test to see.
    sGameState& s = state();
    playScenario([&](float step) { return s.m_scenario_clock + step >= clock; });
    // The lessons behind showed him the market and the seeds.
    s.m_market_flag = 0;
    s.m_seeds_flag = 0;
}

void TutorialLessons::playScenarioIntoLevel(std::int32_t level_number)
{
    // The number goes in twice: as what stop looks for and as the level not to complete. Without
    // the second, playScenario would complete the level in the pass that announced it, and stop,
    // asked on the next pass, would not see it.
    sGameState& s = state();
    playScenario([&](float) { return s.m_level_announced && s.m_level.level_number == level_number; },
                 level_number);
    s.m_level_accepted = 1;
    s.m_level_clock = 0.0f;
}

void TutorialLessons::markStepsDone(int first, int last)
{
    // Both ends are included, so 34 to 42 marks nine steps and 56 to 56 marks one. last has to lie
    // within m_tutorial_states.
    for (int step = first; step <= last; ++step)
        state().m_tutorial_states[static_cast<std::size_t>(step)] = 2;
}

void TutorialLessons::prepareProductionBehind()
{
    // This has to come first: the scenario run begins with a reset, which would wipe out what is
    // set below. Steps 32 and 33 stay open, which leaves the tool shop lesson to be played, and so
    // do the hints from 43 to 53. Place 0 gets a building of type 0 at level 0, as the production
    // lesson would have left one there.
    playScenarioUntil(81.0f);
    markStepsDone(0, 31);
    markStepsDone(34, 42);
    markStepsDone(56, 56);
    sGameState& s = state();
    s.m_manufacture_flag = 0;
    s.m_building_shop_flag = 0;
    s.m_places[0].type = 0;
    s.m_places[0].level = 0;
    s.setMoney(s.getMoney() + 1900, false);
    s.m_farm_experience += 200;
}

void TutorialLessons::prepareSellingLesson()
{
    // Steps 0 to 11 and 20 to 26 are marked done, which leaves the selling steps from 12 to 19 to
    // be played; three units of grass are there to sell.
    playScenarioIntoLevel(3);
    markStepsDone(0, 11);
    markStepsDone(20, 26);
    state().m_products[kGrass].stock = 3;
    // The level's window opens the market; the prepared game skipped it.
    state().m_market_flag = 2;
}

void TutorialLessons::prepareMowingLessonsSecondCut()
{
    // Leaves the mowing lesson after its first cut: step 9 is the first one open, and the scythe
    // carries a unit already. The carried object's uid and the job kind are set together, because
    // both say what the farmer holds.
    playScenarioIntoLevel(1);
    markStepsDone(0, 8);
    growRipeAndThirstyGrass();
    sGameState& s = state();
    sPlacedObject* scythe = s.findScythe(0);
    scythe->harvest[0] = 1;
    s.m_carried_object = scythe->uid;
    s.m_job_kind = sGameState::kHoldsFirstScythe;
}

void TutorialLessons::growRipeAndThirstyGrass()
{
    sGameState& s = state();
    for (std::size_t plot = 0; plot < s.m_fields.size(); ++plot)
    {
        // Even plots are ripe with water at 100, odd ones are in state 1 with water at 75: of six
        // plots, 0, 2 and 4 can be mown and 1, 3 and 5 cannot yet. Every plot in the state is
        // written, whether the player owns it or not.
        sFieldState& field = s.m_fields[plot];
        const bool ripe = plot % 2 == 0;
        field.state = ripe ? sFieldState::kRipe : 1;
        field.crop = 0;
        field.water = ripe ? 100.0f : 75.0f;
        field.water_use = 0.5f;
        field.growth_time = 1000.0f;
        field.fertiliser = 0.0f;
    }
}

int TutorialLessons::firstScytheCapacity()
{
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    Engine::iXML* root = resources ? resources->getXML("Game.xml") : nullptr;
    Engine::iXML* models = nullptr;
    Engine::iXML* first = nullptr;
    // Each test fills the pointer that the next one needs, so their order cannot change. Anything
    // missing gives 0. An attribute that does not start with a number makes std::stoi throw.
    if (!root || !root->getChild("ScytheInfo", models) || !models || !models->getChildAt(0, first) || !first)
        return 0;
    return std::stoi(wideToNarrow(first->getAttribute(L"capacity")));
}

void TutorialLessons::readOnPastInterruptions(int awaited)
{
    // Called over and over from inside the waits, so it clicks at most one bubble and leaves the
    // rest to the next call. awaited is the step the caller wants to meet: it is left standing
    // even if it is a hint. With -1 no step is awaited and every hint is read on. The scenario's
    // bubble is handled apart, as it has its own tooltip object and step number.
    m_road.answerAwardOnScreen();
    const int showing = tutorial().getCurrentStep();
    if (showing == cTutorialManager::kScenarioTooltip)
    {
        cComicsTooltip& bubble = tutorial().getComicsTooltip();
        if (bubble.isShown() && !bubble.isFading())
            m_road.click(bubble.getContinueButton());
        return;
    }
    if (showing == awaited || !isHint(showing))
        return;
    cCommonTooltip& bubble = tutorial().getCommonTooltip();
    if (!bubble.isShown() || bubble.isFading())
        return;
    // The hint gets the same checks as an awaited step before it is clicked away, because
    // afterwards there is nothing left to compare.
    EXPECT_EQ(bubble.getText()->getText(), text(showing)) << "hint " << showing;
    checkWordsHold(showing);
    EXPECT_TRUE(lookAtPointing(showing));
    m_hints_read.insert(showing);
    m_road.click(bubble.getContinueButton());
    m_road.moveMouse(kRest);
}

::testing::AssertionResult TutorialLessons::waitForStep(int step, float seconds)
{
    // Interruptions are handled in the condition itself, as a hint or an award in front could keep
    // the awaited step from coming. The step number alone is not enough: its bubble must be shown
    // too.
    const bool shown = ProgramRoad::runUntil(
        [&]
        {
            readOnPastInterruptions(step);
            return tutorial().getCurrentStep() == step && tutorial().getCommonTooltip().isShown();
        },
        seconds);
    if (!shown)
        return ::testing::AssertionFailure() << "step " << step << " did not come; " << describeGame();
    // A wrong text is returned as a failure. The claims and the arrow below are checked with
    // EXPECT instead, so their faults are recorded while the caller is still told that the step
    // came.
    if (tutorial().getCommonTooltip().getText()->getText() != text(step))
        return ::testing::AssertionFailure() << "step " << step << " speaks another step's text";
    checkWordsHold(step);
    EXPECT_TRUE(lookAtPointing(step));
    // readOnPastInterruptions left this step alone because it was awaited, so it is entered here
    // for waitForHints to find.
    if (isHint(step))
        m_hints_read.insert(step);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TutorialLessons::waitUntilDone(int step, float seconds)
{
    if (ProgramRoad::runUntil([&] { return cTutorialManager::isStepDone(step) && tutorial().getCurrentStep() != step; },
                              seconds))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "step " << step << " did not close; " << describeGame();
}

::testing::AssertionResult TutorialLessons::waitUntilQuiet(float seconds)
{
    if (ProgramRoad::runUntil(
            [&]
            {
                // With -1 hints are read on, but a lesson step is not, so such a step keeps the
                // wait from ending and its number stands in the failure.
                readOnPastInterruptions(-1);
                return !tutorial().isStepShowing();
            },
            seconds))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "step " << tutorial().getCurrentStep() << " stays";
}

void TutorialLessons::follow(int step, float seconds)
{
    // Each ASSERT returns from this method alone. A caller that must stop as well has to wrap the
    // call in ASSERT_NO_FATAL_FAILURE, as is done below for clickTarget.
    ASSERT_TRUE(waitForStep(step, seconds));
    ASSERT_NO_FATAL_FAILURE(clickTarget());
    ASSERT_TRUE(waitUntilDone(step));
}

void TutorialLessons::clickTarget()
{
    Engine::cView* target = tutorial().getCommonTooltip().getTarget();
    // The target is asked for to be sure the step has one; the click itself goes to the arrow's
    // tip, as a player follows the arrow and not the control's centre.
    ASSERT_NE(target, nullptr) << "step " << tutorial().getCurrentStep() << " points at nothing";
    ASSERT_NO_FATAL_FAILURE(clickArrowTip());
}

void TutorialLessons::clickArrowTip()
{
    cCommonTooltip& bubble = tutorial().getCommonTooltip();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f));
    // Old frames are dropped and one new frame is made right before the click: the tip moves as
    // the arrow bobs, and an older place could miss a small target.
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    Vector2 tip;
    ASSERT_TRUE(drawnArrowTip(tip)) << "step " << tutorial().getCurrentStep() << ": no arrow was drawn";
    m_road.clickAt(tip);
    m_road.moveMouse(kRest);
}

void TutorialLessons::readOn()
{
    cCommonTooltip& bubble = tutorial().getCommonTooltip();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return bubble.isShown() && !bubble.isFading(); }, 5.0f));
    m_road.click(bubble.getContinueButton());
    m_road.moveMouse(kRest);
}

void TutorialLessons::acceptLevel()
{
    // Three things must hold at once: the level is announced, its letter is shown, and no bubble
    // is up. Hints are read on meanwhile, but a lesson step that stays keeps the letter from being
    // clicked and ends in the failure message.
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            readOnPastInterruptions(-1);
            return state().m_level_announced != 0 && cTaskLetter::getInstance()->getState() == cTaskLetter::Shown &&
                   !tutorial().isStepShowing();
        },
        120.0f))
        << "no level letter; step " << tutorial().getCurrentStep() << " shows";
    m_road.click(cTaskLetter::getInstance());
    cLevelInfoBase* window = nullptr;
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            if (windowUp(cLevelInfoTutorialLesson::getInstance()))
                window = cLevelInfoTutorialLesson::getInstance();
            else if (windowUp(cLevelInfo::getInstance()))
                window = cLevelInfo::getInstance();
            return window != nullptr;
        },
        5.0f));
    m_road.click(window->getOkButton());
    ASSERT_EQ(state().m_level_accepted, 1);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !window->isShown(); }, 5.0f));
    m_road.moveMouse(kRest);
}

void TutorialLessons::takeLessonCompletion()
{
    cLevelInfoTutorialLessonComplete* completion = cLevelInfoTutorialLessonComplete::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            readOnPastInterruptions(-1);
            return completion->isFullyShown();
        },
        60.0f));
    // Read before the click, as the OK button is what raises the count: 2 before must be 3 right
    // after it.
    const std::int32_t completed = state().m_completed_levels;
    m_road.click(completion->getOkButton());
    EXPECT_EQ(state().m_completed_levels, completed + 1);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !completion->isShown(); }, 5.0f));
    m_road.moveMouse(kRest);
}

// Walks the steps from 34 to 40, then 42 and 56. Between the needed clicks it tries ones the
// lesson does not allow and checks that the game refuses them. between, if given, is called with
// context once the first building stands and before it is loaded. It may load the game again, so
// nothing fetched from the screen before it is used after it.
void TutorialLessons::playProductionLesson(void (*between)(void*), void* context)
{
    // The level that opens production: accepted, production's button announces it.
    ASSERT_NO_FATAL_FAILURE(acceptLevel());
    ASSERT_TRUE(waitForStep(34));
    // The market is not what the step asks for: the click says so in words under the button.
    ASSERT_TRUE(m_road.clickElement(kHud, "MarketButton"));
    m_road.moveMouse(kRest);
    EXPECT_FALSE(cMarket::getInstance()->isVisible());
    EXPECT_EQ(tutorial().getCurrentStep(), 34);
    EXPECT_EQ(wordsOnTheHud(), L"First do what the bubble asks");
    ASSERT_TRUE(m_road.clickElement(kHud, "ProducingButton"));
    m_road.moveMouse(kRest);
    ASSERT_TRUE(waitUntilDone(34));

    // The building shop: opened, read, a building bought for nothing.
    ASSERT_TRUE(waitForStep(35));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cManufacture::getInstance()->getBuyBuildingButton());
    // The farm waits until the lesson is over, and says so.
    ProgramRoad::runUntil([] { return wordsOnTheHud().empty(); }, 10.0f);
    // The market's refusal was given up to ten seconds to go away above, so that the words read
    // after this click are the farm's.
    ASSERT_TRUE(m_road.clickElement(kHud, "FarmButton"));
    m_road.moveMouse(kRest);
    EXPECT_TRUE(cManufacture::getInstance()->isVisible());
    EXPECT_EQ(wordsOnTheHud(), L"Finish the production lesson first");
    ASSERT_TRUE(m_road.clickElement(kProductionArea, "BuyBuildingButton"));
    m_road.moveMouse(kRest);
    ASSERT_TRUE(waitUntilDone(35));
    ASSERT_TRUE(waitForStep(36));
    cBuildingMarket* shop = cManufacture::getInstance()->getBuildingMarket();
    ASSERT_NE(shop, nullptr);
    // "Buildings turn your crops into goods": the arrow on the first building's card, not between two.
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), shop->getSlot(0).preview);
    ASSERT_NO_FATAL_FAILURE(readOn());
    ASSERT_TRUE(waitUntilDone(36));
    ASSERT_TRUE(waitForStep(37));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), shop->getSlot(0).preview);
    // The shop stays until a building is bought.
    m_road.click(shop->getCancelButton());
    m_road.moveMouse(kRest);
    // Closing a shop takes time, so looking right after the click would prove nothing; a second
    // later a shop that took the cancel would be on its way out and the step might have moved.
    ProgramRoad::runSeconds(1.0f);
    EXPECT_TRUE(shop->isVisible());
    EXPECT_EQ(tutorial().getCurrentStep(), 37);
    const std::int32_t money = state().getMoney();
    ASSERT_NO_FATAL_FAILURE(clickTarget());
    ASSERT_TRUE(waitUntilDone(37));
    EXPECT_EQ(state().getMoney(), money) << "the lesson's building is free";

    // The building goes on the first place: pointed at once the shop that slid over it has gone.
    ASSERT_TRUE(ProgramRoad::runUntil([] { return tutorial().getCurrentStep() == 38; }, 10.0f));
    // Looked at as soon as the step number turns to 38, before waitForStep runs further frames;
    // later the shop could be gone even if the arrow had come too early.
    EXPECT_FALSE(shop->isVisible()) << "the first place was pointed at under the building shop";
    ASSERT_TRUE(waitForStep(38));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cManufacture::getInstance()->getHouse(0));
    // The shop slides away first.
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop->isVisible(); }, 5.0f));
    ASSERT_NO_FATAL_FAILURE(clickTarget());
    ASSERT_TRUE(waitUntilDone(38));
    EXPECT_NE(state().m_places[0].type, sProductionPlace::kEmpty);
    EXPECT_EQ(state().getMoney(), money);
    if (between)
    {
        ASSERT_NO_FATAL_FAILURE(between(context));
    }
    // A game loaded again starts on the farm: the player goes back to his building.
    if (!cManufacture::getInstance()->isVisible())
    {
        ASSERT_TRUE(m_road.clickElement(kHud, "ProducingButton"));
        m_road.moveMouse(kRest);
    }

    // Loaded, it makes its first goods (fast while the lesson lasts).
    ASSERT_TRUE(waitForStep(39));
    cPHouse* house = cManufacture::getInstance()->getHouse(0);
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), static_cast<Engine::cView*>(house->getAddDepotButton()));
    ASSERT_NO_FATAL_FAILURE(clickTarget());
    ASSERT_TRUE(waitUntilDone(39));
    EXPECT_GT(state().m_places[0].loaded, 0);
    ASSERT_TRUE(waitForStep(40));
    ASSERT_NO_FATAL_FAILURE(readOn());
    ASSERT_TRUE(waitUntilDone(40));

    // The warehouse's part explained; then back to the farm. (The upgrade's hint waits for an upgrade
    // the player can make.)
    ASSERT_TRUE(waitForStep(42));
    // "Keep the warehouse filled": the warehouse's figure, not the building's destroy button.
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cGameView::getInstance()->getWarehouseFigure());
    EXPECT_NE(tutorial().getCommonTooltip().getTarget(), cManufacture::getInstance()->getDestroyButton());
    ASSERT_NO_FATAL_FAILURE(readOn());
    ASSERT_TRUE(waitUntilDone(42));
    ASSERT_TRUE(waitForStep(56));
    ASSERT_TRUE(m_road.clickElement(kHud, "FarmButton"));
    m_road.moveMouse(kRest);
    ASSERT_TRUE(waitUntilDone(56));
    EXPECT_TRUE(cFarm::getInstance()->isVisible());
}

void TutorialLessons::playToolShopLesson()
{
    ASSERT_TRUE(waitForStep(32));
    ASSERT_TRUE(m_road.clickElement(kFarm, "InstrumentBuyButton"));
    m_road.moveMouse(kRest);
    ASSERT_TRUE(waitUntilDone(32));
    ASSERT_TRUE(waitForStep(33));
    cInstrumentMarket* shop = cInstrumentMarket::getInstance();
    ASSERT_NE(shop, nullptr);
    // "Buy them here": the arrow on the first tool on sale, not on a slot kept empty for a later one.
    const Engine::cView* first_on_sale = nullptr;
    // The search goes page by page and slot by slot and keeps the first visible one. The inner
    // loop runs on after a find, and the test of first_on_sale keeps a later slot from replacing
    // it.
    for (int page = 0; page < cInstrumentMarket::kPageCount && !first_on_sale; ++page)
        for (const auto& slot : shop->getPage(page).slots)
            if (!first_on_sale && slot.substrate->isVisible())
                first_on_sale = slot.substrate;
    // With none on sale yet (each a level away) it shows the shop and points at nothing.
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), first_on_sale);
    ASSERT_NO_FATAL_FAILURE(readOn());
    ASSERT_TRUE(waitUntilDone(33));
    m_road.click(shop->getCancelButton());
    m_road.moveMouse(kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop->isVisible(); }, 5.0f));
}

void TutorialLessons::waitForHints(std::initializer_list<int> hints, float seconds)
{
    // m_hints_read lasts as long as the object, so a hint met in an earlier wait counts and is not
    // awaited again.
    const auto allRead = [&]
    {
        for (int hint : hints)
            if (!m_hints_read.count(hint))
                return false;
        return true;
    };
    // The result of the wait is not looked at: the loop below names each hint that is missing,
    // where the failed wait would name none.
    ProgramRoad::runUntil(
        [&]
        {
            readOnPastInterruptions(-1);
            return allRead();
        },
        seconds);
    for (int hint : hints)
        EXPECT_TRUE(m_hints_read.count(hint)) << "hint " << hint << " did not come";
}

// Needs a game with the farm on screen, a full first scythe and a ripe plot of the player's own.
// The parts run in order: the scythe is emptied at step 50, the market hints 47 and 48 are read,
// then the farm hints 43, 44, 45 and 53, and last comes the thirsty plot of step 54, which may
// first need a ripe plot to be mown.
void TutorialLessons::playFinalHints()
{
    // A full scythe at a ripe plot: the arrow sends the player to the warehouse with the harvest.
    sPlacedObject* scythe = state().findScythe(0);
    ASSERT_NE(scythe, nullptr);
    ASSERT_EQ(loadOf(*scythe), scythe->capacity) << "the scythe comes full";
    // Hints about the farm's offers may come first; the player reads them before he works.
    ASSERT_TRUE(waitUntilQuiet());
    m_road.click(scythe->view);
    m_road.moveMouse(kRest);
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            readOnPastInterruptions(-1);
            return state().getJobKind() == sGameState::kHoldsFirstScythe;
        },
        30.0f))
        << describeGame();
    ASSERT_TRUE(waitUntilQuiet());
    std::vector<cFarmField*> owned;
    cFarm::getInstance()->getOwnedFields(owned);
    const auto ripe = std::find_if(owned.begin(), owned.end(),
                                   [](cFarmField* plot) { return plot->record().state == sFieldState::kRipe; });
    ASSERT_NE(ripe, owned.end());
    m_road.click(*ripe);
    m_road.moveMouse(kRest);
    ASSERT_TRUE(waitForStep(50));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cWareHouse::getInstance());
    ASSERT_NO_FATAL_FAILURE(clickTarget());
    ASSERT_TRUE(waitUntilDone(50));
    EXPECT_TRUE(ProgramRoad::runUntil([] { return loadOf(*state().findScythe(0)) == 0; }, 30.0f))
        << "the harvest goes into the warehouse";

    // On the market, the offers over the counters: the player's own upgrade, a counter for sale.
    ASSERT_TRUE(m_road.clickElement(kHud, "MarketButton"));
    m_road.moveMouse(kRest);
    ASSERT_NO_FATAL_FAILURE(waitForHints({47, 48}));
    ASSERT_TRUE(waitUntilQuiet());
    ASSERT_TRUE(m_road.clickElement(kHud, "FarmButton"));
    m_road.moveMouse(kRest);

    // On the farm, the offers of the farm's buildings and plots, and a plot that wants fertiliser.
    ASSERT_NO_FATAL_FAILURE(waitForHints({43, 44, 45, 53}));

    // A plot that runs out of water after the farm's first two minutes: the player fetches water at the
    // well and waters it. Left alone, a plot has dried out or shows its drop by then; he waters it first.
    cFarm& farm = *cFarm::getInstance();
    // Ends on either of two signs: the countdown has run out, or step 54 has come already. The
    // limit of 180 seconds leaves a minute beyond the first two.
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            readOnPastInterruptions(54);
            return farm.getWaterSignCountdown() < 0.0f || tutorial().getCurrentStep() == 54;
        },
        180.0f));
    // A level's letter that came meanwhile is read first: the thirsty plot's arrow waits for it, as it
    // would keep the letter shut.
    if (tutorial().getCurrentStep() != 54 && state().m_level_announced && !state().m_level_accepted)
    {
        // acceptLevel reads hints on and clicks the letter. The short wait after it gives step 54
        // the chance to follow; its result is not needed, because the step is asked for again
        // below.
        ASSERT_NO_FATAL_FAILURE(acceptLevel());
        ProgramRoad::runUntil(
            [&]
            {
                readOnPastInterruptions(54);
                return tutorial().getCurrentStep() == 54;
            },
            5.0f);
    }
    if (tutorial().getCurrentStep() != 54)
    {
        // The step never speaks of a ripe plot (it wants the scythe) nor of one that dried out: the player
        // mows a ripe plot whose drop shows, and it grows again short of water.
        const auto ripeAndThirsty = [&]() -> cFarmField*
        {
            // The list is cleared and filled anew on each call, since plots ripen and dry out
            // while the wait runs. Null means that no plot is both ripe and thirsty yet.
            owned.clear();
            farm.getOwnedFields(owned);
            const auto found = std::find_if(owned.begin(), owned.end(), [](cFarmField* plot)
                                            { return plot->record().state == sFieldState::kRipe && plot->needsWater(); });
            return found == owned.end() ? nullptr : *found;
        };
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&]
            {
                readOnPastInterruptions(54);
                return tutorial().getCurrentStep() == 54 || ripeAndThirsty() != nullptr;
            },
            15.0f * 60.0f));
        if (tutorial().getCurrentStep() != 54)
        {
            if (!state().isScytheJob())
            {
                m_road.click(state().findScythe(0)->view);
                m_road.moveMouse(kRest);
                ASSERT_TRUE(ProgramRoad::runUntil([] { return state().isScytheJob(); }, 30.0f)) << describeGame();
            }
            m_road.click(ripeAndThirsty());
            m_road.moveMouse(kRest);
        }
    }
    // The plot he mows needs no word while he is at it: the step comes once it grows again, dry.
    ASSERT_TRUE(waitForStep(54, 120.0f));
    auto* thirsty = dynamic_cast<cFarmField*>(tutorial().getCommonTooltip().getTarget());
    ASSERT_NE(thirsty, nullptr);
    EXPECT_TRUE(thirsty->needsWater());
    // One pot may not be enough for the plot, so up to four rounds are made, each with water from
    // the well and a click at the arrow. A round's wait ends when the step closes or the pot is
    // empty; fetchWater then fills it again.
    for (int pots = 0; pots < 4 && tutorial().getCurrentStep() == 54; ++pots)
    {
        ASSERT_NO_FATAL_FAILURE(fetchWater());
        ASSERT_NO_FATAL_FAILURE(clickTarget());
        ProgramRoad::runUntil([] { return tutorial().getCurrentStep() != 54 || state().getPotWater() == 0.0f; }, 30.0f);
    }
    ASSERT_TRUE(waitUntilDone(54));
}

void TutorialLessons::fetchWater()
{
    // Nothing to do while the farmer still holds water, so a pot that was not emptied in the last
    // round is used up first.
    if (state().getJobKind() == sGameState::kHoldsPot && state().getPotWater() > 0.0f)
        return;
    m_road.click(cWaterSource::getInstance());
    m_road.moveMouse(kRest);
    ASSERT_TRUE(ProgramRoad::runUntil(
        [] { return state().getJobKind() == sGameState::kHoldsPot && state().getPotWater() > 0.0f; }, 30.0f))
        << "the well gave no water; " << describeGame();
}

} // namespace test
