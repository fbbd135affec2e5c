/*
 * Turns a string into something drawable in one of three forms: glyph quads held by the line, a
 * letter control per glyph, or one picture drawn with the system font. The constants choose
 * between the system font and a bitmap font, and load switches a bitmap line to quads. Setters
 * store a value and mark the line dirty; the next update, show or size query then runs the layout
 * of the current form. That layout also measures the text, so width and height are results of it,
 * not inputs.
 */
#include "engine/ui/cTextLine.h"

#include <algorithm>
#include <cmath>

#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cFontRenderTarget.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iConstants.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iStringManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/TypedCharacters.h"
#include "engine/ui/cLetter.h"

namespace Engine
{
namespace
{

constexpr wchar_t kTab = 9;

std::wstring translated(const std::wstring& text)
{
    iStringManager* strings = iStringManager::getInstance();
    return strings ? std::wstring(strings->translate(text)) : text;
}

// Covers the ASCII ranges only; reorderRightToLeft keeps runs of these characters in reading
// order.
bool isLatinOrDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

} // namespace

cTextLine::cTextLine(cView* parent) : cControl(parent)
{
    readConstants();
}

cTextLine::cTextLine(const cTextLine& other)
    : cControl(other), m_font_name(other.m_font_name), m_texture_name(other.m_texture_name),
      m_space_width(other.m_space_width), m_multiplier(other.m_multiplier), m_text_width(other.m_text_width),
      m_text_height(other.m_text_height), m_intersymbol(other.m_intersymbol), m_align(other.m_align),
      m_localized(other.m_localized), m_ignore_right_to_left(other.m_ignore_right_to_left)
{
    // The modes are read afresh, not copied, and must be known before the lines below: they decide
    // whether the font is shared and which path setText takes.
    readConstants();
    if (!m_true_type && other.m_font)
    {
        m_font = other.m_font;
        // The copy takes references of its own, because its destructor releases them independently
        // of the source line.
        m_font->addRef();
        m_texture = other.m_texture;
        if (m_texture)
            m_texture->addRef();
    }
    // Going through setText instead of copying the string marks the copy dirty and, in letter
    // form, gives it letters of its own.
    setText(other.m_text);
}

cTextLine::~cTextLine()
{
    releaseFontAndTexture();
}

void cTextLine::readConstants()
{
    // Without a constants service both modes stay off, which means a left-to-right bitmap text.
    bool right_to_left = false;
    bool true_type = false;
    if (iConstants* constants = iConstants::getInstance())
    {
        constants->getBool(L"game", L"RightToLeftEnable", right_to_left);
        constants->getBool(L"game", L"TTFUsage", true_type);
    }
    m_right_to_left = right_to_left && !m_ignore_right_to_left ? 1 : 0;
    m_true_type = true_type ? 1 : 0;
}

// Clearing the pointers makes a second call harmless; load relies on that when a resource fails to
// arrive and the destructor runs later.
void cTextLine::releaseFontAndTexture()
{
    if (m_font)
        m_font->decRef();
    if (m_texture)
        m_texture->decRef();
    m_font = nullptr;
    m_texture = nullptr;
}

// --- text

void cTextLine::setText(const std::wstring& text)
{
    // Translated before the comparison, since m_text holds the text as shown, not the key it came
    // from.
    const std::wstring shown = m_localized ? translated(text) : text;
    if (m_true_type)
    {
        if (shown == m_text)
            return;
        m_text = shown;
    }
    else
    {
        // Letter form needs one letter for each character the font can draw, so "ab c" takes
        // three; spaces only move the pen.
        std::size_t glyphs = 0;
        for (wchar_t character : shown)
            if (character != kSpace && m_font && m_font->hasGlyph(character))
                ++glyphs;
        if (shown == m_text)
            return;
        m_text = shown;
        if (!m_multi_sprites)
        {
            // It does not matter which letters go: the layout hands out glyphs to the remaining
            // ones from the front again.
            while (m_letters.size() > glyphs)
            {
                cLetter* letter = m_letters.front();
                m_letters.pop_front();
                // A letter may have been destroyed as a view of its own by now. A living one is
                // hidden at once because its destruction is put off.
                if (cView::exists(letter))
                {
                    letter->hide();
                    cView::destroyLater(letter);
                }
            }
            while (m_letters.size() < glyphs)
                m_letters.push_back(new cLetter(this));
        }
    }
    markDirty();
    // A disabled line gets no update, so it lays out now.
    if (isVisible() && !isEnabled())
        layoutCurrentMode();
}

std::wstring cTextLine::preparedText() const
{
    // A localized text goes through the translation again here, although setText stored a
    // translated one, so the number of glyphs can differ from what setText counted.
    std::wstring text = m_localized ? translated(m_text) : m_text;
    if (m_right_to_left)
        text = reorderRightToLeft(text);
    return text;
}

// Walks from the end to the start, copying single characters but taking each run of Latin letters
// and digits as a block. "ab 12!" becomes "!12 ab": the order of the pieces is mirrored while "12"
// and "ab" stay readable.
std::wstring cTextLine::reorderRightToLeft(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = text.size();
    while (i > 0)
    {
        --i;
        if (!isLatinOrDigit(text[i]))
        {
            out.push_back(text[i]);
            continue;
        }
        const std::size_t end = i + 1;
        while (i > 0 && isLatinOrDigit(text[i - 1]))
            --i;
        out.append(text, i, end - i);
    }
    return out;
}

bool cTextLine::hasGlyph(wchar_t character) const
{
    // No bitmap font limits the characters in this mode.
    if (m_true_type)
        return true;
    return m_font && m_font->hasGlyph(character);
}

// --- settings

void cTextLine::setTexture(const std::string& name)
{
    if (m_true_type || name == m_texture_name)
        return;
    m_texture_name = name;
    cTexture* texture = nullptr;
    iResourceManager* resources = iResourceManager::getInstance();
    // The new texture is fetched before the old one is released, so m_texture never points at a
    // texture the line has already given up.
    if (!name.empty() && resources)
        texture = cTexture::get(*resources, name);
    if (m_texture)
        m_texture->decRef();
    m_texture = texture;
    markDirty();
}

void cTextLine::setMultiplier(float multiplier)
{
    if (multiplier == m_multiplier)
        return;
    m_multiplier = multiplier;
    markDirty();
}

void cTextLine::setAlign(int align)
{
    if (align == m_align)
        return;
    m_align = align;
    markDirty();
}

void cTextLine::setAlpha(float alpha)
{
    if (alpha != m_color.a)
    {
        m_color.a = alpha;
        markDirty();
    }
    // Letters carry their own alpha and take it at once; quads have it baked into their corners
    // and wait for the rebuild the dirty mark brings.
    if (!m_multi_sprites && !m_true_type)
        for (cLetter* letter : m_letters)
            letter->setAlpha(alpha);
}

void cTextLine::setColor(const DXColor& color)
{
    // Compared in packed form, so a change too small to alter the 32-bit colour causes no new
    // layout.
    if (color.toARGB() == m_color.toARGB())
        return;
    cControl::setColor(color);
    markDirty();
}

float cTextLine::getTextWidth()
{
    // Lays out on demand, so a caller that has just set a text gets its new width without waiting
    // for an update.
    if (m_dirty)
        layoutCurrentMode();
    return m_text_width;
}

float cTextLine::getTextHeight()
{
    if (m_dirty)
        layoutCurrentMode();
    return m_text_height;
}

// --- XML

void cTextLine::load(const iXML& node)
{
    cControl::load(node);

    std::wstring text = node.getAttribute(L"String");
    expandLineBreaks(text);
    m_texture_name = wideToUtf8(node.getAttribute(L"Texture"));
    m_font_name = wideToUtf8(node.getAttribute(L"Font"));
    parseFloat(m_space_width, node.getAttribute(L"SpaceWidth"));
    parseFloat(m_multiplier, node.getAttribute(L"Multiplier"));
    readFlag(node, L"Localized", m_localized);
    parseFloat(m_intersymbol, node.getAttribute(L"Intersymbol"));
    // Reset first, so that a node without the key does not inherit the value of an earlier load.
    m_ignore_right_to_left = 0;
    readFlag(node, L"IgnoreRightToLeft", m_ignore_right_to_left);
    // Load can only switch mirroring off; it is switched on by the constants when the line is
    // constructed.
    if (m_ignore_right_to_left)
        m_right_to_left = 0;
    // Starts from 0 on each load, so a node without Align centres the text whatever was set
    // before.
    unsigned align = 0;
    parseUInt(align, node.getAttribute(L"Align"));
    m_align = int(align);
    parseDXColor(m_color, node.getAttribute(L"Color"));

    if (!m_true_type)
    {
        // The old resources go first, so that a failing load leaves the line without any.
        releaseFontAndTexture();
        if (iResourceManager* resources = iResourceManager::getInstance())
        {
            if (!m_texture_name.empty())
                m_texture = cTexture::get(*resources, m_texture_name);
            if (!m_font_name.empty())
                m_font = cFont::get(*resources, m_font_name);
        }
    }

    if (m_true_type)
    {
        setText(text);
        // Marked by hand because setText returns early for an unchanged text, while the scale,
        // font or colour may still have changed.
        markDirty();
        layoutTtfText();
        return;
    }
    // Set before setText, which would otherwise create letters that the quad form does not use.
    m_multi_sprites = 1;
    setText(text);
    markDirty();
    layoutBitmapText();
    if (isShown())
        show();
}

// --- layout

void cTextLine::layoutCurrentMode()
{
    if (m_true_type)
        layoutTtfText();
    else
        layoutBitmapText();
}

bool cTextLine::canLayoutBitmap() const
{
    // The names count as well as the pointers, since letters fetch their picture by the texture's
    // name.
    return !m_font_name.empty() && !m_texture_name.empty() && m_font && m_texture;
}

bool cTextLine::placeGlyph(wchar_t character, sGlyphPlacement& out) const
{
    sGlyph glyph;
    if (!m_font || !m_texture || !m_font->getGlyph(character, glyph))
        return false;
    // The font texture's effective size: the part of the device texture the picture covers.
    const float width = float(m_texture->getSurfaceWidth()) * m_texture->getUExtent();
    const float height = float(m_texture->getSurfaceHeight()) * m_texture->getVExtent();
    out.u0 = glyph.left;
    out.v0 = 1.0f - glyph.top;
    out.u1 = glyph.right;
    out.v1 = 1.0f - glyph.bottom;
    // Width and height include the scale, the advance does not; the layouts multiply it in when
    // they place a glyph. On a texture 256 wide, a glyph from 0.25 to 0.375 at scale 2 is 64 wide,
    // and an advance of 0.125 with Intersymbol 1 gives 32.
    out.width = m_multiplier * (glyph.right - glyph.left) * width;
    out.height = m_multiplier * (glyph.top - glyph.bottom) * height;
    out.advance = width * glyph.advance * m_intersymbol;
    return true;
}

// The shift that moves a text laid out rightward from the position to its alignment. For a width
// of 120 it is -60 for align 0, which centres it, -120 for align 2, which ends it there, and 0
// otherwise, which starts it there.
float cTextLine::alignOffset(float width) const
{
    if (m_align == 0)
        return -width / 2.0f;
    if (m_align == 2)
        return -width;
    return 0.0f;
}

void cTextLine::layoutBitmapText()
{
    // Without font or texture the dirty mark stays set, so a later update tries again.
    if (!m_dirty || !canLayoutBitmap())
        return;
    if (m_multi_sprites)
    {
        // Quads at the line's own alpha, as the draw-time rebuild makes them; the dirty mark is cleared
        // so that the draw keeps these quads (text buttons move them afterwards).
        buildMultiSprites(m_quads, getFrame(), 1.0f);
        m_dirty = 0;
        return;
    }
    layoutLetters();
}

void cTextLine::layoutLetters()
{
    m_text_width = 0.0f;
    m_text_height = 0.0f;
    float pen = 0.0f;
    const std::wstring text = preparedText();
    const std::uint32_t color = m_color.toARGB();
    auto next = m_letters.begin();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t character = text[i];
        if (character == kLineFeed || character == kCarriageReturn)
            continue;
        if (character == kSpace || character == kNoBreakSpace)
        {
            pen += m_space_width;
            m_text_width += m_multiplier * m_space_width * m_intersymbol;
            continue;
        }
        sGlyphPlacement glyph;
        // The letters were counted on the stored text; a glyph without a letter is left out.
        if (!placeGlyph(character, glyph) || next == m_letters.end())
            continue;
        cLetter* letter = *next++;
        letter->setGlyphRect(glyph.u0, glyph.v0, glyph.u1, glyph.v1);
        // Skips the fetch by name for a letter that already shows the font texture.
        if (letter->getPicture() != m_texture)
            letter->setPicture(m_texture_name);
        letter->setSize(Vector2(glyph.width, glyph.height));
        // A letter is placed by its centre, so half the advance goes before it and half after.
        // With the line at x 100, scale 2 and advances 10 and 6, the centres fall on 110 and 126
        // and the text is 32 wide; centring then shifts them to 94 and 110.
        pen += glyph.advance / 2.0f;
        letter->setPosition(Vector2(m_position.x + m_multiplier * pen, m_position.y));
        pen += glyph.advance / 2.0f;
        // The depth grows with the character's index, spaces included, so a later letter lies
        // slightly above an earlier one: index 9 is 0.09 over the line.
        letter->setDeep(m_deep + 0.01f * float(i));
        letter->setAlpha(m_color.a);
        letter->setLetterColor(color);
        letter->setRenderType(m_render_type);
        letter->show();
        letter->enable();
        m_text_width += m_multiplier * glyph.advance;
        m_text_height = std::max(m_text_height, glyph.height);
    }
    // Letters left over (a text whose translation or mirroring has fewer glyphs) show nothing.
    for (; next != m_letters.end(); ++next)
        (*next)->hide();

