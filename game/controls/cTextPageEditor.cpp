/*
 * Carries input from the engine's handlers to an editable page's caret and text. While the page is
 * enabled, static handlers receive keys, characters and primary presses with the page as owner;
 * keys and characters are dropped without focus, presses go on to onClick. Edits and moves change
 * m_caret and m_before through the layout and then call refresh, which each derived page
 * implements with its own scrolling. These two fields describe one position together, so they are
 * passed and changed as a pair.
 */
#include "game/controls/cTextPageEditor.h"

#include <algorithm>

#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iInput.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cPicture.h"
#include "platform/VirtualKeys.h"
#include "game/controls/FrameTime.h"

cTextPageEditor::cTextPageEditor(Engine::cView* parent) : cTextPage(parent) {}

cTextPageEditor::~cTextPageEditor()
{
    // The handlers must not outlive the page.
    if (Engine::iInput* input = Engine::iInput::getInstance())
    {
        input->removeVirtualKeyHandler(&cTextPageEditor::onVirtualKey, this);
        input->removeKeyHandler(Engine::InputCode::kMousePressed, &cTextPageEditor::onPrimaryPress, this);
        input->removeCharHandler(&cTextPageEditor::onCharacter, this);
    }
}

// The base load sets the text while m_caretPicture is still null, so code reached from setText has
// to allow for that. The picture is created even without a Cursor element, since setFocus does
// nothing until it exists.
void cTextPageEditor::load(const Engine::iXML& node)
{
    cTextPage::load(node);
    m_caretPicture = new Engine::cPicture(this);
    Engine::iXML* cursor = nullptr;
    if (node.getChild("Cursor", cursor))
        m_caretPicture->load(*cursor);
    parseFloat(m_blinkPeriod, node.getAttribute(L"blinkPeriod"));
    parseInt(m_maxTextLength, node.getAttribute(L"maxTextLength"));
    m_blinkLeft = 0.0f;
}

void cTextPageEditor::setText(const std::wstring& text, int force)
{
    cTextPage::setText(text, force);
    // The old caret refers to paragraphs and lines of the previous layout, so it cannot be kept
    // across a new text.
    m_layout.caretAtStart(m_caret, m_before);
}

void cTextPageEditor::setText(const wchar_t* text, int force)
{
    cTextPage::setText(std::wstring(text ? text : L""), force);
    m_layout.caretAtStart(m_caret, m_before);
}

void cTextPageEditor::update()
{
    cTextPage::update();
    if (m_focused && !hasSelection() && m_caretPicture)
    {
        // With a period of 0.4 the picture toggles every 0.2 seconds. The countdown is set anew,
        // not added to, so a long frame causes one toggle and its excess is dropped.
        m_blinkLeft -= frameTime();
        if (m_blinkLeft <= 0.0f)
        {
            restartBlink();
            m_caretPicture->setVisible(!m_caretPicture->isShown());
        }
    }
    // Cleared at the end of the update, so the flag covers the keys that arrive between setFocus
    // and the next update.
    m_focusGained = 0;
}

void cTextPageEditor::onEnable()
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
    {
        input->addVirtualKeyHandler(&cTextPageEditor::onVirtualKey, this);
        input->addKeyHandler(Engine::InputCode::kMousePressed, &cTextPageEditor::onPrimaryPress, this);
        input->addCharHandler(&cTextPageEditor::onCharacter, this);
    }
    cTextPage::onEnable();
}

void cTextPageEditor::onDisable()
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
    {
        input->removeVirtualKeyHandler(&cTextPageEditor::onVirtualKey, this);
        input->removeKeyHandler(Engine::InputCode::kMousePressed, &cTextPageEditor::onPrimaryPress, this);
        input->removeCharHandler(&cTextPageEditor::onCharacter, this);
    }
    cTextPage::onDisable();
}

// Before load there is no caret picture and the page cannot take the focus this way.
void cTextPageEditor::setFocus(std::uint8_t focus)
{
    if (!m_caretPicture || focus == m_focused)
        return;
    m_focused = focus;
    m_caretPicture->setVisible(focus != 0);
    if (focus)
    {
        restartBlink();
        placeCaret();
        m_focusGained = 1;
    }
}

// Afterwards m_focused equals inside, so the result tells the caller whether to go on and place
// the caret. Unlike setFocus, it leaves m_focusGained alone, so a Tab right after a click counts.
bool cTextPageEditor::takeFocusFromClick(bool inside)
{
    if (std::uint8_t(inside ? 1 : 0) != m_focused)
    {
        m_focused = inside ? 1 : 0;
        if (m_caretPicture)
            m_caretPicture->setVisible(inside);
        restartBlink();
    }
    return m_focused != 0;
}

bool cTextPageEditor::cursorInPage(Vector2& relative, bool& inside) const
{
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    if (!cursor)
        return false;
    relative = Vector2(cursor->x - float(m_corner.x), cursor->y - float(m_corner.y));
    // The far edges are excluded: on a page 100 wide with its corner at 50, a cursor at 149 is
    // inside and one at 150 is outside.
    inside = relative.x >= 0 && relative.y >= 0 && relative.x < float(m_pageSize.x) &&
             relative.y < float(m_pageSize.y);
    return true;
}

