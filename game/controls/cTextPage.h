#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/PointI.h"
#include "engine/ui/cControl.h"
#include "game/controls/cTextLayout.h"

namespace Engine
{
class cScrollBox;
}

// A read-only page of rich text: a control that lays its text out inside its own rectangle (cTextLayout),
// with a vertical scroll box that appears when the text is taller than the page and scrolls it. The page
// draws nothing of its own; its children (the glyph pictures, the scroll box) are what is drawn.
//
// XML, after the control's keys: FontList (one child per font: alias, font, texture, interlinear, edge,
// multiplier, spaceWidth, spaceHeight), password, Scroll (the scroll box), backOfSelect, defaultTextAlign
// (1 left, 2 centre, 4 right, 64 fill), defaultTextFont (an alias), selectScrollSpeed, Text (a child
// element's text) and defaultTextColor.
class cTextPage : public Engine::cControl
{
public:
    // The layout and the (hidden) scroll box as a child; markup on.
    explicit cTextPage(Engine::cView* parent = nullptr);
    ~cTextPage() override;

    // The control's update, then the layout's clip pass when one is due.
    void update() override;
    void load(const Engine::iXML& node) override;
    // Only the view's part: the page itself is never drawn.
    void onShow() override;
    // Moves the page with its children; the window moves by the displacement cut to whole pixels.
    void setPosition(const Vector2& position) override;

    // Lays the text out unless it equals the current text and force is 0; the scroll box appears when the
    // text is taller than the page.
    virtual void setText(const std::wstring& text, int force);
    virtual void setText(const wchar_t* text, int force);
    // The text as laid out (after edits: rebuilt from the characters).
    virtual std::wstring getText();
    virtual bool isTextEmpty();
    // Nothing calls it; kept for pages that want to hear of changes.
    virtual void onTextChanged(int, int) {}

    bool hasSelection() const;
    void setKeepSpaces(int keep);

    cTextLayout& getLayout() { return m_layout; }
    Engine::cScrollBox* getScrollBox() const { return m_scrollBox; }
    const PointI& getCorner() const { return m_corner; }
    const PointI& getPageSize() const { return m_pageSize; }

protected:
    // Reads one entry of the font list, taking its texture and then its font from the resource manager.
    static sTextFont readFont(const Engine::iXML& node);
    // The scroll box's value callback: scrolls the page's layout to (0, value).
    static void onScroll(Engine::cScrollBox* box, float value);
    // The layout's vertical scroll and the scroll box's value.
    void scrollTo(float value);

    int m_keepSpaces = 0;
    int m_singleLine = 0;
    int m_reserved = 0;
    int m_markup = 1;
    int m_password = 0;
    PointI m_corner;
    cTextLayout m_layout;
    std::wstring m_text;
    Engine::cScrollBox* m_scrollBox = nullptr;
    sLayoutCaret m_selectionStart;
    int m_selectionStartBefore = 1;
    sLayoutCaret m_selectionEnd;
    int m_selectionEndBefore = 1;
    int m_selecting = 0;
    int m_selectionMade = 0;
    float m_selectScrollSpeed = 0.0f;
    PointI m_pageSize{100, 100};
};
