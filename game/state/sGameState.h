#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "game/state/GameSizes.h"
#include "game/state/sAwardStat.h"
#include "game/state/sCounterState.h"
#include "game/state/sCustomerState.h"
#include "game/state/sFieldState.h"
#include "game/state/sLevelGoal.h"
#include "game/state/sPlacedObject.h"
#include "game/state/sProductState.h"
#include "game/state/sProductionPlace.h"
#include "game/state/sTask.h"
#include "game/state/sUpgradeLimit.h"
#include "game/scenario/sLevelAvailableEvent.h"

class cSaveReader;
class cSaveWriter;
class cActionArea;

// The one record of a game's mutable state: money, stars and experience, the plots, the placed tools,
// the farmer and his tasks, stocks and prices, production places, market counters and customers, the
// current level, the scenario's flags, award statistics and tutorial progress. A plain record: one
// static object lives for the whole run, across games and profile switches, reached through
// sGameState::instance. Scenes keep no simulation state of their own; they read and change this
// record. Links to views are runtime only: the scenes set them and the save file never holds them.
struct sGameState
{
    // Index of the uid text among m_texts.
    static constexpr std::size_t kUidText = 5;
    // What the farmer holds (m_job_kind).
    static constexpr std::int32_t kHoldsNothing = 0;
    static constexpr std::int32_t kHoldsPot = 1;
    static constexpr std::int32_t kHoldsFirstSpade = 2;
    static constexpr std::int32_t kHoldsFirstScythe = 5;
    static constexpr std::int32_t kHoldsSeedPackage = 9;
    static constexpr std::int32_t kHoldsHose = 10;
    // Worker states (m_person_mode): 0 to 2 digging, 3 to 6 mowing, 7 sowing, 8 and 9 watering, 11 idle.
    static constexpr std::int32_t kModeSowing = 7;
    static constexpr std::int32_t kModeWateringHose = 9;
    static constexpr std::int32_t kModeIdle = 11;
    // Rows of m_upgrade_limits.
    static constexpr std::size_t kWarehouseLimit = 18;
    static constexpr std::size_t kWaterSourceLimit = 19;
    static constexpr std::size_t kFirstLuxuryLimit = 22;
    // Layout of m_new_marks: ten spare bytes, then these.
    static constexpr std::size_t kMarkScythes = 10;
    static constexpr std::size_t kMarkSpades = 14;
    static constexpr std::size_t kMarkSprinkle = 17;
    static constexpr std::size_t kMarkHotbed = 18;
    static constexpr std::size_t kMarkSeeds = 19;
    static constexpr std::size_t kMarkBuildings = 31;
    static constexpr std::size_t kMarkPlaces = 49;
    static constexpr std::size_t kMarkCounters = 59;
    static constexpr std::size_t kMarkCounterUpgrade = 65;
    static constexpr std::size_t kMarkWarehouseUpgrade = 66;
    static constexpr std::size_t kMarkWaterSourceUpgrade = 67;
    static constexpr std::size_t kMarkFieldOffer = 68;
    // Award statistics that follow the money.
    static constexpr std::size_t kMoneyAwardA = 18;
    static constexpr std::size_t kMoneyAwardB = 19;
    // Ids and uids of the two starting tools.
    static constexpr std::int32_t kStartSpadeUid = 200;
    static constexpr std::int32_t kStartScytheUid = 201;
    // Where the starting tools lie in a new game, each wholly in sight: the spade between the well and
    // the warehouse, off the well's can and the first column of plots; the scythe right of the
    // warehouse, below the last row of plots, leaving room round the warehouse's sign for an arrow.
    static constexpr Vector2 kStartSpadePlace{140.0f, 304.0f};
    static constexpr Vector2 kStartScythePlace{196.0f, 462.0f};
    // Caps of the lists; the game never holds more than the save reader accepts.
    static constexpr std::size_t kMaxObjects = 1024;
    static constexpr std::size_t kMaxCustomers = 256;
    static constexpr std::size_t kMaxTasks = 256;
    static constexpr std::size_t kMaxProductExperience = 1024;
    // Seconds between two customers in a new game.
    static constexpr float kNewGameCustomerInterval = 1000.0f;

    // The one record.
    static sGameState* instance();

