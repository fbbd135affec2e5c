#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

// The window that congratulates the player on a completed level.
// This is its least form until it joins the game: it shows nothing and never opens.
class cLevelComplete : public Engine::cAlphaBack, public Engine::cSingleton<cLevelComplete>
{
public:
    using Engine::cSingleton<cLevelComplete>::getInstance;

    explicit cLevelComplete(Engine::cView* parent) : Engine::cAlphaBack(parent) {}
};
