/*
 * Slides a panel by moving one inner holder picture a step per update. slide() works out a
 * velocity and a remaining time from the distance and speed, update() uses them up, and the end of
 * the slide calls a hook and shows the content control again. The content control is a child of
 * the holder, so it travels along even while hidden.
 */
#include "engine/ui/cMovableBack.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cPicture.h"

namespace Engine
{
namespace
{

// The holder and the content control never keep the panel's content from showing by their own flags.
void makeAlwaysOn(cControl& control)
{
    control.setSize(Vector2(1, 1));
    control.show();
    control.enable();
    control.absoluteEnable();
}

} // namespace

cMovableBack::cMovableBack(cView* parent) : cBack(parent), m_holder(new cPicture(this)), m_content(nullptr)
{
    m_content = new cControl(m_holder);
    makeAlwaysOn(*m_holder);
    makeAlwaysOn(*m_content);
}

cMovableBack::~cMovableBack() = default;

void cMovableBack::setMoveSpeed(float speed)
{
    // slide() divides by the speed, so it has to stay above 0; a rejected value leaves the former
    // speed in force.
    if (speed > 0)
        m_move_speed = speed;
}

void cMovableBack::load(const iXML& node)
{
    cBack::load(node);
    float speed = m_move_speed;
    parseFloat(speed, node.getAttribute(L"MoveSpeed"));
    setMoveSpeed(speed);
    parseVector2(m_hidden_place, node.getAttribute(L"HiddenPlace"));
    parseVector2(m_work_place, node.getAttribute(L"WorkPlace"));

    // The holder is placed before the decorations join it; moved afterwards, it would carry them
    // away from their loaded positions.
    m_holder->setPosition(m_work_place);
    m_content->setPosition(m_work_place);
    // The decorations were placed for the work place; they join the holder where they are.
    for (cView* decoration : getDecorations())
        decoration->setParent(m_holder);
}

void cMovableBack::slide(int kind, const Vector2& from, const Vector2& to)
{
    m_kind = kind;
    if (kind == SlideIn)
        onSlideInStart();
    if (kind == AtRest)
        return;
    m_from = from;
    m_to = to;
    const float duration = (to - from).length() / m_move_speed;
    m_remaining = duration;
    // A distance of 1200 at speed 2400 gives a duration of 0.5. When both places are the same the
    // duration is 0, so the division is skipped and the next update() ends the slide.
    m_velocity = duration > 0 ? (to - from) / duration : Vector2();
    m_holder->setPosition(from);
    if (!isVisible())
        show();
    m_content->hide();
}

void cMovableBack::update()
{
    cBack::update();
    const iTime* clock = iTime::getInstance();
    const float dt = clock ? clock->getDelta() : 0.0f;
    if (m_kind == AtRest)
        return;
    m_remaining -= dt;
    if (m_remaining > 0)
    {
        m_holder->setPosition(m_holder->getPosition() + m_velocity * dt);
        return;
    }
    // Setting the exact target removes rounding drift and the overshoot of a long last frame. The
    // hook below runs while m_kind still names the slide, so isMoving() is still true inside it.
    m_holder->setPosition(m_to);
    if (m_kind == SlideOut)
        onSlidOut();
    else
        onSlidIn();
    m_content->show();
    m_kind = AtRest;
}

void cMovableBack::onSlidOut() { hide(); }

} // namespace Engine
