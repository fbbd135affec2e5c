#pragma once

#include <cstdint>

#include "engine/kernel/RectF.h"
#include "engine/ui/cPicture.h"

namespace Engine
{

// One glyph drawn as a picture of its own: the part of its picture (a font texture) that the glyph
// occupies, in a 32-bit colour of its own whose alpha is replaced by the letter's draw alpha. Text lines
// use letters in their letter form; the edit field uses one as its caret.
//
// The letter is always drawn upright and unmirrored: its quad is the rectangle of its size centred on its
// position.
class cLetter : public cPicture
{
public:
    // Texture rectangle (0, 0, 1, 1), colour opaque white.
    explicit cLetter(cView* parent = nullptr);

    // The glyph's colour as 0xAARRGGBB. (cControl's getColor / setColor keep the control's tint.)
    virtual std::uint32_t getLetterColor() const { return m_letter_color; }
    // Marks the letter dirty when the colour differs.
    virtual void setLetterColor(std::uint32_t argb);
    // The part of the picture the glyph occupies: left u, top v, right u, bottom v.
    virtual const RectF& getGlyphRect() const { return m_glyph_rect; }
    // Marks the letter dirty when any value differs.
    virtual void setGlyphRect(float left, float top, float right, float bottom);

    // The glyph quad (when dirty or the root alpha changed).
    void rebuild() override;

private:
    RectF m_glyph_rect{0.0f, 0.0f, 1.0f, 1.0f};
    std::uint32_t m_letter_color = 0xFFFFFFFF;
    float m_built_root_alpha = -1.0f;
};

} // namespace Engine
