/*
 * Runs the production area: its places, each drawn by a cPHouse, and one panel for the selected
 * building. The records in sGameState's m_places hold the truth; houses and panel are filled from
 * them, so a change to a record has to be followed by a refresh. A building from the shop is
 * carried on the cursor as m_carried_type and is paid for in placeCarriedBuilding. Upgrade and
 * destroy act on m_selected, and the tutorial's steps decide when they are open. The simulation
 * reaches the houses by place index through the small methods near the end.
 */
#include "game/economy/cManufacture.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "engine/devices/iInput.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "engine/ui/cYesNo.h"
#include "game/state/AnnouncementWords.h"
#include "game/controls/FilledText.h"
#include "game/controls/LayoutFile.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/play/cGameView.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/economy/ProductionLesson.h"
#include "game/economy/ProductionTables.h"
#include "game/economy/ShopSlots.h"
#include "game/economy/WarehouseTransfer.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cWareButton.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cProductButton.h"
#include "game/effects/cDestroyEffect.h"
#include "game/effects/cExpEffect.h"
#include "game/effects/RefusalWords.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Award statistics: building types built, types at their top level, an upgrade bought, a last one.
constexpr std::size_t kBuiltTypesAward = 10;
// Progress is a bit mask for this award and for kBuiltTypesAward, one bit for each building type:
// type 3 sets 1 << 3, which is 8. The two upgrade awards hold a plain 1 once earned.
constexpr std::size_t kTopLevelTypesAward = 11;
constexpr std::size_t kUpgradeBoughtAward = 15;
constexpr std::size_t kLastUpgradeAward = 16;
// Announcement word of the building shop: newly available.
constexpr int kNewSkin = 1;

bool paused()
{
    return isGamePaused();
}

bool isPlace(int place)
{
    return place >= 0 && place < static_cast<int>(kPlaceCount);
}

bool isBuilt(const sProductionPlace& record)
{
    // Levels count from 0 and the top level itself is valid. The type is tested first because it
    // is used to look up the depot table.
    return record.type >= 0 && record.type < cGameTables::kBuildingTypeCount && record.level >= 0 &&
           record.level <= productionTables().getDepotMaxLevel(record.type);
}

// A place as a new game leaves it: seeding from the layout may fill it.
bool isResetPlace(const sProductionPlace& record)
{
    // The whole record is compared, so a single changed field is enough to make a place count as
    // used and keep it from being seeded.
    sProductionPlace reset;
    reset.state = 2;
    return record == reset;
}

Vector2 cursorPosition()
{
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    // Without a cursor the answer is a point far off the screen, so a hit test finds nothing there
    // and a carried icon is out of sight.
    return cursor ? *cursor : Vector2(-10000.0f, -10000.0f);
}

// Where the icons of finished units fly: the HUD's warehouse button.
Vector2 warehouseButtonPosition()
{
    const cGameView* view = cGameView::getInstance();
    return view && view->getWareButton() ? view->getWareButton()->getPosition() : Vector2(48.0f, 560.0f);
}

void raisePause()
{
    if (cGame* running = cGame::getInstance())
        running->setPause(true);
}

void releasePause()
{
    if (cGame* running = cGame::getInstance())
        running->setPause(false);
}

} // namespace

cManufacture::cManufacture(Engine::cView* parent) : Engine::cMovableBack(parent)
{
    Engine::cControl* content = getContentControl();
    m_interface_substrate = new Engine::cPicture(content);
    m_current_building_text = new Engine::cTextLine(content);
    m_destroy_button = new PanelButton(content);
    m_upgrade_button = new PanelButton(content);
    m_upgrade_lock_sensor = new TipSensor(content);
    m_interface_substrate2 = new Engine::cPicture(m_upgrade_button);
    m_upgrade_text = new Engine::cTextMoney(content);
    m_stars_text = new Engine::cTextMoney(content);
    m_buy_building_button = new ShopButton(content);
    m_select_icon = new Engine::cPicture(this);

    // The order matters: load fills m_initial_depots, seedPlaces copies them into the records of a
    // new game, and the houses built next take their positions from those records.
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    seedPlaces();
    for (std::size_t place = 0; place < kPlaceCount; ++place)
    {
        auto* house = new cPHouse(getBackPicture(), static_cast<int>(place));
        m_houses[place] = house;
        house->setPosition(sGameState::instance()->m_places[place].position);
        house->enable();
        house->refresh();
    }
    // A building carried when the game was left is not saved: the lesson takes up what the save holds.
    ProductionLesson::resumeFromSave();
    m_select_icon->hide();
    m_destroy_button->setClickCallback(&cManufacture::onDestroyClick);
    m_upgrade_button->setClickCallback(&cManufacture::onUpgradeClick);
    // The sensor lies over a locked upgrade: a press there is the upgrade's, which says why it is locked.
    m_upgrade_lock_sensor->setClickCallback(&cManufacture::onUpgradeClick);
    m_buy_building_button->setClickCallback(&cManufacture::onBuyBuildingClick);
    hidePanel();
    // The shop is a top-level view of its own, so that it slides over the HUD; the area owns it.
    m_building_market = new cBuildingMarket(nullptr, -1);
}

