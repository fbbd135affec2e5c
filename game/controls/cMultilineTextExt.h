#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/cMultilineText.h"

// A multi-line text that shows only the lines on one side of a height limit after each new text: with
// keep-lower on, the lines whose y is at or below the limit (y at least the limit); with it off, the
// lines that end above it (y + text height not beyond the limit). The others are hidden.
class cMultilineTextExt : public Engine::cMultilineText
{
public:
    // Limit 0, keep-lower on.
    explicit cMultilineTextExt(Engine::cView* parent = nullptr);
    // The multi-line text's copy, with the limit and the side.
    cMultilineTextExt(const cMultilineTextExt& other);
    ~cMultilineTextExt() override;

    // The multi-line text's update; a layout it made gets the limit.
    void update() override;
    // The multi-line text's setText, then the limit over the lines it holds now.
    void setText(const std::wstring& text, bool now) override;

    float getLineLimit() const { return m_line_limit; }
    bool getKeepLower() const { return m_keep_lower != 0; }
    // These two take effect with the next text.
    void setLineLimit(float limit) { m_line_limit = limit; }
    void setKeepLower(bool keep_lower) { m_keep_lower = keep_lower ? 1 : 0; }

private:
    // Shows the lines on the kept side of the limit and hides the others.
    void applyLineLimit();

    float m_line_limit = 0.0f;
    std::uint8_t m_keep_lower = 1;
};
