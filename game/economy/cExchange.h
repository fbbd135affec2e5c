#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "game/economy/TradeRules.h"
#include "game/economy/TradeSlots.h"
#include "game/economy/cTradeWindow.h"
#include "game/play/cPressBesideWindow.h"

namespace Engine
{
class cButtonPrototype;
class cPicture;
class cTextAnimButton;
class cTextMoney;
} // namespace Engine
class cFlyControl;
class cPointerTip;
class cTutorialManager;
class cWaresListBoard;
struct sCounterState;

// Set when the player has moved goods onto a shelf, and back into the warehouse, in the stall window:
// the tutorial's conditions for its steps 15 and 16.
extern std::uint8_t exchangeMovedToShelf;
extern std::uint8_t exchangeMovedToWarehouse;

// The player's stall window: the player stocks the shelves of their counter from the warehouse and
// sets the selling price of each product on display. The market builds it hidden and the player's
// counter opens it; while it is shown the game is paused and the market's HUD buttons wait. What it
// changes lives in the game state: the counter record's shelves and the products' selling prices, which
// the customers buy from once it closes.
//
// Clicks on a ware slot move goods onto the shelf holding that product with room (else the first empty
// usable shelf); clicks on a shelf take them back. Quick clicks form a series and move more per click
// (1, 1, 2, 2, 2, 3 ...); the price arrows step the same way in a series of their own, and the jump
// arrows go to the base price, twice it and 999; the jump arrows' tip ("GameUI/PriceJumpTip.xml", texts
// "PriceUpTip" and "PriceDownTip" of the root) says so while the cursor rests on one. A product whose last
// units went up keeps its slot, at "x0", for "click_wait" seconds.
//
// Layout "GameUI/Exchange.xml": the panel's keys; "OkButton", "ShelfUpgradeButton", "ShelfCostText",
// "ShelfStarsText", "FlyProto", "Counter", "BusySign"; the floats "click_timer" (0.3), "click_wait"
// (1.0), "EffectSpeed" (300), "EffectAmp" (20), "MaxBetweenClickTimer"; "ShelfProto" with 9
// "ShelfPlaces" and "WareProto" with 18 or more "WarePlaces" (each child's "pos" moves a slot from its
// prototype); "CounterStates": the counter's looks of stages 0, 1, 2. A layout with fewer places is
// refused, naming the file, and the window then shows no slots.
class cExchange : public cTradeWindow, public Engine::cSingleton<cExchange>
{
public:
    static constexpr const char* kLayoutFile = "GameUI/Exchange.xml";
    static constexpr std::size_t kShelfSlots = 9;
    static constexpr std::size_t kWareSlots = 31;
    // The fewest ware places that show every product of the market list.
    static constexpr std::size_t kLeastWarePlaces = 18;
    static constexpr float kDefaultClickTimer = 0.3f;
    static constexpr float kDefaultClickWait = 1.0f;
    static constexpr float kDefaultEffectSpeed = 300.0f;
    static constexpr float kDefaultEffectAmp = 20.0f;

    using Engine::cSingleton<cExchange>::getInstance;

    // Built hidden from its layout. Throws "Object already exist." for a second stall window.
    explicit cExchange(Engine::cView* parent);
    ~cExchange() override;

    void update() override;
    void load(const Engine::iXML& node) override;
    // Hidden, it takes the product tip with it.
    void onHide() override;
    // Refreshes, then fades in.
    void fadeIn() override;
    void onFadedIn() override;

    // The counter record (0 to 5) the window shows; the counter sets it before opening the window.
    void setCounter(std::int32_t index) { m_counter_index = index; }
    // Shows the market's player counter (nothing when there is none).
    void showPlayerCounter();
    void resetSelection();

    // Rebuilds every control from the game state; the warehouse runs it whenever it changes while the
    // window is visible.
    void refresh();
    // Hides the shelf-upgrade offer (nothing shows it).
    void hideShelfUpgrade();
    // The position among the shown ware slots of the product; -1 when it is not shown.
    int findWareSlot(std::int32_t product) const;

    float getEffectSpeed() const { return m_effect_speed; }
    float getEffectAmp() const { return m_effect_amp; }
    float getClickTimer() const { return m_click_timer; }
    float getClickWait() const { return m_click_wait; }
    std::int32_t getKeptProduct() const { return m_kept_product; }
    std::size_t getShelfSlotCount() const { return m_shelf_slots.size(); }
    std::size_t getWareSlotCount() const { return m_ware_slots.size(); }
    const sShelfSlot& getShelfSlot(std::size_t index) const { return m_shelf_slots[index]; }
    const sWareSlot& getWareSlot(std::size_t index) const { return m_ware_slots[index]; }
    // What stands where the ware slot of that index stands while it shows no ware: a press there is told
    // the place is empty.
    Engine::cAnimButton* getEmptyPlace(std::size_t index) const { return m_empty_places[index]; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok_button; }
    Engine::cTextAnimButton* getShelfUpgradeButton() const { return m_shelf_upgrade_button; }

