#pragma once

#include "engine/ui/cBack.h"

namespace Engine
{

// A back panel that fades in and out by setting the alpha of each of its direct children, and that can
// close itself (disable, hide and queue its own deletion) at the end of a fade-out. The base of most
// dialogs, information windows and tips.
//
// The fade runs in the panel's own update, not through the view fade: the panel's view alpha stays as
// show() left it and only the children's alpha changes. A fade that is reversed half-way continues
// from the alpha reached so far.
class cAlphaBack : public cBack
{
public:
    enum FadeState : int
    {
        FadingIn = 0,
        FadingOut = 1,
        FadingOutToClose = 2,
        Idle = 3,
    };

    explicit cAlphaBack(cView* parent = nullptr);
    ~cAlphaBack() override;

    // One fade step while the panel is in the update pass.
    void update() override;
    // The back's keys, then ShowTime and HideTime (seconds).
    void load(const iXML& node) override;
    // Hiding the panel, by whatever means, ends a running fade where it stands.
    void onHide() override;

    // Starts or continues a fade-in and shows the panel.
    virtual void fadeIn();
    // Starts or continues a fade-out that ends with onFadedOut.
    virtual void fadeOut();
    // Starts or continues a fade-out that ends by closing the panel.
    virtual void fadeOutAndClose();
    // Called when a fade-in ends. Empty.
    virtual void onFadedIn() {}
    // Called when a plain fade-out ends; hides the panel.
    virtual void onFadedOut();

    // Ends the fade; the children keep their alpha.
    void stopFade() { m_fade_state = Idle; }
    // Gives every direct child control this alpha.
    void setAlpha(float alpha);

    int getFadeState() const { return m_fade_state; }
    // No fade runs, the children are fully opaque and the panel is visible.
    bool isFullyShown() const { return m_fade_state == Idle && m_child_alpha == 1.0f && isVisible(); }
    float getChildAlpha() const { return m_child_alpha; }
    float getShowTime() const { return m_show_time; }
    // Fade times below a millisecond count as a millisecond.
    void setShowTime(float seconds);
    float getHideTime() const { return m_hide_time; }
    void setHideTime(float seconds);

private:
    // The remaining time of a fade-out that starts at the alpha the running fade-in reached.
    float fadeOutTimeFromFadeIn() const;

    int m_fade_state = Idle;
    float m_show_time = 1.0f;
    float m_hide_time = 1.0f;
    float m_remaining = 0.0f;
    float m_child_alpha = 0.0f;
};

} // namespace Engine
