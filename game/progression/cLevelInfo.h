#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

// The window that announces a new level with its goals and bonuses.
// This is its least form until it joins the game: it shows nothing and never opens.
class cLevelInfo : public Engine::cAlphaBack, public Engine::cSingleton<cLevelInfo>
{
public:
    using Engine::cSingleton<cLevelInfo>::getInstance;

    explicit cLevelInfo(Engine::cView* parent) : Engine::cAlphaBack(parent) {}
};
