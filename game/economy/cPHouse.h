#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/Vector3.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cState.h"
#include "game/controls/cTips.h"
#include "game/controls/sHeldView.h"
#include "game/farm/cFieldObject.h"

namespace Engine
{
class cButtonPrototype;
class cPicture;
class cProgressFloat;
class cSound;
class cTextLine;
class cTextMoney;
class cYesNo;
} // namespace Engine
class cFlyControl;
class cProductButton;
struct sProductionPlace;

// One of the ten production places of the production area, drawn and clicked as one view. It shows
// its place in one of four ways: hidden (the manufacture level is still too low to see it), for sale
// (the closed look with its price or the level it needs), bought and empty (the open look), or built
// (the look of its building type and level, the level number, the inputs with their warehouse stocks,
// the loaded units and the process gauge, and the stock buttons). It lights up while hovered or
// selected, asks before its place is bought, builds a carried building or opens the building shop on a
// press on a bought empty place, and loads and unloads stock in click bursts.
//
// Its layout is "PHouses/PHouse.xml", shared by the ten views: the widgets (placed below the view's
// foot), 18 building looks of three slots each (a level's "image" chooses the slot), the looks of an
// empty place, the texts and the sounds.
class cPHouse : public cTips<cFieldObject<Engine::cAnimButton>>
{
public:
    static constexpr const char* kLayoutFile = "PHouses/PHouse.xml";
    static constexpr int kSlotCount = 3;
    // RenderType flag that lights the view.
    static constexpr unsigned kHighlightFlag = 4;
    // A clear hover area with a tip over a count, which has no tip of its own.
    using TipSensor = cTips<Engine::cButton>;

    // One look slot of a building type.
    struct sLookSlot
    {
        Engine::cState look;
        Vector2 size{1.0f, 1.0f};
        Vector2 offset;
        // Radians.
        float yaw = 0.0f;
        float pitch = 0.0f;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        Engine::cState additional;
        bool has_additional = false;
    };
    using sBuildingLook = std::array<sLookSlot, kSlotCount>;

    // The view of place (0 to 9) on the production area's panel.
    cPHouse(Engine::cView* panel, int place);
    ~cPHouse() override;

    // The button's keys, then the view's own (see the class comment).
    void load(const Engine::iXML& node) override;
    // The button's frame, then the tutorial's first load.
    void update() override;
    void onEnable() override;
    void applyState(int state) override;
    void onMouseDown() override;
    void onMouseEnter() override;
    void onMouseLeave() override;

    // Shows the place from its record, the manufacture level, the money and the warehouse.
    void refresh();
    void refreshPurchaseOffer();
    void refreshProcessGauge();
    void restartAnimation();
    // Advances the building's animation (and its extra layer's) by dt seconds.
    void advanceWorkAnimation(float dt);
    void highlight();
    void unhighlight();
    void enableInputs(bool enable);
    void setInputsVisible(bool visible);

    // The place is for sale to the player now: the manufacture level reached and the money there.
    bool canBuyPlace() const;
    // A click on a place the player cannot buy yet: the words say whether it waits for a production level
    // or for money.
    void refuseBuyingPlace() const;
    const sLookSlot& getLookSlot(int type, int slot) const;
    const Engine::cState& getBuildingLook(int type, int slot) const { return getLookSlot(type, slot).look; }

    // ---- click bursts of the stock buttons ----
    // Counts a click into the burst and answers its number in the burst (1, 2, 3 ...).
    int countClick();
    // Runs the burst down by dt seconds; at its end the count restarts and the building no longer holds.
    void runClickTimer(float dt);
    bool isLoadedFlag() const { return m_loaded_flag; }
    void clearLoadedFlag();
    int getClickCount() const { return m_click_count; }
    float getClickTimerLength() const { return m_click_timer_length; }

    // A product icon flies between two points over the building.
    void flyProduct(int product, const Vector2& from, const Vector2& to);

    void playJobDoneSound();
    void playClickSound();
    void playDestroySound();

    int getPlaceIndex() const { return m_place; }
    sProductionPlace& getRecord() const;
    cFlyControl* getFlyProto() const { return m_fly_proto; }
    cProductButton* getAddDepotButton() const { return m_add_depot_button; }
    cProductButton* getAddStockButton() const { return m_add_stock_button; }
    cProductButton* getAddStockButton00() const { return m_add_stock_button00; }
    Engine::cPicture* getOverlay() const { return m_overlay; }
    Engine::cPicture* getAdditional() const { return m_additional; }
    // A built building's level, written out on its plate.
    Engine::cTextLine* getLevelText() const { return m_level_text; }
    Engine::cPicture* getLevelPlate() const { return m_level_back; }
    Engine::cTextLine* getWarehouseQtyTag() const { return m_warehouse_qty_tag; }
    Engine::cTextLine* getWarehouseQtyTag00() const { return m_warehouse_qty_tag00; }
    Engine::cTextLine* getWarehouseQtyTag01() const { return m_warehouse_qty_tag01; }
    Engine::cTextLine* getLoadedQtyTag() const { return m_loaded_qty_tag; }
    // Over the crop's icon and warehouse count(s), and over the loaded count: their tips say what the
    // counts are.
    TipSensor* getWarehouseQtySensor() const { return m_warehouse_qty_sensor; }
    TipSensor* getLoadedQtySensor() const { return m_loaded_qty_sensor; }
    Engine::cProgressFloat* getLoadedFloat() const { return m_loaded_float; }
    Engine::cProgressFloat* getProcessFloat() const { return m_process_float; }
    Engine::cTextMoney* getCostText() const { return m_cost_text; }
    // The production level a place waits for, written out as a level: it carries no coin.
    Engine::cTextLine* getLevelReqText() const { return m_level_req_text; }
    const std::wstring& getBuildConfirmMessage() const { return m_build_confirm_message; }
    // The purchase question while it is open, else null.
    Engine::cYesNo* getBuyQuestion() const;
    // The point hits one of the stock buttons.
    bool hitsProductButtons(const Vector2& point) const;

