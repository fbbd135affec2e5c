#pragma once

#include "engine/ui/cButtonPrototype.h"

namespace test
{

// Whether a shop's card takes a purchase: shown as offered, neither disabled nor greyed (a greyed card
// still hears a press, to say why it cannot be bought).
inline bool isBuyable(const Engine::cButtonPrototype& card)
{
    return card.isOwnEnabled() && !card.isGreyed();
}

} // namespace test
