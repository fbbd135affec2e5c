#pragma once

#include "game/controls/cTextPageEditor.h"

// A multi-line rich-text editor: the text wraps inside the page and scrolls vertically with the scroll
// box; Enter breaks the line, the arrows, Home, End, Page Up and Page Down move the caret, Backspace and
// Delete delete. Markup is off (the text is taken literally) and spaces stay in the lines.
class cTextPageEdit : public cTextPageEditor
{
public:
    using Callback = void (*)(cTextPageEdit* page);

    explicit cTextPageEdit(Engine::cView* parent = nullptr);
    ~cTextPageEdit() override;

    // The editor's text; the zero-terminated form also places the caret picture.
    void setText(const std::wstring& text, int force) override;
    void setText(const wchar_t* text, int force) override;
    // The Enter key: a line break at the caret, unless the text is full.
    virtual void insertLineBreak();

    // Removes the selected range, if any, leaving the caret at its start.
    void deleteSelection();
    int getCaretX() const { return m_caretX; }

    // Tab (not in the frame in which setFocus gave the focus) and every edit.
    Callback m_onTab = nullptr;
    Callback m_onEdit = nullptr;

protected:
    void placeCaret() override;
    void refresh(Change change) override;
    void onKey(int key) override;
    void onClick() override;

    // The caret onto the line at its remembered x.
    void caretToLine(int line) override;

    // The caret picture's last x in whole pixels (screen), kept for moving up and down.
    int m_caretX = 0;
};
