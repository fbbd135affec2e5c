#pragma once

#include "engine/kernel/DXColor.h"
#include "engine/ui/cTextAnimButton.h"

// A text button whose caption takes one colour while the button is enabled and another while it is
// disabled: the attributes enable_text_color and disable_text_color (RRGGBB, alpha 0, or AARRGGBB).
class cColoredTextAnimButton : public Engine::cTextAnimButton
{
public:
    explicit cColoredTextAnimButton(Engine::cView* parent = nullptr);

    // The text button's keys and caption, then the two colours; the caption takes the colour of the
    // button's present state at once.
    void load(const Engine::iXML& node) override;
    // The button's enabling (its state, and with it the caption's state colour), then the enabled
    // colour.
    void onEnable() override;
    // The button's disabling, then the disabled colour, laid out at once: a disabled button gets no
    // update.
    void onDisable() override;

    const DXColor& getEnabledColor() const { return m_enabled_color; }
    const DXColor& getDisabledColor() const { return m_disabled_color; }

private:
    DXColor m_enabled_color{0.0f, 0.0f, 0.0f, 0.0f};
    DXColor m_disabled_color{0.0f, 0.0f, 0.0f, 0.0f};
};
