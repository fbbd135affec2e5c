#pragma once

#include <functional>

#include "engine/ui/cControl.h"

namespace Engine
{

// The plain picture: a control that plays its look's animation and offers three hooks, a per-frame
// callback, a hide callback and a show step. It is the base of every button, of the list box and the
// yes/no dialog, and of most pictures of the game.
//
// Each update (while the picture is visible and enabled) calls the per-frame callback, advances the
// animation time by the frame time when the look plays its animation (PlayAnimation), and runs the
// step list: each step is called in order and removed once it answers true.
//
// The show step is appended to the step list each time the picture becomes visible, so it runs from
// the next update until it answers true. The hide callback runs each time a shown picture is hidden.
// Both react to the change of visibility, not to each notification, so a show or hide that reaches the
// picture more than once runs them once.
class cPicture : public cControl
{
public:
    using Callback = std::function<void(cPicture& picture)>;

    explicit cPicture(cView* parent = nullptr);
    // The control copy, with the three hooks.
    cPicture(const cPicture& other);
    ~cPicture() override;

    int getType() const override { return 2; }
    const std::type_info& keptQuadClass() const override { return typeid(cPicture); }
    void update() override;
    // The control's keys (a picture has none of its own).
    void load(const iXML& node) override;
    void onShow() override;
    void onHide() override;

    const Callback& getFrameCallback() const { return m_frame_callback; }
    void setFrameCallback(Callback callback) { m_frame_callback = std::move(callback); }
    const Callback& getHideCallback() const { return m_hide_callback; }
    void setHideCallback(Callback callback) { m_hide_callback = std::move(callback); }
    const Step& getShowStep() const { return m_show_step; }
    void setShowStep(Step step) { m_show_step = std::move(step); }
    // Whether the picture's owner advances its animation (and holds it when it should stand, as a
    // figure does while the game is paused): the look's PlayAnimation then no longer advances it.
    bool isAnimationDrivenByOwner() const { return m_driven_by_owner; }
    void setAnimationDrivenByOwner(bool driven) { m_driven_by_owner = driven; }

private:
    Callback m_hide_callback;
    Step m_show_step;
    Callback m_frame_callback;
    // The picture has been told it is shown and not yet that it is hidden.
    bool m_shown_notified = false;
    bool m_driven_by_owner = false;
};

} // namespace Engine