    // ---- new game, save and load ----------------------------------------------------------------

    // Puts the record into the state of a new game. with_names also clears the profile texts and
    // sets the uid text to four groups of eight zero digits.
    void reset(bool with_names);

    // The saved members in the order of the save file.
    void write(cSaveWriter& out) const;
    // Reads the save file's stream into the record, repairing what is out of range (logged), then
    // pays the pending level bonuses. A stream that is cut short, holds a count over its cap or
    // does not end with exactly the 768-byte tail throws Engine::cString naming the file, and the
    // record is left as it was. Members that are not saved (texts, stars, runtime links) are kept.
    void read(cSaveReader& in);
    // Bytes of the save's tail: tutorial states and values, award statistics.
    static constexpr std::size_t kTailBytes = 768;
    // The save's tail (tutorial progress and award statistics) into the record, nothing else. When
    // the profile has no readable save (a damaged one is handled as loadGame does), a reset without
    // names instead.
    void readSaveTail();
    // Takes the members that the save's tail holds from another record.
    void takeTail(const sGameState& other);
    // Adds the pending level bonuses to money and experience (saturating) and clears them.
    void payPendingBonuses();
    // Counts the level whose bonuses wait unpaid as completed, when the record holds it ended but not
    // yet taken (a save made under its completion window).
    void countLevelEndedUntaken();

    // ---- plain accessors ------------------------------------------------------------------------

    std::wstring getText1() const { return m_texts[0]; }
    std::wstring getText2() const { return m_texts[1]; }
    std::wstring getText3() const { return m_texts[2]; }
    std::wstring getText4() const { return m_texts[3]; }
    std::wstring getText5() const { return m_texts[4]; }
    std::wstring getText6() const { return m_texts[5]; }
    std::wstring getText7() const { return m_texts[6]; }
    void setText1(const std::wstring& text) { m_texts[0] = text; }
    void setText2(const std::wstring& text) { m_texts[1] = text; }
    void setText3(const std::wstring& text) { m_texts[2] = text; }
    void setText4(const std::wstring& text) { m_texts[3] = text; }
    void setText5(const std::wstring& text) { m_texts[4] = text; }
    void setText6(const std::wstring& text) { m_texts[5] = text; }
    void setText7(const std::wstring& text) { m_texts[6] = text; }
    std::string getText7Utf8() const;
    std::uint8_t getPersonVariant() const { return m_person_variant; }
    void setPersonVariant(std::uint8_t variant) { m_person_variant = variant; }
    std::int32_t getSpareWord() const { return m_name_spare; }
    void setSpareWord(std::int32_t value) { m_name_spare = value; }
    const std::string& getNick() const { return m_nick; }
    void setNick(const std::string& nick) { m_nick = nick; }
    std::int32_t getMoney() const { return m_money; }
    std::int32_t getStars() const { return m_stars; }
    // The record of plot n (0 to 69) or counter n (0 to 5); null out of range.
    sFieldState* getFieldState(std::int32_t n);
    sCounterState* getCounterState(std::int32_t n);
    Vector2 getPersonPosition() const { return m_person_position; }
    std::int32_t getJobKind() const { return m_job_kind; }
    std::int32_t getPersonMode() const { return m_person_mode; }
    float getPotWater() const { return m_pot_water; }
    sTask* getCurrentTask() { return &m_current_task; }
    std::vector<sPlacedObject>& getPlacedObjects() { return m_objects; }
    // Per product (0 to 68); 0 for an id out of range.
    std::int32_t getStock(std::int32_t product) const;
    std::int32_t getSellingPrice(std::int32_t product) const;
    std::int32_t getCompetitorPrice(std::int32_t product) const;

    // ---- money and stars ------------------------------------------------------------------------

    // Sets the money; the same value changes nothing. Award statistics 18 and 19 follow every
    // change, and the game refreshes what shows prices. animate asks the HUD to fly the income or expense.
    void setMoney(std::int32_t value, bool animate);
    // The same for the stars, without award statistics.
    void setStars(std::int32_t value, bool animate);

    // ---- placed objects -------------------------------------------------------------------------

