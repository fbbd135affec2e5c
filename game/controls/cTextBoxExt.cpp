/*
 * An editable text box that wraps its text into line views and shows a blinking cursor picture at
 * the caret. The text and the caret index are the state; the line views are derived from them, and
 * layout() rebuilds them all after each edit, caret move or change of focus. Input reaches static
 * handlers that get the box as their owner pointer, registered by listen() while the box is
 * enabled. load() has to come first, as layout() does nothing without the font, texture, prototype
 * and cursor.
 */
#include "game/controls/cTextBoxExt.h"

#include <utility>

#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iInput.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/FrameTime.h"

namespace
{
// Key codes pressed (256 + key): Left, Right and Delete.
constexpr int kLeftPressed = Engine::InputCode::kKeyPressed + 0xCB;
constexpr int kRightPressed = Engine::InputCode::kKeyPressed + 0xCD;
constexpr int kDeletePressed = Engine::InputCode::kKeyPressed + 0xD3;
} // namespace

cTextBoxExt::cTextBoxExt(Engine::cView* parent) : Engine::cView(parent) {}

cTextBoxExt::~cTextBoxExt()
{
    // No disable notification comes on deletion, so the handlers go here.
    listen(false);
    // The box holds one reference each to the font and the texture from load(), which also
    // releases the previous pair before fetching a new one.
    if (m_font)
        m_font->decRef();
    if (m_texture)
        m_texture->decRef();
}

void cTextBoxExt::load(const Engine::iXML& node)
{
    Engine::cView::load(node);
    // The prototype and the cursor are siblings of the box, not its children; emitLine() puts the
    // text lines under the same parent.
    m_proto = new Engine::cTextLine(getParent());
    m_cursor = new Engine::cPicture(getParent());
    Engine::iXML* child = nullptr;
    if (node.getChild("Proto", child))
        m_proto->load(*child);
    if (node.getChild("Cursor", child))
        m_cursor->load(*child);
    m_cursorWidth = m_cursor->getSize().x;
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
    {
        if (m_font)
            m_font->decRef();
        if (m_texture)
            m_texture->decRef();
        m_font = nullptr;
        m_texture = nullptr;
        // Both names are needed. If either is empty, both pointers stay null, measureText()
        // returns 0 and layout() returns at once.
        if (!m_proto->getFontName().empty() && !m_proto->getTextureName().empty())
        {
            m_texture = Engine::cTexture::get(*resources, m_proto->getTextureName());
            m_font = Engine::cFont::get(*resources, m_proto->getFontName());
        }
    }
    // The lines are copies of the prototype, so measuring has to use its scale and space width for
    // the wrapping to match.
    m_multiplier = m_proto->getMultiplier();
    m_spaceWidth = m_proto->getSpaceWidth();
    parseVector2(m_size, node.getAttribute(L"size"));
    parseVector2(m_position, node.getAttribute(L"position"));
    m_width = m_size.x;
    node.getChildText("Text", m_text);
    parseInt(m_rows, node.getAttribute(L"row"));
    parseFloat(m_interlinear, node.getAttribute(L"interlinear"));
    parseFloat(m_blinkPeriod, node.getAttribute(L"blinkPeriod"));
    bool focus = m_defaultFocus != 0;
    parseBool(focus, node.getAttribute(L"defaultFocus"));
    m_defaultFocus = focus ? 1 : 0;
    parseInt(m_maxLength, node.getAttribute(L"MaxLength"));
    m_focused = m_defaultFocus;
    layout();
}

void cTextBoxExt::setText(const std::wstring& text)
{
    // An equal text leaves the caret alone and calls no change handler, which also ends the
    // recursion if a handler sets the same text again.
    if (text == m_text)
        return;
    m_text = text;
    m_caretIndex = int(m_text.size());
    layout();
    if (m_onChange)
        m_onChange(this);
}

void cTextBoxExt::update()
{
    if (!m_cursor)
        return;
    if (m_cursorPlaced && m_focused)
    {
        m_blinkTime += frameTime();
        // The cursor toggles once per period, so a full on and off cycle takes two. layout() sets
        // the time back to 0, which keeps the cursor visible while the user types or moves the
        // caret.
        if (m_blinkTime >= m_blinkPeriod)
        {
            m_blinkTime = 0.0f;
            m_cursor->setVisible(!m_cursor->isShown());
        }
    }
    else
    {
        // layout() shows the cursor wherever the caret has a place, even without focus; this hides
        // it again on the next update.
        m_cursor->hide();
    }
}

void cTextBoxExt::onEnable()
{
    listen(true);
    Engine::cView::onEnable();
}

void cTextBoxExt::onDisable()
{
    listen(false);
    Engine::cView::onDisable();
}

