#include "game/play/cGame.h"

#include <algorithm>
#include <ctime>

#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "game/controls/cScaleControl.h"
#include "game/state/AnnouncementWords.h"
#include "game/simulation/GameRandom.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/state/SaturatingAdd.h"
#include "game/state/SaveGame.h"
#include "game/tutorial/LessonsAfterLoad.h"
#include "game/simulation/SimulationSteps.h"
#include "game/state/sGameState.h"
#include "game/controls/ViewDeletion.h"
#include "game/effects/cChangeLevelEffect.h"
#include "game/effects/cDigEffect.h"
#include "game/effects/cExpEffect.h"
#include "game/effects/cMowEffect.h"
#include "game/effects/cMowProductEffect.h"
#include "game/play/cGameView.h"
#include "game/economy/cCounter.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cKontraktNotify.h"
#include "game/economy/cMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cExchange.h"
#include "game/economy/cWareButton.h"
#include "game/economy/cWareDetail.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cFarm.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/levels/cAim.h"
#include "game/awards/cAwardManager.h"
#include "game/play/cWindowOpenings.h"
#include "game/scenario/cGameplay.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/controls/FrameTime.h"
#include "game/effects/RefusalWords.h"

namespace
{

// Award statistics: sales of the best minute; levels completed by deliveries (two awards count them).
constexpr std::size_t kSalesMinuteAward = 7;
constexpr std::size_t kLevelAwardA = 5;
constexpr std::size_t kLevelAwardB = 24;
// The farm level whose new tool also announces the tool shop.
constexpr int kToolShopLevel = 4;

// The words that tell the player the farm came back from a save made during play, the one a crash or
// a kill left: what was played after it is gone, and the player should know from when.
const char* const kNoticeText = "effects/FlyTextNotice.xml";
// Where they stand: on the farm's free grass between the last row of plots and the fence, right of the
// warehouse and the starting scythe, above the goal panel and the shop buttons: over the plots they hid
// a plot and its offer of land.
const Vector2 kNoticeAt(560.0f, 482.0f);

std::wstring resumeWords(std::time_t saved)
{
    std::tm at{};
    std::tm today{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&saved, &at);
    localtime_r(&now, &today);
    // A save of another day names its day too.
    const bool same_day = at.tm_year == today.tm_year && at.tm_yday == today.tm_yday;
    char clock[32];
    std::strftime(clock, sizeof clock, same_day ? "%H:%M" : "%d %b %H:%M", &at);
    return L"Resumed from the save of " + narrowToWide(clock);
}

void tellResumedFrom(Engine::cView& hud, std::uint32_t saved)
{
    showWordsOnPlate(&hud, kNoticeText, resumeWords(static_cast<std::time_t>(saved)), kNoticeAt);
}

// The managers and the timeline a game creates, deleted in the order the game object's end asks.
void deleteManagers()
{
    delete cWindowOpenings::getInstance();
    delete cAwardManager::getInstance();
    delete cTutorialManager::getInstance();
}

} // namespace

cGame::cGame() : Engine::cView(nullptr)
{
    try
    {
        new cTutorialManager;
        new cAwardManager;
        new cWindowOpenings;
        m_scale_effect_proto = new cScaleControl(this);
        m_after_mow_effect = new cMowProductEffect(this, kAfterMowEffectFile);
        // The prototype only lends itself to copies: updated, it would delete itself once its life
        // time had passed, whatever its file says.
        m_after_mow_effect->disable();
        m_after_mow_effect->stopEmitting();

        Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
        if (!resources)
            throw "There is no resource manager to read \"Game.xml\".";
        Engine::iXML* root = resources->getXML(kTablesFile);
        load(*root);
        root->release();
        initRecipes();

        std::uint32_t resumed_from = 0;
        if (Engine::cProfile::getInstance())
            resumed_from = loadGame();
        else
            Engine::logErrorLine("A game was started without a player profile: it is neither loaded nor saved.");
        adaptStateToTables();

        new cWareDetail(this);
        // The HUD builds the scenes and the game's windows.
        auto* view = new cGameView(this);
        // The farmer walks on the farm's ground and slides with it.
        if (cFarm* farm = cFarm::getInstance())
            new cPerson(farm->getBackPicture());
        view->refreshWareButton();
        view->startOnFarm();
        leadLessonsOnAfterLoad();
        view->refreshMoney();
        view->refreshStars();
        if (resumed_from != 0)
            tellResumedFrom(*view, resumed_from);

        new cGameplay;
    }
    catch (...)
    {
        // A game that could not be built leaves nothing behind: the next one starts afresh.
        deleteManagers();
        delete cGameplay::getInstance();
        releaseSounds();
        throw;
    }
}

