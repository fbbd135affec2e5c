/*
 * Builds a laid-out text from a string: each printable character becomes an item with its own
 * clipped picture, items are grouped in paragraphs at line feeds, and paragraphs are wrapped into
 * lines. setText() runs the full path of clear(), build() and layoutLines(); the edit methods
 * change the items directly and finish with relayout(). New pictures start hidden, and clip()
 * shows those on lines touching the scroll window, so it must run after a layout, scroll or
 * resize. Lines, item boxes and carets use content coordinates, while pictures are placed at
 * content minus scroll plus origin. Settings set a dirty mark and the work is done later.
 */
#include "game/controls/cTextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/DXColor.h"
#include "engine/kernel/cString.h"
#include "engine/ui/cControl.h"
#include "game/controls/cClipPicture.h"
#include "game/controls/cParser.h"
#include "game/controls/ViewDeletion.h"

namespace
{

constexpr int kTokenOpenParen = 6;

// Layout errors leave as an Engine::cString exception. Since it is noreturn, callers can treat the
// code after the call as having its condition met.
[[noreturn]] void failLayout(const wchar_t* message)
{
    throw Engine::cString(std::wstring(message));
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Clearing both pointers makes a second call on the same entry harmless, so a slot can be released
// and then refilled or released again.
void releaseFont(sTextFont& font)
{
    if (font.m_font)
        font.m_font->decRef();
    if (font.m_texture)
        font.m_texture->decRef();
    font.m_font = nullptr;
    font.m_texture = nullptr;
}

// A box of the item's size with its top-left corner at (x, y).
RectF boxAt(const sLayoutItem& item, float x, float y)
{
    // The box is inclusive, hence the minus one: an item 10 wide at x = 20 spans 20 to 29.
    return RectF(x, y, x + float(item.m_width - 1), y + float(item.m_height - 1));
}

} // namespace

cTextLayout::cTextLayout(Engine::cControl* owner) : m_owner(owner) {}

// Gives back the font and texture reference held by every registered entry.
cTextLayout::~cTextLayout()
{
    for (auto& [alias, font] : m_fonts)
        releaseFont(font);
}

// --- Settings ----------------------------------------------------------------------------------

namespace
{
// Marks only a real change, so setting the same value again costs no rebuild. The mark does
// nothing by itself: a build mark is acted on by the next setText() called with build 1, a clip
// mark by the next clip().
template <typename T> void setAndMark(T& field, const T& value, int& mark)
{
    if (field != value)
    {
        field = value;
        mark = 1;
    }
}
} // namespace

void cTextLayout::setMarkup(int markup)
{
    setAndMark(m_markup, markup, m_needsBuild);
}
void cTextLayout::setReserved(int reserved)
{
    setAndMark(m_reserved, reserved, m_needsBuild);
}
void cTextLayout::setKeepSpaces(int keep)
{
    setAndMark(m_keepSpaces, keep, m_needsBuild);
}
void cTextLayout::setSingleLine(int single)
{
    setAndMark(m_singleLine, single, m_needsBuild);
}
void cTextLayout::setPassword(int password)
{
    setAndMark(m_password, password, m_needsBuild);
}
void cTextLayout::setDefaultColour(std::uint32_t argb)
{
    setAndMark(m_defaultColour, argb, m_needsBuild);
}
void cTextLayout::setDefaultAlign(int align)
{
    setAndMark(m_defaultAlign, align, m_needsBuild);
}

// An alias that was not added with addFont() stores null here, and the next build() then throws.
// Fonts must therefore be registered before one is chosen as the default.
void cTextLayout::setDefaultFont(const std::wstring& alias)
{
    setAndMark(m_defaultFont, findFont(alias), m_needsBuild);
}

// The entry takes over the caller's references: nothing is counted up here, yet releaseFont()
// counts down when the alias is added again or the layout is destroyed.
void cTextLayout::addFont(const sTextFont& entry)
{
    sTextFont& slot = m_fonts[entry.m_alias];
    // Items point at the entry, so it is refilled in place.
    releaseFont(slot);
    slot = entry;
}

// The returned pointer is kept by paragraphs, items and m_defaultFont, so an entry must stay at
// its address for as long as they do.
const sTextFont* cTextLayout::findFont(const std::wstring& alias) const
{
    const auto found = m_fonts.find(alias);
    return found == m_fonts.end() ? nullptr : &found->second;
}

const sLayoutParagraph* cTextLayout::getParagraph(int index) const
{
    if (index < 0 || index >= int(m_paragraphs.size()))
        return nullptr;
    return &m_paragraphs[std::size_t(index)];
}

// --- Window ------------------------------------------------------------------------------------

RectF cTextLayout::windowRect() const
{
    // The window where the pictures are drawn, without the scroll. clip() uses another rectangle,
    // shifted by the scroll, because it compares with line rectangles in content coordinates.
    return RectF(m_origin.x, m_origin.y, m_origin.x + m_width, m_origin.y + m_height);
}

// A new width changes where lines wrap and needs a rebuild. A new height changes just which lines
// are seen, so a clip pass is enough.
void cTextLayout::setSize(float width, float height)
{
    setAndMark(m_width, width, m_needsBuild);
    setAndMark(m_height, height, m_needsClip);
}

void cTextLayout::setOrigin(float x, float y)
{
    m_origin = Vector2(x, y);
    m_needsClip = 1;
    const RectF window = windowRect();
    for (sLayoutParagraph& paragraph : m_paragraphs)
        for (sLayoutItem& item : paragraph.m_items)
            if (item.m_picture)
            {
                item.m_picture->setClipRect(window);
                item.m_picture->invalidate(false);
            }
}

// Scrolling moves the existing pictures and leaves lines and item boxes as they are, since those
// do not include the scroll.
void cTextLayout::setScroll(float x, float y)
{
    if (x == m_scroll.x && y == m_scroll.y)
        return;
    // The step is old minus new, so it must be worked out before m_scroll is overwritten: going
    // from 0 to 24 moves the pictures by -24, which is up.
    movePictures(Vector2(m_scroll.x - x, m_scroll.y - y));
    m_scroll = Vector2(x, y);
    m_needsClip = 1;
}

void cTextLayout::movePictures(const Vector2& delta)
{
    for (sLayoutParagraph& paragraph : m_paragraphs)
        for (sLayoutItem& item : paragraph.m_items)
            if (item.m_picture)
                item.m_picture->setPosition(item.m_picture->getPosition() + delta);
}

// --- Text --------------------------------------------------------------------------------------

void cTextLayout::setText(const std::wstring& text, int build, int force)
{
    // Compared with the text as edited, not as last given.
    if (text != getText() || force)
    {
        m_text = text;
        m_needsBuild = 1;
    }
    // A settings change alone also gets here, as it sets the same mark. If build() or
    // layoutLines() throws, the mark stays set and the next call with build 1 starts again from
    // clear().
    if (build == 1 && m_needsBuild)
    {
        clear();
        this->build();
        layoutLines();
        m_needsBuild = 0;
        m_needsClip = 1;
    }
}

// Items are copied freely and do not delete their picture, so this has to be called before an item
// is erased for good. Items that just move to another paragraph must keep theirs.
void cTextLayout::deletePicture(sLayoutItem& item)
{
    if (item.m_picture)
        deleteViewLater(item.m_picture);
    item.m_picture = nullptr;
}

// Pictures go first, while the items that point at them still exist. The lines go too, because
// they hold indices into the paragraphs.
void cTextLayout::clear()
{
    for (sLayoutParagraph& paragraph : m_paragraphs)
        for (sLayoutItem& item : paragraph.m_items)
            deletePicture(item);
    m_lines.clear();
    m_paragraphs.clear();
    m_visibleLines.clear();
}

// Measures one character and creates its picture. It returns false, with out untouched and no
// picture created, when the font has no glyph for what would be shown; callers then skip the
// character.
bool cTextLayout::makeItem(wchar_t character, const sTextFont* font, int align, std::uint32_t colour,
                           float depth, sLayoutItem& out) const
{
    // The glyph and the sizes come from the displayed character, while m_char keeps the one given.
    // getText() and rangeText() thus return the real text even when something else is drawn.
    const wchar_t shown = displayed(character);
    sLayoutItem item;
    item.m_kind = 0;
    item.m_colour = colour;
    item.m_align = align;
    item.m_font = font;
    item.m_char = character;
    const float multiplier = font ? font->m_multiplier : 0.0f;
    RectF texture_rect(0.0f, 0.0f, 0.0f, 0.0f);
    if (shown == L' ')
    {
        // A space needs no glyph. Its width is cut to a whole number and used as its advance too:
        // a space width of 5 with a multiplier of 1.5 gives 7.
        item.m_width = int(float(font ? font->m_spaceWidth : 0) * multiplier);
        item.m_height = int(float(font ? font->m_spaceHeight : 0) * multiplier);
        item.m_advance = float(item.m_width);
    }
    else
    {
        if (!font || !font->m_font || !font->m_texture || !font->m_font->getGlyph(shown, item.m_glyph))
            return false;
        // The device texture's size; the font's vertical axis runs upward.
        const Engine::sGlyph& glyph = item.m_glyph;
        const float texture_width = float(font->m_texture->getSurfaceWidth());
        const float texture_height = float(font->m_texture->getSurfaceHeight());
        // Glyph edges are fractions of the texture. With left 0.25, right 0.3125, a texture 256
        // wide and a multiplier of 0.5, the width is 0.0625 * 256 * 0.5 = 8. The advance stays a
        // float, so rounding does not add up along a line.
        item.m_width = int((glyph.right - glyph.left) * texture_width * multiplier);
        item.m_height = int((glyph.top - glyph.bottom) * texture_height * multiplier);
        item.m_advance = texture_width * glyph.advance * multiplier;
        // Flips the vertical axis: a glyph with top 0.75 and bottom 0.5 is cut from 0.25 to 0.5
        // down the texture.
        texture_rect = RectF(glyph.left, 1.0f - glyph.top, glyph.right, 1.0f - glyph.bottom);
    }
    item.m_box = boxAt(item, 0.0f, 0.0f);

    auto* picture = new cClipPicture(m_owner);
    if (font)
        picture->setPicture(font->m_texturePath);
    picture->setTextureRect(texture_rect);
    picture->setClipRect(windowRect());
    // A font without a multiplier draws nothing; its glyphs are not scaled.
    picture->setTexturePixelScale(multiplier > 0.0f ? 1.0f / multiplier : 1.0f);
    picture->setSize(Vector2(float(item.m_width), float(item.m_height)));
    picture->setPosition(Vector2(0.0f, 0.0f));
    picture->setDeep(depth);
    picture->setAlpha(1.0f);
    DXColor tint = DXColor::fromARGB(colour);
    picture->setColor(tint);
    if (m_owner)
        picture->setRenderType(m_owner->getRenderType());
    // Hidden until clip() finds its line inside the window; otherwise items below the window would
    // be visible before the first clip pass.
    picture->hide();
    picture->enable();
    item.m_picture = picture;
    out = item;
    return true;
}

// Reads m_text into paragraphs and items, without positions. It appends to m_paragraphs, so
// clear() must have run before it.
void cTextLayout::build()
{
    if (!m_defaultFont)
        failLayout(L"udefined default font");
    cParser parser;
    if (!parser.connect(m_text, 1, 0))
        failLayout(L"cParser couldn't connect to text");

    std::uint32_t colour = m_defaultColour;
    int align = m_defaultAlign;
    const sTextFont* font = m_defaultFont;
    // The first paragraph exists before any character is read, so even an empty text has one
    // paragraph, and back() below is valid. A text of one line feed gives two empty paragraphs.
    m_paragraphs.push_back(sLayoutParagraph{{}, font, align});
    int counter = 0;
    // The owner's depth plus 0.6 is the depth of the first picture; each further item adds 0.01,
    // so no two pictures from one build share a depth until float precision runs out.
    const float base_depth = m_owner ? m_owner->getDeep() + 0.6f : 0.6f;

    while (!parser.isEnd())
    {
        // A blank is not tried as markup: a space in front of "(" is first added as text, and the
        // group is looked at on a later pass.
        if (m_markup == 1 && !isBlank(parser.current()) && parser.peekToken(kTokenOpenParen))
        {
            // The position is remembered before the group is read, so that restore() can go back
            // to the "(" if the group turns out to be wrong.
            parser.mark();
            std::wstring group;
            bool error = !parser.readGroup(L'(', L')', group, false);
            if (!error)
            {
                // The key is the first two characters including the equals sign: "a=center" gives
                // "a=" and "center".
                const std::wstring key = group.substr(0, 2);
                const std::wstring value = group.size() > 2 ? group.substr(2) : std::wstring();
                if (key == L"f=")
                {
                    // An unknown alias counts as an error, so the whole group appears as text
                    // instead of silently keeping the font.
                    const sTextFont* chosen = value == L"default" ? m_defaultFont : findFont(value);
                    if (chosen)
                        font = chosen;
                    else
                        error = true;
                }
                else if (key == L"a=")
                {
                    static const struct
                    {
                        const wchar_t* word;
                        int code;
                    } kWords[] = {{L"left", kAlignLeft},
                                  {L"right", kAlignRight},
                                  {L"center", kAlignCentre},
                                  {L"fill", kAlignFill}};
                    // Assumed wrong until "default" or one of the words matches, so a misspelt
                    // alignment is printed as text.
                    error = true;
                    if (value == L"default")
                    {
                        align = m_defaultAlign;
                        error = false;
                    }
                    for (const auto& word : kWords)
                        if (value == word.word)
                        {
                            align = word.code;
                            error = false;
                        }
                }
                else if (key == L"c=")
                {
                    if (value == L"default")
                        colour = m_defaultColour;
                    else
                    {
                        cParser reader;
                        std::int32_t read = 0;
                        if (reader.connect(value, 1, 0) && reader.readHex(read))
                            colour = std::uint32_t(read);
                        else
                            error = true;
                    }
                }
                // Any other group is consumed and changes nothing.
            }
            if (!error)
                continue;
            // Not markup after all: the "(" and what follows it print as text.
            parser.restore();
        }

        const wchar_t character = parser.current();
        parser.advance();
        if (character == L'\n')
        {
            // A new paragraph takes the font and alignment in force at its line feed. Line layout
            // uses these paragraph values, so a font or alignment group takes effect with the next
            // paragraph, while a colour group works from the next character.
            m_paragraphs.push_back(sLayoutParagraph{{}, font, align});
            continue;
        }
        // Tabs are dropped and make no item, so they are missing from the text gathered again
        // after an edit.
        if (character == L'\t')
            continue;
        sLayoutParagraph& paragraph = m_paragraphs.back();
        sLayoutItem item;
        if (!makeItem(character, paragraph.m_font, align, colour, base_depth + 0.01f * float(counter), item))
            continue;
        // Counted after success, so skipped characters leave no gap in the depths.
        ++counter;
        paragraph.m_items.push_back(item);
    }
}

// --- Line layout -------------------------------------------------------------------------------

void cTextLayout::layoutLines()
{
    m_itemCount = 0;
    m_contentHeight = 0.0f;
    m_maxLineWidth = 0.0f;
    m_lines.clear();
    // The visible lines name lines of the old list; the next clip pass lists them again.
    m_visibleLines.clear();
    m_needsClip = 1;
    int y = 0;
    int line_number = 0;
    for (int p = 0; p < int(m_paragraphs.size()); ++p)
        y = layoutParagraph(p, y, line_number);
    m_contentHeight = float(y);
}

// Fills lines greedily: takes items while their advances fit, goes back to the last space if a
// word is cut, trims the spaces at the end, then aligns and places the items. Returns the y below
// the paragraph.
int cTextLayout::layoutParagraph(int p, int y, int& line_number)
{
    sLayoutParagraph& paragraph = m_paragraphs[std::size_t(p)];
    std::vector<sLayoutItem>& items = paragraph.m_items;
    const int end = int(items.size());
    const sTextFont* font = paragraph.m_font;
    const int interlinear = font ? font->m_interlinear : 0;
    const int edge = font ? font->m_edge : 0;

    int start = 0;
    for (;;)
    {
        const float x0 = 0.0f;
        // A single-line layout uses the same loop with a limit so wide that a paragraph is not
        // expected to wrap; clip() then tests each item on its own.
        const float limit = m_singleLine == 1 ? kUnlimitedWidth : m_width;

        int first = start;
        if (m_keepSpaces != 1)
        {
            // Spaces at the start of a line are left out, such as the one at which the line before
            // was broken. They stay in the paragraph and in the text but belong to no line.
            while (first < end && isSpaceItem(items[std::size_t(first)]))
                ++first;
            // A paragraph of nothing but spaces keeps them.
            if (first == end && start == 0)
                first = start;
        }
        if (first >= end)
        {
            // An empty paragraph, or only spaces left: an empty line.
            sLayoutLine line;
            line.m_index = line_number++;
            line.m_paragraph = p;
            // Both indices point one past the last item. Code that walks a line's items must check
            // for this, as clip() and isEmptyLine() do, before using them.
            line.m_first = line.m_last = end;
            line.m_rect = RectF(x0, float(y), x0 + limit, float(y + interlinear));
            m_lines.push_back(line);
            return y + interlinear;
        }

        // Walk the items while they fit.
        float w = 0.0f;
        int spaces = 0;
        float space_width = 0.0f;
        int placed = 0;
        int break_at = -1;
        float break_w = 0.0f;
        int break_placed = 0;
        int stop = first;
        for (; stop < end; ++stop)
        {
            const sLayoutItem& item = items[std::size_t(stop)];
            const bool space = isSpaceItem(item);
            // Example with advances of 10 and a limit of 45 for "ab cd": a, b, the space and c
            // make 40, and d would make 50, so the walk stops at index 4.
            if (w + item.m_advance > limit)
            {
                // A space that does not fit is itself the break: everything before it stays on the
                // line, and the next line skips it unless spaces are kept.
                if (space)
                    break_at = stop;
                break;
            }
            w += item.m_advance;
            if (space)
            {
                ++spaces;
                space_width += float(item.m_width);
                // The line may be broken just after this space. The width up to here is saved, so
                // that going back needs no second sum.
                break_at = stop + 1;
                break_w = w;
                break_placed = placed;
            }
            else
            {
                ++placed;
            }
        }

        int next = stop; // where the next line starts
        if (stop < end)
        {
            // No space was met. With at least one item placed, the word is cut at stop; with none,
            // not even the first item fits and no line could be made.
            if (break_at < 0)
            {
                if (placed == 0)
                    failLayout(L"too large item");
                // A word longer than the line is cut where it stops.
            }
            else if (break_at < stop)
            {
                // Goes back to the last space. In the "ab cd" example the break is at 3 and the
                // width returns to 30, so "cd" moves to the next line as a whole.
                w = break_w;
                placed = break_placed;
                next = break_at;
            }
            else
            {
                next = break_at;
            }
            // A line that would hold nothing (a single space wider than the line) could never end.
            if (next <= first)
                failLayout(L"too large item");
        }
        // Last is inclusive from here on. The trimming below stops at first, so a line with items
        // keeps at least one, even if it is a space.
        int last = next - 1;
        if (m_keepSpaces != 1 && spaces > 0)
        {
            const float average = space_width / float(spaces);
            while (last > first && isSpaceItem(items[std::size_t(last)]))
            {
                // Takes off the average space width for each trimmed space. In the example 30
                // becomes 20 and the line ends at b, which keeps centred and right-aligned text
                // from being shifted by spaces nobody sees.
                w -= average;
                // A space taken out of the line takes no share of a filled line's extra room either.
                if (spaces > 0)
                    --spaces;
                --last;
            }
        }

        // The greater of the two font values, so lines do not overlap when one is smaller. An
        // empty line uses the interlinear value alone.
        const float h = float(std::max(edge, interlinear));
        m_maxLineWidth = std::max(m_maxLineWidth, limit);
        const bool last_of_paragraph = next >= end;
        RectF rect;
        switch (paragraph.m_align)
        {
        case kAlignCentre:
            rect = RectF(x0 + limit / 2 - w / 2, float(y), x0 + limit / 2 + w / 2, float(y) + h);
            break;
        case kAlignFill:
            // The last line of a paragraph keeps its natural width, so a short ending is not
            // stretched across the window.
            rect = RectF(x0, float(y), x0 + (last_of_paragraph ? w : limit), float(y) + h);
            break;
        case kAlignLeft:
            rect = RectF(x0, float(y), x0 + w, float(y) + h);
            break;
        // Right alignment, and also any code that is none of the three above.
        default:
            rect = RectF(x0 + limit - w, float(y), x0 + limit, float(y) + h);
            break;
        }

        // Shares the free room of a filled line among its spaces: a width of 80 in a limit of 100
        // with two spaces gives 10 each. A line without spaces gets none, which also avoids
        // dividing by zero.
        const float extra = spaces > 0 ? (rect.width() - w) / float(spaces) : 0.0f;
        float x = rect.left;
        for (int i = first; i <= last; ++i)
        {
            sLayoutItem& item = items[std::size_t(i)];
            const float item_edge = float(item.m_font ? item.m_font->m_edge : 0);
            const float item_interlinear = float(item.m_font ? item.m_font->m_interlinear : 0);
            // Two rectangles are kept for an item: m_box is where its picture is drawn, and m_rect
            // below is its cell over the full line height, used for hit tests.
            item.m_box = boxAt(item, x, float(y) + item_edge - item_interlinear);
            // Content position to drawn position: minus the scroll, plus the origin. setScroll()
            // later applies just the difference.
            if (item.m_picture)
                item.m_picture->setPosition(item.m_box.center() - m_scroll + m_origin);
            if (isSpaceItem(item))
                x += extra;
            item.m_rect = RectF(x, float(y), x + float(item.m_width), float(y) + h);
            x += item.m_advance;
            ++m_itemCount;
        }

        sLayoutLine line;
        line.m_index = line_number++;
        line.m_paragraph = p;
        line.m_first = first;
        line.m_last = last;
        line.m_rect = rect;
        m_lines.push_back(line);
        y = int(float(y) + h);
        start = next;
        if (start >= end)
            return y;
    }
    return y;
}

// --- Clip pass ---------------------------------------------------------------------------------

void cTextLayout::clip()
{
    if (!m_needsClip)
        return;
    m_visibleLines.clear();
    m_visibleCount = 0;
    const RectF window(m_scroll.x, m_scroll.y, m_scroll.x + m_width, m_scroll.y + m_height);
    for (int l = 0; l < int(m_lines.size()); ++l)
    {
        const sLayoutLine& line = m_lines[std::size_t(l)];
        std::vector<sLayoutItem>& items = m_paragraphs[std::size_t(line.m_paragraph)].m_items;
        // An empty line has no item at m_first, so the loops below must not index with it.
        const bool empty = line.m_first >= int(items.size());
        if (!line.m_rect.intersects(window))
        {
            for (int i = line.m_first; !empty && i <= line.m_last; ++i)
                if (items[std::size_t(i)].m_picture)
                    items[std::size_t(i)].m_picture->hide();
            continue;
        }
        sVisibleLine visible{line.m_paragraph, l, line.m_first, line.m_last};
        // A single line can be far wider than the window, so each item is tested, and the visible
        // range is narrowed to the first and last item inside.
        if (m_singleLine == 1 && !empty)
        {
            int first_shown = -1, last_shown = -1;
            for (int i = line.m_first; i <= line.m_last; ++i)
            {
                sLayoutItem& item = items[std::size_t(i)];
                const bool inside = item.m_box.intersects(window);
                if (item.m_picture)
                {
                    if (inside)
                        item.m_picture->show();
                    else
                        item.m_picture->hide();
                }
                if (inside)
                {
                    if (first_shown < 0)
                        first_shown = i;
                    last_shown = i;
                    ++m_visibleCount;
                }
            }
            // The line is at the right height but scrolled out sideways; it is not listed, so hit
            // tests on visible lines pass over it.
            if (first_shown < 0)
                continue;
            visible.m_first = first_shown;
            visible.m_last = last_shown;
        }
        else if (empty)
        {
            // An empty line counts as one, although it has no item to show.
            ++m_visibleCount;
        }
        else
        {
            // Items of a wrapped line are shown together; parts beyond the window are cut by each
            // picture's clip rectangle.
            for (int i = line.m_first; i <= line.m_last; ++i)
            {
                if (items[std::size_t(i)].m_picture)
                    items[std::size_t(i)].m_picture->show();
                ++m_visibleCount;
            }
        }
        m_visibleLines.push_back(visible);
    }
    m_needsClip = 0;
}

bool cTextLayout::isEmptyLine(int line) const
{
    if (line < 0 || line >= int(m_lines.size()))
        return false;
    const sLayoutLine& l = m_lines[std::size_t(line)];
    return l.m_first >= int(m_paragraphs[std::size_t(l.m_paragraph)].m_items.size());
}

// --- Plain text --------------------------------------------------------------------------------

const std::wstring& cTextLayout::getText()
{
    if (m_textDirty)
    {
        m_text.clear();
        for (std::size_t p = 0; p < m_paragraphs.size(); ++p)
        {
            if (p > 0)
                m_text += L'\n';
            for (const sLayoutItem& item : m_paragraphs[p].m_items)
                if (item.m_kind == 0)
                    m_text += item.m_char;
        }
        m_textDirty = 0;
    }
    return m_text;
}

// --- Caret and hit tests -----------------------------------------------------------------------

void cTextLayout::caretAtStart(sLayoutCaret& caret, int& before) const
{
    before = 1;
    caret = sLayoutCaret();
    if (m_paragraphs.empty())
    {
        caret.m_empty = 1;
        return;
    }
    caret.m_empty = m_paragraphs.front().m_items.empty() ? 1 : 0;
}

int cTextLayout::lineAt(float y) const
{
    for (int l = 0; l < int(m_lines.size()); ++l)
    {
        const RectF& rect = m_lines[std::size_t(l)].m_rect;
        if (rect.top <= y && rect.bottom >= y)
            return l;
    }
    return int(m_lines.size()) - 1;
}

// Returns an index into m_visibleLines, not a line number, and so depends on the last clip(). A
// point above the first visible line gives that line, one below the last gives the last.
int cTextLayout::visibleLineAt(float y) const
{
    if (m_visibleLines.empty())
        return -1;
    for (int v = 0; v < int(m_visibleLines.size()); ++v)
    {
        const RectF& rect = m_lines[std::size_t(m_visibleLines[std::size_t(v)].m_line)].m_rect;
        if (v == 0 && y < rect.top)
            return 0;
        if (rect.top <= y && rect.bottom >= y)
            return v;
    }
    return int(m_visibleLines.size()) - 1;
}

// Null when the caret stands on an empty line or its indices are out of range. The pointer must
// not be kept across an edit, which can move the items.
const sLayoutItem* cTextLayout::caretItem(const sLayoutCaret& caret) const
{
    if (caret.m_empty || caret.m_paragraph < 0 || caret.m_paragraph >= int(m_paragraphs.size()))
        return nullptr;
    const auto& items = m_paragraphs[std::size_t(caret.m_paragraph)].m_items;
    if (caret.m_item < 0 || caret.m_item >= int(items.size()))
        return nullptr;
    return &items[std::size_t(caret.m_item)];
}

// Returns 0 and leaves the caret alone if there are no lines. Otherwise a point left of the line
// goes before its first item, and one that hits no cell goes after its last.
int cTextLayout::caretFromPoint(const Vector2& point, sLayoutCaret& caret, int& before) const
{
    const int l = lineAt(point.y);
    if (l < 0)
        return 0;
    const sLayoutLine& line = m_lines[std::size_t(l)];
    const auto& items = m_paragraphs[std::size_t(line.m_paragraph)].m_items;
    caret.m_paragraph = line.m_paragraph;
    caret.m_line = l;
    caret.m_item = line.m_first;
    if (line.m_first >= int(items.size()))
    {
        caret.m_empty = 1;
        before = 1;
        return 1;
    }
    caret.m_empty = 0;
    if (point.x < items[std::size_t(line.m_first)].m_rect.left)
    {
        before = 1;
        return 1;
    }
    for (int i = line.m_first; i <= line.m_last; ++i)
    {
        const RectF& cell = items[std::size_t(i)].m_rect;
        if (!cell.contains(point))
            continue;
        // The nearer side wins, in whole units. In a cell from 10 to 20, x = 13 gives 3 against 7
        // and stands before the item; x = 17 stands after it, as does a tie.
        const int left = int(point.x - cell.left);
        const int right = int(cell.right - point.x);
        if (left < right)
        {
            // Before the item: after the one before it, unless it opens the line.
            if (i == line.m_first)
            {
                caret.m_item = i;
                before = 1;
            }
            else
            {
                caret.m_item = i - 1;
                before = 0;
            }
        }
        else
        {
            caret.m_item = i;
            before = 0;
        }
        return 1;
    }
    caret.m_item = line.m_last;
    before = 0;
    return 1;
}

// Like caretFromPoint(), but limited to the items in view, and it compares x alone, so a point
// above or below the visible lines still finds a character.
int cTextLayout::caretFromVisiblePoint(const Vector2& point, sLayoutCaret& caret, int& before) const
{
    const int v = visibleLineAt(point.y);
    if (v < 0)
        return 0;
    const sVisibleLine& visible = m_visibleLines[std::size_t(v)];
    const auto& items = m_paragraphs[std::size_t(visible.m_paragraph)].m_items;
    caret.m_paragraph = visible.m_paragraph;
    caret.m_line = visible.m_line;
    caret.m_item = visible.m_first;
    if (visible.m_first >= int(items.size()))
    {
        caret.m_empty = 1;
        before = 1;
        return 1;
    }
    caret.m_empty = 0;
    if (point.x < items[std::size_t(visible.m_first)].m_rect.left)
    {
        before = 1;
        return 1;
    }
    float best = 10000.0f;
    int found = -1;
    int found_before = 1;
    for (int i = visible.m_first; i <= visible.m_last; ++i)
    {
        const RectF& cell = items[std::size_t(i)].m_rect;
        if (cell.left > point.x || cell.right < point.x)
            continue;
        // Positive when the point is left of the cell's centre, which puts the caret before the
        // item. On the edge shared by cells 0 to 10 and 10 to 20 both distances are 5; the first
        // is kept, so the caret stands after the first item.
        const float distance = (cell.left + cell.right) / 2 - point.x;
        if (std::fabs(distance) < best)
        {
            best = std::fabs(distance);
            found = i;
            found_before = distance >= 0 ? 1 : 0;
        }
    }
    if (found < 0)
    {
        caret.m_item = visible.m_last;
        before = 0;
        return 1;
    }
    caret.m_item = found;
    before = found_before;
    return 1;
}

void cTextLayout::caretToLineStart(int line, sLayoutCaret& caret, int& before) const
{
    if (line < 0 || line >= int(m_lines.size()))
        return;
    const sLayoutLine& l = m_lines[std::size_t(line)];
    caret.m_paragraph = l.m_paragraph;
    caret.m_line = line;
    caret.m_item = l.m_first;
    caret.m_empty = isEmptyLine(line) ? 1 : 0;
    before = 1;
}

// Starts from the line's start, which sets paragraph, line and empty flag; on an empty line that
// is also its end. A bad line number leaves the caret unchanged.
void cTextLayout::caretToLineEnd(int line, sLayoutCaret& caret, int& before) const
{
    caretToLineStart(line, caret, before);
    if (line < 0 || line >= int(m_lines.size()) || caret.m_empty)
        return;
    caret.m_item = m_lines[std::size_t(line)].m_last;
    before = 0;
}

// Inside a line the item index drops by one and the side stays. After the first item the caret
// turns to its left side; from there it goes to the end of the line above, or stays put on the
// first line.
void cTextLayout::caretLeft(sLayoutCaret& caret, int& before) const
{
    if (caret.m_line < 0 || caret.m_line >= int(m_lines.size()))
        return;
    const sLayoutLine& line = m_lines[std::size_t(caret.m_line)];
    if (caret.m_empty || (caret.m_item <= line.m_first && before))
    {
        if (!isFirstLine(caret.m_line))
            caretToLineEnd(caret.m_line - 1, caret, before);
        return;
    }
    if (caret.m_item > line.m_first)
        --caret.m_item;
    else
        before = 1;
}

void cTextLayout::caretRight(sLayoutCaret& caret, int& before) const
{
    if (caret.m_line < 0 || caret.m_line >= int(m_lines.size()))
        return;
    const sLayoutLine& line = m_lines[std::size_t(caret.m_line)];
    if (caret.m_empty || (!before && caret.m_item >= line.m_last))
    {
        if (!isLastLine(caret.m_line))
            caretToLineStart(caret.m_line + 1, caret, before);
        return;
    }
    // From the left side one step crosses the same item, so just the side changes. From the right
    // side, the step crosses the next item.
    if (before)
        before = 0;
    else
        ++caret.m_item;
}

// Returns 1 with the scroll change in out, or 0 if the line is fully in view. A line from 96 to
// 120 in a window 100 high at scroll 0 gives 20. The caller has to apply it.
int cTextLayout::scrollForVisibleLine(int index, float scrollY, int& out) const
{
    if (index < 0 || index >= int(m_visibleLines.size()))
        return 0;
    const RectF& rect = m_lines[std::size_t(m_visibleLines[std::size_t(index)].m_line)].m_rect;
    if (rect.top < scrollY)
    {
        out = int(rect.top - scrollY);
        return 1;
    }
    if (rect.bottom > scrollY + m_height)
    {
        out = int(rect.bottom - scrollY - m_height);
        return 1;
    }
    return 0;
}

float cTextLayout::scrollForLine(int line, float scrollY) const
{
    if (line < 0 || line >= int(m_lines.size()))
        return 0.0f;
    const RectF& rect = m_lines[std::size_t(line)].m_rect;
    if (rect.top < scrollY)
        return rect.top - scrollY;
    if (rect.bottom >= scrollY + m_height)
        return rect.bottom - (scrollY + m_height);
    return 0.0f;
}

// The sideways counterpart of scrollForLine(): negative when the item starts left of the window,
// positive when it ends beyond the right edge, 0 when it fits or the caret has no item.
float cTextLayout::scrollForItem(const sLayoutCaret& caret, float scrollX) const
{
    const sLayoutItem* item = caretItem(caret);
    if (!item)
        return 0.0f;
    if (item->m_box.left < scrollX)
        return item->m_box.left - scrollX;
    if (item->m_box.right >= scrollX + m_width)
        return item->m_box.right - (scrollX + m_width);
    return 0.0f;
}

// --- Edits -------------------------------------------------------------------------------------

bool cTextLayout::validCaret(const sLayoutCaret& caret) const
{
    if (caret.m_paragraph < 0 || caret.m_paragraph >= int(m_paragraphs.size()))
        return false;
    const int count = int(m_paragraphs[std::size_t(caret.m_paragraph)].m_items.size());
    // An empty line's item is the paragraph's end; any other caret names an item.
    return count == 0 || caret.m_empty ? caret.m_item >= 0 && caret.m_item <= count
                                       : caret.m_item >= 0 && caret.m_item < count;
}

// Every edit ends here: the paragraphs are already changed, so the lines are made anew and the
// caret's line is looked up from its paragraph and item. The text is marked for gathering from the
// items.
void cTextLayout::relayout(sLayoutCaret& caret)
{
    m_lines.clear();
    m_visibleLines.clear();
    layoutLines();
    m_needsBuild = 0;
    m_needsClip = 1;
    m_textDirty = 1;
    for (int l = 0; l < int(m_lines.size()); ++l)
    {
        const sLayoutLine& line = m_lines[std::size_t(l)];
        if (line.m_paragraph != caret.m_paragraph)
            continue;
        if (caret.m_empty || (line.m_first <= caret.m_item && caret.m_item <= line.m_last))
        {
            caret.m_line = l;
            return;
        }
    }
    // An item left out of every line (a space dropped at a line's end): the paragraph's last line
    // before it.
    for (int l = int(m_lines.size()) - 1; l >= 0; --l)
        if (m_lines[std::size_t(l)].m_paragraph == caret.m_paragraph &&
            m_lines[std::size_t(l)].m_first <= caret.m_item)
        {
            caret.m_line = l;
            return;
        }
}

// Adds the item without laying out, so the caret's line and all positions are out of date until
// relayout(). insertText() uses this to lay out once for many characters.
int cTextLayout::insertCharOnly(sLayoutCaret& caret, int& before, wchar_t character)
{
    if (!validCaret(caret))
        return 0;
    sLayoutParagraph& paragraph = m_paragraphs[std::size_t(caret.m_paragraph)];
    const wchar_t shown = displayed(character);
    if (shown != L' ')
    {
        Engine::sGlyph glyph;
        const Engine::cFont* font = paragraph.m_font ? paragraph.m_font->m_font : nullptr;
        // Both glyphs are required: a character the font lacks is refused even when another one
        // would be drawn in its place.
        if (!font || !font->getGlyph(shown, glyph) || !font->getGlyph(character, glyph))
            return 0;
    }
    sLayoutItem item;
    const float depth = m_owner ? m_owner->getDeep() + 0.6f : 0.6f;
    // Inserted characters take the paragraph's font and alignment but the default colour, not that
    // of their neighbours.
    if (!makeItem(character, paragraph.m_font, paragraph.m_align, m_defaultColour, depth, item))
        return 0;
    auto& items = paragraph.m_items;
    int at = 0;
    // Turns item and side into an insertion index: in "ab", before b gives 1 and after b gives 2.
    // The caret then stands after the new item, ready for the next one.
    if (!items.empty() && !caret.m_empty)
        at = before ? caret.m_item : caret.m_item + 1;
    items.insert(items.begin() + at, item);
    caret.m_item = at;
    caret.m_empty = 0;
    before = 0;
    return 1;
}

int cTextLayout::insertChar(sLayoutCaret& caret, int& before, wchar_t character)
{
    if (!insertCharOnly(caret, before, character))
        return 0;
    relayout(caret);
    return 1;
}

// Moves the items after the caret into a new paragraph with the same font and alignment. With
// "abcd" and the caret after b, this gives "ab" and "cd", with the caret before c.
int cTextLayout::splitParagraphOnly(sLayoutCaret& caret, int& before)
{
    if (!validCaret(caret))
        return 0;
    const std::size_t index = std::size_t(caret.m_paragraph);
    sLayoutParagraph fresh{{}, m_paragraphs[index].m_font, m_paragraphs[index].m_align};
    auto& items = m_paragraphs[index].m_items;
    const int count = int(items.size());
    if (count > 0 && !caret.m_empty && !(before == 0 && caret.m_item == count - 1))
    {
        const int from = before ? caret.m_item : caret.m_item + 1;
        fresh.m_items.assign(items.begin() + from, items.end());
        // The moved items keep their pictures, so these are erased here without deletePicture().
        items.erase(items.begin() + from, items.end());
    }
    // The insertion can move all paragraphs in memory, so the items reference above must not be
    // used after it.
    m_paragraphs.insert(m_paragraphs.begin() + std::ptrdiff_t(index) + 1, std::move(fresh));
    caret.m_paragraph = int(index) + 1;
    caret.m_item = 0;
    caret.m_empty = m_paragraphs[index + 1].m_items.empty() ? 1 : 0;
    before = 1;
    return 1;
}

int cTextLayout::splitParagraph(sLayoutCaret& caret, int& before)
{
    if (!splitParagraphOnly(caret, before))
        return 0;
    relayout(caret);
    return 1;
}

// Delete when forward is set, Backspace otherwise. At the edge of a paragraph it removes the break
// instead of a character; at the very start or end of the text it returns 0 and changes nothing.
int cTextLayout::deleteAt(sLayoutCaret& caret, int& before, int forward)
{
    if (!validCaret(caret))
        return 0;
    const int p = caret.m_paragraph;
    // Looks the paragraph up on each use, because erasing one shifts those behind it and a kept
    // reference would then name another.
    const auto paragraph = [this](int index) -> std::vector<sLayoutItem>&
    { return m_paragraphs[std::size_t(index)].m_items; };
    const int last_paragraph = int(m_paragraphs.size()) - 1;
    auto removeItem = [&](int index)
    {
        deletePicture(paragraph(p)[std::size_t(index)]);
        paragraph(p).erase(paragraph(p).begin() + index);
    };
    // Appends paragraph `from` to paragraph `to` and removes it.
    auto join = [&](int to, int from)
    {
        auto& target = paragraph(to);
        auto& source = paragraph(from);
        target.insert(target.end(), source.begin(), source.end());
        m_paragraphs.erase(m_paragraphs.begin() + from);
    };
    const bool empty_line = caret.m_empty || paragraph(p).empty();
    const int count = int(paragraph(p).size());

    if (forward)
    {
        if (empty_line)
        {
            if (p == last_paragraph)
                return 0;
            // The following paragraph slides into index p, so the caret's paragraph number stays
            // right.
            m_paragraphs.erase(m_paragraphs.begin() + p);
            caret.m_item = 0;
            before = 1;
        }
        else if (before)
        {
            const int x = caret.m_item;
            removeItem(x);
            if (count == 1)
            {
                caret.m_item = 0;
                before = 1;
            }
            else if (x == count - 1)
            {
                // The last item is gone and nothing has moved into its place, so the caret changes
                // to the right side of the one before. In the branch below, the next item has
                // taken index x and the caret can stay.
                caret.m_item = x - 1;
                before = 0;
            }
            else
            {
                before = 1;
            }
        }
        else if (caret.m_item == count - 1)
        {
            if (p == last_paragraph)
                return 0;
            // The caret stays after its item, which now has the next paragraph's first item behind
            // it.
            join(p, p + 1);
        }
        else
        {
            removeItem(caret.m_item + 1);
        }
    }
    else
    {
        if (empty_line)
        {
            if (p == 0)
                return 0;
            m_paragraphs.erase(m_paragraphs.begin() + p);
            caret.m_paragraph = p - 1;
            const int previous = int(paragraph(p - 1).size());
            caret.m_item = previous > 0 ? previous - 1 : 0;
            before = previous > 0 ? 0 : 1;
        }
        else if (before)
        {
            if (caret.m_item == 0)
            {
                if (p == 0)
                    return 0;
                // The caret stays before the same character, now in the previous paragraph.
                const int previous = int(paragraph(p - 1).size());
                // The old length must be read before joining: "ab" and "cd" become "abcd", and the
                // caret before c moves from item 0 to item 2.
                join(p - 1, p);
                caret.m_paragraph = p - 1;
                caret.m_item = previous;
            }
            else
            {
                // The caret's own item shifts down by one when the item before it goes, so the
                // index follows it.
                removeItem(caret.m_item - 1);
                --caret.m_item;
            }
        }
        else
        {
            const int x = caret.m_item;
            removeItem(x);
            if (count == 1)
            {
                caret.m_item = 0;
                before = 1;
            }
            else if (x == 0)
            {
                caret.m_item = 0;
                before = 1;
            }
            else
            {
                caret.m_item = x - 1;
                before = 0;
            }
        }
    }
    caret.m_empty = paragraph(caret.m_paragraph).empty() ? 1 : 0;
    if (caret.m_empty)
        caret.m_item = 0;
    relayout(caret);
    // Shows the result at once, where the other edits leave the clip pass to the caller.
    clip();
    return 1;
}

// The number of items in the paragraph before the caret: before item 3 gives 3, after it gives 4.
// This makes the two ways of naming one place equal.
int cTextLayout::caretIndex(const sLayoutCaret& caret, int before) const
{
    if (caret.m_empty)
        return 0;
    return caret.m_item + (before ? 0 : 1);
}

// The ends must be in text order: a reversed or empty range returns 0 and is not swapped. The
// result caret is the range's start.
int cTextLayout::deleteRange(const sLayoutCaret& from, int fromBefore, const sLayoutCaret& to, int toBefore,
                             sLayoutCaret& result, int& resultBefore)
{
    if (!validCaret(from) || !validCaret(to))
        return 0;
    // Positions as (paragraph, items before the caret).
    const int first_paragraph = from.m_paragraph;
    const int last_paragraph = to.m_paragraph;
    const int start = caretIndex(from, fromBefore);
    const int finish = caretIndex(to, toBefore);
    if (last_paragraph < first_paragraph || (last_paragraph == first_paragraph && finish <= start))
        return 0;
    auto& head = m_paragraphs[std::size_t(first_paragraph)].m_items;
    if (first_paragraph == last_paragraph)
    {
        for (int i = start; i < finish; ++i)
            deletePicture(head[std::size_t(i)]);
        head.erase(head.begin() + start, head.begin() + finish);
    }
    else
    {
        // Across paragraphs "abc", "def" and "ghi", from after a to before i: b and c go from the
        // head, the whole middle goes, g and h go from the tail, and i is moved over, leaving
        // "ai".
        for (int i = start; i < int(head.size()); ++i)
            deletePicture(head[std::size_t(i)]);
        head.erase(head.begin() + start, head.end());
        for (int p = first_paragraph + 1; p < last_paragraph; ++p)
            for (sLayoutItem& item : m_paragraphs[std::size_t(p)].m_items)
                deletePicture(item);
        auto& tail = m_paragraphs[std::size_t(last_paragraph)].m_items;
        for (int i = 0; i < finish; ++i)
            deletePicture(tail[std::size_t(i)]);
        head.insert(head.end(), tail.begin() + finish, tail.end());
        m_paragraphs.erase(m_paragraphs.begin() + first_paragraph + 1,
                           m_paragraphs.begin() + last_paragraph + 1);
    }
    result = from;
    auto& items = m_paragraphs[std::size_t(first_paragraph)].m_items;
    if (start == 0)
    {
        // With nothing left of the start, the caret stands before the first remaining item;
        // otherwise it stands after the item that precedes the cut.
        result.m_item = 0;
        resultBefore = 1;
    }
    else
    {
        result.m_item = start - 1;
        resultBefore = 0;
    }
    result.m_empty = items.empty() ? 1 : 0;
    relayout(result);
    return 1;
}

// Layout can wait until the end because the inner steps use just paragraph and item, not the
// caret's line. A refused character is skipped and the rest still goes in; the result is 0 if
// nothing changed.
int cTextLayout::insertText(sLayoutCaret& caret, int& before, const std::wstring& text)
{
    int changed = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        wchar_t c = text[i];
        // A carriage return and line feed pair makes one break, so the first of the two is passed
        // over.
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            c = text[++i];
        if (c == L'\n')
            changed |= splitParagraphOnly(caret, before);
        else
            changed |= insertCharOnly(caret, before, c);
    }
    if (changed)
        relayout(caret);
    return changed;
}

// Appends to out without clearing it. From after a in "abc" to before f in the next paragraph
// "def", it adds "bc", a break and "de". The last paragraph gets no break, and crlf chooses its
// form.
int cTextLayout::rangeText(const sLayoutCaret& from, int fromBefore, const sLayoutCaret& to, int toBefore,
                           std::wstring& out, int crlf) const
{
    if (!validCaret(from) || !validCaret(to))
        return 0;
    const int start = caretIndex(from, fromBefore);
    const int finish = caretIndex(to, toBefore);
    for (int p = from.m_paragraph; p <= to.m_paragraph; ++p)
    {
        const auto& items = m_paragraphs[std::size_t(p)].m_items;
        const int begin = p == from.m_paragraph ? start : 0;
        const int end = p == to.m_paragraph ? finish : int(items.size());
        for (int i = begin; i < end; ++i)
            out += items[std::size_t(i)].m_char;
        if (p != to.m_paragraph)
            out += crlf ? L"\r\n" : L"\n";
    }
    return 1;
}