    // The actions behind the controls, each taking the control that fired.
    static void onOk(Engine::cButtonPrototype* button);
    static void onWareClicked(Engine::cButtonPrototype* sensor);
    static void onEmptyPlaceClicked(Engine::cButtonPrototype* place);
    static void onShelfClicked(Engine::cButtonPrototype* button);
    // A press on an empty shelf, its body or its price arrows: it says how goods come onto it.
    static void onEmptyShelfPressed(Engine::cButtonPrototype* button);
    static void onPriceStepUp(Engine::cButtonPrototype* arrow);
    static void onPriceStepDown(Engine::cButtonPrototype* arrow);
    static void onPriceJumpUp(Engine::cButtonPrototype* arrow);
    static void onPriceJumpDown(Engine::cButtonPrototype* arrow);
    static void onShelfUpgrade(Engine::cButtonPrototype* button);
    static void onShelfHover(Engine::cButtonPrototype* button);
    static void onShelfUnhover(Engine::cButtonPrototype* button);
    static void onWareHover(Engine::cButtonPrototype* sensor);
    static void onWareUnhover(Engine::cButtonPrototype* sensor);
    static void onJumpHover(Engine::cButtonPrototype* arrow);
    static void onJumpUnhover(Engine::cButtonPrototype* arrow);

    // The tip of the jump arrows (none when its layout could not be read).
    cPointerTip* getJumpTip() const { return m_jump_tip; }

    // The operations themselves. Closing (OK, Escape, a press beside the window) fades the window out;
    // the square follows the shelves and prices set. While the lesson keeps the window open, words say
    // why over OK (over the press made beside the window).
    void close() override;
    void moveToShelf(std::int32_t product);
    void moveToWarehouse(std::int32_t shelf);
    void stepPrice(std::int32_t shelf, bool up);
    void jumpPrice(std::int32_t shelf, bool up);
    void upgradeShelves();

private:
    // The product's stock in the warehouse.
    static std::int32_t stockOf(std::int32_t product);
    void refreshWares();
    void refreshShelves(const sCounterState& counter);
    void setPrice(std::int32_t product, std::int32_t price);
    // Takes goods from the warehouse (a negative change) or gives them back, and refreshes.
    void changeStock(std::int32_t product, std::int32_t change);
    // Flies a copy of the goods' picture between a ware slot and a shelf, either way.
    void startGoodsFlight(const Engine::cPicture* from, const Engine::cPicture* to);
    void raiseTutorialSteps();
    // Whether a ware or an empty place in sight lies at the point.
    bool isOnAWarePlace(const Vector2& point) const;
    // The lesson's next bubble leaves in sight what the stall's steps speak of: the window's titles, the
    // warehouse's wares and the shelves in use.
    void keepBubbleClearOfTheStall(cTutorialManager& tutorial) const;
    bool isJumpUpArrow(const Engine::cButtonPrototype* arrow) const;
    // Closes the window, or says why not at the point; whether it closes.
    bool closeOrSayWhyNot(const Vector2& words_at);
    // The wrong-action sound and the words rising over the point.
    void refuseAt(const wchar_t* why, const Vector2& at);
    // A press on the square or the HUD beside the window: the window closes as OK closes it, and a HUD
    // button pressed then does what it says.
    static void onPressBeside(Engine::cBack& window, const Vector2& at);
    // Whether the first ware of the warehouse list is shown and in stock, so the lesson can ask for it.
    bool canStockFirstWare() const;

    Engine::cTextAnimButton* m_shelf_upgrade_button;
    Engine::cTextMoney* m_shelf_cost_text;
    Engine::cTextMoney* m_shelf_stars_text;
    Engine::cPicture* m_busy_sign;
    Engine::cTextAnimButton* m_ok_button;
    cFlyControl* m_fly_proto;
    std::vector<sShelfSlot> m_shelf_slots;
    std::vector<sWareSlot> m_ware_slots;
    // One for each ware slot, shown while the slot is not: the list closes up when a ware runs out, and
    // the click that follows may land where no ware is any more.
    std::vector<Engine::cAnimButton*> m_empty_places;
    // The wares list's board under its places, which answers a press between or beyond them.
    cWaresListBoard* m_list_board = nullptr;
    sClickSeries m_price_series;
    float m_click_timer = kDefaultClickTimer;
    float m_effect_speed = kDefaultEffectSpeed;
    float m_effect_amp = kDefaultEffectAmp;
    sClickSeries m_goods_series;
    float m_max_between_click_timer = 0.0f;
    float m_keep_timer = 0.0f;
    float m_click_wait = kDefaultClickWait;
    std::int32_t m_kept_product = -1;
    // The tip that says what a jump arrow does, and its two texts.
    cPointerTip* m_jump_tip = nullptr;
    std::wstring m_jump_up_text;
    std::wstring m_jump_down_text;
    // The capacity level whose stars are paid, waiting for its money (the shelf-upgrade offer).
    std::int32_t m_paid_capacity_level = -1;
    // A view of the window's own.
    cPressBesideWindow* m_press_beside = new cPressBesideWindow(*this, &cExchange::onPressBeside);
};
