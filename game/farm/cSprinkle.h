#pragma once

#include <vector>

#include "game/farm/cInstrument.h"

namespace Engine
{
class cProgressFloat;
}
class cSprinkleEffect;

// A sprinkler (type bit 64), bought in the tool shop and set on one of the poses between the plots
// that its description gives. After its install time it keeps the plots within reach watered, and
// its water runs and pauses in turns, until its life ends and it breaks.
class cSprinkle : public cInstrument
{
public:
    static constexpr const char* kLayoutFile = "AAreas/Sprinkle.xml";
    static constexpr const char* kEffectFile = "Effects/SprinkleEffect.xml";

    cSprinkle(int uid, Engine::cView* parent, int drag_state);

    void load(const Engine::iXML& node) override;
    void update() override;
    // Lifted, its water stops; set down, it snaps to the nearest pose: the same pose keeps it working,
    // a new one starts a new install. The plots' sprinkled marks are found again.
    void setDragState(int state) override;
    // The tools' test, then a free pose near its centre.
    bool canPlaceAt(const Vector2& point) override;
    std::wstring whyUnfitAt(const Vector2& point) override;
    // Its reasons say where it goes.
    std::wstring placeHint() const override { return L""; }
    // The pose it would stand on while it follows the cursor, and the install bar.
    void refreshLook() override;

    // The install has ended: the plots in reach are sprinkled and the water runs.
    void waterFields();
    // A sprinkler broke: the sprinkled marks come from the working sprinklers but the excluded one.
    static void recomputeSprinkled(const cActionArea* excluded);
    // The pose nearest the point within reach, -1 none.
    int findNearestPose(const Vector2& point) const;

    const std::vector<Vector2>& getPoses() const { return m_poses; }
    Engine::cPicture* getPoseGhost() const { return m_pose_ghost; }
    Engine::cProgressFloat* getInstallBar() const { return m_install_bar; }
    cSprinkleEffect* getWaterEffect() const { return m_water_effect; }
    bool isIdlePhase() const { return m_idle_phase; }

private:

    Engine::cPicture* m_pose_ghost = nullptr;
    Engine::cProgressFloat* m_install_bar = nullptr;
    cSprinkleEffect* m_water_effect = nullptr;
    std::vector<Vector2> m_poses;
    float m_idle_period = 0.0f;
    float m_active_period = 0.0f;
    float m_phase_clock = 0.0f;
    bool m_idle_phase = true;
};