cManufacture::~cManufacture()
{
    // The handler was registered with this object as its owner, so it has to go before the object
    // does. The question and the shop have no parent view and are deleted by hand; deleting null
    // is harmless, and getBuildingMarket gives null when the shop is already gone, which keeps it
    // from being deleted twice.
    listen(false);
    delete m_destroy_question.get();
    delete getBuildingMarket();
}

cBuildingMarket* cManufacture::getBuildingMarket() const
{
    // The shop is a singleton: while it lives, it is the instance.
    return m_building_market && cBuildingMarket::getInstance() == m_building_market ? m_building_market
                                                                                    : nullptr;
}

void cManufacture::load(const Engine::iXML& node)
{
    Engine::cMovableBack::load(node);
    Engine::loadChild(node, "InterfaceSubstrate", *m_interface_substrate);
    Engine::loadChild(node, "DestroyButton", *m_destroy_button);
    Engine::loadChild(node, "UpgradeButton", *m_upgrade_button);
    Engine::loadChild(node, "UpgradeLockSensor", *m_upgrade_lock_sensor);
    loadGivenTexts(node, {{L"UpgradeTitleText", &m_upgrade_title},
                          {L"UpgradeGivesText", &m_upgrade_gives},
                          {L"UpgradeNeedsPointsText", &m_upgrade_needs_points},
                          {L"UpgradeNeedsMoneyText", &m_upgrade_needs_money},
                          {L"UpgradeFreeText", &m_upgrade_free},
                          {L"UpgradeAfterLessonText", &m_upgrade_after_lesson},
                          {L"UpgradeFreePlate", &m_upgrade_free_plate}});
    Engine::loadChild(node, "InterfaceSubstrate2", *m_interface_substrate2);
    Engine::loadChild(node, "UpgradeText", *m_upgrade_text);
    Engine::loadChild(node, "StarsText", *m_stars_text);
    Engine::loadChild(node, "CurrentBuildingText", *m_current_building_text);
    Engine::loadChild(node, "BuyBuildingButton", *m_buy_building_button);
    Engine::loadChild(node, "SelectToBuildIcon", *m_select_icon);
    // A layout without the attribute leaves the message as it was.
    const std::wstring message = node.getAttribute(L"DestroyMessage");
    if (!message.empty())
        m_destroy_message = message;
    readInitialDepots(node);
    readProductExperience(node);
}

void cManufacture::readInitialDepots(const Engine::iXML& node)
{
    Engine::iXML* list = nullptr;
    if (!node.getChild("InitialDepots", list) || !list)
        return;
    // Entries match places by their position in the list: entry 0 is place 0. Surplus entries are
    // ignored, and a place without an entry keeps the values its sInitialDepot was created with.
    const std::size_t count = std::min(list->getChildCount(), kPlaceCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        Engine::iXML* entry = nullptr;
        if (!list->getChildAt(i, entry) || !entry)
            continue;
        sInitialDepot& depot = m_initial_depots[i];
        parseVector2(depot.position, entry->getAttribute(L"Pos"));
        parseInt(depot.owner, entry->getAttribute(L"Owner"));
        parseInt(depot.type, entry->getAttribute(L"Type"));
        // A type of -1 is accepted as an empty place. Any other number outside the building types
        // is logged and replaced by -1, because seedPlaces uses the type to look up the depot
        // table.
        if (depot.type < -1 || depot.type >= cGameTables::kBuildingTypeCount)
        {
            Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": InitialDepots entry " + std::to_string(i) +
                                 " names building type " + std::to_string(depot.type) +
                                 ", which does not exist; the place starts empty.");
            depot.type = -1;
        }
    }
}

void cManufacture::readProductExperience(const Engine::iXML& node)
{
    Engine::iXML* list = nullptr;
    if (!node.getChild("RPG", list) || !list)
        return;
    // Each entry names its product, so the order in the list is free. If a product is named twice
    // the later entry wins, and a bad entry is skipped without stopping the rest.
    for (std::size_t i = 0; i < list->getChildCount(); ++i)
    {
        Engine::iXML* entry = nullptr;
        if (!list->getChildAt(i, entry) || !entry)
            continue;
        int product = -1;
        int experience = 0;
        parseInt(product, entry->getAttribute(L"index"));
        parseInt(experience, entry->getAttribute(L"exp"));
        if (product < 0 || product >= static_cast<int>(kProductCount))
        {
            Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": RPG entry " + std::to_string(i) +
                                 " names product " + std::to_string(product) +
                                 ", which is not among the products 0 to 68; skipped.");
            continue;
        }
        m_product_experience[static_cast<std::size_t>(product)] = experience;
    }
}

// A new game's places take their positions, owners and buildings from the layout. Only places still as
// a new game leaves them are seeded, so that a loaded game keeps its own.
void cManufacture::seedPlaces()
{
    sGameState& state = *sGameState::instance();
    for (std::size_t i = 0; i < kPlaceCount; ++i)
    {
        sProductionPlace& record = state.m_places[i];
        if (!isResetPlace(record))
            continue;
        const sInitialDepot& depot = m_initial_depots[i];
        record.position = depot.position;
        record.state = depot.owner;
        // The type is copied first and then checked: one whose top level is below 0 has no level
        // to stand at, so the place is set back to empty. A valid type starts at level 0, the
        // first.
        record.type = depot.type;
        // A building a new game starts with stands at its first level.
        if (depot.type != sProductionPlace::kEmpty && productionTables().getDepotMaxLevel(depot.type) >= 0)
            record.level = 0;
        else
            record.type = sProductionPlace::kEmpty;
    }
}

