#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sLevelGoal.h"
#include "game/state/sPlacedObject.h"
#include "game/state/sSalesWindow.h"
#include "game/state/SaveGame.h"
#include "game/state/sSaveSchedule.h"

namespace Engine
{
class cSound;
}
class cScaleControl;
class cMowProductEffect;
class cDigEffect;
class cMowEffect;

// The game object: it exists while a game is being played (cGame::getInstance answers null
// otherwise). It is the root view of the in-game scene and holds the balance tables of "Game.xml"
// (cGameTables), the pause counter that modal panels and shops raise while they are open, and the
// game-wide scratch values of the simulation.
//
// Building it builds the whole game: the managers, the tables, the current profile's saved game (a new
// one for a new profile) adapted to the tables, then the scenes as they join, and the scenario timeline.
// Deleting it saves the game; while it plays it also saves at the save points of sSaveSchedule (every
// five minutes of game time, after a level's end), in the same file, written on a thread of its own
// (beginSavingGame) so that no frame waits for the disk.
class cGame : public Engine::cView, public Engine::cSingleton<cGame>, public cGameTables
{
public:
    // The file of the balance tables.
    static constexpr const char* kTablesFile = "Game.xml";
    static constexpr const char* kAfterMowEffectFile = "Effects/AfterMowEffect.xml";

    // Throws "Object already exist." while another game object lives, and what the resource manager
    // throws when "Game.xml" cannot be read.
    cGame();
    // Saves the game; a save that fails is reported and the previous save stays. Never throws.
    ~cGame() override;

    // One frame: the save under way finished when it has ended, a save begun when one is due, the game
    // time advances (also while paused), then, unless paused, the simulation (runFrame); at its end,
    // whether the next frame saves.
    void update() override;
    // The frame of update for dt seconds, without the view's own update.
    void runFrame(float dt);
    // The view's keys of the root (Visible, Enable), then every table, the three level sounds and the
    // scale prototype.
    void load(const Engine::iXML& node) override;

    // ---- saves during play ----------------------------------------------------------------------
    // A save at the start of the frame after the current one's end (a level ended, or its bonuses were
    // paid), paused or not.
    void requestSave() { m_save_schedule.request(); }
    // Whether a save is on its way: the next frame begins with one, or one begun is still being written.
    bool isSaveDue() const { return m_save_schedule.isDue() || isGameBeingSaved(); }

    // ---- pause ---------------------------------------------------------------------------------
    // Raises (true) or lowers (false) the pause counter and applies the paused state to the panels.
    // Lowering it at 0 (a release without a raise) is reported to the "error" log and ignored.
    void setPause(bool raise);
    bool isPaused() const { return m_pause > 0; }
    int getPauseCount() const { return m_pause; }
    // No scene is sliding and no tool follows the cursor: the in-game menu may open.
    bool isSceneIdle() const;

    // ---- panels that follow money, stars and levels --------------------------------------------
    void onMoneyChanged();
    void onStarsChanged();
    void refreshFarmPanels();
    void refreshMarketPanels();
    void refreshManufacturePanel();

    // ---- rules over the game state ---------------------------------------------------------------
    // A product drawn by the products' demand weights; -1 when no product is in demand.
    static int randomDemandProduct();
    // The product of a draw between 0 and the sum of the demands.
    static int demandProductFor(float draw);
    // Draws the water and fertiliser use afresh for every plot with a crop.
    void rerollAbsorbRates();
    // Adds a sale to the 60-second window and publishes its sum as the progress of award statistic 7.
    void recordSale(std::int32_t amount);
    const sSalesWindow& getSalesWindow() const { return m_sales_window; }
    float getGameTime() const { return m_game_time; }

    // A bought scythe or spade of the model, lying or following the cursor at the position: its record
    // as the tool shop places it (id -1: the farm assigns the next one).
    sPlacedObject makeScytheRecord(int model, const Vector2& position, int drag_state, bool paid) const;
    sPlacedObject makeSpadeRecord(int model, const Vector2& position, int drag_state, bool paid) const;

    // ---- experience ------------------------------------------------------------------------------
    // Adds points to a branch (saturating). A changed level plays the level-change effect and refreshes
    // the panels whose offers depend on it; a farm level marks what it unlocks as new. show asks for
    // the flying "+N" where the work was done (only while that scene is visible).
    void addFarmExperience(int points, bool show);
    void addMarketExperience(int points, bool show);
    // flag is not used.
    void addManufactureExperience(int points, bool flag);
    // Adds points to a product's production experience; no level reaction.
    void addProductExperience(int product, int points);
    void setFarmExperience(int points);
    void setMarketExperience(int points);
    void setManufactureExperience(int points);

