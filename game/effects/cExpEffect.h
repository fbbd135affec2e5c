#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

namespace Engine
{
class cTextLine;
}

// The flying "+N" of experience earned, with the icon of its branch (kind 0 farm, 1 market,
// 2 manufacture): it rises from where the work was done ("fly_up_dir" over "fly_up_time"), then
// travels at "speed" to "end_pos" (the HUD's experience bar), fading out during its first "show_time"
// and back in during its last, and removes itself on arrival. A travel shorter than two show times
// halves the show time; a speed of 0 or below ends it when the rise ends. "Effects/ExpEffect.xml".
class cExpEffect : public Engine::cPicture
{
public:
    static constexpr const char* kFile = "Effects/ExpEffect.xml";
    // The branch kinds.
    static constexpr int kFarm = 0;
    static constexpr int kMarket = 1;
    static constexpr int kManufacture = 2;

    cExpEffect(Engine::cView* parent, const Vector2& position, int amount, int kind);

    // The picture's keys; "ExpaNumber" (the number's text line), the kind's icon ("FarmIcon",
    // "MarketIcon", "ManufactureIcon") and start offset ("on_farm_offset", "on_market_offset",
    // "on_factory_offset"), "show_time", "speed", "end_pos", "fly_up_dir", "fly_up_time".
    void load(const Engine::iXML& node) override;
    void update() override;

    int getKind() const { return m_kind; }
    Engine::cTextLine* getNumber() const { return m_number; }
    Engine::cPicture* getIcon() const { return m_icon; }
    float getShowTime() const { return m_show_time; }

private:
    // The rise has just ended: aims the travel at the end point.
    void startTravel();
    void setAllAlpha(float alpha);
    // Moves there, or ends the effect when the point is not finite.
    void moveOrEnd(const Vector2& point);

    int m_kind = 0;
    Engine::cTextLine* m_number = nullptr;
    Engine::cPicture* m_icon = nullptr;
    float m_show_time = 1.0f;
    float m_speed = 1.0f;
    float m_travel_time = 0.0f;
    Vector2 m_start_offset;
    Vector2 m_velocity{0.0f, 1.0f};
    Vector2 m_end_position{800.0f, 0.0f};
    float m_fade_rate = 0.0f;
    float m_rise_time = 1.0f;
    Vector2 m_rise{0.0f, 1.0f};
    bool m_ended = false;
};
