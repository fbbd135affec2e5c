/*
 * Edits one unwrapped line that scrolls sideways under the caret, and adds clipboard pasting and
 * filter, change and focus callbacks to cTextPageEditor. Typed and pasted characters take the same
 * path: typeChar asks m_onChar, the base inserts, and refresh scrolls, places the caret picture
 * and calls m_onChange. The scroll is set before the picture is placed, because placeCaret
 * subtracts it. A secondary press runs the ordinary click first and pastes only if the field then
 * has the focus.
 */
#include "game/controls/cTextPageEditLine.h"

#include <algorithm>
#include <cmath>

#include "engine/devices/iInput.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iEngine.h"
#include "engine/ui/cPicture.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

namespace
{
constexpr int kSecondaryPressed = Engine::InputCode::kMousePressed + 1;
// Key codes of the two Shift and the two Ctrl keys.
constexpr int kLeftShift = 42, kRightShift = 54, kLeftControl = 29, kRightControl = 157;
} // namespace

cTextPageEditLine::cTextPageEditLine(Engine::cView* parent) : cTextPageEditor(parent)
{
    m_keepSpaces = 1;
    m_singleLine = 1;
    m_markup = 0;
}

// The base destructor removes only its own three handlers; this one was registered here with this
// object as owner and must go with it.
cTextPageEditLine::~cTextPageEditLine()
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->removeKeyHandler(kSecondaryPressed, &cTextPageEditLine::onSecondaryPress, this);
}

void cTextPageEditLine::onEnable()
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->addKeyHandler(kSecondaryPressed, &cTextPageEditLine::onSecondaryPress, this);
    cTextPageEditor::onEnable();
}

void cTextPageEditLine::onDisable()
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->removeKeyHandler(kSecondaryPressed, &cTextPageEditLine::onSecondaryPress, this);
    cTextPageEditor::onDisable();
}

// The base ignores a call that changes nothing or comes before the caret picture exists, so the
// focus is compared before and after to report real changes only.
void cTextPageEditLine::setFocus(std::uint8_t focus)
{
    const std::uint8_t before = m_focused;
    cTextPageEditor::setFocus(focus);
    if (m_focused != before && m_onFocus)
        m_onFocus(this, m_focused);
}

// Unlike in setFocus, the callback runs before m_focused changes: a handler that asks isFocused
// still gets the old state and should go by its argument.
bool cTextPageEditLine::takeFocusFromClick(bool inside)
{
    if (std::uint8_t(inside ? 1 : 0) != m_focused && m_onFocus)
        m_onFocus(this, inside ? 1 : 0);
    return cTextPageEditor::takeFocusFromClick(inside);
}

void cTextPageEditLine::placeCaret()
{
    if (!m_caretPicture)
        return;
    const float h = m_caretPicture->getSize().y;
    const sLayoutParagraph* paragraph = m_layout.getParagraph(m_caret.m_paragraph);
    const sLayoutItem* item = m_layout.caretItem(m_caret);
    const auto& lines = m_layout.getAllLines();
    if (!paragraph || m_caret.m_line < 0 || m_caret.m_line >= int(lines.size()))
        return;
    // Without an item the caret stands at the page's left edge, whatever the horizontal scroll.
    if (!item)
    {
        const float edge = float(paragraph->m_font ? paragraph->m_font->m_edge : 0);
        m_caretPicture->setPosition(Vector2(float(m_corner.x), float(m_corner.y) + edge - h + h / 2));
        return;
    }
    const RectF& box = item->m_box;
    const sTextFont* font = item->m_font;
    const float x = caretItemX();
    const float top = box.top + float(font ? font->m_edge : 0) - h;
    m_caretPicture->setPosition(
        Vector2(x - m_layout.getScroll().x + float(m_corner.x), float(m_corner.y) + top + h / 2));
}

