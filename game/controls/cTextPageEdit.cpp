/*
 * Edits wrapped text in a page with a vertical scroll box, building on the caret, focus and input
 * handling of cTextPageEditor. A key first changes the layout and its caret; refresh then settles
 * the scroll box and the layout's scroll, places the caret picture and reports the edit. The
 * picture must come after the scroll, because placeCaret subtracts it. Clicks bypass refresh and
 * scroll for themselves. Placing the picture also records m_caretX, the column that caretToLine
 * aims at.
 */
#include "game/controls/cTextPageEdit.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/cPicture.h"
#include "engine/ui/cScrollBox.h"
#include "platform/VirtualKeys.h"

cTextPageEdit::cTextPageEdit(Engine::cView* parent) : cTextPageEditor(parent)
{
    m_keepSpaces = 1;
    m_singleLine = 0;
    m_markup = 0;
}

cTextPageEdit::~cTextPageEdit() = default;

void cTextPageEdit::setText(const std::wstring& text, int force)
{
    cTextPageEditor::setText(text, force);
}

void cTextPageEdit::setText(const wchar_t* text, int force)
{
    cTextPageEditor::setText(text, force);
    placeCaret();
}

// Turns the caret's layout position into a screen position by adding the page corner and taking
// off the vertical scroll. With a box top of 40, an edge of 16 and a picture 18 high, top is 38; a
// scroll of 30 and a corner at y 100 then give 38 - 30 + 100 + 9 = 117.
void cTextPageEdit::placeCaret()
{
    if (!m_caretPicture)
        return;
    const float h = m_caretPicture->getSize().y;
    float x = 0.0f;
    float top = 0.0f;
    const auto& lines = m_layout.getAllLines();
    const sLayoutParagraph* paragraph = m_layout.getParagraph(m_caret.m_paragraph);
    const sLayoutItem* item = m_layout.caretItem(m_caret);
    if (!paragraph || m_caret.m_line < 0 || m_caret.m_line >= int(lines.size()))
        return;
    const sLayoutLine& line = lines[std::size_t(m_caret.m_line)];
    if (!item)
    {
        x = line.m_rect.left;
        top = line.m_rect.top + float(paragraph->m_font ? paragraph->m_font->m_edge : 0) - h;
    }
    else
    {
        const RectF& box = item->m_box;
        const sTextFont* font = item->m_font;
        x = caretItemX();
        top = box.top + float(font ? font->m_edge : 0) - h;
    }
    const float screen_x = x + float(m_corner.x);
    m_caretPicture->setPosition(Vector2(screen_x, top - m_layout.getScroll().y + float(m_corner.y) + h / 2));
    m_caretX = int(screen_x);
}

void cTextPageEdit::refresh(Change change)
{
    const bool deleted = change == Change::Deleted || change == Change::DeletedForward;
    const float content = m_layout.getContentHeight();
    const float page = float(m_pageSize.y);
    if (m_scrollBox)
    {
        if (content <= page)
        {
            m_scrollBox->setValue(0);
            m_scrollBox->hide();
            if (deleted || change == Change::LineBreak)
                scrollTo(0);
        }
        else
        {
            float value = m_scrollBox->getValue();
            // With a page of 200 and content cut to 500, a value of 320 lies past the new end and
            // becomes 300.
            if (deleted && value > content - page)
            {
                // The text got shorter: the page follows the scroll box back.
                value = content - page;
                scrollTo(value);
            }
            m_scrollBox->show();
            m_scrollBox->setValueAndRange(value, 0, content - page);
        }
        // A displacement, not a position: 0 means the caret's line needs no scrolling.
        const float needed = m_layout.scrollForLine(m_caret.m_line, m_scrollBox->getValue());
        if (needed != 0.0f)
        {
            m_scrollBox->setValue(m_scrollBox->getValue() + needed);
            scrollTo(m_scrollBox->getValue());
        }
    }
    placeCaret();
    if (m_caretPicture)
        m_caretPicture->show();
    restartBlink();
    if (change != Change::Move && m_onEdit)
        m_onEdit(this);
}

void cTextPageEdit::insertLineBreak()
{
    if (int(m_layout.getText().size()) >= m_maxTextLength)
        return;
    if (m_layout.splitParagraph(m_caret, m_before))
        refresh(Change::LineBreak);
}

// Aims at the middle of the line's height, so the point falls on that line and not on a neighbour.
// m_caretX is a screen value, hence the corner is taken off: 137 with a corner at 100 looks for
// the caret at 37.
void cTextPageEdit::caretToLine(int line)
{
    const auto& lines = m_layout.getAllLines();
    if (line < 0 || line >= int(lines.size()))
        return;
    const RectF& rect = lines[std::size_t(line)].m_rect;
    m_layout.caretFromPoint(Vector2(float(m_caretX - m_corner.x), (rect.top + rect.bottom) / 2), m_caret,
                            m_before);
}

void cTextPageEdit::onKey(int key)
{
    namespace vk = platform::vk;
    switch (key)
    {
    // When another page's Tab handler calls setFocus on this one, the same key press may still
    // reach it; m_focusGained keeps it from tabbing onward at once.
    case vk::Tab:
        if (!m_focusGained && m_onTab)
            m_onTab(this);
        return;
    case vk::Return:
        insertLineBreak();
        return;
    default:
        cTextPageEditor::onKey(key);
        return;
    }
}

void cTextPageEdit::onClick()
{
    Vector2 relative;
    bool inside = false;
    // A click outside must still reach takeFocusFromClick, which drops the focus and returns
    // false; past this test the click lay inside the page.
    if (!cursorInPage(relative, inside) || !takeFocusFromClick(inside))
        return;
    const Vector2 point(std::trunc(relative.x), std::trunc(relative.y + m_layout.getScroll().y));
    // A page that shows no line (scrolled past its text) puts the caret at the start.
    if (!m_layout.caretFromVisiblePoint(point, m_caret, m_before))
        m_layout.caretAtStart(m_caret, m_before);
    placeCaret();
    int amount = 0;
    if (m_layout.scrollForVisibleLine(m_layout.visibleLineAt(point.y), m_layout.getScroll().y, amount))
    {
        const float value = m_layout.getScroll().y + float(amount);
        if (m_scrollBox)
            m_scrollBox->setValue(value);
        scrollTo(value);
        placeCaret();
    }
    // The blink may have hidden the picture just before the click.
    if (m_caretPicture)
        m_caretPicture->show();
    restartBlink();
}

// A selection made backwards is swapped first, so deleteRange gets its ends in text order: within
// one paragraph, a start at index 7 and an end at 3 become 3 to 7. Neither refresh nor m_onEdit is
// called here.
void cTextPageEdit::deleteSelection()
{
    if (hasSelection() &&
        !(m_selectionStart == m_selectionEnd && m_selectionStartBefore == m_selectionEndBefore))
    {
        sLayoutCaret from = m_selectionStart, to = m_selectionEnd;
        int from_before = m_selectionStartBefore, to_before = m_selectionEndBefore;
        const bool reversed = to.m_paragraph < from.m_paragraph ||
                              (to.m_paragraph == from.m_paragraph &&
                               m_layout.caretIndex(to, to_before) < m_layout.caretIndex(from, from_before));
        if (reversed)
        {
            std::swap(from, to);
            std::swap(from_before, to_before);
        }
        m_layout.deleteRange(from, from_before, to, to_before, m_caret, m_before);
    }
    m_selecting = 0;
    m_selectionMade = 0;
}
