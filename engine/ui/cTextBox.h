#pragma once

#include <cstdint>

#include "engine/ui/cTextLine.h"

namespace Engine
{

class cLetter;

// The single-line edit field: a text line that, while it is enabled, takes the typed characters from
// the input service. A character is appended at the end, backspace (8) removes the last one; there is no
// cursor movement, selection or clipboard. A character is refused when the owner's filter refuses it,
// when the font has no glyph for it, or when text plus caret plus the character would not stay narrower
// than MaxLength units. A blinking caret (the font's underscore) stands after the text, or before it
// while Hebrew is typed into a right-to-left field.
//
// Typed text is not translated (Localized off).
class cTextBox : public cTextLine
{
public:
    // False refuses the character.
    using CharFilter = bool (*)(const wchar_t* character);
    // Called after every character that passed the filter, whether it changed the text or not.
    using ChangeCallback = void (*)(cTextBox* field);

    explicit cTextBox(cView* parent = nullptr);
    // Stops taking characters.
    ~cTextBox() override;

    // The caret blinks; then the text line's update.
    void update() override;
    // The text line's keys, then MaxLength and BlinkingPeriod; makes the caret from the font's
    // underscore (no underscore: the caret stays as it was).
    void load(const iXML& node) override;
    // Marks the field and its caret dirty and passes the change on.
    void onAlphaChanged() override;
    // Joins the update set, then takes characters.
    void onEnable() override;
    // The text line's onDisable, then stops taking characters.
    void onDisable() override;
    // The text line's layout, then the caret goes to the text's end.
    void layoutBitmapText() override;

    void setCharFilter(CharFilter filter) { m_char_filter = filter; }
    void setChangeCallback(ChangeCallback callback) { m_change_callback = callback; }

    float getMaxLength() const { return m_max_length; }
    // Whether the character, typed now, would still fit within MaxLength (a character the font lacks
    // never fits).
    bool hasRoomFor(wchar_t character) const;
    void setMaxLength(float width) { m_max_length = width; }
    float getBlinkingPeriod() const { return m_blinking_period; }
    cLetter* getCaret() const { return m_caret; }
    float getCaretWidth() const { return m_caret_width; }
    bool isCaretVisible() const { return m_caret_visible != 0; }
    bool isCaretOnTheLeft() const { return m_caret_on_the_left != 0; }

    // The character handler (owner: the field as a cView).
    static void onChar(int character, void* owner);
    // What the handler does with one typed character.
    void typeChar(wchar_t character);

private:
    // The pen advance of the character as the width test counts it; false when the font lacks it.
    bool advanceOf(wchar_t character, float& advance) const;
    void placeCaret();
    void listen(bool on);

    std::uint8_t m_caret_on_the_left = 0;
    CharFilter m_char_filter = nullptr;
    ChangeCallback m_change_callback = nullptr;
    float m_max_length = 10.0f;
    float m_blinking_period = 0.7f;
    std::uint8_t m_caret_visible = 1;
    float m_blink_time = 0.0f;
    cLetter* m_caret = nullptr;
    float m_caret_width = 0.0f;
};

} // namespace Engine
