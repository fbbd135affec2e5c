#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"
#include "game/economy/CompetitorPrices.h"
#include "game/economy/cWayPointGraph.h"
#include "game/economy/iMarket.h"

namespace Engine
{
class cButtonPrototype;
class cSound;
class cTextAnimButton;
} // namespace Engine
struct sCustomerState;
class cAddLevelConfirm;
class cAddLevelInfo;
class cCounter;
class cCustomer;
class cCustomerTables;
class cExchange;

// The market square: a sliding scene on which six counters stand and customers walk a waypoint graph,
// queue at the counters and buy. It keeps no simulation state: counters, customers, prices and stock
// live in the game state, and the market step of the simulation moves them (reaching the market as
// iMarket); the market keeps one view per counter record and one per customer record in step with it.
// It reads the market's tuning from "GameUI/Market.xml" and serves it: buy limits per customer type,
// price colours and thresholds, the competitors' price revision, the customers' patience, the
// experience per sale and per contract, and thirteen sounds.
//
// The market creates the contract dialogs (the offer cAddLevelInfo and the delivery cAddLevelConfirm) and
// the player's stall window (cExchange) as top-level views, after its customer views, and deletes them
// with itself.
class cMarket : public Engine::cMovableBack, public Engine::cSingleton<cMarket>, public iMarket
{
public:
    static constexpr const char* kLayoutFile = "GameUI/Market.xml";
    static constexpr std::size_t kSoundCount = 13;
    static constexpr std::size_t kCustomerTypes = 6;
    enum Sound : std::size_t
    {
        PlayerSoldSound,
        OtherSoldSound,
        GotEmptySlotSound,
        BadMoodSound,
        NewKontraktAvailSound,
        GotKontraktSound,
        KontraktReadySound,
        KontraktAvailNearEndSound,
        KontraktNearEndSound,
        KontraktFailSound,
        KontraktGoneSound,
        PlayerEnterSound,
        PlayerLeaveSound,
    };

    using Engine::cSingleton<cMarket>::getInstance;

    // Builds the market from "GameUI/Market.xml" and "Customer/Customer.xml" and the game state: its
    // counters, its graph, a view for every customer (a saved customer the market cannot place is
    // dropped and logged). Throws "Object already exist." for a second market.
    explicit cMarket(Engine::cView* parent);
    ~cMarket() override;

    void load(const Engine::iXML& node) override;
    // The slide, the balloons' places and the market lesson's steps.
    void update() override;
    // Places each customer's balloon, the customers lowest on the screen first, inside the screen below
    // the HUD and as near its own place as it stands clear of the balloons already placed and of the
    // stalls' name plates: beside them first, at most a row above them.
    void arrangeBaloons();
    void onShow() override;
    // The exit button: every counter but the player's becomes a free place, the customers go, and the
    // farm comes back.
    static void onExit(Engine::cButtonPrototype* button);
    void exitMarket();

    // ---- counters ------------------------------------------------------------------------------
    cCounter* getCounter(std::int32_t index) const;
    std::int32_t getCounterCount() const { return static_cast<std::int32_t>(m_counters.size()); }
    void refreshCounters() override;
    void refreshUpgradeOffers();
    void updateWaitGauges() override;
    void refreshWaitingColours();
    // Every customer's buy price, then every queue's colours.
    void refreshPriceLimits();
    // The counter the player owns, -1 when none.
    std::int32_t getPlayerCounter() const;
    // The name line of the player's or a trader's counter whose record bears the name; empty when none.
    std::wstring getTraderName(const std::string& name) const;

