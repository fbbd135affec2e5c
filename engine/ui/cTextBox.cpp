/*
 * Collects typed characters into a text line and keeps a blinking caret at the end where typing
 * goes on. Enabling the field registers a character handler with the input service; disabling or
 * destroying it removes the handler. A character passes the filter, then either shortens the text
 * or must pass the width test, and setText marks the line dirty. The bitmap layout that follows
 * measures the text and moves the caret, so between two layouts both work with the older width.
 */
#include "engine/ui/cTextBox.h"

#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cFontRenderTarget.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iInput.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/TypedCharacters.h"
#include "engine/ui/cLetter.h"
#include "platform/Window.h"

namespace Engine
{
namespace
{

constexpr wchar_t kUnderscore = 95;

// Whether the keyboard layout in use types Hebrew.
bool hebrewKeyboard()
{
    const iEngine* engine = iEngine::getInstance();
    const platform::Window* window = engine ? engine->getWindow() : nullptr;
    return window && window->keyboardLanguage() == platform::kLanguageHebrew;
}

} // namespace

cTextBox::cTextBox(cView* parent) : cTextLine(parent)
{
    // Only a default: the line's load reads the Localized key into the same field.
    m_localized = 0;
}

cTextBox::~cTextBox()
{
    // The input service holds a bare pointer to this field, so the handler must be gone before the
    // object is.
    listen(false);
}

void cTextBox::listen(bool on)
{
    iInput* input = iInput::getInstance();
    if (!input)
        return;
    // The pointer travels as void*, and onChar casts it back to cView* before going down to
    // cTextBox. Both ends must name the same class, and adding and removing must pass the same
    // pair.
    void* self = static_cast<cView*>(this);
    if (on)
        input->addCharHandler(&onChar, self);
    else
        input->removeCharHandler(&onChar, self);
}

void cTextBox::onEnable()
{
    cTextLine::onEnable();
    listen(true);
}

void cTextBox::onDisable()
{
    cTextLine::onDisable();
    listen(false);
}

void cTextBox::onAlphaChanged()
{
    // The root alpha is baked into the corner colours when the quads are built, so a change needs
    // a rebuild.
    markDirty();
    if (m_caret)
        m_caret->invalidate(false);
    cTextLine::onAlphaChanged();
}

void cTextBox::load(const iXML& node)
{
    // This already runs a layout, at which point a first load has no caret yet; that is why
    // placeCaret is called again below.
    cTextLine::load(node);
    parseFloat(m_max_length, node.getAttribute(L"MaxLength"));
    parseFloat(m_blinking_period, node.getAttribute(L"BlinkingPeriod"));

    iResourceManager* resources = iResourceManager::getInstance();
    if (!resources || m_texture_name.empty() || m_font_name.empty())
        return;
    // References of the caret's own while it is made: the line's may be gone in TrueType mode.
    cTexture* texture = cTexture::get(*resources, m_texture_name);
    cFont* font = nullptr;
    try
    {
        font = cFont::get(*resources, m_font_name);
    }
    catch (...)
    {
        // The exception skips the releases at the end, so the texture reference is given back
        // here.
        texture->decRef();
        throw;
    }

    if (!m_caret)
        m_caret = new cLetter(this);
    sGlyph glyph;
    if (font->getGlyph(kUnderscore, glyph))
    {
        const float width = float(texture->getSurfaceWidth()) * texture->getUExtent();
        const float height = float(texture->getSurfaceHeight()) * texture->getVExtent();
        // Glyph rectangles count upward and texture v counts downward: a top of 0.9 becomes v 0.1.
        m_caret->setGlyphRect(glyph.left, 1.0f - glyph.top, glyph.right, 1.0f - glyph.bottom);
        if (m_caret->getPicture() != texture)
            m_caret->setPicture(m_texture_name);
        m_caret_width = width * glyph.advance;
        m_caret->setSize(Vector2(m_multiplier * (glyph.right - glyph.left) * width,
                                 m_multiplier * (glyph.top - glyph.bottom) * height));
        m_caret->setDeep(m_deep + 20.0f);
        m_caret->setAlpha(m_color.a);
        m_caret->setLetterColor(m_color.toARGB());
        m_caret->setRenderType(m_render_type);
        m_caret->show();
        m_caret->enable();
        m_caret_visible = 1;
        m_blink_time = 0.0f;
        placeCaret();
    }
    font->decRef();
    texture->decRef();
}

void cTextBox::update()
{
    const iTime* clock = iTime::getInstance();
    m_blink_time += clock ? clock->getDelta() : 0.0f;
    // At most one switch happens per update and the excess time is dropped: with a period of 0.7
    // s, a frame of 2 s still switches once and starts again from 0.
    if (m_blink_time > m_blinking_period)
    {
        m_blink_time = 0.0f;
        if (m_caret)
        {
            if (m_caret_visible)
                m_caret->hide();
            else
                m_caret->show();
        }
        m_caret_visible = m_caret_visible ? 0 : 1;
    }
    cTextLine::update();
}

void cTextBox::layoutBitmapText()
{
    cTextLine::layoutBitmapText();
    placeCaret();
}

void cTextBox::placeCaret()
{
    if (!m_caret)
        return;
    const float width = m_text_width;
    float right = 0.0f;
    float left = 0.0f;
    switch (m_align)
    {
    case 0:
        right = width / 2.0f;
        left = -width / 2.0f;
        break;
    case 1:
        right = width;
        left = 0.0f;
        break;
    case 2:
        right = 0.0f;
        left = -width;
        break;
    default:
        return;
    }
    // The caret is placed by its centre, half its width beyond the text. For a text 100 wide and a
    // caret 10 wide, the offset to the right is 55 when centred, 105 for align 1 and 5 for align
    // 2; to the left it is -55, -5 and -105.
    const float offset = m_caret_on_the_left ? left - m_caret_width / 2.0f : right + m_caret_width / 2.0f;
    m_caret->setPosition(Vector2(m_position.x + offset, m_position.y));
}

bool cTextBox::advanceOf(wchar_t character, float& advance) const
{
    if (character == kSpace || character == kNoBreakSpace)
    {
        advance = m_space_width * m_multiplier;
        return true;
    }
    // In TrueType mode no bitmap font is loaded: the text is drawn by the system font, which measures.
    if (isTrueType())
        return cFontRenderTarget::characterAdvance(character, advance);
    sGlyph glyph;
    if (!m_font || !m_texture || !m_font->getGlyph(character, glyph))
        return false;
    advance = float(m_texture->getSurfaceWidth()) * m_texture->getUExtent() * glyph.advance;
    return true;
}

// The comparison is strict: with a limit of 200, a caret of 8 and a text of 180, an advance of 11
// fits and one of 12 is refused.
bool cTextBox::hasRoomFor(wchar_t character) const
{
    float advance = 0.0f;
    // The width of the last layout: characters typed in one frame are all tested against it.
    return advanceOf(character, advance) && m_max_length > m_caret_width + m_text_width + advance;
}

void cTextBox::typeChar(wchar_t character)
{
    // A refusal leaves text and caret side untouched and does not reach the change callback.
    if (m_char_filter && !m_char_filter(&character))
        return;

    // The caret goes back to the right unless Hebrew is being typed into a right-to-left field.
    // There a backspace keeps the side, a character from 255 up puts the caret on the left, and
    // lower ones such as digits put it on the right.
    const std::uint8_t was_on_the_left = m_caret_on_the_left;
    m_caret_on_the_left = 0;
    if (m_right_to_left && hebrewKeyboard())
    {
        if (character == kBackspace)
            m_caret_on_the_left = was_on_the_left;
        else if (character >= 255)
            m_caret_on_the_left = 1;
    }

    if (character == kBackspace)
    {
        if (!m_text.empty())
            setText(m_text.substr(0, m_text.size() - 1));
    }
    else if (character != kLineFeed && character != kCarriageReturn)
    {
        if (hasRoomFor(character))
            setText(m_text + character);
    }

    // A side change without a new text brings no layout.
    if (m_caret_on_the_left != was_on_the_left && !m_dirty)
        placeCaret();
    if (m_change_callback)
        m_change_callback(this);
}

void cTextBox::onChar(int character, void* owner)
{
    static_cast<cTextBox*>(static_cast<cView*>(owner))->typeChar(static_cast<wchar_t>(character));
}

} // namespace Engine