void cManufacture::listen(bool on)
{
    Engine::iInput* input = Engine::iInput::getInstance();
    // Repeated calls with the same value change nothing, so the handler is never added twice.
    // Without an input device the flag stays as it was, and a later call can still register.
    if (!input || on == m_listening)
        return;
    if (on)
        input->addKeyHandler(Engine::InputCode::kMousePressed, &cManufacture::onSceneClick, this);
    else
        input->removeKeyHandler(Engine::InputCode::kMousePressed, &cManufacture::onSceneClick, this);
    m_listening = on;
}

void cManufacture::onShow()
{
    Engine::cMovableBack::onShow();
    listen(true);
    sGameState::instance()->m_manufacture_flag = 0;
    if (cGameView* view = cGameView::getInstance())
        view->updateExperience(false, false, true);
}

void cManufacture::onHide()
{
    listen(false);
    // A building carried off the scene is put down: it is paid for only when placed.
    setCarriedBuilding(-1);
    Engine::cMovableBack::onHide();
}

void cManufacture::update()
{
    Engine::cMovableBack::update();
    runTutorialSteps();
    if (m_select_icon->isVisible())
        m_select_icon->setPosition(cursorPosition());
}

void cManufacture::runTutorialSteps()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isEnabled())
        return;
    // "Keep the warehouse filled" points at the warehouse's figure on the HUD, where the crops the
    // buildings take are counted (never at the destroy button, one click from losing the building).
    const cGameView* hud = cGameView::getInstance();
    Engine::cView* warehouse_figure = hud ? hud->getWarehouseFigure() : nullptr;
    // Each row gives a step, the step that must be done before it, the view to point at, and
    // whether the player has to act or only read. A row is skipped until its earlier step is done
    // and the tutorial reports it as due; placing the building waits besides until the shop is off
    // the screen.
    const struct
    {
        int step;
        int after;
        Engine::cView* target;
        bool action;
    } steps[] = {{kOpenBuildingShopStep, kProductionButtonStep, m_buy_building_button, true},
                 {kPlaceBuildingStep, kBuyBuildingStep, m_houses[0], true},
                 {kFreeBuildingStep, kUnloadLessonStep, warehouse_figure, false}};
    // The first place is pointed at once the building shop has gone from over it.
    const cBuildingMarket* shop = getBuildingMarket();
    const bool shop_gone = !shop || !shop->isVisible();
    for (const auto& step : steps)
    {
        if (!cTutorialManager::isStepDone(step.after) || (step.step == kPlaceBuildingStep && !shop_gone) ||
            !tutorial->isStepDue(step.step))
            continue;
        if (step.action)
            tutorial->showActionStep(step.step, step.target, Vector2(), false);
        else
            tutorial->showInfoStep(step.step, step.target, Vector2(), false);
    }
    // "Upgrade a building" is a hint about an upgrade the player can make: it waits, after the lesson,
    // until the selected building's upgrade can be taken, with the area at rest on screen.
    if (isVisible() && !isMoving() && cTutorialManager::isStepDone(kUnloadLessonStep))
        tutorial->showHintAt(kUpgradeHintStep, *m_upgrade_button);
}

void cManufacture::onEnterScene()
{
    sGameState& state = *sGameState::instance();
    const bool is_paused = paused();
    refresh();
    m_buy_building_button->enable();
    m_buy_building_button->setActive(state.m_building_shop_flag == kNewlyAvailable && !is_paused);
    // The marks of all kinds share one array. This looks at the kBuildingTypeCount entries from
    // kMarkBuildings on, and one mark that is not 0 is enough to give the shop button its new
    // skin.
    const auto first_mark = state.m_new_marks.begin() + sGameState::kMarkBuildings;
    const bool any_new = std::any_of(first_mark, first_mark + kBuildingTypeCount, [](std::uint8_t m) { return m != 0; });
    m_buy_building_button->setSkin(any_new ? kNewSkin : 0);
    // Entering the area uses up the marks of the places; the building marks above are only read
    // and stay set.
    std::fill_n(state.m_new_marks.begin() + sGameState::kMarkPlaces, kPlaceCount, 0);
    for (cPHouse* house : m_houses)
    {
        house->refreshPurchaseOffer();
        house->enableInputs(!is_paused);
    }
    // Under a pause the panel keeps what refresh filled in, but its buttons and the shop button
    // take no clicks. The selection is not renewed either, since that would end in the same
    // disabled panel.
    if (is_paused)
    {
        for (Engine::cView* view : std::initializer_list<Engine::cView*>{
                 m_buy_building_button, m_destroy_button, m_upgrade_button, m_upgrade_text})
            view->disable();
        return;
    }
    // selectPlace returns at once for the place already selected, so the way through -1 is what
    // forces the panel to be filled again and the house to be highlighted anew. With nothing
    // selected both calls do nothing.
    const int selected = m_selected;
    selectPlace(-1);
    selectPlace(selected);
}