cGame::~cGame()
{
    deleteManagers();
    // The last save during play lands before the game goes (and before the save on leaving).
    finishSavingGame(true);
    if (Engine::cProfile::getInstance())
    {
        // The writer reports its own failures; nothing may leave a destructor.
        try
        {
            saveGame();
        }
        catch (...)
        {
            Engine::logErrorLine("The game was not saved to \"" + savePath() +
                                 "\", the previous save is kept: " + Engine::currentExceptionText());
        }
    }
    delete cKontraktNotify::getInstance();
    delete cGameplay::getInstance();
    releaseSounds();
}

namespace
{
template <class Effect> void replaceEffect(Effect*& held, Effect* effect)
{
    if (held && Engine::cView::exists(held))
        deleteViewLater(held);
    held = effect;
}
} // namespace

void cGame::replaceDigEffect(cDigEffect* effect)
{
    replaceEffect(m_dig_effect, effect);
}

void cGame::replaceMowEffect(cMowEffect* effect)
{
    replaceEffect(m_mow_effect, effect);
}

void cGame::releaseSounds()
{
    for (Engine::cSound** sound : {&m_new_level_sound, &m_level_complete_sound, &m_gold_complete_sound})
    {
        if (*sound)
            (*sound)->decRef();
        *sound = nullptr;
    }
}

void cGame::update()
{
    finishSavingGame(false);
    // Before the views and the steps move anything: the save holds the game as the last frame left it.
    saveWhenDue();
    Engine::cView::update();
    const float dt = frameTime();
    runFrame(dt);
    m_save_schedule.pass(dt, isPaused());
}

void cGame::saveWhenDue()
{
    // The frame takes the game's bytes; their write, sync and rename run on a thread of their own, as
    // the disk may hold them for longer than a frame. The writer reports its own failures; the previous
    // save stays and the next point tries again.
    if (m_save_schedule.take() && Engine::cProfile::getInstance())
        beginSavingGame(static_cast<std::uint32_t>(std::time(nullptr)));
}

void cGame::runFrame(float dt)
{
    m_game_time += dt;
    if (m_pause > 0)
        return;
    runSimulationSteps(*this, dt);
}

void cGame::load(const Engine::iXML& node)
{
    Engine::cView::load(node);
    readTables(node, kTablesFile);
    loadSound(node, L"NewLevelSound", m_new_level_sound);
    loadSound(node, L"LevelCompleteSound", m_level_complete_sound);
    loadSound(node, L"GoldCompleteSound", m_gold_complete_sound);
    Engine::iXML* proto = nullptr;
    if (m_scale_effect_proto && node.getChild("ScaleEffectProto", proto))
    {
        m_scale_effect_proto->load(*proto);
        // The prototype only lends itself to copies: shown and enabled by its keys, it would count its
        // own time down and delete itself from under the game.
        m_scale_effect_proto->hide();
        m_scale_effect_proto->disable();
    }
}

void cGame::loadSound(const Engine::iXML& root, const wchar_t* key, Engine::cSound*& sound)
{
    const std::string name = wideToNarrow(root.getAttribute(key));
    if (name.empty())
        return;
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!resources)
        return;
    try
    {
        Engine::cSound* loaded = Engine::cSound::get(*resources, name);
        if (sound)
            sound->decRef();
        sound = loaded;
    }
    catch (...)
    {
        // A level sound that cannot be loaded leaves that moment silent.
        Engine::logErrorLine("\"" + std::string(kTablesFile) + "\": the sound \"" + name +
                             "\" could not be loaded: " + Engine::currentExceptionText());
    }
}

// ---- the saved game brought in line with the tables -------------------------------------------------

