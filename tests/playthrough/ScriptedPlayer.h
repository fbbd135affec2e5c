#pragma once

// A sensible player scripted over the program's road: each frame he looks at the screen and does the one
// thing a player would do next (answer a bubble, a letter or an award, take a tool, click a plot,
// unload, stock the stall, sell, build, load), clicking views found on screen. The playthrough tells him
// what the level wants; he keeps the farm, the market and production running meanwhile.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/kernel/Vector2.h"

struct sCounterState;
struct sGameState;
struct sPlacedObject;
class cExchange;
class cFarmField;
class cInstrumentMarket;
class cManufacture;

namespace Engine
{
class cAnimButton;
class cMovableBack;
}

namespace test
{

class ProgramRoad;

class ScriptedPlayer
{
public:
    // The farm work a click does, as two tries of a new player counted their clicks: every click that is
    // none of these (a window, a lesson, a shop, a scene, a price) is a choice.
    enum class Chore
    {
        Mowing,
        Stocking,
        Watering,
        ToolsAndPackages,
        Carrying,
        Jobs,
        Digging,
        Sowing,
    };
    static constexpr std::size_t kChoreKinds = 8;
    static const char* choreName(Chore chore);
    using ChoreCounts = std::array<long, kChoreKinds>;

    explicit ScriptedPlayer(ProgramRoad& road) : m_road(road) {}

    // Plays frames until the condition holds; false, with what stood still in waitReport, when the
    // game clock moved the given seconds on without it (the watchdog: nothing may wait forever).
    bool playUntil(const std::function<bool()>& condition, float seconds, const std::string& what);
    // One look at the screen and at most one action (a click, a key): what the player does next.
    void act();
    // What the last failed wait stood on: level, windows, pause, tutorial step, farmer.
    const std::string& waitReport() const { return m_report; }
    // A short account of the game's state now.
    static std::string describeState();
    // His last actions, with their game times, oldest first.
    const std::deque<std::string>& journal() const { return m_journal; }
    // Clicks that are chores so far, by chore: mowing, watering, digging and sowing on plots, the well,
    // tools and seed packages taken or set down, loads carried to the warehouse, each ware moved onto the
    // stall and each building loaded.
    const ChoreCounts& choreClicksByKind() const { return m_chores; }
    // Of them, the wares moved onto the stall.
    long stallClicks() const { return m_chores[static_cast<std::size_t>(Chore::Stocking)]; }
    // Tools bought in the tool shop so far.
    int toolsBought() const { return m_tools_bought; }

    // The crop the player grows for the level (grass when the level asks for none).
    void setWantedCrop(std::int32_t crop) { m_wanted_crop = crop; }
    std::int32_t wantedCrop() const { return m_wanted_crop; }
    // Units of it the level still asks for: about as many plots are sown with it, no more.
    void setWantedCount(std::int32_t count) { m_wanted_count = count; }
    // Whether he keeps his stall stocked from the warehouse and sells.
    void setSelling(bool selling) { m_selling = selling; }
    // Game seconds at least between two visits to the stall window (10 unless set).
    void setStallVisitEvery(float seconds) { m_stall_visit_every = seconds; }
    // Whether he builds and loads a hay barn once production is open.
    void setProducing(bool producing) { m_producing = producing; }

private:
    // Answers what stands in the way: an award, a tutorial bubble, a level letter or window. True when
    // it acted.
    bool answerWindows();
    // The tutorial's showing step: Continue on a bubble that tells, and on one that asks, what its arrow
    // points at. True when it acted or waits for the bubble.
    bool followTheLesson();
    // Farm work: harvest, unload, water the plots he keeps, then dig and sow a round. True when it acted.
    bool workTheFarm();
    // To the water source with an empty hand or pot. True when it went.
    bool fetchWater();
    // With grass wanted, a crop that grows no more is dug over: the bare plot grows grass by itself.
    // True when it acted.
    bool digOverStandingCrops();
    // The stall stocked from the warehouse at the base prices through the stall window: the market, the
    // stall clicked, the wares clicked, the price arrows, OK. True when it acted.
    bool keepTheStall();
    // A product in the warehouse has room on the stall.
    bool stallWantsGoods() const;
    // The shelf the player fills with the product: the one showing it while it has room, else an empty
    // one; -1 for none.
    static std::int32_t shelfToFill(const sCounterState& stall, std::int32_t product);
    // Grass stays in the warehouse for the hay barn once production is open.
    bool keptForProduction(std::int32_t product) const;
    void stockShelves(cExchange& window);
    void setBasePrices(cExchange& window);
    // Production: a hay barn bought in the building shop for the first place, loaded with the
    // warehouse's grass whenever it stands empty. True when it acted.
    bool keepProduction();
    void buyHayBarn(cManufacture& area);
    void loadHayBarn(cManufacture& area);
    // Seeds of the wanted crop bought in the seed shop and set down. True when it acted.
    bool buySeeds();
    // The package of the wanted crop's seed on the farm (the one he holds first), or none.
    const sPlacedObject* wantedSeedPackage() const;

    // The farm on screen (market and production closed). True when it had to act.
    bool showFarm();
    // The scene shown through its HUD button (the why noted when it must be clicked); true once it stands
    // still on screen.
    bool showScene(int button, Engine::cMovableBack& scene, const std::string& why);
    void clickPlot(const cFarmField& plot);
    void clickObject(std::int32_t uid);
    // The cursor rests away from everything.
    void rest();

    // Remembers what he did, with the game time, for the watchdog's report.
    void note(const std::string& action);
    // Looks at a scene whose button says it is newly open. True when it acted.
    bool visitNewScenes();
    // Buys the next plot when the farm offers one and money is left over. True when it acted.
    bool buyPlots();
    // Opens the tool shop once a better scythe is to be had for money left over. True when it acted.
    bool visitToolShop();
    // In the open tool shop, the offer of a better scythe he can pay for with money left over; null for none.
    Engine::cAnimButton* betterScytheOnOffer(const cInstrumentMarket& shop) const;
    // Money he keeps back from tools: the first building's price while its place stands empty, and seed.
    std::int32_t moneyKeptBack() const;
    void countChore(Chore chore) { ++m_chores[static_cast<std::size_t>(chore)]; }

    ProgramRoad& m_road;
    std::string m_report;
    std::deque<std::string> m_journal;
    std::string m_last_note;
    int m_note_repeats = 0;
    std::int32_t m_wanted_crop = 0;
    std::int32_t m_wanted_count = INT32_MAX;
    bool m_selling = false;
    bool m_producing = false;
    // False for an action tried moments ago (it did nothing then); else remembers it and answers true.
    bool fresh(const std::string& action);
    std::string m_last_try;
    float m_last_try_time = 0.0f;
    // Game time before which the well is not clicked again.
    float m_next_well_visit = 0.0f;
    // Game time before which the stall is not visited again.
    float m_next_stall_visit = 0.0f;
    float m_stall_visit_every = 10.0f;
    // Game time before which production is not visited again.
    float m_next_production_visit = 0.0f;
    ChoreCounts m_chores{};
    // Game time before which the tool shop is not opened again of his own accord.
    float m_next_tool_shop_visit = 0.0f;
    int m_tools_bought = 0;
};

} // namespace test
