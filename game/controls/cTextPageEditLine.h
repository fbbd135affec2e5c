#pragma once

#include <cstdint>

#include "game/controls/cTextPageEditor.h"

// A single-line rich-text field: the text never wraps and scrolls horizontally to keep the caret in view;
// Enter does nothing; Ctrl+V, Shift+Insert and a right click inside the field paste the clipboard's text
// as typed characters. Markup is off (the text is taken literally) and spaces stay in the line.
class cTextPageEditLine : public cTextPageEditor
{
public:
    using Callback = void (*)(cTextPageEditLine* field);
    // False refuses the character.
    using CharCallback = bool (*)(cTextPageEditLine* field, wchar_t character);
    using FocusCallback = void (*)(cTextPageEditLine* field, std::uint8_t focus);

    explicit cTextPageEditLine(Engine::cView* parent = nullptr);
    ~cTextPageEditLine() override;

    // Also takes the secondary button (code 521).
    void onEnable() override;
    void onDisable() override;
    void setFocus(std::uint8_t focus) override;

    // Types the clipboard's text, as far as the text's limit allows.
    void paste();

    Callback m_onTab = nullptr;
    // After a typed character, Delete and Backspace.
    Callback m_onChange = nullptr;
    CharCallback m_onChar = nullptr;
    FocusCallback m_onFocus = nullptr;

protected:
    void placeCaret() override;
    void refresh(Change change) override;
    void onKey(int key) override;
    void typeChar(wchar_t character) override;
    bool takeFocusFromClick(bool inside) override;
    void onClick() override;

private:
    static void onSecondaryPress(void* owner);
    // Only the caret's line moves; the caret stays on its item.
    void caretToLine(int line) override;
};
