#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

// The window that shows how far the current level has come.
// This is its least form until it joins the game: it shows nothing and never opens.
class cLevelStatus : public Engine::cAlphaBack, public Engine::cSingleton<cLevelStatus>
{
public:
    using Engine::cSingleton<cLevelStatus>::getInstance;

    explicit cLevelStatus(Engine::cView* parent) : Engine::cAlphaBack(parent) {}
};