// ---- places ---------------------------------------------------------------------------------------

cPHouse* cManufacture::getHouse(int place) const
{
    return isPlace(place) ? m_houses[static_cast<std::size_t>(place)] : nullptr;
}

void cManufacture::refreshPlace(int place)
{
    if (cPHouse* house = getHouse(place))
        house->refresh();
}

void cManufacture::refresh()
{
    for (cPHouse* house : m_houses)
        house->refresh();
    fillPanel();
}

void cManufacture::selectPlace(int place)
{
    // An index outside the places is turned into -1, the one value for no selection, so callers
    // may pass whatever they have.
    if (!isPlace(place))
        place = -1;
    if (place == m_selected)
        return;
    // The old house has to be fetched before m_selected changes, or the highlight would be taken
    // from the wrong one. The new house is highlighted by fillPanel, and only if a building stands
    // there: an empty place can be selected too, with the panel hidden.
    cPHouse* previous = getSelectedHouse();
    m_selected = place;
    if (previous)
        previous->unhighlight();
    fillPanel();
}

void cManufacture::hidePanel()
{
    m_current_building_text->hide();
    m_interface_substrate->hide();
    m_destroy_button->hideWithTip();
    m_upgrade_button->hideWithTip();
    m_upgrade_text->hide();
    m_stars_text->hide();
    showUpgradeLock({});
}

void cManufacture::showUpgradeLock(const std::vector<std::wstring>& lines)
{
    // No lines means that nothing holds the upgrade back, so the sensor goes and the button
    // beneath takes the cursor itself. Hiding and showing happen only on a change of state; the
    // texts are replaced each time.
    if (lines.empty())
    {
        if (m_upgrade_lock_sensor->isShown())
            m_upgrade_lock_sensor->hideWithTip();
        return;
    }
    m_upgrade_lock_sensor->setTipTexts(lines);
    if (!m_upgrade_lock_sensor->isShown())
        m_upgrade_lock_sensor->show();
}

cManufacture::sUpgradeOffer cManufacture::upgradeOffer(int place) const
{
    const sProductionPlace& record = sGameState::instance()->m_places[static_cast<std::size_t>(place)];
    sUpgradeOffer offer;
    // Tested first because the table is asked for level + 1 below, which exists only under the top
    // level. For a building at its top the other fields of the offer keep their defaults.
    if (record.level >= productionTables().getDepotMaxLevel(record.type))
    {
        offer.at_top = true;
        return offer;
    }
    const sDepotLevelInfo& next = productionTables().getDepotInfo(record.type, record.level + 1);
    // The production lesson's upgrades are free once it opens them, and the panel shows them so: its price
    // is the charge. Before that it shows what the upgrade will cost when the player can take it.
    offer.usual_cost = next.upgrade_cost;
    // The lesson has two stretches. Until kUnloadLessonStep is done the upgrade is held and shows
    // its usual price; from then until kFreeBuildingStep is done it costs 0. With the tutorial off
    // both tests are false and the table's price applies.
    offer.held_by_lesson = isLessonBefore(kUnloadLessonStep);
    offer.cost = isLessonBefore(kFreeBuildingStep) && !offer.held_by_lesson ? 0 : next.upgrade_cost;
    // The lock depends on the experience gained with the product this building makes, not on the
    // farm's level. A type without an output, or a product beyond the stored list, counts as 0
    // points.
    const std::int32_t output = getRecipeOutput(record.type);
    const std::vector<std::int32_t>& points_by_product = sGameState::instance()->m_product_experience;
    const std::int32_t points =
        output >= 0 && output < static_cast<std::int32_t>(points_by_product.size()) ? points_by_product[output] : 0;
    if (productionTables().prodBuildingLevelOf(points) < next.level)
    {
        offer.locked = true;
        // Level n of the ladder ends at its row n - 1: level n + 1 is reached at that row's threshold.
        const std::vector<sExperienceLevel>& ladder = productionTables().getProdBuildingLevels();
        // For a next level of 3 the row is 1: with a threshold of 120 there and 90 points, 30 are
        // missing. The floor of 0 keeps a level of 1 from giving row -1. A level past the end of
        // the ladder leaves missing untouched, and fillPanel gives no reason when it is negative.
        const std::size_t row = static_cast<std::size_t>(std::max(next.level - 2, 0));
        if (row < ladder.size())
            offer.missing = std::max(ladder[row].threshold - points, 0);
    }
    return offer;
}

