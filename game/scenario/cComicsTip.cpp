/*
 * Animates a comics tip in two stages: the picture moves and grows from its start to its end, then
 * its text fades in. load records both ends and leaves the tip at the start, onShow works out the
 * speeds, and update applies them frame by frame. load must therefore come before onShow.
 */
#include "game/scenario/cComicsTip.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"

cComicsTip::cComicsTip(Engine::cView* parent) : Engine::cPicture(parent), m_text(new Engine::cMultilineText(this)) {}

cComicsTip::~cComicsTip() = default;

void cComicsTip::load(const Engine::iXML& node)
{
    Engine::iXML* picture = nullptr;
    if (node.getChild("P", picture) && picture)
        Engine::cPicture::load(*picture);
    Engine::loadChild(node, "T", *m_text);
    m_text->hide();
    parseVector2(m_start_position, node.getAttribute(L"start_pos"));
    // The end place is the one the picture's own keys gave, so it must be taken before setPosition
    // overwrites it; the size below works likewise.
    m_end_position = getPosition();
    setPosition(m_start_position);
    parseVector2(m_start_size, node.getAttribute(L"start_size"));
    m_end_size = getSize();
    setSize(m_start_size);
    parseFloat(m_scaling_time, node.getAttribute(L"scaling_time"));
    parseFloat(m_alpha_time, node.getAttribute(L"alpha_time"));
}

void cComicsTip::onShow()
{
    Engine::cPicture::onShow();
    // Also keeps the divisions below from dividing by zero.
    if (m_scaling_time <= 0.0f)
    {
        startTextFade();
        return;
    }
    // Growing from 100 to 300 wide over 2 seconds gives 100 per second.
    m_size_per_second = (m_end_size - m_start_size) / m_scaling_time;
    m_move_per_second = (m_end_position - m_start_position) / m_scaling_time;
    m_scaling_left = m_scaling_time;
}

void cComicsTip::startTextFade()
{
    m_text->setAlpha(0.0f);
    m_text->show();
    m_text_fading = true;
}

void cComicsTip::update()
{
    Engine::cPicture::update();
    const Engine::iTime* clock = Engine::iTime::getInstance();
    const float dt = clock ? clock->getRealDelta() : 0.0f;
    // Handled before the growth, so a fade started at the end of this call begins with the next
    // frame.
    if (m_text_fading)
    {
        // An alpha_time of 0 or less shows the text at once.
        const float alpha = m_alpha_time > 0.0f ? m_text->getAlpha() + dt / m_alpha_time : 1.0f;
        // With an alpha_time of 2, a frame of 0.5 seconds adds 0.25; the cap keeps a long frame
        // from passing 1.
        m_text->setAlpha(alpha < 1.0f ? alpha : 1.0f);
        m_text_fading = alpha < 1.0f;
    }
    if (m_scaling_left <= 0.0f)
        return;
    setPosition(getPosition() + m_move_per_second * dt);
    setSize(getSize() + m_size_per_second * dt);
    m_scaling_left -= dt;
    if (m_scaling_left <= 0.0f)
        startTextFade();
}