    // The object of that uid; throws "not found uid" when there is none.
    sPlacedObject& findObject(std::int32_t uid);
    sPlacedObject* findObjectOrNull(std::int32_t uid);
    bool hasObject(std::int32_t uid) const;
    // The first scythe (spade) of that model, or null.
    sPlacedObject* findScythe(std::int32_t model);
    sPlacedObject* findSpade(std::int32_t model);
    // The scythe (spade) of the highest model, the first on ties, or null.
    sPlacedObject* findBestScythe();
    sPlacedObject* findBestSpade();
    sPlacedObject* findFirstSeedPackage();
    // Adds every object of that kind to the set.
    void collectScythes(std::set<sPlacedObject*>& out);
    void collectSpades(std::set<sPlacedObject*>& out);
    void collectHotbeds(std::set<sPlacedObject*>& out);
    void collectSeedPackages(std::set<sPlacedObject*>& out);
    void collectSprinkles(std::set<sPlacedObject*>& out);
    // The first seed package, hotbed or sprinkler whose first, fourth or fifth spare word is the key.
    sPlacedObject* findSeedPackageFor(std::int32_t key);
    sPlacedObject* findHotbedFor(std::int32_t key);
    sPlacedObject* findSprinkleFor(std::int32_t key);
    // The load of the scythe the farmer carries; throws "not found uid" when he carries nothing.
    std::int32_t getCarriedHarvest();
    // Removes the object of that uid: the queued tasks aimed at it go (their marks deleted), and so
    // does the task in progress when it aims at it. Nothing happens for an unknown uid.
    void removeObject(std::int32_t uid);

    // ---- customers ------------------------------------------------------------------------------

    // The customer of that id; throws "customer not found" when there is none.
    sCustomerState& findCustomer(std::int32_t id);
    sCustomerState* findCustomerOrNull(std::int32_t id);
    // The market deletes the customer's view; the last record moves into its slot.
    void removeCustomer(std::int32_t id);
    // Builds a customer walking its first leg toward its goal (a counter with its product, a free
    // contract place, or a random inner point). False, adding nothing, when the market is absent,
    // a contract customer finds no free place, the id is taken or the list is full.
    bool addCustomer(std::int32_t id, std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                     const Vector2& start_point, std::int32_t goal_waypoint, const Vector2& goal_point, bool served,
                     std::int32_t task_price, std::int32_t task_count, float total_time, float offer_time,
                     bool accepted);
    // Room left in the warehouse: its capacity minus the total stock, not below 0; 0 while the
    // warehouse does not exist.
    std::int32_t getFreeWarehouseSpace() const;

    // ---- farmer and stock -----------------------------------------------------------------------

    // While tasks wait, the farmer turns or walks, or he works.
    bool isPersonBusy() const;
    // Holding a scythe of model 0 to 2.
    bool isScytheJob() const;
    // He turns (drifting as he does) or walks a leg: he is not standing at his work place.
    bool isFarmerUnderway() const { return m_person_turning != 0 || m_person_position != m_walk_target; }
    bool isTaskQueueEmpty() const { return m_tasks.empty(); }
    // Appends a farmer's task (a full queue takes none). A queue that reaches the threshold of the
    // task-streak award (21) arms its streak afresh, from 0.
    void queueTask(const sTask& task);
    // The farmer starts a task: an armed streak counts it when he carries the same object as before,
    // and ends (back to 0) when he does not.
    void countTaskStreak(bool same_object);
    // Units of all products in the warehouse (saturating).
    std::int32_t getTotalStock() const;

    // ---- farmer tasks (sGameStateTasks.cpp) -------------------------------------------------------
    // A task names its area by id; target_view and mark are the runtime links the farm scene sets.

    // Appends a task aimed at the area, with its mark picture (a child of the area) at the point,
    // in front of the marks already aimed there. A full queue takes no more.
    void queueTask(cActionArea* view, const Vector2& point);
    // Queued tasks aimed at the area, plus 1 when the task in progress is.
    int countTasksFor(const cActionArea* view) const;
    // The n-th queued task, or null.
    sTask* peekTask(std::size_t n);
    // Finishes the task in progress and makes the oldest queued task the current one; null when
    // none waits.
    sTask* takeNextTask();
    // Ends the task in progress: its mark goes, and the marks still aimed at its area close up to the
    // first click points. The farmer stands idle with no task.
    void finishCurrentTask();
    // Drops every queued task (their marks go); with_current first ends the task in progress and the
    // farmer's turn.
    void clearTasks(bool with_current);
    // Tasks aimed at the old area now aim at the new one, their marks moved to its click points.
    void retargetTasks(cActionArea* old_view, cActionArea* new_view);
    // Links the task to its area and gives it a mark at its position, depth_rank places in front of
    // the area's marks.
    void attachTaskMark(sTask& task, cActionArea* view, int depth_rank);
    // An area that goes away: the tasks keep its id but no longer point at it or its marks.
    void forgetTaskView(const cActionArea* view);

