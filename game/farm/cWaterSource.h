#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cState.h"
#include "game/farm/FarmBuildingLevels.h"
#include "game/farm/cFarmBuilding.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/farm/iWaterSource.h"

namespace Engine
{
class cPicture;
class cSound;
}

class cTutorialManager;

// The water source on the farm: at its first level a well with a watering pot beside it, from the
// second a pump with a hose. The farmer fills the pot or takes the hose here; the pot's capacity and
// speed are those of the first level at every level, the hose pours at the current level's speed. The
// upgrade button above it sells the next level. Its level is the game state's water source upgrade
// limit.
class cWaterSource : public cFarmBuilding, public iWaterSource
{
public:
    static constexpr const char* kLayoutFile = "AAreas/WaterSource.xml";

    cWaterSource(int id, Engine::cView* parent);
    ~cWaterSource() override;

    static cWaterSource* getInstance() { return dynamic_cast<cWaterSource*>(iWaterSource::getInstance()); }

    void load(const Engine::iXML& node) override;
    void update() override;
    // Lit under the cursor, the pot with the building.
    void applyState(int state) override;

    std::int32_t getCurrentLevel() const;
    void setLevel(std::int32_t level);
    bool isMaxLevel() const override;
    std::int32_t getLevelCount() const { return static_cast<std::int32_t>(m_levels.size()); }
    // Level row i (0 ... getLevelCount() - 1).
    const sWaterSourceLevel& getLevel(std::int32_t row) const { return m_levels[static_cast<std::size_t>(row)]; }
    std::int32_t getLevelCost(std::int32_t row) const;
    // The hose's speed at the current level, 0 without levels.
    float getSpeed() const;
    // The pot's capacity and speed: the first level's, whatever the level.
    float getPotCapacity() const;
    float getPotSpeed() const;

    // The level's look; the pot beside the well only at the first level while the farmer has not taken
    // it; the work look while he holds the hose.
    void refreshLook();
    // From the second level: the plain look when idle, the work look from its start when not.
    void setIdle(bool idle);
    void refreshUpgradeUi();
    cUpgradeWidgets::Button* getUpgradeButton() const { return m_upgrade.getButton(); }
    const cUpgradeWidgets& getUpgradeWidgets() const { return m_upgrade; }
    Engine::cPicture* getPot() const { return m_pot; }
    void playUpgradeSound();
    void playLoadPotSound();
    static void onUpgradeClick(Engine::cButtonPrototype* button);

private:
    struct sLooks
    {
        Engine::cState normal;
        Engine::cState work;
    };

    const sWaterSourceLevel* currentRow() const;
    // Raises the first level's watering steps, or marks done those the plots already answer.
    void runWateringLesson(cTutorialManager& tutorial);
    void takeLook(const Engine::cState& look);

    float m_sprinkle_watering_speed = 0.0f;
    std::vector<sWaterSourceLevel> m_levels;
    std::vector<std::unique_ptr<sLooks>> m_looks;
    cUpgradeWidgets m_upgrade;
    // What each level's offer says it buys ("TipTitle", "TipText" of its row).
    std::vector<std::pair<std::wstring, std::wstring>> m_level_tips;
    Engine::cPicture* m_pot = nullptr;
    Engine::cSound* m_upgrade_sound = nullptr;
    Engine::cSound* m_load_pot_sound = nullptr;
};
