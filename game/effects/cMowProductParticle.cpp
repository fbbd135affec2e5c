/*
 * Takes one picture through a waiting phase and an expanding phase, then marks it finished. load
 * reads the ranges and colours, the copy constructor picks a colour, and start draws the actual
 * times and speeds, so a copy needs start before its first update. update counts each phase's time
 * down to exactly 0, which is the mark that the phase is over, and placeOnEllipse turns angle,
 * half-widths and centre into a position.
 */
#include "game/effects/cMowProductParticle.h"

#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/Angles.h"
#include "game/simulation/GameRandom.h"
#include "game/effects/EffectSupport.h"

namespace
{
constexpr std::size_t kColorTableLimit = 256;

// Draws a value between limits.x and limits.y. A non-finite draw becomes 0, since a NaN time would
// neither equal 0 nor fall below it and its phase would never end.
float drawFrom(const Vector2& limits)
{
    return finiteOrZero(randomFloatInRange(limits.x, limits.y));
}
} // namespace

cMowProductParticle::cMowProductParticle(Engine::cView* parent) : Engine::cPicture(parent) {}

cMowProductParticle::cMowProductParticle(const cMowProductParticle& other)
    : Engine::cPicture(other), m_waitTimeLimits(other.m_waitTimeLimits), m_waitTime(other.m_waitTime),
      m_expandTimeLimits(other.m_expandTimeLimits), m_expandTime(other.m_expandTime),
      m_waitOrbitSpeed(other.m_waitOrbitSpeed), m_waitRotationLimits(other.m_waitRotationLimits),
      m_waitSpinSpeed(other.m_waitSpinSpeed), m_selfWaitRotationLimits(other.m_selfWaitRotationLimits),
      m_expandOrbitSpeed(other.m_expandOrbitSpeed), m_expandRotationLimits(other.m_expandRotationLimits),
      m_expandSpinSpeed(other.m_expandSpinSpeed),
      m_selfExpandRotationSpeedLimits(other.m_selfExpandRotationSpeedLimits), m_a(other.m_a), m_b(other.m_b),
      m_centre(other.m_centre), m_scaleSpeed(other.m_scaleSpeed), m_scaleSpeedLimits(other.m_scaleSpeedLimits),
      m_orbitAngle(other.m_orbitAngle), m_radiusMultLimits(other.m_radiusMultLimits),
      m_colorTable(other.m_colorTable)
{
    // An empty table has no valid index to draw, so this case is settled before the random pick;
    // the picture keeps its own alpha.
    if (m_colorTable.empty())
    {
        m_colorIndex = 0;
        setColor(DXColor(1.0f, 1.0f, 1.0f, getColor().a));
        return;
    }
    // The upper bound is taken as exclusive: 3 colours give index 0, 1 or 2.
    m_colorIndex = randomIntInRange(0, static_cast<std::int32_t>(m_colorTable.size()));
    setColor(m_colorTable[static_cast<std::size_t>(m_colorIndex)]);
}

void cMowProductParticle::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    parseVector2(m_waitTimeLimits, node.getAttribute(L"WaitTimeLimits"));
    parseVector2(m_expandTimeLimits, node.getAttribute(L"ExpandTimeLimits"));
    // The field is held in radians for sin and cos, so 90 in the file becomes about 1.571. Without
    // the test for an absent attribute, the value already held would be converted a second time.
    if (!node.getAttribute(L"WaitRotationLimits").empty())
        m_waitRotationLimits = parseVector2(m_waitRotationLimits, node.getAttribute(L"WaitRotationLimits")) *
                               kDegreesToRadians;
    // The spin ranges stay as the file writes them: they are added to the picture's angle and do
    // not go through sin or cos here.
    parseVector2(m_selfWaitRotationLimits, node.getAttribute(L"SelfWaitRotationLimits"));
    if (!node.getAttribute(L"ExpandRotationLimits").empty())
        m_expandRotationLimits = parseVector2(m_expandRotationLimits, node.getAttribute(L"ExpandRotationLimits")) *
                                 kDegreesToRadians;
    parseVector2(m_selfExpandRotationSpeedLimits, node.getAttribute(L"SelfExpandRotationSpeedLimits"));
    parseVector2(m_scaleSpeedLimits, node.getAttribute(L"ScaleSpeedLimits"));
    parseVector2(m_radiusMultLimits, node.getAttribute(L"RadiusMultLimits"));

    Engine::iXML* table = nullptr;
    if (!node.getChild("ColorTable", table) || !table)
        return;
    m_colorTable.clear();
    for (std::size_t i = 0; i < table->getChildCount() && i < kColorTableLimit; ++i)
    {
        // An entry that cannot be fetched still adds a default colour, so index i in the table
        // matches entry i of the file.
        Engine::iXML* entry = nullptr;
        DXColor colour;
        if (table->getChildAt(i, entry) && entry)
            parseDXColor(colour, entry->getAttribute(L"Color"));
        m_colorTable.push_back(colour);
    }
}

