/*
 * Drives a picture's frame work and turns show and hide notifications into single events. The
 * frame callback runs first in update, so a step it adds is already run in the same frame.
 */
#include "engine/ui/cPicture.h"

#include "engine/kernel/iTime.h"

namespace Engine
{

cPicture::cPicture(cView* parent) : cControl(parent) {}

cPicture::cPicture(const cPicture& other)
    : cControl(other), m_hide_callback(other.m_hide_callback), m_show_step(other.m_show_step),
      m_frame_callback(other.m_frame_callback), m_driven_by_owner(other.m_driven_by_owner)
{
}

cPicture::~cPicture() = default;

void cPicture::update()
{
    if (m_frame_callback)
        m_frame_callback(*this);
    if (getPlayAnimation() && !m_driven_by_owner)
    {
        const iTime* clock = iTime::getInstance();
        // Without a clock the animation advances by zero and stands still.
        advanceAnimation(clock ? clock->getDelta() : 0.0f);
    }
    // Most pictures have no steps; thousands of particles update every frame.
    if (!m_steps.empty())
        runSteps(*this);
    cControl::update();
}

void cPicture::load(const iXML& node)
{
    cControl::load(node);
}

void cPicture::onShow()
{
    cControl::onShow();
    if (m_shown_notified)
        return;
    m_shown_notified = true;
    if (m_show_step)
        addStep(m_show_step);
}

void cPicture::onHide()
{
    cControl::onHide();
    if (!m_shown_notified)
        return;
    // Cleared before the callback, so a callback that leads to another onHide is not run again.
    m_shown_notified = false;
    if (m_hide_callback)
        m_hide_callback(*this);
}

} // namespace Engine
