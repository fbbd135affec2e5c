#pragma once

#include "engine/ui/cButtonPrototype.h"

namespace Engine
{

// A button that shows its state by a frame of its picture: one frame each for normal, pressed, hover and
// disabled. The frames are chosen by state, never played.
class cAnimButton : public cButtonPrototype
{
public:
    explicit cAnimButton(cView* parent = nullptr);
    // The button copy with the four frames.
    cAnimButton(const cAnimButton& other);

    // The button's keys, then frame_normal, frame_pressed, frame_hover and frame_disabled (absent keep
    // the frame). Switches PlayAnimation off and shows state 1 when the button is effectively enabled,
    // else 0.
    void load(const iXML& node) override;
    // The state's frame (0 disabled, 1 normal, 2 hover, 3 pressed); other states show nothing new.
    void applyState(int state) override;

    unsigned getFrameNormal() const { return m_frame_normal; }
    unsigned getFramePressed() const { return m_frame_pressed; }
    unsigned getFrameHover() const { return m_frame_hover; }
    unsigned getFrameDisabled() const { return m_frame_disabled; }

private:
    unsigned m_frame_normal = 0;
    unsigned m_frame_pressed = 0;
    unsigned m_frame_hover = 0;
    unsigned m_frame_disabled = 0;
};

} // namespace Engine
