#include "game/effects/RefusalWords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/ui/cPicture.h"
#include "game/effects/cFlyText.h"
#include "game/simulation/GameRules.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

const char* const kRefusalText = "Effects/FlyTextRefusal.xml";
// Room on the plate beside the words.
constexpr float kPlateMargin = 16.0f;
// The screen the words stay on, and their plate's distance from its edges.
constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;
constexpr float kEdgeMargin = 4.0f;
// Room between the words and a bubble they keep clear of.
constexpr float kBubbleGap = 4.0f;

// Words on screen, each known by its serial too: a view made later at the same address is never taken
// for them.
struct sStandingWords
{
    Engine::cView* view;
    std::uint64_t serial;

    // The words while they are still on screen, else null.
    cFlyText* standing() const
    {
        if (!Engine::cView::exists(view) || view->getSerial() != serial)
            return nullptr;
        auto* words = static_cast<cFlyText*>(view);
        return words->isFinished() ? nullptr : words;
    }
};

std::vector<sStandingWords>& standingWords()
{
    static std::vector<sStandingWords> standing;
    return standing;
}

// Where the words are seen now: their plate, or the words alone without one.
RectF areaNow(cFlyText& words)
{
    if (const Engine::cPicture* plate = words.getIcon())
    {
        const Vector2 half(std::fabs(plate->getSize().x) / 2.0f, std::fabs(plate->getSize().y) / 2.0f);
        return RectF::fromPoints(plate->getPosition() - half, plate->getPosition() + half);
    }
    const Vector2 at = words.getPosition();
    const float half_height = words.getTextHeight() / 2.0f;
    return RectF(at.x, at.y - half_height, at.x + words.getTextWidth(), at.y + half_height);
}

// Everything the words cover from where they stand to the end of their rise.
RectF riseArea(cFlyText& words)
{
    RectF area = areaNow(words);
    const RectF now = area;
    for (const cFlyText::sFlyPositionPoint& point : words.getPositionPoints())
    {
        if (point.distance <= words.getTravelledDistance())
            continue;
        RectF there = now;
        there.translate(point.position - words.getPosition());
        area = rectsUnited(area, there);
    }
    return area;
}

// Moves the words up or down so that their whole rise stays on the screen.
void keepRiseOnScreen(cFlyText& words)
{
    const RectF area = riseArea(words);
    if (area.top < kEdgeMargin)
        words.moveBy(Vector2(0.0f, kEdgeMargin - area.top));
    else if (area.bottom > kScreenHeight - kEdgeMargin)
        words.moveBy(Vector2(0.0f, kScreenHeight - kEdgeMargin - area.bottom));
}

// Moves the words off the tutorial's bubble, the tutor's face and the arrow, to the nearest place above or
// below one of them where their whole rise is on the screen and clear of all three: covering the bubble
// they would hide the Continue their words may ask for. Where no such place is, they stay, drawn over it.
void keepClearOfBubble(cFlyText& words)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial)
        return;
    const std::vector<RectF> bubble = tutorial->getShowingBubbleAreas();
    const RectF rise = riseArea(words);
    const RectF screen(kEdgeMargin, kEdgeMargin, kScreenWidth - kEdgeMargin, kScreenHeight - kEdgeMargin);
    const auto clearAfter = [&](float shift)
    {
        RectF moved = rise;
        moved.translate(Vector2(0.0f, shift));
        if (moved.top < screen.top || moved.bottom > screen.bottom)
            return false;
        return std::none_of(bubble.begin(), bubble.end(),
                            [&](const RectF& part) { return rectsIntersect(moved, part); });
    };
    if (clearAfter(0.0f))
        return;
    std::vector<float> shifts;
    for (const RectF& part : bubble)
    {
        shifts.push_back(part.bottom + kBubbleGap - rise.top);
        shifts.push_back(part.top - kBubbleGap - rise.bottom);
    }
    std::sort(shifts.begin(), shifts.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    for (const float shift : shifts)
        if (clearAfter(shift))
        {
            words.moveBy(Vector2(0.0f, shift));
            return;
        }
}

// The new words take the place of those standing where they rise, and of those that say the same.
void replaceWordsStandingThere(cFlyText& words)
{
    std::vector<sStandingWords>& standing = standingWords();
    const RectF area = riseArea(words);
    std::erase_if(standing,
                  [&](const sStandingWords& record)
                  {
                      cFlyText* other = record.standing();
                      if (!other)
                          return true;
                      if (other->getText() != words.getText() && !rectsIntersect(riseArea(*other), area))
                          return false;
                      Engine::cView::destroyLater(other);
                      return true;
                  });
    standing.push_back({&words, words.getSerial()});
}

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
    // A file that cannot fly shows nothing and takes no place.
    if (words->isFinished())
        return words;
    keepRiseOnScreen(*words);
    keepClearOfBubble(*words);
    replaceWordsStandingThere(*words);
    return words;
}