void cTextPageEditLine::refresh(Change change)
{
    // Delete removes text after the caret and leaves the caret in place, so the view stays where
    // it is.
    if (change != Change::DeletedForward)
    {
        const float scroll_x = m_layout.getScroll().x;
        // The amount is relative: with the caret on an empty line, a scroll of 45 gives -45 and
        // returns the view to 0.
        const float amount = m_caret.m_empty ? -scroll_x : m_layout.scrollForItem(m_caret, scroll_x);
        if (amount != 0.0f)
        {
            m_layout.setScroll(scroll_x + amount, 0);
            m_layout.clip();
        }
    }
    placeCaret();
    if (m_caretPicture)
        m_caretPicture->show();
    restartBlink();
    if (change != Change::Move && m_onChange)
        m_onChange(this);
}

void cTextPageEditLine::caretToLine(int line)
{
    if (line >= 0 && line < int(m_layout.getAllLines().size()))
        m_caret.m_line = line;
}

void cTextPageEditLine::onKey(int key)
{
    namespace vk = platform::vk;
    Engine::iInput* input = Engine::iInput::getInstance();
    switch (key)
    {
    case vk::Tab:
        if (!m_focusGained && m_onTab)
            m_onTab(this);
        return;
    case vk::Return:
        return;
    case vk::Insert:
        if (input && (input->isKeyDown(kLeftShift) || input->isKeyDown(kRightShift)))
            paste();
        return;
    // A plain V does nothing here; its letter arrives separately through onCharacter.
    case 'V':
        if (input && (input->isKeyDown(kLeftControl) || input->isKeyDown(kRightControl)))
            paste();
        return;
    default:
        cTextPageEditor::onKey(key);
        return;
    }
}

// The filter is asked before the length is checked, so it also sees characters that a full text
// then turns away.
void cTextPageEditLine::typeChar(wchar_t character)
{
    if (m_onChar && !m_onChar(this, character))
        return;
    cTextPageEditor::typeChar(character);
}

void cTextPageEditLine::onClick()
{
    Vector2 relative;
    bool inside = false;
    if (!cursorInPage(relative, inside) || !takeFocusFromClick(inside))
        return;
    const Vector2 point(std::trunc(relative.x + m_layout.getScroll().x), std::trunc(relative.y));
    if (!m_layout.caretFromVisiblePoint(point, m_caret, m_before))
    {
        // No visible item to stand on: the caret is reset to the empty state, which placeCaret
        // draws at the left edge.
        m_caret = sLayoutCaret();
        m_caret.m_empty = 1;
        m_before = 1;
    }
    placeCaret();
    int amount = 0;
    if (m_layout.scrollForVisibleLine(m_layout.visibleLineAt(point.y), m_layout.getScroll().y, amount))
    {
        m_layout.setScroll(m_layout.getScroll().x, m_layout.getScroll().y + float(amount));
        m_layout.clip();
    }
}

// The room is worked out once, before typing: with a limit of 10 and 7 characters present, a
// clipboard of 5 offers its first 3. Each one passes through typeChar, so m_onChar can refuse it
// and m_onChange runs for each one inserted. A text already over its limit gives a negative room
// and nothing is typed.
void cTextPageEditLine::paste()
{
    const Engine::iEngine* engine = Engine::iEngine::getInstance();
    const platform::Window* window = engine ? engine->getWindow() : nullptr;
    if (!window || !window->hasClipboardText())
        return;
    const std::wstring text = utf8ToWide(window->clipboardText());
    const int room = m_maxTextLength - int(m_layout.getText().size());
    for (int i = 0; i < room && i < int(text.size()); ++i)
        typeChar(text[std::size_t(i)]);
}

void cTextPageEditLine::onSecondaryPress(void* owner)
{
    auto* field = static_cast<cTextPageEditLine*>(owner);
    // The click comes first so that it settles the focus and puts the caret where the text is to
    // go; a press outside drops the focus and pastes nothing.
    field->onClick();
    if (field->m_focused)
        field->paste();
}
