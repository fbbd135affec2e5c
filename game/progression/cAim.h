#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"

// The goal panel of the current level. This is its least form until it joins the game: it stays
// hidden and shows no goals.
class cAim : public Engine::cView, public Engine::cSingleton<cAim>
{
public:
    using Engine::cSingleton<cAim>::getInstance;

    explicit cAim(Engine::cView* parent) : Engine::cView(parent) {}

    // Shows the current level's goals, or hides the panel when no level is announced and accepted.
    void refreshTasks() {}
};