void cGame::adaptStateToTables()
{
    sGameState& state = *sGameState::instance();

    for (std::size_t index = 0; index < state.m_counters.size(); ++index)
    {
        sCounterState& counter = state.m_counters[index];
        if (counter.stage == -1)
            continue;
        if (counter.stage < 0 || counter.stage >= getShelfStageCount())
        {
            Engine::logErrorLine("Counter " + std::to_string(index) + " has stage " + std::to_string(counter.stage) +
                                 ", for which \"Game.xml\" gives no ShelfCapacity row; its shelves keep their capacity.");
            continue;
        }
        for (sShelf& shelf : counter.shelf)
            shelf.capacity = getShelfCapacity(counter.stage);
    }

    for (std::size_t index = 0; index < state.m_places.size(); ++index)
    {
        sProductionPlace& place = state.m_places[index];
        if (place.type < 0 || place.type >= kBuildingTypeCount)
            continue;
        const int top = getDepotMaxLevel(place.type);
        if (place.level > top)
        {
            Engine::logErrorLine("Production place " + std::to_string(index) + " holds building type " +
                                 std::to_string(place.type) + " at level " + std::to_string(place.level) +
                                 ", which \"Game.xml\" does not give; level " + std::to_string(top) + " is used.");
            place.level = top;
        }
    }

    // Only a new game (its prices are all 0 after the reset) takes the start prices.
    if (state.m_products[0].price == 0)
        for (std::size_t row = 0; row < m_start_player_prices.size(); ++row)
        {
            const sStartPrice& entry = m_start_player_prices[row];
            if (entry.index < 0 || entry.index >= kProductCount)
            {
                Engine::logErrorLine("\"Game.xml\": StartPlayerPrices row " + std::to_string(row) + " names product " +
                                     std::to_string(entry.index) + ", outside 0..68; skipped.");
                continue;
            }
            state.m_products[entry.index].price = entry.price;
        }

    // A changed table applies to the scythes already owned.
    for (sPlacedObject& object : state.m_objects)
        if (object.kind == sPlacedObject::kScythe && object.model >= 0 && object.model < kScytheModelCount)
            object.capacity = m_scythe_info[object.model].capacity;

    rerollAbsorbRates();
}

void cGame::rerollAbsorbRates()
{
    for (sFieldState& field : sGameState::instance()->m_fields)
    {
        if (field.crop < 0 || field.crop >= kCropCount)
            continue;
        field.water_use = randomWaterAbsorb(field.crop);
        field.fertiliser_use = randomFertilAbsorb(field.crop);
    }
}

// ---- pause and panels --------------------------------------------------------------------------------

void cGame::setPause(bool raise)
{
    if (raise)
        ++m_pause;
    else if (m_pause > 0)
        --m_pause;
    else
        // Every raise has exactly one release; a stray release must not end the game.
        Engine::logErrorLine("0>m_pause: a pause was released that was never raised; the release is ignored.");
    const bool paused = m_pause > 0;
    if (cFarm* farm = cFarm::getInstance())
        farm->applyPause(paused);
    // The production area on screen takes the paused state with its announcements.
    if (cManufacture* area = cManufacture::getInstance(); area && area->isVisible())
        area->onEnterScene();
    auto holdStill = [paused](Engine::cView* view)
    {
        if (!view)
            return;
        if (paused)
            view->disable();
        else
            view->enable();
    };
    holdStill(cWareHouse::getInstance());
    holdStill(cAim::getInstance());
    if (cGameView* view = cGameView::getInstance())
    {
        // The warehouse gauge stays on the HUD while a panel is open: the player still sees how full the
        // store is (its contents window does not open while paused).
        for (int scene = 0; scene < cGameView::SceneCount; ++scene)
            holdStill(view->getExperienceButton(scene));
    }
    // The counters' offers and the farm buildings' upgrades hold still while paused.
    if (cMarket* market = cMarket::getInstance())
        market->refreshUpgradeOffers();
    if (cWareHouse* warehouse = cWareHouse::getInstance())
        warehouse->refreshUpgradeUi();
    if (cWaterSource* source = cWaterSource::getInstance())
        source->refreshUpgradeUi();
}

bool cGame::isSceneIdle() const
{
    const Engine::cMovableBack* scenes[] = {cFarm::getInstance(), cManufacture::getInstance(), cMarket::getInstance()};
    for (const Engine::cMovableBack* scene : scenes)
        if (scene && scene->isMoving())
            return false;
    return !isInstrumentDragged();
}

void cGame::onMoneyChanged()
{
    if (cGameView* view = cGameView::getInstance())
        view->refreshMoney();
    refreshFarmPanels();
    refreshMarketPanels();
    refreshManufacturePanel();
}

