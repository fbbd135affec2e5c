/*
 * Draws a label from three pictures: the balloon itself as the body and two caps that are its
 * child views. load() reads one look for each part and state, and onEnable() and onDisable() pass
 * the matching three through showEnabledLooks() to takeLooks(). Width is handled apart from looks:
 * setWidth() resizes the body and moves the caps, and a change of look does not call it.
 */
#include "game/controls/cPriceBaloon.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

namespace
{
// Leaves the target as it was when the node has no such child.
void loadChild(const Engine::iXML& node, const char* name, Engine::cState& target)
{
    Engine::iXML* element = nullptr;
    if (node.getChild(name, element) && element)
        target.load(*element);
}
} // namespace

cPriceBaloon::cPriceBaloon(Engine::cView* parent) : Engine::cPicture(parent) {}

cPriceBaloon::~cPriceBaloon() = default;

void cPriceBaloon::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    float width = 0.0f;
    parseFloat(width, node.getAttribute(L"WorkWidth"));
    m_right_cap = new Engine::cPicture(this);
    m_left_cap = new Engine::cPicture(this);
    loadChild(node, "RightCap", *m_right_cap);
    loadChild(node, "LeftCap", *m_left_cap);
    loadChild(node, "RightCapEnable", m_right_cap_enabled);
    loadChild(node, "RightCapDisable", m_right_cap_disabled);
    loadChild(node, "LeftCapEnable", m_left_cap_enabled);
    loadChild(node, "LeftCapDisable", m_left_cap_disabled);
    loadChild(node, "BodyEnable", m_body_enabled);
    loadChild(node, "BodyDisable", m_body_disabled);
    // Comes last because placing the caps needs their loaded sizes. A width of 0 equals the
    // initial m_work_width, so body and caps then stay as loaded.
    setWidth(width);
}

void cPriceBaloon::takeLooks(const Engine::cState& body, const Engine::cState& left, const Engine::cState& right)
{
    assign(body);
    invalidate(false);
    // The caps exist once the balloon is loaded.
    if (m_left_cap)
    {
        m_left_cap->assign(left);
        m_left_cap->invalidate(false);
    }
    if (m_right_cap)
    {
        m_right_cap->assign(right);
        m_right_cap->invalidate(false);
    }
}

void cPriceBaloon::onEnable()
{
    Engine::cPicture::onEnable();
    showEnabledLooks(true);
}

void cPriceBaloon::onDisable()
{
    Engine::cPicture::onDisable();
    showEnabledLooks(false);
}

void cPriceBaloon::showEnabledLooks(bool on)
{
    if (on)
        takeLooks(m_body_enabled, m_left_cap_enabled, m_right_cap_enabled);
    else
        takeLooks(m_body_disabled, m_left_cap_disabled, m_right_cap_disabled);
}

void cPriceBaloon::setWidth(float width)
{
    if (width == m_work_width)
        return;
    m_work_width = width;
    setSize(Vector2(width, getSize().y));
    // The position is the body's centre, so each cap's centre lies half the body plus half the cap
    // away. With centre x 200, width 100 and caps 20 wide, the caps stand at 140 and 260.
    const Vector2& centre = getPosition();
    if (m_left_cap)
        m_left_cap->setPosition(Vector2(centre.x - width / 2 - m_left_cap->getSize().x / 2, centre.y));
    if (m_right_cap)
        m_right_cap->setPosition(Vector2(centre.x + width / 2 + m_right_cap->getSize().x / 2, centre.y));
}
