/*
 * Runs a slider control: a press on the track or on its knob leads to startDrag, and update then
 * calls followCursor until endDrag. Two opposite mappings share fractionOf and trackEnds:
 * followCursor turns a cursor place into a value, placeSlider turns the value into a knob place.
 * m_dragging keeps the start and end reports paired, and m_value is stored before it is reported.
 * followCursor and the release handlers hold a lifeCheck, because a callback can destroy the box.
 */
#include "engine/ui/cScrollBox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"

namespace Engine
{
namespace
{

// Where value lies between from and to, 0 ... 1 inside; 0 for a span of nothing.
float fractionOf(float value, float from, float to)
{
    const float span = to - from;
    if (span == 0.0f || !std::isfinite(span))
        return 0.0f;
    // Not limited to 0 ... 1, and a falling span works too: 3 between 10 and 0 gives -7 / -10 =
    // 0.7.
    return (value - from) / span;
}

std::string numberText(float value)
{
    std::string text = std::to_string(value);
    // std::to_string writes six decimals. 12.500000 becomes 12.5; 100.000000 is cut back to its
    // point, which the next step drops, so the zeros of 100 stay.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

cScrollBox::cSlider::cSlider(cScrollBox* box) : cButton(box), m_box(box) {}

void cScrollBox::cSlider::onMouseDown()
{
    cButton::onMouseDown();
    if (getState() == StatePressed)
        m_box->startDrag();
}

void cScrollBox::cSlider::onMouseUp()
{
    // The button's release can run code that destroys the knob, and m_box is a member of it: it
    // may be read only while the knob lives.
    const sLifeCheck self = lifeCheck();
    cButton::onMouseUp();
    if (self.alive())
        m_box->endDrag();
}

void cScrollBox::cSlider::onHide()
{
    m_box->endDrag();
    cButton::onHide();
}

void cScrollBox::cSlider::onDisable()
{
    m_box->endDrag();
    cButton::onDisable();
}

cScrollBox::cScrollBox(cView* parent) : cButton(parent), m_slider(new cSlider(this)) {}

cScrollBox::~cScrollBox()
{
    delete m_slider;
}

void cScrollBox::load(const iXML& node)
{
    cButton::load(node);
    iXML* slider = nullptr;
    if (node.getChild("Slider", slider) && slider)
        m_slider->load(*slider);
    parseFloat(m_max, node.getAttribute(L"Max"));
    parseFloat(m_min, node.getAttribute(L"Min"));
    parseFloat(m_value, node.getAttribute(L"Value"));
    m_layout = LayoutHorizontal;
    parseInt(m_layout, node.getAttribute(L"Layout"));

    // Named by its place and picture: the layout's element does not know its file.
    const std::string which = "Scroll box at (" + numberText(m_position.x) + ", " + numberText(m_position.y) +
                              ") with picture \"" + wideToNarrow(node.getAttribute(L"Picture")) + "\": ";
    if (m_max == m_min)
        logUiError(which + "Max equals Min (" + numberText(m_min) +
                   "); the slider stays at the start of the track.");
    float lo = 0.0f, hi = 0.0f;
    if (trackEnds(lo, hi) && lo == hi)
        logUiError(which + "the track has no length; the slider stays at its centre.");
    placeSlider();
}

void cScrollBox::update()
{
    if (m_dragging)
        followCursor();
}

void cScrollBox::followCursor()
{
    float lo = 0.0f, hi = 0.0f;
    if (!trackEnds(lo, hi))
        return;
    const Vector2 point = cursor();
    const float along = std::fabs(m_layout == LayoutHorizontal ? point.x : point.y);
    // A negative size would swap the two ends, and std::clamp needs its lower bound first.
    const float t = std::clamp(along, std::min(lo, hi), std::max(lo, hi));
    const float value = m_min + (m_max - m_min) * fractionOf(t, lo, hi);
    if (value == m_value)
        return;
    // Stored before the report, so getValue already gives the new value inside the callback. If
    // the callback calls setValue, the knob is placed below by that value instead.
    m_value = value;
    const sLifeCheck self = lifeCheck();
    if (m_value_callback)
        m_value_callback(this, value);
    if (self.alive())
        placeSlider();
}

void cScrollBox::onDisable()
{
    endDrag();
    cButton::onDisable();
}

void cScrollBox::onMouseDown()
{
    cButton::onMouseDown();
    if (getState() != StatePressed)
        return;
    // startDrag runs the drag callback, which may destroy the box or end the dragging again; both
    // are checked before the cursor is followed.
    const sLifeCheck self = lifeCheck();
    startDrag();
    // A quick click can be released before the next update: the knob goes to the cursor at once.
    if (self.alive() && m_dragging)
        followCursor();
}

void cScrollBox::onMouseUp()
{
    const sLifeCheck self = lifeCheck();
    cButton::onMouseUp();
    if (self.alive())
        endDrag();
}

void cScrollBox::setValue(float value)
{
    m_value = value;
    placeSlider();
}

void cScrollBox::setValueAndRange(float value, float minimum, float maximum)
{
    m_value = value;
    m_min = minimum;
    m_max = maximum;
    placeSlider();
}

void cScrollBox::placeSlider()
{
    float lo = 0.0f, hi = 0.0f;
    if (!trackEnds(lo, hi))
        return;
    // A track centred at x 200 and 100 wide runs from 150 to 250. With the range 0 ... 10, value
    // 2.5 puts the knob at 175, and value 12 puts it past the end, at 270.
    const float place = lo + fractionOf(m_value, m_min, m_max) * (hi - lo);
    Vector2 position = m_position;
    (m_layout == LayoutHorizontal ? position.x : position.y) = place;
    m_slider->setPosition(position);
}

void cScrollBox::startDrag()
{
    if (m_dragging)
        return;
    m_dragging = 1;
    if (m_drag_callback)
        m_drag_callback(this, true);
}

void cScrollBox::endDrag()
{
    if (!m_dragging)
        return;
    // Cleared before the report: if the callback disables the box, this method is entered again,
    // finds no dragging and returns, so one drag gives one end report.
    m_dragging = 0;
    if (m_drag_callback)
        m_drag_callback(this, false);
}

bool cScrollBox::trackEnds(float& lo, float& hi) const
{
    // load and setLayout store the layout number unchecked; with any other number the knob is
    // neither placed nor moved by the cursor.
    if (m_layout != LayoutHorizontal && m_layout != LayoutVertical)
        return false;
    const float centre = m_layout == LayoutHorizontal ? m_position.x : m_position.y;
    const float half = (m_layout == LayoutHorizontal ? m_size.x : m_size.y) / 2.0f;
    lo = centre - half;
    hi = centre + half;
    return true;
}

} // namespace Engine
