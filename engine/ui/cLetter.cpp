/*
 * Keeps a glyph's colour and texture rectangle and turns them, with the inherited size, position
 * and alpha, into four coloured vertices. The setters only store a changed value and mark the
 * letter dirty; rebuild() does the work later and clears the mark.
 */
#include "engine/ui/cLetter.h"

#include "engine/kernel/DXColor.h"

namespace Engine
{

cLetter::cLetter(cView* parent) : cPicture(parent) {}

void cLetter::setLetterColor(std::uint32_t argb)
{
    if (argb == m_letter_color)
        return;
    m_letter_color = argb;
    markDirty();
}

void cLetter::setGlyphRect(float left, float top, float right, float bottom)
{
    const RectF rect(left, top, right, bottom);
    if (rect.left == m_glyph_rect.left && rect.top == m_glyph_rect.top && rect.right == m_glyph_rect.right &&
        rect.bottom == m_glyph_rect.bottom)
        return;
    m_glyph_rect = rect;
    markDirty();
}

void cLetter::rebuild()
{
    const float root_alpha = getRootAlpha();
    // The root alpha is not set through this class's setters, so a change of it leaves the dirty
    // mark alone; comparing it with the value last built in catches that case.
    if (!isDirty() && root_alpha == m_built_root_alpha)
        return;
    m_quad.u0 = m_glyph_rect.left;
    m_quad.v0 = m_glyph_rect.top;
    m_quad.u1 = m_glyph_rect.right;
    m_quad.v1 = m_glyph_rect.bottom;
    const float half_width = m_size.x / 2.0f;
    const float half_height = m_size.y / 2.0f;
    // The two tables are read in pairs, giving the corners (-,-), (+,-), (-,+), (+,+). A size of
    // 10 by 20 puts corner 1 at (+5, -10) from the position.
    const float xs[4] = {-half_width, half_width, -half_width, half_width};
    const float ys[4] = {-half_height, -half_height, half_height, half_height};
    // The letter's own colour with its draw alpha (the alpha set on it times the root alpha).
    DXColor tint = DXColor::fromARGB(m_letter_color);
    tint.a = m_color.a * root_alpha;
    const std::uint32_t color = tint.toARGB();
    for (int i = 0; i < 4; ++i)
    {
        m_quad.corner[i].x = m_position.x + xs[i];
        m_quad.corner[i].y = m_position.y + ys[i];
        m_quad.corner[i].color = color;
    }
    m_built_root_alpha = root_alpha;
    m_dirty = 0;
}

} // namespace Engine
