#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cMovableBack.h"
#include "game/controls/cScaleEffect.h"
#include "game/controls/cSkinnedButton.h"
#include "game/controls/cTips.h"
#include "game/state/GameSizes.h"
#include "game/controls/sHeldView.h"
#include "game/economy/iManufacture.h"

namespace Engine
{
class cPicture;
class cTextLine;
class cTextMoney;
class cYesNo;
} // namespace Engine
class cBuildingMarket;
class cPHouse;
struct sProductionPlace;

// The production area: the third scene of the game beside the farm and the market. It shows the ten
// production places (one cPHouse each), a panel for the selected place (the building's name, its
// upgrade or what the upgrade still needs, the destroy button), the button that opens the building
// shop, and the icon of a bought building carried to an empty place. Everything it shows lives in the
// game state and the balance tables; the production step of the simulation advances the places and
// reaches the area through iManufacture.
//
// Its layout is "gameUI/Manufacture.xml": the panel's widgets, the destroy question, the ten initial
// places of a new game ("InitialDepots") and the manufacture experience of one unit of each product
// ("RPG").
//
// The area creates the building shop (cBuildingMarket, a top-level view of its own: no parent) and
// deletes it with itself.
class cManufacture : public Engine::cMovableBack, public Engine::cSingleton<cManufacture>, public iManufacture
{
public:
    static constexpr const char* kLayoutFile = "gameUI/Manufacture.xml";
    using Engine::cSingleton<cManufacture>::getInstance;
    using PanelButton = cTips<Engine::cAnimButton>;
    using ShopButton = cScaleEffect<cTips<cSkinnedButton>>;
    // A clear hover area with a tip, over a control that cannot show one itself.
    using TipSensor = cTips<Engine::cButton>;

    // A place of a new game, from "InitialDepots".
    struct sInitialDepot
    {
        Vector2 position;
        std::int32_t type = -1;
        std::int32_t owner = 0;
    };

    // Builds the area on the parent from its layout, seeds the places of a new game, makes the ten
    // building views and the building shop. Throws "Object already exist." for a second area (or when
    // a building shop exists already).
    explicit cManufacture(Engine::cView* parent);
    ~cManufacture() override;

    void load(const Engine::iXML& node) override;
    void update() override;
    // Listens to presses on the scene; the area counts as seen.
    void onShow() override;
    void onHide() override;

    // ---- places ---------------------------------------------------------------------------------
    int getSelectedPlace() const { return m_selected; }
    // The view of place 0 to 9, null for any other number.
    cPHouse* getHouse(int place) const;
    cPHouse* getSelectedHouse() const { return getHouse(m_selected); }
    // Selects a place (-1 none) and fills the panel for it.
    void selectPlace(int place);
    // Every building view and the panel show their records again.
    void refresh() override;
    void refreshPlace(int place);
    // Puts a building of the type at the level on the place (loads and progress start at 0). A type or
    // level the tables do not know is reported and changes nothing.
    void buildOnPlace(int place, int type, int level);
    // Pulls the place's building down; neither its price nor its loaded units come back.
    void destroyPlace(int place);
    // The carried building (-1 none): its icon follows the cursor until it is placed or dropped.
    void setCarriedBuilding(int type);
    int getCarriedBuilding() const { return m_carried_type; }
    void setSelectIconVisible(bool visible);
    // A press on an owned empty place while a building is carried: it is built there at level 0 and
    // its price charged; when the money is short nothing happens but the refusal sound, and the
    // building stays carried.
    void placeCarriedBuilding(int place);
    // The building shop opens for the place (-1: a purchase is carried), unless it is open already.
    void openBuildingMarket(int target_place);
    // The area's building shop; null once something else has deleted it.
    cBuildingMarket* getBuildingMarket() const;
    // The scene is shown again, or the pause changed: announcements, place marks, the panel.
    void onEnterScene();
    const sInitialDepot& getInitialDepot(int place) const { return m_initial_depots[static_cast<std::size_t>(place)]; }

    // ---- what the production step asks ------------------------------------------------------------
    bool isHouseHolding(std::int32_t place) override;
    void clearLoadedFlag(std::int32_t place) override;
    void advanceHouseAnimation(std::int32_t place, float dt) override;
    void restartHouseAnimation(std::int32_t place) override;
    void refreshHouse(std::int32_t place) override;
    void refreshHouseProcessGauge(std::int32_t place) override;
    void playHouseJobDoneSound(std::int32_t place) override;
    // 0 for a product the "RPG" list does not give.
    std::int32_t getProductExperience(std::int32_t product) override;
    void showUnitMade(std::int32_t place, std::int32_t product, std::int32_t experience) override;
    void runLoadHolds(float dt) override;

