/*
 * Draws a straight or once-bent arrow between two points out of five pictures: a tail, a vertical
 * and a horizontal body, a corner and a head. Loading creates the pictures and reads the two looks
 * and sizes of the tail; until then connect does nothing. Each connect sets tail and head on the
 * two points, works out the directions and lets one of the two leave functions lay the body. Since
 * the pictures are reused, every shape also hides the pieces it does not need.
 */
#include "game/economy/cArrowControl.h"

#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"

namespace
{

// Compares with exactly 0, without tolerance: a difference of 0.01 already counts as a direction
// and gives the arrow a second leg.
int sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// Centres the picture between two points and stretches it along one axis.
void stretchBetween(Engine::cPicture& picture, const Vector2& from, const Vector2& to, bool horizontal)
{
    // From (10, 20) to (110, 20) horizontally, the centre is (60, 20) and the width 100, while the
    // height is kept. The absolute difference makes the order of the points irrelevant.
    picture.setPosition(Vector2((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f));
    const Vector2 size = picture.getSize();
    picture.setSize(horizontal ? Vector2(std::fabs(to.x - from.x), size.y) : Vector2(size.x, std::fabs(to.y - from.y)));
    picture.show();
}

} // namespace

cArrowControl::cArrowControl(Engine::cView* parent) : Engine::cView(parent) {}

cArrowControl::~cArrowControl() = default;

void cArrowControl::load(const Engine::iXML& node)
{
    Engine::cView::load(node);
    // The pictures are created once; a later load reads into the same ones.
    if (!m_head)
    {
        m_head = new Engine::cPicture(this);
        m_body_v = new Engine::cPicture(this);
        m_corner = new Engine::cPicture(this);
        m_body_h = new Engine::cPicture(this);
        m_tail = new Engine::cPicture(this);
    }
    Engine::loadChild(node, "ArrowPic", *m_head);
    Engine::loadChild(node, "ArrowBodyV", *m_body_v);
    Engine::loadChild(node, "ArrowBodyH", *m_body_h);
    Engine::loadChild(node, "ArrowTail", *m_tail);
    Engine::loadChild(node, "Corner", *m_corner);
    parseVector2(m_vertical_tail_size, node.getAttribute(L"VerticalTailSize"));
    parseVector2(m_horizontal_tail_size, node.getAttribute(L"HorizontalTailSize"));
    Engine::iXML* look = nullptr;
    if (node.getChild("VerticalTailState", look) && look)
        m_vertical_tail_look.load(*look);
    if (node.getChild("HorizTailState", look) && look)
        m_horizontal_tail_look.load(*look);
}

// Can be called again at any time after load, with any pair of points, to reshape the same arrow.
void cArrowControl::connect(const Vector2& start, const Vector2& end, bool vertical_first)
{
    if (!m_head)
        return;
    m_start = start;
    m_end = end;
    m_tail->setPosition(start);
    m_head->setPosition(end);
    m_tail->show();
    m_head->show();
    const int sx = sign(end.x - start.x);
    const int sy = sign(end.y - start.y);

    // A straight arrow has one leg, whichever way it was asked to leave; pieces of an earlier shape
    // that this one does not use are hidden.
    bool vertical = vertical_first;
    // From (0, 0) to (0, 50) with vertical_first false, sx is 0 and sy is 1, so the arrow leaves
    // vertically after all.
    if (!vertical_first && sx == 0 && sy != 0)
        vertical = true;
    else if (vertical_first && sy == 0 && sx != 0)
        vertical = false;
    if (sx == 0 && sy == 0)
    {
        // Nothing to span: the tail alone, in the look of the way it was to leave.
        m_tail->assign(vertical ? m_vertical_tail_look : m_horizontal_tail_look);
        m_tail->setSize(vertical ? m_vertical_tail_size : m_horizontal_tail_size);
        m_tail->invalidate(true);
        m_tail->setInverceX(false);
        m_tail->setInverceY(false);
        m_body_h->hide();
        m_body_v->hide();
        m_corner->hide();
    }
    else if (vertical)
        leaveVertically(sx, sy);
    else
        leaveHorizontally(sx, sy);

    // Tells which way the last leg runs. From (0, 0) to (100, 50) leaving vertically, it runs
    // along x and the head keeps angle 0; leaving horizontally, it runs along y with sy 1 and the
    // head turns to 270. Only a head on a horizontal leg is mirrored, unless that leg runs towards
    // greater x.
    const bool ends_horizontally = vertical ? sx != 0 : sy == 0;
    m_head->setAngle(ends_horizontally ? 0.0f : (sy == 1 ? 270.0f : 90.0f));
    m_head->setInverceX(ends_horizontally && sx != 1);
    m_head->setInverceY(false);
}

void cArrowControl::leaveHorizontally(int sx, int sy)
{
    m_tail->assign(m_horizontal_tail_look);
    m_tail->invalidate(true);
    m_tail->setInverceX(sx == -1);
    m_tail->setInverceY(false);
    m_tail->setSize(m_horizontal_tail_size);
    // Read after setSize, because the legs are measured from the size of the tail now in use.
    const Vector2 tail = m_tail->getSize();
    const Vector2 corner = m_corner->getSize();

    // The leg begins at the tail's edge and ends at the corner's. From (0, 0) to (100, 50) with a
    // tail 20 wide and a corner 16 wide, it runs from x 10 to 92: centre 51, width 82.
    const Vector2 from(m_start.x + float(sx) * tail.x * 0.5f, m_start.y);
    const Vector2 to = sy == 0 ? Vector2(m_end.x, m_start.y) : Vector2(m_end.x - float(sx) * corner.x * 0.5f, m_start.y);
    stretchBetween(*m_body_h, from, to, true);
    // Without a height difference the leg already reaches the head; corner and vertical body may
    // still show from an earlier shape.
    if (sy == 0)
    {
        m_corner->hide();
        m_body_v->hide();
        return;
    }
    // The bend lies at the end's x and the start's y.
    m_corner->setPosition(Vector2(m_end.x, m_start.y));
    m_corner->setInverceX(sx == 1);
    m_corner->setInverceY(sy == 1);
    m_corner->show();
    // The second leg starts half a tail thickness past the bend.
    stretchBetween(*m_body_v, Vector2(m_end.x, m_start.y + float(sy) * tail.y * 0.5f), m_end, false);
}

// The counterpart of leaveHorizontally with the axes exchanged: the first leg runs along y from
// the start, the bend lies at the start's x and the end's y.
void cArrowControl::leaveVertically(int sx, int sy)
{
    m_tail->assign(m_vertical_tail_look);
    m_tail->setSize(m_vertical_tail_size);
    m_tail->invalidate(true);
    m_tail->setInverceY(sy == -1);
    m_tail->setInverceX(false);
    const Vector2 tail = m_tail->getSize();
    const Vector2 corner = m_corner->getSize();

    // From (0, 0) to (100, 50) with a tail 20 high and a corner 16 high, the leg runs from y 10 to
    // 42: centre 26, height 32.
    const Vector2 from(m_start.x, m_start.y + float(sy) * tail.y * 0.5f);
    const Vector2 to = sx == 0 ? Vector2(m_start.x, m_end.y) : Vector2(m_start.x, m_end.y - float(sy) * corner.y * 0.5f);
    stretchBetween(*m_body_v, from, to, false);
    if (sx == 0)
    {
        m_corner->hide();
        m_body_h->hide();
        return;
    }
    m_corner->setPosition(Vector2(m_start.x, m_end.y));
    // The mirroring is the reverse of leaveHorizontally, as the bend lies at the opposite corner.
    // Unmirrored, the picture joins a leg coming from smaller y to one going towards greater x.
    m_corner->setInverceX(sx == -1);
    m_corner->setInverceY(sy == -1);
    m_corner->show();
    // Starts half the tail's width beside the bend: with a tail 10 wide and an end at x 100, it
    // runs from 5 to 100 and is 95 wide.
    stretchBetween(*m_body_h, Vector2(m_start.x + float(sx) * tail.x * 0.5f, m_end.y), m_end, true);
}