std::vector<std::wstring> cManufacture::upgradeTipLines(const sProductionPlace& record, const sUpgradeOffer& offer,
                                                        const std::wstring& last) const
{
    // The building must be below its top level, since the row after the present one is read as
    // well; fillPanel returns early for a building at the top.
    const sDepotLevelInfo& now = productionTables().getDepotInfo(record.type, record.level);
    const sDepotLevelInfo& next = productionTables().getDepotInfo(record.type, record.level + 1);
    // Rounds to the nearest whole second: 7.4 becomes 7 and 7.6 becomes 8. The title adds 2
    // because stored levels count from 0 and the upgrade leads one further: a building stored at 0
    // is offered level 2.
    const auto seconds = [](float speed) { return static_cast<std::int32_t>(speed + 0.5f); };
    std::vector<std::wstring> lines{
        fillNumbers(m_upgrade_title, {{L"{level}", record.level + 2}}),
        fillNumbers(m_upgrade_gives, {{L"{capacity}", next.capacity},
                                      {L"{now_capacity}", now.capacity},
                                      {L"{seconds}", seconds(next.speed)},
                                      {L"{now_seconds}", seconds(now.speed)}})};
    // At most one line follows the first two. A reason against the upgrade comes before the note
    // that it is free, and an upgrade whose table price is 0 anyway gets no such note.
    if (!last.empty())
        lines.push_back(last);
    else if (offer.cost == 0 && offer.usual_cost > 0)
        lines.push_back(fillNumbers(m_upgrade_free, {{L"{price}", offer.usual_cost}}));
    return lines;
}

void cManufacture::fillPanel()
{
    // Rebuilds the whole panel from the record, the money and the lesson, and keeps nothing from
    // the last call. It has to run again after any of these change, or the price and the greyed
    // state would be out of date.
    cPHouse* house = getSelectedHouse();
    if (!house || !isBuilt(house->getRecord()))
    {
        hidePanel();
        return;
    }
    const sProductionPlace& record = house->getRecord();
    const bool is_paused = paused();
    m_current_building_text->setText(productionTables().getBuildingName(record.type));
    house->highlight();
    m_current_building_text->show();
    m_interface_substrate->show();
    m_destroy_button->show();
    setEnabled(m_destroy_button, !is_paused);

    const sUpgradeOffer offer = upgradeOffer(m_selected);
    m_stars_text->hide();
    if (offer.at_top)
    {
        m_upgrade_text->hide();
        m_upgrade_button->hideWithTip();
        showUpgradeLock({});
        return;
    }
    // The plate always holds the upgrade's price; what holds the upgrade back is said in the tip.
    m_upgrade_button->show();
    // The lesson's free upgrade reads as one on its plate: a bare 0 read as a price.
    m_upgrade_text->setText(offer.cost == 0 && offer.usual_cost > 0 ? m_upgrade_free_plate : intToWString(offer.cost));
    m_upgrade_text->show();
    std::wstring reason;
    // Only one reason is given, the first that applies: the lesson, then missing experience, then
    // missing money. A player who lacks both points and coins reads about the points.
    if (offer.held_by_lesson)
        reason = m_upgrade_after_lesson;
    else if (offer.locked)
    {
        const std::int32_t output = getRecipeOutput(record.type);
        std::wstring product = output >= 0 ? productionTables().getName(output) : std::wstring();
        // The product's name is put in lower case for use inside a sentence. towlower follows the
        // current C locale, so it changes letters beyond ASCII only where that locale covers them.
        std::transform(product.begin(), product.end(), product.begin(), [](wchar_t c) { return std::towlower(c); });
        reason = offer.missing >= 0
                     ? fillWord(fillNumbers(m_upgrade_needs_points, {{L"{missing}", offer.missing}}), L"{product}", product)
                     : std::wstring();
    }
    else if (sGameState::instance()->getMoney() < offer.cost)
        reason = fillNumbers(m_upgrade_needs_money, {{L"{price}", offer.cost}});
    // The lock and the lesson are tested on their own because their reason can be empty, as for a
    // lock with no known number of missing points; an empty reason alone does not mean that the
    // upgrade is open.
    const bool open = !offer.locked && !offer.held_by_lesson && reason.empty() && !is_paused;
    setEnabled(m_upgrade_button, open);
    setEnabled(m_upgrade_text, open);
    // The same lines go to the button and to the sensor above it. The sensor comes up only over an
    // upgrade that is held back, and not during a pause, when the button is greyed for a reason
    // that the tip does not explain.
    const std::vector<std::wstring> lines = upgradeTipLines(record, offer, reason);
    m_upgrade_button->setTipTexts(lines);
    showUpgradeLock(open || is_paused ? std::vector<std::wstring>() : lines);
}

void cManufacture::buildOnPlace(int place, int type, int level)
{
    // Only the numbers are checked here. Whether the place is free, belongs to the player and has
    // been paid for is the caller's matter, and a building already in the record would be
    // overwritten.
    if (!isPlace(place) || type < 0 || type >= cGameTables::kBuildingTypeCount || level < 0 ||
        level > productionTables().getDepotMaxLevel(type))
    {
        Engine::logErrorLine("A building of type " + std::to_string(type) + " at level " + std::to_string(level) +
                             " cannot stand on place " + std::to_string(place) + "; nothing was built.");
        return;
    }
    sGameState& state = *sGameState::instance();
    sProductionPlace& record = state.m_places[static_cast<std::size_t>(place)];
    record.type = type;
    record.level = level;
    // The work counters are cleared with the new type, so goods and progress of an earlier
    // building do not pass to this one.
    record.loaded = 0;
    record.loaded2 = 0;
    record.spare = 0.0f;
    record.progress = 0.0f;
    refreshPlace(place);
    // Setting a bit twice changes nothing, so a second building of the same type does not count
    // again: type 2 gives 4 both times.
    state.m_award_stats[kBuiltTypesAward].progress |= 1 << type;
    // With the tutorial on, any building put up completes the placing step. The first job is
    // stocked until kFreeBuildingStep is done, and only after the record has been cleared above,
    // or the clearing would wipe it out.
    if (isTutorialOn())
    {
        if (!cTutorialManager::isStepDone(kFreeBuildingStep))
            ProductionLesson::stockFirstJob(place);
        cTutorialManager::setStepDone(kPlaceBuildingStep);
    }
}

