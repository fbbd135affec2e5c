/*
 * Makes the caption follow the button's state: the shared text button code switches the button
 * first, then that state's colour, scale and, unless disabled, offset go to the caption.
 */
#include "engine/ui/cTextAnimButton.h"

namespace Engine
{

cTextAnimButton::cTextAnimButton(cView* parent) : cTextButtonT<cAnimButton, cTextLine>(parent) {}

void cTextAnimButton::setState(int state)
{
    cTextButtonT<cAnimButton, cTextLine>::setState(state);
    if (state < StateDisabled || state > StatePressed || !m_caption)
        return;
    m_caption->setColor(m_caption->getStateColor(state));
    m_caption->setMultiplier(m_caption->getStateMultiplier(state));
    if (!m_use_text_position)
        m_caption->setPosition(getPosition() + m_caption->getStateOffset(state));
}

} // namespace Engine
