#include "game/farm/cWareHouse.h"

#include <algorithm>
#include <string>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/FilledText.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/economy/cExchange.h"
#include "game/economy/cManufacture.h"
#include "game/state/sGameState.h"
#include "game/farm/CachedLayout.h"
#include "game/farm/cFarm.h"
#include "game/controls/SceneSound.h"
#include "game/awards/AwardRules.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The harvest lesson: the third sheaf cut (step 10), then the harvest brought here (step 11).
constexpr int kWarehouseUpgradeHintStep = 44;

sUpgradeLimit& warehouseLevelSlot()
{
    return sGameState::instance()->m_upgrade_limits[sGameState::kWarehouseLimit];
}

} // namespace

cWareHouse::cWareHouse(int id, Engine::cView* parent)
    : cFarmBuilding(id, parent, kWarehouse), m_upgrade(this),
      m_stock(*sGameState::instance(), [this] { return levelCapacity(); })
{
    loadCachedLayout(*this, kLayoutFile);
    // A saved level outside the rows is mended once, here, with its report; it shows the nearest row.
    if (!m_levels.empty())
        warehouseLevelSlot().second = getCurrentLevel();
    m_upgrade.getButton()->setClickCallback(&cWareHouse::onUpgradeClick);
    m_stock.setListener([](cWareHouseStock::eChange change) { onStockChanged(change); });
    refreshUpgradeUi();
}

void cWareHouse::onStockChanged(cWareHouseStock::eChange change)
{
    // What shows the stock follows it: the HUD's warehouse button (with its contents list), the
    // production area on screen and the stall window while it is open.
    if (cGameView* view = cGameView::getInstance())
    {
        view->refreshWareButton();
        // The market button that waited for goods now announces the market.
        if (change == cWareHouseStock::eChange::AddedFirstGoods)
            view->refreshScene();
    }
    if (cManufacture* area = cManufacture::getInstance(); area && area->isVisible())
        area->refresh();
    if (cExchange* stall = cExchange::getInstance(); stall && stall->isVisible())
        stall->refresh();
}

cWareHouse::~cWareHouse()
{
    releaseSceneSound(m_upgrade_sound);
    releaseSceneSound(m_unload_sound);
    releaseSceneSound(m_full_sound);
}

void cWareHouse::load(const Engine::iXML& node)
{
    cFarmBuilding::load(node);
    m_upgrade.load(node);
    Engine::iXML* info = nullptr;
    if (!node.getChild("Info", info) || !info)
        return;
    m_levels = readWareHouseLevels(*info, kLayoutFile);
    m_looks.clear();
    Engine::iXML* upgrades = nullptr;
    info->getChild("Upgrades", upgrades);
    for (std::size_t i = 0; i < m_levels.size(); ++i)
    {
        auto look = std::make_unique<Engine::cState>();
        if (const Engine::iXML* row = upgrades ? levelRowNode(*upgrades, i) : nullptr)
            look->load(*row);
        m_looks.push_back(std::move(look));
    }
    m_upgrade_sound = loadSceneSound(info->getAttribute(L"UpgradeSound"), kLayoutFile);
    m_unload_sound = loadSceneSound(info->getAttribute(L"UnloadSound"), kLayoutFile);
    m_full_sound = loadSceneSound(info->getAttribute(L"FullSound"), kLayoutFile);
    parseFloat(m_get_animation_time, info->getAttribute(L"PlayGetAnimationTime"));
    m_upgrade_tip_title = info->getAttribute(L"UpgradeTipTitle");
    m_upgrade_tip_text = info->getAttribute(L"UpgradeTipText");
}

std::int32_t cWareHouse::getCurrentLevel() const
{
    // A damaged save may name a level the file does not have: the nearest row shows instead.
    return clampLevel(warehouseLevelSlot().second, m_levels.size(), "The warehouse");
}

void cWareHouse::setLevel(std::int32_t level, bool with_sound)
{
    const std::int32_t clamped = clampLevel(level, m_levels.size(), "The warehouse");
    if (clamped >= 0 && clamped != warehouseLevelSlot().second)
    {
        warehouseLevelSlot().second = clamped;
        if (with_sound)
            playUpgradeSound();
    }
    refreshUpgradeUi();
    m_get_animation_playing = false;
    m_get_animation_left = 0.0f;
    setAnimPosition(0.0f);
}

bool cWareHouse::isMaxLevel() const
{
    return getCurrentLevel() >= getLevelCount() - 1;
}

std::int32_t cWareHouse::getLevelCost(std::int32_t row) const
{
    return row >= 0 && row < getLevelCount() ? m_levels[static_cast<std::size_t>(row)].cost : 0;
}

