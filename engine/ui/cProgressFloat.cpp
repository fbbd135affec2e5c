/*
 * Draws the filled part of a bar by moving one edge of its quad and the matching texture edge by
 * the same fraction. The setters and load store their values and end in refresh, which has the
 * quad rebuilt and then places the lid from the finished corners. rebuild also runs its work again
 * when the root alpha changes, since that alpha is baked into the corner colours.
 */
#include "engine/ui/cProgressFloat.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/Angles.h"
#include "engine/kernel/DXColor.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

namespace Engine
{
namespace
{
}

cProgressFloat::cProgressFloat(cView* parent) : cPicture(parent) {}

cProgressFloat::cProgressFloat(const cProgressFloat& other)
    : cPicture(other), m_max_value(other.m_max_value), m_value(other.m_value), m_side(other.m_side)
{
    if (other.m_lid)
    {
        m_lid = new cPicture(*other.m_lid);
        m_lid->setParent(this);
    }
    refresh();
}

cProgressFloat::~cProgressFloat() = default;

void cProgressFloat::load(const iXML& node)
{
    cPicture::load(node);
    // Starts from the present maximum, so an absent attribute keeps it.
    float maximum = m_max_value;
    parseFloat(maximum, node.getAttribute(L"ProgressMaxValue"));
    setMaxValue(maximum);
    parseFloat(m_value, node.getAttribute(L"ProgressCurrentValue"));
    unsigned side = 0;
    parseUInt(side, node.getAttribute(L"Side"));
    setSide(int(side));
    iXML* lid = nullptr;
    if (node.getChild("Lid", lid) && lid)
    {
        m_lid = new cPicture(this);
        m_lid->load(*lid);
    }
    // The refresh inside setMaxValue came before the value, side and lid were read, so the bar is
    // built again with all of them.
    refresh();
}

void cProgressFloat::setMaxValue(float maximum)
{
    if (maximum > 0.0f)
        m_max_value = maximum;
    refresh();
}

void cProgressFloat::setValue(float value)
{
    m_value = value;
    refresh();
}

void cProgressFloat::rebuild()
{
    // Like every control, a bar follows the alpha of a fading screen as well.
    const float root_alpha = getRootAlpha();
    if (!isDirty() && root_alpha == m_built_root_alpha)
        return;
    m_built_root_alpha = root_alpha;
    normaliseAnimPosition();
    const RectF cell = frameTextureRect(getFrame(), false);
    const float du = cell.right - cell.left;
    const float dv = cell.bottom - cell.top;
    float u0 = cell.left, v0 = cell.top, u1 = cell.right, v1 = cell.bottom;

    const float w = m_size.x;
    const float h = m_size.y;
    // Corners are relative to the bar's centre, in the order top left, top right, bottom left,
    // bottom right; the cases below and refresh rely on it.
    Vector2 corner[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
    m_dirty = 0;

    // The limit is applied here and written back, not in setValue. A value of 80 built with a
    // maximum of 50 becomes 50, and raising the maximum later does not bring 80 back.
    m_value = std::clamp(m_value, 0.0f, m_max_value);
    // setMaxValue rejects zero and less, so this never divides by zero.
    float empty = 1.0f - m_value / m_max_value;
    // An upright bar's moving edge goes in whole units of the screen: a bar that fills slowly (a
    // customer's patience, a workshop's progress) then keeps its quad, and draws nothing new, for the
    // many frames in which its edge would move by a fraction of a pixel.
    const float length = (m_side == SideTop || m_side == SideBottom) ? h : w;
    // With a length of 40 and 33 of 100 filled, empty is 0.67, or 26.8 units; that rounds to 27
    // and gives 0.675. m_value itself is not rounded. Rotated bars keep the exact fraction.
    if (m_angle == 0.0f && length > 0.0f && std::isfinite(length))
        empty = std::round(empty * length) / length;
    switch (m_side)
    {
    case SideLeft:
        // With w 200 and 25 of 100 filled, empty is 0.75: the left corners move from -100 to 50,
        // leaving the rightmost 50 units.
        u0 += empty * du;
        corner[0].x += empty * w;
        corner[2].x += empty * w;
        break;
    case SideRight:
        u1 -= empty * du;
        corner[1].x -= empty * w;
        corner[3].x -= empty * w;
        break;
    case SideTop:
        v0 += empty * dv;
        corner[0].y += empty * h;
        corner[1].y += empty * h;
        break;
    case SideBottom:
        v1 -= empty * dv;
        corner[2].y -= empty * h;
        corner[3].y -= empty * h;
        break;
    default:
        break; // no fill: the whole bar
    }

    m_quad.u0 = u0;
    m_quad.v0 = v0;
    m_quad.u1 = u1;
    m_quad.v1 = v1;
    const float a = m_angle * kDegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const std::uint32_t color = DXColor(m_color.r, m_color.g, m_color.b, m_color.a * root_alpha).toARGB();
    for (int i = 0; i < 4; ++i)
    {
        // Turns the corner about the bar's centre, then moves it to the widget's position. At 90
        // degrees the middle of the right edge, (w/2, 0), lands at (0, -w/2), so positive angles
        // turn counter-clockwise on screen.
        m_quad.corner[i].x = corner[i].x * c + corner[i].y * s + m_position.x;
        m_quad.corner[i].y = -corner[i].x * s + corner[i].y * c + m_position.y;
        m_quad.corner[i].color = color;
    }
}

void cProgressFloat::refresh()
{
    // Has to come before the lid is placed, because the lid reads the corners of the rebuilt quad.
    invalidate(true);
    if (!m_lid)
        return;
    const sQuadCorner* c = m_quad.corner;
    switch (m_side)
    {
    case SideLeft:
        // The average of the edge's two corners is its middle; they are already rotated, so the
        // lid follows a turned bar.
        m_lid->setPosition(Vector2(c[0].x, (c[0].y + c[2].y) / 2));
        break;
    case SideRight:
        m_lid->setPosition(Vector2(c[1].x, (c[1].y + c[3].y) / 2));
        break;
    case SideTop:
        m_lid->setPosition(Vector2((c[0].x + c[1].x) / 2, c[0].y));
        break;
    case SideBottom:
        m_lid->setPosition(Vector2((c[2].x + c[3].x) / 2, c[2].y));
        break;
    default:
        break;
    }
}

} // namespace Engine