void cGame::onStarsChanged()
{
    // As onMoneyChanged, with the HUD's star text hidden first.
    if (cGameView* view = cGameView::getInstance())
        view->refreshStars();
    refreshFarmPanels();
    refreshMarketPanels();
    refreshManufacturePanel();
}

void cGame::refreshFarmPanels()
{
    refreshFieldOffer();
    if (cWareHouse* warehouse = cWareHouse::getInstance())
        warehouse->refreshUpgradeUi();
    if (cWaterSource* source = cWaterSource::getInstance())
        source->refreshUpgradeUi();
    refreshShops();
}

void cGame::refreshMarketPanels()
{
    if (cMarket* market = cMarket::getInstance())
        market->refreshUpgradeOffers();
    if (cExchange* stall = cExchange::getInstance(); stall && stall->isVisible())
        stall->hideShelfUpgrade();
}

void cGame::refreshManufacturePanel()
{
    if (cManufacture* area = cManufacture::getInstance())
        area->refresh();
}

void cGame::refreshFieldOffer()
{
    if (cFarm* farm = cFarm::getInstance())
        farm->refreshFieldOffer();
}

void cGame::refreshShops()
{
    // Only a shop on screen lists its offers again.
    if (cSeedMarket* seeds = cSeedMarket::getInstance(); seeds && seeds->isVisible())
        seeds->refresh();
    if (cInstrumentMarket* tools = cInstrumentMarket::getInstance(); tools && tools->isVisible())
        tools->refresh();
}

bool isGamePaused()
{
    const cGame* game = cGame::getInstance();
    return game && game->isPaused();
}

// ---- rules over the game state -----------------------------------------------------------------------

int cGame::randomDemandProduct()
{
    float sum = 0.0f;
    for (const sProductState& product : sGameState::instance()->m_products)
        sum += product.demand;
    return demandProductFor(randomFloatInRange(0.0f, sum, 0.0f));
}

int cGame::demandProductFor(float draw)
{
    const auto& products = sGameState::instance()->m_products;
    float previous = 0.0f;
    for (std::size_t index = 0; index < products.size(); ++index)
    {
        const float demand = products[index].demand;
        const float bound = previous + demand;
        if (demand != 0.0f && previous <= draw && draw <= bound)
            return static_cast<int>(index);
        previous = bound;
    }
    return -1;
}

void cGame::recordSale(std::int32_t amount)
{
    sGameState::instance()->m_award_stats[kSalesMinuteAward].progress = m_sales_window.record(m_game_time, amount);
}

namespace
{

// A bought hand tool as it joins the farm: new, its load empty, the farm to assign its id.
sPlacedObject newToolRecord(std::int32_t kind, int model, const Vector2& position, int drag_state, bool paid, int uses)
{
    sPlacedObject record;
    record.model = model;
    record.uid = -1;
    record.kind = kind;
    record.position = position;
    record.drag_state = drag_state;
    record.seed_kind = -1;
    record.paid = paid ? 1 : 0;
    record.uses_left = record.max_uses = uses;
    record.hotbed_anchor = record.sprinkle_anchor = -1;
    return record;
}

} // namespace

sPlacedObject cGame::makeScytheRecord(int model, const Vector2& position, int drag_state, bool paid) const
{
    sPlacedObject record =
        newToolRecord(sPlacedObject::kScythe, model, position, drag_state, paid, m_scythe_info[model].use);
    record.capacity = m_scythe_info[model].capacity;
    return record;
}

sPlacedObject cGame::makeSpadeRecord(int model, const Vector2& position, int drag_state, bool paid) const
{
    return newToolRecord(sPlacedObject::kSpade, model, position, drag_state, paid, m_spade_info[model].use);
}

// ---- experience -----------------------------------------------------------------------------------------

void cGame::addFarmExperience(int points, bool show)
{
    sGameState& state = *sGameState::instance();
    const int old_level = farmLevelOf(state.m_farm_experience);
    state.m_farm_experience = addSaturated(state.m_farm_experience, points);
    const int new_level = farmLevelOf(state.m_farm_experience);
    if (show && points != 0)
        if (cFarm* farm = cFarm::getInstance(); farm && farm->isVisible())
            new cExpEffect(farm, state.getPersonPosition(), points, cExpEffect::kFarm);
    if (new_level != old_level)
    {
        refreshFarmPanels();
        onBranchLevelChanged();
        bool any_mark = false;
        const bool tool_mark = markFarmUnlocks(new_level, any_mark);
        if (tool_mark && new_level == kToolShopLevel)
            state.m_tools_flag = kNewlyAvailable;
        if (any_mark)
            if (cGameView* view = cGameView::getInstance())
            {
                view->playNewAvailSound();
                view->refreshScene();
            }
    }
    updateHudExperience(cGameView::FarmScene);
}