std::int32_t cWareHouse::levelCapacity() const
{
    const std::int32_t level = getCurrentLevel();
    return level >= 0 ? m_levels[static_cast<std::size_t>(level)].capacity : 0;
}

std::int32_t cWareHouse::getCapacity()
{
    return levelCapacity();
}

void cWareHouse::takeProducts(std::int32_t product, std::int32_t count)
{
    m_stock.takeProducts(product, count);
}

void cWareHouse::showLevelLook(std::int32_t level)
{
    const sWareHouseLevel& row = m_levels[static_cast<std::size_t>(level)];
    const std::size_t picture = static_cast<std::size_t>(row.picture_row);
    const Engine::cState& look = *m_looks[picture];
    if (look.isDifferent(*this))
    {
        assign(look);
        setHitMask(m_levels[picture].texture_mask);
        rebuild();
    }
}

void cWareHouse::refreshUpgradeUi()
{
    // Without rows there is no level to show or sell (the file is reported when it is read).
    const std::int32_t level = getCurrentLevel();
    if (level < 0)
    {
        m_upgrade.hide();
        return;
    }
    showLevelLook(level);
    // The HUD's gauge shows the level's capacity.
    if (cGameView* view = cGameView::getInstance())
        view->refreshWareButton();
    const sGameState& state = *sGameState::instance();
    const bool paused = isGamePaused();
    m_upgrade.show(BuildingUpgrade::offer(level, m_levels, state.getFarmLevel(), state.getMoney(), paused), paused);
    refreshUpgradeTip(level);
}

void cWareHouse::refreshUpgradeTip(std::int32_t level)
{
    if (level + 1 >= getLevelCount())
        return;
    // The tip names the offer and says what the next level buys: its room against the room there is now.
    m_upgrade.setTip(m_upgrade_tip_title, fillNumbers(m_upgrade_tip_text, {{L"{next}", getLevel(level + 1).capacity},
                                                                           {L"{now}", getLevel(level).capacity}}));
}

void cWareHouse::onUpgradeClick(Engine::cButtonPrototype* /*button*/)
{
    cWareHouse* warehouse = getInstance();
    if (!warehouse || isGamePaused() || refuseWhileBubbleShows(cFarm::getInstance(), *warehouse->m_upgrade.getButton()))
        return;
    const std::int32_t level = warehouse->getCurrentLevel();
    if (!BuildingUpgrade::buy(*sGameState::instance(), level, warehouse->m_levels, false))
        return;
    warehouse->setLevel(level + 1, true);
    checkFarmFullyEquipped();
}

void cWareHouse::playGetAnimation()
{
    const std::int32_t level = getCurrentLevel();
    m_get_animation_playing = true;
    // The unloading lasts as long as the level's own look, whatever row it shows.
    m_get_animation_left = level >= 0 ? m_looks[static_cast<std::size_t>(level)]->getAnimLength() : 0.0f;
    playUnloadSound();
    setAnimPosition(0.0f);
}

void cWareHouse::advanceGetAnimation()
{
    if (!m_get_animation_playing)
        return;
    const float dt = Engine::iTime::getInstance() ? Engine::iTime::getInstance()->getFrameTime() : 0.0f;
    setAnimPosition(getAnimPosition() + dt);
    m_get_animation_left -= dt;
    if (m_get_animation_left <= 0.0f)
    {
        m_get_animation_playing = false;
        setAnimPosition(0.0f);
    }
}

void cWareHouse::update()
{
    cFarmBuilding::update();
    advanceGetAnimation();
    const sGameState& state = *sGameState::instance();
    if (m_upgrade.getButton()->isVisible())
        sGameState::instance()->m_new_marks[sGameState::kMarkWarehouseUpgrade] = 0;
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial)
        return;
    // Bring the harvest here: asked once the farmer is free, so the arrow never points past his walk.
    if (cTutorialManager::isStepDone(kLastHarvestStep) && tutorial->isStepDue(kStoreHarvestStep) && !isGamePaused())
    {
        if (state.isPersonBusy())
            tutorial->restartStepTimer(kStoreHarvestStep);
        else
            tutorial->showActionStep(kStoreHarvestStep, this, Vector2(), false);
    }
    m_upgrade.raiseTutorialHint(*tutorial, kWarehouseUpgradeHintStep);
}



void cWareHouse::playUpgradeSound()
{
    playSceneSound(m_upgrade_sound);
}

void cWareHouse::playUnloadSound()
{
    playSceneSound(m_unload_sound);
}

void cWareHouse::playFullSound()
{
    playSceneSound(m_full_sound);
}
