#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/devices/graphics/cFont.h"
#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{
class cControl;
class cTexture;
} // namespace Engine

class cClipPicture;

// One font of a text page's font list, known by its alias. The layout holds one reference on each of the
// two resources and gives them back when the entry is replaced or the layout goes.
struct sTextFont
{
    std::wstring m_alias;
    Engine::cFont* m_font = nullptr;
    Engine::cTexture* m_texture = nullptr;
    // The glyph sheet's path, given to each glyph picture as its look.
    std::string m_texturePath;
    // Line advance and height above the baseline, pixels.
    int m_interlinear = 0;
    int m_edge = 0;
    // Scale of every glyph.
    float m_multiplier = 0.0f;
    // Size of a space before scaling.
    int m_spaceWidth = 0;
    int m_spaceHeight = 0;
};

// One laid-out character.
struct sLayoutItem
{
    // 0 for a character.
    int m_kind = 1;
    // Horizontal advance, pixels.
    float m_advance = 0.0f;
    int m_width = 0;
    int m_height = 0;
    // The picture's box: (0, 0, width - 1, height - 1) when made, moved to its place by the line layout.
    RectF m_box;
    // The item's cell in its line: its left, the line's top, its width and the line's height.
    RectF m_rect;
    // Zero for a space.
    Engine::sGlyph m_glyph;
    // Packed ARGB.
    std::uint32_t m_colour = 0xFFFFFFFFu;
    int m_align = 1;
    const sTextFont* m_font = nullptr;
    // The real character (the picture shows "*" in password mode).
    wchar_t m_char = 0;
    // Owned by the page as a child view.
    cClipPicture* m_picture = nullptr;
};

// A paragraph: the items between two line feeds, with the font and alignment it is laid out in.
struct sLayoutParagraph
{
    std::vector<sLayoutItem> m_items;
    const sTextFont* m_font = nullptr;
    int m_align = 1;
};

// One laid-out line: items m_first to m_last (inclusive) of paragraph m_paragraph; both are the
// paragraph's end (its item count) for an empty line.
struct sLayoutLine
{
    int m_index = 0;
    int m_paragraph = 0;
    int m_first = 0;
    int m_last = 0;
    // Left, top, left + width, top + height.
    RectF m_rect;
};

// A line shown by the last clip pass and its first and last shown item.
struct sVisibleLine
{
    int m_paragraph = 0;
    int m_line = 0;
    int m_first = 0;
    int m_last = 0;
};

// A caret between laid-out items. The owner keeps a before flag beside it: 1 when the caret stands just
// before item m_item, 0 just after it.
struct sLayoutCaret
{
    int m_paragraph = 0;
    // Index into the layout's lines.
    int m_line = 0;
    // Index into the paragraph's items; the paragraph's end in an empty line.
    int m_item = 0;
    // 1 in an empty line (an empty paragraph).
    int m_empty = 0;

    bool operator==(const sLayoutCaret&) const = default;
};

// Lays a wide text out as one clipped glyph picture per character inside a rectangular window of a text
// page: fonts by alias, optional markup groups that switch font "(f=alias)", alignment "(a=left)" and
// colour "(c=0xAARRGGBB)", paragraphs at line feeds, lines broken at spaces, left, right, centred or
// filled. Only the lines inside the window are shown; scrolling moves the pictures. Pictures are child
// views of the owner and are deleted after the frame, never at once.
//
// Coordinates: items and lines live in layout space (origin at the window's top-left while unscrolled, y
// downward, pixels). A picture's screen position is its box centre - scroll + origin.
//
// The caret, hit tests and edits work on the same paragraphs and lines: each edit changes the paragraphs
// in place, lays the lines out again and puts the caret back on its line.
//
// Failures are thrown as Engine::cString: "udefined default font", "cParser couldn't connect to text",
// "too large item" (not even one item fits on a line). Markup that cannot be read is printed as text.
class cTextLayout
{
public:
    static constexpr int kAlignLeft = 1;
    static constexpr int kAlignCentre = 2;
    static constexpr int kAlignRight = 4;
    static constexpr int kAlignFill = 64;
    // The line width of single-line mode.
    static constexpr float kUnlimitedWidth = 100000000.0f;