void cGame::addMarketExperience(int points, bool show)
{
    sGameState& state = *sGameState::instance();
    const int old_level = marketLevelOf(state.m_market_experience);
    state.m_market_experience = addSaturated(state.m_market_experience, points);
    if (show && points != 0)
        if (cMarket* market = cMarket::getInstance(); market && market->isVisible())
            if (const cCounter* counter = market->getCounter(market->getPlayerCounter()))
                new cExpEffect(market, counter->getPosition(), points, cExpEffect::kMarket);
    if (marketLevelOf(state.m_market_experience) != old_level)
    {
        refreshMarketPanels();
        onBranchLevelChanged();
    }
    updateHudExperience(cGameView::MarketScene);
}

void cGame::addManufactureExperience(int points, bool /*flag*/)
{
    sGameState& state = *sGameState::instance();
    const int old_level = manufactureLevelOf(state.m_manufacture_experience);
    state.m_manufacture_experience = addSaturated(state.m_manufacture_experience, points);
    if (manufactureLevelOf(state.m_manufacture_experience) != old_level)
    {
        // The area's places and panel show what the new level offers.
        refreshManufacturePanel();
        onBranchLevelChanged();
    }
    // The selected place's panel shows what the points now allow.
    if (cManufacture* area = cManufacture::getInstance())
    {
        const int place = area->getSelectedPlace();
        area->selectPlace(-1);
        area->selectPlace(place);
    }
    updateHudExperience(cGameView::ManufactureScene);
}

void cGame::updateHudExperience(int scene)
{
    if (cGameView* view = cGameView::getInstance())
        view->updateExperience(scene == cGameView::FarmScene, scene == cGameView::MarketScene,
                               scene == cGameView::ManufactureScene);
}

void cGame::addProductExperience(int product, int points)
{
    std::vector<std::int32_t>& experience = sGameState::instance()->m_product_experience;
    if (product < 0 || product >= static_cast<int>(experience.size()))
        return;
    experience[product] = addSaturated(experience[product], points);
}

void cGame::setFarmExperience(int points)
{
    sGameState::instance()->m_farm_experience = std::max(points, 0);
    updateHudExperience(cGameView::FarmScene);
}

void cGame::setMarketExperience(int points)
{
    sGameState::instance()->m_market_experience = std::max(points, 0);
    updateHudExperience(cGameView::MarketScene);
}

void cGame::setManufactureExperience(int points)
{
    sGameState::instance()->m_manufacture_experience = std::max(points, 0);
    updateHudExperience(cGameView::ManufactureScene);
}

void cGame::onBranchLevelChanged()
{
    // Over the HUD's experience bar; over the game while there is no HUD.
    if (Engine::cProgressFloat* bar = cGameView::getInstance() ? cGameView::getInstance()->getExperienceBar() : nullptr)
    {
        auto* effect = new cChangeLevelEffect(bar);
        effect->setPosition(bar->getPosition());
    }
    else
        new cChangeLevelEffect(this);
    // A task letter on screen or flying in shows the levels each area still needs.
    if (cTaskLetter* letter = cTaskLetter::getInstance(); letter && letter->getState() != 0)
        letter->refreshLevels();
}

bool cGame::markFarmUnlocks(int level, bool& any_mark)
{
    auto& marks = sGameState::instance()->m_new_marks;
    bool tool_mark = false;
    auto mark = [&](std::size_t index, int unlock_level, bool is_tool) {
        if (unlock_level != level)
            return;
        marks[index] = 1;
        any_mark = true;
        tool_mark = tool_mark || is_tool;
    };
    // Model 0 of each tool is the starter tool and never new.
    for (int model = 1; model < kScytheModelCount; ++model)
        mark(sGameState::kMarkScythes + model, m_scythe_info[model].level, true);
    for (int model = 1; model < kSpadeModelCount; ++model)
        mark(sGameState::kMarkSpades + model, m_spade_info[model].level, true);
    mark(sGameState::kMarkHotbed, m_hotbed_info[0].level, true);
    for (int row = 0; row < kSeedCount; ++row)
        mark(sGameState::kMarkSeeds + row, m_seed_info[row].level, false);
    return tool_mark;
}

