#include "game/economy/cWarePlaceButton.h"

cWarePlaceButton::cWarePlaceButton(Engine::cView* parent, const Companions& companions)
    : Engine::cAnimButton(parent), m_companions(companions)
{
}

cWarePlaceButton::~cWarePlaceButton() = default;

bool cWarePlaceButton::hitTest(const Vector2& point) const
{
    if (Engine::cAnimButton::hitTest(point))
        return true;
    const auto* parent = dynamic_cast<const Engine::cButtonPrototype*>(getParent());
    return parent && parent->hitTest(point);
}

bool cWarePlaceButton::companionTakesPress(const Companions& companions)
{
    const bool all = companions[0] && companions[1] && companions[2] && companions[3];
    if (all)
        for (const Engine::cButtonPrototype* companion : companions)
            if (companion->getState() == StateHover || companion->getState() == StatePressed)
                return true;
    // The jump arrows may lie over the shelf: a press under the cursor there is theirs.
    if (companions[2] && companions[3])
    {
        const Vector2 point = cursor();
        if (companions[2]->hitTest(point) || companions[3]->hitTest(point))
            return true;
    }
    return false;
}

void cWarePlaceButton::onMouseDown()
{
    if (companionTakesPress(m_companions))
        return;
    Engine::cAnimButton::onMouseDown();
}