    // The full width is known only after the last glyph, so alignment takes a second pass.
    const float offset = alignOffset(m_text_width);
    for (cLetter* letter : m_letters)
        letter->setPosition(letter->getPosition() + Vector2(offset, 0.0f));
    m_dirty = 0;
}

void cTextLine::buildMultiSprites(std::vector<sQuad>& quads, unsigned frame, float weight)
{
    if (m_true_type)
    {
        cControl::buildMultiSprites(quads, frame, weight);
        return;
    }
    for (sQuad& quad : quads)
        quad.releaseTexture();
    quads.clear();
    quads.reserve(m_text.size());
    // Checked after the old quads are cleared, so a line that has lost its font draws nothing
    // instead of its former glyphs.
    if (!canLayoutBitmap())
        return;

    m_text_width = 0.0f;
    m_text_height = 0.0f;
    float pen = 0.0f;
    // Colour alpha, root alpha and weight are multiplied into the corners: 0.8, 0.5 and 1 give
    // 0.4. A later change of any of them shows only after a rebuild.
    const std::uint32_t color =
        DXColor(m_color.r, m_color.g, m_color.b, m_color.a * getRootAlpha() * weight).toARGB();
    for (wchar_t character : preparedText())
    {
        if (character == kLineFeed || character == kCarriageReturn)
            continue;
        // A tab advances the pen by a single space width.
        if (character == kSpace || character == kNoBreakSpace || character == kTab)
        {
            pen += m_space_width;
            m_text_width += m_multiplier * m_space_width * m_intersymbol;
            continue;
        }
        sGlyphPlacement glyph;
        if (!placeGlyph(character, glyph))
            continue;
        sQuad quad;
        quad.u0 = glyph.u0;
        quad.v0 = glyph.v0;
        quad.u1 = glyph.u1;
        quad.v1 = glyph.v1;
        const float centre_x = m_position.x + m_multiplier * (pen + glyph.advance / 2.0f);
        const float left = centre_x - glyph.width / 2.0f;
        const float top = m_position.y - glyph.height / 2.0f;
        // The corners run top-left, top-right, bottom-left, bottom-right. Text buttons take
        // corners 1 and 2 as the diagonal when they look for a glyph's centre, so the order must
        // hold.
        const float xs[4] = {left, left + glyph.width, left, left + glyph.width};
        const float ys[4] = {top, top, top + glyph.height, top + glyph.height};
        for (int i = 0; i < 4; ++i)
        {
            quad.corner[i].x = xs[i];
            quad.corner[i].y = ys[i];
            quad.corner[i].color = color;
        }
        quads.push_back(quad);
        pen += glyph.advance;
        m_text_width += m_multiplier * glyph.advance;
        m_text_height = std::max(m_text_height, glyph.height);
    }
    const float offset = alignOffset(m_text_width);
    for (sQuad& quad : quads)
        for (sQuadCorner& corner : quad.corner)
            corner.x += offset;
}

