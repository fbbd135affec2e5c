#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/Vector3.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"
#include "engine/ui/cState.h"

namespace Engine
{
class cAnimButton;
class cButton;
class cButtonPrototype;
class cMultilineText;
class cPicture;
class cSound;
class cTextAnimButton;
class cTextMoney;
} // namespace Engine
class cArrowControl;
class cTutorialManager;

// One arrow of a building's production chain, in panel coordinates.
struct sBuildingShopArrow
{
    Vector2 from;
    Vector2 to;
    bool vertical = false;
};

// How a building type is shown in the shop: its preview looks, placement and chain arrows.
struct sBuildingShopConfig
{
    Engine::cState look;
    Engine::cState additional_look;
    bool has_additional_look = false;
    Vector2 size;
    Vector2 offset;
    float yaw = 0.0f;
    float pitch = 0.0f;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    std::vector<sBuildingShopArrow> arrows;
};

// The controls of one building type's slot.
struct sBuildingShopSlot
{
    Engine::cAnimButton* preview = nullptr;
    Engine::cAnimButton* additional_preview = nullptr;
    Engine::cAnimButton* substrate = nullptr;
    Engine::cButton* mask_area = nullptr;
    Engine::cTextMoney* price_text = nullptr;
    Engine::cMultilineText* text = nullptr;
    Engine::cPicture* new_pic = nullptr;
    Engine::cPicture* border = nullptr;
    Engine::cPicture* shade = nullptr;
    Engine::cTextMoney* stars_text = nullptr;
    // Why a greyed building cannot be bought yet (the building its chain waits for), in the price's place.
    Engine::cMultilineText* note = nullptr;
    std::vector<cArrowControl*> arrows;
    bool animating = false;
    bool shrinking = false;
    bool growing = false;
    // Where the preview and its second layer stand at rest (loaded position plus the slot's place).
    Vector2 preview_place;
    Vector2 additional_place;

    void setArrowsVisible(bool visible);
};

// The building shop of the production area: a sliding panel with the building types 0 to 9 in fixed
// slots, each with an animated preview, its name, its price and a "new" mark. A type is offered from
// its manufacture level once one of the buildings it depends on has developed. Hovering a building
// shows its name and production chain in the building tip, with why a greyed card cannot be bought; after ShowArrowsTimer seconds the shop draws its
// arrows and frames the related buildings instead. The game is paused while the panel is in.
//
// Layout: "gameUI/BuildingMarket.xml".
class cBuildingMarket : public Engine::cMovableBack, public Engine::cSingleton<cBuildingMarket>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/BuildingMarket.xml";
    static constexpr int kTypeCount = 18;
    static constexpr int kListedTypeCount = 10;

    // Throws "Object already exist." for a second building shop.
    explicit cBuildingMarket(Engine::cView* parent = nullptr, int target_place = -1);
    ~cBuildingMarket() override;

    void update() override;
    void load(const Engine::iXML& node) override;
    void onSlidIn() override;
    void onSlidOut() override;
    void onSlideInStart() override;

    void setTargetPlace(int place) { m_target_place = place; }
    int getTargetPlace() const { return m_target_place; }
    void open();
    void close();
    void refresh();
    static int getListedTypeCount() { return kListedTypeCount; }
    const sBuildingShopSlot& getSlot(int type) const { return m_slots[std::size_t(type)]; }
    const sBuildingShopConfig& getConfig(int type) const { return m_configs[std::size_t(type)]; }
    int getHoveredType() const { return m_hovered_type; }
    Engine::cTextAnimButton* getCancelButton() const { return m_cancel_button; }
    void playBuySound();
    // Whether the type is held back because none of the buildings it depends on has developed.
    static bool isBlocked(int type);
    // The price shown and charged: the lesson's first building is a gift, every one after it costs its
    // price (a card showing 0 beside a building that then costs 400 would say what is not so).
    static std::int32_t buildingPrice(int type);
    // The next building placed is the lesson's gift: the tutorial runs and none has been placed yet.
    static bool isLessonGift();

    static void onBuyClick(Engine::cButtonPrototype* preview);
    // A press on a greyed card: what it waits for (its tip's last line), in words over it.
    static void onGreyedCardPress(Engine::cButtonPrototype* preview);
    // A press on the card around the building's picture: the picture's answer.
    static void onCardAreaClick(Engine::cButtonPrototype* area);
    static void onCancelClick(Engine::cButtonPrototype* button);
    static void onMousePress(void* shop);
    static void onItemHover(Engine::cButtonPrototype* area);
    static void onItemUnhover(Engine::cButtonPrototype* area);
    // What the tip says of a listed building: its name and, while its card is greyed, why (the building
    // its chain waits for, or the money); for the lesson's gift, that it is free this once and what it
    // costs after.
    std::wstring tipText(int type) const;

private:
    // The lesson's refusal words over the control, unless the press lies on the lesson's bubble.
    static void refuseUnlessOnBubble(cBuildingMarket& shop, const Engine::cControl& control);
    // The next tutorial bubble stays clear of the offers shown, among which the lesson asks to choose.
    void keepBubbleClearOfOffers(cTutorialManager& tutorial) const;
    // The first card's plate, its second look and its press area lie under its preview, which buys it:
    // a click there reaches them as well.
    void countCardWithPreview(cTutorialManager& tutorial) const;
    void loadConfig(int type, const Engine::iXML& node);
    void buildSlots(const Engine::iXML* proto);
    void placePreview(int type);
    // The hovered building's arrows and the related buildings' frames and shades go.
    void clearHighlight();
    void showHighlight(int type);
    std::wstring demandText(int type) const;
    void listenToPresses(bool listen);
    void setBuyEnabled(bool enabled);

    int m_target_place = -1;
    Engine::cSound* m_buy_sound = nullptr;
    std::array<Vector2, kTypeCount> m_places{};
    std::array<sBuildingShopConfig, kTypeCount> m_configs;
    std::array<sBuildingShopSlot, kTypeCount> m_slots;
    Engine::cTextAnimButton* m_cancel_button;
    float m_max_select_scale = 1.0f;
    float m_scale_speed = 0.0f;
    int m_hovered_type = -1;
    float m_arrow_timer = 0.0f;
    float m_show_arrows_timer = 0.0f;
    std::wstring m_demand_string;
    std::wstring m_demand_divider;
    std::wstring m_short_tip_text;
    // Under a gift's tip: the price it is free of this once ({price}).
    std::wstring m_free_once_text = L"Free this once, then {price}";
    // On a gift's card in place of its price.
    std::wstring m_free_text = L"Free";
    bool m_listening = false;
};
