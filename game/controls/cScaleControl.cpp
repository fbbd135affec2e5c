#include "game/controls/cScaleControl.h"

#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/controls/ViewDeletion.h"
#include "game/controls/FrameTime.h"

cScaleControl::cScaleControl(Engine::cView* parent) : Engine::cPicture(parent) {}

cScaleControl::cScaleControl(const cScaleControl& other)
    : Engine::cPicture(other), m_base_size(other.m_base_size), m_initial_time(other.m_initial_time),
      m_scale_speed(other.m_scale_speed)
{
}

cScaleControl::~cScaleControl() = default;

void cScaleControl::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    m_base_size = getSize();
    parseFloat(m_initial_time, node.getAttribute(L"InitialTime"));
    parseFloat(m_scale_speed, node.getAttribute(L"ScaleSpeed"));
}

void cScaleControl::start(const Vector2& position, const Engine::cState& look)
{
    // With no time to grow (none given, 0, negative, endless or not a number) the update would never
    // count it down: it goes at once instead of standing for good.
    if (!(m_initial_time > 0.0f) || !std::isfinite(m_initial_time))
    {
        deleteViewLater(this);
        return;
    }
    m_elapsed = 0.0f;
    setSize(m_base_size);
    setPosition(position);
    if (isDifferent(look))
    {
        assign(look);
        invalidate(false);
    }
    enable();
    show();
}

void cScaleControl::update()
{
    Engine::cPicture::update();
    if (!(m_elapsed < m_initial_time))
        return;
    const float dt = frameTime();
    m_elapsed += dt;
    if (m_elapsed >= m_initial_time)
    {
        m_elapsed = m_initial_time;
        deleteViewLater(this);
        return;
    }
    m_scale += dt * m_scale_speed;
    Vector2 size = m_base_size;
    size *= m_scale;
    // A growth speed beyond any screen runs out of numbers: the icon ends rather than be drawn endless.
    if (!std::isfinite(size.x) || !std::isfinite(size.y))
    {
        deleteViewLater(this);
        return;
    }
    setSize(size);
}
