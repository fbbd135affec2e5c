#include "game/effects/RefusalWords.h"

#include <algorithm>

#include "engine/ui/cPicture.h"
#include "game/effects/cFlyText.h"

namespace
{

const char* const kRefusalText = "Effects/FlyTextRefusal.xml";
// Room on the plate beside the words.
constexpr float kPlateMargin = 16.0f;
// The screen the words stay on, and their plate's distance from its edges.
constexpr float kScreenWidth = 800.0f;
constexpr float kEdgeMargin = 4.0f;

} // namespace

float refusalWordsLeft(float x, float width)
{
    const float edge = kPlateMargin / 2.0f + kEdgeMargin;
    const float right_most = kScreenWidth - edge - width;
    return std::max(edge, std::min(x - width / 2.0f, right_most));
}

cFlyText* showRefusalWords(Engine::cView* parent, const std::wstring& why, const Vector2& over)
{
    return showWordsOnPlate(parent, kRefusalText, why, over);
}

cFlyText* showWordsOnPlate(Engine::cView* parent, const char* layout_file, const std::wstring& text,
                           const Vector2& over)
{
    auto* words = new cFlyText(parent, layout_file);
    words->setText(text);
    // The words start where they are placed, on a plate as wide as they are.
    const float width = words->getTextWidth();
    if (Engine::cPicture* plate = words->getIcon())
    {
        plate->setSize(Vector2(width + kPlateMargin, plate->getSize().y));
        plate->setPosition(words->getPosition() + Vector2(width / 2.0f, 0.0f));
    }
    words->moveBy(Vector2(refusalWordsLeft(over.x, width), over.y));
    return words;
}
