#include "game/effects/RefusalWords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cPicture.h"
#include "game/effects/cFlyText.h"
#include "game/play/cGameView.h"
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
// The part of their rise words keep where the whole rise finds no room near the press.
constexpr float kShortRise = 0.1f;
// A reader's pace: words stand in full sight for at least the start and the time per letter for each of
// their letters; short words stand as long as their layout says.
constexpr float kReadingStart = 1.0f;
constexpr float kReadingPerLetter = 0.07f;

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


// Everything the words cover from where they stand to the end of their rise, or of the fraction of it
// left after shortenFlight.
RectF riseArea(cFlyText& words, float fraction = 1.0f)
{
    RectF area = refusalWordsArea(words);
    const RectF now = area;
    for (const cFlyText::sFlyPositionPoint& point : words.getPositionPoints())
    {
        if (point.distance <= words.getTravelledDistance())
            continue;
        RectF there = now;
        there.translate((point.position - words.getPosition()) * fraction);
        area = rectsUnited(area, there);
    }
    return area;
}

// The part of the screen words answering a press at the point stand in: all of it but a margin, and
// below the HUD's top bar while the HUD shows, where they would cover the money and the scene buttons;
// only a press on the bar itself is answered on it, beside what was pressed.
RectF wordsScreen(const Vector2& pressed)
{
    float top = kEdgeMargin;
    const cGameView* hud = cGameView::getInstance();
    const Engine::cPicture* bar = hud ? hud->getTopBar() : nullptr;
    if (bar && hud->isVisible() && bar->isVisible())
    {
        const float bar_bottom = bar->getPosition().y + std::fabs(bar->getSize().y) / 2.0f;
        if (pressed.y >= bar_bottom)
            top = std::max(top, bar_bottom + kEdgeMargin);
    }
    return RectF(kEdgeMargin, top, kScreenWidth - kEdgeMargin, kScreenHeight - kEdgeMargin);
}

// Moves the words up or down so that their whole rise stays on the screen (below the top bar).
void keepRiseOnScreen(cFlyText& words, const Vector2& pressed)
{
    const RectF area = riseArea(words);
    const RectF screen = wordsScreen(pressed);
    if (area.top < screen.top)
        words.moveBy(Vector2(0.0f, screen.top - area.top));
    else if (area.bottom > screen.bottom)
        words.moveBy(Vector2(0.0f, screen.bottom - area.bottom));
}

// The part of the flight the words stand in full sight: until the first alpha key below the first one.
float fullSightPart(const cFlyText& words)
{
    const std::vector<cFlyText::sFlyAlphaPoint>& keys = words.getAlphaPoints();
    float part = 0.0f;
    for (const cFlyText::sFlyAlphaPoint& key : keys)
    {
        if (key.alpha < keys.front().alpha)
            break;
        part = key.distance;
    }
    return std::clamp(part, 0.0f, 1.0f);
}

// Long words rise slower, so that they stand in full sight as long as a reader needs to read them.
void giveTimeToRead(cFlyText& words)
{
    if (!(words.getSpeed() > 0.0f))
        return;
    const float in_sight = words.getTotalDistance() / words.getSpeed() * fullSightPart(words);
    const float needed = kReadingStart + kReadingPerLetter * static_cast<float>(words.getText().size());
    if (in_sight > 0.0f && needed > in_sight)
        words.slowFlight(in_sight / needed);
}

// The distance from the point to the nearest edge of the area (0 inside it).
float distanceTo(const RectF& area, const Vector2& point)
{
    const float dx = std::max({area.left - point.x, 0.0f, point.x - area.right});
    const float dy = std::max({area.top - point.y, 0.0f, point.y - area.bottom});
    return std::hypot(dx, dy);
}

// Where the press the words answer was made: the cursor's place (words are raised by a press), else the
// point they were asked to stand over.
Vector2 pressPoint(const Vector2& over)
{
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    return cursor ? *cursor : over;
}

// A place for the words: how far they move, and how much of their rise they keep.
struct sWordsPlace
{
    Vector2 shift;
    float rise = 1.0f;
    // How far their plate starts from the point pressed.
    float distance = 0.0f;
};

// Moves the words off the tutorial's bubble, the tutor's face and the arrow, to the place nearest the point
// pressed (the cursor) where their whole rise is on the screen and clear of all three: beside a part of the
// bubble, above or below it, or both. Where the whole rise finds no room near the point (between the
// top bar and a bubble under it), they rise a little only. Covering the bubble they would hide
// the Continue their words may ask for; far from the press they would not read as its answer. Where no
// place is clear, they stay, drawn over it.
void keepClearOfBubble(cFlyText& words, const Vector2& pressed)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial)
        return;
    const std::vector<RectF> bubble = tutorial->getShowingBubbleAreas();
    const RectF start = refusalWordsArea(words);
    const RectF screen = wordsScreen(pressed);
    const auto clear = [&](const RectF& rise, const Vector2& shift)
    {
        RectF moved = rise;
        moved.translate(shift);
        if (moved.left < screen.left || moved.right > screen.right || moved.top < screen.top ||
            moved.bottom > screen.bottom)
            return false;
        return std::none_of(bubble.begin(), bubble.end(),
                            [&](const RectF& part) { return rectsIntersect(moved, part); });
    };
    if (clear(riseArea(words), Vector2()))
        return;
    std::optional<sWordsPlace> best;
    for (const float rise_kept : {1.0f, kShortRise})
    {
        const RectF rise = riseArea(words, rise_kept);
        // Each way to stand clear of one part (or of the screen's top), across or along the screen; a
        // place may need one of each.
        std::vector<float> across{0.0f};
        std::vector<float> along{0.0f, screen.top - rise.top};
        for (const RectF& part : bubble)
        {
            across.push_back(part.right + kBubbleGap - rise.left);
            across.push_back(part.left - kBubbleGap - rise.right);
            along.push_back(part.bottom + kBubbleGap - rise.top);
            along.push_back(part.top - kBubbleGap - rise.bottom);
        }
        for (const float x : across)
            for (const float y : along)
            {
                const Vector2 shift(x, y);
                if (!clear(rise, shift))
                    continue;
                RectF plate = start;
                plate.translate(shift);
                const sWordsPlace place{shift, rise_kept, distanceTo(plate, pressed)};
                // The nearest place; at the same distance the whole rise, then the shorter move.
                if (!best || place.distance < best->distance ||
                    (place.distance == best->distance && place.rise == best->rise &&
                     std::hypot(x, y) < std::hypot(best->shift.x, best->shift.y)))
                    best = place;
            }
    }
    if (!best)
        return;
    words.shortenFlight(best->rise);
    words.moveBy(best->shift);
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

Vector2 wordsPointOver(const Engine::cControl& control)
{
    return control.getPosition() - Vector2(0.0f, control.getSize().y / 2.0f);
}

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
    giveTimeToRead(*words);
    const Vector2 pressed = pressPoint(over);
    keepRiseOnScreen(*words, pressed);
    keepClearOfBubble(*words, pressed);
    replaceWordsStandingThere(*words);
    return words;
}

RectF refusalWordsArea(cFlyText& words)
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
