#pragma once

#include <cstdint>
#include <string>

#include "game/controls/cTextPage.h"

namespace Engine
{
class cPicture;
}

// What the two editable text pages share: a caret (a layout caret and its before flag) shown as a
// blinking picture, the focus, the longest text allowed, and the keys, typed characters and clicks that
// reach them from the input service while the page is enabled. Keys and characters count only while the
// page has the focus; a click inside the page gives it the focus and places the caret, a click outside
// takes the focus away.
//
// XML, after the page's keys: Cursor (the caret picture), blinkPeriod (seconds, 0.4) and maxTextLength
// (10; line feeds count).
class cTextPageEditor : public cTextPage
{
public:
    explicit cTextPageEditor(Engine::cView* parent = nullptr);
    ~cTextPageEditor() override;

    // The page's update, then the caret blinks (toggling every half period) while focused.
    void update() override;
    // The page's load (which sets the text and puts the caret at the start), then the caret picture.
    void load(const Engine::iXML& node) override;
    // Registers / removes the input handlers.
    void onEnable() override;
    void onDisable() override;
    // The page's text, then the caret at the start.
    void setText(const std::wstring& text, int force) override;
    void setText(const wchar_t* text, int force) override;

    // Gives or takes the focus; the caret picture shows with it.
    virtual void setFocus(std::uint8_t focus);

    bool isFocused() const { return m_focused != 0; }
    Engine::cPicture* getCaretPicture() const { return m_caretPicture; }
    const sLayoutCaret& getCaret() const { return m_caret; }
    int getBefore() const { return m_before; }
    int getMaxTextLength() const { return m_maxTextLength; }
    // The caret's place: the number of characters of its paragraph before it.
    int getCaretIndex() const { return m_layout.caretIndex(m_caret, m_before); }

protected:
    // What a refresh follows.
    enum class Change
    {
        Move,
        Typed,
        Deleted,        // Backspace
        DeletedForward, // Delete
        LineBreak,
    };

    // The caret picture to the caret.
    virtual void placeCaret() = 0;
    // Brings the caret into view after a move or an edit and reports edits.
    virtual void refresh(Change change) = 0;
    // A pressed virtual key, while focused.
    virtual void onKey(int key);
    // A typed character (not a carriage return), while focused.
    virtual void typeChar(wchar_t character);
    // Whether the click at the cursor lay inside the page; sets the focus by it.
    virtual bool takeFocusFromClick(bool inside);
    // The click at the cursor (code 520).
    virtual void onClick() = 0;
    // Up, Down and the page keys move the caret to another line through this.
    virtual void caretToLine(int line) = 0;

    // Inserts the character unless the text is full or the font lacks it; true when it went in.
    bool insertAtCaret(wchar_t character);
    // Backspace (forward 0) or Delete (forward 1).
    void deleteAtCaret(int forward);
    // The cursor's position relative to the page's corner; false without a cursor.
    bool cursorInPage(Vector2& relative, bool& inside) const;
    void restartBlink() { m_blinkLeft = m_blinkPeriod * 0.5f; }
    // The caret's x in layout space beside its item: midway to the neighbouring item on the same line, or
    // half the glyph's advance from the item's centre at a line's end. The caret must stand on an item.
    float caretItemX() const;
    // One less than the number of visible lines: how far Page Up and Page Down move.
    int linesPerPage() const;

    Engine::cPicture* m_caretPicture = nullptr;
    std::uint8_t m_focused = 0;
    float m_blinkPeriod = 0.4f;
    float m_blinkLeft = 0.0f;
    int m_maxTextLength = 10;
    sLayoutCaret m_caret;
    int m_before = 1;
    // Set by setFocus when it gives the focus; cleared by every update.
    std::uint8_t m_focusGained = 0;

private:
    static void onVirtualKey(int key, void* owner);
    static void onCharacter(int character, void* owner);
    static void onPrimaryPress(void* owner);
};
