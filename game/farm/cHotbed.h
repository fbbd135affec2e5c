#pragma once

#include <memory>
#include <vector>

#include "engine/ui/cState.h"
#include "game/farm/HotbedFit.h"
#include "game/farm/cInstrument.h"

namespace Engine
{
class cProgressFloat;
}

// A hotbed (type bit 512), bought in the tool shop and set over a block of exactly four owned plots
// that no other hotbed holds. It snaps to the owned plot nearest its foot; after its install time it
// covers the four plots, which then grow with the hotbed's coefficients, until its life ends and it
// breaks. Set down where it stands, it keeps its plots and its install.
class cHotbed : public cInstrument
{
public:
    static constexpr const char* kLayoutFile = "AAreas/Hotbed.xml";

    cHotbed(int uid, Engine::cView* parent, int drag_state);

    void load(const Engine::iXML& node) override;
    void update() override;
    // Hovered and pressed show the overlay tint and mark the hotbed's pixels.
    void applyState(int state) override;
    // Set down on a new anchor: the old plots are freed, the new ones reserved and a new install
    // starts; on its own anchor it only snaps back.
    void setDragState(int state) override;
    // The tools' test, then four owned free plots under it and an owned plot within the sense radius
    // of its foot, which becomes the sensed anchor.
    bool canPlaceAt(const Vector2& point) override;
    std::wstring whyUnfitAt(const Vector2& point) override;
    // Its reasons say where it goes.
    std::wstring placeHint() const override { return L""; }
    // The snap ghost while it follows the cursor, the install bar and the hotbed's look.
    void refreshLook() override;

    // The install has ended: the plots under it are covered.
    void coverFields();
    // Its life has ended: its plots are free again.
    void uncoverFields();

    int getSensedPlot() const { return m_sensed_plot; }
    float getSenseRadius() const { return m_sense_radius; }
    Engine::cPicture* getAnchorGhost() const { return m_anchor_ghost; }
    Engine::cProgressFloat* getInstallBar() const { return m_install_bar; }

private:
    struct sLookRow
    {
        Engine::cState state;
        Engine::cState ghost;
        Vector2 size;
    };

    // Where a hotbed anchored to the plot stands.
    Vector2 standingPointOf(int plot) const;
    // Every plot's place, owner and ownership, by index (up to the first plot without a view).
    static std::vector<sHotbedPlot> plotsOnFarm();

    float m_sense_radius = 20.0f;
    int m_sensed_plot = -1;
    Engine::cPicture* m_anchor_ghost = nullptr;
    std::unique_ptr<sLookRow> m_look;
    Engine::cProgressFloat* m_install_bar = nullptr;
};