// Between two items the result is the middle of the gap: a right edge of 30 and a left edge of 34
// give 32. At a line's end the glyph's advance, a share of the texture's width, is used: 256 * 1 *
// 0.0625 / 2 = 8, so an item centred at 40 puts the caret at 48, or at 32 when it stands before
// the item.
float cTextPageEditor::caretItemX() const
{
    const sLayoutItem* item = m_layout.caretItem(m_caret);
    const sLayoutParagraph* paragraph = m_layout.getParagraph(m_caret.m_paragraph);
    const auto& lines = m_layout.getAllLines();
    if (!item || !paragraph || m_caret.m_line < 0 || m_caret.m_line >= int(lines.size()))
        return 0.0f;
    const sLayoutLine& line = lines[std::size_t(m_caret.m_line)];
    const auto& items = paragraph->m_items;
    // A paragraph's items run on across its wrapped lines, so the neighbour by index may sit on
    // another line; averaging with it would put the caret somewhere in mid-line.
    const auto same_line = [&](int index)
    {
        return line.m_paragraph == m_caret.m_paragraph && index >= line.m_first && index <= line.m_last &&
               index >= 0 && index < int(items.size());
    };
    const RectF& box = item->m_box;
    const sTextFont* font = item->m_font;
    const float image_width = font && font->m_texture ? float(font->m_texture->getImageWidth()) : 0.0f;
    const float half = image_width * (font ? font->m_multiplier : 0.0f) * item->m_glyph.advance / 2.0f;
    const int i = m_caret.m_item;
    if (m_before)
        return same_line(i - 1) ? (items[std::size_t(i - 1)].m_box.right + box.left) / 2
                                : box.center().x - half;
    return same_line(i + 1) ? (box.right + items[std::size_t(i + 1)].m_box.left) / 2 : box.center().x + half;
}

// Moving one line less than a page keeps one line in common between the two views. The result is 0
// or less when at most one line is visible, which is why onKey tests it.
int cTextPageEditor::linesPerPage() const
{
    return int(m_layout.getLines().size()) - 1;
}

bool cTextPageEditor::insertAtCaret(wchar_t character)
{
    // A text that already reached its limit (or was given longer) takes nothing more.
    if (int(m_layout.getText().size()) >= m_maxTextLength)
        return false;
    return m_layout.insertChar(m_caret, m_before, character) != 0;
}

void cTextPageEditor::deleteAtCaret(int forward)
{
    if (!m_layout.deleteAt(m_caret, m_before, forward))
        return;
    // Set before refresh, because the deletion may have taken the line's last item and the
    // single-line field scrolls by this flag.
    m_caret.m_empty = m_layout.isEmptyLine(m_caret.m_line) ? 1 : 0;
    refresh(forward ? Change::DeletedForward : Change::Deleted);
}

void cTextPageEditor::typeChar(wchar_t character)
{
    if (insertAtCaret(character))
        refresh(Change::Typed);
}

void cTextPageEditor::onKey(int key)
{
    namespace vk = platform::vk;
    const int line = m_caret.m_line;
    const int last = int(m_layout.getAllLines().size()) - 1;
    switch (key)
    {
    case vk::Back:
        deleteAtCaret(0);
        break;
    case vk::Delete:
        deleteAtCaret(1);
        break;
    case vk::Home:
        m_layout.caretToLineStart(m_caret.m_line, m_caret, m_before);
        refresh(Change::Move);
        break;
    case vk::End:
        m_layout.caretToLineEnd(m_caret.m_line, m_caret, m_before);
        refresh(Change::Move);
        break;
    case vk::Left:
        m_layout.caretLeft(m_caret, m_before);
        refresh(Change::Move);
        break;
    case vk::Right:
        m_layout.caretRight(m_caret, m_before);
        refresh(Change::Move);
        break;
    case vk::Up:
    case vk::Prior:
        if (m_layout.isFirstLine(line))
            m_layout.caretToLineStart(line, m_caret, m_before);
        else if (key == vk::Up)
            caretToLine(line - 1);
        else if (linesPerPage() > 0)
            caretToLine(std::max(0, line - linesPerPage()));
        refresh(Change::Move);
        break;
    // The mirror of the case above: the last line's end, or a move stopped at the last line.
    case vk::Down:
    case vk::Next:
        if (m_layout.isLastLine(line))
            m_layout.caretToLineEnd(line, m_caret, m_before);
        else if (key == vk::Down)
            caretToLine(line + 1);
        else if (linesPerPage() > 0)
            caretToLine(std::min(last, line + linesPerPage()));
        refresh(Change::Move);
        break;
    default:
        break;
    }
}

void cTextPageEditor::onVirtualKey(int key, void* owner)
{
    auto* page = static_cast<cTextPageEditor*>(owner);
    if (page->m_focused)
        page->onKey(key);
}

void cTextPageEditor::onCharacter(int character, void* owner)
{
    auto* page = static_cast<cTextPageEditor*>(owner);
    // Carriage return is left out because Enter already arrives as a virtual key, where each page
    // decides what it does.
    if (page->m_focused && character != 13)
        page->typeChar(wchar_t(character));
}

// No focus test here, since the click itself is what gives or takes the focus.
void cTextPageEditor::onPrimaryPress(void* owner)
{
    static_cast<cTextPageEditor*>(owner)->onClick();
}
