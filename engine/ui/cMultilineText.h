#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "engine/ui/cControl.h"

namespace Engine
{

class cTextLine;

// A paragraph of text in a box: the text is split at line feeds ("/n" in texts counts as one), each
// piece may be wrapped to the box's width, and the lines are stacked Interlinear units apart and aligned
// vertically in the box. Every line is a copy of one prototype text line that the widget loads from its
// own XML node, so all lines share font, texture, scale, spacing and horizontal alignment. The widget's
// size is the box; the widget itself draws nothing.
//
// Every layout deletes all lines (through the deferred deletion) and makes new ones. Load and
// setText(text, true) lay out at once; otherwise a changed text is laid out by the next update.
//
// VerticalAlign: 0 the lines centred on the widget's y, 1 the first line half an Interlinear below the
// box's top, 2 the last line half an Interlinear above its bottom, other values the first line at the
// widget's y. WrapStyle: 0 breaks at spaces only (a continuation line begins with the space it was broken
// at); other values break at spaces, then inside words at the longest prefix that fits, and trim spaces
// and tabs from continuation lines.
class cMultilineText : public cControl
{
public:
    // Interlinear 40, Localized, VerticalAlign 3, no wrapping; a hidden prototype line.
    explicit cMultilineText(cView* parent = nullptr);
    // The control part, Interlinear, Localized, VerticalAlign, WrapText and WrapStyle, and a copy of the
    // other's prototype; not the text.
    cMultilineText(const cMultilineText& other);
    ~cMultilineText() override;

    // The control's update, then the layout when the text is to be laid out.
    void update() override;
    // The view's keys; the prototype line loads the same node (all text line keys); then the child
    // element Text (else String), size, Localized, Interlinear, WrapText, VerticalAlign (absent: 3),
    // WrapStyle (absent: 0). Lays out at once.
    void load(const iXML& node) override;
    // Pass the show and hide on to the lines; the widget is not drawn.
    void onShow() override;
    void onHide() override;
    // Stores the alpha and gives it to every line.
    void setAlpha(float alpha) override;

    virtual const std::wstring& getText() const { return m_text; }
    // When the text differs: stores it and lays out now, or marks the layout due.
    virtual void setText(const std::wstring& text, bool now);
    virtual bool isLocalized() const { return m_localized != 0; }
    // These four take effect at the next layout.
    virtual void setLocalized(bool localized) { m_localized = localized ? 1 : 0; }
    virtual bool getWrapText() const { return m_wrap_text != 0; }
    virtual void setWrapText(bool wrap) { m_wrap_text = wrap ? 1 : 0; }
    virtual int getWrapStyle() const { return m_wrap_style; }
    virtual void setWrapStyle(int style) { m_wrap_style = style; }
    virtual int getVerticalAlign() const { return m_vertical_align; }
    virtual void setVerticalAlign(int align) { m_vertical_align = align; }

    // Deletes the lines and makes them anew from the text.
    void relayout();
    // Width of the widest line; height: the first line's text height + Interlinear x (lines - 1), 0
    // without lines.
    Vector2 getTextSize();
    float getInterlinear() const { return m_interlinear; }
    // Stores the distance and marks the layout due.
    void setInterlinear(float interlinear);
    // The prototype's Multiplier: lines made afterwards take it.
    float getMultiplier() const;
    void setMultiplier(float multiplier);
    // Marks the layout due.
    void markTextDirty() { m_text_dirty = 1; }
    bool isTextDirty() const { return m_text_dirty != 0; }

    const std::list<cTextLine*>& getLines() const { return m_lines; }
    cTextLine* getPrototype() const { return m_prototype; }

protected:
    // A new line at index k: a copy of the prototype under this widget, placed k Interlinears below the
    // widget's position, shown and enabled, in the line colour and the widget's alpha.
    cTextLine* makeLine(int k);
    // Breaks the piece shown by line into more lines where it is wider than the box; k is the index of
    // the last line made.
    void wrapAtSpaces(cTextLine* line, const std::wstring& piece, int& k);
    void wrapInsideWords(cTextLine* line, const std::wstring& piece, int& k);

    std::list<cTextLine*> m_lines;
    cTextLine* m_prototype = nullptr;
    std::wstring m_text;
    std::uint8_t m_text_dirty = 1;
    float m_interlinear = 40.0f;
    std::uint8_t m_localized = 1;
    int m_vertical_align = 3;
    DXColor m_line_color;
    std::uint8_t m_wrap_text = 0;
    int m_wrap_style = 0;
};

} // namespace Engine
