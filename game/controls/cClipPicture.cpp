/*
 * Cuts one sprite to a clip rectangle and trims its texture coordinates by the same share.
 * setPosition compares the picture's box with the clip rectangle to show or hide the control, then
 * hands the move to the base class. rebuild turns position, size, clip rectangle and colour into
 * the corners and texture range of m_quad, and clears the dirty mark.
 */
#include "game/controls/cClipPicture.h"

#include <cmath>

#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/DXColor.h"

cClipPicture::cClipPicture(Engine::cView* parent) : Engine::cControl(parent) {}

cClipPicture::~cClipPicture() = default;

void cClipPicture::setPosition(const Vector2& position)
{
    if (position != getPosition())
    {
        const Vector2 centre((m_clip.left + m_clip.right) / 2, (m_clip.top + m_clip.bottom) / 2);
        const Vector2& size = getSize();
        // Two boxes meet when their centres are no farther apart than half the sum of their sizes.
        // A clip from 0 to 100 and a picture 20 wide give 60, so x from -10 to 110 overlaps.
        const bool overlaps = std::fabs(position.x - centre.x) <= (m_clip.right - m_clip.left + size.x) / 2 &&
                              std::fabs(position.y - centre.y) <= (m_clip.bottom - m_clip.top + size.y) / 2;
        if (overlaps && !isShown())
            show();
        else if (!overlaps && isShown())
            hide();
    }
    Engine::cControl::setPosition(position);
}

void cClipPicture::rebuild()
{
    const Vector2& size = getSize();
    const Vector2& position = getPosition();
    float left = std::trunc(position.x - size.x / 2);
    float top = std::trunc(position.y - size.y / 2);
    float right = std::trunc(left + size.x);
    float bottom = std::trunc(top + size.y);

    RectF uv = m_texture;
    // Without a picture there is no texture size to cut by: the texture rectangle stays whole.
    const Engine::cTexture* picture = getPicture();
    const float texture_width = picture ? float(picture->getImageWidth()) : 0.0f;
    const float texture_height = picture ? float(picture->getImageHeight()) : 0.0f;
    const float scale = m_texture_pixel_scale;
    if (m_clip.top > top)
    {
        // The cut is measured before top moves to the clip edge. With scale 1, a texture 64 high
        // and 16 units cut off, uv.top grows by 16 / 64 = 0.25.
        if (texture_height > 0)
            uv.top += (m_clip.top - top) * scale / texture_height;
        top = std::trunc(m_clip.top);
    }
    if (m_clip.bottom < bottom)
    {
        if (texture_height > 0)
            uv.bottom -= (bottom - m_clip.bottom) * scale / texture_height;
        bottom = std::trunc(m_clip.bottom);
    }
    if (m_clip.left > left)
    {
        if (texture_width > 0)
            uv.left += (m_clip.left - left) * scale / texture_width;
        left = std::trunc(m_clip.left);
    }
    if (m_clip.right < right)
    {
        if (texture_width > 0)
            uv.right -= (right - m_clip.right) * scale / texture_width;
        right = std::trunc(m_clip.right);
    }

    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    const DXColor& colour = getColor();
    const std::uint32_t argb = DXColor(colour.r, colour.g, colour.b, colour.a * getRootAlpha()).toARGB();
    for (int i = 0; i < 4; ++i)
    {
        m_quad.corner[i].x = corners[i][0];
        m_quad.corner[i].y = corners[i][1];
        m_quad.corner[i].color = argb;
    }
    m_quad.u0 = uv.left;
    m_quad.v0 = uv.top;
    m_quad.u1 = uv.right;
    m_quad.v1 = uv.bottom;
    m_dirty = 0;
}