    // ---- customers -----------------------------------------------------------------------------
    std::int32_t spawnCustomer(std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                               const Vector2& start_point, std::int32_t goal_waypoint, const Vector2& goal_point,
                               bool served, std::int32_t task_price, std::int32_t task_count, float total_time,
                               float offer_time, bool accepted) override;
    // A view for a record that exists; false (no view) when the record is not on the market's graph.
    bool restoreCustomerView(const sCustomerState& record);
    void removeCustomerView(std::int32_t id) override;
    cCustomer* findCustomerView(std::int32_t id) const;
    // The customer a press at the point is for: of those whose figure or balloon lies there, the one
    // drawn in front; null when none, or when a stall is drawn in front of her there.
    cCustomer* customerInFrontAt(const Vector2& point) const;
    cCustomer* findTaskCustomer() const;
    const std::vector<cCustomer*>& getCustomerViews() const { return m_customers; }
    std::int32_t getNextCustomerId() const { return m_next_customer_id; }
    const cCustomerTables& getCustomerTables() const { return *m_customer_tables; }
    // A task customer's sign says his contract can be delivered: the sound, and the HUD's market mark.
    void onKontraktReady();
    // A click on a task customer: the offer dialog for an offer not accepted whose time still runs, the
    // delivery dialog for an accepted contract whose time still runs; the dialog is filled for him and
    // fades in. Nothing while either dialog is on screen.
    void openContractDialog(cCustomer& customer);
    // The market's contract dialogs; null once something else has deleted them.
    cAddLevelInfo* getOfferDialog() const;
    cAddLevelConfirm* getDeliveryDialog() const;
    // The player's stall window; null once something else has deleted it.
    cExchange* getStallWindow() const;
    // The height on the square of a screen point: the same for a figure wherever the square slides, so
    // that a figure's draw depth does not depend on where the square stood when the figure last moved.
    float squareY(float screen_y) const;
    void playWrongActionSound();

    // ---- the waypoint graph ----------------------------------------------------------------------
    cWayPointGraph& getGraph() { return m_graph; }
    std::int32_t getWayPointCount() override { return m_graph.size(); }
    const sWayPoint& getWayPoint(std::int32_t index) override { return m_graph.get(index); }
    // The waypoint's counter field.
    std::int32_t getWayPointCounter(std::int32_t index) const;
    std::int32_t findCounterWayPoint(std::int32_t counter) override { return m_graph.findCounterWayPoint(counter); }
    std::int32_t randomSpawnPoint() override { return m_graph.randomSpawnPoint(); }
    std::int32_t nearestSpawnPoint(std::int32_t from) override { return m_graph.nearestSpawnPoint(from); }
    std::int32_t randomInnerPoint(std::int32_t excluded) override { return m_graph.randomInnerPoint(excluded); }
    Vector2 randomPointNear(std::int32_t waypoint) override { return m_graph.randomPointNear(waypoint); }
    std::int32_t nextWayPointToward(std::int32_t from, std::int32_t to, bool through_contract_places) override
    {
        return m_graph.nextWayPointToward(from, to, through_contract_places);
    }
    float pathLength(std::int32_t from, std::int32_t to) { return m_graph.pathLength(from, to); }
    // A counter 0 to 5 with a stage other than the given one; -1 when none can be drawn.
    std::int32_t randomOtherCounter(std::int32_t counter) const;
    std::int32_t reserveKontraktPlace() override { return m_graph.reserveKontraktPlace(); }
    void releaseKontraktPlace(std::int32_t index) override { m_graph.releaseKontraktPlace(index); }
    void occupyKontraktPlace(std::int32_t index) { m_graph.occupyKontraktPlace(index); }
    void releaseAllKontraktPlaces() { m_graph.releaseAllKontraktPlaces(); }

    // ---- counters and customers for the customer machine ---------------------------------------------
    Vector2 getCounterPosition(std::int32_t counter) override;
    void addWaitingCustomer(std::int32_t counter, std::int32_t product, std::int32_t id) override;
    void removeWaitingCustomer(std::int32_t counter, std::int32_t product, std::int32_t id) override;
    float getCustomerWalkSpeed(std::int32_t type, std::int32_t look) override;
    float getCustomerAccelerate() override;
    float getCustomerRotationSpeed(std::int32_t type, std::int32_t look) override;
    float getCustomerAnimLength(std::int32_t type, std::int32_t pose) override;
    float getCustomerYaw(std::int32_t id) override;
    void setCustomerYaw(std::int32_t id, float yaw) override;
    void setCustomerPosition(std::int32_t id, const Vector2& position) override;
    void refreshCustomer(std::int32_t id) override;
    void refreshCustomerWaitGauge(std::int32_t id) override;
    void refreshCustomerTaskSign(std::int32_t id) override;
    void restartCustomerAnimation(std::int32_t id) override;

