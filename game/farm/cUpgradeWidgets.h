#pragma once

#include <string>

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
class cTutorialManager;

// The upgrade button above a farm building, or the farm's offer of the next plot stage, with its price
// in a balloon: laid out from the layout ("UpgradeButton", "CostText", "LevelText", "StarText",
// "Baloon", "LeftBaloonOffset", "RightBaloonOffset", or the element names given) and shown as an offer
// of the next level says.
class cUpgradeWidgets
{
public:
    using Button = cTips<Engine::cTextAnimButton>;

    // The layout's element names of the button and its three texts.
    struct sElementNames
    {
        const char* button = "UpgradeButton";
        const char* cost_text = "CostText";
        const char* level_text = "LevelText";
        const char* star_text = "StarText";
    };

    // The widgets are children of parent and die with it.
    explicit cUpgradeWidgets(Engine::cView* parent);
    // The same with the layout's names; with texts_on_button the texts are the button's children and
    // move with it.
    cUpgradeWidgets(Engine::cView* parent, bool texts_on_button, const sElementNames& names);

    void load(const Engine::iXML& node);
    // Hides everything (the last level, or no offer); the button hides with its tip.
    void hide();
    // Shows the offer: the price on a balloon sized to it, the button enabled only when the offer is.
    void show(const sUpgradeOffer& offer, bool paused);
    // What the button's tip says the offer buys: a title and a line; a greyed offer adds the money it
    // needs ("ShortTipText" of the layout, {price} the price).
    void setTip(const std::wstring& title, const std::wstring& text);

    // While the button can be pressed, the tutorial's information step about it comes when it is due,
    // leaving the price in sight.
    void raiseTutorialHint(cTutorialManager& tutorial, int step) const;

    Button* getButton() const { return m_button; }
    Engine::cTextMoney* getCostText() const { return m_cost_text; }
    Engine::cTextMoney* getLevelText() const { return m_level_text; }
    Engine::cTextMoney* getStarText() const { return m_star_text; }
    cPriceBaloon* getBaloon() const { return m_baloon; }

private:
    void refreshTip();
    // A press on the greyed offer: the words of its tip that say what it waits for, where it stands.
    static void onGreyedPress(Engine::cButtonPrototype* button);

    sElementNames m_names;
    std::wstring m_tip_title;
    std::wstring m_tip_text;
    std::wstring m_short_tip_text;
    // The price of the offer shown while it is greyed (not while the game is paused); -1 otherwise.
    std::int32_t m_short_of = -1;
    Button* m_button = nullptr;
    Engine::cTextMoney* m_cost_text = nullptr;
    Engine::cTextMoney* m_level_text = nullptr;
    Engine::cTextMoney* m_star_text = nullptr;
    cPriceBaloon* m_baloon = nullptr;
    int m_left_baloon_offset = 0;
    int m_right_baloon_offset = 0;
};
