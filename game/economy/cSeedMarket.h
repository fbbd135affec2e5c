#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"
#include "engine/ui/cState.h"
#include "game/controls/cScaleEffect.h"
#include "game/economy/ShopSlots.h"

namespace Engine
{
class cAnimButton;
class cButton;
class cButtonPrototype;
class cMultilineText;
class cPicture;
class cSound;
class cTextAnimButton;
class cTextLine;
class cTextMoney;
} // namespace Engine

// The seed shop: a sliding panel with one slot per seed kind the farm level allows (name, a picture
// that turns and grows under the cursor, the price and a "new" mark). Hovering a slot shows in the seed
// tip what the package buys and why a greyed one cannot be bought. A click on a slot closes the shop
// and hands the player an unpaid seed package of that kind at the cursor; it is charged when first
// placed. The game is paused from the start of the slide in to the end of the slide out.
//
// Layout: "gameUI/SeedMarket.xml".
class cSeedMarket : public Engine::cMovableBack, public Engine::cSingleton<cSeedMarket>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/SeedMarket.xml";
    // Seed indices 0 to 6 are sold; the arrays hold every seed kind.
    static constexpr std::size_t kSlotCount = 12;
    static constexpr std::size_t kListedCount = 7;

    struct sSeedSlot
    {
        Engine::cMultilineText* text = nullptr;
        Engine::cAnimButton* picture = nullptr;
        Engine::cAnimButton* substrate = nullptr;
        // The hover area of the tip, over the plate: it hears the cursor while the plate is greyed.
        Engine::cButton* sensor = nullptr;
        Engine::cTextMoney* price_text = nullptr;
        Engine::cTextMoney* stars_text = nullptr;
        Engine::cTextLine* count_text = nullptr;
        Engine::cPicture* new_pic = nullptr;
        Engine::cTextMoney* req_text = nullptr;
        sShopTurn turn;
        // What the tip says of the slot.
        std::wstring tip;
    };

    // Throws "Object already exist." for a second seed shop.
    explicit cSeedMarket(Engine::cView* parent);
    ~cSeedMarket() override;

    void update() override;
    void load(const Engine::iXML& node) override;
    void onSlidOut() override;
    void onSlideInStart() override;

    // Opens the shop: listing, pictures at rest, slide in.
    void open();
    void close();
    void setMode(bool shop_mode);
    bool getMode() const { return m_mode; }
    // Lists the seeds the farm level allows, priced against the money.
    void refresh();
    // The price the first slot shows and charges: free while the tutorial teaches sowing.
    static std::int32_t seedPrice(int seed_index, int slot);
    // Whether a package of the seed is the lesson's gift: the seed of the first card, while the tutorial
    // teaches sowing. Every other package costs what its card says, in the lesson too.
    static bool isLessonGift(int seed_index);
    // A package bought in the seed lesson went back unbought: the lesson asks for the shop again.
    static void sendTheLessonBackToTheShop();

    const sSeedSlot& getSlot(std::size_t index) const { return m_slots[index]; }
    Engine::cTextAnimButton* getCancelButton() const { return m_cancel_button; }
    // The tab of the list on show.
    Engine::cTextAnimButton* getShopTab() const { return m_shop_button; }
    const sShopTurnSettings& getTurnSettings() const { return m_turn; }
    std::size_t getConfigCount() const { return m_configs.size(); }

    static void onBuyClick(Engine::cButtonPrototype* substrate);
    // A press on a card the money does not reach: what it waits for, in words over it.
    static void onGreyedCardPress(Engine::cButtonPrototype* substrate);
    static void onCancelClick(Engine::cButtonPrototype* button);
    static void onMousePress(void* shop);
    static void onItemHover(Engine::cButtonPrototype* sensor);
    static void onItemUnhover(Engine::cButtonPrototype* sensor);

private:
    // The slot's tip: the package the price buys and, while it is greyed, the money it waits for
    // (price, -1 when the money reaches it); for the lesson's gift, what it costs after (usual_price,
    // -1 for a card that is no gift).
    std::wstring tipText(const sShopItemConfig& config, std::int32_t price, std::int32_t usual_price) const;
    void hideSlot(sSeedSlot& slot);
    void listenToPresses(bool listen);
    static bool mayClose();

    Engine::cSound* m_buy_sound = nullptr;
    Engine::cTextAnimButton* m_cancel_button;
    std::vector<Vector2> m_places;
    std::vector<sShopItemConfig> m_configs;
    std::array<sSeedSlot, kSlotCount> m_slots{};
    Engine::cTextAnimButton* m_shop_button;
    cScaleEffect<Engine::cTextAnimButton>* m_cargo_button;
    bool m_mode = true;
    sShopTurnSettings m_turn;
    Engine::cState m_fix_look;
    Engine::cState m_unfix_look;
    std::wstring m_tip_title;
    std::wstring m_tip_text;
    std::wstring m_short_tip_text;
    // Under a gift's tip: the price it is free of this once ({price}).
    std::wstring m_free_once_text = L"Free this once, then {price}";
    // On a gift's card in place of its price.
    std::wstring m_free_text = L"Free";
    bool m_listening = false;
};