void cTextBoxExt::listen(bool on)
{
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input)
        return;
    // One table serves both adding and removing, so every code, handler and owner registered here
    // is also taken back. A new key belongs in this table.
    const std::pair<int, Engine::iInput::KeyHandler> keys[] = {
        {Engine::InputCode::kMousePressed, &cTextBoxExt::onPrimaryPress},
        {kLeftPressed, &cTextBoxExt::onLeft},
        {kRightPressed, &cTextBoxExt::onRight},
        {kDeletePressed, &cTextBoxExt::onDelete}};
    for (const auto& [code, handler] : keys)
        on ? void(input->addKeyHandler(code, handler, this))
           : void(input->removeKeyHandler(code, handler, this));
    if (on)
        input->addCharHandler(&cTextBoxExt::onCharacter, this);
    else
        input->removeCharHandler(&cTextBoxExt::onCharacter, this);
}

float cTextBoxExt::measureText(const std::wstring& text) const
{
    if (!m_font || !m_texture)
        return 0.0f;
    // Glyph advances are fractions of the used part of the texture. A surface 256 wide with a U
    // extent of 0.5 gives 128, so an advance of 0.125 measures 16 before the multiplier.
    const float image_width = float(m_texture->getSurfaceWidth()) * m_texture->getUExtent();
    float width = 0.0f;
    for (const wchar_t character : text)
    {
        Engine::sGlyph glyph;
        // Spaces take their width from the prototype instead of a glyph. A character for which the
        // font has no glyph adds nothing.
        if (character == L' ')
            width += m_spaceWidth * m_multiplier;
        else if (m_font->getGlyph(character, glyph))
            width += glyph.advance * image_width * m_multiplier;
    }
    return width;
}

void cTextBoxExt::emitLine(std::size_t first, std::size_t end, const Vector2& pen)
{
    auto* line = new Engine::cTextLine(*m_proto);
    line->setParent(m_proto->getParent());
    line->setPosition(pen);
    // The end is excluded. The piece can include the space or line feed that closed the line, so
    // the lines together hold every character of the text.
    line->setText(m_text.substr(first, end - first));
    line->show();
    m_lines.push_back(line);
}

void cTextBoxExt::layout()
{
    if (!m_font || !m_texture || !m_proto || !m_cursor)
        return;
    for (Engine::cTextLine* line : m_lines)
        Engine::cView::destroyLater(line);
    // Forgetting the old lines at once keeps a later layout from handing them over for destruction
    // twice.
    m_lines.clear();

    // The position is the centre of the box. The pen starts at the left edge, half a line spacing
    // below the top: position (200, 100), size (120, 60) and spacing 20 give (140, 80), and the
    // next line is at y 100.
    Vector2 pen = m_position - m_size / 2.0f;
    pen.y += m_interlinear / 2.0f;
    if (m_text.empty())
    {
        m_cursor->setPosition(Vector2(pen.x + m_cursorWidth / 2.0f, pen.y));
        m_cursor->show();
        m_blinkTime = 0.0f;
        m_cursorPlaced = 1;
        return;
    }

    const std::size_t size = m_text.size();
    const std::size_t caret = std::size_t(m_caretIndex < 0 ? 0 : m_caretIndex);
    bool caret_found = false;
    std::size_t caret_first = 0;
    Vector2 caret_pen;
    // Notes the line from first to end (excluded) when the caret stands on it.
    auto emit = [&](std::size_t first, std::size_t end, bool last_line)
    {
        if (!caret_found && first <= caret && (caret + 1 <= end || (last_line && caret <= end)))
        {
            caret_found = true;
            caret_first = first;
            caret_pen = pen;
        }
        emitLine(first, end, pen);
    };

    // start is the first character of the line being built, search is where the next delimiter is
    // looked for, and last_space is the latest space up to which the line is known to fit.
    std::size_t start = 0;
    std::size_t search = 0;
    std::size_t last_space = std::wstring::npos;
    for (;;)
    {
        const std::size_t delimiter = m_text.find_first_of(L" \n", search);
        // The run includes its delimiter, so a trailing space counts towards the width.
        const std::size_t run_end = delimiter == std::wstring::npos ? size : delimiter + 1;
        if (measureText(m_text.substr(start, run_end - start)) > m_width)
        {
            std::size_t end = 0;
            if (last_space != std::wstring::npos)
            {
                // Breaks behind the last space that fitted. With room for six equally wide
                // characters, "aa bb cc" fits up to "aa bb ", the next run makes eight, and "cc"
                // starts the second line.
                end = last_space + 1;
            }
            else
            {
                // One word wider than the box: as much of it as fits.
                std::size_t count = 0;
                while (start + count < run_end && measureText(m_text.substr(start, count + 1)) <= m_width)
                    ++count;
                // Each wrapped line must take at least one character, or the loop would never end.
                if (count == 0)
                    throw Engine::cString(std::string("rect too small to contain one letter"));
                end = start + count;
            }
            emit(start, end, false);
            pen.y += m_interlinear;
            start = search = end;
            // A space from the finished line would put the next break at or before the new start,
            // and the loop would stop advancing.
            last_space = std::wstring::npos;
            continue;
        }
        if (delimiter == std::wstring::npos)
        {
            emit(start, size, true);
            break;
        }
        if (m_text[delimiter] == L' ')
        {
            // A space only marks a possible break; the line goes on growing until it is too wide,
            // meets a line feed or the text ends.
            last_space = delimiter;
            search = delimiter + 1;
            continue;
        }
        emit(start, delimiter + 1, false);
        pen.y += m_interlinear;
        start = search = delimiter + 1;
        last_space = std::wstring::npos;
        if (start >= size)
        {
            // A text that ends in a line feed has an empty last line.
            emit(start, start, true);
            break;
        }
    }

    if (!m_focused)
        m_cursor->hide();
    // Happens when the caret index lies beyond the text. With m_cursorPlaced at 0, update() keeps
    // the cursor hidden.
    if (!caret_found)
    {
        m_cursorPlaced = 0;
        m_cursor->hide();
        return;
    }
    const float x = caret_pen.x + measureText(m_text.substr(caret_first, caret - caret_first));
    // Half the cursor's width is added because pictures are placed by their centre; its left edge
    // then touches the caret position.
    m_cursor->setPosition(Vector2(x + m_cursorWidth / 2.0f, caret_pen.y));
    m_cursor->show();
    m_blinkTime = 0.0f;
    m_cursorPlaced = 1;
}

