#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

// The window that closes a lesson of the tutorial's levels.
// This is its least form until it joins the game: it shows nothing and never opens.
class cLevelInfoTutorialLessonComplete : public Engine::cAlphaBack, public Engine::cSingleton<cLevelInfoTutorialLessonComplete>
{
public:
    using Engine::cSingleton<cLevelInfoTutorialLessonComplete>::getInstance;

    explicit cLevelInfoTutorialLessonComplete(Engine::cView* parent) : Engine::cAlphaBack(parent) {}
};
