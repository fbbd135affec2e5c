#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cState.h"
#include "game/controls/cTips.h"
#include "game/economy/CounterOffer.h"
#include "game/economy/sDesireSlot.h"
#include "game/farm/cFieldObject.h"

namespace Engine
{
class cPicture;
class cTextAnimButton;
class cTextMoney;
} // namespace Engine
class cMarket;
class cCustomer;
class cPriceBaloon;
struct sCounterState;

// One of the six trading counters of the market square: the player's stall, a competitor's, another
// trader's or a free place. It draws the stall of its stage (or the empty place) with its shelves,
// their product icons and coloured price tags and the trader's name; customers queue in front of it in
// up to three slots grouped by product; its offer button sells the next stage or the place. Everything
// it shows comes from the counter's record in the game state; every change of the record is followed
// by refresh.
class cCounter : public cTips<cFieldObject<Engine::cAnimButton>>
{
public:
    static constexpr const char* kLayoutFile = "GameUI/Counter.xml";
    static constexpr std::size_t kStageCount = 3;
    static constexpr std::size_t kShelfViews = 9;
    static constexpr std::size_t kSlotCount = 9;
    // Slots that take customers.
    static constexpr std::size_t kUsedSlots = 3;
    using OfferButton = cTips<Engine::cTextAnimButton>;

    // The widgets of one shelf; none for a shelf the layout does not list.
    struct sShelfView
    {
        Engine::cPicture* back = nullptr;
        Engine::cPicture* product = nullptr;
        Engine::cTextMoney* price_tag = nullptr;
        Engine::cPicture* setka = nullptr;
        // The price's size in the layout; a price wider than its board is drawn smaller.
        float price_multiplier = 1.0f;
    };
    // One stage of the stall: its look, size, shelves and where its name plate hangs (from the foot).
    struct sStageLayout
    {
        std::array<sShelfView, kShelfViews> shelves{};
        std::int32_t shelf_count = 0;
        Engine::cState look;
        Vector2 size;
        Vector2 name_offset;
    };

    // Builds the counter from "GameUI/Counter.xml" at counter_position (its foot), its queue at
    // queue_position and its offer at offer_position; left_sided takes the left queue layout. The
    // counter's record takes the usable shelves and capacities of its stage.
    cCounter(cMarket* market, std::int32_t index, const Vector2& counter_position, const Vector2& queue_position,
             const Vector2& offer_position, bool left_sided);
    ~cCounter() override;

    std::int32_t getIndex() const { return m_index; }
    sCounterState& getState() const;
    const Vector2& getCounterPosition() const { return m_counter_position; }

    // Redraws everything from the record, the offer last.
    void refresh();
    // The offer button: the next stage on the player's counter, the place on any other.
    void refreshUpgradeOffer();
    sCounterOffer getOffer() const;
    // Stores the stage and capacity level, takes the stage's usable shelves and their capacities.
    void setStage(std::int32_t stage, std::int32_t capacity_level);
    // The shelves of a stage's layout (0 for -1 and unknown stages).
    std::int32_t getStageShelfCount(std::int32_t stage) const;
    void setNameText(const std::wstring& text);
    std::wstring getNameText() const;

    // ---- queue ----------------------------------------------------------------------------------
    // The customer joins the slot of the product (or the first free one); the slot used, -1 when all
    // three hold other products.
    int addWaitingCustomer(std::int32_t product, cCustomer* customer);
    // The customer leaves the slot of the product; a slot left empty closes and the later ones move up.
    void removeWaitingCustomer(std::int32_t product, cCustomer* customer);
    void clearWaitingCustomers();
    // Every gauge advances by dt seconds, up to its maximum.
    void updateWaitGauges(float dt);
    // Recolours every gauge against its customer's buy limit; a gauge whose customer has gone leaves
    // the slot with it.
    void refreshWaitingColours();
    const sDesireSlot& getSlot(std::size_t slot) const { return m_slots[slot]; }
    // The counter's price of the product for a waiting customer: none (-1) for a trader without it.
    std::int32_t queuePrice(std::int32_t product) const;

