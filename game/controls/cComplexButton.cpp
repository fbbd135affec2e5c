#include "game/controls/cComplexButton.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/cPicture.h"

cComplexButton::cComplexButton(Engine::cView* parent)
    : Engine::cAnimButton(parent), m_sign(new Engine::cPicture(this)),
      m_pic(new cScaleEffect<Engine::cPicture>(this))
{
}

// The pictures are child views and die with the button.
cComplexButton::~cComplexButton() = default;

void cComplexButton::load(const Engine::iXML& node)
{
    Engine::cAnimButton::load(node);
    Engine::iXML* element = nullptr;
    if (node.getChild("NewSign", element) && element)
        m_sign->load(*element);
    element = nullptr;
    if (node.getChild("Pic", element) && element)
        m_pic->load(*element);
}

void cComplexButton::showNewSign(bool show) { m_sign->setVisible(show); }

void cComplexButton::setPicPulse(bool pulse) { m_pic->setActive(pulse); }

void cComplexButton::setPicFrame(int frame)
{
    // A negative frame would wrap round to the last one.
    m_pic->setFrame(frame < 0 ? 0u : unsigned(frame));
}
