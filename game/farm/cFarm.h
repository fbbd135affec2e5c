#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"
#include "game/controls/cScaleEffect.h"
#include "game/controls/cSkinnedButton.h"
#include "game/controls/cTips.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/farm/iFarm.h"

namespace Engine
{
class cChannel;
class cPicture;
class cSound;
class cTextAnimButton;
class cTextLine;
class cTextMoney;
} // namespace Engine
class cActionArea;
class cFarmField;
class cGrowEffect;
class cHoseEffect;
class cPriceBaloon;
struct sPlacedObject;

// The farm screen: a sliding panel holding every clickable object of the farm (the plots, and, as they
// join, the warehouse, the water source and the placed tools), the farmer's task marks, the field tip,
// the shop buttons and the plot offer. It keeps no simulation state of its own: it turns the game
// state's plots, objects and tasks into views when it is built, answers which area lies under a point,
// plays the farmer's work sounds, lights the hovered plot, sells plot stages and cancels the farmer's
// work on a right click.
class cFarm : public Engine::cMovableBack, public Engine::cSingleton<cFarm>, public iFarm
{
public:
    static constexpr const char* kLayoutFile = "GameUI/farm.xml";
    // Work sound kinds: shovel, tractor, pot, hose, seeds, scythe, mowing machine; 7 none.
    static constexpr int kWorkSoundCount = 7;
    static constexpr int kNoWorkSound = 7;
    // Ids of the two buildings.
    static constexpr int kWarehouseId = -2;
    static constexpr int kWaterSourceId = -3;
    // Seconds before the water sign may start its lesson.
    static constexpr float kWaterSignLessonDelay = 120.0f;

    // The farm itself (the simulation reaches it as iFarm).
    using Engine::cSingleton<cFarm>::getInstance;
    using ShopButton = cScaleEffect<cTips<cSkinnedButton>>;
    using OfferButton = cTips<Engine::cTextAnimButton>;

    // Builds the farm on the parent from "GameUI/farm.xml" and the game state: plots, placed objects,
    // task marks, field tip. Throws "Object already exist." for a second farm.
    explicit cFarm(Engine::cView* parent);
    ~cFarm() override;

    void load(const Engine::iXML& node) override;
    void update() override;
    void onShow() override;
    void onHide() override;
    void onDisable() override;
    virtual bool getInputFlag() const { return m_input_flag; }
    virtual void setInputFlag(bool on) { m_input_flag = on; }

    // ---- areas ----------------------------------------------------------------------------------
    // Every area joins here as it is built; an id of -1 takes the next free one.
    void registerArea(cActionArea* area, int id);
    // An area that is deleted leaves the list.
    void unregisterArea(cActionArea* area);
    cActionArea* findArea(int id) const;
    const std::vector<cActionArea*>& getInstruments() const { return m_areas; }
    const RectF& getWorkRect() const { return m_work_rect; }
    // The visible area of the mask under the point with the largest depth (the first on ties).
    cActionArea* findTopArea(const Vector2& point, int type_mask) const;
    // The first visible area of the mask under the point.
    cActionArea* findAreaAt(const Vector2& point, int type_mask) const;
    // Appends every visible area of the mask under the point; whether any was found.
    bool collectAreasAt(const Vector2& point, int type_mask, std::vector<cActionArea*>& out) const;
    cActionArea* findSeedPackage() const;
    cActionArea* getStarterScythe() const { return m_starter_scythe; }
    cActionArea* getStarterSpade() const { return m_starter_spade; }
    int getNextAreaId() const { return m_next_area_id; }

    // ---- placed objects -------------------------------------------------------------------------
    // Seed packages hold this many sowings.
    static constexpr std::int32_t kSeedPackageUses = 4;

    // Builds the view of a placed object's record (a new one gets the next id and joins the game
    // state) and answers its uid. A record of an unknown kind is reported and gets no view; a new one
    // whose kind, model or seed kind lies outside the rows is reported and refused (-1).
    std::int32_t createObject(sPlacedObject& record, bool loaded);
    // A new, unpaid seed package of the kind (1 to 12) on the cursor, for the seed shop; its uid.
    std::int32_t createSeedPackage(std::int32_t seed_kind);
    // The same, paid, taken from the seed stock; -1 when none of the kind is in stock.
    std::int32_t createSeedPackageFromStock(std::int32_t seed_kind);
    // The object's area leaves the farm; its record and the tasks aimed at it go.
    void removeObject(std::int32_t uid) override;