// ---- level goals --------------------------------------------------------------------------------------

sGoalCount countGoals(std::array<sLevelGoal, 6>& goals, int product, int amount)
{
    sGoalCount counted;
    int slot = 0;
    for (std::size_t index = 0; index < goals.size(); ++index)
    {
        sLevelGoal& goal = goals[index];
        if (goal.count == 0)
            continue;
        if (goal.product == product)
        {
            counted.hits[counted.hit_count++] = {static_cast<int>(index), slot};
            goal.count = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t(goal.count) - amount));
        }
        counted.remaining = addSaturated(counted.remaining, std::max(goal.count, 0));
        ++slot;
    }
    return counted;
}

void cGame::countLevelProduct(int product, int amount)
{
    countLevelGoals(product, amount, true, true);
}

void cGame::countLevelMoney(int amount)
{
    countLevelGoals(-1, amount, false, true);
}

void cGame::countLevelGoals(int product, int amount, bool with_scale, bool completes_awards)
{
    sGameState& state = *sGameState::instance();
    // Tutorial lessons are completed by the tutorial.
    if (!state.m_level_announced || !state.m_level_accepted || state.m_level.tutorial_type != -1)
        return;
    const sGoalCount counted = countGoals(state.m_level.tasks, product, amount);
    for (int hit = 0; hit < counted.hit_count; ++hit)
        startGoalEffects(counted.hits[hit].goal, counted.hits[hit].slot, product, with_scale);
    if (counted.remaining == 0)
        completeLevel(completes_awards);
    else if (cAim* aim = cAim::getInstance())
        aim->refreshTasks();
}

void cGame::startGoalEffects(int goal, int slot, int product, bool with_scale)
{
    // Both effects play at the goal panel's entry of the goal; without the panel, where the prototype
    // stands.
    cAim* aim = cAim::getInstance();
    const Engine::cPicture* icon = aim ? aim->getTask(static_cast<std::size_t>(slot)).icon : nullptr;
    const Vector2 position = icon ? icon->getPosition() : m_scale_effect_proto->getPosition();
    const float depth = (icon ? icon->getDeep() : m_scale_effect_proto->getDeep()) + 1.0f;
    if (with_scale && product >= 0 && product < kProductCount)
    {
        auto* grow = new cScaleControl(*m_scale_effect_proto);
        grow->setParent(m_scale_effect_proto->getParent());
        grow->start(position, getProductIcon(product));
    }
    auto* burst = new cMowProductEffect(*m_after_mow_effect);
    burst->setParent(m_after_mow_effect->getParent());
    burst->enable();
    // The panel keeps the goal's entry in its place until the burst is over.
    if (aim)
        aim->startTaskFlight(static_cast<std::size_t>(goal), burst->getEffectLifeTime(), burst);
    burst->launch(position, depth);
}

void cGame::completeLevel(bool completes_awards)
{
    sGameState& state = *sGameState::instance();
    if (state.m_level.level_time.toSeconds() == 0.0f)
        playGoldCompleteSound();
    if (completes_awards)
        for (std::size_t award : {kLevelAwardA, kLevelAwardB})
            state.m_award_stats[award].progress = addSaturated(state.m_award_stats[award].progress, 1);
    // The bonuses wait to be paid; a later level's bonus replaces an unpaid one.
    state.m_level.setPendingBonuses();
    state.m_level_accepted = 0;
    state.m_level_announced = 0;
    requestSave();
    if (cAim* aim = cAim::getInstance())
        aim->refreshTasks();
    if (cLevelComplete* window = cLevelComplete::getInstance())
        cWindowOpenings::openOverPlay(*window);
}

void cGame::playOnce(Engine::cSound* sound)
{
    Engine::iSoundManager* sounds = Engine::iSoundManager::getInstance();
    if (sound && sounds)
        sounds->playSoundOnce(sound);
}

void cGame::playNewLevelSound()
{
    playOnce(m_new_level_sound);
}

void cGame::playGoldCompleteSound()
{
    playOnce(m_gold_complete_sound);
}

void cGame::playLevelCompleteSound()
{
    playOnce(m_level_complete_sound);
}

// ---- screen flow --------------------------------------------------------------------------------------

void newGameReset() { sGameState::instance()->reset(true); }