    // ---- panel ------------------------------------------------------------------------------------
    Engine::cTextLine* getCurrentBuildingText() const { return m_current_building_text; }
    Engine::cPicture* getInterfaceSubstrate() const { return m_interface_substrate; }
    PanelButton* getDestroyButton() const { return m_destroy_button; }
    PanelButton* getUpgradeButton() const { return m_upgrade_button; }
    // Lies over the greyed upgrade button (a disabled button takes no hover) and tells why it is greyed.
    TipSensor* getUpgradeLockSensor() const { return m_upgrade_lock_sensor; }
    Engine::cTextMoney* getUpgradeText() const { return m_upgrade_text; }
    // The plate the upgrade's price stands on.
    Engine::cPicture* getUpgradePlate() const { return m_interface_substrate2; }
    ShopButton* getBuyBuildingButton() const { return m_buy_building_button; }
    Engine::cPicture* getSelectToBuildIcon() const { return m_select_icon; }
    const std::wstring& getDestroyMessage() const { return m_destroy_message; }
    // The destroy question while it is open, else null.
    Engine::cYesNo* getDestroyQuestion() const;

    // Button and question handlers, and the scene's press listener (owner: the area).
    static void onDestroyClick(Engine::cButtonPrototype* button);
    static void onUpgradeClick(Engine::cButtonPrototype* button);
    static void onBuyBuildingClick(Engine::cButtonPrototype* button);
    static void onDestroyYes(Engine::cYesNo* dialog);
    static void onDestroyNo(Engine::cYesNo* dialog);
    static void onSceneClick(void* owner);

    // The tutorial runs; it runs and has not yet done the step.
    static bool isTutorialOn();
    static bool isLessonBefore(int step);
    // The refusal sound of the HUD.
    static void playWrongActionSound();
    // A click production does not take: the wrong-action sound and the words rising over the point.
    static void refuseClick(const std::wstring& why, const Vector2& over);
    // A click the production lesson holds back: the showing bubble's own words (its arrow is the way
    // on), else that the lesson comes first; they rise from the control's top edge.
    static void refuseDuringLesson(const Engine::cControl& control);

private:
    // What the panel offers for the selected building.
    struct sUpgradeOffer
    {
        bool at_top = false;
        // The production-building level of the output is below the next level's need.
        bool locked = false;
        // The production lesson opens upgrades only once its first goods are made.
        bool held_by_lesson = false;
        // Points of the output still missing to the production-building level the next level needs; -1
        // when the ladder has no row for it.
        std::int32_t missing = -1;
        std::int32_t cost = 0;
        // What the next level costs once the production lesson's free upgrades are over.
        std::int32_t usual_cost = 0;
    };
    sUpgradeOffer upgradeOffer(int place) const;
    void seedPlaces();
    void readInitialDepots(const Engine::iXML& node);
    void readProductExperience(const Engine::iXML& node);
    void fillPanel();
    void hidePanel();
    // The lines of the upgrade's tip: the level it raises to, what the level gives against the one
    // standing, and under them the reason it cannot be had now or that it is free this once.
    std::vector<std::wstring> upgradeTipLines(const sProductionPlace& record, const sUpgradeOffer& offer,
                                              const std::wstring& last) const;
    // Shows the sensor over the greyed upgrade button with its tip's lines; no lines hide it.
    void showUpgradeLock(const std::vector<std::wstring>& lines);
    void runTutorialSteps();
    void listen(bool on);

    std::array<sInitialDepot, kPlaceCount> m_initial_depots{};
    std::array<cPHouse*, kPlaceCount> m_houses{};
    int m_selected = -1;
    Engine::cTextLine* m_current_building_text = nullptr;
    Engine::cPicture* m_interface_substrate = nullptr;
    Engine::cPicture* m_interface_substrate2 = nullptr;
    PanelButton* m_destroy_button = nullptr;
    PanelButton* m_upgrade_button = nullptr;
    TipSensor* m_upgrade_lock_sensor = nullptr;
    // Why the upgrade is greyed: its goods' points are short, or the money is.
    std::wstring m_upgrade_title = L"Upgrade to level {level}";
    std::wstring m_upgrade_gives = L"Holds {capacity}, not {now_capacity}; one in {seconds} s, not {now_seconds} s";
    std::wstring m_upgrade_needs_points = L"Make {missing} more {product} first";
    std::wstring m_upgrade_needs_money = L"You need {price} coins";
    std::wstring m_upgrade_free = L"Free this once, then {price}";
    std::wstring m_upgrade_after_lesson = L"Opens once your first goods are made";
    // On the price plate of a free upgrade.
    std::wstring m_upgrade_free_plate = L"Free";
    Engine::cTextMoney* m_upgrade_text = nullptr;
    Engine::cTextMoney* m_stars_text = nullptr;
    ShopButton* m_buy_building_button = nullptr;
    Engine::cPicture* m_select_icon = nullptr;
    int m_carried_type = -1;
    std::array<std::int32_t, kProductCount> m_product_experience{};
    std::wstring m_destroy_message;
    sHeldView m_destroy_question;
    bool m_listening = false;
    cBuildingMarket* m_building_market = nullptr;
};
