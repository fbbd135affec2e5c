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

bool cWarePlaceButton::companionLiesAt(const Companions& companions, const Vector2& point)
{
    // With all four the cursor there would hover the one it lies on; the jump arrows take it in any case.
    const bool all = companions[0] && companions[1] && companions[2] && companions[3];
    for (std::size_t n = all ? 0 : 2; n < companions.size(); ++n)
        if (companions[n] && (n >= 2 || companions[n]->isVisible()) && companions[n]->hitTest(point))
            return true;
    return false;
}

bool cWarePlaceButton::answersPressAt(const Vector2& point) const
{
    return Engine::cAnimButton::answersPressAt(point) && !companionLiesAt(m_companions, point);
}

void cWarePlaceButton::onMouseDown()
{
    if (companionTakesPress(m_companions))
        return;
    Engine::cAnimButton::onMouseDown();
}
