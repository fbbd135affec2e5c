#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"
#include "game/economy/ShopSlots.h"

namespace Engine
{
class cAnimButton;
class cButton;
class cButtonPrototype;
class cPicture;
class cSound;
class cTextAnimButton;
class cTextLine;
class cTextMoney;
} // namespace Engine

// The tool shop: a sliding panel with pages of better scythes and spades, the sprinkler and the
// hotbed. A slot shows a model with its name, a picture that turns and grows under the cursor, its
// price and a "new" mark; hovering it shows the tool's name and description in the tool tip, and why a
// greyed one cannot be bought now (the money, or a tool as good owned already). A scythe or spade
// replaces the farm's best one at once; a sprinkler or hotbed follows the cursor unpaid until it is
// placed. The game is paused from the start of the slide in to the end of the slide out.
//
// Layout: "gameUI/InstrumentMarket.xml".
class cInstrumentMarket : public Engine::cMovableBack, public Engine::cSingleton<cInstrumentMarket>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/InstrumentMarket.xml";
    static constexpr int kPageCount = 5;
    enum Page : int
    {
        ScythePage = 0,
        SpadePage = 1,
        SprinklePage = 2,
        HotbedPage = 3,
    };

    struct sShopSlot
    {
        Engine::cTextLine* text = nullptr;
        Engine::cAnimButton* picture = nullptr;
        Engine::cButton* sensor = nullptr;
        Engine::cAnimButton* substrate = nullptr;
        Engine::cTextMoney* price_text = nullptr;
        Engine::cTextMoney* stars_text = nullptr;
        Engine::cPicture* new_pic = nullptr;
        Engine::cTextMoney* level_text = nullptr;
        // In place of the price, for a tool the farm has already (or a better one).
        Engine::cTextLine* owned_text = nullptr;
        sShopTurn turn;
        // What the slot sells, and why it cannot be bought now (empty while it can).
        std::wstring name;
        std::wstring reason;
    };
    struct sToolShopPage
    {
        std::vector<Vector2> places;
        std::vector<sShopItemConfig> configs;
        std::vector<sShopSlot> slots;
    };

    // Throws "Object already exist." for a second tool shop.
    explicit cInstrumentMarket(Engine::cView* parent);
    ~cInstrumentMarket() override;

    void update() override;
    void load(const Engine::iXML& node) override;
    void onSlidOut() override;
    void onSlideInStart() override;

    void open();
    void close();
    // Fills every page from the farm level, the money and what the farm owns.
    void refresh();
    // The description of a tool: kind 0 scythe model, 1 spade model, 2 the sprinkler, else the hotbed.
    const std::wstring& getDescription(int kind, int index) const;
    // What the tool tip says of the slot with that id (page * 100 + slot): the name, the description
    // and, while the slot is greyed, why.
    std::wstring getTipText(int id) const;

    const sToolShopPage& getPage(int page) const { return m_pages[std::size_t(page)]; }
    Engine::cTextAnimButton* getCancelButton() const { return m_cancel_button; }
    const sShopTurnSettings& getTurnSettings() const { return m_turn; }

    static void onItemClick(Engine::cButtonPrototype* substrate);
    // A press on a greyed card: why it cannot be bought (its tip's last line), in words over it.
    static void onGreyedItemPress(Engine::cButtonPrototype* substrate);
    static void onCancelClick(Engine::cButtonPrototype* button);
    static void onMousePress(void* shop);
    static void onItemHover(Engine::cButtonPrototype* sensor);
    static void onItemUnhover(Engine::cButtonPrototype* sensor);

private:
    void buildPage(int page, const Engine::iXML& node);
    // A slot prepared for a model of the configuration: name, picture and plate shown.
    void prepareSlot(sShopSlot& slot, const sShopItemConfig& config);
    // Enables the slot's offer, or greys it with the reason its tip gives.
    void setOfferEnabled(sShopSlot& slot, bool enabled, bool with_price, const std::wstring& reason);
    // Why an offer of that price cannot be bought: the money short, or (not allowed) the farm has one.
    std::wstring reasonFor(std::int32_t cost, bool allowed, bool placed) const;
    void fillModelPage(int page);
    void fillSprinklePage();
    void hideSlotsFrom(sToolShopPage& page, std::size_t first);
    // Buying a better scythe (kind 256) or spade (kind 128) of the model.
    void buyTool(std::int32_t kind, int model);
    // A new sprinkler or hotbed following the cursor, charged when placed.
    void buyPlacedObject(std::int32_t kind, int model);
    void listenToPresses(bool listen);
    // The shop lets the player act: the lesson of the shop has been seen, or the tutorial is off.
    static bool isLessonDone();

    Engine::cSound* m_buy_sound = nullptr;
    Engine::cTextAnimButton* m_cancel_button;
    std::array<sToolShopPage, kPageCount> m_pages;
    sShopTurnSettings m_turn;
    std::array<std::wstring, 4> m_scythe_desc;
    std::array<std::wstring, 3> m_spade_desc;
    std::wstring m_water_desc;
    std::wstring m_hotbed_desc;
    std::wstring m_short_tip_text;
    std::wstring m_owned_tip_text;
    // What the card of a tool the farm has says in place of its price, and of one the farm has outgrown.
    std::wstring m_owned_card_text;
    std::wstring m_better_owned_card_text;
    std::wstring m_full_tip_text;
    bool m_listening = false;
};