    // ---- levels -----------------------------------------------------------------------------------
    // The level of each branch from its points, on the game object's ladders (Game.xml); 0 while no
    // game runs. The production-building level is of one product's points.
    std::int32_t getFarmLevel() const;
    std::int32_t getMarketLevel() const;
    std::int32_t getManufactureLevel() const;
    std::int32_t getProductBuildingLevel(std::int32_t product) const;
    std::int32_t getSpareLevel() const;

    // ---- the record ------------------------------------------------------------------------------

    std::array<std::wstring, 7> m_texts;
    std::string m_narrow_text;
    // Farmer look: 1 the man's animation sets, 0 the woman's.
    std::uint8_t m_person_variant = 0;
    std::int32_t m_name_spare = 0;
    std::string m_nick;
    std::string m_narrow_text2;
    // Clock of the scenario timeline, seconds.
    float m_scenario_clock = 0.0f;
    std::int32_t m_money = 0;
    // Level bonuses not yet paid.
    std::int32_t m_bonus_money = 0;
    std::int32_t m_bonus_market_experience = 0;
    std::int32_t m_bonus_farm_experience = 0;
    std::int32_t m_bonus_manufacture_experience = 0;
    // Read only by an old-layout fix-up; nothing sets it.
    std::int32_t m_version = 0;
    Vector2 m_person_position;
    // The current leg: seconds walked, its duration, its start and end. The farmer walks while his
    // position differs from the end.
    float m_walk_time = 0.0f;
    float m_walk_duration = 0.0f;
    Vector2 m_walk_start;
    Vector2 m_walk_target;
    // Facing (yaw), radians.
    float m_person_angle = 0.0f;
    // A turn before a walk: under way, the facing to reach, the signed turn still to make.
    std::uint8_t m_person_turning = 0;
    float m_person_target_angle = 0.0f;
    float m_person_turn_left = 0.0f;
    float m_job_clock = 0.0f;
    float m_job_clock_start = 0.0f;
    // Saved as reserved words: i32, byte, i32, i32.
    std::int32_t m_job_spare = 0;
    std::uint8_t m_job_spare_byte = 0;
    std::int32_t m_job_spare2 = 0;
    std::int32_t m_job_spare3 = 0;
    // Worker state: 0 to 2 digging, 3 to 6 mowing, 7 sowing, 8 pot, 9 hose, 11 idle.
    std::int32_t m_person_mode = 0;
    // Seconds left of the current digging, mowing or sowing job.
    float m_job_timer = 0.0f;
    // Plot of the job in progress, -1 none.
    std::int32_t m_target_field = 0;
    // What the farmer holds: 0 nothing, 1 the pot, 2 to 4 spades, 5 to 8 scythes, 9 seeds, 10 the hose.
    std::int32_t m_job_kind = 0;
    float m_pot_water = 0.0f;
    // Uid of the carried placed object, -1 none.
    std::int32_t m_carried_object = 0;
    // Uid of a tool to take over when the current job ends, -1 none.
    std::int32_t m_next_object = 0;
    // 0 to 17 building types, 18 warehouse, 19 water source, 20 and 21 spare, 22 to 25 luxury kinds.
    std::array<sUpgradeLimit, kUpgradeLimitCount> m_upgrade_limits{};
    // Compared by the upgrade widgets; the fifth is the player's counter window's.
    std::array<std::int32_t, 5> m_runtime_words{};
    std::uint8_t m_level_states_spare = 0;
    // Per level number: 2 once completed.
    std::array<std::int32_t, kLevelSlotCount> m_level_states{};
    std::array<sFieldState, kFieldCount> m_fields{};
    // Plots bought, and plots that may be bought so far.
    std::int32_t m_owned_field_count = 0;
    std::int32_t m_field_limit = 0;
    std::array<std::int32_t, kSeedKindCount> m_seed_stock{};
    // Placed tools and objects, in placement order; at most one record per uid.
    std::vector<sPlacedObject> m_objects;
    std::int32_t m_sprinkle_count = 0;
    std::int32_t m_hotbed_count = 0;
    std::int32_t m_object_spare = 0;
    std::array<sProductState, kProductCount> m_products{};
    // The competitors' records: only their price is used.
    std::array<sProductState, kProductCount> m_competitor_products{};
    std::array<std::pair<std::int32_t, float>, 3> m_product_spare{};
    std::array<sProductionPlace, kPlaceCount> m_places{};
    std::array<sAwardStat, kAwardCount> m_award_stats{};
    std::array<sCounterState, kCounterCount> m_counters{};
    // Highest counter stage allowed so far.
    std::int32_t m_counter_limit = 0;
    // Customers on the market; at most one record per id.
    std::vector<sCustomerState> m_customers;
    // Seconds between two customers, and until the next.
    float m_customer_interval = 0.0f;
    float m_customer_timer = 0.0f;
    // Farmer tasks waiting, oldest first, and the one being carried out (target -1: none).
    std::vector<sTask> m_tasks;
    sTask m_current_task;
    // The current level and its six tasks as they were announced.
    sLevelAvailableEvent m_level;
    std::array<sLevelGoal, sLevelAvailableEvent::kGoalCount> m_level_goals{};
    std::uint8_t m_level_announced = 0;
    std::uint8_t m_level_accepted = 0;
    float m_level_clock = 0.0f;
    float m_price_revision_timer = 0.0f;
    // Announcement words: 1 not yet available, 2 newly available, 0 seen.
    std::int32_t m_market_flag = 0;
    std::int32_t m_manufacture_flag = 0;
    std::int32_t m_building_shop_flag = 0;
    std::int32_t m_luxury_flag = 0;
    std::int32_t m_seeds_flag = 0;
    std::int32_t m_tools_flag = 0;
    std::int32_t m_cargo_flag = 0;
    // "New" marks, laid out as the kMark constants say.
    std::array<std::uint8_t, kNewMarkCount> m_new_marks{};
    std::int32_t m_completed_levels = 0;
    // Per tutorial step: its state (2 done) and a second word the tutorial keeps.
    std::array<std::int32_t, kTutorialStepCount> m_tutorial_states{};
    std::array<std::int32_t, kTutorialStepCount> m_tutorial_values{};
    // Suggestions the loading screen has shown; neither saved nor reset.
    std::vector<std::int32_t> m_shown_suggestions;
    std::set<std::int32_t> m_spare_set;
    std::uint8_t m_spare_flag = 0;
    std::int32_t m_spare_word = 0;
    // Award 14: every planted, owned plot watered; award 22: every place producing; and for how long.
    std::uint8_t m_all_watered = 0;
    float m_all_watered_time = 0.0f;
    std::uint8_t m_all_producing = 0;
    float m_all_producing_time = 0.0f;
    std::uint8_t m_award_spare_flag = 0;
    float m_award_spare_time = 0.0f;
    // Award 21's run is armed.
    std::uint8_t m_task_streak = 0;
    // Kept in memory only.
    std::int32_t m_stars = 0;
    std::int32_t m_market_experience = 0;
    std::int32_t m_farm_experience = 0;
    std::int32_t m_manufacture_experience = 0;
    std::int32_t m_spare_experience = 0;
    // Production-building experience per product id.
    std::vector<std::int32_t> m_product_experience;

private:
    // The record of a new game, for values that a damaged save replaces.
    static const sGameState& newGameValues();
    void readStream(cSaveReader& in);
    void readTail(cSaveReader& in);
    // A task may aim at a plot, the warehouse, the water source or a placed object.
    bool isTaskTarget(std::int32_t target) const;
    // Puts back a starting tool (model 0 spade or scythe) that a damaged save lost.
    void restoreStartingTools(cSaveReader& in);
    // Carried, next and covering objects must exist.
    void checkLinks(cSaveReader& in);
};

// The running game's state, for the helpers that read and change it.
inline sGameState& gameState()
{
    return *sGameState::instance();
}