    // ---- plots ----------------------------------------------------------------------------------
    const std::vector<cFarmField*>& getFieldViews() const { return m_field_views; }
    void getOwnedFields(std::vector<cFarmField*>& out) const;
    // The first owned plot without water that the farmer leaves in sight (else the first without water),
    // else the first owned plot; null when none is owned.
    cFarmField* findDryOwnedField() const;
    int countWateredOwnedFields() const;
    // Whether the farmer's work is over and on screen: he is done with the job he was at, no harvest
    // of his flies to the warehouse any more, and no plot he watered is still drawn dry. A lesson that
    // ends on his deed waits for it.
    bool isFarmersWorkShown() const;
    cFarmField* findRipeOwnedField() const;
    // The mowing lesson's cuts: the sheaves the starting scythe holds, and the ripe plots the farmer mows
    // or is sent to mow with it (with no farm, the sheaves alone).
    static int countCutsTakenOrUnderWay();
    // The ripe owned plot, of those the farmer neither mows nor is sent to mow, nearest to where his tasks
    // leave him; null when there is none.
    cFarmField* findRipeFieldLeftToMow() const;
    void refreshAllFields();
    void lightField(cFarmField* plot);
    void unlightField(cFarmField* plot);
    cFarmField* getLitField() const { return m_lit_field; }
    Engine::cPicture* getFieldLighter() const { return m_field_lighter; }
    // Shared by all plots: seconds until the water sign may bring up its lesson (negative: due).
    float getWaterSignCountdown() const { return m_water_sign_countdown; }
    int getExpForDig() const { return m_exp_for_dig; }
    int getExpForScyth() const { return m_exp_for_scyth; }
    int getExpForSow() const { return m_exp_for_sow; }

    // ---- work sounds ------------------------------------------------------------------------------
    void startWorkSound(int kind);
    void stopWorkSound();
    // Stops the sound but remembers its kind, for resumeWorkSound.
    void pauseWorkSound();
    void resumeWorkSound();
    int getWorkKind() const { return m_work_kind; }
    bool isWorkSoundPlaying() const { return m_work_channel != nullptr; }
    void playInstrumentBrokenSound() override;
    // A hotbed covers its plots, a sprinkler waters the plots in reach.
    void startObjectWorking(std::int32_t uid) override;
    // A broken hotbed frees its plots; the sprinkled marks come from the sprinklers left.
    void stopObjectWorking(std::int32_t uid) override;

    // ---- effects --------------------------------------------------------------------------------
    static constexpr const char* kHoseEffectFile = "Effects/HoseEffect.xml";
    static constexpr const char* kGrowEffectFile = "Effects/GrowEffect.xml";
    static constexpr const char* kNewControlEffectFile = "Effects/UpAvailEffect.xml";
    // The hose's jet from the nozzle at the target, emitting.
    void startHoseEffect(const Vector2& nozzle_base, const Vector2& nozzle_tip, const Vector2& target, float value);
    // The jet follows the nozzle, keeping its target.
    void updateHoseEffect(const Vector2& nozzle_base, const Vector2& nozzle_tip, float value);
    // The jet stops; drops in flight finish.
    void stopHoseEffect();
    // While the game is paused the jet and the water source stand still.
    void setHoseFrozen(bool frozen);
    cHoseEffect* getHoseEffect() const { return m_hose_effect; }
    // The sparkles each plot copies when it grows a stage (never emitting itself).
    cGrowEffect* getGrowEffect() const { return m_grow_effect; }

    // ---- offers and announcements ---------------------------------------------------------------
    // Lays out and prices the offer of the next plot stage.
    void refreshFieldOffer();
    // Pulsing shop buttons for newly available shops, their "new" skins, the offer's sparkle.
    void refreshAnnouncements();
    // The paused state of the farm's buttons and work sound (the game's pause counter).
    void applyPause(bool paused);
    void playUpgradeFieldsSound();
    OfferButton* getFieldsBuyButton() const { return m_field_offer->getButton(); }
    const cUpgradeWidgets& getFieldOffer() const { return *m_field_offer; }
    ShopButton* getSeedBuyButton() const { return m_seed_buy_button; }
    ShopButton* getInstrumentBuyButton() const { return m_instrument_buy_button; }
    Engine::cTextLine* getSeedText() const { return m_seed_text; }
    Engine::cTextLine* getInstrumentText() const { return m_instrument_text; }
    Engine::cTextMoney* getFieldsBuyCostText() const { return m_field_offer->getCostText(); }
    cPriceBaloon* getBaloon() const { return m_field_offer->getBaloon(); }
    const std::vector<Vector2>& getFieldsBuyPlaces() const { return m_fields_buy_places; }

