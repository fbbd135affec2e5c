#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/cControl.h"

namespace Engine
{

class cFont;
class cFontRenderTarget;
class cLetter;
class cTexture;
struct sGlyph;

// One line of text: a control that turns a wide string into glyphs of a bitmap font (cFont with its
// font texture), scaled by the Multiplier, spaced by the Intersymbol factor, aligned on the line's
// position and tinted with the line's colour.
//
// Three ways of drawing:
// - multi-sprite form (MultiSprites on; every line loaded from XML): the line draws one quad per glyph
//   from its quad list, with the font texture;
// - letter form (MultiSprites off; a line made in code and never loaded): one cLetter child per glyph,
//   drawn as controls of their own; the line itself draws nothing;
// - TrueType form (constant game/TTFUsage on): the whole text is drawn by a system font into a texture
//   of its own (cFontRenderTarget) and the line draws it as one quad.
//
// Texts are stored translated: setText passes the text through the string manager when Localized is on,
// and the layouts translate the stored text once more (a text without an entry comes back unchanged).
// With the constant game/RightToLeftEnable on (and IgnoreRightToLeft off) the layouts mirror the text,
// keeping runs of Latin letters and digits in their own order. Line feeds and carriage returns are
// skipped; spaces and no-break spaces advance the pen by SpaceWidth; characters the font lacks are
// dropped.
//
// Align: 0 centred on the position, 1 starting at it, 2 ending at it.
class cTextLine : public cControl
{
public:
    // SpaceWidth 10, Multiplier 1, Intersymbol 1, Align 0, Localized; reads game/RightToLeftEnable and
    // game/TTFUsage (absent: off). Letter form.
    explicit cTextLine(cView* parent = nullptr);
    // The control part, the font and texture names, SpaceWidth, Multiplier, text size, Intersymbol,
    // Align, Localized and IgnoreRightToLeft; the constants are read again. Outside TrueType mode the copy
    // shares the other's font and texture (one more reference each). Then the other's text is set.
    cTextLine(const cTextLine& other);
    // Releases the font and the texture; the letters die with the line as its children.
    ~cTextLine() override;

    void update() override;
    // The control's keys, then String (absent: empty; "/n" becomes a line feed), Texture, Font,
    // SpaceWidth, Multiplier, Localized, Intersymbol, IgnoreRightToLeft, Align (absent: 0) and Color.
    // Outside TrueType mode the font and texture are fetched anew (a missing file throws what the
    // resource manager throws) and the line takes the multi-sprite form.
    void load(const iXML& node) override;
    void onShow() override;
    void onDisable() override;
    // Stores the alpha and, in letter form, gives it to every letter.
    void setAlpha(float alpha) override;
    // Marks the line dirty only when the colour differs as a 32-bit colour.
    void setColor(const DXColor& color) override;
    // TrueType form: the quad of the rendered text; otherwise the control's own.
    void buildSpriteQuad(sQuad& quad, unsigned frame, float weight) override;
    // Bitmap forms: one quad per glyph; TrueType form: the control's own (one quad).
    void buildMultiSprites(std::vector<sQuad>& quads, unsigned frame, float weight) override;
    // The font texture (multi-sprite form) or the rendered text (TrueType form); in letter form the
    // look's own picture.
    cTexture* getPicture() const override;

    virtual const std::string& getTextureName() const { return m_texture_name; }
    // Ignored in TrueType mode and for the current name; otherwise the font texture is replaced.
    virtual void setTexture(const std::string& name);
    virtual float getMultiplier() const { return m_multiplier; }
    virtual void setMultiplier(float multiplier);
    virtual int getAlign() const { return m_align; }
    virtual void setAlign(int align);
    // The laid-out text's width / height (the tallest glyph), scaled; lays out first when dirty.
    virtual float getTextWidth();
    virtual float getTextHeight();
    virtual bool isLocalized() const { return m_localized != 0; }
    // Takes effect with the next text; nothing is laid out again.
    virtual void setLocalized(bool localized) { m_localized = localized ? 1 : 0; }
    // The bitmap layout of the current form, when dirty and both names are set.
    virtual void layoutBitmapText();
    // The TrueType layout, when dirty: draws the text into the rendered-text texture and takes its size.
    virtual void layoutTtfText();

    // Stores the text (translated when Localized); nothing happens when it equals the stored text. In
    // letter form the letters follow the glyph count (surplus letters from the front of the list are
    // deleted later, new ones appended). A line that is visible but disabled lays out at once.
    void setText(const std::wstring& text);
    // The stored (translated) text.
    const std::wstring& getText() const { return m_text; }
    float getSpaceWidth() const { return m_space_width; }
    float getIntersymbol() const { return m_intersymbol; }
    const std::string& getFontName() const { return m_font_name; }
    // The bitmap font, or null (TrueType mode, or no font named).
    cFont* getFont() const { return m_font; }
    // True in TrueType mode; otherwise whether the font has the character.
    bool hasGlyph(wchar_t character) const;
    bool isTrueType() const { return m_true_type != 0; }
    bool isRightToLeft() const { return m_right_to_left != 0; }
    const std::list<cLetter*>& getLetters() const { return m_letters; }

    // The text mirrored character by character, runs of ASCII letters and digits kept left to right.
    static std::wstring reorderRightToLeft(const std::wstring& text);

protected:
    // Where one glyph goes: its texture rectangle (u, v of the top left and bottom right corners), its
    // scaled size and its unscaled pen advance (Intersymbol applied).
    struct sGlyphPlacement
    {
        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
        float width = 0.0f;
        float height = 0.0f;
        float advance = 0.0f;
    };

    // The stored text as the layouts draw it: translated again when Localized, mirrored for
    // right-to-left.
    std::wstring preparedText() const;
    // The placement of the character's glyph; false when the font lacks it (or there is no font or
    // texture).
    bool placeGlyph(wchar_t character, sGlyphPlacement& out) const;
    // The offset that aligns a text of the width: -width/2 (Align 0), -width (Align 2), else 0.
    float alignOffset(float width) const;
    // Whether the bitmap layout has what it needs: both names and both resources.
    bool canLayoutBitmap() const;

    std::list<cLetter*> m_letters;
    std::wstring m_text;
    std::string m_font_name;
    std::string m_texture_name;
    float m_space_width = 10.0f;
    float m_multiplier = 1.0f;
    float m_text_width = 0.0f;
    float m_text_height = 0.0f;
    float m_intersymbol = 1.0f;
    int m_align = 0;
    std::uint8_t m_localized = 1;
    cFont* m_font = nullptr;
    cTexture* m_texture = nullptr;
    // The rendered text of the TrueType form, owned by the line.
    std::unique_ptr<cFontRenderTarget> m_rendered;
    std::uint8_t m_right_to_left = 0;
    std::uint8_t m_ignore_right_to_left = 0;
    std::uint8_t m_true_type = 0;

private:
    void readConstants();
    void releaseFontAndTexture();
    void layoutLetters();
    void layoutCurrentMode();
};

} // namespace Engine