    // ---- prices ----------------------------------------------------------------------------------
    void revisePrices() override;
    float randomRevisionDelay() override;
    const sCompetitorTuning& getCompetitorTuning() const { return m_competitor; }

    // ---- values and sounds --------------------------------------------------------------------------
    float getBuyLimitCoef(std::int32_t type) override;
    const DXColor& getGoodPriceColor() const { return m_good_price_colour; }
    const DXColor& getAvgPriceColor() const { return m_avg_price_colour; }
    const DXColor& getBadPriceColor() const { return m_bad_price_colour; }
    float getAvgPriceCoef() const { return m_avg_price_coef; }
    float getBadPriceCoef() const { return m_bad_price_coef; }
    float getCustomerWaitTimeout() override { return m_customer_wait_timeout; }
    float getExpForSale() override { return m_exp_for_sale; }
    float getExpForKontrakt() const { return m_exp_for_kontrakt; }
    Engine::cSound* getSound(Sound sound) const { return m_sounds[sound]; }
    void playSound(Sound sound) const;
    void playPlayerSoldSound() override { playSound(PlayerSoldSound); }
    void playNewKontraktAvailSound() override { playSound(NewKontraktAvailSound); }
    void playGotKontraktSound() { playSound(GotKontraktSound); }
    void playKontraktReadySound() { playSound(KontraktReadySound); }
    void playKontraktAvailNearEndSound() override { playSound(KontraktAvailNearEndSound); }
    void playKontraktNearEndSound() override { playSound(KontraktNearEndSound); }
    void playKontraktFailSound() override { playSound(KontraktFailSound); }
    void playKontraktGoneSound() override { playSound(KontraktGoneSound); }
    void playPlayerEnterSound() { playSound(PlayerEnterSound); }
    void playPlayerLeaveSound() { playSound(PlayerLeaveSound); }
    Engine::cTextAnimButton* getExitButton() const { return m_exit_button; }

private:
    void loadCounters(const Engine::iXML& list);
    void loadCustomerTables();
    // Stages and capacity levels the tables do not know are brought into range (logged).
    void checkCounterRecords();
    void restoreCustomers();
    void checkQueuePoints();
    void releaseSounds();

    Engine::cTextAnimButton* m_exit_button = nullptr;
    std::vector<cCounter*> m_counters;
    cWayPointGraph m_graph;
    std::vector<cCustomer*> m_customers;
    std::int32_t m_next_customer_id = 0;
    std::unique_ptr<cCustomerTables> m_customer_tables;
    float m_revision_delay_min = 30.0f;
    float m_revision_delay_max = 60.0f;
    sCompetitorTuning m_competitor;
    DXColor m_good_price_colour{0.2f, 0.6f, 0.2f, 1.0f};
    DXColor m_avg_price_colour{0.9f, 0.6f, 0.1f, 1.0f};
    DXColor m_bad_price_colour{0.8f, 0.1f, 0.1f, 1.0f};
    float m_avg_price_coef = 1.2f;
    float m_bad_price_coef = 1.5f;
    std::array<float, kCustomerTypes> m_buy_limit_coefs{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float m_customer_wait_timeout = 45.0f;
    std::array<Engine::cSound*, kSoundCount> m_sounds{};
    float m_exp_for_sale = 0.0f;
    float m_exp_for_kontrakt = 0.0f;
    cAddLevelInfo* m_offer_dialog = nullptr;
    cAddLevelConfirm* m_delivery_dialog = nullptr;
    cExchange* m_stall_window = nullptr;
};
