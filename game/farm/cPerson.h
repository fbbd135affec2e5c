#pragma once

#include <array>
#include <cstdint>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/Vector3.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cState.h"
#include "game/farm/PersonLayout.h"
#include "game/farm/cFieldObject.h"

namespace Engine
{
class cPicture;
class cProgressFloat;
} // namespace Engine
class cPotWaterEffect;
class cProgressDiscrete;

// The farmer on the farm: a figure (its look is a picture sheet or a skinned mesh) with a second figure
// for the tool he carries, a "back" copy of each, the bar of water left in the pot, the bar of lids for
// the carried tool's uses or load with an icon of what he carries, and the pot's water stream.
//
// The figure keeps nothing of its own: where he stands, which way he faces, what he carries and what he
// does live in the game state. The farmer's step (game/simulation/FarmerSteps) changes those and asks the
// figure to show them. The farm scene calls update once per frame.
class cPerson : public cFieldObject<Engine::cAnimButton>, public Engine::cSingleton<cPerson>
{
public:
    static constexpr const char* kLayoutFile = "Person/Person.xml";
    static constexpr const char* kPotWaterEffectFile = "Effects/PotWaterEffect.xml";

    // Builds the farmer on the parent (the farm's back picture) from "Person/Person.xml" and shows him
    // as the game state says: place, facing, the job under way with its sound, the load sign or the pot
    // bar, and a turn toward the current task's work point. Throws "Object already exist." for a
    // second farmer.
    explicit cPerson(Engine::cView* parent);
    ~cPerson() override;

    // Runs the base update, advances the four figures' animations (not while the hose aims them or the
    // game is paused) and lets the pot's stream follow the spout.
    void update() override;
    // The ground button's keys, then the speeds, points, widgets and look lists of the layout file.
    void load(const Engine::iXML& node) override;
    // The farmer takes no mouse input.
    void onEnable() override {}
    // Drops the pot's drops in flight.
    void onDisable() override;
    void onMouseDown() override {}
    void onMouseUp() override {}
    void onMouseEnter() override {}
    void onMouseLeave() override {}

    // ---- place and looks ---------------------------------------------------------------------------
    // Stores the position in the game state; move also moves the view there (and its depth).
    void placeAt(const Vector2& position, bool move);
    // Walking when he is not at his walk's end, else standing when idle, else working (with the work
    // sound of the worker state when with_sound).
    void refreshAnimation(bool with_sound);
    void playMoveAnimation();
    void playIdleAnimation();
    void playJobAnimation();
    // The lid bar (value of maximum) with the icon of what he carries; show false hides both.
    void showLoadSign(bool show, int value, int maximum);
    // The pot's water bar in percent; show false hides it.
    void showProgress(bool show, float percent);

    // ---- facing, hose and pot --------------------------------------------------------------------------
    // Faces the angle (radians) at once, or starts a smooth turn that the farmer's step carries out;
    // true when a smooth turn was started.
    bool turnTo(float angle, bool smooth);
    // A point of the tool mesh on the screen: x and y, and z as a depth to compare two points.
    Vector3 projectModelPoint(const Vector3& point) const;
    // The pot's stream from the spout of the figure's set.
    void updatePotWaterStream();
    void setPotWatering(bool on);
    // Starts hose work at the plot: the hose's aim as an animation position, and the turn to the
    // hose's facing; the water starts once the hose points there.
    void aimHose(const Vector2& farmer, const Vector2& plot);
    // One frame (of the frame clock's time, or dt seconds) of turning the hose toward its aim.
    void updateHoseAim();
    void updateHoseAim(float dt);
    bool isHoseAimed() const;

    float getSpeed() const { return m_numbers.speed; }
    float getRotationSpeed() const { return m_numbers.rotation_speed; }
    float getHoseTarget() const { return m_hose_target; }
    const sPersonNumbers& getNumbers() const { return m_numbers; }

    // For tests.
    Engine::cPicture* getInstrument() const { return m_instrument; }
    Engine::cPicture* getInstrumentBack() const { return m_instrument_back; }
    Engine::cPicture* getPersonBack() const { return m_person_back; }
    Engine::cPicture* getLoadIcon() const { return m_load_icon; }
    Engine::cProgressFloat* getUseBar() const { return m_use_bar; }
    cProgressDiscrete* getDiscreteUseBar() const { return m_discrete_use_bar; }
    cPotWaterEffect* getPotWaterEffect() const { return m_pot_water_effect; }
    // The look tables: w picks the "W" set.
    const Engine::cState& getJobLook(bool w, std::size_t mode) const;
    const Engine::cState& getMoveLook(bool w, std::size_t kind) const;
    const Engine::cState& getIdleLook(bool w, std::size_t kind) const;
    const Engine::cState& getJobInstrumentLook(bool w, std::size_t mode) const;
    const Engine::cState& getMoveInstrumentLook(bool w, std::size_t kind) const;
    const Engine::cState& getIdleInstrumentLook(bool w, std::size_t kind) const;

private:
    using JobLooks = std::array<Engine::cState, kPersonJobLookCount>;
    using CarryLooks = std::array<Engine::cState, kPersonCarryLookCount>;

    // The look sets of one variant.
    struct sLookSet
    {
        JobLooks job;
        CarryLooks move;
        CarryLooks idle;
        JobLooks job_instrument;
        CarryLooks move_instrument;
        CarryLooks idle_instrument;
    };

    const sLookSet& lookSet() const;
    // Walking or standing: the body and tool looks of what he carries, at the animation position.
    void playCarryAnimation(const CarryLooks& body, const CarryLooks& tool, float position);
    // Gives the body (the tool) a new look when it differs, mirrored on its back copy.
    void showBodyLook(const Engine::cState& look);
    void showToolLook(const Engine::cState& look);
    // The tool's back copy is shown with the tool, when it has a mesh to draw.
    void showToolBackWithTool();
    // The animation position of the four figures.
    void setBodyAnimPosition(float seconds);
    void setToolAnimPosition(float seconds);
    // The hose's water from its nozzle toward the target plot, with the water source's work look.
    void startHoseWater();
    // The nozzle's two ends on the screen.
    void projectHose(Vector2& base, Vector2& tip) const;
    // Evaluates the tool's animation at its position into the tool mesh's bones.
    void evaluateToolAnimation(float seconds) const;
    // The restore of a saved game: the load sign or the pot bar of what he carries.
    void restoreLoadSign();
    // A smooth turn toward the current task's work point, when he walked toward it.
    void restoreTurn();

    sPersonNumbers m_numbers;
    sLookSet m_plain;
    sLookSet m_w;
    std::array<std::array<Engine::cState, kPersonWishRows>, kPersonWishRows> m_wish_states{};
    Engine::cProgressFloat* m_use_bar = nullptr;
    cProgressDiscrete* m_discrete_use_bar = nullptr;
    Engine::cPicture* m_load_icon = nullptr;
    Engine::cPicture* m_load_icon_backing = nullptr;
    Engine::cPicture* m_wish_icon = nullptr;
    Engine::cPicture* m_instrument = nullptr;
    Engine::cPicture* m_instrument_back = nullptr;
    Engine::cPicture* m_person_back = nullptr;
    Engine::cPicture* m_shadow = nullptr;
    cPotWaterEffect* m_pot_water_effect = nullptr;
    float m_hose_target = 0.0f;
};