    explicit cTextLayout(Engine::cControl* owner);
    cTextLayout(const cTextLayout&) = delete;
    cTextLayout& operator=(const cTextLayout&) = delete;
    // Gives back the fonts' resources; the pictures go with the owner.
    ~cTextLayout();

    // Settings; each marks the layout for a rebuild when the value changes.
    void setMarkup(int markup);
    void setReserved(int reserved);
    void setKeepSpaces(int keep);
    void setSingleLine(int single);
    void setPassword(int password);
    void setDefaultColour(std::uint32_t argb);
    void setDefaultAlign(int align);
    // The entry of the alias, or none for an unknown alias (the next build then fails).
    void setDefaultFont(const std::wstring& alias);
    void setSelectionTexture(const std::string& path) { m_selectionTexture = path; }

    // Takes over the entry and its resource references; an entry of the same alias gets its fields
    // replaced (its old resources are given back).
    void addFont(const sTextFont& entry);
    const sTextFont* findFont(const std::wstring& alias) const;

    // The window: a new width rebuilds, a new height clips again.
    void setSize(float width, float height);
    // The window's top-left corner on screen; every picture gets the window as its clip rectangle.
    void setOrigin(float x, float y);
    // The window's offset into the laid-out text; moves every picture by the change.
    void setScroll(float x, float y);
    void movePictures(const Vector2& delta);

    // Stores the text (a rebuild is due when it differs or force is set); with build set a due rebuild
    // runs at once: clear, build, layoutLines.
    void setText(const std::wstring& text, int build, int force);
    // Queues every picture for deletion and empties the paragraphs and lines.
    void clear();
    // Reads the text into paragraphs and items with their pictures.
    void build();
    // Breaks the paragraphs into lines and places the pictures.
    void layoutLines();
    // Shows the pictures of the lines inside the window and hides the others; only when a clip is due.
    void clip();

    // The text; after edits rebuilt from the characters (markup groups are then gone).
    const std::wstring& getText();

    float getContentHeight() const { return m_contentHeight; }
    float getMaxLineWidth() const { return m_maxLineWidth; }
    const Vector2& getScroll() const { return m_scroll; }
    const Vector2& getOrigin() const { return m_origin; }
    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }
    // The lines shown by the last clip pass.
    const std::vector<sVisibleLine>& getLines() const { return m_visibleLines; }
    const std::vector<sLayoutLine>& getAllLines() const { return m_lines; }
    // Null for an index out of range.
    const sLayoutParagraph* getParagraph(int index) const;
    int getParagraphCount() const { return int(m_paragraphs.size()); }
    int getItemCount() const { return m_itemCount; }
    int getVisibleCount() const { return m_visibleCount; }
    bool needsBuild() const { return m_needsBuild != 0; }
    bool needsClip() const { return m_needsClip != 0; }
    int getSingleLine() const { return m_singleLine; }
    int getPassword() const { return m_password; }
    const std::string& getSelectionTexture() const { return m_selectionTexture; }

    // --- Caret and hit tests ---

    // Before the first item of the first paragraph, on the first line (flag 1).
    void caretAtStart(sLayoutCaret& caret, int& before) const;
    // The first line whose rectangle spans y (edges included); the last line when none does; -1 without
    // lines.
    int lineAt(float y) const;
    // The index among the visible lines: 0 above the first, the first that spans y, else the last; -1
    // when none is visible.
    int visibleLineAt(float y) const;
    // The caret nearest the point (layout space) over all lines / over the shown items of the visible
    // lines; 0 when there is no such line.
    int caretFromPoint(const Vector2& point, sLayoutCaret& caret, int& before) const;
    int caretFromVisiblePoint(const Vector2& point, sLayoutCaret& caret, int& before) const;
    bool isFirstLine(int line) const { return line == 0; }
    bool isLastLine(int line) const { return line == int(m_lines.size()) - 1; }
    bool isEmptyLine(int line) const;
    // The item of the caret, or null in an empty line.
    const sLayoutItem* caretItem(const sLayoutCaret& caret) const;

    // The caret before the first item of the line (in its empty line), or after its last item.
    void caretToLineStart(int line, sLayoutCaret& caret, int& before) const;
    void caretToLineEnd(int line, sLayoutCaret& caret, int& before) const;
    // One step left or right along the lines (the caret's line stays inside the text).
    void caretLeft(sLayoutCaret& caret, int& before) const;
    void caretRight(sLayoutCaret& caret, int& before) const;

    // Scroll amounts that bring a line or an item into the window (0: none needed).
    // Sets out and answers 1 when the visible line reaches out of the window vertically.
    int scrollForVisibleLine(int index, float scrollY, int& out) const;
    float scrollForLine(int line, float scrollY) const;
    float scrollForItem(const sLayoutCaret& caret, float scrollX) const;

    // --- Edits: 1 when the text changed, 0 when nothing could be done ---

    // Refused (0) when the paragraph's font lacks the character (spaces are always taken).
    int insertChar(sLayoutCaret& caret, int& before, wchar_t character);
    // A line break at the caret.
    int splitParagraph(sLayoutCaret& caret, int& before);
    // forward 1: the Delete key; 0: Backspace.
    int deleteAt(sLayoutCaret& caret, int& before, int forward);
    // Removes every item between the two positions (from first).
    int deleteRange(const sLayoutCaret& from, int fromBefore, const sLayoutCaret& to, int toBefore,
                    sLayoutCaret& result, int& resultBefore);
    // Line feeds (and carriage return + line feed pairs) break paragraphs; characters the font lacks are
    // skipped.
    int insertText(sLayoutCaret& caret, int& before, const std::wstring& text);
    // The characters between the two positions; a paragraph's end gives a line feed (crlf 1: a carriage
    // return and a line feed).
    int rangeText(const sLayoutCaret& from, int fromBefore, const sLayoutCaret& to, int toBefore,
                  std::wstring& out, int crlf) const;
    // The number of items of the paragraph before the caret.
    int caretIndex(const sLayoutCaret& caret, int before) const;

