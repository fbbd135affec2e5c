#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cState.h"
#include "game/farm/FarmBuildingLevels.h"
#include "game/farm/cFarmBuilding.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/farm/cWareHouseStock.h"
#include "game/farm/iWareHouse.h"

namespace Engine
{
class cSound;
}

// The warehouse on the farm: the building where the player's products are stored, up to the capacity
// of its level. Every product movement of the game goes through its stock operations; pressing it
// sends the farmer there, and a harvest brought to it plays the unloading animation. The upgrade
// button above it sells the next level. Its level is the game state's warehouse upgrade limit.
class cWareHouse : public cFarmBuilding, public iWareHouse
{
public:
    static constexpr const char* kLayoutFile = "AAreas/Warehouse.xml";

    // Builds the warehouse on the farm from its layout; id is the farm's warehouse id.
    cWareHouse(int id, Engine::cView* parent);
    ~cWareHouse() override;

    static cWareHouse* getInstance() { return dynamic_cast<cWareHouse*>(iWareHouse::getInstance()); }

    void load(const Engine::iXML& node) override;
    void update() override;

    // ---- levels ----
    // The saved level, clamped to the rows (-1 without rows).
    std::int32_t getCurrentLevel() const;
    void setLevel(std::int32_t level, bool with_sound);
    bool isMaxLevel() const override;
    std::int32_t getLevelCount() const { return static_cast<std::int32_t>(m_levels.size()); }
    // Level row i (0 ... getLevelCount() - 1).
    const sWareHouseLevel& getLevel(std::int32_t row) const { return m_levels[static_cast<std::size_t>(row)]; }
    std::int32_t getLevelCost(std::int32_t row) const;
    void refreshUpgradeUi();
    // The upgrade's tip names the room the next level gives.
    void refreshUpgradeTip(std::int32_t level);
    static void onUpgradeClick(Engine::cButtonPrototype* button);
    cUpgradeWidgets& getUpgradeWidgets() { return m_upgrade; }

    // ---- products ----
    std::int32_t getStock(std::int32_t product) const { return m_stock.getStock(product); }
    std::int32_t getTotalStock() const { return m_stock.getTotalStock(); }
    std::int32_t getCapacity() override;
    std::int32_t getFreeSpace() const { return m_stock.getFreeSpace(); }
    void takeProducts(std::int32_t product, std::int32_t count) override;
    std::int32_t take(std::int32_t product, std::int32_t n) { return m_stock.takeProducts(product, n); }
    std::int32_t putProducts(std::int32_t product, std::int32_t n) { return m_stock.putProducts(product, n); }
    std::int32_t addProducts(std::int32_t product, std::int32_t n) { return m_stock.addProducts(product, n); }
    void setStock(std::int32_t product, std::int32_t n) { m_stock.setStock(product, n); }

    // ---- unloading ----
    void playGetAnimation();
    bool isPlayingGetAnimation() const { return m_get_animation_playing; }
    float getPlayGetAnimationTime() const override { return m_get_animation_time; }
    void playUpgradeSound();
    void playUnloadSound();
    void playFullSound();

private:
    // Refreshes everything that shows the stock.
    static void onStockChanged(cWareHouseStock::eChange change);
    std::int32_t levelCapacity() const;
    // The unloading animation plays for its length, then the building stands still again.
    void advanceGetAnimation();
    void showLevelLook(std::int32_t level);

    std::vector<sWareHouseLevel> m_levels;
    // The look of each row, loaded from the same row nodes.
    std::vector<std::unique_ptr<Engine::cState>> m_looks;
    cUpgradeWidgets m_upgrade;
    // The tip's lines: what the offer is ("UpgradeTipTitle") and the next level's room ("UpgradeTipText":
    // {next} and {now} stand for the rooms).
    std::wstring m_upgrade_tip_title;
    std::wstring m_upgrade_tip_text;
    cWareHouseStock m_stock;
    Engine::cSound* m_upgrade_sound = nullptr;
    Engine::cSound* m_unload_sound = nullptr;
    Engine::cSound* m_full_sound = nullptr;
    bool m_get_animation_playing = false;
    float m_get_animation_left = 0.0f;
    float m_get_animation_time = 0.0f;
};
