/*
 * Keeps one checked flag as the truth and lets the tick picture follow it: load and update push
 * the flag into the tick's visibility, while a release only flips the flag and reports it, so the
 * tick catches up in the next update.
 */
#include "engine/ui/cCheckButton.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

namespace Engine
{

cCheckButton::cCheckButton(cView* parent) : cAnimButton(parent), m_tick(new cPicture(this)) {}

void cCheckButton::load(const iXML& node)
{
    cAnimButton::load(node);
    iXML* tick = nullptr;
    if (node.getChild("Tick", tick) && tick)
        m_tick->load(*tick);
    bool checked = m_checked != 0;
    m_checked = parseBool(checked, node.getAttribute(L"Checked")) ? 1 : 0;
    syncTick();
}

void cCheckButton::update()
{
    const sLifeCheck self = lifeCheck();
    cAnimButton::update();
    if (self.alive())
        syncTick();
}

void cCheckButton::onMouseUp()
{
    // The base treats the release as a click exactly when it is heard and lands on the button.
    const bool click = !isInputBlocked() && hitTest(cursor());
    const sLifeCheck self = lifeCheck();
    // The callbacks run in here may delete the button, so the flag is touched only after the life
    // check.
    cAnimButton::onMouseUp();
    if (!click || !self.alive())
        return;
    m_checked = m_checked ? 0 : 1;
    if (m_check_callback)
        m_check_callback(this, m_checked != 0);
}

void cCheckButton::syncTick()
{
    if (m_tick->isVisible() != (m_checked != 0))
        m_tick->setVisible(m_checked != 0);
}

} // namespace Engine
