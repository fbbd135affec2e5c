#pragma once

#include "engine/ui/cPriceText.h"

namespace Engine
{

class cPicture;
class cState;

// An amount of money: a price text with a coin picture beside it. The coin is a child of the text, placed
// relative to the text's position; it shows frame 0 while the text is enabled and frame 1 while it is
// disabled.
class cTextMoney : public cPriceText
{
public:
    // Makes the coin (a picture under the text).
    explicit cTextMoney(cView* parent = nullptr);
    // A copy would share the coin of the original.
    cTextMoney(const cTextMoney&) = delete;
    ~cTextMoney() override;

    // The price text's keys, then the child element Coin into the coin, whose position counts from the
    // text's position. A layout without a Coin element is reported to the "error" log ("Can't find Coin")
    // and the amount is shown without a coin (hidden, of no size, at the text's position).
    void load(const iXML& node) override;
    // Joins the update set; the coin shows frame 0.
    void onEnable() override;
    // The text line's disable; the coin shows frame 1.
    void onDisable() override;

    // The width the amount and its coin take together, measured from the text's position: text width +
    // half the coin's width + (the text's x - the coin's x).
    float getCoinOffset();
    // Gives the coin the look when it differs from the coin's own.
    void setCoinState(const cState& look);
    // The coin picture.
    cPicture* getCoin() const { return m_coin; }

protected:
    // The coin part of the load (after the price text's keys).
    void loadCoin(const iXML& node);

    cPicture* m_coin;
};

} // namespace Engine