// Leaves the dirty mark as it is; a repeated call does not redraw the picture as long as the text
// is the same.
void cTextLine::layoutTtfText()
{
    if (!m_dirty)
        return;
    // Only translated, not mirrored: reorderRightToLeft serves the bitmap forms.
    const std::wstring text = m_localized ? translated(m_text) : m_text;
    if (!m_rendered)
        m_rendered = std::make_unique<cFontRenderTarget>(text);
    else if (m_rendered->getText() != text)
        m_rendered->setText(text);
    const Vector2 size(float(m_rendered->getImageWidth()), float(m_rendered->getImageHeight()));
    // The size of the rendered image replaces the one from the XML, so the picture is drawn
    // unscaled.
    setSize(size);
    m_text_width = size.x;
    m_text_height = size.y;
}

void cTextLine::buildSpriteQuad(sQuad& quad, unsigned frame, float weight)
{
    if (!m_true_type)
    {
        cControl::buildSpriteQuad(quad, frame, weight);
        return;
    }
    quad.u0 = 0.0f;
    quad.v0 = 0.0f;
    quad.u1 = 1.0f;
    quad.v1 = 1.0f;
    Vector2 anchor = m_position;
    // The quad is built around a centre, so the position is first moved by half a width when it
    // stands for the left edge (1) or the right edge (2).
    if (m_align == 1)
        anchor.x += m_size.x / 2.0f;
    else if (m_align == 2)
        anchor.x -= m_size.x / 2.0f;
    // Cut to whole units so the picture does not start between two of them. At x 100 and width 51
    // a centred text would start at 74.5 and starts at 74; with align 1 it starts at 100, with
    // align 2 at 49.
    const float left = std::trunc(anchor.x - m_size.x / 2.0f);
    const float top = std::trunc(anchor.y - m_size.y / 2.0f);
    const float xs[4] = {left, left + m_size.x, left, left + m_size.x};
    const float ys[4] = {top, top, top + m_size.y, top + m_size.y};
    const std::uint32_t color =
        DXColor(m_color.r, m_color.g, m_color.b, m_color.a * getRootAlpha() * weight).toARGB();
    for (int i = 0; i < 4; ++i)
    {
        quad.corner[i].x = xs[i];
        quad.corner[i].y = ys[i];
        quad.corner[i].color = color;
    }
}

cTexture* cTextLine::getPicture() const
{
    // The answer depends on the form: the rendered picture, which is null before the first layout,
    // the font texture for quads, or the look's own picture. No reference is added for the caller.
    if (m_true_type)
        return m_rendered.get();
    if (m_multi_sprites)
        return m_texture;
    return cState::getPicture();
}

// --- frame and lifecycle

void cTextLine::update()
{
    cControl::update();
    if (m_dirty)
        layoutCurrentMode();
}

void cTextLine::onShow()
{
    // Laid out before it joins the draw set, so a line changed while hidden appears with its
    // current text.
    layoutCurrentMode();
    if (m_true_type || m_multi_sprites)
    {
        cControl::onShow();
        return;
    }
    // Letter form: the letters are drawn as controls of their own; the line stays out of the draw set.
    cView::onShow();
}

void cTextLine::onDisable()
{
    // Updates stop once the line is disabled, so a pending change is built now or the line would
    // go on showing the old text.
    if (m_dirty)
    {
        if (m_true_type)
            layoutTtfText();
        else
            buildMultiSprites(m_quads, getFrame(), 1.0f);
    }
    cControl::onDisable();
}

} // namespace Engine
