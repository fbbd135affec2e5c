#include "game/controls/cColoredTextAnimButton.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

cColoredTextAnimButton::cColoredTextAnimButton(Engine::cView* parent) : Engine::cTextAnimButton(parent) {}

void cColoredTextAnimButton::load(const Engine::iXML& node)
{
    Engine::cTextAnimButton::load(node);
    parseDXColor(m_enabled_color, node.getAttribute(L"enable_text_color"));
    parseDXColor(m_disabled_color, node.getAttribute(L"disable_text_color"));
    // Enabling ran before the colours were read and the caption then loaded its own colour.
    if (isEnabled())
        m_caption->setColor(m_enabled_color);
    else
    {
        m_caption->setColor(m_disabled_color);
        m_caption->update();
    }
}

void cColoredTextAnimButton::onEnable()
{
    // A hover callback run by the enabling may delete the button.
    const sLifeCheck self = lifeCheck();
    Engine::cTextAnimButton::onEnable();
    if (self.alive())
        m_caption->setColor(m_enabled_color);
}

void cColoredTextAnimButton::onDisable()
{
    Engine::cTextAnimButton::onDisable();
    m_caption->setColor(m_disabled_color);
    m_caption->update();
}