void cManufacture::destroyPlace(int place)
{
    cPHouse* house = getHouse(place);
    if (!house)
        return;
    // Only the building is removed. Position and state stay in the record, so the place keeps its
    // owner and can be built on again.
    sProductionPlace& record = house->getRecord();
    record.type = sProductionPlace::kEmpty;
    record.level = -1;
    record.progress = 0.0f;
    record.loaded = 0;
    record.loaded2 = 0;
    house->clearLoadedFlag();
    house->refresh();
    new cDestroyEffect(getBackPicture(), house->getPosition());
    // A selected place gives up its selection, because the panel still describes the building that
    // has gone.
    if (place == m_selected)
        selectPlace(-1);
}

void cManufacture::setCarriedBuilding(int type)
{
    // Any type out of range, by custom -1, empties the cursor. No money is given back, as none was
    // taken yet.
    if (type < 0 || type >= cGameTables::kBuildingTypeCount)
    {
        m_carried_type = -1;
        m_select_icon->hide();
        return;
    }
    m_carried_type = type;
    // The icon shows the building at level 0, the level at which placeCarriedBuilding puts it up.
    if (cPHouse* house = m_houses[0])
        m_select_icon->assign(house->getBuildingLook(type, 0));
    // Moved before it is shown, so that it does not appear for a moment where it was last used.
    m_select_icon->setPosition(cursorPosition());
    m_select_icon->show();
}

void cManufacture::setSelectIconVisible(bool visible)
{
    m_select_icon->setVisible(visible);
}

void cManufacture::placeCarriedBuilding(int place)
{
    const int type = m_carried_type;
    if (type < 0 || !getHouse(place))
        return;
    sGameState& state = *sGameState::instance();
    // The price its card showed in the shop.
    const std::int32_t cost = cBuildingMarket::buildingPrice(type);
    // The money may have gone since the building was bought in the shop.
    if (state.getMoney() < cost)
    {
        // The building stays on the cursor after this refusal, so the player can try again once
        // there is money.
        refuseClick(L"You need " + std::to_wstring(cost) + L" coins", getHouse(place)->getPosition());
        return;
    }
    buildOnPlace(place, type, 0);
    // Dropping the selection, taking the money and then selecting the place makes the panel judge
    // the upgrade by the new sum: with 500 coins and a price of 300 it sees 200. If the place was
    // selected already, selecting it again without the drop would change nothing.
    selectPlace(-1);
    state.setMoney(state.getMoney() - cost, false);
    selectPlace(place);
    setCarriedBuilding(-1);
}

void cManufacture::openBuildingMarket(int target_place)
{
    cBuildingMarket* shop = getBuildingMarket();
    // An open shop is left alone, so its target place does not change while the player is
    // choosing.
    if (!shop || shop->isVisible())
        return;
    shop->setTargetPlace(target_place);
    shop->open();
}

Engine::cYesNo* cManufacture::getDestroyQuestion() const
{
    return static_cast<Engine::cYesNo*>(m_destroy_question.get());
}

// ---- panel handlers -------------------------------------------------------------------------------

void cManufacture::onUpgradeClick(Engine::cButtonPrototype* /*button*/)
{
    cManufacture* area = getInstance();
    if (!area || area->m_selected < 0)
        return;
    if (isLessonBefore(kUnloadLessonStep))
        return refuseDuringLesson(*area->m_upgrade_button);
    cPHouse* house = area->getSelectedHouse();
    sProductionPlace& record = house->getRecord();
    // An empty place can be selected as well, and it has no level to raise.
    if (!isBuilt(record))
        return;
    // The offer is worked out again by the function that filled the panel, so the charge follows
    // the same rules as the price on the plate. The click can also come from the sensor over a
    // greyed button, which is why every condition is tested here once more.
    const sUpgradeOffer offer = area->upgradeOffer(area->m_selected);
    sGameState& state = *sGameState::instance();
    const std::int32_t cost = offer.cost;
    if (offer.at_top || offer.locked || state.getMoney() < cost)
    {
        const Engine::cControl& sign = *area->m_upgrade_button;
        refuseClick(offer.at_top   ? L"Already at its top level"
                    : offer.locked ? L"Not open yet: it needs a higher level"
                                   : L"You need " + std::to_wstring(cost) + L" coins",
                    wordsPointOver(sign));
        return;
    }
    // The bubble about upgrading waits for no time: an upgrade bought answers it.
    if (cTutorialManager* tutorial = enabledTutorial())
        tutorial->closeStep(kUpgradeHintStep);
    state.setMoney(state.getMoney() - cost, true);
    record.level += 1;
    // Compared after the step up, so the award is given by the upgrade that reaches the limit. The
    // type's bit joins the mask of types brought to the top, and the other award is simply set.
    if (record.level == state.m_upgrade_limits[static_cast<std::size_t>(record.type)].first)
    {
        state.m_award_stats[kTopLevelTypesAward].progress |= 1 << record.type;
        state.m_award_stats[kLastUpgradeAward].progress = 1;
    }
    // The lesson's free upgrade does not count as bought.
    if (cost != 0)
        state.m_award_stats[kUpgradeBoughtAward].progress = 1;
    const int place = area->m_selected;
    house->refresh();
    // Selecting through -1 again forces the panel to show the new level, its next price and the
    // money left.
    area->selectPlace(-1);
    area->selectPlace(place);
}