    // Button handlers.
    static void onSeedBuyClick(Engine::cButtonPrototype* button);
    static void onInstrumentBuyClick(Engine::cButtonPrototype* button);
    static void onFieldBuyClick(Engine::cButtonPrototype* button);
    // A press on a shop button whose shop is not open yet: its tip's words, where it was pressed.
    static void onLockedShopPress(Engine::cButtonPrototype* button);
    // Input handlers (owner: the farm).
    static void onRightButtonDown(void* farm);
    static void onLeftButtonUp(void* farm);

private:
    // The right click: the farmer's queue, and unless he is about to deliver a harvest, his walk and
    // current task.
    void cancelWork();
    // Shown shop buttons are disabled while paused, and greyed while their shop is not yet available.
    void applyPauseToShopButtons(bool paused);
    // Greys the shop button while its shop is closed, with a tip that says when it opens; no tip once open.
    static void showShopLock(ShopButton& button, bool locked, const std::wstring& opening_words);
    // Sparkles round a control that has just become available.
    void sparkleOver(const Engine::cControl& control);
    void linkTaskMarks();
    void createLoadedObjects();
    // The growth sparkles' prototype, the hose's jet and the flying tool.
    void createEffects();
    void runTutorialSteps();
    // The plot the digging lesson points at: a free one where the player has one, else one the spade
    // still digs; of those, the first the farmer leaves in sight.
    static cFarmField* freeOwnedField(const std::vector<cFarmField*>& owned);
    // The first of the plots (best first) whose picture the farmer does not stand on, else the first;
    // null for none.
    static cFarmField* firstInSight(const std::vector<cFarmField*>& plots);
    void registerInputHandlers();
    void unregisterInputHandlers();

    std::vector<cActionArea*> m_areas;
    RectF m_work_rect{40.0f, 80.0f, 760.0f, 500.0f};
    cActionArea* m_starter_scythe = nullptr;
    cActionArea* m_starter_spade = nullptr;
    std::vector<cFarmField*> m_field_views;
    ShopButton* m_seed_buy_button = nullptr;
    ShopButton* m_instrument_buy_button = nullptr;
    Engine::cTextLine* m_seed_text = nullptr;
    Engine::cTextLine* m_instrument_text = nullptr;
    // A shop button's caption while its shop is open, and the one it shows while the shop is still
    // closed.
    std::wstring m_seed_caption;
    std::wstring m_instrument_caption;
    std::wstring m_seed_locked_caption;
    std::wstring m_instrument_locked_caption;
    // What the greyed button's tip and press say while its shop is closed: when it opens (its layout's tip).
    std::wstring m_seed_opening_words;
    std::wstring m_instrument_opening_words;
    // The offer of the next plot stage: its button, price texts and balloon.
    std::unique_ptr<cUpgradeWidgets> m_field_offer;
    // What the plot offer's tip says ("FieldsBuyTipTitle", "FieldsBuyTipText" with {plots}, the plots of
    // the stage).
    std::wstring m_field_offer_tip_title;
    std::wstring m_field_offer_tip_text;
    OfferButton* m_fields_buy_button = nullptr;
    std::vector<Vector2> m_fields_buy_places;
    int m_next_area_id = 0;
    cFarmField* m_lit_field = nullptr;
    Engine::cPicture* m_field_lighter = nullptr;
    Engine::cSound* m_upgrade_fields_sound = nullptr;
    std::unique_ptr<Engine::cChannel> m_upgrade_fields_channel;
    bool m_input_flag = false;
    std::array<Engine::cSound*, kWorkSoundCount> m_work_sounds{};
    std::unique_ptr<Engine::cChannel> m_work_channel;
    int m_work_kind = kNoWorkSound;
    Engine::cSound* m_instrument_broken_sound = nullptr;
    int m_exp_for_dig = 0;
    int m_exp_for_scyth = 0;
    int m_exp_for_sow = 0;
    float m_water_sign_countdown = kWaterSignLessonDelay;
    bool m_handlers_registered = false;
    cHoseEffect* m_hose_effect = nullptr;
    cGrowEffect* m_grow_effect = nullptr;
};
