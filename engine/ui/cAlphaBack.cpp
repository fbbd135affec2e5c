#include "engine/ui/cAlphaBack.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cControl.h"

namespace Engine
{
namespace
{

// A fade time of 0 or less would divide by zero when a fade is reversed before its first step.
constexpr float kShortestFade = 0.001f;

float positiveTime(float seconds) { return seconds > kShortestFade ? seconds : kShortestFade; }

} // namespace

cAlphaBack::cAlphaBack(cView* parent) : cBack(parent) {}

cAlphaBack::~cAlphaBack() = default;

void cAlphaBack::load(const iXML& node)
{
    cBack::load(node);
    parseFloat(m_show_time, node.getAttribute(L"ShowTime"));
    parseFloat(m_hide_time, node.getAttribute(L"HideTime"));
    m_show_time = positiveTime(m_show_time);
    m_hide_time = positiveTime(m_hide_time);
}

void cAlphaBack::onHide()
{
    cBack::onHide();
    m_fade_state = Idle;
}

void cAlphaBack::update()
{
    cBack::update();
    if (m_fade_state == Idle)
        return;
    const iTime* clock = iTime::getInstance();
    m_remaining -= clock ? clock->getDelta() : 0.0f;

    if (m_remaining > 0)
    {
        setAlpha(m_fade_state == FadingIn ? 1.0f - m_remaining / m_show_time : m_remaining / m_hide_time);
        return;
    }
    // The fade ends: the step that overshoots is not applied. The state becomes idle after the hook,
    // so a fade a hook starts is cancelled.
    switch (m_fade_state)
    {
    case FadingIn:
        setAlpha(1.0f);
        onFadedIn();
        break;
    case FadingOut:
        setAlpha(0.0f);
        onFadedOut();
        break;
    default:
        // Closing: the children keep the alpha of the previous frame.
        disable();
        cView::destroyLater(this);
        break;
    }
    m_fade_state = Idle;
}

float cAlphaBack::fadeOutTimeFromFadeIn() const { return m_hide_time * (1.0f - m_remaining / m_show_time); }

void cAlphaBack::fadeIn()
{
    if (m_fade_state == FadingOut || m_fade_state == FadingOutToClose)
        m_remaining = m_show_time * (1.0f - m_remaining / m_hide_time);
    else if (m_fade_state == Idle)
    {
        m_remaining = m_show_time;
        setAlpha(0.0f);
    }
    m_fade_state = FadingIn;
    show();
}

void cAlphaBack::fadeOut()
{
    if (m_fade_state == FadingIn)
        m_remaining = fadeOutTimeFromFadeIn();
    else if (m_fade_state == Idle)
        m_remaining = m_hide_time * m_child_alpha;
    m_fade_state = FadingOut;
}

void cAlphaBack::fadeOutAndClose()
{
    if (m_fade_state == FadingIn)
        m_remaining = fadeOutTimeFromFadeIn();
    else if (m_fade_state == Idle)
        m_remaining = m_hide_time;
    m_fade_state = FadingOutToClose;
}

void cAlphaBack::onFadedOut() { hide(); }

void cAlphaBack::setShowTime(float seconds) { m_show_time = positiveTime(seconds); }

void cAlphaBack::setHideTime(float seconds) { m_hide_time = positiveTime(seconds); }

void cAlphaBack::setAlpha(float alpha)
{
    forEachChild([alpha](cView* child) {
        if (auto* control = dynamic_cast<cControl*>(child))
            control->setAlpha(alpha);
    });
    m_child_alpha = alpha;
}

} // namespace Engine
