#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "game/economy/TradeRules.h"
#include "game/economy/TradeSlots.h"
#include "game/economy/cTradeWindow.h"

namespace Engine
{
class cButtonPrototype;
class cPicture;
class cTextAnimButton;
class cTextLine;
class cTextMoney;
} // namespace Engine
class cBuyNotify;
class cFlyControl;
struct sCounterState;

// The window for buying goods from another trader's stall (a counter whose owner mode is 3): the
// stall's goods grouped into offers by product, a basket the player fills by clicking an offer (within
// the warehouse's free room and the offer) and empties by clicking the basket, the price of the basket,
// and the buy button, which waits for the outcome of the purchase. Nothing in the game opens it: no
// trader's stall exists, and nothing answers a purchase.
//
// Layout "GameUI/BuyProduct.xml": the panel's keys; "OkButton", "BuyButton", "PriceTag", "WareInfo",
// "PlayerNick", "OtherNick", "FlyProto", "Counter"; "click_timer" (0.3); "ShelfProto" with 9
// "ShelfPlaces" (the offers; fewer are refused, naming the file); "WareProto" (the basket);
// "CounterStates" (the counter's looks of stages 0, 1, 2).
class cBuyProduct : public cTradeWindow, public Engine::cSingleton<cBuyProduct>
{
public:
    static constexpr const char* kLayoutFile = "GameUI/BuyProduct.xml";
    static constexpr std::size_t kOfferSlots = 9;
    static constexpr float kDefaultClickTimer = 0.3f;

    using Engine::cSingleton<cBuyProduct>::getInstance;

    // Built hidden. Throws "Object already exist." for a second buying window.
    explicit cBuyProduct(Engine::cView* parent);
    ~cBuyProduct() override;

    void update() override;
    void load(const Engine::iXML& node) override;
    // Starts with an empty basket, not waiting, refreshed.
    void fadeIn() override;
    void onFadedIn() override;

    // The counter the window shows: its record's name is the trader's.
    void setCounter(std::int32_t index);
    // The outcome of the purchase: the basket is emptied; a code other than 0 opens its notice.
    void onBuyResult(int code);
    // The counter's record changed: the basket is trimmed to what it still offers; a counter that is no
    // longer that trader's opens notice 1, which closes the window.
    void onCounterChanged();
    void refresh();

    // The actions.
    void chooseOffer(std::size_t slot);
    void putBack();
    void buy();
    // Fades out, unless a purchase waits for its outcome or a tutorial step shows.
    void close() override;

    std::int32_t getAmount() const { return m_amount; }
    std::int32_t getSelectedProduct() const { return m_selected_product; }
    std::int32_t getSelectedSlot() const { return m_selected_slot; }
    bool isBusy() const { return m_busy; }
    int getResult() const { return m_result; }
    std::size_t getOfferCount() const { return m_offers.size(); }
    const sOfferSlot& getOffer(std::size_t index) const { return m_offers[index]; }
    const sWareSlot& getBasket() const { return m_basket; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok_button; }
    Engine::cTextAnimButton* getBuyButton() const { return m_buy_button; }
    Engine::cTextMoney* getPriceTag() const { return m_price_tag; }
    Engine::cTextLine* getWareInfo() const { return m_ware_info; }
    Engine::cTextLine* getOtherNick() const { return m_other_nick; }

    static void onOk(Engine::cButtonPrototype* button);
    static void onBuy(Engine::cButtonPrototype* button);
    static void onOfferClicked(Engine::cButtonPrototype* button);
    static void onBasketClicked(Engine::cButtonPrototype* button);

private:
    static void onNoticeClosed(cBuyNotify* notice);
    static void onTraderGone(cBuyNotify* notice);
    void buildOffers();
    // The unit price of the product: the price of the first shelf holding it.
    std::int32_t unitPrice(std::int32_t product) const;
    void openNotice(int text, void (*on_close)(cBuyNotify*));
    void fly(const Engine::cPicture* from, const Engine::cPicture* to, std::int32_t product);

    Engine::cTextAnimButton* m_ok_button;
    Engine::cTextAnimButton* m_buy_button;
    Engine::cTextMoney* m_price_tag;
    Engine::cTextLine* m_ware_info;
    Engine::cTextLine* m_player_nick;
    Engine::cTextLine* m_other_nick;
    cFlyControl* m_fly_proto;
    std::string m_trader_name;
    std::vector<sOfferSlot> m_offers;
    sWareSlot m_basket;
    float m_click_timer = kDefaultClickTimer;
    sClickSeries m_series;
    std::int32_t m_selected_product = -1;
    std::int32_t m_amount = 0;
    std::int32_t m_selected_slot = -1;
    bool m_busy = false;
    int m_result = 0;
};
