#pragma once

#include "engine/ui/cPicture.h"
#include "engine/ui/cState.h"

// A label picture whose body stretches to a given width with a left and a right cap kept at its two
// ends, with its own looks for the enabled and the disabled state (the price balloons of the market
// stalls, the farm, the warehouse and the water source).
class cPriceBaloon : public Engine::cPicture
{
public:
    explicit cPriceBaloon(Engine::cView* parent = nullptr);
    ~cPriceBaloon() override;

    // The picture's keys, WorkWidth, the RightCap and LeftCap elements, the six looks RightCapEnable,
    // RightCapDisable, LeftCapEnable, LeftCapDisable, BodyEnable and BodyDisable; then the width.
    void load(const Engine::iXML& node) override;
    // The body and the caps take their enabled / disabled looks.
    void onEnable() override;
    void onDisable() override;

    // Stretches the body to the width and puts each cap against one end; nothing when the width is the
    // same.
    void setWidth(float width);

    // The body and the caps take their enabled (on) or disabled looks, whatever the view's state.
    void showEnabledLooks(bool on);

    float getWidth() const { return m_work_width; }
    Engine::cPicture* getLeftCap() const { return m_left_cap; }
    Engine::cPicture* getRightCap() const { return m_right_cap; }

private:
    // Gives the body and the caps one set of looks.
    void takeLooks(const Engine::cState& body, const Engine::cState& left, const Engine::cState& right);

    float m_work_width = 0.0f;
    Engine::cPicture* m_right_cap = nullptr;
    Engine::cPicture* m_left_cap = nullptr;
    Engine::cState m_right_cap_enabled;
    Engine::cState m_right_cap_disabled;
    Engine::cState m_left_cap_enabled;
    Engine::cState m_left_cap_disabled;
    Engine::cState m_body_enabled;
    Engine::cState m_body_disabled;
};
