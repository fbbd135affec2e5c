/*
 * Advances a circling sparkle by one frame's time step. The setters and load fill in speeds, life,
 * colours and centre; update then integrates colour, centre height, radius and angle, and derives
 * position, depth and alpha from the results. The end of its life is reported through the finished
 * flag, and the sparkle does not delete itself.
 */
#include "game/effects/cGrowParticle.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/effects/EffectSupport.h"

cGrowParticle::cGrowParticle(Engine::cView* parent) : Engine::cPicture(parent) {}

cGrowParticle::cGrowParticle(const cGrowParticle& other)
    : Engine::cPicture(other), m_lifeTime(other.m_lifeTime), m_colour(other.m_colour),
      m_targetColour(other.m_targetColour), m_colourSpeed(other.m_colourSpeed), m_upSpeed(other.m_upSpeed),
      m_radius(other.m_radius), m_radiusSpeed(other.m_radiusSpeed), m_orbitAngle(other.m_orbitAngle),
      m_angleSpeed(other.m_angleSpeed), m_eCoeff(other.m_eCoeff), m_centre(other.m_centre)
{
}

void cGrowParticle::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    parseFloat(m_upSpeed, node.getAttribute(L"UpSpeed"));
    parseFloat(m_angleSpeed, node.getAttribute(L"AngleSpeed"));
    parseFloat(m_eCoeff, node.getAttribute(L"ECoeff"));
}

void cGrowParticle::setLifeTime(float life)
{
    m_lifeTime = atLeastLeastLife(life);
}

void cGrowParticle::setColors(const DXColor& from, const DXColor& to, float life)
{
    // Red going from 0.2 to 0.8 over 2 s gives a rate of 0.3 a second. The life is not stored
    // here, so setLifeTime needs the same value for the target colour to be reached as the sparkle
    // ends.
    const float per_second = 1.0f / atLeastLeastLife(life);
    m_colour = from;
    m_targetColour = to;
    m_colourSpeed = DXColor((to.r - from.r) * per_second, (to.g - from.g) * per_second, (to.b - from.b) * per_second,
                            (to.a - from.a) * per_second);
}

void cGrowParticle::update()
{
    Engine::cPicture::update();
    const float dt = frameTime();
    m_colour.r += m_colourSpeed.r * dt;
    m_colour.g += m_colourSpeed.g * dt;
    m_colour.b += m_colourSpeed.b * dt;
    m_colour.a += m_colourSpeed.a * dt;
    m_centre.y += m_upSpeed * dt;
    m_radius += m_radiusSpeed * dt;
    m_orbitAngle += m_angleSpeed * dt;
    const float sine = std::sin(m_orbitAngle);
    // The same offset moves y and depth: radius 5 and ECoeff 0.5 give 2.5, so at a quarter turn
    // both lie 2.5 beyond the centre's.
    const float squashed = m_eCoeff * m_radius;
    const Vector2 position(m_centre.x + std::cos(m_orbitAngle) * m_radius, m_centre.y + sine * squashed);
    const float deep = m_centre.z + sine * squashed;
    m_age += dt;
    // Values that have overflowed end the sparkle here, before they can reach the view's position
    // or depth.
    if (!isFiniteVector(position) || !std::isfinite(deep))
    {
        m_finished = true;
        hide();
        return;
    }
    setColor(m_colour);
    setPosition(position);
    setDeep(deep);
    const float t = m_age / atLeastLeastLife(m_lifeTime);
    // At a quarter of the life this is 1.5, cut to 1; at three quarters it is 0.5, and at the end
    // 0.
    setAlpha(std::min(1.0f, 2.0f - 2.0f * t));
    if (m_lifeTime < m_age)
        m_finished = true;
}