void cManufacture::onDestroyClick(Engine::cButtonPrototype* /*button*/)
{
    cManufacture* area = getInstance();
    // A question already open blocks another, which would replace the one held here and leave the
    // first without an owner.
    if (!area || area->m_selected < 0 || area->getDestroyQuestion())
        return;
    // The lesson's building stays until the lesson is over; the press says why.
    if (isLessonBefore(kFreeBuildingStep))
        return refuseDuringLesson(*area->m_destroy_button);
    // The pause lasts as long as the question: onDestroyYes and onDestroyNo each release it once,
    // whichever is called.
    raisePause();
    auto* question = new Engine::cYesNo(nullptr);
    area->m_destroy_question = sHeldView(question);
    question->setText(area->m_destroy_message);
    question->setYesCallback(&cManufacture::onDestroyYes);
    question->setNoCallback(&cManufacture::onDestroyNo);
    question->show();
    question->enable();
}

void cManufacture::onDestroyYes(Engine::cYesNo* dialog)
{
    // The dialog is still running its own callback here, so it is only marked for destruction and
    // goes later.
    Engine::cView::destroyLater(dialog);
    cManufacture* area = getInstance();
    // The answer counts only if it comes from the question this area holds. The hold is dropped
    // before anything else, so the destructor does not delete the dialog a second time and a new
    // question may be opened.
    if (area && area->m_destroy_question.get() == dialog)
    {
        area->m_destroy_question = sHeldView();
        if (cPHouse* house = area->getSelectedHouse())
        {
            house->playDestroySound();
            area->destroyPlace(area->m_selected);
        }
    }
    // Released outside the test, so the game does not stay paused when the area has gone or holds
    // another question.
    releasePause();
}

void cManufacture::onDestroyNo(Engine::cYesNo* dialog)
{
    Engine::cView::destroyLater(dialog);
    cManufacture* area = getInstance();
    if (area && area->m_destroy_question.get() == dialog)
        area->m_destroy_question = sHeldView();
    releasePause();
}

void cManufacture::onBuyBuildingClick(Engine::cButtonPrototype* /*button*/)
{
    cManufacture* area = getInstance();
    if (!area || paused())
        return;
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (tutorial && tutorial->isEnabled())
    {
        const bool showing_this = tutorial->getCurrentStep() == kOpenBuildingShopStep;
        // The first press, or one while this step is on show, marks the step as done and opens the
        // shop. Later presses are refused while another bubble is up, and also between placing the
        // lesson's building and the end of the lesson, so that no second building disturbs it.
        if (!showing_this && cTutorialManager::isStepDone(kOpenBuildingShopStep))
        {
            if (tutorial->isStepShowing() ||
                (cTutorialManager::isStepDone(kPlaceBuildingStep) && !cTutorialManager::isStepDone(kFreeBuildingStep)))
                return refuseDuringLesson(*area->m_buy_building_button);
        }
        else
            cTutorialManager::setStepDone(kOpenBuildingShopStep);
    }
    area->openBuildingMarket(-1);
}

