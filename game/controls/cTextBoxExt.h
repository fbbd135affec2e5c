#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

namespace Engine
{
class cFont;
class cPicture;
class cTextLine;
class cTexture;
} // namespace Engine

// A simple editable multi-line text box made of engine text lines: the plain text is wrapped at spaces and
// line feeds into copies of a prototype text line, stacked at a fixed line distance inside a rectangle, with
// a blinking caret picture at a character index. A click inside the rectangle gives it the focus, a click
// outside takes it away; while focused it takes typed characters (Backspace deletes, Enter breaks the
// line) and the Left, Right and Delete keys.
//
// XML, after the view's keys: Proto (the prototype text line), Cursor (the caret picture), size, position
// (the rectangle's centre), Text, row (kept), interlinear (16, between line centres), blinkPeriod (0.5),
// defaultFocus and MaxLength (kept; typing is not limited). The lines and the caret picture belong to the
// box's parent.
class cTextBoxExt : public Engine::cView
{
public:
    using Callback = void (*)(cTextBoxExt* box);

    explicit cTextBoxExt(Engine::cView* parent = nullptr);
    // Gives back the font and its texture.
    ~cTextBoxExt() override;

    // The caret blinks while it stands on a line and the box has the focus; otherwise it is hidden.
    void update() override;
    void load(const Engine::iXML& node) override;
    void onEnable() override;
    void onDisable() override;

    // A different text puts the caret after its last character and is laid out.
    void setText(const std::wstring& text);
    const std::wstring& getText() const { return m_text; }
    int getCaretIndex() const { return m_caretIndex; }
    bool isFocused() const { return m_focused != 0; }
    bool isCaretPlaced() const { return m_cursorPlaced != 0; }
    const std::vector<Engine::cTextLine*>& getLines() const { return m_lines; }
    Engine::cPicture* getCaretPicture() const { return m_cursor; }
    Engine::cTextLine* getPrototype() const { return m_proto; }

    // The width of the characters, scaled; characters the font lacks add nothing.
    float measureText(const std::wstring& text) const;
    // Lays the text out into lines and places the caret. Throws Engine::cString "rect too small to contain
    // one letter" when not even one character fits on a line.
    void layout();

    // Called after every change of the text.
    Callback m_onChange = nullptr;

private:
    // Registers (true) or removes (false) the key, click and character handlers.
    void listen(bool on);
    static void onPrimaryPress(void* owner);
    static void onCharacter(int character, void* owner);
    static void onLeft(void* owner);
    static void onRight(void* owner);
    static void onDelete(void* owner);
    void changed();
    // One line of the text from first to end (excluded) at the pen.
    void emitLine(std::size_t first, std::size_t end, const Vector2& pen);

    Vector2 m_size;
    Vector2 m_position;
    Engine::cFont* m_font = nullptr;
    Engine::cTexture* m_texture = nullptr;
    float m_multiplier = 1.0f;
    float m_spaceWidth = 0.0f;
    std::wstring m_text;
    Engine::cTextLine* m_proto = nullptr;
    Engine::cPicture* m_cursor = nullptr;
    float m_cursorWidth = 0.0f;
    int m_rows = 1;
    float m_interlinear = 16.0f;
    float m_width = 0.0f;
    int m_cursorPlaced = 0;
    float m_blinkPeriod = 0.5f;
    float m_blinkTime = 0.0f;
    std::uint8_t m_focused = 0;
    std::uint8_t m_defaultFocus = 0;
    int m_caretIndex = 0;
    int m_firstRow = 0;
    int m_maxLength = 128;
    std::vector<Engine::cTextLine*> m_lines;
};
