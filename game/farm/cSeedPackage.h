#pragma once

#include <array>
#include <memory>

#include "game/farm/cInstrument.h"

class cProgressDiscrete;

// A package of seeds of one kind (1 to 12) lying on the farm (type bit 32). Bought in the seed shop or
// taken from the seed stock, it follows the cursor until it is set down on open ground: never over a
// plot (its middle or its edge), another tool or package, the well or the warehouse. A click sends the
// farmer to take it; each sowing uses one of its uses. It shows its kind, and while hovered the sowings
// left and the crop's name.
class cSeedPackage : public cInstrument
{
public:
    static constexpr const char* kLayoutFile = "AAreas/SeedPackage.xml";
    static constexpr std::size_t kLookCount = 13;
    // Stock bars show at most this many steps.
    static constexpr int kMaxStockSteps = 99;

    // Builds the package of the record with that uid. The uses are the record's; the two numbers are
    // taken for the callers' sake only.
    cSeedPackage(int uid, Engine::cView* parent, int seed_kind, int drag_state, int uses_left, int max_uses);

    void load(const Engine::iXML& node) override;
    // The look of the kind: carried while the farmer carries the package.
    void setLook(int seed_kind);
    // The stock bar: uses left out of the maximum.
    void refreshStock();
    void refreshLook() override;
    void setHighlighted(bool on) override;
    // The tools' test, and never over a plot or another placed object.
    bool canPlaceAt(const Vector2& point) override;
    std::wstring whyUnfitAt(const Vector2& point) override;
    // The highlight rule over tools; the topmost package also names its crop in the tip.
    void onMouseEnter() override;

    cProgressDiscrete* getStockBar() const { return m_stock_bar; }
    float getCollisionRadius() const { return m_collision_radius; }

private:
    float m_collision_radius = 0.0f;
    cProgressDiscrete* m_stock_bar = nullptr;
    std::array<std::unique_ptr<Engine::cState>, kLookCount> m_looks;
    std::array<std::unique_ptr<Engine::cState>, kLookCount> m_carried_looks;
};
