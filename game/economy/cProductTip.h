#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"

// The tip that names a product and its prices over the market and the production area. This is its
// least form until it joins the game: it shows nothing.
class cProductTip : public Engine::cView, public Engine::cSingleton<cProductTip>
{
public:
    using Engine::cSingleton<cProductTip>::getInstance;

    explicit cProductTip(Engine::cView* parent) : Engine::cView(parent) {}
};
