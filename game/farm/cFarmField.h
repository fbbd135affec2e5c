#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>

#include "engine/ui/cState.h"
#include "game/state/GameSizes.h"
#include "game/farm/cActionArea.h"

namespace Engine
{
class cPicture;
class cSound;
} // namespace Engine
class cGrowEffect;
class cOverlayPicture;
class cShadowButton;
struct sFieldState;

// The view of one plot: it shows the plot's record of the game state (the crop's picture for its
// growth stage, a withered picture, nothing on a dug plot, a look for plots not yet bought), the
// water, fertiliser and ready signs, plays the ripe and death sounds, lights itself and its crop under
// the cursor, queues farmer tasks when pressed or swept over with the button held, and shows the field
// tip. Plots are bought in stages: a plot is owned once m_owned_field_count reaches its purchase number.

class cFarmField : public cActionArea
{
public:
    static constexpr const char* kLayoutFile = "AAreas/FarmField.xml";
    // Looks per crop: growth stages 0, 1, 2 and ripe.
    static constexpr int kStageLooks = 4;

    // Builds the plot with its index as id on the parent, reads "AAreas/FarmField.xml" and shows its
    // record's look.
    cFarmField(int index, Engine::cView* parent, int purchase_number);
    ~cFarmField() override;

    // The area's keys, then "Info": the looks, sounds, sign pictures and sign levels.
    void load(const Engine::iXML& node) override;

    // Shows the record: the buy looks of unowned plots, else the crop's look for its state.
    void refreshLook();
    // Ripe, and its stage's farm level reached by the stages owned.
    void refreshReadySign();
    // Owned and the fertiliser at or below the sign level.
    void refreshFertilSign();

    bool isOwned() const;
    int getNumber() const { return m_upgrade_index; }
    void setNumber(int purchase_number) { m_upgrade_index = purchase_number; }
    float getWater() const;
    int getCrop() const;
    bool isRipe() const;
    bool isPloughed() const;
    // A crop whose water lasts at most the sign level's seconds.
    bool needsWater() const;
    // Whether the farmer is sent to the plot (a task queued for it) or works on it now.
    bool isFarmerSentHere() const;
    // The water at which the sign shows: 0 without a crop.
    float getWaterSignThreshold() const;
    void playDeathSound();
    void playReadySound();
    // The growth sparkles of the record's crop and stage over the plot, unless some still run: a copy of
    // the farm's prototype, deleted by the plot once it has finished.
    void startGrowEffect();
    cGrowEffect* getGrowEffect() const { return m_grow_effect; }

    // The record this plot shows.
    sFieldState& record() const;

    void update() override;
    void onEnable() override;
    void onDisable() override;
    void applyState(int state) override;
    void onMouseDown() override;
    // A plot for sale, one under a tool and one pressed while a tool is carried give no task.
    bool answersPressAt(const Vector2& point) const override;
    void onMouseUp() override;
    void onMouseEnter() override;
    void onMouseLeave() override;

    // For tests and the tip.
    Engine::cPicture* getHidePicture() const { return m_hide_picture; }
    cOverlayPicture* getProductPicture() const { return m_product_picture; }
    cShadowButton* getShadow() const { return m_shadow; }
    Engine::cPicture* getWaterSign() const { return m_water_sign; }
    Engine::cPicture* getReadySign() const { return m_ready_sign; }
    Engine::cPicture* getFertilSign() const { return m_fertil_sign; }
    const Engine::cState& getStateLook(int crop, int stage) const { return m_looks->states[crop][stage]; }
    const Engine::cState& getDryLook(int crop) const { return m_looks->dry_states[crop]; }
    const Engine::cState& getHideLook() const { return m_looks->hide_state; }
    const Engine::cState& getReadyToBuyLook() const { return m_looks->ready_to_buy_state; }

    // Why land not yet bought takes no work: what it costs, or when it can be bought.
    std::wstring whyNotOwned() const;

private:
    using Button = cFieldObject<Engine::cAnimButton>;
    using TipButton = cTips<Button>;

    // Words over the plot saying why (whyNotOwned), or what the lesson's bubble asks first.
    void sayWhyNotOwned();
    // Puts a look on a picture, redrawing it only when it changes.
    static void showLook(Engine::cPicture& picture, const Engine::cState& look);
    void updateWaterSign(float dt);
    // Hides and deletes the running sparkles after the frame and forgets them.
    void dropGrowEffect();
    // The topmost tool under the cursor, or null.
    static cActionArea* toolUnderCursor();

    int m_upgrade_index = 0;
    Engine::cSound* m_death_sound = nullptr;
    Engine::cSound* m_ready_sound = nullptr;
    // The looks every plot of a scene shares: read once from the cached layout.
    struct sLooks
    {
        std::array<std::array<Engine::cState, kStageLooks>, kCropCount> states{};
        std::array<Engine::cState, kCropCount> dry_states{};
        Engine::cState hide_state;
        Engine::cState ready_to_buy_state;
    };
    // The looks read from the layout's "Info", shared with every live plot built from the same node.
    static std::shared_ptr<const sLooks> sharedLooks(const Engine::iXML& info);

    std::shared_ptr<const sLooks> m_looks;
    cOverlayPicture* m_product_picture = nullptr;
    cShadowButton* m_shadow = nullptr;
    Engine::cPicture* m_hide_picture = nullptr;
    Engine::cPicture* m_water_sign = nullptr;
    Engine::cPicture* m_ready_sign = nullptr;
    Engine::cPicture* m_fertil_sign = nullptr;
    float m_water_sign_level = 0.0f;
    float m_fertil_sign_level = 0.0f;
    float m_drop_blink_level = 10.0f;
    float m_drop_countdown = 0.0f;
    float m_drop_timer = 0.0f;
    // This plot's running growth sparkles, null when none.
    cGrowEffect* m_grow_effect = nullptr;
};