    // ---- looks ------------------------------------------------------------------------------------
    const sStageLayout& getStageLayout(std::size_t stage) const { return m_stages[stage]; }
    // Where the name plate hangs, from the counter's foot: its stage's "NameOffset", else the
    // counter's "NameOfflineOffset".
    Vector2 nameOffset() const;
    Engine::cTextAnimButton* getNameLine() const { return m_name_line; }
    OfferButton* getUpgradeButton() const { return m_upgrade_button; }
    Engine::cTextMoney* getCostText() const { return m_cost_text; }
    Engine::cTextMoney* getStarsText() const { return m_stars_text; }
    cPriceBaloon* getBaloon() const { return m_baloon; }
    Engine::cPicture* getOverlay() const { return m_overlay; }
    // The colour of a shelf's price tag for the owner (colour of the good, average or bad price).
    DXColor priceColour(std::int32_t owner, std::int32_t price, std::int32_t product) const;

    void update() override;
    void setPosition(const Vector2& point) override;
    void rebuild() override;
    bool hitTest(const Vector2& point) const override;
    // Drawn half its height above its foot, as rebuild places it.
    RectF pictureRect() const override;
    void applyState(int state) override;
    void onMouseDown() override;
    void onMouseEnter() override;

    static void onUpgradePressed(Engine::cButtonPrototype* button);
    // A press on the greyed offer: the words of its tip that say what it waits for.
    static void onGreyedUpgradePressed(Engine::cButtonPrototype* button);
    static void onNamePressed(Engine::cButtonPrototype* button);

private:
    // A click the counter does not take: the wrong-action sound and the words over the counter.
    void refuse(const wchar_t* why);

    void loadLayout(const Engine::iXML& root);
    // The record takes the usable shelves of its stage and the capacity of its capacity level.
    void setStageShelves(sCounterState& state);
    void loadStage(const Engine::iXML& node, sStageLayout& stage);
    void loadSlot(const Engine::iXML& node, sDesireSlot& slot);
    void createSlotWidgets(sDesireSlot& slot);
    void refreshShelves(const sCounterState& counter);
    void hideStage(sStageLayout& stage);
    // Shows the price on the shelf's board, drawn smaller when at its own size it would run off the board.
    static void showPrice(sShelfView& shelf, std::int32_t price);
    // The player's counter lights when there are goods to put on it or on its shelves.
    bool hasHighlight() const;
    DXColor gaugeColour(cCustomer* customer) const;
    void removeGauge(sDesireSlot& slot, cCustomer* customer);
    void layOutBaloon(Engine::cTextMoney* text);
    // The offer's tip says what it buys, and why it is greyed when it is.
    void refreshOfferTip(const sCounterOffer& offer);
    void pressOffer();

    cMarket* m_market = nullptr;
    std::int32_t m_index = 0;
    Engine::cTextAnimButton* m_name_line = nullptr;
    // The owner's whole name (the plate may show it shortened) and the plate's size in the layout: the
    // plate narrows to a short name and never grows past it.
    std::wstring m_name_text;
    Vector2 m_name_plate_size;
    Vector2 m_name_offset;
    Vector2 m_counter_position;
    std::array<sStageLayout, kStageCount> m_stages{};
    std::array<sDesireSlot, kSlotCount> m_slots{};
    Engine::cState m_empty_place;
    OfferButton* m_upgrade_button = nullptr;
    Engine::cTextMoney* m_cost_text = nullptr;
    Engine::cTextMoney* m_stars_text = nullptr;
    cPriceBaloon* m_baloon = nullptr;
    // The offer's tip texts from the layout: the next stall ({shelves}, {capacity} against {now_shelves},
    // {now_capacity}), the first stall on a bought place, another place, and the money a greyed offer lacks.
    std::wstring m_stall_tip_title;
    std::wstring m_stall_tip_text;
    std::wstring m_first_stall_tip_text;
    std::wstring m_place_tip_title;
    std::wstring m_place_tip_text;
    std::wstring m_short_tip_text;
    int m_left_baloon_offset = 0;
    int m_right_baloon_offset = 0;
    Engine::cPicture* m_overlay = nullptr;
    DXColor m_overlay_colour;
    bool m_left_sided = false;
};
