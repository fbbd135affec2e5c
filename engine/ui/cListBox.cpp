/*
 * Builds a scrolling column of clickable rows by cloning a hidden prototype and showing only the
 * slice that fits the band. Adding, clearing and scrolling change m_rows or m_first_row and then
 * call layout(), which alone corrects the first index, places the rows and switches the scroll
 * buttons. Clicks arrive in static callbacks that find their list box through the button's parent,
 * so rows and scroll buttons must stay its direct children.
 */
#include "engine/ui/cListBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"

namespace Engine
{
namespace
{

// Rows a layout may list in its Strings element; a larger Count is a damaged layout.
constexpr unsigned kMaxLayoutRows = 1000;

cListBox* listBoxOf(cButtonPrototype* button)
{
    // Gives null when the parent is not a list box; the callbacks then do nothing.
    return dynamic_cast<cListBox*>(button->getParent());
}

} // namespace

cListBox::cListBox(cView* parent)
    : cPicture(parent), m_up_button(new cButton(this)), m_down_button(new cButton(this)),
      m_prototype(new cRow(this))
{
    m_rows.reserve(20);
    m_up_button->setClickCallback(&onUpClicked);
    m_down_button->setClickCallback(&onDownClicked);
    m_prototype->setClickCallback(&onRowClicked);
}

void cListBox::load(const iXML& node)
{
    cPicture::load(node);
    parseFloat(m_interlinear, node.getAttribute(L"Interlinear"));
    parseUInt(m_max_rows, node.getAttribute(L"MaxRows"));
    parseVector2(m_top_left, node.getAttribute(L"TopLeft"));
    parseVector2(m_bottom_right, node.getAttribute(L"BottomRight"));
    if (!(m_interlinear > 0.0f))
        logUiError("List box with picture \"" + wideToUtf8(node.getAttribute(L"Picture")) +
                   "\": Interlinear must be above 0; no rows are shown.");
    loadChild(node, "UpButton", *m_up_button);
    loadChild(node, "DownButton", *m_down_button);
    loadChild(node, "Button", *m_prototype);
    // Hidden only after its keys are loaded; it serves as the pattern for addRow() and is not in
    // m_rows, so layout() never shows it.
    m_prototype->hide();

    iXML* strings = nullptr;
    if (node.getChild("Strings", strings) && strings)
    {
        unsigned count = 0;
        parseUInt(count, strings->getAttribute(L"Count"));
        if (count > kMaxLayoutRows)
        {
            logUiError("List box Strings: Count " + std::to_string(count) + " is more than " +
                       std::to_string(kMaxLayoutRows) + "; only the first " + std::to_string(kMaxLayoutRows) +
                       " rows are made.");
            count = kMaxLayoutRows;
        }
        for (unsigned i = 0; i < count; ++i)
            addRow(strings->getAttribute(L"str" + std::to_wstring(i)));
    }
    layout();
}

void cListBox::addRow(const std::wstring& text)
{
    cRow* row = new cRow(*m_prototype);
    m_rows.push_back(row);
    row->setParent(this);
    // A copy joins the update set without being told it is hidden; hiding it makes it consistent, and the
    // layout shows it when it falls into the window.
    row->hide();
    // The row is already in the vector, hence the minus one: the first row stores 0. The index
    // travels inside the pointer value itself, so nothing is allocated and the pointer must not be
    // dereferenced.
    row->setUserData(reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_rows.size() - 1)));
    row->setText(text);
    layout();
}

void cListBox::clear()
{
    for (cRow* row : m_rows)
        if (cView::exists(row))
        {
            row->hide();
            cView::destroyLater(row);
        }
    // m_first_row is left as it was, since layout() returns early for an empty list. The next
    // addRow() brings it back to 0, because it is limited to the row count minus one.
    m_rows.clear();
    layout();
}

void cListBox::scrollUp()
{
    if (m_first_row > 0)
        --m_first_row;
    layout();
}

void cListBox::scrollDown()
{
    // This only keeps the index inside the list; layout() pulls it back when the window would run
    // past the end. With 12 rows, 5 visible and first at 7, it becomes 8 here and 7 again there.
    if (m_first_row + 1 < m_rows.size())
        ++m_first_row;
    layout();
}

unsigned cListBox::getVisibleRows() const
{
    // A band without room, or a pitch of nothing, shows no row.
    if (!(m_interlinear > 0.0f))
        return 0;
    // Only whole rows count: a band of 230 with a pitch of 50 gives 4.6, so 4 rows.
    const float rows = std::trunc((m_bottom_right.y - m_top_left.y) / m_interlinear);
    if (!(rows > 0.0f))
        return 0;
    // The cap keeps the conversion defined, as a float too large for unsigned has no valid result.
    return rows < 1.0e6f ? unsigned(rows) : 1000000u;
}

void cListBox::layout()
{
    if (m_rows.empty())
    {
        m_up_button->hide();
        m_down_button->hide();
        return;
    }
    const std::size_t count = m_rows.size();
    const std::size_t visible = getVisibleRows();
    std::size_t first = m_first_row;
    if (first > count - 1)
        first = count - 1;
    // Fewer rows remain than fit, so the window moves back to end at the last row. The comparison
    // guards the unsigned subtraction when the whole list fits.
    if (count - first < visible)
        first = count > visible ? count - visible : 0;
    const std::size_t last = std::min(first + visible, count);
    m_first_row = unsigned(first);

    const float band = m_bottom_right.y - m_top_left.y;
    // Centre of the first visible row, half a pitch below the band's upper edge. For position 300,
    // band 200 and pitch 50 the rows sit at 225, 275, 325 and 375.
    const float top = m_position.y - band / 2.0f + m_interlinear / 2.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        cRow* row = m_rows[i];
        if (i < first || i >= last)
        {
            // Only rows still shown: a long list is laid out after every row added.
            if (row->isShown())
                row->hide();
            continue;
        }
        row->show();
        row->enable();
        row->setPosition(Vector2(m_position.x, top + float(i - first) * m_interlinear));
    }
    m_down_button->setVisible(last != count);
    m_up_button->setVisible(first != 0);
}

void cListBox::onUpClicked(cButtonPrototype* button)
{
    if (cListBox* box = listBoxOf(button))
        box->scrollUp();
}

void cListBox::onDownClicked(cButtonPrototype* button)
{
    if (cListBox* box = listBoxOf(button))
        box->scrollDown();
}

void cListBox::onRowClicked(cButtonPrototype* button)
{
    cListBox* box = listBoxOf(button);
    if (!box || !box->m_on_select)
        return;
    const auto* row = static_cast<const cControl*>(button);
    // The index was fixed when the row was added. It still matches the place in m_rows because
    // rows are only appended or cleared all together.
    box->m_on_select(unsigned(reinterpret_cast<std::uintptr_t>(row->getUserData())), box);
}

} // namespace Engine
