/*
 * Shortens a text by trial: the line is given one candidate after another and asked for its width,
 * so on return it holds the last one tried.
 */
#include "engine/ui/TextFit.h"

#include "engine/ui/cTextLine.h"

namespace Engine
{

bool setTextWithin(cTextLine& line, const std::wstring& text, float width)
{
    line.setText(text);
    if (line.getTextWidth() <= width)
        return false;
    const std::wstring ellipsis = line.hasGlyph(L'\x2026') ? std::wstring(1, L'\x2026') : std::wstring(L"...");
    std::wstring kept = text;
    while (!kept.empty())
    {
        kept.pop_back();
        // No dangling space or half of a surrogate pair before the ellipsis.
        while (!kept.empty() && (kept.back() == L' ' || (kept.back() >= 0xD800 && kept.back() <= 0xDBFF)))
            kept.pop_back();
        line.setText(kept + ellipsis);
        if (line.getTextWidth() <= width)
            return true;
    }
    // Reached when even the ellipsis alone was too wide; it is shown anyway.
    line.setText(ellipsis);
    return true;
}

} // namespace Engine
