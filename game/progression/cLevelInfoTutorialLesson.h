#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

// The window that announces a lesson of the tutorial's levels.
// This is its least form until it joins the game: it shows nothing and never opens.
class cLevelInfoTutorialLesson : public Engine::cAlphaBack, public Engine::cSingleton<cLevelInfoTutorialLesson>
{
public:
    using Engine::cSingleton<cLevelInfoTutorialLesson>::getInstance;

    explicit cLevelInfoTutorialLesson(Engine::cView* parent) : Engine::cAlphaBack(parent) {}
};
