#pragma once

#include "engine/kernel/RectF.h"
#include "engine/ui/cControl.h"

// A control whose single sprite is cut to a clip rectangle, its texture coordinates cut to match, and
// which shows or hides itself as it moves in or out of that rectangle (the glyph pictures of scrolled
// rich text). It draws no rotation, mirroring or frame grid.
class cClipPicture : public Engine::cControl
{
public:
    explicit cClipPicture(Engine::cView* parent = nullptr);
    ~cClipPicture() override;

    // Shows the picture when it overlaps the clip rectangle at the new position (touching counts) and
    // hides it otherwise, then moves it. Moving to the same place changes nothing.
    void setPosition(const Vector2& position) override;
    // Builds the cut sprite, whether dirty or not.
    void rebuild() override;

    // These take effect at the next move or rebuild.
    void setClipRect(const RectF& clip) { m_clip = clip; }
    // The part of the look's picture shown by the uncut sprite (u0, v0, u1, v1).
    void setTextureRect(const RectF& texture) { m_texture = texture; }
    // Texture pixels per screen unit.
    void setTexturePixelScale(float scale) { m_texture_pixel_scale = scale; }

    const RectF& getClipRect() const { return m_clip; }

private:
    RectF m_clip;
    float m_texture_pixel_scale = 1.0f;
    RectF m_texture = RectF::unit();
};
