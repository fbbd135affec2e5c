/*
 * An animated button whose hit test gives way wherever a supplied function reports a place.
 */
#include "game/economy/cWaresListBoard.h"

#include <utility>

cWaresListBoard::cWaresListBoard(Engine::cView* parent, std::function<bool(const Vector2&)> on_a_place)
    : Engine::cAnimButton(parent), m_on_a_place(std::move(on_a_place))
{
}

cWaresListBoard::~cWaresListBoard() = default;

bool cWaresListBoard::hitTest(const Vector2& point) const
{
    // With an empty function the button's own area decides alone.
    return Engine::cAnimButton::hitTest(point) && !(m_on_a_place && m_on_a_place(point));
}