    // ---- level goals -----------------------------------------------------------------------------
    // Counts delivered units of a product (money: countLevelMoney) against the goals of the current
    // normal level while it is announced and accepted; the last goal reaching 0 completes the level.
    void countLevelProduct(int product, int amount);
    void countLevelMoney(int amount);
    void playNewLevelSound();
    void playGoldCompleteSound();
    void playLevelCompleteSound();
    Engine::cSound* getNewLevelSound() const { return m_new_level_sound; }
    Engine::cSound* getLevelCompleteSound() const { return m_level_complete_sound; }
    Engine::cSound* getGoldCompleteSound() const { return m_gold_complete_sound; }

    // The digging and mowing effects of the farmer's job under way: a new one replaces (and ends) the
    // one before; null ends it.
    void replaceDigEffect(cDigEffect* effect);
    void replaceMowEffect(cMowEffect* effect);
    cDigEffect* getDigEffect() const { return m_dig_effect; }
    cMowEffect* getMowEffect() const { return m_mow_effect; }

    cScaleControl* getScaleEffectProto() const { return m_scale_effect_proto; }
    cMowProductEffect* getAfterMowEffect() const { return m_after_mow_effect; }

private:
    // Steps of the construction after the tables: the save read and brought in line with them.
    void adaptStateToTables();
    // The level-change effect and the refreshes common to every branch's level change.
    void onBranchLevelChanged();
    // The HUD's experience display of one scene (cGameView::FarmScene ...) shows the points now.
    static void updateHudExperience(int scene);
    // Sets the unlock marks of a new farm level; answers whether a tool's mark was set, and in
    // any_mark whether any mark was.
    bool markFarmUnlocks(int level, bool& any_mark);
    // Counts amount against the goals that match product (-1 money); with_scale sends the growing
    // icon too. completes_awards raises the level awards when it completes the level.
    void countLevelGoals(int product, int amount, bool with_scale, bool completes_awards);
    // The flying effects of one goal's delivery, at the goal panel's slot.
    void startGoalEffects(int goal, int slot, int product, bool with_scale);
    void completeLevel(bool completes_awards);
    // The farm's plot offer follows money, stars, levels and the pause.
    static void refreshFieldOffer();
    // The seed and tool shops, while on screen, price their offers again.
    static void refreshShops();
    // Saves at a frame's start when the schedule says so (with a player only, as on leaving).
    void saveWhenDue();
    void loadSound(const Engine::iXML& root, const wchar_t* key, Engine::cSound*& sound);
    void releaseSounds();
    static void playOnce(Engine::cSound* sound);

    int m_pause = 0;
    sSalesWindow m_sales_window;
    float m_game_time = 0.0f;
    sSaveSchedule m_save_schedule;
    Engine::cSound* m_new_level_sound = nullptr;
    Engine::cSound* m_level_complete_sound = nullptr;
    Engine::cSound* m_gold_complete_sound = nullptr;
    cScaleControl* m_scale_effect_proto = nullptr;
    cMowProductEffect* m_after_mow_effect = nullptr;
    cDigEffect* m_dig_effect = nullptr;
    cMowEffect* m_mow_effect = nullptr;
};

// Whether a game is running and paused; false while no game runs.
bool isGamePaused();
// Whether a screen that hides the scene stands over the game (game/screens/cGameMenu.cpp): the in-game
// menu, a screen it opened (options, help, awards, the question before the main menu) or the awards
// screen of an earned award, while it is shown or fading.
bool isScreenOverGame();

// The goals of a level counted down by a delivery: each matching goal (product -1: money) falls by
// amount, not below 0. Empty goals (count 0) are skipped and take no slot of the goal panel.
struct sGoalCount
{
    struct sHit
    {
        int goal = 0;
        int slot = 0;
    };
    // The goals that matched, with the panel slot each shows in.
    std::array<sHit, 6> hits{};
    int hit_count = 0;
    // The sum of the goals' counts afterwards: 0 completes the level.
    int remaining = 0;
};
sGoalCount countGoals(std::array<sLevelGoal, 6>& goals, int product, int amount);

// Screen flow: plain functions handed to the profile service and to the screens.

// The new-game reset with the profile texts; the profile service calls it whenever it constructs a
// profile or registers a new player.
void newGameReset();
// The splash's continuations (game/screens/ScreenFlow.cpp): a profile list exists (the current player's
// main menu after its loading screen) / none exists yet (the first new-player dialog).
void onSplashProfileExists();
void onSplashNoProfile();