// Ends every edit made by key. The handler runs after the layout and so finds the lines up to
// date; caret moves and focus changes call layout() alone and do not notify.
void cTextBoxExt::changed()
{
    layout();
    if (m_onChange)
        m_onChange(this);
}

void cTextBoxExt::onPrimaryPress(void* owner)
{
    auto* box = static_cast<cTextBoxExt*>(owner);
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    if (!cursor)
        return;
    // The handler gets presses anywhere, so it tests the box's rectangle itself, edges included. A
    // press outside takes the focus away; one that would not change the focus does nothing. The
    // caret index stays where it was in either case.
    const Vector2 half = box->m_size / 2.0f;
    const bool inside = cursor->x >= box->m_position.x - half.x && cursor->x <= box->m_position.x + half.x &&
                        cursor->y >= box->m_position.y - half.y && cursor->y <= box->m_position.y + half.y;
    if (inside == (box->m_focused != 0))
        return;
    box->m_focused = inside ? 1 : 0;
    box->layout();
}

void cTextBoxExt::onCharacter(int character, void* owner)
{
    auto* box = static_cast<cTextBoxExt*>(owner);
    if (!box->m_focused)
        return;
    const std::size_t at = std::size_t(box->m_caretIndex);
    // Character 8 is backspace. It removes the character before the caret: "abc" with caret 2
    // becomes "ac" with caret 1.
    if (character == 8)
    {
        if (box->m_caretIndex <= 0)
            return;
        box->m_text.erase(at - 1, 1);
        --box->m_caretIndex;
    }
    else
    {
        // Enter arrives as a carriage return and is stored as the line feed at which layout()
        // breaks lines.
        const wchar_t typed = character == 13 ? L'\n' : wchar_t(character);
        box->m_text.insert(at, 1, typed);
        ++box->m_caretIndex;
    }
    box->changed();
}

void cTextBoxExt::onLeft(void* owner)
{
    auto* box = static_cast<cTextBoxExt*>(owner);
    if (!box->m_focused || box->m_caretIndex <= 0)
        return;
    --box->m_caretIndex;
    box->layout();
}

void cTextBoxExt::onRight(void* owner)
{
    auto* box = static_cast<cTextBoxExt*>(owner);
    if (!box->m_focused || box->m_caretIndex >= int(box->m_text.size()))
        return;
    ++box->m_caretIndex;
    box->layout();
}

void cTextBoxExt::onDelete(void* owner)
{
    auto* box = static_cast<cTextBoxExt*>(owner);
    if (!box->m_focused || box->m_caretIndex >= int(box->m_text.size()))
        return;
    // Removes the character behind the caret, so the index stays: "abc" with caret 1 becomes "ac",
    // still with caret 1. The check above keeps the erased index inside the text.
    box->m_text.erase(std::size_t(box->m_caretIndex), 1);
    box->changed();
}
