/*
 * Gives a button a caption whose glyph quads can fly apart and gather again. setState chooses the
 * scattered or the gathered targets and starts the motion; the caption's update then moves the
 * quads a little each frame until all are on target. The motion edits the quads the line's layout
 * built, so a fresh layout puts them back on the line. Loading fills a colour, an offset and a
 * scale for each state, with the line's own values as the fallback for colour and scale.
 */
#include "engine/ui/cTextButtonT.h"

#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"

namespace Engine
{
namespace
{

// A glyph this close to its target counts as on it: the corners are moved in floats, and their mean
// need not come out exactly on the target.
constexpr float kOnTarget = 1.0e-3f;

bool isButtonState(int state)
{
    return state >= cButtonPrototype::StateDisabled && state <= cButtonPrototype::StatePressed;
}

} // namespace

// --- caption

template <class B, class L> cTextButtonT<B, L>::cBtnText::cBtnText(cView* parent) : L(parent)
{
    // Until the layout gives them, every state shows the line as it is.
    for (int state = 0; state < 4; ++state)
    {
        m_state_colors[state] = this->getColor();
        m_state_multipliers[state] = this->getMultiplier();
    }
}

template <class B, class L>
cTextButtonT<B, L>::cBtnText::cBtnText(const cBtnText& other)
    : L(other), m_scatter(other.m_scatter), m_offset(other.m_offset), m_speed(other.m_speed), m_moving(0)
{
    for (int state = 0; state < 4; ++state)
    {
        m_state_colors[state] = other.m_state_colors[state];
        m_state_offsets[state] = other.m_state_offsets[state];
        m_state_multipliers[state] = other.m_state_multipliers[state];
    }
}

template <class B, class L> void cTextButtonT<B, L>::cBtnText::update()
{
    // The line's update comes first because a dirty line rebuilds its quads there, which would
    // wipe out a step already made.
    L::update();
    if (!m_moving)
        return;
    const iTime* clock = iTime::getInstance();
    if (!stepGlyphs(clock ? clock->getDelta() : 0.0f))
        m_moving = 0;
}

template <class B, class L> bool cTextButtonT<B, L>::cBtnText::stepGlyphs(float dt)
{
    const float line = this->m_position.y;
    const float step = dt * m_speed;
    bool moved = false;
    std::size_t index = 0;
    for (sQuad& quad : this->m_quads)
    {
        float target = line;
        // Neighbours part in opposite directions: with the line at y 300 and an offset of 100,
        // glyph 0 heads for 400 and glyph 1 for 200.
        if (m_scatter)
            target += index % 2 == 0 ? m_offset : -m_offset;
        // Counted before the on-target test, so a glyph that has arrived does not change the
        // direction of those after it.
        ++index;
        // The centre from the top-right and the bottom-left corner.
        const float centre = (quad.corner[1].y + quad.corner[2].y) / 2.0f;
        if (std::fabs(target - centre) <= kOnTarget)
            continue;
        // Also set for the step that lands on the target, so the motion ends one update later,
        // when no glyph needs moving.
        moved = true;
        // At speed 200 and a frame of 0.1 s the step is 20: a centre at 300 heading for 400 goes
        // to 320, while one at 390 would reach 410, changes sides and is set to 400.
        float next = centre + (target > centre ? step : -step);
        // A step that reaches or passes the target ends on it.
        if ((target - next > 0.0f) != (target - centre > 0.0f) || target == next)
            next = target;
        // All four corners move by the same amount, so the glyph keeps its size and its x.
        const float shift = next - centre;
        for (sQuadCorner& corner : quad.corner)
            corner.y += shift;
    }
    return moved;
}

template <class B, class L> void cTextButtonT<B, L>::cBtnText::load(const iXML& node)
{
    L::load(node);
    parseFloat(m_offset, node.getAttribute(L"Offset"));
    parseFloat(m_speed, node.getAttribute(L"Speed"));

    // The normal state always shows the line's own colour.
    const DXColor line_color = this->getColor();
    // Filled for all states first, so that a state without a key of its own keeps the line's
    // colour.
    for (int state = 0; state < 4; ++state)
        m_state_colors[state] = line_color;
    parseDXColor(m_state_colors[cButtonPrototype::StateDisabled], node.getAttribute(L"color_disabled"));
    parseDXColor(m_state_colors[cButtonPrototype::StateHover], node.getAttribute(L"color_hover"));
    parseDXColor(m_state_colors[cButtonPrototype::StatePressed], node.getAttribute(L"color_pressed"));

    Vector2 offset;
    // This key is the shared shift of the caption for the states; the scatter distance read above
    // is spelled with a capital O.
    parseVector2(offset, node.getAttribute(L"offset"));
    for (Vector2& state_offset : m_state_offsets)
        state_offset = offset;
    parseVector2(m_state_offsets[cButtonPrototype::StateDisabled], node.getAttribute(L"offset_disabled"));
    parseVector2(m_state_offsets[cButtonPrototype::StateHover], node.getAttribute(L"offset_hover"));
    parseVector2(m_state_offsets[cButtonPrototype::StatePressed], node.getAttribute(L"offset_pressed"));

    // Without a Multiplier every state keeps the line's own scale (the line read the same key, default
    // 1), so that a caption never shrinks to nothing at its first state change.
    const float multiplier = this->getMultiplier();
    for (float& state_multiplier : m_state_multipliers)
        state_multiplier = multiplier;
    parseFloat(m_state_multipliers[cButtonPrototype::StateDisabled],
               node.getAttribute(L"Multiplier_disabled"));
    parseFloat(m_state_multipliers[cButtonPrototype::StateHover], node.getAttribute(L"Multiplier_hover"));
    parseFloat(m_state_multipliers[cButtonPrototype::StatePressed], node.getAttribute(L"Multiplier_pressed"));
}

// --- button

template <class B, class L> cTextButtonT<B, L>::cTextButtonT(cView* parent) : B(parent)
{
    m_caption = new cBtnText(this);
}

template <class B, class L>
cTextButtonT<B, L>::cTextButtonT(const cTextButtonT& other) requires std::is_same_v<B, cButton>
    : B(other), m_use_text_position(other.m_use_text_position)
{
    // The caption's copy constructor takes no parent, so the copy is attached to the new button
    // afterwards.
    m_caption = new cBtnText(*other.m_caption);
    m_caption->setParent(this);
}

template <class B, class L> void cTextButtonT<B, L>::setState(int state)
{
    B::setState(state);
    if (!isButtonState(state) || !m_caption)
        return;
    // Hover is the one state that scatters. The motion is started even if the glyphs are already
    // in place; the next update then finds nothing to move and stops it.
    m_caption->setScatter(state == cButtonPrototype::StateHover);
    m_caption->setMoving(true);
}

template <class B, class L> void cTextButtonT<B, L>::setAlpha(float alpha)
{
    B::setAlpha(alpha);
    if (m_caption)
        m_caption->setAlpha(alpha);
}

template <class B, class L> void cTextButtonT<B, L>::load(const iXML& node)
{
    B::load(node);
    iXML* text = nullptr;
    if (node.getChild("Text", text) && text)
        m_caption->load(*text);
    bool use_text_position = m_use_text_position != 0;
    m_use_text_position = parseBool(use_text_position, node.getAttribute(L"UseTextPosition")) ? 1 : 0;
    // Position and depth are set after the caption's own load, otherwise the values of its XML
    // would win. A button at depth 10 gets its caption at 11.
    if (!m_use_text_position)
        m_caption->setPosition(this->getPosition());
    m_caption->setDeep(this->getDeep() + 1.0f);
    this->markDirty();
}

template <class B, class L> void cTextButtonT<B, L>::setText(const std::wstring& text)
{
    if (text != m_caption->getText())
        m_caption->setText(text);
}

// The member bodies live in this source file and the header declares these two instantiations
// extern, so another pair of button and line class needs an entry in both places.
template class cTextButtonT<cAnimButton, cTextLine>;
template class cTextButtonT<cButton, cTextLine>;

} // namespace Engine
