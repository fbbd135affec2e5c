#pragma once

#include <array>

#include "engine/ui/cAnimButton.h"

// The substrate under a product picture in the trade windows: a button that shows its looks over the
// whole of the button it sits on (its hit test falls through to its parent) and has no click of its
// own. On a shelf it takes the four price arrows as companions: a press while one of them is hovered,
// pressed or under the cursor belongs to the arrow, so the shelf does not take goods off as well.
class cWarePlaceButton : public Engine::cAnimButton
{
public:
    // The four companions, any of them null: the price arrows right, left, up and down.
    using Companions = std::array<Engine::cButtonPrototype*, 4>;

    explicit cWarePlaceButton(Engine::cView* parent, const Companions& companions = {});
    ~cWarePlaceButton() override;

    bool hitTest(const Vector2& point) const override;
    bool answersPressAt(const Vector2& point) const override;
    void onMouseDown() override;

    // Whether a press on a button with these companions belongs to one of them.
    static bool companionTakesPress(const Companions& companions);
    // Whether a press at the point would be a companion's: one of the four it would hover, or a jump
    // arrow.
    static bool companionLiesAt(const Companions& companions, const Vector2& point);

private:
    Companions m_companions;
};