    // Answers of the purchase question (its user data is the view).
    static void onBuyPlaceYes(Engine::cYesNo* dialog);
    static void onBuyPlaceNo(Engine::cYesNo* dialog);
    // Clicks of the stock buttons.
    static void onLoadClick(Engine::cButtonPrototype* button);
    static void onUnloadClick(Engine::cButtonPrototype* button);
    // Clicks of the counts and icons on the building's panel: they are the building's.
    static void onPanelPartClick(Engine::cButtonPrototype* part);

private:
    // A press on the built building or on a part of its panel: it chooses the building; while a lesson's
    // bubble shows over the chosen one (or over any during the production lesson), the bubble's words
    // rise over the part pressed.
    void answerPressOnBuilding(const Engine::cControl& pressed);
    // The tip names the building, or the place with what it costs and what it waits for.
    void refreshTipTexts();
    void loadLooks(const Engine::iXML& node);
    void placeWidgets();
    void showEmpty(const sProductionPlace& record);
    void showBuilt(const sProductionPlace& record);
    void showOnce();
    void showLook(const Engine::cState& look, const Vector2& size);
    // Whether the view lights up in a button state (the selected place always does).
    bool wantsHighlight(int state) const;
    void askToBuy();
    void loadUnits(int asked);
    void unloadUnits(int asked);

    int m_place = 0;
    Engine::cPicture* m_overlay = nullptr;
    Engine::cPicture* m_additional = nullptr;
    std::array<sBuildingLook, 18> m_looks;
    Engine::cPicture* m_level_back = nullptr;
    Engine::cTextLine* m_level_text = nullptr;
    Engine::cButtonPrototype* m_take_icon = nullptr;
    Engine::cButtonPrototype* m_given_icon = nullptr;
    Engine::cTextLine* m_warehouse_qty_tag = nullptr;
    Engine::cTextLine* m_loaded_qty_tag = nullptr;
    Engine::cProgressFloat* m_loaded_float = nullptr;
    Engine::cPicture* m_loaded_subst = nullptr;
    cProductButton* m_add_stock_button = nullptr;
    cProductButton* m_add_depot_button = nullptr;
    Engine::cProgressFloat* m_process_float = nullptr;
    Engine::cPicture* m_process_subst = nullptr;
    Engine::cTextLine* m_warehouse_qty_tag00 = nullptr;
    Engine::cTextLine* m_warehouse_qty_tag01 = nullptr;
    cProductButton* m_add_stock_button00 = nullptr;
    Engine::cButtonPrototype* m_take_icon00 = nullptr;
    Engine::cButtonPrototype* m_take_icon01 = nullptr;
    Engine::cTextMoney* m_cost_text = nullptr;
    Engine::cTextMoney* m_stars_text = nullptr;
    Engine::cTextLine* m_level_req_text = nullptr;
    cFlyControl* m_fly_proto = nullptr;
    TipSensor* m_warehouse_qty_sensor = nullptr;
    TipSensor* m_loaded_qty_sensor = nullptr;
    Engine::cState m_field_close;
    Vector2 m_field_close_size{1.0f, 1.0f};
    Engine::cState m_field_open;
    Vector2 m_field_open_size{1.0f, 1.0f};
    Engine::cSound* m_job_done_sound = nullptr;
    Engine::cSound* m_click_building_sound = nullptr;
    Engine::cSound* m_destroy_building_sound = nullptr;
    std::wstring m_build_confirm_message;
    std::wstring m_get_access_message;
    std::wstring m_building_place_string;
    // The tip of a place for sale: its price ({price}), the production level it waits for ({level}), the
    // money it waits for ({price}).
    std::wstring m_place_price_string;
    std::wstring m_place_level_string;
    std::wstring m_place_level_sign = L"Level {level}";
    // The sign of a built building's own level.
    std::wstring m_building_level_sign = L"Level {level}";
    std::wstring m_short_tip_text;
    // Why a stock button moved nothing.
    std::wstring m_building_full_words = L"It holds all it can";
    std::wstring m_inputs_short_words = L"Not enough {product} in the warehouse";
    std::wstring m_nothing_loaded_words = L"Nothing loaded to take back";
    std::wstring m_warehouse_full_words = L"The warehouse is full";
    int m_click_count = 0;
    float m_click_timer = 0.0f;
    float m_click_timer_length = 0.3f;
    bool m_loaded_flag = false;
    sHeldView m_buy_question;
};