void cMowProductParticle::start(float a, float b, const Vector2& centre)
{
    m_a = a;
    m_b = b;
    m_centre = centre;
    m_waitTime = drawFrom(m_waitTimeLimits);
    m_expandTime = drawFrom(m_expandTimeLimits);
    m_waitOrbitSpeed = drawFrom(m_waitRotationLimits);
    m_expandOrbitSpeed = drawFrom(m_expandRotationLimits);
    m_expandSpinSpeed = drawFrom(m_selfExpandRotationSpeedLimits);
    m_waitSpinSpeed = drawFrom(m_selfWaitRotationLimits);
    m_scaleSpeed = drawFrom(m_scaleSpeedLimits);
    // One draw flips all four speeds together, so a bit keeps its sense of turning from the first
    // phase to the second and its spin stays matched to its orbit.
    if (randomIntInRange(0, 2) == 0)
    {
        m_waitOrbitSpeed = -m_waitOrbitSpeed;
        m_expandOrbitSpeed = -m_expandOrbitSpeed;
        m_waitSpinSpeed = -m_waitSpinSpeed;
        m_expandSpinSpeed = -m_expandSpinSpeed;
    }
    m_orbitAngle = randomFloatInRange(0.0f, 2.0f * kPi);
    // One factor scales both half-widths, which keeps the ellipse's shape: 24 and 12 with factor
    // 1.5 become 36 and 18.
    const float factor = drawFrom(m_radiusMultLimits);
    m_a *= factor;
    m_b *= factor;
    placeOnEllipse();
}

void cMowProductParticle::placeOnEllipse()
{
    const Vector2 position(m_centre.x + std::cos(m_orbitAngle) * m_a, m_centre.y + std::sin(m_orbitAngle) * m_b);
    // The finished flag is not cleared again, so a bit that lost its position stays finished
    // whatever later updates do.
    if (!isFiniteVector(position))
    {
        m_finished = true;
        hide();
        return;
    }
    setPosition(position);
}

void cMowProductParticle::update()
{
    Engine::cPicture::update();
    const float dt = frameTime();
    // The exact comparison works because the time is set to 0 by hand when it runs out. A wait of
    // 0.05 s at 0.02 s a frame moves the bit twice, ends in the third frame and starts expanding
    // in the fourth. A wait drawn as 0 skips this phase.
    if (m_waitTime != 0.0f)
    {
        m_waitTime -= dt;
        if (m_waitTime <= 0.0f)
        {
            m_waitTime = 0.0f;
            return;
        }
        m_orbitAngle += m_waitOrbitSpeed * dt;
        placeOnEllipse();
        setAngle(getAngle() + dt * m_waitSpinSpeed);
    }
    else if (m_expandTime != 0.0f)
    {
        m_expandTime -= dt;
        if (m_expandTime <= 0.0f)
        {
            m_expandTime = 0.0f;
            return;
        }
        m_orbitAngle += m_expandOrbitSpeed * dt;
        // Growth is proportional to the current size and so compounds: at scale speed 1 and dt
        // 0.02, a half-width of 24 becomes 24.48.
        m_a += m_a * m_scaleSpeed * dt;
        m_b += m_b * m_scaleSpeed * dt;
        placeOnEllipse();
        setAngle(getAngle() + dt * m_expandSpinSpeed);
        // Alpha drops by 1 a second whatever the expand time, so a bit that expands for 0.5 s
        // loses about half of full alpha before it ends.
        setAlpha(getAlpha() - dt);
    }
    else
        m_finished = true;
}
