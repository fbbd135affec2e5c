#pragma once

#include "engine/ui/cTextAnimButton.h"
#include "game/controls/cTips.h"
#include "game/farm/BuildingUpgrade.h"

namespace Engine
{
class cTextMoney;
class cView;
class iXML;
}
class cPriceBaloon;

// The upgrade button above a farm building with its price in a balloon: laid out from the building's
// layout ("UpgradeButton", "CostText", "LevelText", "StarText", "Baloon", "LeftBaloonOffset",
// "RightBaloonOffset") and shown as an offer of the next level says.
class cUpgradeWidgets
{
public:
    using Button = cTips<Engine::cTextAnimButton>;

    // The widgets are children of parent and die with it.
    explicit cUpgradeWidgets(Engine::cView* parent);

    void load(const Engine::iXML& node);
    // Hides everything (the last level, or no offer); the button hides with its tip.
    void hide();
    // Shows the offer: the price on a balloon sized to it, the button enabled only when the offer is.
    void show(const sUpgradeOffer& offer, bool paused);

    Button* getButton() const { return m_button; }
    Engine::cTextMoney* getCostText() const { return m_cost_text; }
    cPriceBaloon* getBaloon() const { return m_baloon; }

private:
    Button* m_button = nullptr;
    Engine::cTextMoney* m_cost_text = nullptr;
    Engine::cTextMoney* m_level_text = nullptr;
    Engine::cTextMoney* m_star_text = nullptr;
    cPriceBaloon* m_baloon = nullptr;
    int m_left_baloon_offset = 0;
    int m_right_baloon_offset = 0;
};
