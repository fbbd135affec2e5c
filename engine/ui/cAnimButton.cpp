#include "engine/ui/cAnimButton.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

namespace Engine
{

cAnimButton::cAnimButton(cView* parent) : cButtonPrototype(parent) {}

cAnimButton::cAnimButton(const cAnimButton& other)
    : cButtonPrototype(other), m_frame_normal(other.m_frame_normal), m_frame_pressed(other.m_frame_pressed),
      m_frame_hover(other.m_frame_hover), m_frame_disabled(other.m_frame_disabled)
{
}

void cAnimButton::load(const iXML& node)
{
    cButtonPrototype::load(node);
    parseUInt(m_frame_normal, node.getAttribute(L"frame_normal"));
    parseUInt(m_frame_pressed, node.getAttribute(L"frame_pressed"));
    parseUInt(m_frame_hover, node.getAttribute(L"frame_hover"));
    parseUInt(m_frame_disabled, node.getAttribute(L"frame_disabled"));
    setPlayAnimation(false);
    // The state may already be the one wanted (set while the view keys enabled the button), but the
    // animation time was read afterwards: show the state's frame in any case.
    const int state = isEnabled() ? StateNormal : StateDisabled;
    applyState(state);
    setState(state);
}

void cAnimButton::applyState(int state)
{
    switch (state)
    {
    case StateDisabled:
        setFrame(m_frame_disabled);
        break;
    case StateNormal:
        setFrame(m_frame_normal);
        break;
    case StateHover:
        setFrame(m_frame_hover);
        break;
    case StatePressed:
        setFrame(m_frame_pressed);
        break;
    default:
        break;
    }
}

} // namespace Engine
