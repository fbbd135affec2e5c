#pragma once

#include <functional>

#include "engine/ui/cAnimButton.h"

// The board of the stall window's wares list between and beyond its places: a press there, where no
// ware and no empty place lies, is its own, so that the list answers wherever it is pressed. Where a
// place lies the press is the place's, and this board neither takes it nor stands in its way.
class cWaresListBoard : public Engine::cAnimButton
{
public:
    // on_a_place tells whether a ware or an empty place in sight lies at a point.
    cWaresListBoard(Engine::cView* parent, std::function<bool(const Vector2&)> on_a_place);
    ~cWaresListBoard() override;

    bool hitTest(const Vector2& point) const override;

private:
    std::function<bool(const Vector2&)> m_on_a_place;
};
