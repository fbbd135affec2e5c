#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cTextLine.h"

namespace Engine
{

// A button with a caption: a text line that is a child of the button, drawn just above it (the button's
// draw depth + 1) and following its state. Hovering scatters the caption's glyphs up and down from the
// line; leaving hover, pressing or disabling gathers them back.
//
// B is the button class (cAnimButton: states as frames of one picture; cButton: states as textures of
// their own, the rows of list boxes), L the caption's line class (cTextLine).
template <class B, class L = cTextLine> class cTextButtonT : public B
{
public:
    // The caption: a text line whose glyph quads fly apart and back, with a colour, an offset and a
    // scale for each button state (0 disabled, 1 normal, 2 hover, 3 pressed) that cTextAnimButton applies.
    class cBtnText : public L
    {
    public:
        explicit cBtnText(cView* parent = nullptr);
        // The line copy with the scatter state, Offset, Speed and the per-state values; not moving.
        cBtnText(const cBtnText& other);

        // The line's update (which lays the glyphs on the line when dirty), then one step of the glyphs
        // toward their targets while moving.
        void update() override;
        // The line's keys, then Offset, Speed, the per-state colours (color_disabled, color_hover,
        // color_pressed; absent: the line's Color), offsets (offset for all, then offset_disabled,
        // offset_hover, offset_pressed) and scales (Multiplier for all, then Multiplier_disabled,
        // Multiplier_hover, Multiplier_pressed).
        void load(const iXML& node) override;

        bool isScattered() const { return m_scatter != 0; }
        void setScatter(bool scatter) { m_scatter = scatter ? 1 : 0; }
        bool isMoving() const { return m_moving != 0; }
        void setMoving(bool moving) { m_moving = moving ? 1 : 0; }
        float getOffset() const { return m_offset; }
        void setOffset(float offset) { m_offset = offset; }
        float getSpeed() const { return m_speed; }
        void setSpeed(float speed) { m_speed = speed; }
        // Per-state values; state is 0 ... 3.
        const DXColor& getStateColor(int state) const { return m_state_colors[state]; }
        const Vector2& getStateOffset(int state) const { return m_state_offsets[state]; }
        float getStateMultiplier(int state) const { return m_state_multipliers[state]; }

    private:
        // Moves each glyph quad by at most dt x Speed toward its target; answers whether any moved.
        bool stepGlyphs(float dt);

        std::uint8_t m_scatter = 0;
        float m_offset = 100.0f;
        float m_speed = 200.0f;
        std::uint8_t m_moving = 0;
        DXColor m_state_colors[4];
        Vector2 m_state_offsets[4];
        float m_state_multipliers[4];
    };

    // The button, then its caption with the button as parent.
    explicit cTextButtonT(cView* parent = nullptr);
    // Only over cButton (list boxes copy their row prototype): the button copy, UseTextPosition and a copy
    // of the caption, which becomes the new button's child.
    cTextButtonT(const cTextButtonT& other) requires std::is_same_v<B, cButton>;

    // Shows a new state as the button does; then hover scatters the caption and the other states gather
    // it, and the glyphs start moving.
    void setState(int state) override;
    // The button's own alpha, and the caption's.
    void setAlpha(float alpha) override;
    // The button's keys, the child Text (into the caption) and UseTextPosition; then the caption goes to
    // the button's position (unless UseTextPosition) and one above the button's draw depth.
    void load(const iXML& node) override;

    // Lays the caption out anew when the text differs from its stored one.
    void setText(const std::wstring& text);
    const std::wstring& getText() const { return m_caption->getText(); }
    cBtnText* getCaption() const { return m_caption; }
    // Whether the caption keeps the position of its own XML instead of following the button.
    bool getUseTextPosition() const { return m_use_text_position != 0; }
    void setUseTextPosition(bool on) { m_use_text_position = on ? 1 : 0; }

protected:
    std::uint8_t m_use_text_position = 0;
    cBtnText* m_caption = nullptr;
};

extern template class cTextButtonT<cAnimButton, cTextLine>;
extern template class cTextButtonT<cButton, cTextLine>;

} // namespace Engine
