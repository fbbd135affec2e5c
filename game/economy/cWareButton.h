#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/cButton.h"

namespace Engine
{
class cControl;
class cPicture;
class cProgressFloat;
class cTextLine;
} // namespace Engine

// The HUD's warehouse button: a gauge and a "used/capacity" text of the warehouse's room, a lighter
// that blinks while the warehouse is full, and, while the cursor rests on it, the warehouse contents
// window. It has no click action.
//
// XML: the button's keys, the child elements WareLoadingFloat (the gauge), WareLoadingLighter and
// LoadingCountText, and the attribute BlinkPeriod (seconds of one on-off cycle, default 0.5).
class cWareButton : public Engine::cButton
{
public:
    static constexpr float kDefaultBlinkPeriod = 0.5f;

    explicit cWareButton(Engine::cView* parent);
    ~cWareButton() override;

    void update() override;
    void load(const Engine::iXML& node) override;
    // Takes the hover state at once when the cursor is on the button.
    void onEnable() override;
    void onMouseEnter() override;
    void onMouseLeave() override;

    // The text and the gauge follow the warehouse's stock and capacity; the open contents window
    // rebuilds its lines.
    void refresh();

    Engine::cPicture* getLighter() const { return m_lighter; }
    Engine::cProgressFloat* getGauge() const { return m_gauge; }
    Engine::cTextLine* getCountText() const { return m_count_text; }
    float getBlinkPeriod() const { return m_blink_period; }

    // The room used and the warehouse's capacity as the button shows them: a capacity of 0 shows "0/0"
    // with an empty gauge, and more stock than room shows a full one.
    static std::wstring countText(std::int32_t used, std::int32_t capacity);
    static float gaugePercent(std::int32_t used, std::int32_t capacity);

private:
    static bool isWarehouseFull();

    Engine::cPicture* m_lighter;
    Engine::cProgressFloat* m_gauge;
    float m_blink_timer = 0.0f;
    float m_blink_period = kDefaultBlinkPeriod;
    Engine::cTextLine* m_count_text;
};