private:
    // The window in screen space.
    RectF windowRect() const;
    // The displayed character of a real one.
    wchar_t displayed(wchar_t character) const { return m_password ? L'*' : character; }
    bool isSpaceItem(const sLayoutItem& item) const { return displayed(item.m_char) == L' '; }
    // Makes an item and its picture; false when the font lacks the character (spaces always succeed).
    bool makeItem(wchar_t character, const sTextFont* font, int align, std::uint32_t colour, float depth,
                  sLayoutItem& out) const;
    void deletePicture(sLayoutItem& item);
    // The lines of one paragraph, from y on; answers the y after them.
    int layoutParagraph(int paragraph, int y, int& lineNumber);
    // Lays the lines out again after an edit and finds the caret's line.
    void relayout(sLayoutCaret& caret);
    // Inserts without laying out again.
    int insertCharOnly(sLayoutCaret& caret, int& before, wchar_t character);
    int splitParagraphOnly(sLayoutCaret& caret, int& before);
    bool validCaret(const sLayoutCaret& caret) const;

    int m_markup = 0;
    int m_reserved = 0;
    int m_keepSpaces = 1;
    int m_singleLine = 1;
    int m_password = 0;
    std::uint32_t m_defaultColour = 0xFFFFFFFFu;
    int m_defaultAlign = kAlignLeft;
    const sTextFont* m_defaultFont = nullptr;
    std::wstring m_text;
    int m_itemCount = 0;
    float m_contentHeight = 0.0f;
    float m_maxLineWidth = 0.0f;
    int m_visibleCount = 0;
    std::vector<sLayoutLine> m_lines;
    std::vector<sLayoutParagraph> m_paragraphs;
    float m_width = 64.0f;
    float m_height = 0.0f;
    Vector2 m_scroll;
    Vector2 m_origin;
    int m_needsBuild = 0;
    int m_needsClip = 0;
    std::vector<sVisibleLine> m_visibleLines;
    int m_textDirty = 0;
    Engine::cControl* m_owner = nullptr;
    std::string m_selectionTexture;
    std::map<std::wstring, sTextFont> m_fonts;
};