// Hears every mouse press while the area is shown, and its own part is to let go: to clear the
// selection and put down a carried building. The tests before that return early for presses that
// belong to a bubble, a HUD button or a place, so their order and completeness decide what the
// player loses by a click.
void cManufacture::onSceneClick(void* owner)
{
    auto* area = static_cast<cManufacture*>(owner);
    if (area != getInstance() || paused())
        return;
    const Vector2 point = cursorPosition();
    // A press on the tutorial's bubble (its Continue) is the bubble's: it leaves the chosen building as
    // it is, with the panel the bubble may speak of.
    if (const cTutorialManager* tutorial = cTutorialManager::getInstance(); tutorial && tutorial->isOnShownBubble(point))
        return;
    // A press on the HUD's Menu or scene buttons is the button's alone: a carried building stays carried
    // under the menu (it is paid for only when placed) and goes with the scene left, and the chosen
    // building's panel stays while a scene button says why it is refused.
    if (const cGameView* hud = cGameView::getInstance())
    {
        const auto pressed = [&](const Engine::cButtonPrototype* button)
        { return button && button->isVisible() && button->hitTest(point); };
        if (pressed(hud->getMenuButton()) || pressed(hud->getSceneButton(cGameView::FarmScene)) ||
            pressed(hud->getSceneButton(cGameView::MarketScene)) ||
            pressed(hud->getSceneButton(cGameView::ManufactureScene)))
            return;
    }
    // A press on a place is the place's own (it builds, selects, opens the shop, or asks before the place
    // is bought, or says why it cannot be): a carried building stays for it.
    for (cPHouse* house : area->m_houses)
    {
        if (!house->isVisible())
            continue;
        // The product buttons are tested apart from the house itself, and only on a place the
        // player owns.
        const bool owned = house->getRecord().state == sProductionPlace::kPlayersPlace;
        if (house->hitTest(point) || (owned && house->hitsProductButtons(point)))
            return;
    }
    // A press on these buttons must not clear the selection, because their click handlers work on
    // m_selected and would find nothing to act on.
    const bool on_panel = (area->m_destroy_button->isVisible() && area->m_destroy_button->hitTest(point)) ||
                          (area->m_upgrade_button->isVisible() && area->m_upgrade_button->hitTest(point));
    if (!on_panel && !isLessonBefore(kFreeBuildingStep))
        area->selectPlace(-1);
    if (isLessonBefore(kPlaceBuildingStep))
    {
        // The lesson's building stays on the cursor for its place, and the bubble says where it goes.
        const cTutorialManager* tutorial = enabledTutorial();
        if (area->m_carried_type >= 0 && tutorial && tutorial->isStepShowing())
        {
            playWrongActionSound();
            showRefusalWords(area, tutorial->refusalWords(), point);
        }
        return;
    }
    // Outside the lesson a press on nothing ends the carrying. This costs the player nothing,
    // since payment comes with placing; the words are said before the type is cleared, because the
    // test needs it.
    if (area->m_carried_type >= 0)
        refuseClick(L"A building goes on a free place of yours", point);
    area->setCarriedBuilding(-1);
}

// ---- what the production step asks ----------------------------------------------------------------

bool cManufacture::isHouseHolding(std::int32_t place)
{
    const cPHouse* house = getHouse(place);
    // A place index out of range gives no house and counts as not holding. The house calls that
    // follow do nothing in that case, so the simulation need not check the index.
    return house && house->isLoadedFlag();
}

void cManufacture::clearLoadedFlag(std::int32_t place)
{
    if (cPHouse* house = getHouse(place))
        house->clearLoadedFlag();
}

void cManufacture::advanceHouseAnimation(std::int32_t place, float dt)
{
    if (cPHouse* house = getHouse(place))
        house->advanceWorkAnimation(dt);
}

void cManufacture::restartHouseAnimation(std::int32_t place)
{
    if (cPHouse* house = getHouse(place))
        house->restartAnimation();
}

void cManufacture::refreshHouse(std::int32_t place)
{
    refreshPlace(place);
}

void cManufacture::refreshHouseProcessGauge(std::int32_t place)
{
    if (cPHouse* house = getHouse(place))
        house->refreshProcessGauge();
}

void cManufacture::playHouseJobDoneSound(std::int32_t place)
{
    if (cPHouse* house = getHouse(place))
        house->playJobDoneSound();
}

std::int32_t cManufacture::getProductExperience(std::int32_t product)
{
    // A product out of range brings 0, and showUnitMade shows no experience effect for 0.
    if (product < 0 || product >= static_cast<std::int32_t>(kProductCount))
        return 0;
    return m_product_experience[static_cast<std::size_t>(product)];
}

void cManufacture::showUnitMade(std::int32_t place, std::int32_t product, std::int32_t experience)
{
    cPHouse* house = getHouse(place);
    if (!house || !isVisible())
        return;
    // This only shows what was made: the unit's picture flies from the building's button to the
    // warehouse button. No stock or experience is changed here, so skipping it while the area is
    // hidden loses nothing.
    house->flyProduct(product, house->getAddDepotButton()->getPosition(), warehouseButtonPosition());
    if (experience != 0)
        new cExpEffect(this, sGameState::instance()->m_places[static_cast<std::size_t>(place)].position, experience,
                       cExpEffect::kManufacture);
}

// The bursts run with the simulation, so that a building holds no longer than a burst after its last
// click, whether the area shows or not.
void cManufacture::runLoadHolds(float dt)
{
    for (cPHouse* house : m_houses)
        house->runClickTimer(dt);
}

// ---- helpers ----------------------------------------------------------------------------------------

bool cManufacture::isTutorialOn()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isEnabled();
}

bool cManufacture::isLessonBefore(int step)
{
    // False for every step when the tutorial is off, so all the lesson's limits and its free
    // upgrade vanish together.
    return isTutorialOn() && !cTutorialManager::isStepDone(step);
}

void cManufacture::playWrongActionSound()
{
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
}

void cManufacture::refuseDuringLesson(const Engine::cControl& control)
{
    // A bubble on show answers the press by itself; the general words are used only when there is
    // none.
    if (refuseWhileBubbleShows(getInstance(), control))
        return;
    refuseClick(L"Finish the production lesson first", wordsPointOver(control));
}

void cManufacture::refuseClick(const std::wstring& why, const Vector2& over)
{
    // The sound comes in any case, but the words need a visible area, since they are shown in it.
    playWrongActionSound();
    cManufacture* area = getInstance();
    if (area && area->isVisible())
        showRefusalWords(area, why, over);
}
