#pragma once

#include <string>

#include "engine/devices/graphics/cTexture.h"

namespace Engine
{

// A texture holding one line of text drawn with an installed system font (resource kind 7, never
// loaded from a file): white text whose alpha is its coverage, to be tinted by the quad colour. Used by
// text lines when the game's TrueType option is on, for text that no bitmap font covers.
//
// The text is drawn bold at 10 points (13 pixels at 96 dots per inch) with the face "Curier New", which
// the system stand-in replaces by DejaVu Sans Mono when it is not installed. The texture is exactly as
// large as the drawn line (its full height and every pixel any glyph reaches); its image, surface and
// quad sizes are that size. An empty text has no device texture and the size 1 x 1.
//
// The texture is made again after a lost device by drawing the text again. It is not counted in the
// renderer's texture memory, and it is owned by whoever made it (it is not cached by the resource
// manager). A text that cannot be drawn (no font file at all) leaves the empty 1 x 1 texture and is
// reported to the "error" log.
class cFontRenderTarget final : public cTexture
{
public:
    static constexpr const char* kFaceName = "Curier New";
    static constexpr unsigned kPixelHeight = 13;

    // Draws the text at once.
    explicit cFontRenderTarget(const std::wstring& text);

    // Whether the system font these textures are drawn with has a glyph of its own for the character,
    // and how far (in pixels) it moves the pen; false when it has none or no font can be opened.
    static bool characterAdvance(wchar_t character, float& advance);

    int getKind() const override { return ResourceKind::kTextTexture; }
    // Draws the text again.
    void reload() override;

    // Replaces the text and draws it.
    virtual void setText(const std::wstring& text);
    // Drops the device texture and draws the text into a new one.
    virtual void render();

    const std::wstring& getText() const { return m_text; }

    void restoreDeviceObjects() override;

private:
    std::wstring m_text;
};

} // namespace Engine
