/*
 * Parses a position attribute into a scratch vector and copies it out only when both coordinates
 * are finite.
 */
#include "game/tutorial/TutorialFile.h"

#include <cmath>
#include <limits>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"

namespace TutorialFile
{

void readVector2(const Engine::iXML& node, const wchar_t* key, Vector2& value, const std::string& file)
{
    const std::wstring& text = node.getAttribute(key);
    if (text.empty())
        return;
    // A coordinate the parser leaves unwritten stays NaN and fails the finite check, where a zero
    // start would pass for a real position.
    constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    Vector2 parsed(kUnset, kUnset);
    parseVector2(parsed, text);
    if (std::isfinite(parsed.x) && std::isfinite(parsed.y))
    {
        value = parsed;
        return;
    }
    Engine::logUiError("\"" + file + "\": " + wideToNarrow(key) + "=\"" + wideToNarrow(text) +
                       "\" is not a position; the default is kept.");
}

} // namespace TutorialFile
