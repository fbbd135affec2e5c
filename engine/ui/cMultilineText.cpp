/*
 * Shows a text as a stack of single-line children, each cloned from a hidden prototype that
 * carries the style. relayout() is the centre: it discards the old lines, prepares the text,
 * splits it at line feeds, optionally wraps each piece to the box width, and finally shifts the
 * whole stack for vertical alignment. Setters either call it at once or set m_text_dirty so that
 * the next update() does. The wrapping methods measure by putting a candidate text into the line
 * itself, so the last text tried is the one that stays.
 */
#include "engine/ui/cMultilineText.h"

#include <algorithm>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iStringManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cTextLine.h"

namespace Engine
{
namespace
{

// The text without spaces and tabs at either end, unless it has nothing else.
std::wstring trimmed(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return text;
    const std::size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

cMultilineText::cMultilineText(cView* parent) : cControl(parent), m_prototype(new cTextLine(this))
{
    m_line_color = m_prototype->getColor();
}

cMultilineText::cMultilineText(const cMultilineText& other)
    : cControl(other), m_prototype(new cTextLine(*other.m_prototype)), m_interlinear(other.m_interlinear),
      m_localized(other.m_localized), m_vertical_align(other.m_vertical_align),
      m_wrap_text(other.m_wrap_text), m_wrap_style(other.m_wrap_style)
{
    // The copy has its own prototype, so later style changes to one widget do not reach the other.
    m_prototype->setParent(this);
    m_line_color = m_prototype->getColor();
}

// The lines and the prototype are children: the view tree deletes them.
cMultilineText::~cMultilineText() = default;

void cMultilineText::update()
{
    cControl::update();
    // Changes are gathered here, so several of them between two updates cost one relayout.
    if (m_text_dirty)
        relayout();
}

void cMultilineText::load(const iXML& node)
{
    cView::load(node);
    // The prototype reads the same node as the widget, which is how the style keys of the element
    // reach the lines.
    m_prototype->load(node);
    // Assigned, not moved: moving the widget would move its children, the prototype among them.
    m_position = m_prototype->getPosition();
    m_prototype->setText(L"");
    m_prototype->hide();
    // Translation is done once on the whole text in relayout(); the separate pieces must not be
    // looked up again.
    m_prototype->setLocalized(false);

    std::wstring text;
    // A Text child takes precedence over the String attribute.
    if (node.getChildText("Text", text))
        m_text = text;
    else
        m_text = node.getAttribute(L"String");
    parseVector2(m_size, node.getAttribute(L"size"));
    readFlag(node, L"Localized", m_localized);
    parseFloat(m_interlinear, node.getAttribute(L"Interlinear"));
    readFlag(node, L"WrapText", m_wrap_text);
    // 3 matches none of the cases in relayout(), so without the key the first line stays at the
    // widget's position and the others follow below it.
    unsigned vertical_align = 3;
    parseUInt(vertical_align, node.getAttribute(L"VerticalAlign"));
    m_vertical_align = int(vertical_align);
    unsigned wrap_style = 0;
    parseUInt(wrap_style, node.getAttribute(L"WrapStyle"));
    m_wrap_style = int(wrap_style);
    m_line_color = m_prototype->getColor();
    relayout();
}

void cMultilineText::onShow()
{
    cView::onShow();
}

void cMultilineText::onHide()
{
    cView::onHide();
}

void cMultilineText::setAlpha(float alpha)
{
    if (alpha != m_color.a)
    {
        m_color.a = alpha;
        markDirty();
    }
    // Existing lines take the alpha directly, without a relayout; lines made later get it in
    // makeLine().
    for (cTextLine* line : m_lines)
        line->setAlpha(alpha);
}

void cMultilineText::setText(const std::wstring& text, bool now)
{
    // m_text holds the text as the last relayout left it, translated and with its breaks expanded,
    // so a source text that was altered there counts as different when set again.
    if (text == m_text)
        return;
    m_text = text;
    if (now)
        relayout();
    else
        m_text_dirty = 1;
}

void cMultilineText::setInterlinear(float interlinear)
{
    m_interlinear = interlinear;
    m_text_dirty = 1;
}

float cMultilineText::getMultiplier() const
{
    return m_prototype->getMultiplier();
}

void cMultilineText::setMultiplier(float multiplier)
{
    // Existing lines are not touched and no relayout is requested here; only lines cloned
    // afterwards start from the changed prototype.
    m_prototype->setMultiplier(multiplier);
}

Vector2 cMultilineText::getTextSize()
{
    if (m_lines.empty())
        return Vector2(0.0f, 0.0f);
    float width = 0.0f;
    for (cTextLine* line : m_lines)
        width = std::max(width, line->getTextWidth());
    // The first line counts with its full height and each further one adds a pitch: three lines of
    // height 20 with a pitch of 25 give 70. The result describes the lines of the last relayout,
    // not a text still waiting for one.
    const float height = m_lines.front()->getTextHeight() + m_interlinear * float(m_lines.size() - 1);
    return Vector2(width, height);
}

// k is the row number counted from the top, starting at 0. The prototype is hidden, so its clone
// has to be shown and enabled explicitly.
cTextLine* cMultilineText::makeLine(int k)
{
    auto* line = new cTextLine(*m_prototype);
    line->setParent(this);
    line->setPosition(Vector2(m_position.x, m_position.y + m_interlinear * float(k)));
    line->show();
    line->enable();
    line->setColor(m_line_color);
    // Set after the colour, so that the line ends up with the widget's alpha and not the one
    // within the prototype's colour.
    line->setAlpha(m_color.a);
    m_lines.push_back(line);
    return line;
}

void cMultilineText::relayout()
{
    for (cTextLine* line : m_lines)
    {
        if (cView::exists(line))
        {
            line->hide();
            cView::destroyLater(line);
        }
    }
    m_lines.clear();
    // Done before any line is cloned, so that the clones start out with the current box size.
    m_prototype->setSize(m_size);

    if (m_localized)
        if (iStringManager* strings = iStringManager::getInstance())
            m_text = std::wstring(strings->translate(m_text));
    expandLineBreaks(m_text);

    // The row number is shared with the wrapping methods, which raise it for every line they add;
    // the next piece therefore starts below the wrapped ones.
    int k = 0;
    auto addPiece = [&](const std::wstring& piece)
    {
        cTextLine* line = makeLine(k);
        line->setText(piece);
        if (m_wrap_text)
        {
            if (m_wrap_style == 0)
                wrapAtSpaces(line, piece, k);
            else
                wrapInsideWords(line, piece, k);
        }
    };
    // An empty piece between two feeds still makes a line, while a feed at the very end adds none:
    // "a\n\nb" gives three lines with a blank middle one, "a\n" gives one.
    std::size_t start = 0;
    for (std::size_t feed = m_text.find(L'\n'); feed != std::wstring::npos; feed = m_text.find(L'\n', start))
    {
        addPiece(m_text.substr(start, feed - start));
        ++k;
        start = feed + 1;
    }
    if (start < m_text.size())
        addPiece(m_text.substr(start));

    // Wrapped lines are counted too, so this has to follow the splitting. With 3 lines, a pitch of
    // 20 and a box height of 100, case 0 shifts by -20 (lines at -20, 0, 20), case 1 by -40 (first
    // line half a pitch inside the upper edge) and case 2 by 0 (last line at 40, half a pitch
    // inside the lower edge).
    const float n = float(m_lines.size());
    const float interlinear = m_interlinear;
    float offset = 0.0f;
    if (m_vertical_align == 0)
        offset = interlinear / 2.0f - n * interlinear / 2.0f;
    else if (m_vertical_align == 1)
        offset = interlinear / 2.0f - m_size.y / 2.0f;
    else if (m_vertical_align == 2)
        offset = m_size.y / 2.0f - n * interlinear + interlinear / 2.0f;
    if (offset != 0.0f)
        for (cTextLine* line : m_lines)
            line->setPosition(line->getPosition() + Vector2(0.0f, offset));
    m_text_dirty = 0;
}

// Breaks only at spaces, so a word wider than the box stays whole and sticks out. The rest keeps
// its leading space: if "aa bb" fits, "aa bb cc" becomes "aa bb" and " cc".
void cMultilineText::wrapAtSpaces(cTextLine* line, const std::wstring& piece, int& k)
{
    const float box = m_size.x;
    auto fits = [box](cTextLine* candidate) { return box >= candidate->getTextWidth(); };
    if (fits(line))
        return;
    std::wstring work = piece;
    std::wstring rest;
    for (;;)
    {
        // Try the spaces from the last one backwards until the part before one fits.
        std::size_t space = work.rfind(L' ');
        bool break_at_front = space == 0;
        while (space != std::wstring::npos && space != 0)
        {
            rest = work.substr(space);
            line->setText(work.substr(0, space));
            if (fits(line))
                break;
            // Searching from space - 1 skips the space just tried. Position 0 ends the loop,
            // because breaking there would leave nothing before the break.
            const std::size_t previous = work.rfind(L' ', space - 1);
            break_at_front = previous == 0;
            space = previous;
        }
        if (break_at_front)
        {
            // The only place left to break is the first character: the rest goes on one more line.
            line = makeLine(++k);
            line->setText(rest);
            return;
        }
        // No space was found in the text, so it stays on this line at its full width.
        if (rest.empty())
            return;
        line = makeLine(++k);
        work = rest;
        line->setText(work);
        rest.clear();
        if (fits(line))
            return;
    }
}

// Prefers breaks at spaces like wrapAtSpaces(), but cuts a word when even the part before the
// first space is too wide. The rest is trimmed before it starts the next line.
void cMultilineText::wrapInsideWords(cTextLine* line, const std::wstring& piece, int& k)
{
    const float box = m_size.x;
    auto fits = [box](cTextLine* candidate) { return box >= candidate->getTextWidth(); };
    if (fits(line))
        return;
    std::wstring work = piece;
    std::wstring rest;
    for (;;)
    {
        const long length = long(work.size());
        for (std::size_t space = work.rfind(L' '); space != std::wstring::npos;
             space = space == 0 ? std::wstring::npos : work.rfind(L' ', space - 1))
        {
            rest = work.substr(space);
            line->setText(work.substr(0, space));
            if (fits(line))
                break;
        }
        // No break at a space was enough, and the line now holds the shortest part tried, or the
        // whole text if it has no space.
        if (!fits(line))
        {
            // The longest prefix that fits, by halving steps.
            long position = 0;
            // A fit moves the cut forward by the step, a miss moves it back, and the step halves
            // each time. With 8 characters of which 5 fit, the cut goes 0, 4, 6, 5 and stops
            // there, as the step is 0 and the prefix fits.
            long step = length / 2;
            for (;;)
            {
                line->setText(work.substr(0, std::size_t(position)));
                rest = work.substr(std::size_t(position));
                if (fits(line))
                {
                    if (step == 0)
                        break;
                    position += step;
                    step /= 2;
                }
                else
                {
                    // Not even the empty line fits (a box of negative width): give up on fitting.
                    if (position == 0)
                        break;
                    // After a miss the cut must move back by at least one character, otherwise a
                    // step of 0 would try the same prefix forever.
                    step = std::max(step, 1L);
                    position = std::max(position - step, 0L);
                    step /= 2;
                }
            }
        }
        // Every line takes at least one character, so that a character wider than the box cannot send
        // the same rest round again.
        if (line->getText().empty() && !rest.empty() && rest.size() == work.size())
        {
            line->setText(work.substr(0, 1));
            rest = work.substr(1);
        }
        if (rest.empty())
            return;
        line = makeLine(++k);
        // The rest is always shorter than the text it came from, which guarantees that the outer
        // loop ends.
        work = trimmed(rest);
        line->setText(work);
        rest.clear();
        if (fits(line))
            return;
    }
}

} // namespace Engine
