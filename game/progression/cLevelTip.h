#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

// The tip over the goal panel that names the current level.
// This is its least form until it joins the game: it shows nothing and never opens.
class cLevelTip : public Engine::cAlphaBack, public Engine::cSingleton<cLevelTip>
{
public:
    using Engine::cSingleton<cLevelTip>::getInstance;

    explicit cLevelTip(Engine::cView* parent) : Engine::cAlphaBack(parent) {}
};
